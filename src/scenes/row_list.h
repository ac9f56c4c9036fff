// Lays out a page of settings rows at any window shape: the rows stack from the top of what
// the camera shows (below a header band) to its bottom (above a footer band), as many to a
// page as fit, and a "Previous"/"Next" pair with a "1 / 2" label turns the pages when there
// are more. Pages rather than scrolling: a tap never drags a row by mistake, and a switch or
// a keyboard reaches every row by the same two buttons.
#pragma once

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/media/text.h"

namespace scenes {

class RowList : public platform::Behaviour<RowList> {
  public:
    // Set with the scene. Rows are children of this object, in order.
    std::vector<platform::SceneObject*> rows;
    float rowHeight = 1.0f;
    float gap = 0.1f;
    float headerHeight = 1.3f;  // kept free at the top of the view (title, back button)
    float footerHeight = 0.9f;  // kept free at the bottom (the page buttons)
    platform::SceneObject* header = nullptr;  // moved to the top of the view
    platform::SceneObject* footer = nullptr;  // moved to the bottom of the view
    platform::SceneObject* previous = nullptr;
    platform::SceneObject* next = nullptr;
    platform::Text* pageLabel = nullptr;

    int page() const { return page_; }
    int pageCount() const;
    int rowsPerPage() const { return perPage_; }
    void turn(int by);  // bound to "Previous" (-1) and "Next" (+1); stays within the pages
    // The band the rows use, world y of its top and bottom, at the last layout.
    float bandTop() const { return bandTop_; }
    float bandBottom() const { return bandBottom_; }

  protected:
    void onEnable() override;
    void onLateUpdate() override;

  private:
    void layout(bool force);
    platform::Vec2 laidView_{};
    size_t laidRows_ = 0;
    int perPage_ = 1;
    int page_ = 0;
    float bandTop_ = 0;
    float bandBottom_ = 0;
};

}  // namespace scenes

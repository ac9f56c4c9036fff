// The matching activity: the shadow of one shape and four shape pieces; the child drags the
// shape that casts the shadow onto it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "games/drag/drag_target_activity.h"
#include "games/matching/drag_matching.h"

namespace games {

class Matching : public DragTargetActivity<Matching, DragMatching> {
  public:
    // Set in the scene: one picture per shape and, parallel to it, the names the label shows;
    // the shadow (an image drawn as a dark silhouette of the picture it is given).
    std::vector<std::shared_ptr<platform::Sprite>> shapesList;
    std::vector<std::string> shapesName;
    platform::SceneObject* missingObject = nullptr;

    int chosenNumber = -1;  // list index of the shape whose shadow is shown
    // The piece showing that shape, 0 to 3.
    static int positionOfAnswer;

    int activityNumber() const override { return app::kMatching; }
    void SetupQuestion() override;

    platform::SceneObject* dropTarget() const { return missingObject; }
    // The shape a piece shows, as the grown-ups' record names it.
    std::string choiceName(int listIndex) const {
        return listIndex >= 0 && listIndex < static_cast<int>(shapesName.size())
                   ? shapesName[listIndex]
                   : std::to_string(listIndex);
    }
};

}  // namespace games

/*
 * Splits the rows into pages and places the current page between a header and a footer band.
 * Enabling and page turns force a layout, while the late update repeats it only when the view's
 * size or the number of rows has changed. The layout also works out how many rows fit a page,
 * which the page count and the limits on turning depend on.
 */
#include "scenes/row_list.h"

#include <algorithm>
#include <cmath>

#include "platform/media/camera.h"

namespace scenes {

using namespace platform;

int RowList::pageCount() const {
    const int n = static_cast<int>(rows.size());
    // Rounds up: 7 rows at 3 a page give (7 + 2) / 3 = 3 pages. An empty list still counts as one
    // page, so the clamps' upper bound never drops below 0.
    return std::max(1, (n + perPage_ - 1) / perPage_);
}

void RowList::turn(int by) {
    const int to = std::clamp(page_ + by, 0, pageCount() - 1);
    if (to == page_) return;
    page_ = to;
    layout(true);
}

void RowList::onEnable() {
    layout(true);
}

void RowList::onLateUpdate() {
    layout(false);
}

void RowList::layout(bool force) {
    const Vec2 view = Camera::main().viewSize();
    if (!force && view.x == laidView_.x && view.y == laidView_.y && rows.size() == laidRows_)
        return;
    laidView_ = view;
    laidRows_ = rows.size();
    const Vec2 centre = Camera::main().position;
    const float top = centre.y + view.y / 2;
    const float bottom = centre.y - view.y / 2;
    if (header) header->setPosition({centre.x, top, header->position().z});
    if (footer) footer->setPosition({centre.x, bottom, footer->position().z});

    // A tall window gets more rows to a page, a short one fewer; never none.
    bandTop_ = top - headerHeight;
    bandBottom_ = bottom + footerHeight;
    const float step = rowHeight + gap;
    // The last row needs no gap after it, so one gap is added before dividing: a band of 5.8 with
    // rows of 1 and gaps of 0.1 gives 5.9 / 1.1, so 5 rows.
    perPage_ = std::max(1, static_cast<int>(std::floor((bandTop_ - bandBottom_ + gap) / step)));
    // Has to follow the new perPage_: more rows to a page can leave page_ past the last one.
    page_ = std::clamp(page_, 0, pageCount() - 1);

    const int first = page_ * perPage_;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        SceneObject* row = rows[static_cast<size_t>(i)];
        const bool here = i >= first && i < first + perPage_;
        row->setActive(here);
        if (!here) continue;
        const float y = bandTop_ - rowHeight / 2 - static_cast<float>(i - first) * step;
        row->setPosition({centre.x, y, row->position().z});
    }

    const bool paged = pageCount() > 1;
    if (previous) previous->setActive(paged && page_ > 0);
    if (next) next->setActive(paged && page_ < pageCount() - 1);
    if (pageLabel) {
        pageLabel->object().setActive(paged);
        pageLabel->text = std::to_string(page_ + 1) + " / " + std::to_string(pageCount());
        pageLabel->object().touch();
    }
}

}  // namespace scenes

#include "scenes/fit_view.h"

#include <algorithm>

#include "platform/media/box_collider_2d.h"
#include "platform/media/camera.h"
#include "platform/media/layout_rect.h"

namespace scenes {

using namespace platform;

void FitView::onEnable() {
    fittedView_ = {};
    fit();
}

void FitView::onLateUpdate() {
    fit();
}

void FitView::fit() {
    Vec2 view = Camera::main().viewSize();
    if (view.x == fittedView_.x && view.y == fittedView_.y && backdrop == fittedBackdrop_) return;
    fittedView_ = view;
    fittedBackdrop_ = backdrop;
    float s = std::min(view.x / designSize.x, view.y / designSize.y);
    if (s <= 0) return;
    object().setLocalScale({s, s, 1});
    Vec2 centre = Camera::main().position;
    object().setLocalPosition({centre.x, centre.y, object().localPosition().z});
    if (backdrop) {
        // Well over every edge, so neither rounding nor a panel's shake (the gate's is a unit
        // each way) ever leaves a strip of the scene showing or open to a touch.
        constexpr float kOverscan = 3.f;
        backdrop->size = {view.x / s + kOverscan, view.y / s + kOverscan};
        if (auto* box = backdrop->object().get<BoxCollider2D>()) box->size = backdrop->size;
    }
}

}  // namespace scenes

#include "platform/ads/grown_up_check.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/media/box_collider_2d.h"
#include "platform/media/button.h"
#include "platform/media/image.h"
#include "platform/media/input_field.h"
#include "platform/media/layout_rect.h"
#include "platform/media/year_card.h"
#include "platform/services/gate_bounds.h"
#include "platform/services/translation.h"
#include "platform/services/url.h"
#include "platform/services/year_check.h"

namespace platform {

GrownUpCheck& GrownUpCheck::build(SceneObject& object) {
    Engine& e = object.engine();
    auto& check = object.add<GrownUpCheck>();
    // A dimmed veil that takes every touch around the card.
    SceneObject& panel =
        makeShapeObject(e, "AdGrownUpsPanel", Sprite::flatSquare(), {0, 0, 0}, {10.24f, 7.68f},
                        &object, kSorting, Color::rgb(20, 30, 50, 200));
    check.panel_ = &panel;
    panel.add<BoxCollider2D>(Vec2{10.24f, 7.68f});

    // The parent gate's card, scaled with the window by layout().
    SceneObject& box = e.createObject("AdGrownUpsBox", &panel);
    check.box_ = &box;
    YearCard card = buildYearCard(
        e, box,
        {"AdGrownUpsCard", "AdGrownUpsTitle", "AdGrownUpsPrompt", "AdGrownUpsYear", "AdGrownUpsOk",
         "AdGrownUpsOkLabel", kCloseName},
        N_("Grown-ups only"), N_("Type your year of birth\nto open this link"), kSorting + 1);
    // No length cap: a cap would quietly turn a wrong five-digit answer into a four-digit year
    // that passes; the year check refuses anything but four digits.
    card.field->maxLength = 0;
    // As at the gate: OK on the card or on the number pad (or Enter) answers; a tap elsewhere
    // only ends the typing.
    card.field->onSubmit.addListener(&check, &GrownUpCheck::answered);
    card.ok->onClick.addListener(HandlerKey::owned(&check, 1), [&check] {
        check.answered(check.field_ ? check.field_->text : std::string());
    });
    card.close->onClick.addListener(HandlerKey::owned(&check, 2), [&check] { check.dismiss(); });
    check.field_ = card.field;

    object.setActive(false);
    return check;
}

bool GrownUpCheck::asking() const {
    return object().activeSelf();
}

void GrownUpCheck::stopShaking() {
    shake_.kill();
    if (SceneObject* box = box_.get()) box->setLocalPosition({0, 0, 0});
}

void GrownUpCheck::ask(std::string address, std::function<void()> opened) {
    stopShaking();
    address_ = std::move(address);
    opened_ = std::move(opened);
    object().setActive(true);
    field_->setText("");
    field_->focus();
}

void GrownUpCheck::dismiss() {
    stopShaking();
    address_.clear();
    opened_ = nullptr;
    if (field_ && field_->isFocused()) field_->endEdit();
    object().setActive(false);
}

void GrownUpCheck::answered(const std::string& text) {
    if (shake_.active()) {
        // Already answered wrong and closing: the card stays whole until it closes.
        if (field_) field_->focus();
        return;
    }
    std::string address = std::move(address_);
    auto opened = std::move(opened_);
    const auto bounds = GateBounds::fromSettings();
    if (!address.empty() && checkYear(text, bounds.oldest, bounds.valid) == YearAnswer::Accepted) {
        Log::info("ad link allowed by a grown-up");
        if (Url::open(address) && opened) opened();
        dismiss();
        return;
    }
    SceneObject* box = box_.get();
    if (!box || !field_) {
        dismiss();
        return;
    }
    // The number pad closed as the answer was given: it comes back for the shake, so the
    // whole card shakes as one and closes as one.
    field_->focus();
    shake_ = Tween::shakePosition(*box, kShakeSeconds, {1, 0, 0}, 100, 0, false).onComplete([this] {
        dismiss();
    });
}

void GrownUpCheck::layout(Vec2 viewMin, Vec2 viewMax) {
    SceneObject* panel = panel_.get();
    if (!panel) return;
    Vec2 size{viewMax.x - viewMin.x, viewMax.y - viewMin.y};
    panel->setPosition({(viewMin.x + viewMax.x) / 2, (viewMin.y + viewMax.y) / 2, 0});
    panel->get<LayoutRect>()->size = size;
    panel->get<BoxCollider2D>()->size = size;
    // The design screen fitted into the view, as the gate is: the card (and its number pad)
    // whole at any window shape.
    if (SceneObject* box = box_.get()) {
        float s = yearCardScale(size);
        box->setLocalScale({s, s, 1});
    }
}

}  // namespace platform

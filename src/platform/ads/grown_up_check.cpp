#include "platform/ads/grown_up_check.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/media/box_collider_2d.h"
#include "platform/media/button.h"
#include "platform/media/image.h"
#include "platform/media/input_field.h"
#include "platform/media/layout_rect.h"
#include "platform/media/text.h"
#include "platform/services/settings.h"
#include "platform/services/url.h"
#include "platform/services/year_check.h"

namespace platform {
namespace {

// The parent gate's bounds when the settings lack them: a grown-up's year of birth passes,
// anything a three-to-six-year-old would type does not.
constexpr int kOldestYear = 1920;
constexpr int kValidYear = 2005;
constexpr float kCardWidth = 7.2f;

SceneObject& child(SceneObject& parent, const char* name, Vec2 at, Vec2 size) {
    SceneObject& o = parent.engine().createObject(name, &parent);
    o.setLocalPosition({at.x, at.y, 0});
    o.add<LayoutRect>(size);
    return o;
}

}  // namespace

GrownUpCheck& GrownUpCheck::build(SceneObject& object) {
    auto& check = object.add<GrownUpCheck>();
    SceneObject& panel = object.engine().createObject("AdGrownUpsPanel", &object);
    check.panel_ = &panel;
    panel.add<LayoutRect>(Vec2{10.24f, 7.68f});
    auto& dim = panel.add<Image>(Sprite::whiteSquare());
    dim.color = Color::rgb(20, 30, 50, 200);
    dim.preserveAspect = false;
    dim.sortingOrder = kSorting;
    panel.add<BoxCollider2D>(Vec2{10.24f, 7.68f});

    SceneObject& card = child(panel, "AdGrownUpsCard", {0, 1.2f}, {kCardWidth, 2.9f});
    auto& cardImage = card.add<Image>(Sprite::roundedRect());
    cardImage.preserveAspect = false;
    cardImage.sortingOrder = kSorting + 1;

    SceneObject& title = child(card, "AdGrownUpsTitle", {0, 0.85f}, {6.6f, 0.7f});
    auto& t = title.add<Text>("Grown-ups only", 0.5f);
    t.color = Color::rgb(40, 40, 60);
    t.sortingOrder = kSorting + 2;
    SceneObject& prompt = child(card, "AdGrownUpsPrompt", {0, 0.15f}, {6.6f, 0.6f});
    auto& p = prompt.add<Text>("Type your year of birth to open this link.", 0.32f);
    p.color = Color::rgb(40, 40, 60);
    p.sortingOrder = kSorting + 2;

    SceneObject& fieldObject = child(card, "AdGrownUpsYear", {0, -0.75f}, {2.6f, 0.8f});
    auto& field = fieldObject.add<InputField>();
    // No length cap: a cap would quietly turn a wrong five-digit answer into a four-digit year
    // that passes; the year check refuses anything but four digits.
    field.digitsOnly = true;
    field.placeholder = "YYYY";
    field.sortingOrder = kSorting + 3;
    field.keypadOffset = {0, -2.55f};
    field.keypadKeySize = 0.8f;
    field.onEndEdit.addListener(&check, &GrownUpCheck::answered);
    check.field_ = &field;

    SceneObject& close = child(card, "AdGrownUpsClose", {3.2f, 1.05f}, {0.8f, 0.8f});
    auto& closeImage = close.add<Image>(Sprite::circle());
    closeImage.color = Color::rgb(90, 90, 110);
    closeImage.sortingOrder = kSorting + 2;
    SceneObject& x = child(close, "AdGrownUpsCloseLabel", {0, 0.02f}, {0.8f, 0.8f});
    auto& xt = x.add<Text>("X", 0.45f);
    xt.color = Color::white();
    xt.sortingOrder = kSorting + 3;
    close.add<Button>().onClick.addListener(HandlerKey::owned(&check),
                                            [&check] { check.dismiss(); });

    object.setActive(false);
    return check;
}

bool GrownUpCheck::asking() const {
    return object().activeSelf();
}

void GrownUpCheck::ask(std::string address, std::function<void()> opened) {
    address_ = std::move(address);
    opened_ = std::move(opened);
    object().setActive(true);
    field_->setText("");
    field_->focus();
}

void GrownUpCheck::dismiss() {
    address_.clear();
    opened_ = nullptr;
    if (field_ && field_->isFocused()) {
        field_->onEndEdit.removeListener(this, &GrownUpCheck::answered);
        field_->endEdit();
        field_->onEndEdit.addListener(this, &GrownUpCheck::answered);
    }
    object().setActive(false);
}

void GrownUpCheck::answered(const std::string& text) {
    std::string address = std::move(address_);
    auto opened = std::move(opened_);
    int oldest = Settings::getInt("gate.oldestYear", kOldestYear, 1000, 9999);
    int valid = Settings::getInt("gate.validYear", kValidYear, 1000, 9999);
    if (!address.empty() && checkYear(text, oldest, valid) == YearAnswer::Accepted) {
        Log::info("ad link allowed by a grown-up");
        if (Url::open(address) && opened) opened();
    }
    dismiss();
}

void GrownUpCheck::layout(Vec2 viewMin, Vec2 viewMax) {
    SceneObject* panel = panel_.get();
    if (!panel) return;
    Vec2 size{viewMax.x - viewMin.x, viewMax.y - viewMin.y};
    panel->setPosition({(viewMin.x + viewMax.x) / 2, (viewMin.y + viewMax.y) / 2, 0});
    panel->get<LayoutRect>()->size = size;
    panel->get<BoxCollider2D>()->size = size;
    // A narrow (portrait) window: the card shrinks to fit across.
    if (SceneObject* card = panel->child("AdGrownUpsCard")) {
        float s = std::min(1.f, (size.x - 0.3f) / kCardWidth);
        card->setLocalScale({s, s, 1});
    }
}

}  // namespace platform

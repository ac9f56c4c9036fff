/*
 * Builds a hidden sticker book and the button that opens it, and refreshes the book from the
 * sticker counts at each opening. The builder fills names, places and counts in the same order,
 * and opening walks them by index. Opening also holds the running animators outside the panel and
 * remembers them; closing deactivates the panel, and its disabling lets them go.
 */
#include "scenes/sticker_book_panel.h"

#include "app/messages.h"
#include "app/sticker_book.h"
#include "platform/core/bus.h"
#include "platform/core/log.h"
#include "platform/media/animator.h"
#include "platform/media/image.h"
#include "platform/media/key_role.h"
#include "platform/media/layout_rect.h"
#include "platform/media/resources.h"
#include "platform/media/text.h"
#include "platform/services/translation.h"
#include "scenes/ui_factory.h"

namespace scenes {

using namespace platform;

namespace {

// Above every screen's own pieces (they stay below 500), below nothing.
constexpr int kPanelOrder = 700;
constexpr int kColumns = 5;
constexpr float kPlaceSize = 1.2f;
constexpr float kColumnStep = 1.6f;
constexpr float kRowStep = 1.55f;
constexpr float kTopRowY = 1.35f;
constexpr Color kMissing{0.55f, 0.6f, 0.72f, 0.28f};

}  // namespace

bool StickerBookPanel::isOpen() const {
    return object().activeSelf();
}

void StickerBookPanel::open() {
    Bus::send(this, app::msg::PopButton, 1);
    const std::string newest = app::StickerBook::newest();
    // Hidden first, so the star stays off when the newest sticker matches none of the names.
    if (newestMark) newestMark->setActive(false);
    for (size_t i = 0; i < names.size() && i < places.size(); ++i) {
        const int have = app::StickerBook::count(names[i]);
        if (auto* image = places[i]->get<Image>()) {
            image->silhouette = have == 0;
            image->color = have == 0 ? kMissing : Color::white();
        }
        places[i]->touch();
        if (i < counts.size() && counts[i]) {
            // A single sticker shows no number; from two on the label reads "x2", "x3" and so on.
            counts[i]->setActive(have > 1);
            if (auto* label = counts[i]->get<Text>()) label->text = "x" + std::to_string(have);
        }
        if (newestMark && names[i] == newest) {
            Vec3 at = places[i]->localPosition();
            // Takes only x and y from the place; the star keeps the depth it was built with.
            at.z = newestMark->localPosition().z;
            newestMark->setLocalPosition(at);
            newestMark->setActive(true);
        }
    }
    object().setActive(true);
    // Empties held_ before collecting, so opening twice in a row takes the holds afresh instead of
    // adding to an old list.
    letGo();
    for (SceneObject* o : engine().objects()) {
        bool mine = false;
        // Climbs the parents to see whether the object belongs to this panel, whose own star must
        // go on pulsing.
        for (SceneObject* p = o; p && !mine; p = p->parent()) mine = p == &object();
        // An animator that something else already holds is left out, so letGo does not end a hold
        // this panel never took.
        if (auto* a = o->get<Animator>(); a && !mine && !a->held) {
            a->held = true;
            held_.emplace_back(a);
        }
    }
    Log::info("sticker book open " + std::to_string(app::StickerBook::collected()) + " of " +
              std::to_string(names.size()));
}

void StickerBookPanel::close() {
    Bus::send(this, app::msg::PopButton, 1);
    object().setActive(false);
}

// The release hangs on disabling and not on close(), so the animators also move again when the
// panel is switched off some other way.
void StickerBookPanel::onDisable() {
    letGo();
}

void StickerBookPanel::letGo() {
    // A reference is tested before use, since its animator may be gone by the time the book
    // closes.
    for (auto& a : held_)
        if (a) a->held = false;
    held_.clear();
}

StickerBookPanel& buildStickerBook(Engine& e, Vec3 at, float size) {
    auto& root = e.createObject("StickerBook");
    auto& panel = root.add<StickerBookPanel>();

    // A dim veil over the screen that takes every touch the book does not.
    makeVeil(e, "StickerBookVeil", root, kPanelOrder, Color{0.1f, 0.1f, 0.2f, 0.45f});
    makeShape(e, "StickerBookPage", Sprite::roundedRect(), {0, -0.05f, 0}, {9.4f, 6.9f}, root,
              kPanelOrder + 1, Color{1, 0.98f, 0.93f, 1});

    auto& title = makeLabel(e, "StickerBookTitle", N_("My stickers"), {0, 2.75f, 0}, 0.62f, &root,
                            kPanelOrder + 10);
    title.color = Color::rgb(255, 120, 60);
    title.outlineWidth = 0.04f;

    auto& close = makeButton(e, "StickerBookClose", "images/ui/close", {4.15f, 2.85f, 0},
                             {0.85f, 0.85f}, nullptr, &root, kPanelOrder + 10);
    close.onClick.addListener(HandlerKey::owned(&panel), [&panel] { panel.close(); });
    close.object().add<KeyRole>();

    // Order 702 puts the star over the page (701) and under the stickers (705).
    auto& mark = makePicture(e, "StickerBookNewest", "images/ui/star-filled", {0, 0, 0.5f},
                             {kPlaceSize * 1.55f, kPlaceSize * 1.55f}, &root,
                             {kPanelOrder + 2, Color{1, 1, 1, 0.8f}});
    // A slow pulse at the gentle rate: a star that turned for ever would be drawn anew at
    // every pose, the pulse comes back to the same few sizes.
    mark.add<Animator>(std::vector<AnimationState>{
        {"Idle", 6.f, {{MotionType::Pulse, 0.08f, 4}}, true, "", {}, Animator::kGentlePoses}});
    mark.setActive(false);
    panel.newestMark = &mark;

    panel.names = app::StickerBook::allStickers();
    // Rounds up: 12 names give (12 + 4) / 5 = 3 rows.
    const int rows = (static_cast<int>(panel.names.size()) + kColumns - 1) / kColumns;
    for (int i = 0; i < static_cast<int>(panel.names.size()); ++i) {
        const int row = i / kColumns, column = i % kColumns;
        // The last row takes what is left: with 12 names, 12 - 2 * 5 = 2.
        const int inRow =
            row + 1 < rows ? kColumns : static_cast<int>(panel.names.size()) - row * kColumns;
        // Centres each row on x = 0: five places run from -3.2 to 3.2, two stand at -0.8 and 0.8.
        const float x = (column - (inRow - 1) / 2.f) * kColumnStep;
        const float y = kTopRowY - static_cast<float>(row) * kRowStep;
        auto& place = makePicture(e, "Sticker-" + panel.names[i],
                                  app::StickerBook::kPictureFolder + panel.names[i], {x, y, 0},
                                  {kPlaceSize, kPlaceSize}, &root, {kPanelOrder + 5});
        panel.places.push_back(&place);
        auto& count = makeLabel(e, "StickerCount-" + panel.names[i], "", {x + 0.5f, y - 0.5f, 0},
                                0.34f, &root, kPanelOrder + 8);
        count.color = Color::rgb(110, 50, 0);
        count.outlineWidth = 0.05f;
        count.object().setActive(false);
        panel.counts.push_back(&count.object());
    }
    root.setActive(false);

    // Made outside root, so it stays on the screen while the panel is inactive.
    auto& button =
        makeButton(e, "StickerBookButton", "images/ui/sticker-book", at, {size, size}, nullptr);
    button.onClick.addListener(HandlerKey::owned(&panel), [&panel] { panel.open(); });
    return panel;
}

}  // namespace scenes

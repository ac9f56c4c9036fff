// The cross-promotion panel and its open control, for any scene that offers more games. The
// panel covers the whole screen above everything of its scene (the parent gate draws above it)
// and is laid out on the 1024x768 design, scaled to fit whatever window shape there is: the
// header with the close control, the featured app with its download button, the middle banner
// with its title, and two rows of six framed app icons with their names.
#include <string>

#include "platform/media/key_role.h"
#include "platform/media/layout_rect.h"
#include "platform/media/resources.h"
#include "platform/services/settings.h"
#include "platform/services/translation.h"
#include "promo/canvas_cross_promo.h"
#include "scenes/fit_width.h"
#include "scenes/scenes.h"
#include "scenes/ui_factory.h"

namespace scenes {

using namespace platform;
using promo::CanvasCrossPromo;
using promo::PromoRoles;

namespace {

constexpr int kPanelOrder = 600;  // above the scene; the gate's panel is drawn above this

// A picture of the panel: empty until the feed's pictures are put on it.
Image& panelPicture(Engine& e, std::string name, Vec3 at, Vec2 size, SceneObject& parent,
                    int order) {
    auto& o = e.createObject(std::move(name), &parent);
    o.setLocalPosition(at);
    o.add<LayoutRect>(size);
    auto& image = o.add<Image>();
    image.sortingOrder = kPanelOrder + order;
    return image;
}

// A link button: tapping it asks the gate for the link of role `num` in the list.
Button& linkButton(Image& image, CanvasCrossPromo& promo, int num) {
    auto& button = image.object().add<Button>();
    image.object().setName("PromoLink" + std::to_string(num));
    button.onClick.addListener(HandlerKey::owned(&image.object()),
                               [&promo, num] { promo.pressBtnLink(num); });
    return button;
}

// The panel's own words on its pictures (which carry none), in the chosen language, shrunk to
// fit their place when a language runs long.
void panelWords(Engine& e, std::string name, const char* words, Image& on, Vec3 at, float size,
                float width, Color color, Color outline = Color{0, 0, 0, 0}) {
    auto& t = makeLabel(e, std::move(name), words, at, size, &on.object(), on.sortingOrder + 1);
    t.color = color;
    if (outline.a > 0) {
        t.outlineWidth = 0.04f;
        t.outlineColor = outline;
    }
    t.object().add<FitWidth>(width);
}

}  // namespace

void buildCrossPromo(Engine& e, Vec3 openAt, float openSize) {
    if (!Settings::getBool("promo.enabled", true)) return;
    auto& holder = e.createObject("CrossPromo");
    auto& promo = holder.add<CanvasCrossPromo>();
    promo.url = Settings::getString("promo.feed");
    promo.AppID = Settings::getString("promo.appId");

    auto& open = makeButton(e, "btnReady", "images/ui/more-games", openAt, {openSize, openSize},
                            [&promo] { promo.startShowing(); });
    promo.btnReady = &open.object();

    auto& canvas = e.createObject("CrossPromoCanvas");
    promo.CrossPromoCanvas = &canvas;
    // A soft shade over the scene that also takes every tap the panel's own controls don't.
    makeVeil(e, "PromoShade", canvas, kPanelOrder, Color{0.1f, 0.1f, 0.2f, 0.55f});

    promo.Background = &panelPicture(e, "PromoBackground", {0, 0, 0}, {9.9f, 7.4f}, canvas, 1);
    promo.Header = &panelPicture(e, "PromoHeader", {-0.35f, 3.0f, 0}, {6.6f, 0.99f}, canvas, 2);
    panelWords(e, "PromoHeaderWords", N_("More games for children"), *promo.Header, {0, 0.03f, 0},
               0.5f, 6.0f, Color::white(), Color::rgb(196, 85, 0));
    promo.closebtn = &panelPicture(e, "PromoClose", {4.3f, 3.0f, 0}, {0.9f, 0.9f}, canvas, 3);
    auto& close = promo.closebtn->object().add<Button>();
    promo.closebtn->object().add<KeyRole>();
    close.onClick.addListener(HandlerKey::owned(&promo), [&promo] { promo.OnDestroyClose(); });

    promo.MainHeadline =
        &panelPicture(e, "PromoFeatured", {-1.3f, 1.5f, 0}, {6.4f, 1.9f}, canvas, 2);
    promo.MainDownLoadBtn =
        &panelPicture(e, "PromoDownload", {3.3f, 1.5f, 0}, {2.6f, 1.0f}, canvas, 3);
    linkButton(*promo.MainDownLoadBtn, promo, 5);
    // Right of the picture's arrow.
    panelWords(e, "PromoDownloadWords", N_("Get it"), *promo.MainDownLoadBtn, {0.3f, 0.03f, 0},
               0.46f, 1.6f, Color::white(), Color::rgb(31, 122, 41));

    promo.WhiteLine = &panelPicture(e, "PromoBanner", {0, 0.08f, 0}, {9.5f, 0.68f}, canvas, 2);
    promo.WhiteLineText =
        &panelPicture(e, "PromoBannerTitle", {0, 0.08f, 0}, {6.6f, 0.5f}, canvas, 3);
    panelWords(e, "PromoBannerWords", N_("Free programs for children of 3 to 6"),
               *promo.WhiteLineText, {0, 0, 0}, 0.34f, 8.8f, Color::rgb(90, 61, 138));

    // Two rows of six: a frame that is the link button, the icon on it, the name below.
    const float frame = 1.12f;
    for (int k = 0; k < PromoRoles::kIcons; ++k) {
        Vec3 at{-3.95f + 1.58f * static_cast<float>(k % 6), k < 6 ? -1.02f : -2.5f, 0};
        auto index = static_cast<size_t>(k);
        Image& bg =
            panelPicture(e, "PromoFrame" + std::to_string(k), at, {frame, frame}, canvas, 2);
        promo.Iconbg[index] = &bg;
        linkButton(bg, promo, PromoRoles::iconRole(k));
        promo.Icon[index] = &panelPicture(e, "PromoIcon" + std::to_string(k), {0, 0.02f, 0},
                                          {0.84f, 0.84f}, bg.object(), 3);
        auto& name = makeLabel(e, "PromoName" + std::to_string(k), "", {at.x, at.y - 0.76f, 0},
                               0.23f, &canvas, kPanelOrder + 4);
        name.color = Color::rgb(52, 48, 92);
        name.translate = false;  // the games' own names, from the feed
        name.object().add<FitWidth>(1.5f);
        promo.IconName[index] = &name;
    }
    // Both wait, hidden, until every picture is in.
    canvas.setActive(false);
    open.object().setActive(false);
}

}  // namespace scenes

// The panel half of CanvasCrossPromo: opening and closing, putting the feed's pictures on the
// panel, and the link buttons behind the parent gate.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/messages.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/media/camera.h"
#include "platform/media/layout_rect.h"
#include "platform/media/picture_budget.h"
#include "platform/media/renderer.h"
#include "platform/media/screen.h"
#include "platform/services/settings.h"
#include "platform/services/translation.h"
#include "platform/services/url.h"
#include "promo/canvas_cross_promo.h"

namespace promo {

using namespace platform;

// The panel shows once its pictures are decoded (on workers) and their textures made (the frame
// it appears in decodes and makes nothing), a few frames after the press; on virtual time at
// once. Opened again, only pictures that gave their pixels back to the budget meanwhile are
// decoded.
void CanvasCrossPromo::startShowing() {
    showBtn = true;
    opening_ = IsReady && !readyToShow();
    if (!opening_ && CrossPromoCanvas) CrossPromoCanvas->setActive(true);
}

bool CanvasCrossPromo::readyToShow() {
    if (!decodePictures()) return false;
    putPictures();
    Renderer* r = Renderer::current();
    if (!r || !CrossPromoCanvas) return true;
    // A child waits for it now: more a frame than while it idles. Not in a frame that made
    // some (the press and the first update can both ask).
    if (r->makeAhead(*CrossPromoCanvas, kPressedAheadMs))
        return madeInFrame_ != engine().frameCount();
    madeInFrame_ = engine().frameCount();
    return false;
}

void CanvasCrossPromo::makeAhead() {
    Renderer* r = Renderer::current();
    if (!r || !CrossPromoCanvas || CrossPromoCanvas->activeSelf()) return;
    if (aheadDone_ && aheadSeen_ == r->aheadVersion() &&
        aheadLanguage_ == Translation::generation())
        return;
    aheadDone_ = r->makeAhead(*CrossPromoCanvas);
    aheadSeen_ = r->aheadVersion();
    aheadLanguage_ = Translation::generation();
    if (!aheadDone_) engine().wakeNextFrame();
}

void CanvasCrossPromo::OnDestroyClose() {
    showBtn = false;
    opening_ = false;
    if (CrossPromoCanvas) CrossPromoCanvas->setActive(false);
}

// Slot i holds role i + 1: the seven panel pictures, then frame and icon in turn.
Image* CanvasCrossPromo::panelImage(int slot) const {
    switch (slot) {
        case 0:
            return Background;
        case 1:
            return Header;
        case 2:
            return closebtn;
        case 3:
            return MainHeadline;
        case 4:
            return MainDownLoadBtn;
        case 5:
            return WhiteLine;
        case 6:
            return WhiteLineText;
        default:
            break;
    }
    if (slot < 7 || slot >= PromoRoles::kCount) return nullptr;
    auto k = static_cast<size_t>((slot - 7) / 2);
    return (slot - 7) % 2 == 0 ? Iconbg[k] : Icon[k];
}

// Once, in the first frame the panel is open after the feed became ready; pictures that a later
// reload brings do not reach the panel.
void CanvasCrossPromo::applyPictures() {
    if (!IsReady || showing || !showBtn || opening_) return;
    if (!decodePictures()) return;  // opened before the feed was ready: a frame or two more
    putPictures();
    showing = true;
    engine().touch();
}

void CanvasCrossPromo::putPictures() {
    if (picturesPut_) return;
    picturesPut_ = true;
    for (int i = 0; i < PromoRoles::kCount; ++i) {
        auto& texture = UIObj[static_cast<size_t>(i)];
        if (!texture) continue;
        if (Image* image = panelImage(i)) image->sprite = texture;
        if (i >= 8 && (i - 8) % 2 == 0) {
            auto k = static_cast<size_t>((i - 8) / 2);
            if (IconName[k]) IconName[k]->text = AppName[static_cast<size_t>(i)];
        }
    }
}

void CanvasCrossPromo::pressBtnLink(int num) {
    auto link = getItem(AppID, PromoRoles::linkKey(num));
    if (!link) return;  // this button has no link in the list
    linktogo = *link;
    linkPending_ = true;
    Bus::send(this, app::msg::PARENTGATE, std::string(kGateKey));
}

// The gate's answer. Only a link that a button asked for opens, and only once: a stray or
// repeated OnGoToLink cannot open anything the parent did not just approve.
void CanvasCrossPromo::OnGoToLink(const Message&) {
    if (!linkPending_) return;
    linkPending_ = false;
    Url::open(linktogo);
}

// Each picture is kept at the size its slot is drawn at on this window, never larger: a server's
// 4096 x 4096 icon is 64 MiB decoded and a few hundred pixels on screen. All of them, with the
// ads' pictures, stay within the budget of pictures from outside (PictureBudget): past it, every
// slot shrinks by the same factor (no slot is ever left empty for it), and the log says so once.
// Their files are cached at the size the largest window of this display draws them at, within
// the disk's budget, so a window that grows has a sharp copy to decode again from.
void CanvasCrossPromo::measureSlots() {
    std::vector<ImageSize> boxes(fit_.size()), largest(fit_.size());
    for (int i = 0; i < PromoRoles::kCount; ++i) {
        Image* image = panelImage(i);
        auto* rect = image ? image->object().get<LayoutRect>() : nullptr;
        if (!rect) continue;
        boxes[static_cast<size_t>(i)] = PictureBudget::drawnBox(rect->size.x, rect->size.y);
        largest[static_cast<size_t>(i)] = PictureBudget::largestBox(rect->size.x, rect->size.y);
    }
    auto fit = PictureBudget::fit(this, boxes, "promo");
    std::copy(fit.begin(), fit.end(), fit_.begin());
    auto keep = PictureBudget::onDisk(largest, boxes);
    std::copy(keep.begin(), keep.end(), keep_.begin());
    resized_.measured();
}

}  // namespace promo

// The cross-promotion panel: more games for children, from a downloaded list. The list and its
// 31 pictures are cached in the data folder ("crosspromo.json" and one PNG per picture), so
// after one good run the panel works with no network; the open control appears only once every
// picture is in, and each link goes through the parent gate before anything opens.
//
// Loading (when the component starts; whatever goes to the network waits for the second frame,
// so the scene's first frame never pays for it):
//   OnCheckUpdate  fetches the list once per run; a new "lastNetworkUpdate" is saved under the
//                  preference "jsonversion" and the list is written for the next start
//   OnStart        reads the cached list (a damaged one counts as absent) or downloads it,
//                  then starts the 31 picture routines btn(slot, role), all downloads at once
//   btn            cached PNG (its chunks checked), else download, decode (off the main
//                  thread with a window), re-encode as PNG and cache. A
//                  failed picture starts the load again after its address's pause
//                  (AddressBackoff: doubling from 1 s to 5 minutes, for the whole run); the
//                  other pictures' loads go on, so nothing that arrived is lost.
// Pictures (OutsidePicture): each is cached at the size the largest window of this display
// draws its slot at, and waits as its file until the panel is first opened; they are then
// decoded on workers at the size their slots are drawn at on this window, and the panel shows
// once they all are (its first frame decodes nothing). When the window grows, the pictures
// held are decoded again from their files, once, when the size has settled; a smaller window
// keeps them as they are until the budget needs the room (while the panel is closed). A file
// too small for the grown window is fetched again once, when that can give more. All within
// PictureBudget.
// The panel's first frame only composes: once the feed is ready its texts are made ahead in the
// idle frames before the press (a few milliseconds a frame, again after a resize or a change
// of language), and after the press the decoded pictures are put on it and their textures
// made, the panel showing in the frame after (Renderer::makeAhead).
// Each frame, in this order: decoded pictures are taken in (a grown picture replaces its old
// one on the panel), then the pictures are put on the panel once (the first frame it is open
// after readiness and their decoding), then readiness is tested (every slot filled:
// `promo ready`, the open control is shown, the names go on their labels).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/bus.h"
#include "platform/core/component.h"
#include "platform/core/scene_object.h"
#include "platform/media/image.h"
#include "platform/media/outside_picture.h"
#include "platform/media/resize_settle.h"
#include "platform/media/sprite.h"
#include "platform/media/text.h"
#include "platform/services/image_codec.h"
#include "platform/services/json_value.h"
#include "promo/promo_roles.h"

namespace promo {

class CanvasCrossPromo : public platform::Behaviour<CanvasCrossPromo> {
  public:
    static constexpr const char* kListFile = "crosspromo.json";
    static constexpr const char* kVersionKey = "jsonversion";
    static constexpr const char* kGateKey = "CROSSPROMO";

    // Set with the scene.
    std::string url;    // the list's address
    std::string AppID;  // this game's entry in the list
    platform::SceneObject* btnReady = nullptr;
    platform::SceneObject* CrossPromoCanvas = nullptr;
    platform::Image* Background = nullptr;
    platform::Image* Header = nullptr;
    platform::Image* closebtn = nullptr;
    platform::Image* MainHeadline = nullptr;
    platform::Image* MainDownLoadBtn = nullptr;
    platform::Image* WhiteLine = nullptr;
    platform::Image* WhiteLineText = nullptr;
    std::array<platform::Image*, PromoRoles::kIcons> Iconbg{};
    std::array<platform::Image*, PromoRoles::kIcons> Icon{};
    std::array<platform::Text*, PromoRoles::kIcons> IconName{};

    // The feed.
    std::string JsonString;
    platform::JsonValue itemData;
    std::array<std::shared_ptr<platform::Sprite>, 32> UIObj{};  // slot = role - 1; 31 unused
    std::array<std::string, 32> AppName{};
    bool IsReady = false;
    std::string jsonVersion;
    std::string saveImage;  // the data folder followed by "/"

    // The panel.
    bool showBtn = false;
    bool showing = false;
    std::string linktogo;

    platform::Routine OnCheckUpdate();
    platform::Routine OnStart();
    void OnDoneDownloadJson();
    platform::Routine btn(int num, int numUI);
    // The text form of itemData[name][type]; none when the entry has no members or the key is
    // missing (or null).
    std::optional<std::string> getItem(std::string_view name, std::string_view type) const;

    void startShowing();    // the open control
    void OnDestroyClose();  // the close control
    void pressBtnLink(int num);
    void OnGoToLink(const platform::Message& message);

    // The wait before the last restart of the load after a failed picture (0 before any).
    double restartPause() const { return lastPause_; }

  protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    // Marks a slot as loading for as long as its routine lives (also when it is stopped). The
    // flags are shared with the routines, which may end after the component's own fields.
    using LoadingSlots = std::array<bool, 32>;
    struct SlotLoading {
        SlotLoading(std::shared_ptr<LoadingSlots> slots, size_t slot)
            : slots_(std::move(slots)), slot_(slot) {
            (*slots_)[slot_] = true;
        }
        ~SlotLoading() { (*slots_)[slot_] = false; }
        SlotLoading(const SlotLoading&) = delete;
        SlotLoading& operator=(const SlotLoading&) = delete;
        std::shared_ptr<LoadingSlots> slots_;
        size_t slot_;
    };

    platform::Routine loadAgainAfter(double seconds);
    void restartLoad(const std::string& why, const std::string& address);
    // Parses a list into JsonString, itemData and jsonVersion; false (nothing changed) when it
    // is not JSON or has no scalar version.
    bool takeList(const std::string& text);
    void applyPictures();
    // The decoded pictures and the names on the panel (once; hidden or not).
    void putPictures();
    // Pictures decoded and on the panel, and every texture it draws made before this frame.
    bool readyToShow();
    static constexpr double kPressedAheadMs = 12;
    // The panel's textures made ahead while it is hidden: in the frames after readiness until
    // all are made, and again when the renderer let them go or the language changed.
    void makeAhead();
    platform::Image* panelImage(int slot) const;
    // The size each slot's picture is kept at (fit_) and cached at (keep_), from the panel's
    // layout on this window and on the largest this display can give.
    void measureSlots();
    void removeOtherVersions();
    // A slot's picture is this file (of `size` pixels), waiting to be decoded.
    void takePicture(size_t slot, const std::string& file, platform::OutsidePicture::File bytes,
                     platform::ImageSize size);
    // Decodes each picture for its slot (those not held at that size yet); false while any is
    // still decoding.
    bool decodePictures();
    // Finished decodes go into UIObj and, where the panel shows the old picture, onto it.
    void takeDecoded();
    // A window that has grown and settled: the held pictures are decoded again for it.
    void followWindow();
    void shareBudget();
    // A window larger than the cached files can show sharp: each held picture whose file is
    // smaller than its slot now, and whose picture whole is larger (or not known: a file
    // cached by an older version), is fetched once more this run, unless its address waits.
    void fetchLarger();
    platform::Routine refetch(int num);
    // Another holder of outside pictures needs room: pictures kept larger than this window
    // draws them go back to their files, unless the panel is up.
    void giveBackPixels();

    std::shared_ptr<LoadingSlots> loading_ = std::make_shared<LoadingSlots>();
    bool reloadPending_ = false;
    double lastPause_ = 0;
    bool linkPending_ = false;
    std::array<std::string, 32> loadedFrom_{};    // the cache file each slot's picture came from
    std::array<platform::ImageSize, 32> fit_{};   // 0 x 0: no panel slot, kept whole
    std::array<platform::ImageSize, 32> keep_{};  // the size the slot's file is cached at
    std::array<platform::OutsidePicture, 32> pictures_{};
    bool opening_ = false;  // the open control was pressed; the pictures are decoding
    bool picturesPut_ = false;
    std::uint64_t madeInFrame_ = 0;  // the last frame readyToShow made textures in
    bool aheadDone_ = false;
    std::uint64_t aheadSeen_ = 0;     // the renderer's aheadVersion() when they were all made
    unsigned aheadLanguage_ = 0;      // Translation::generation() then
    platform::ResizeSettle resized_;  // the window size the slots were measured for
};

}  // namespace promo

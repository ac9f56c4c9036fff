// The reward after a series of questions: a sticker falls in with confetti, a fanfare and a
// cheer, and goes into the sticker book; then the child can look at the book, play the same
// game again or go home.
#include <string>
#include <vector>

#include "app/home_btn_pressed.h"
#include "app/main_app_manager.h"
#include "app/messages.h"
#include "app/progress_btn_script.h"
#include "app/sticker_book.h"
#include "platform/core/random.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/key_role.h"
#include "platform/media/particle_system.h"
#include "platform/services/translation.h"
#include "scenes/drop_in.h"
#include "scenes/fit_width.h"
#include "scenes/scenes.h"
#include "scenes/sticker_book_panel.h"
#include "scenes/sticker_cheer.h"
#include "scenes/ui_factory.h"

namespace scenes {

using namespace platform;

namespace {

void addConfetti(Engine& e, Vec3 at, Color color) {
    auto& o = e.createObject("Confetti", nullptr);
    o.setLocalPosition(at);
    auto& burst = o.add<ParticleSystem>();
    burst.startColor = color;
    burst.count = 46;
    burst.speed = 5;
    burst.lifetime = 1.8f;
}

}  // namespace

void buildStickerScene(Engine& e) {
    makeBackground(e, "images/backgrounds/sticker");
    auto& title = makeLabel(e, "Title", N_("Hooray! A sticker for you!"), {0, 3.0f, 0}, 0.72f);
    title.color = Color::rgb(255, 120, 60);
    title.outlineWidth = 0.05f;
    title.object().add<FitWidth>(9.6f);  // longer in French and German
    title.object().add<DropIn>(0.1f);

    // The sticker of this series goes into the book as it is shown.
    const auto stickers = app::StickerBook::allStickers();
    std::string picture = "images/parrot";
    if (!stickers.empty()) {
        const std::string& earned =
            stickers[Random::range(0, static_cast<int>(stickers.size()) - 1)];
        app::StickerBook::add(earned);
        picture = app::StickerBook::kPictureFolder + earned;
    }
    auto& frame = makePicture(e, "StickerFrame", "images/ui/star-filled", {0, 0.35f, 0},
                              {4.4f, 4.4f}, nullptr, {0, Color{1, 1, 1, 0.55f}});
    frame.add<Animator>(
        std::vector<AnimationState>{{"Idle", 6.f, {{MotionType::Spin, 1.f, 1}}, true, "", {}}});
    auto& sticker = makePicture(e, "Sticker", picture, {0, 0.35f, 0}, {3.0f, 3.0f}, nullptr, {10});
    sticker.add<DropIn>(0.3f, 7.f, 1.1f);
    sticker.add<Animator>(
        std::vector<AnimationState>{{"Idle",
                                     1.6f,
                                     {{MotionType::Pulse, 0.06f, 1}, {MotionType::Bob, 0.06f, 1}},
                                     true,
                                     "",
                                     {}}});

    addConfetti(e, {-2.6f, 0.8f, 0}, Color::rgb(255, 90, 120));
    addConfetti(e, {2.6f, 0.8f, 0}, Color::rgb(80, 170, 255));
    addConfetti(e, {0, 2.0f, 0}, Color::rgb(255, 210, 40));

    auto& cheer = e.createObject("StickerCheer").add<StickerCheer>();
    cheer.fanfareChannel = &e.createObject("StickerFanfare");
    cheer.fanfareChannel->add<AudioSource>().volume = 0.8f;
    cheer.voiceChannel = &e.createObject("StickerVoice");
    cheer.voiceChannel->add<AudioSource>().group = AudioMix::Group::Voice;

    // The three ways on sit clear of the strip at the bottom edge where the ad banner goes.
    // Play the same game again: the activity button keeps the screen the game came from.
    auto& again = makeButton(e, app::object::PlayAgainButton, "images/ui/replay", {2.2f, -2.25f, 0},
                             {1.2f, 1.2f}, nullptr);
    auto& script = again.object().add<app::ProgressBtnScript>();
    again.onClick.addListener(HandlerKey::owned(&script), [&script] {
        auto* manager = app::MainAppManager::Instance();
        script.selectGame(manager ? manager->getLevel() : 0);
    });
    auto& home = makeButton(e, app::object::HomeButton, "images/ui/home", {-2.2f, -2.25f, 0},
                            {1.2f, 1.2f}, nullptr);
    home.object().add<app::HomeBtnPressed>();
    home.object().add<KeyRole>();  // Escape does what home does

    // The book with every sticker so far, between the two.
    buildStickerBook(e, {0, -2.25f, 0}, 1.2f);
}

}  // namespace scenes

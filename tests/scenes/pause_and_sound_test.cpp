// The desktop manners around play: the game paused (game time, clips and routines stand still,
// then go on where they were), the grown-ups' volumes heard in what plays, calm motion, and a
// game controller (SDL's virtual one) plugged in and out in the middle of a question.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/question_activity.h"
#include "platform/backend/game_pads.h"
#include "platform/media/audio_mix.h"
#include "platform/media/audio_source.h"
#include "platform/media/key_focus.h"
#include "platform/media/particle_system.h"
#include "platform/media/text.h"
#include "platform/services/preferences.h"
#include "platform/services/settings.h"
#include "platform/tween/calm_motion.h"
#include "platform/tween/tweens.h"
#include "support/game_harness.h"
#include "ui/access_settings.h"

namespace {

using platform::AudioMix;
using platform::AudioSource;
using ui::AccessSettings;

TEST(Pause, GameTimeClipsAndTheQuestionLoopStandStillThenGoOnWhereTheyWere) {
    GameHarness game(app::kAddition, "GameScene");
    auto* voice = game.component<AudioSource>("QuestionAudio");
    ASSERT_NE(voice, nullptr);
    // In the middle of a clip of the question, with a while of it still to go.
    for (int i = 0;
         i < 300 && !(voice->isPlaying() && voice->clip &&
                      voice->clip->length() - voice->time() > 0.3 && voice->time() > 0.1);
         ++i)
        game.step();
    ASSERT_TRUE(voice->isPlaying());
    const double t = game.engine.time(), into = voice->time();
    const int plays = game.count("audio play"), messages = game.count("msg ");

    game.engine.setPaused(true);
    EXPECT_TRUE(game.saw("pause"));
    game.advance(30);  // frames go by, a long while
    EXPECT_EQ(game.engine.time(), t);
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_EQ(voice->time(), into);
    EXPECT_EQ(game.count("audio play"), plays) << "nothing goes on while paused";
    EXPECT_EQ(game.count("msg "), messages);

    game.engine.setPaused(false);
    EXPECT_TRUE(game.saw("resume"));
    game.step();
    EXPECT_GT(game.engine.time(), t);
    EXPECT_GT(voice->time(), into);
    game.advance(10);
    EXPECT_GT(game.count("audio play"), plays) << "the question goes on being asked";
}

// Each group's volume multiplies the game's own: the music's 0.3 in play is 0.3 of the
// grown-ups' music volume. The trace says what is heard.
TEST(Volumes, AClipIsHeardAtItsOwnVolumeTimesItsGroups) {
    GameHarness game(app::kAddition, "GameScene");
    AccessSettings::setVolumePercent(AudioMix::Group::Voice, 50);
    AccessSettings::setVolumePercent(AudioMix::Group::Music, 40);
    game.clearLog();
    game.advance(8);
    const auto plays = game.lines("audio play QuestionAudio audio/questions/how-many");
    ASSERT_FALSE(plays.empty());
    const auto volumes = game.lines("audio volume QuestionAudio 0.50");
    EXPECT_EQ(volumes.size(), game.lines("audio play QuestionAudio").size());
    auto* music = game.component<AudioSource>("MusicManager");
    ASSERT_NE(music, nullptr);
    EXPECT_NEAR(music->heardVolume(), music->volume * 0.4f, 1e-6);
    // At once, for what is playing; and saved in tens.
    AccessSettings::setVolumePercent(AudioMix::Group::Music, 73);
    EXPECT_EQ(AccessSettings::volumePercent(AudioMix::Group::Music), 70);
    EXPECT_NEAR(music->heardVolume(), music->volume * 0.7f, 1e-6);
    EXPECT_EQ(platform::Preferences::getString("access.musicVolume"), "70");
    // Effects are not the voice's.
    EXPECT_EQ(AccessSettings::volumePercent(AudioMix::Group::Effects), 100);
}

TEST(Volumes, SavedVolumesAndCalmComeBackAtTheNextStart) {
    GameHarness game(-1, "MainMenuScene");
    AccessSettings::setVolumePercent(AudioMix::Group::Effects, 30);
    AccessSettings::setCalm(true);
    AccessSettings::setScanSeconds(3.7);                            // to the half second
    platform::Preferences::setString("access.voiceVolume", "250");  // not a volume: ignored
    // As at the next start: what is in memory goes, the saved file is read again.
    platform::Preferences::reload();
    AudioMix::setVolume(AudioMix::Group::Effects, 1);
    platform::CalmMotion::set(false);
    AccessSettings::apply();
    EXPECT_FLOAT_EQ(AudioMix::volume(AudioMix::Group::Effects), 0.3f);
    EXPECT_FLOAT_EQ(AudioMix::volume(AudioMix::Group::Voice), 1.0f);
    EXPECT_TRUE(platform::CalmMotion::on());
    EXPECT_DOUBLE_EQ(AccessSettings::scanSeconds(), 3.5);
    AccessSettings::setCalm(false);
}

// The volumes are settings of the shipped file, so `--set` takes them as known ones.
TEST(Volumes, TheCommandLineSetsThemWithoutAWarning) {
    GameHarness game(-1, "MainMenuScene");
    for (const char* key : {"access.voiceVolume", "access.effectsVolume", "access.musicVolume"})
        EXPECT_TRUE(platform::Settings::set(std::string(key) + "=30"));
    EXPECT_EQ(game.count("unknown setting"), 0);
    for (auto g : {AudioMix::Group::Voice, AudioMix::Group::Effects, AudioMix::Group::Music})
        EXPECT_EQ(AccessSettings::volumePercent(g), 30);
    platform::Settings::reset();  // the next tests start from the shipped file again
}

TEST(Calm, NoConfettiNoPunchesAndTheTitleFadesInWhereItStands) {
    GameHarness game(-1, "MainMenuScene");
    AccessSettings::setCalm(true);
    game.engine.loadScene("MainMenuScene");
    auto* title = game.find("Title");
    ASSERT_NE(title, nullptr);
    const platform::Vec3 place = title->position();
    game.step(2);
    EXPECT_NEAR(title->position().y, place.y, 1e-4) << "no drop";
    auto* text = title->get<platform::Text>();
    EXPECT_LT(text->color.a, 0.5f);
    game.advance(1.5);
    EXPECT_GT(text->color.a, 0.99f);

    auto& o = game.engine.createObject("Burst");
    auto& burst = o.add<platform::ParticleSystem>();
    burst.playOnEnable = false;
    burst.play();
    EXPECT_TRUE(burst.isStopped());
    const platform::Vec3 scale = title->localScale();
    platform::Tween::punchScale(*title, {0.5f, 0.5f, 0}, 0.5f);
    game.step(5);
    EXPECT_NEAR(title->localScale().x, scale.x, 1e-5);
    AccessSettings::setCalm(false);
}

// A controller in the middle of a question: plugged in, used, pulled out, plugged in again.
TEST(GameController, TheDpadMovesAChoosesBGoesBackAndItMayComeAndGo) {
    GameHarness game(app::kSizes, "GameScene");
    auto& pads = game.runtime.gamePads();
    game.advance(6);
    ASSERT_TRUE(pads.plugVirtual());
    game.step(2);
    EXPECT_TRUE(game.saw("controller added"));
    EXPECT_EQ(pads.count(), 1);
    auto button = [&](int b) {
        pads.setVirtualButton(b, true);
        game.step(2);
        pads.setVirtualButton(b, false);
        game.step(2);
    };
    auto& focus = *platform::KeyFocus::current();
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // shows the ring
    ASSERT_NE(focus.focused(), nullptr);
    EXPECT_EQ(focus.focused()->name(), "FirstShape");
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(focus.focused()->name(), "SecondShape");

    pads.unplugVirtual();
    game.step(2);
    EXPECT_TRUE(game.saw("controller removed"));
    EXPECT_EQ(pads.count(), 0);
    ASSERT_TRUE(pads.plugVirtual());
    game.step(2);
    EXPECT_EQ(pads.count(), 1);

    // The stick: one push, one move.
    pads.setVirtualAxis(SDL_CONTROLLER_AXIS_LEFTX, -1);
    game.step(2);
    pads.setVirtualAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    game.step(2);
    EXPECT_EQ(focus.focused()->name(), "FirstShape");

    game.clearLog();
    button(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(game.saw("press FirstShape"));
    game.clearLog();
    button(SDL_CONTROLLER_BUTTON_B);
    EXPECT_TRUE(game.saw("press HomeButton"));
    EXPECT_TRUE(game.saw("msg OnSceneOver"));
}

}  // namespace

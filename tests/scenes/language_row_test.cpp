// The language row of "Settings for grown-ups": the languages named in their own words, a
// choice that changes the page's words at once and is kept for the next start, and a prompt
// being spoken that is asked again in the new language.
#include <gtest/gtest.h>

#include "app/messages.h"
#include "app/question_activity.h"
#include "audio/question_answer_audio.h"
#include "platform/media/audio_source.h"
#include "platform/media/text.h"
#include "platform/services/preferences.h"
#include "platform/services/translation.h"
#include "support/game_harness.h"

using namespace platform;

namespace {

class LanguageRow : public ::testing::Test {
  protected:
    ~LanguageRow() override { Translation::use("en"); }
};

void tap(GameHarness& game, const std::string& name) {
    auto* o = game.find(name);
    ASSERT_NE(o, nullptr) << name;
    game.clickWorld(o->position());
    game.step(2);
}

TEST_F(LanguageRow, NamesEachLanguageInItsOwnWordsAndSwitchesAtOnce) {
    GameHarness game(-1, app::scene::GrownUpSettings);
    game.step(2);
    auto* value = game.component<Text>("LanguageValue");
    auto* title = game.component<Text>("Title");
    ASSERT_NE(value, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(value->shown(), "English");
    const char* names[] = {"Español", "Français", "Deutsch", "Italiano", "Português (Brasil)"};
    const char* titles[] = {"Ajustes para adultos", "Réglages pour les adultes",
                            "Einstellungen für Erwachsene", "Impostazioni per i grandi",
                            "Configurações para adultos"};
    const char* codes[] = {"es", "fr", "de", "it", "pt_BR"};
    for (int i = 0; i < 5; ++i) {
        tap(game, "LanguageNext");
        EXPECT_EQ(value->shown(), names[i]);
        EXPECT_EQ(Translation::current(), codes[i]);
        EXPECT_EQ(title->shown(), titles[i]);  // the page itself, without leaving it
        EXPECT_EQ(Preferences::getString("lang"), codes[i]);
    }
    tap(game, "LanguageNext");  // round to English again
    EXPECT_EQ(value->shown(), "English");
    EXPECT_EQ(title->shown(), "Settings for grown-ups");
    tap(game, "LanguagePrevious");
    EXPECT_EQ(Translation::current(), "pt_BR");
}

TEST_F(LanguageRow, APromptBeingSpokenIsAskedAgainInTheNewLanguage) {
    GameHarness game(app::kSizes);
    game.step(2);
    auto* voice = game.component<AudioSource>("QuestionAudio");
    ASSERT_NE(voice, nullptr);
    ASSERT_TRUE(voice->isPlaying());
    game.clearLog();
    Translation::use("fr");
    game.step();
    const auto played = game.lines("audio play QuestionAudio");
    ASSERT_FALSE(played.empty());
    EXPECT_NE(played.front().find("audio/fr/prompts/which-"), std::string::npos) << played.front();

    // After an answer the prompt is over: a switch then asks nothing.
    audio::QuestionAnswerAudio::stopQuestions();
    game.clearLog();
    Translation::use("de");
    game.step();
    EXPECT_TRUE(game.lines("audio play QuestionAudio").empty());
}

}  // namespace

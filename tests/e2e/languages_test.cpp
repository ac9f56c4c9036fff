// End-to-end, once per translated language: the bot plays every activity with --set lang=xx,
// and every voice clip the trace shows (prompts, counted numbers, praise, corrections, the
// sticker cheer) comes from that language's folder, audio/<lang>/, none from another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/binary_run.h"
#include "platform/services/translation.h"

namespace {

struct Activity {
    int number;
    const char* prompt;  // the clip every question of it starts with, under audio/<lang>/
    bool wrongAnswers;   // whether a touch can be wrong
};

const Activity kActivities[] = {
    {1, "prompts/how-many-", true}, {2, "prompts/how-many-", true},
    {3, "prompts/find-", false},    {4, "questions/what-is-the-missing-number", true},
    {5, "prompts/which-", true},    {6, "questions/match-the-object-to-its-shadow", true},
};

// The voice clips: everything played but the effects and the music.
bool isVoice(const std::string& clip) {
    return clip.rfind("audio/fx/", 0) != 0 && clip.rfind("audio/music/", 0) != 0;
}

// Every language the game ships but English, the source.
std::vector<std::string> translated() {
    std::vector<std::string> out;
    for (auto& l : platform::Translation::languages())
        if (l.code != "en") out.push_back(l.code);
    return out;
}

class Languages : public ::testing::TestWithParam<std::string> {};

TEST_P(Languages, EveryActivityIsSpokenInTheChosenLanguageOnly) {
    const std::string lang = GetParam();
    const std::string folder = "audio/" + lang + "/";
    int cheers = 0;  // the bot often moves on before the sticker's cheer is spoken
    for (const Activity& a : kActivities) {
        SCOPED_TRACE("activity " + std::to_string(a.number));
        BinaryFolder data("e2e-lang-" + lang + "-" + std::to_string(a.number));
        // Long enough for a sticker after five questions, whose cheer is spoken too.
        const BinaryRun run =
            runBinary("--headless --autoplay --trace --set net.offline=true --set lang=" + lang +
                      " --activity " + std::to_string(a.number) + " --seconds 150 --seed " +
                      std::to_string(11 + a.number) + " --data-dir " + data.dataDir());
        ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
        EXPECT_TRUE(run.has("language " + lang));
        for (auto& l : run.starting("warning: missing asset")) ADD_FAILURE() << l;
        for (auto& l : run.starting("error: ")) ADD_FAILURE() << l;

        int prompts = 0, praise = 0, corrections = 0;
        for (const std::string& l : run.starting("audio play ")) {
            const std::string clip = l.substr(l.rfind(' ') + 1);
            if (!isVoice(clip)) continue;
            if (clip.rfind(folder, 0) != 0) {
                ADD_FAILURE() << "a clip of another language: " << l;
                continue;
            }
            const std::string rest = clip.substr(folder.size());
            prompts += rest.rfind(a.prompt, 0) == 0;
            praise += rest.rfind("positive/", 0) == 0;
            corrections += rest.rfind("negative/", 0) == 0;
            cheers += rest.rfind("sticker/", 0) == 0;
        }
        EXPECT_GE(prompts, 5);
        EXPECT_GE(praise, 5);
        if (a.wrongAnswers) {
            EXPECT_GE(corrections, 1) << "the bot should sometimes be wrong";
        }
    }
    EXPECT_GE(cheers, 1);
}

INSTANTIATE_TEST_SUITE_P(Translated, Languages, ::testing::ValuesIn(translated()),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace

// End-to-end: the real littleparrot binary runs headless with the autoplay bot for a few minutes
// of game time, and its trace and log are read for what a child would have met on the way.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "e2e/binary_run.h"

namespace {

using Playthrough = BinaryRun;

// The bot plays one activity in a data folder of its own.
Playthrough play(int activity, double seconds, unsigned seed) {
    BinaryFolder folder("e2e-" + std::to_string(activity));
    return runBinary("--headless --autoplay --trace --set net.offline=true --activity " +
                     std::to_string(activity) + " --seconds " + std::to_string(seconds) +
                     " --seed " + std::to_string(seed) + " --data-dir " + folder.dataDir());
}

// The question lines the bot writes when it sees a new question: "autoplay question at 12.3 s:
// 2/5 How many pears are there?".
struct Question {
    double time;
    std::string counter;
};
std::vector<Question> questions(const Playthrough& run) {
    std::vector<Question> out;
    for (auto& l : run.lines) {
        double t = 0;
        char counter[16] = {};
        if (std::sscanf(l.c_str(), "autoplay question at %lf s: %15s", &t, counter) == 2)
            out.push_back({t, counter});
    }
    return out;
}

// Every answer is met by a voice: praise for a right one, a gentle correction for a wrong one.
// Returns the first answer message left without its voice, or "".
std::string unansweredFeedback(const Playthrough& run) {
    for (size_t i = 0; i < run.lines.size(); ++i) {
        const std::string& l = run.lines[i];
        const char* voice = l.rfind("msg CORRECTANSWER", 0) == 0 ? "audio/positive/"
                            : l.rfind("msg WRONGANSWER", 0) == 0 ? "audio/negative/"
                                                                 : nullptr;
        if (!voice) continue;
        bool heard = false;
        for (size_t j = i + 1; j < run.lines.size() && j < i + 12 && !heard; ++j)
            heard = run.lines[j].rfind("audio play SoundEffectsAudio", 0) == 0 &&
                    run.lines[j].find(voice) != std::string::npos;
        if (!heard) return "line " + std::to_string(i + 1) + ": " + l;
    }
    return {};
}

struct Case {
    int activity;
    const char* name;
    const char* prompt;   // the first clip of its spoken question ("" = any of them)
    bool wrongAnswers;    // whether a touch can be wrong
    const char* gesture;  // what the child does: "autoplay tap" or "autoplay drag"
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const Case kCases[] = {
    {0, "PlayAll", "", true, "autoplay "},
    {1, "Addition", "audio/questions/how-many", true, "autoplay tap Choice"},
    {2, "Subtraction", "audio/questions/how-many", true, "autoplay tap Choice"},
    {3, "Counting", "audio/questions/find", false, "autoplay tap Parrot"},
    {4, "MissingNumber", "audio/questions/what-is-the-missing-number", true,
     "autoplay drag MissingNumberPiece"},
    {5, "Sizes", "audio/questions/which", true, "Shape at "},
    {6, "Matching", "audio/questions/match-the-object-to-its-shadow", true,
     "autoplay drag MatchingPiece"},
};

constexpr double kGameSeconds = 480;
// Longest a child waits, in one visit of the game, from one question to the next.
constexpr double kLongestQuestion = 40;

class Autoplay : public ::testing::TestWithParam<Case> {};

TEST_P(Autoplay, PlaysThroughQuestionsToStickers) {
    const Case& c = GetParam();
    const Playthrough run = play(c.activity, kGameSeconds, 7 + c.activity);
    ASSERT_FALSE(run.lines.empty()) << "no output from " << LP_BINARY;
    std::string tail;
    for (size_t i = run.lines.size() > 40 ? run.lines.size() - 40 : 0; i < run.lines.size(); ++i)
        tail += run.lines[i] + "\n";
    SCOPED_TRACE("last lines of the run:\n" + tail);

    // Nothing crashed, nothing went wrong, nothing stalled.
    EXPECT_EQ(run.exitCode, 0);
    for (auto& l : run.starting("error: ")) ADD_FAILURE() << l;
    for (auto& l : run.starting("warning: autoplay")) ADD_FAILURE() << l;
    for (auto& l : run.starting("warning: missing asset")) ADD_FAILURE() << l;

    // The way in: menu, level screen (or the menu's row), the game.
    EXPECT_GE(run.count("scene load MainMenuScene"), 1);
    EXPECT_GE(run.count("scene load GameScene"), 1);
    EXPECT_GE(run.count(c.gesture), 5);

    // Prompts start, of the chosen kind.
    const int prompts = run.count("audio play QuestionAudio " + std::string(c.prompt));
    EXPECT_GE(prompts, 10);
    if (c.activity == 0) {
        std::set<std::string> kinds;
        for (auto& l : run.starting("audio play QuestionAudio "))
            if (auto p = l.find("audio/questions/"); p != std::string::npos)
                kinds.insert(l.substr(p));
        EXPECT_GE(kinds.size(), 3u) << "play-all should mix the activities";
    }

    // Answers get praise or correction.
    const int right = run.count("msg CORRECTANSWER");
    const int wrong = run.count("msg WRONGANSWER");
    EXPECT_GE(right, 10);
    if (c.wrongAnswers)
        EXPECT_GE(wrong, 1) << "the bot should sometimes be wrong";
    else
        EXPECT_EQ(wrong, 0);
    EXPECT_EQ(unansweredFeedback(run), "");

    // Questions follow one another, and the counter leads to a sticker.
    EXPECT_GE(run.count("msg QUESTIONOVER"), 10);
    const auto asked = questions(run);
    ASSERT_FALSE(asked.empty());
    bool reachedFive = false;
    for (size_t i = 0; i < asked.size(); ++i) {
        reachedFive |= asked[i].counter == "5/5";
        if (i > 0 && asked[i].time - asked[i - 1].time > kLongestQuestion)
            ADD_FAILURE() << "no new question from " << asked[i - 1].time << " s to "
                          << asked[i].time << " s";
    }
    EXPECT_TRUE(reachedFive);
    EXPECT_GE(run.count("scene load StickerScene"), 1);
}

INSTANTIATE_TEST_SUITE_P(EveryActivity, Autoplay, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

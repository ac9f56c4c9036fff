// Bigger or smaller: the scale table, the label and clips, the wrong and right touches with
// the wobble, and the hand-back to the loop.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "games/fixtures/arithmetic_checks.h"
#include "games/fixtures/touch_game.h"
#include "platform/media/button.h"

using namespace touch_game;
using platform::Vec3;

namespace {

// One frame at thirty per second, the slack given where an event can land a frame late.
constexpr double kFrame = 1.0 / 30;

void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(SizesTest, ScalesFollowTheAskedWordAndTheAnswerSide) {
    TouchGame h(app::kSizes);
    auto& s = *h.sizes;
    const std::array<const char*, 8> shapes = {"star",   "heart", "apple",     "sun",
                                               "flower", "ball",  "butterfly", "fish"};
    // Name and picture share one index, chosenShape, so the two lists must keep the same order and
    // length.
    ASSERT_EQ(s.shapeName.size(), shapes.size());
    for (size_t i = 0; i < shapes.size(); ++i) {
        EXPECT_EQ(s.shapeName[i], shapes[i]);
        EXPECT_EQ(s.shapeList[i]->name(), std::string("images/shapes/") + shapes[i]);
    }

    struct Row {
        int positionOfAnswer;
        const char* kind;
        float first, second;
    };
    // The right picture always gets the size the question asks for and the other gets the
    // opposite. Answer side 1 with "smaller" therefore means first 1.0, second 0.7.
    const std::array<Row, 4> table = {{
        {0, "smaller", 0.7f, 1.0f},
        {0, "bigger", 1.0f, 0.7f},
        {1, "smaller", 1.0f, 0.7f},
        {1, "bigger", 0.7f, 1.0f},
    }};
    std::map<int, int> rows, chosen;
    for (int q = 0; q < 800; ++q) {
        h.decider->OnStartGame();
        const std::string kind = s.kind[s.kindNum];
        ASSERT_EQ(s.kind[0], "smaller");
        ASSERT_EQ(s.kind[1], "bigger");
        // Finds the row for the drawn side and word. If none matches, row ends at 4 and the
        // assertion below stops the test before the table is read past its end.
        int row = 0;
        while (row < 4 && !(table[row].positionOfAnswer == games::Sizes::positionOfAnswer &&
                            kind == table[row].kind))
            ++row;
        ASSERT_LT(row, 4);
        ++rows[row];
        ++chosen[s.chosenShape];
        // Compared exactly, and the z scale is 0, not 1.
        ASSERT_EQ(s.firstObject->localScale(), (Vec3{table[row].first, table[row].first, 0}));
        ASSERT_EQ(s.secondObject->localScale(), (Vec3{table[row].second, table[row].second, 0}));

        const std::string name = s.shapeName[s.chosenShape];
        ASSERT_EQ(spriteName(s.firstObject), "images/shapes/" + name);
        ASSERT_EQ(spriteName(s.secondObject), "images/shapes/" + name);
        ASSERT_EQ(s.instruction->text, "Which " + name + " is " + kind + "?");
        // The spoken question is built from parts: the second clip names the shape and the fourth
        // the size word, so both must agree with the text on screen.
        ASSERT_EQ(audio::QuestionAnswerAudio::questionPart2->path(), "audio/shapes/" + name);
        ASSERT_EQ(audio::QuestionAnswerAudio::questionPart4->path(), "audio/questions/" + kind);
    }
    // 800 questions over four equally likely rows give about 200 each. The spread is roughly 12,
    // so limits of 150 and 250 catch a lopsided draw without failing by chance.
    for (int r = 0; r < 4; ++r) {
        EXPECT_GT(rows[r], 150) << r;
        EXPECT_LT(rows[r], 250) << r;
    }
    EXPECT_EQ(chosen.size(), 8u);
}

// Starts every test on an open sizes question. h must be declared before s, since s refers to an
// object h owns and members are set up in that order.
class SizesFlow : public testing::Test {
  protected:
    TouchGame h{app::kSizes};
    games::Sizes& s = *h.sizes;
    platform::SceneObject& picture(int i) { return i == 0 ? *s.firstObject : *s.secondObject; }
    // Read afresh on each call, so the answer changes once the next question is laid out. Tests
    // that need the old side afterwards keep a copy.
    int right() const { return games::Sizes::positionOfAnswer; }
};

TEST_F(SizesFlow, WrongTouchDropsThePictureAndCountsEveryTouch) {
    const int wrong = 1 - right();
    // Saved before the touch, because the picture starts to fall and its position no longer tells
    // where it stood.
    const Vec3 at = picture(wrong).position();
    h.clear();
    h.clickWorld(at);
    EXPECT_EQ(h.sentCount(app::msg::WRONGANSWER), 1);
    EXPECT_EQ(h.count("audio play AudioFx audio/fx/mini-wrong"), 1);

    // Touched again while it is still falling: judged again.
    ASSERT_GT(picture(wrong).position().y, at.y - 0.8f);
    h.tapWorld(picture(wrong).position());
    EXPECT_EQ(h.sentCount(app::msg::WRONGANSWER), 2);
    EXPECT_EQ(h.count("audio play AudioFx audio/fx/mini-wrong"), 2);

    // Counted from the second tap: the fall takes at most 0.75 seconds, with two frames of slack.
    // Only y changes, ending at -15.
    h.advance(0.75 + 2 * kFrame);
    expectNear(picture(wrong).position(), {at.x, -15, at.z});
    // A wrong touch leaves the question open, so the right picture can still be chosen below.
    EXPECT_TRUE(s.canTouch);
    EXPECT_EQ(h.sentCount(app::msg::CORRECTANSWER), 0);

    h.clickWorld(picture(right()).position());
    EXPECT_EQ(h.sentCount(app::msg::CORRECTANSWER), 1);
}

TEST_F(SizesFlow, RightTouchWobblesDropsTheOtherAndHandsBackAfterThreeSeconds) {
    const int r = right();
    // The drop moves the unchosen picture far down, so the positions are kept here to prove that
    // both are home again at the hand-back.
    const auto home =
        std::array<Vec3, 2>{s.firstObject->localPosition(), s.secondObject->localPosition()};
    const Vec3 at = picture(r).position();
    const Vec3 rotation = picture(r).localRotation();
    bool checkedHandBack = false;
    // Checked inside the callback because the promise concerns the very moment QUESTIONOVER is
    // sent. The flag shows that the check really ran.
    h.onMessage = [&](const platform::Message& m) {
        if (m.name != app::msg::QUESTIONOVER) return;
        expectNear(s.firstObject->localPosition(), home[0]);
        expectNear(s.secondObject->localPosition(), home[1]);
        checkedHandBack = true;
    };

    h.clickWorld(at);
    ASSERT_EQ(h.sentCount(app::msg::CORRECTANSWER), 1);
    EXPECT_EQ(h.count("audio play AudioFx audio/fx/correct"), 1);
    ASSERT_EQ(h.sentCount(app::msg::OnParticle), 1);
    EXPECT_EQ(std::get<Vec3>(h.last(app::msg::OnParticle)->data), at);
    const double correctAt = h.last(app::msg::CORRECTANSWER)->time;

    // The wobble swings by the picture's world position in degrees and settles back.
    float widest = 0;
    // Keeps the largest swing seen over twelve frames. Frames may step over the true peak, so the
    // lower limit is only 0.3 of it: for a z of 5, anything above 1.5 and up to 5 degrees passes.
    for (int f = 0; f < 12; ++f) {
        h.step();
        widest = std::max(widest, std::abs(picture(r).localRotation().z - rotation.z));
    }
    EXPECT_GT(widest, 0.3f * std::abs(at.z));
    EXPECT_LE(widest, std::abs(at.z) + 1e-3f);

    // Touches while closing change nothing.
    h.clickWorld(picture(r).position());
    // Clicking the buttons directly skips the hit test, so it is the closed question itself that
    // must refuse the touch, even on the picture that has dropped away.
    picture(0).get<platform::Button>()->click();
    picture(1).get<platform::Button>()->click();
    EXPECT_EQ(h.sentCount(app::msg::CORRECTANSWER), 1);
    EXPECT_EQ(h.sentCount(app::msg::WRONGANSWER), 0);

    h.advance(1.0);
    expectNear(picture(r).localRotation(), rotation);
    expectNear(picture(r).position(), at);
    EXPECT_NEAR(picture(1 - r).position().y, -15, 1e-3);

    while (h.sentCount(app::msg::QUESTIONOVER) == 0 && h.engine.time() < correctAt + 5) h.step();
    // The wait above gives up five seconds after the answer, so a missing message fails here
    // instead of hanging the test.
    ASSERT_EQ(h.sentCount(app::msg::QUESTIONOVER), 1);
    EXPECT_EQ(h.count("msg QUESTIONOVER float 1"), 1);
    EXPECT_NEAR(h.last(app::msg::QUESTIONOVER)->time, correctAt + 3, kFrame + 1e-6);
    EXPECT_TRUE(checkedHandBack);
    EXPECT_TRUE(s.canTouch);  // the next question is open
}

TEST_F(SizesFlow, AfterManyQuestionsOneClickIsOneVerdict) {
    for (int q = 0; q < 12; ++q) {
        h.clickWorld(picture(right()).position());
        // Slightly longer than the three-second closing, so each round starts with a new open
        // question.
        h.advance(3.1);
    }
    ASSERT_EQ(h.sentCount(app::msg::QUESTIONOVER), 12);
    // If every question added a listener without removing the last, twelve rounds would pile them
    // up and one click would be judged many times.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(picture(i).get<platform::Button>()->onClick.listenerCount(), 1);
    h.clear();
    h.clickWorld(picture(1 - right()).position());
    EXPECT_EQ(h.sentCount(app::msg::WRONGANSWER), 1);
}

// A tap on the right picture in the last moments of the closing springs it back from its
// press; the next question's sizes must still be the ones it laid out.
TEST_F(SizesFlow, LateTapsDoNotCarryIntoTheNextQuestion) {
    for (int q = 0; q < 10; ++q) {
        // The taps fall 0.15 and 0.05 seconds before the three-second hand-back, so the press
        // spring is still running when the next sizes are set.
        const double lateBy = q % 2 == 0 ? 2.85 : 2.95;
        // The wait for QUESTIONOVER below runs until its count leaves zero, so the previous
        // round's message has to be cleared first.
        h.clear();
        h.clickWorld(picture(right()).position());
        ASSERT_EQ(h.sentCount(app::msg::CORRECTANSWER), 1);
        const double correctAt = h.last(app::msg::CORRECTANSWER)->time;
        while (h.engine.time() < correctAt + lateBy - 1e-6) h.step();
        h.tapWorld(picture(right()).position());
        while (h.sentCount(app::msg::QUESTIONOVER) == 0) h.step();
        h.advance(0.5);  // well past the end of the press spring

        // By now kind and right() belong to the new question. A leftover spring would have pulled
        // a picture back to the size it had in the old one.
        const bool smaller = s.kind[s.kindNum] == "smaller";
        const float want = smaller ? games::Sizes::kSmallScale : games::Sizes::kBigScale;
        const float other = smaller ? games::Sizes::kBigScale : games::Sizes::kSmallScale;
        ASSERT_NEAR(picture(right()).localScale().x, want, 1e-4) << "question " << q;
        ASSERT_NEAR(picture(1 - right()).localScale().x, other, 1e-4) << "question " << q;
    }
}

}  // namespace

/*
 * Plays shape matching on the real scene and checks the draw, the distance at which a drop counts,
 * the jump back and the closing of a question. The draw test seeds the generator and calls
 * SetupQuestion itself; the others begin with newQuestion, move pieces through DragGame and read
 * the outcome from the message log and the piece positions. The index of the right piece is static
 * state that every question sets again, so it must be read after the question is posed.
 */
#include "games/matching/matching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/messages.h"
#include "games/drag_game.h"
#include "platform/core/bus.h"
#include "platform/core/random.h"
#include "platform/media/image.h"
#include "platform/media/layout_rect.h"

using namespace platform;
using games::DragMatching;
using games::Matching;

namespace {

using Game = DragGame<Matching, DragMatching>;

TEST(MatchingTest, QuestionsShowFourDifferentShapesOneCastingTheShadow) {
    Game g(app::kMatching);
    Matching& m = g.game();
    ASSERT_EQ(m.shapesList.size(), m.shapesName.size());
    ASSERT_GE(m.shapesList.size(), 4u);
    Image& shadow = *m.missingObject->get<Image>();
    EXPECT_TRUE(shadow.silhouette);
    // Collect what was drawn over all seeds, so the end of the test can tell whether each position
    // and each shape came up.
    std::set<int> answers, shapes;
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        // Seeding just before the draw ties each question to its seed, so a failure can be
        // repeated from the traced number.
        Random::seed(seed);
        m.SetupQuestion();
        answers.insert(Matching::positionOfAnswer);
        shapes.insert(m.chosenNumber);
        ASSERT_GE(m.chosenNumber, 0);
        ASSERT_LT(m.chosenNumber, static_cast<int>(m.shapesList.size()));
        EXPECT_EQ(g.h.component<Text>("Instruction")->text,
                  "Match the " + m.shapesName[m.chosenNumber] + " to its shadow");
        // The shadow uses the very sprite of the chosen shape; the silhouette flag checked above
        // is what sets it apart from the piece.
        EXPECT_EQ(shadow.sprite, m.shapesList[m.chosenNumber]);
        // A set drops duplicates, so a size of 4 means four different shapes.
        EXPECT_EQ(std::set<int>(m.choicesNum.begin(), m.choicesNum.end()).size(), 4u);
        EXPECT_EQ(std::count(m.choicesNum.begin(), m.choicesNum.end(), m.chosenNumber), 1);
        EXPECT_EQ(m.choicesNum[Matching::positionOfAnswer], m.chosenNumber);
        for (int i = 0; i < 4; ++i) {
            ASSERT_GE(m.choicesNum[i], 0);
            EXPECT_EQ(g.piece(i).get<Image>()->sprite, m.shapesList[m.choicesNum[i]]);
            // This is the piece's place in the row, not the number of the shape it shows.
            EXPECT_EQ(g.drag(i).spriteNumber, i);
            EXPECT_TRUE(g.draggable(i));
            // Far enough from the shadow that no piece starts on it.
            EXPECT_GE(Vec3::distanceXY(g.piece(i).position(), g.targetAt()), 1.0f);
        }
    }
    EXPECT_EQ(answers, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(shapes.size(), m.shapesList.size());
}

TEST(MatchingTest, RightShapeCountsOnlyCloserThanOneUnitToTheShadow) {
    Game g(app::kMatching);
    for (const auto& c : kReleaseCases) {
        SCOPED_TRACE(c.name);
        // Also stops the closing routine that a right release started, which would otherwise run
        // on into the next case.
        g.newQuestion();
        const int r = g.right();
        // Confirms the set-up before judging: placeAt rounds outward, so a 1.0 case cannot slip
        // under the limit, and this margin keeps a 0.99 case below it.
        ASSERT_NEAR(g.placeAt(r, c.direction, c.distance), c.distance, 1e-5f);
        g.release(r);
        EXPECT_EQ(g.sent(app::msg::CORRECTANSWER), c.right ? 1 : 0);
        EXPECT_EQ(g.sent(app::msg::WRONGANSWER), c.right ? 0 : 1);
        if (!c.right) {
            EXPECT_EQ(g.piece(r).localPosition(), g.game().originalPos[r]);
        }
    }
}

TEST(MatchingTest, WrongShapesAndUndraggedTapsJumpBack) {
    Game g(app::kMatching);
    g.newQuestion();
    // Offsets 1 to 3 from the right piece reach every wrong one: with the right piece at 2 they
    // are 3, 0 and 1.
    for (int k = 1; k <= 3; ++k) {  // exactly on the shadow, still wrong
        g.placeAt(g.wrong(k), {0, 1}, 0.0f);
        g.release(g.wrong(k));
        EXPECT_EQ(g.piece(g.wrong(k)).localPosition(), g.game().originalPos[g.wrong(k)]);
    }
    const Vec3 home = g.piece(g.right()).position();
    g.h.clickWorld(home);  // the right shape, tapped where it starts
    EXPECT_EQ(g.piece(g.right()).position(), home);
    // Three wrong shapes plus the tap on the right one, which is wrong because it lies too far
    // from the shadow.
    EXPECT_EQ(g.sent(app::msg::WRONGANSWER), 4);
    EXPECT_EQ(g.sent(app::msg::CORRECTANSWER), 0);
}

TEST(MatchingTest, RightDropCoversTheShadowThenTheBoardClears) {
    Game g(app::kMatching);
    g.newQuestion();
    // Copied up front, so the later checks compare with the places the pieces had when the
    // question was posed.
    const auto homes = g.game().originalPos;
    const int r = g.right();
    const Vec3 shadow = g.targetAt();
    bool cleared = false;
    // The board is inspected while the message is being delivered, and the result is kept in a
    // flag for the end of the test.
    Bus::addListener(app::msg::QUESTIONOVER, MessageHandler::owned(&g, [&](const Message& m) {
                         cleared = m.asFloat() == 1.0f;
                         for (int i = 0; i < 4; ++i)
                             cleared = cleared && !g.piece(i).activeSelf() &&
                                       g.piece(i).localPosition() == homes[i];
                     }));

    // Dropped off centre by 0.4 and 0.3, a distance of 0.5: inside the limit, yet far enough to
    // show that the piece snaps.
    g.h.dragWorld(g.piece(r).position(), shadow + Vec3{0.4f, -0.3f, 0});
    const auto answers = g.answerMessages();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], "msg CORRECTANSWER int 1");
    // The burst is placed at the shadow's centre, not at the point of the drop.
    EXPECT_EQ(answers[1], "msg OnParticle " + describe(shadow));
    g.h.step();  // the snap is a zero-time move, applied on the next frame
    expectNear(g.piece(r).position(), {shadow.x, shadow.y, -1});
    EXPECT_FALSE(g.draggable(r));

    g.h.dragWorld(g.piece(g.wrong()).position(), shadow);  // still judged while closing
    EXPECT_EQ(g.sent(app::msg::WRONGANSWER), 1);
    EXPECT_EQ(g.piece(g.wrong()).localPosition(), homes[g.wrong()]);

    g.h.advance(3.0);
    EXPECT_EQ(g.sent(app::msg::QUESTIONOVER), 1);
    EXPECT_TRUE(cleared);
    // The handler refers to locals of this test, so it must be gone before they are. The owner,
    // &g, is the same one it was added with.
    Bus::removeListener(app::msg::QUESTIONOVER, MessageHandler::owned(&g, nullptr));
}

}  // namespace

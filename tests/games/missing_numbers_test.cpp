/*
 * Plays the missing-number game on a full board and checks how its questions are laid out and how
 * dropped pieces are judged. Each test builds its own DragGame fixture, which finds the right and
 * wrong pieces, moves and releases them, and counts the messages the game sent. A verdict shows up
 * as CORRECTANSWER or WRONGANSWER, and the closing of a question as QUESTIONOVER some three
 * seconds after the right answer. The steps depend on time: a snap needs one more frame and the
 * clean-up needs the clock advanced, so the order of calls in each test matters.
 */
#include "games/missing_numbers/missing_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "app/messages.h"
#include "games/drag/drag_piece.h"
#include "games/drag_game.h"
#include "platform/core/bus.h"
#include "platform/core/random.h"
#include "platform/media/image.h"
#include "platform/media/input.h"
#include "platform/media/layout_rect.h"

using namespace platform;
using games::DragMissingNumbers;
using games::MissingNumbers;

namespace {

using Game = DragGame<MissingNumbers, DragMissingNumbers>;

TEST(MissingNumbersTest, QuestionsKeepTheRowInRangeAndOneRightPiece) {
    Game g(app::kMissingNumbers);
    MissingNumbers& mn = g.game();
    EXPECT_EQ(g.h.component<Text>("Instruction")->text, "Find the missing number");
    ASSERT_EQ(mn.numbersObjects.size(), 5u);
    // The highest start is 4 and the row is five long, so the last place can show 4 + 4 = 8, which
    // needs at least nine sprites in the list.
    ASSERT_GE(mn.numbersList.size(), 9u);
    std::set<int> starts, empties, answers;
    // Reseeding on each pass makes every question repeatable from the seed printed in the trace.
    // 300 draws also give the sets enough chances to collect each possible value.
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        Random::seed(seed);
        mn.SetupQuestion();
        starts.insert(mn.startNumber);
        empties.insert(mn.chosenNumber);
        answers.insert(MissingNumbers::positionOfAnswer);
        // These are ASSERTs because both numbers are used as indexes further down; a bad one must
        // stop the test before it reads out of range.
        ASSERT_GE(mn.startNumber, 0);
        ASSERT_LE(mn.startNumber, 4);
        ASSERT_GE(mn.chosenNumber, 0);
        ASSERT_LE(mn.chosenNumber, 3);
        for (int i = 0; i < 5; ++i) {
            // The row counts up by one from the start. With startNumber 3 and chosenNumber 2 the
            // places stand for 3, 4, 5, 6, 7, the third shows the box, and numbersNum still holds
            // the hidden 5.
            EXPECT_EQ(mn.numbersNum[i], mn.startNumber + i);
            EXPECT_EQ(mn.numbersObjects[i]->get<Image>()->sprite,
                      i == mn.chosenNumber ? mn.missingBox : mn.numbersList[mn.startNumber + i]);
        }
        const int missing = mn.numbersNum[mn.chosenNumber];
        // A set drops duplicates, so size 4 means four different values. Together with the count
        // of one, no second piece can also be a correct answer.
        EXPECT_EQ(std::set<int>(mn.choicesNum.begin(), mn.choicesNum.end()).size(), 4u);
        EXPECT_EQ(std::count(mn.choicesNum.begin(), mn.choicesNum.end(), missing), 1);
        EXPECT_EQ(mn.choicesNum[MissingNumbers::positionOfAnswer], missing);
        for (int i = 0; i < 4; ++i) {
            // A choice doubles as an index into numbersList, so its range is asserted before the
            // sprite is looked up.
            ASSERT_GE(mn.choicesNum[i], 0);
            ASSERT_LT(mn.choicesNum[i], static_cast<int>(mn.numbersList.size()));
            EXPECT_TRUE(g.piece(i).activeSelf());
            EXPECT_EQ(g.piece(i).get<Image>()->sprite, mn.numbersList[mn.choicesNum[i]]);
            EXPECT_EQ(g.drag(i).spriteNumber, i);
            EXPECT_TRUE(g.piece(i).get<BoxCollider2D>()->isColliderEnabled());
            // The touch area must match the drawn size, or a child could miss a piece while
            // pressing on its edge.
            EXPECT_EQ(g.piece(i).get<BoxCollider2D>()->size, g.piece(i).get<LayoutRect>()->size);
        }
    }
    // Comparing whole sets checks both directions: no value outside the range was drawn, and none
    // inside it was left out.
    EXPECT_EQ(starts, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(empties, (std::set<int>{0, 1, 2, 3}));  // never the fifth place
    EXPECT_EQ(answers, (std::set<int>{0, 1, 2, 3}));
}

TEST(MissingNumbersTest, NoPieceStartsOnAnyPlaceThatCanBeEmpty) {
    Game g(app::kMissingNumbers);
    MissingNumbers& mn = g.game();
    // The fifth place is left out because it is never the empty one. One unit is also the judging
    // distance, so a right piece starting closer than that would be accepted on a mere tap.
    for (int place = 0; place < 4; ++place)
        for (int i = 0; i < 4; ++i)
            EXPECT_GE(Vec3::distanceXY(mn.numbersObjects[place]->position(), g.piece(i).position()),
                      1.0f)
                << "place " << place << " piece " << i;
    // Every piece and place lies inside the board's area, clear of the top strip.
    auto inside = [](SceneObject& o) {
        // The bounds apply to the edges, not the centre. An object 1 wide at x = 4 spans 3.5 to
        // 4.5 and passes; at x = 4.5 it reaches 5.0, past the 4.9 limit, and fails.
        const Vec3 p = o.position();
        const Vec2 half = o.get<LayoutRect>()->size * 0.5f;
        return p.x - half.x >= -3.5f && p.x + half.x <= 4.9f && p.y - half.y >= -3.1f &&
               p.y + half.y <= 2.6f;
    };
    for (auto* place : mn.numbersObjects) EXPECT_TRUE(inside(*place)) << place->name();
    for (auto* piece : mn.choicesObjects) EXPECT_TRUE(inside(*piece)) << piece->name();
}

TEST(MissingNumbersTest, RightPieceCountsOnlyCloserThanOneUnitToTheBox) {
    Game g(app::kMissingNumbers);
    for (const auto& c : kReleaseCases) {
        SCOPED_TRACE(c.name);
        // The expected counts are exactly 0 or 1 for every case, so each one needs a fresh
        // question with nothing left over from the case before.
        g.newQuestion();
        const int r = g.right();
        // placeAt returns the distance it really achieved. Checking it first makes sure a case
        // near the limit lies on the side its row claims.
        ASSERT_NEAR(g.placeAt(r, c.direction, c.distance), c.distance, 1e-5f);
        g.release(r);
        EXPECT_EQ(g.sent(app::msg::CORRECTANSWER), c.right ? 1 : 0);
        EXPECT_EQ(g.sent(app::msg::WRONGANSWER), c.right ? 0 : 1);
        if (c.right) {
            EXPECT_FALSE(g.draggable(r));
            g.h.step();  // the snap is a zero-time move, applied on the next frame
            const Vec3 box = g.targetAt();
            expectNear(g.piece(r).position(), {box.x, box.y, -1});
        } else {
            // No frame is stepped here, unlike the right case: a wrong piece is already back home
            // when release returns, exactly and not just nearly.
            EXPECT_EQ(g.piece(r).localPosition(), g.game().originalPos[r]);
            EXPECT_TRUE(g.draggable(r));
        }
    }
}

TEST(MissingNumbersTest, WrongPiecesDroppedExactlyOnTheBoxJumpBack) {
    Game g(app::kMissingNumbers);
    g.newQuestion();
    // The three wrong pieces are tried in one question, so the count adds up to 3. At distance
    // zero only the number on the piece can make the verdict wrong.
    for (int k = 1; k <= 3; ++k) {
        const int w = g.wrong(k);
        g.placeAt(w, {1, 0}, 0.0f);
        g.release(w);
        EXPECT_EQ(g.piece(w).localPosition(), g.game().originalPos[w]);
    }
    EXPECT_EQ(g.sent(app::msg::WRONGANSWER), 3);
    EXPECT_EQ(g.sent(app::msg::CORRECTANSWER), 0);
}

TEST(MissingNumbersTest, TapWithoutDragIsJudgedWhereThePieceLies) {
    Game g(app::kMissingNumbers);
    g.newQuestion();
    const int r = g.right();
    // At home, far from the box: wrong even for the right piece, and it stays put.
    const Vec3 home = g.piece(r).position();
    g.h.clickWorld(home);
    EXPECT_EQ(g.sent(app::msg::WRONGANSWER), 1);
    EXPECT_EQ(g.piece(r).position(), home);
    // Lying near the box already: a tap is a right release.
    g.placeAt(r, {-1, 1}, 0.6f);
    g.h.clickWorld(g.piece(r).position());
    EXPECT_EQ(g.sent(app::msg::CORRECTANSWER), 1);
    // Still the one from the first tap; that wrong verdict did not stop the same piece from being
    // accepted later.
    EXPECT_EQ(g.sent(app::msg::WRONGANSWER), 1);
}

TEST(MissingNumbersTest, DragKeepsTheGripPointAndDrawsThePieceOnTop) {
    Game g(app::kMissingNumbers);
    g.newQuestion();
    const int w = g.wrong();
    Image& picture = *g.piece(w).get<Image>();
    Image& card = *g.piece(w).children().at(0)->get<Image>();
    const int pictureOrder = picture.sortingOrder, cardOrder = card.sortingOrder;
    // The press is off centre on purpose. Moving to (1.0, 0.2) must leave the piece at (0.7, 0.4),
    // that is, the pointer minus the grip, and not centred under the finger.
    const Vec3 grip{0.3f, -0.2f, 0};
    const Vec3 start = g.piece(w).position() + grip;
    g.h.pressWorld(start);
    for (Vec3 to : {Vec3{1.0f, 0.2f, 0}, Vec3{-2.0f, 1.8f, 0}, Vec3{3.1f, -0.4f, 0}}) {
        g.h.moveWorld(to);
        expectNear(g.piece(w).position() + grip, to);
        for (int other = 0; other < 4; ++other)
            if (other != w) {
                EXPECT_GT(picture.sortingOrder, g.piece(other).get<Image>()->sortingOrder);
            }
        // While dragged, the card must rise above the row of places yet stay under its own
        // picture, or it would cover the number.
        EXPECT_GT(card.sortingOrder, g.game().numbersObjects[0]->get<Image>()->sortingOrder);
        EXPECT_LT(card.sortingOrder, picture.sortingOrder);
    }
    g.h.releaseWorld({3.1f, -0.4f, 0});
    EXPECT_EQ(picture.sortingOrder, pictureOrder);
    EXPECT_EQ(card.sortingOrder, cardOrder);
    EXPECT_EQ(g.piece(w).localPosition(), g.game().originalPos[w]);
    EXPECT_EQ(g.sent(app::msg::WRONGANSWER), 1);
}

TEST(MissingNumbersTest, RightDropSnapsAndCleanUpRestoresAndHidesAllPieces) {
    Game g(app::kMissingNumbers);
    g.newQuestion();
    const auto homes = g.game().originalPos;
    const int r = g.right();
    const Vec3 box = g.targetAt();

    // The board as it stands when the question is handed back.
    bool allHidden = false, allHome = false;
    // The board is inspected inside the handler, at the moment of the message, because the next
    // question may show the pieces again soon after. Both flags start false, so a message that
    // never comes fails the test too.
    Bus::addListener(app::msg::QUESTIONOVER, MessageHandler::owned(&g, [&](const Message&) {
                         allHidden = allHome = true;
                         for (int i = 0; i < 4; ++i) {
                             allHidden = allHidden && !g.piece(i).activeSelf();
                             allHome = allHome && g.piece(i).localPosition() == homes[i];
                         }
                     }));

    g.h.dragWorld(g.piece(r).position(), box);
    const auto answers = g.answerMessages();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], "msg CORRECTANSWER int 1");
    // rfind with position 0 is a starts-with test; the particle's coordinates are left unchecked.
    EXPECT_EQ(answers[1].rfind("msg OnParticle vec3 ", 0), 0u) << answers[1];
    g.h.step();  // the snap is a zero-time move, applied on the next frame
    expectNear(g.piece(r).position(), {box.x, box.y, -1});
    // The snapped piece lies on the box but no longer takes touches, so it cannot be dragged off
    // again.
    EXPECT_NE(Input::hitTest(Camera::main().worldToScreen(box)), &g.piece(r));

    // While the question closes the other pieces still move, and are still wrong.
    g.h.advance(1.0);
    for (int k = 1; k <= 2; ++k) g.h.dragWorld(g.piece(g.wrong(k)).position(), box);
    EXPECT_EQ(g.sent(app::msg::WRONGANSWER), 2);
    for (int k = 1; k <= 2; ++k) EXPECT_EQ(g.piece(g.wrong(k)).localPosition(), homes[g.wrong(k)]);
    EXPECT_EQ(g.sent(app::msg::QUESTIONOVER), 0);

    g.h.advance(2.0);
    EXPECT_EQ(g.sent(app::msg::QUESTIONOVER), 1);
    EXPECT_TRUE(allHidden);
    EXPECT_TRUE(allHome);
    // ...and the loop was asked for the next question.
    EXPECT_EQ(g.h.count("not to ads") + g.h.count("toads"), 1);
    // The handler holds references to locals of this test, so it is taken off before they go out
    // of scope. The owner &g ties the removal to the registration, and no function is needed.
    Bus::removeListener(app::msg::QUESTIONOVER, MessageHandler::owned(&g, nullptr));
}

TEST(MissingNumbersTest, APressHeldThroughTheCleanUpDoesNotReachTheNextQuestion) {
    Game g(app::kMissingNumbers);
    g.newQuestion();
    const Vec3 box = g.targetAt();
    g.h.dragWorld(g.piece(g.right()).position(), box);
    g.h.advance(1.0);
    // A finger goes down on another piece and stays down while the board is cleared.
    g.h.pressWorld(g.piece(g.wrong()).position());
    // 1.0 + 2.2 seconds takes the clock past the closing, so the press began in the old question
    // and is let go in the new one.
    g.h.advance(2.2);
    ASSERT_EQ(g.sent(app::msg::QUESTIONOVER), 1);
    // Emptying the log leaves only what the late move and release cause for the checks below.
    g.h.clearLog();
    g.h.moveWorld(box);
    g.h.releaseWorld(box);
    EXPECT_EQ(g.sent(app::msg::WRONGANSWER), 0);
    EXPECT_EQ(g.sent(app::msg::CORRECTANSWER), 0);
    EXPECT_FALSE(g.h.saw("audio stop QuestionAudio")) << "the new prompt is not cut off";
}

}  // namespace

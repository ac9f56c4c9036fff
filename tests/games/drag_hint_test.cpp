// How the two drag activities show that pieces are dragged: the disc that marks where a drop
// counts, and the hand that glides from the row of pieces to the target after a tap without a
// drag or a quiet spell.
#include <gtest/gtest.h>

#include "games/drag_game.h"
#include "games/matching/matching.h"
#include "games/missing_numbers/missing_numbers.h"
#include "platform/media/layout_rect.h"

using namespace platform;

namespace {

template <class Activity, class Piece>
struct HintCase {
    using Game = DragGame<Activity, Piece>;
    using PieceType = Piece;
    static constexpr int kNumber =
        std::is_same_v<Activity, games::Matching> ? app::kMatching : app::kMissingNumbers;
};

template <class T>
class DragHintTest : public testing::Test {};
using Activities = testing::Types<HintCase<games::Matching, games::DragMatching>,
                                  HintCase<games::MissingNumbers, games::DragMissingNumbers>>;
TYPED_TEST_SUITE(DragHintTest, Activities);

// The fingertip of the hand, in the board's space.
template <class Activity>
Vec3 tip(const Activity& a) {
    return a.hint->localPosition() + a.hintTip;
}

template <class Activity>
Vec3 rowCentre(const Activity& a) {
    Vec3 sum{};
    for (auto& p : a.originalPos) sum = sum + p;
    return sum * 0.25f;
}

TYPED_TEST(DragHintTest, TheDrawnSpotIsWhereADropCounts) {
    typename TypeParam::Game g(TypeParam::kNumber);
    auto& a = g.game();
    ASSERT_NE(a.targetSpot, nullptr);
    for (int q = 0; q < 8; ++q) {
        g.newQuestion();
        const Vec2 size = a.targetSpot->template get<LayoutRect>()->size;
        EXPECT_FLOAT_EQ(size.x, 2 * a.kSnapDistance);
        EXPECT_FLOAT_EQ(size.y, 2 * a.kSnapDistance);
        EXPECT_NEAR(Vec3::distanceXY(a.targetSpot->position(), g.targetAt()), 0, 1e-4);
    }
}

TYPED_TEST(DragHintTest, ATapWithoutADragShowsTheHandGlidingFromTheRowToTheTarget) {
    typename TypeParam::Game g(TypeParam::kNumber);
    auto& a = g.game();
    for (int q = 0; q < 4; ++q) {
        g.newQuestion();
        ASSERT_FALSE(a.hint->activeSelf());
        // A tap on the right piece: wrong, as it lies away from the target, and the hand shows.
        g.h.clickWorld(g.piece(g.right()).position());
        EXPECT_EQ(g.sent("WRONGANSWER"), 1);
        ASSERT_TRUE(a.hint->activeSelf());
        const Vec3 start = tip(a);
        EXPECT_NEAR(Vec3::distanceXY(start, rowCentre(a)), 0, 0.05f);
        float nearestRight = 1e9f;
        const Vec3 rightHome = a.originalPos[g.right()];
        Vec3 last = start;
        while (a.hint->activeSelf() && g.h.engine.time() < 100) {
            last = tip(a);
            nearestRight = std::min(nearestRight, Vec3::distanceXY(last, rightHome));
            g.h.step();
        }
        EXPECT_NEAR(Vec3::distanceXY(last, g.target().localPosition()), 0, 0.05f);
        // The hand never singles out the right piece: it starts between the pieces.
        EXPECT_GT(nearestRight, 0.5f);
    }
}

// Only a release where the piece was picked up is a tap: a short drag (a few times the tap
// distance) is a drag, judged wrong away from the target, and shows no hand.
TYPED_TEST(DragHintTest, AShortDragIsNotATap) {
    typename TypeParam::Game g(TypeParam::kNumber);
    auto& a = g.game();
    g.newQuestion();
    const Vec3 from = g.piece(g.wrong()).position();
    for (float distance : {4 * TypeParam::PieceType::kTapDistance, 0.5f}) {
        SCOPED_TRACE(distance);
        const int wrongBefore = g.sent("WRONGANSWER");
        g.h.dragWorld(from, from + Vec3{0, -distance, 0});
        EXPECT_EQ(g.sent("WRONGANSWER"), wrongBefore + 1);
        EXPECT_FALSE(a.hint->activeSelf());
    }
}

TYPED_TEST(DragHintTest, AQuietSpellShowsTheHandButDraggingAndAnsweringDoNot) {
    typename TypeParam::Game g(TypeParam::kNumber);
    auto& a = g.game();
    g.newQuestion();
    g.h.advance(a.kHintIdleSeconds - 0.5);
    EXPECT_FALSE(a.hint->activeSelf());
    g.h.advance(0.6);
    EXPECT_TRUE(a.hint->activeSelf());
    g.h.advance(a.kHintSeconds + 0.1);
    EXPECT_FALSE(a.hint->activeSelf());

    // A child who keeps a piece moving is not shown the hand.
    const Vec3 from = g.piece(g.wrong()).position();
    g.h.pressWorld(from);
    for (int f = 0; f < 30 * 7; ++f) g.h.moveWorld(from + Vec3{0.01f * (f % 20), 0.3f, 0});
    EXPECT_FALSE(a.hint->activeSelf());
    g.h.releaseWorld(from + Vec3{0, 0.3f, 0});

    // Answered: no hand any more, however long the closing lasts.
    g.h.dragWorld(g.piece(g.right()).position(), g.targetAt());
    ASSERT_EQ(g.sent("CORRECTANSWER"), 1);
    for (int f = 0; f < 80; ++f) {
        g.h.step();
        ASSERT_FALSE(a.hint->activeSelf());
    }
}

}  // namespace

// Where the focus ring stands and how it looks on every screen: whole inside the view, round
// the control and its own words, clear of the question, onto a panel that opens over it and back
// when it closes, and onto the next question's first answer.
#include "platform/media/focus_ring.h"

#include <gtest/gtest.h>

#include <string>

#include "app/question_activity.h"
#include "games/addition/addition.h"
#include "key_screens.h"
#include "platform/media/camera.h"
#include "platform/media/layout_rect.h"
#include "platform/media/text.h"
#include "support/game_harness.h"

namespace {

using namespace key_screens;
using platform::Camera;
using platform::FocusRing;
using platform::Vec3;

struct Box {
    float x0, y0, x1, y1;
    bool holds(const Box& b) const {
        constexpr float e = 0.005f;
        return b.x0 >= x0 - e && b.x1 <= x1 + e && b.y0 >= y0 - e && b.y1 <= y1 + e;
    }
    std::string str() const {
        return std::to_string(x0) + "," + std::to_string(y0) + " " + std::to_string(x1) + "," +
               std::to_string(y1);
    }
};

Box around(Vec3 c, Vec2 s) {
    return {c.x - s.x / 2, c.y - s.y / 2, c.x + s.x / 2, c.y + s.y / 2};
}

// The ring's outer edge at its largest pulse, and the inner edge of its bands.
Box ringOuter(const SceneObject& ring) {
    const Vec2 size = ring.get<platform::LayoutRect>()->size;
    const float grow = 1 + FocusRing::kPulse;
    return around(ring.position(), {size.x * grow, size.y * grow});
}

Box ringInner(const SceneObject& ring) {
    const Vec2 size = ring.get<platform::LayoutRect>()->size;
    const float t = 2 * FocusRing::kThickness;
    return around(ring.position(), {size.x - t, size.y - t});
}

TEST(FocusRing, IsWholeInTheViewAndGoesRoundTheControlAndItsOwnWords) {
    const Vec2 windows[] = {{1024, 768}, {600, 1024}};
    for (const Screen& s : kScreens)
        for (Vec2 w : windows) {
            SCOPED_TRACE(label(s) + " at " + std::to_string(int(w.x)));
            GameHarness game(s.activity, s.scene);
            game.runtime.resize(int(w.x), int(w.y));
            openScreen(game, s);
            const Box view{Camera::main().viewMin().x, Camera::main().viewMin().y,
                           Camera::main().viewMax().x, Camera::main().viewMax().y};
            press(game, Key::Tab);
            const auto order = focus().controls();
            for (std::size_t i = 0; i < order.size(); ++i, press(game, Key::Tab)) {
                SceneObject* at = focus().focused();
                SceneObject* ring = game.find("FocusRing");
                ASSERT_NE(at, nullptr);
                ASSERT_NE(ring, nullptr);
                SCOPED_TRACE(at->name());
                EXPECT_TRUE(view.holds(ringOuter(*ring)))
                    << ringOuter(*ring).str() << " in " << view.str();
                // Its words (an activity's name under its picture) lie inside the bands.
                for (SceneObject* child : at->children()) {
                    auto* text = child->get<platform::Text>();
                    Vec2 lc, ls;
                    if (!child->activeSelf() || !text || !text->localBounds(lc, ls)) continue;
                    const Box words = around(child->localToWorld({lc.x, lc.y, 0}), ls);
                    EXPECT_TRUE(ringInner(*ring).holds(words)) << child->name();
                }
                // Nor does it hide the question asked beside it.
                if (SceneObject* q = game.find("Instruction"); q && at->name() != "Instruction") {
                    Vec2 lc, ls;
                    if (q->get<platform::Text>()->localBounds(lc, ls)) {
                        const Box asked = around(q->localToWorld({lc.x, lc.y, 0}), ls);
                        const Box r = ringOuter(*ring);
                        EXPECT_TRUE(r.x1 <= asked.x0 || r.x0 >= asked.x1 || r.y1 <= asked.y0 ||
                                    r.y0 >= asked.y1)
                            << "the ring covers the question";
                    }
                }
                Vec3 c;
                Vec2 size;
                ASSERT_TRUE(KeyFocus::touchBox(*at, c, size));
                // Round the control, unless the view's edge made it lie over the control's rim.
                const Box touch = around(c, size);
                const Box inView{
                    std::max(touch.x0, view.x0 + 0.25f), std::max(touch.y0, view.y0 + 0.25f),
                    std::min(touch.x1, view.x1 - 0.25f), std::min(touch.y1, view.y1 - 0.25f)};
                EXPECT_TRUE(ringOuter(*ring).holds(inView)) << ringOuter(*ring).str();
            }
        }
}

// A panel opened by keys takes the ring to its first control; closed, it gives the ring back
// to the control that opened it.
TEST(FocusRing, APanelTakesTheRingAndGivesItBackWhenItCloses) {
    struct Case {
        const char* opener;
        const char* first;
    };
    const Case cases[] = {{"btnReady", "PromoClose"}, {"StickerBookButton", "StickerBookClose"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener);
        GameHarness game(-1, "MainMenuScene");
        game.advance(6);
        press(game, Key::Tab);
        while (focus().focused()->name() != c.opener) press(game, Key::Tab);
        press(game, Key::Enter);
        game.advance(1);
        ASSERT_NE(focus().focused(), nullptr);
        EXPECT_EQ(focus().focused()->name(), c.first);
        press(game, Key::Escape);
        game.advance(1);
        ASSERT_NE(focus().focused(), nullptr);
        EXPECT_EQ(focus().focused()->name(), c.opener);
    }
}

// Answered by keys, the answers clear and the ring waits near them; the next question's
// first answer takes it, so a child never has to find the answers again.
TEST(FocusRing, TheNextQuestionsFirstAnswerTakesTheRing) {
    GameHarness game(app::kAddition, "GameScene");
    game.advance(6);
    auto* a = game.find("GameManager")->get<games::Addition>();
    ASSERT_NE(a, nullptr);
    press(game, Key::Tab);
    while (focus().focused()->name() != "Choice" + std::to_string(a->answerPosition()))
        press(game, Key::Tab);
    game.clearLog();
    press(game, Key::Enter);
    game.step(2);
    ASSERT_TRUE(game.saw("msg CORRECTANSWER"));
    for (int i = 0; i < 100 && game.count("msg QUESTIONOVER") == 0; ++i) game.advance(0.1);
    game.advance(3);  // the next question's answers come in
    ASSERT_NE(focus().focused(), nullptr);
    EXPECT_EQ(focus().focused()->name(), "Choice0");
}

}  // namespace

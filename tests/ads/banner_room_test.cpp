// The banner never covers an answer nor crowds it: in every activity, at every window shape,
// everything the child can touch on the board lies at least a finger's width (0.5 units) above
// the banner's strip.
#include <gtest/gtest.h>

#include <string>

#include "platform/ads/ad_layer.h"
#include "platform/media/box_collider_2d.h"
#include "platform/media/button.h"
#include "platform/media/camera.h"
#include "platform/media/layout_rect.h"
#include "platform/services/settings.h"
#include "support/game_harness.h"

using namespace platform;

namespace {

// The lowest point an object can be touched at, or a large number when it cannot be touched.
float touchBottom(const SceneObject& o) {
    const Vec3 p = o.position(), s = o.lossyScale();
    if (auto* c = o.get<BoxCollider2D>(); c && c->isHittable())
        return p.y + c->offset.y * s.y - c->size.y * s.y / 2;
    if (auto* b = o.get<Button>(); b && b->isEnabled() && b->interactable)
        if (auto* r = o.get<LayoutRect>())
            return p.y + r->localCenter().y * s.y - r->size.y * s.y / 2;
    return 1e9f;
}

void lowestTouch(const SceneObject& o, float& lowest, std::string& name) {
    if (!o.activeSelf()) return;
    float b = touchBottom(o);
    if (b < lowest) {
        lowest = b;
        name = o.name();
    }
    for (const SceneObject* c : o.children()) lowestTouch(*c, lowest, name);
}

}  // namespace

constexpr float kFingerWidth = 0.5f;

TEST(BannerRoom, NoAnswerLiesUnderTheBanner) {
    // The banner at once, as after the run's first minutes.
    Settings::set("ads.bannerDelaySeconds", "0");
    const std::pair<int, int> shapes[] = {
        {1024, 768}, {1920, 1080}, {1280, 720}, {800, 600}, {600, 1024}};
    for (int activity = 1; activity <= 6; ++activity) {
        for (auto [w, h] : shapes) {
            SCOPED_TRACE("activity " + std::to_string(activity) + " at " + std::to_string(w) + "x" +
                         std::to_string(h));
            GameHarness game(activity, "GameScene");
            game.runtime.resize(w, h);
            game.advance(3.0);  // the banner is up, the board laid out
            ASSERT_TRUE(AdLayer::bannerShown());
            const float top = Camera::main().viewMin().y + AdLayer::bannerHeight();
            SceneObject* board = game.find("GameBoard");
            ASSERT_NE(board, nullptr);
            float lowest = 1e9f;
            std::string name;
            lowestTouch(*board, lowest, name);
            ASSERT_LT(lowest, 1e8f) << "nothing to touch on the board";
            EXPECT_GE(lowest, top + kFingerWidth - 1e-3f)
                << name << " reaches down to " << lowest << ", the banner up to " << top;
        }
    }
    Settings::reset();
}

// The pictures a child counts or matches: every fruit picture is one fruit (two pictures of a
// pair of cherries would make "2" look like four), every shape one thing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "games/addition/addition.h"
#include "games/matching/matching.h"
#include "games/sizes/sizes.h"
#include "platform/media/sprite.h"
#include "support/game_harness.h"

namespace {

// Separate things in a picture: the opaque area, thinned so that stems, strings and outlines
// no longer join parts, split into connected regions; regions much smaller than the largest
// (a leaf, a fin) do not count as things of their own.
int thingsIn(const platform::Sprite& sprite) {
    constexpr int kSize = 64, kThin = 3;
    SDL_Surface* s = sprite.rasterize(kSize, kSize);
    if (!s) return 0;
    std::vector<char> solid(kSize * kSize, 0);
    SDL_LockSurface(s);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
            Uint8 r, g, b, a;
            SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], s->format, &r, &g, &b, &a);
            solid[y * kSize + x] = a >= 128;
        }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);

    std::vector<char> core(solid.size(), 0);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            bool all = true;
            for (int dy = -kThin; dy <= kThin && all; ++dy)
                for (int dx = -kThin; dx <= kThin && all; ++dx) {
                    const int u = x + dx, v = y + dy;
                    all = u >= 0 && v >= 0 && u < kSize && v < kSize && solid[v * kSize + u];
                }
            core[y * kSize + x] = all;
        }

    std::vector<int> areas;
    std::vector<int> stack;
    for (int start = 0; start < kSize * kSize; ++start) {
        if (!core[start]) continue;
        int area = 0;
        stack.push_back(start);
        core[start] = 0;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            ++area;
            const int x = p % kSize, y = p / kSize;
            const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (auto& n : next)
                if (n[0] >= 0 && n[1] >= 0 && n[0] < kSize && n[1] < kSize &&
                    core[n[1] * kSize + n[0]]) {
                    core[n[1] * kSize + n[0]] = 0;
                    stack.push_back(n[1] * kSize + n[0]);
                }
        }
        areas.push_back(area);
    }
    if (areas.empty()) return 0;
    const int largest = *std::max_element(areas.begin(), areas.end());
    return static_cast<int>(
        std::count_if(areas.begin(), areas.end(), [&](int a) { return a * 3 >= largest; }));
}

TEST(PicturesTest, EveryFruitAndEveryShapeIsOneThing) {
    GameHarness h(app::kAddition);
    auto* manager = h.find("GameManager");
    ASSERT_NE(manager, nullptr);
    struct List {
        const char* what;
        const std::vector<std::shared_ptr<platform::Sprite>>& pictures;
    } lists[] = {{"fruit", manager->get<games::Addition>()->fruitsList},
                 {"matching shape", manager->get<games::Matching>()->shapesList},
                 {"sizes shape", manager->get<games::Sizes>()->shapeList}};
    for (auto& list : lists) {
        ASSERT_FALSE(list.pictures.empty()) << list.what;
        for (auto& picture : list.pictures) {
            ASSERT_NE(picture, nullptr) << list.what;
            EXPECT_EQ(thingsIn(*picture), 1) << list.what << " " << picture->name();
        }
    }

    // The measure itself: a pair of cherries is two things.
    auto pair = platform::Sprite::fromSvg(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)"
        R"(<path d="M8 18L16 4L24 18" stroke="#0a0" stroke-width="1.8" fill="none"/>)"
        R"(<circle cx="8.5" cy="23.5" r="6.5" fill="#f33"/>)"
        R"(<circle cx="23.5" cy="23.5" r="6.5" fill="#f33"/></svg>)");
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(thingsIn(*pair), 2);
}

}  // namespace

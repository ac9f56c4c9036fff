#include "games/sizes/sizes_board.h"

#include <array>
#include <string>

#include "platform/core/engine.h"
#include "platform/media/box_collider_2d.h"
#include "platform/media/button.h"
#include "platform/media/image.h"
#include "platform/media/resources.h"

namespace games {

using platform::Image;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace {

// Shape names double as voice clip names.
constexpr std::array<const char*, 8> kShapes = {"star",   "heart", "apple",     "sun",
                                                "flower", "ball",  "butterfly", "fish"};

// The right answer wobbles by its world position in degrees; the depth of 10 makes that a
// lively ten-degree swing about z (depth draws nothing), where x and y alone would barely tilt.
constexpr float kDepth = 10;
constexpr std::array<Vec3, 2> kPlaces = {{{-0.9f, -0.3f, kDepth}, {2.9f, -0.3f, kDepth}}};
constexpr float kPictureSize = 3.0f;
constexpr float kTouchSize = 2.6f;  // local, so the small copy's area shrinks with it
constexpr int kPictureOrder = 10;

SceneObject& shapePicture(SceneObject& board, std::string name, Vec3 at) {
    SceneObject& o = board.engine().createObject(std::move(name), &board);
    o.setLocalPosition(at);
    auto& image = o.add<Image>();
    image.size = {kPictureSize, kPictureSize};
    image.sortingOrder = kPictureOrder;
    o.add<platform::BoxCollider2D>(Vec2{kTouchSize, kTouchSize});
    o.add<platform::Button>();
    return o;
}

}  // namespace

void buildSizesBoard(SceneObject& board, Sizes& sizes, platform::Text& instruction) {
    for (const char* shape : kShapes) {
        sizes.shapeList.push_back(
            platform::Resources::sprite(std::string("images/shapes/") + shape));
        sizes.shapeName.emplace_back(shape);
    }
    sizes.firstObject = &shapePicture(board, "FirstShape", kPlaces[0]);
    sizes.secondObject = &shapePicture(board, "SecondShape", kPlaces[1]);
    sizes.instruction = &instruction;
}

}  // namespace games

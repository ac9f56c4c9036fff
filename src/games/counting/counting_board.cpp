/*
 * Builds the counting board's scene objects and gives Counting raw pointers to them. Each perch
 * gets a parrot with a touch box and a button, then a hidden numeral at the same spot. Both are
 * pushed in perch order, so index i means the same place in cats, numberObjects and kPerches.
 * Every object, branches included, is created through picture().
 */
#include "games/counting/counting_board.h"

#include <array>
#include <string>

#include "platform/core/engine.h"
#include "platform/media/box_collider_2d.h"
#include "platform/media/button.h"
#include "platform/media/image.h"
#include "platform/media/resources.h"

namespace games {

using platform::Image;
using platform::Resources;
using platform::SceneObject;
using platform::Sprite;
using platform::Vec2;
using platform::Vec3;

namespace {

// Two branches of four; the second row sits half a step over so that seven parrots (the most a
// question asks for) are centred on the board. The eighth place is never shown.
constexpr std::array<Vec3, 8> kPerches = {{
    {-1.85f, 1.3f, 0},
    {-0.15f, 1.3f, 0},
    {1.55f, 1.3f, 0},
    {3.25f, 1.3f, 0},
    {-1.0f, -1.3f, 0},
    {0.7f, -1.3f, 0},
    {2.4f, -1.3f, 0},
    {4.1f, -1.3f, 0},
}};
// Perches in a row are 1.7 apart, so parrots leave a gap of 0.25 and touch boxes one of 0.4; no
// touch lands on two parrots.
constexpr float kParrotSize = 1.45f;
constexpr float kTouchSize = 1.3f;
constexpr float kNumeralSize = 1.15f;
constexpr float kBranchBelow = 0.62f;  // from a parrot's centre to its branch

constexpr int kBranchOrder = 2;
constexpr int kPictureOrder = 10;

SceneObject& picture(SceneObject& parent, std::string name, Vec3 at, Vec2 size,
                     std::shared_ptr<Sprite> sprite, int order) {
    SceneObject& o = parent.engine().createObject(std::move(name), &parent);
    o.setLocalPosition(at);
    auto& image = o.add<Image>(std::move(sprite));
    image.size = size;
    image.sortingOrder = order;
    return o;
}

void branch(SceneObject& board, std::string name, float fromX, float toX, float y) {
    auto sprite = Resources::sprite("images/ui/branch-counting");
    const bool drawn = sprite != nullptr;
    // Without the branch picture a brown rounded bar stands in, 0.2 high instead of 0.7.
    if (!drawn) sprite = Sprite::roundedRect();
    // The stick runs along the picture's upper half, so lift it to meet the parrots' feet.
    SceneObject& o = picture(board, std::move(name), {(fromX + toX) / 2, y - 0.1f, 0},
                             {toX - fromX, drawn ? 0.7f : 0.2f}, sprite, kBranchOrder);
    auto* image = o.get<Image>();
    image->preserveAspect = false;
    if (!drawn) image->color = platform::Color::rgb(150, 98, 52);
}

}  // namespace

// The lists are appended to, not cleared: a second call on the same Counting would leave the
// earlier entries in front and break the indices.
void buildCountingBoard(SceneObject& board, Counting& counting, platform::Text& instruction) {
    for (int n = 1; n <= 9; ++n)
        counting.numberList.push_back(Resources::sprite("images/numbers/" + std::to_string(n)));

    branch(board, "UpperBranch", kPerches[0].x - 0.9f, kPerches[3].x + 0.9f,
           kPerches[0].y - kBranchBelow);
    // Ends past the seventh perch, from x -1.9 to 3.3; the upper branch runs from -2.75 to 4.15,
    // so both are centred on 0.7.
    branch(board, "LowerBranch", kPerches[4].x - 0.9f, kPerches[6].x + 0.9f,
           kPerches[4].y - kBranchBelow);

    auto parrot = Resources::sprite("images/parrot");
    for (size_t i = 0; i < kPerches.size(); ++i) {
        const std::string index = std::to_string(i);
        // kCountingActivity.focusFirst lists Parrot0 to Parrot6, so this prefix and the zero-based
        // index must match it.
        SceneObject& cat = picture(board, "Parrot" + index, kPerches[i], {kParrotSize, kParrotSize},
                                   parrot, kPictureOrder);
        cat.add<platform::BoxCollider2D>(Vec2{kTouchSize, kTouchSize});
        cat.add<platform::Button>();
        counting.cats.push_back(&cat);

        SceneObject& number = picture(board, "ParrotNumber" + index, kPerches[i],
                                      {kNumeralSize, kNumeralSize}, nullptr, kPictureOrder);
        number.setActive(false);
        counting.numberObjects.push_back(&number);
    }

    SceneObject& hint = picture(board, "CountingHint", {4.4f, 2.2f, 0}, {0.6f, 0.6f},
                                Sprite::star(), kPictureOrder);
    hint.get<Image>()->color = platform::Color::rgb(255, 200, 40);
    // gameboard is the hint star, not the board itself.
    counting.gameboard = &hint;
    counting.instruction = &instruction;
}

}  // namespace games

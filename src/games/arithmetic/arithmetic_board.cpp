/*
 * Builds the objects of one arithmetic board and hands the same pointers to both fruit activities.
 * Pictures that depend on the question start with a null sprite, which the activity fills in
 * later; plates, crosses, cards and the equals sign get theirs here. The sprites and names are
 * loaded first, then the objects are created, and the fill step comes last because it copies the
 * finished lists into each activity. The second overload only looks up the two components and
 * calls the first.
 */
#include "games/arithmetic/arithmetic_board.h"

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

// Fruit names double as voice clip names, so they stay plural and parallel to the pictures.
constexpr std::array<const char*, 8> kFruitNames = {"apples",       "bananas", "pears",  "cherries",
                                                    "strawberries", "oranges", "lemons", "peaches"};
// The builder reads this array and kFruitNames with one index, so a new fruit needs an entry at
// the same place in both.
constexpr std::array<const char*, 8> kFruitPictures = {"apple",      "banana", "pear",  "cherry",
                                                       "strawberry", "orange", "lemon", "peach"};

// Subtraction's first group shows up to 9 fruits; a second group never more than 8.
constexpr int kFirstGroupSize = 9;
constexpr int kSecondGroupSize = 8;
constexpr int kColumns = 3;
constexpr float kFruitSize = 0.6f;
// Centre to centre, so fruits of size 0.6 stand 0.06 apart.
constexpr float kFruitStep = 0.66f;
constexpr float kTopRowY = 2.1f;

constexpr float kEquationY = -0.35f;  // numerals, signs and the answer place
constexpr float kFirstX = -2.1f;
constexpr float kOperatorX = -0.45f;
constexpr float kSecondX = 1.2f;
constexpr float kEqualsX = 2.55f;
constexpr float kAnswerX = 3.85f;
constexpr float kNumeralSize = 1.0f;
constexpr float kSignSize = 0.85f;

constexpr float kChoicesY = -2.15f;  // a finger's width above the banner
// The centres are 1.6 apart, which leaves 0.3 between cards of size 1.3.
constexpr std::array<float, 4> kChoiceX = {-1.7f, -0.1f, 1.5f, 3.1f};
constexpr float kCardSize = 1.3f;
constexpr float kCardNumeralSize = 0.92f;

constexpr float kTakenMarkSize = 0.42f;

// Higher orders draw in front: plate, then fruit, then the cross over its fruit, then a card, then
// the numeral on that card. A card numbered above its numeral would cover it.
constexpr int kPlateOrder = 1;
constexpr int kPictureOrder = 10;
constexpr int kTakenMarkOrder = 11;
constexpr int kCardOrder = 20;
constexpr int kCardNumeralOrder = 21;

// Creates a square image as a child of parent, with `at` local to that parent. The sprite may be
// null, for objects whose picture is set once a question is known.
SceneObject& picture(SceneObject& parent, std::string name, Vec3 at, float size,
                     std::shared_ptr<Sprite> sprite, int order) {
    SceneObject& o = parent.engine().createObject(std::move(name), &parent);
    o.setLocalPosition(at);
    auto& image = o.add<Image>(std::move(sprite));
    image.size = {size, size};
    image.sortingOrder = order;
    return o;
}

// If the card picture can't be loaded, a plain rounded rectangle stands in, so numerals still have
// a background.
std::shared_ptr<Sprite> card() {
    auto sprite = Resources::sprite("images/ui/card-arithmetic");
    return sprite ? sprite : Sprite::roundedRect();
}

// A soft plate under a fruit group so the rows read as one group.
void plate(SceneObject& board, std::string name, float centreX) {
    const float rows = 3;
    SceneObject& o = board.engine().createObject(std::move(name), &board);
    // The plate is centred on the middle of the three rows: 2.1 - 2 * 0.66 / 2 = 1.44.
    o.setLocalPosition({centreX, kTopRowY - (rows - 1) * kFruitStep / 2, 0});
    auto& image = o.add<Image>(Sprite::roundedRect());
    image.preserveAspect = false;
    // Three steps plus a margin: 3 * 0.66 + 0.3 = 2.28 each way. The rows value above must cover
    // the largest group, and nine fruits in three columns fill exactly three rows.
    image.size = {kColumns * kFruitStep + 0.3f, rows * kFruitStep + 0.3f};
    image.color = {1, 1, 1, 0.55f};
    image.sortingOrder = kPlateOrder;
}

// Lays fruits out row by row from the top left, so index order is reading order. showGroup relies
// on this: showing the first n fruits fills whole rows before starting another.
std::vector<SceneObject*> fruitGroup(SceneObject& board, const std::string& prefix, float centreX,
                                     int count) {
    std::vector<SceneObject*> group;
    for (int i = 0; i < count; ++i) {
        // Columns 0, 1 and 2 sit at -0.66, 0 and +0.66 from the centre. Fruit 4, for example, is
        // in column 1 of row 1, at x = centreX and y = 2.1 - 0.66 = 1.44.
        const float x = centreX + (i % kColumns - (kColumns - 1) / 2.f) * kFruitStep;
        const float y = kTopRowY - static_cast<float>(i / kColumns) * kFruitStep;
        group.push_back(&picture(board, prefix + std::to_string(i), {x, y, 0}, kFruitSize, nullptr,
                                 kPictureOrder));
    }
    return group;
}

// A numeral on a card; the card is a child so it moves, shrinks and hides with the numeral.
SceneObject& cardNumeral(SceneObject& board, std::string name, Vec3 at) {
    // The numeral is the parent, so an activity that sets this object's sprite changes the number
    // and leaves the card alone.
    SceneObject& o =
        picture(board, std::move(name), at, kCardNumeralSize, nullptr, kCardNumeralOrder);
    picture(o, "Card", {}, kCardSize, card(), kCardOrder);
    return o;
}

}  // namespace

// Both activities end up driving the same objects, so whatever one leaves moved, hidden or
// coloured is what the other finds. Each question setup therefore has to put the board in order
// itself.
void buildArithmeticBoard(SceneObject& board, Addition& addition, Subtraction& subtraction,
                          platform::Text& instruction) {
    std::vector<std::shared_ptr<Sprite>> numbers;
    // The numeral n lands at index n - 1, the offset that the activities' numeral lookup expects.
    for (int n = 1; n <= 9; ++n)
        numbers.push_back(Resources::sprite("images/numbers/" + std::to_string(n)));
    std::vector<std::shared_ptr<Sprite>> fruits;
    std::vector<std::string> names;
    for (size_t i = 0; i < kFruitNames.size(); ++i) {
        fruits.push_back(Resources::sprite(std::string("images/fruits/") + kFruitPictures[i]));
        names.emplace_back(kFruitNames[i]);
    }

    plate(board, "FirstPlate", kFirstX);
    plate(board, "SecondPlate", kSecondX);
    auto firstFruits = fruitGroup(board, "FirstFruit", kFirstX, kFirstGroupSize);
    auto secondFruits = fruitGroup(board, "SecondFruit", kSecondX, kSecondGroupSize);
    // Subtraction crosses out the fruits it takes away; the cross travels with its fruit.
    std::vector<platform::Vec3> secondHome;
    std::vector<SceneObject*> takenMarks;
    // The home positions are read here, before any flight has moved a fruit. Homes and crosses are
    // pushed once per fruit, so index j means the same fruit in all three lists.
    for (SceneObject* fruit : secondFruits) {
        secondHome.push_back(fruit->localPosition());
        SceneObject& mark = picture(*fruit, "Taken", {0.12f, -0.1f, 0}, kTakenMarkSize,
                                    Resources::sprite("images/ui/close"), kTakenMarkOrder);
        mark.setActive(false);
        takenMarks.push_back(&mark);
    }

    SceneObject& firstNumber = picture(board, "FirstNumber", {kFirstX, kEquationY, 0}, kNumeralSize,
                                       nullptr, kPictureOrder);
    SceneObject& secondNumber = picture(board, "SecondNumber", {kSecondX, kEquationY, 0},
                                        kNumeralSize, nullptr, kPictureOrder);
    SceneObject& operand =
        picture(board, "Operand", {kOperatorX, kEquationY, 0}, kSignSize, nullptr, kPictureOrder);
    picture(board, "Equals", {kEqualsX, kEquationY, 0}, kSignSize,
            Resources::sprite("images/ui/equals-arithmetic"), kPictureOrder);
    // Drawn at plate level, so the answer card, placed at the same spot, covers it once shown.
    picture(board, "AnswerPlace", {kAnswerX, kEquationY, 0}, kCardSize,
            Resources::sprite("images/numbers/box"), kPlateOrder);
    SceneObject& answer = cardNumeral(board, "Answer", {kAnswerX, kEquationY, 0});
    // Hidden until the right button has flown to this place.
    answer.setActive(false);

    std::vector<SceneObject*> choices;
    for (int i = 0; i < 4; ++i) {
        SceneObject& choice =
            cardNumeral(board, "Choice" + std::to_string(i), {kChoiceX[i], kChoicesY, 0});
        // The touch area matches the card and not the smaller numeral, so the card's rim responds
        // too.
        choice.add<platform::BoxCollider2D>(Vec2{kCardSize, kCardSize});
        choice.add<platform::Button>();
        choice.setActive(false);
        choices.push_back(&choice);
    }

    // The lists are copied, but the pointers in them are shared. The operator sign is the one
    // thing that differs, and its object is shared as well, so each activity keeps its own sprite
    // to put on it.
    auto fill = [&](FruitArithmetic& activity, const char* sign) {
        activity.numberList = numbers;
        activity.fruitsList = fruits;
        activity.fruitsName = names;
        activity.firstFruits = firstFruits;
        activity.secondFruits = secondFruits;
        activity.secondFruitsHome = secondHome;
        activity.takenMarks = takenMarks;
        activity.choices = choices;
        activity.firstNumberObj = &firstNumber;
        activity.secondNumberObj = &secondNumber;
        activity.operand = &operand;
        activity.operandImage = Resources::sprite(std::string("images/numbers/") + sign);
        activity.Answer = &answer;
        activity.instruction = &instruction;
    };
    fill(addition, "plus");
    fill(subtraction, "minus");
}

// Both components must already have been added to gameManager, because the lookups are
// dereferenced directly.
void buildArithmeticBoard(SceneObject& board, SceneObject& gameManager,
                          platform::Text& instruction) {
    buildArithmeticBoard(board, *gameManager.get<Addition>(), *gameManager.get<Subtraction>(),
                         instruction);
}

}  // namespace games

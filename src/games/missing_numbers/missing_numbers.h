// The missing-number activity: a row of five numerals counting up by one with one place left
// empty, and four numeral pieces; the child drags the missing numeral onto the empty box.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "games/drag/drag_target_activity.h"
#include "games/missing_numbers/drag_missing_numbers.h"

namespace games {

class MissingNumbers : public DragTargetActivity<MissingNumbers, DragMissingNumbers> {
  public:
    static constexpr int kPlaces = 5;

    // Set in the scene: numeral pictures of consecutive numbers, ascending (at least 9, the row
    // reaches entry 8); the five places of the row, left to right; the empty box picture.
    std::vector<std::shared_ptr<platform::Sprite>> numbersList;
    std::vector<platform::SceneObject*> numbersObjects;
    std::shared_ptr<platform::Sprite> missingBox;

    int startNumber = -1;                   // list index of the first place's numeral
    std::array<int, kPlaces> numbersNum{};  // list index of every place's numeral (empty too)
    int chosenNumber = -1;                  // the empty place, 0 to 3
    // The piece carrying the missing numeral, 0 to 3.
    static int positionOfAnswer;

    int activityNumber() const override { return app::kMissingNumbers; }
    void SetupQuestion() override;

    // The empty place of the row.
    platform::SceneObject* dropTarget() const;
    // The numeral a piece shows, as the grown-ups' record names it.
    std::string choiceName(int listIndex) const { return std::to_string(listIndex); }
};

}  // namespace games

// Counting parrots: the board shows a number of parrots and the child touches them one by one.
// Each touched parrot turns into the count reached so far, spoken aloud; the last one ends the
// question. There are no wrong answers.
#pragma once

#include <memory>
#include <vector>

#include "app/question_activity.h"
#include "platform/core/engine.h"
#include "platform/media/sprite.h"
#include "platform/media/text.h"

namespace app {
class GameDecider;
}

namespace games {

class Counting : public platform::Behaviour<Counting>, public app::QuestionActivity {
  public:
    // Set by the board: numerals (entry k shows k + 1), the parrots (7 or 8, each with a
    // button), one numeral object at each parrot's place, and a decoration every setup hides.
    std::vector<std::shared_ptr<platform::Sprite>> numberList;
    std::vector<platform::SceneObject*> cats;
    std::vector<platform::SceneObject*> numberObjects;
    platform::Text* instruction = nullptr;
    platform::SceneObject* gameboard = nullptr;

    // Kept by the activity.
    app::GameDecider* gameDecider = nullptr;
    int numCats = 0;  // parrots shown and asked for
    int count = 0;    // parrots touched so far
    bool justOnce = false;

    int activityNumber() const override { return app::kCounting; }
    void SetupQuestion() override;
    // A touch on parrot num.
    void verdict(int num);
    // Whether the question's last parrot has been touched (its right answer).
    bool lastParrotTouched() const { return numCats > 0 && count == numCats; }

  protected:
    void onStart() override;

  private:
    platform::Routine cleanUp();
};

}  // namespace games

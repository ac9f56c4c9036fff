// Bigger or smaller: the same shape twice, one copy smaller, and the child touches the one the
// question asks for. A wrong touch drops that picture; the right one wobbles.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/question_activity.h"
#include "platform/core/engine.h"
#include "platform/media/sprite.h"
#include "platform/media/text.h"

namespace app {
class GameDecider;
}

namespace games {

class Sizes : public platform::Behaviour<Sizes>, public app::QuestionActivity {
  public:
    // Set by the board: the shape pictures and their names (parallel lists; a name also picks
    // the shape's voice clip), the two picture objects with buttons, the label.
    std::vector<std::shared_ptr<platform::Sprite>> shapeList;
    std::vector<std::string> shapeName;
    platform::SceneObject* firstObject = nullptr;
    platform::SceneObject* secondObject = nullptr;
    platform::Text* instruction = nullptr;

    // Kept by the activity.
    app::GameDecider* gameDecider = nullptr;
    std::array<std::string, 2> kind;  // "smaller", "bigger"
    int kindNum = 0;
    int chosenShape = 0;
    std::array<platform::Vec3, 2> originalPos{};
    // 0 when firstObject is the right picture, 1 when secondObject is.
    static int positionOfAnswer;
    bool canTouch = true;

    static constexpr float kSmallScale = 0.7f;
    static constexpr float kBigScale = 1.0f;

    int activityNumber() const override { return app::kSizes; }
    void SetupQuestion() override;
    // A touch on firstObject (0) or secondObject (1).
    void verdict(int num);

  protected:
    void onStart() override;

  private:
    platform::SceneObject* picture(int num) const { return num == 0 ? firstObject : secondObject; }
    platform::Routine cleanUp();
};

}  // namespace games

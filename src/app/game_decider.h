// The question loop of the game scene: before each question it asks the ad manager, then shows
// the board of the chosen activity (or a random one in play-all) and asks it for one question.
#pragma once

#include <span>
#include <vector>

#include "app/activity_descriptor.h"
#include "app/question_activity.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"

namespace app {

class GameDecider : public platform::Behaviour<GameDecider> {
  public:
    // Set in the scene: the activity list, the activity boards in the list's order (an entry
    // for each board: 0 addition and subtraction, which share one, 1 counting, 2 missing
    // numbers, 3 sizes, 4 matching) and the board as a whole.
    std::span<const ActivityDescriptor> activities;
    std::vector<platform::SceneObject*> objectsOfGame;
    platform::SceneObject* gameboard = nullptr;

    int randomGame = 0;  // activity number of the current question, 1 to 6

    // Raised when a question starts and when it ends; nobody in the game listens yet.
    static platform::Event OnQuestionFired;
    static platform::Event OnQuestionFinished;

    void decideWhichGame();
    void OnStartGame();
    void startQuestion();
    void finishQuestion();

    // The list's entry for an activity number, or null.
    const ActivityDescriptor* descriptorFor(int number) const;
    // Board entry for an activity number (activities sharing a board share its entry), or -1.
    int boardIndexFor(int number) const;
    // The activity component with this number on this object (taken when the loop starts),
    // or null.
    QuestionActivity* activityFor(int number) const;

  protected:
    void onStart() override;
    void onDisable() override;

  private:
    float musicVolumeBefore_ = -1;  // the music's volume when the game started, to give back
    std::vector<QuestionActivity*> components_;
    void hideAllBoards();
};

}  // namespace app

// The question loop of the game scene: before each question it asks the ad manager, then shows
// the board of the chosen activity (or a random one in play-all) and asks it for one question.
#pragma once

#include <vector>

#include "app/question_activity.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"

namespace app {

class GameDecider : public platform::Behaviour<GameDecider> {
  public:
    // Set in the scene: the activity boards (0 addition and subtraction, 1 counting,
    // 2 missing numbers, 3 sizes, 4 matching) and the board as a whole.
    std::vector<platform::SceneObject*> objectsOfGame;
    platform::SceneObject* gameboard = nullptr;

    // Taken from this object when the loop starts.
    QuestionActivity* addition = nullptr;
    QuestionActivity* subtraction = nullptr;
    QuestionActivity* counting = nullptr;
    QuestionActivity* missingNumbers = nullptr;
    QuestionActivity* sizes = nullptr;
    QuestionActivity* matching = nullptr;

    int randomGame = 0;  // activity number of the current question, 1 to 6

    // Raised when a question starts and when it ends; nobody in the game listens yet.
    static platform::Event OnQuestionFired;
    static platform::Event OnQuestionFinished;

    void decideWhichGame();
    void OnStartGame();
    void startQuestion();
    void finishQuestion();

    // Board entry for an activity number, or -1.
    static int boardIndexFor(int activity);

  protected:
    void onStart() override;
    void onDisable() override;

  private:
    float musicVolumeBefore_ = -1;  // the music's volume when the game started, to give back
    QuestionActivity* activityFor(int number) const;
    void hideAllBoards();
};

}  // namespace app

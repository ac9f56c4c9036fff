/*
 * Runs a question that shows one shape at two scales and asks for the smaller or the bigger copy.
 * SetupQuestion picks shape and size, poses the question, scales the pictures and binds their
 * buttons to verdict. A wrong touch leaves the question open; the right one closes it and starts
 * cleanUp, which restores the pictures and hands over to the GameDecider. The pictures must stand
 * at their home places when SetupQuestion runs, because it saves those positions for cleanUp.
 */
#include "games/sizes/sizes.h"

#include "app/game_decider.h"
#include "app/messages.h"
#include "app/practice.h"
#include "app/question_record.h"
#include "audio/audio_fx.h"
#include "audio/question_answer_audio.h"
#include "games/answer/answer_verdict.h"
#include "games/sizes/sizes_activity.h"
#include "platform/core/bus.h"
#include "platform/core/class_state.h"
#include "platform/core/random.h"
#include "platform/media/button.h"
#include "platform/media/image.h"
#include "platform/tween/tweens.h"

namespace games {

using platform::SceneObject;

int Sizes::positionOfAnswer = 0;

namespace {
// The answer position is static and outlives any one Sizes object, so a class-state reset has to
// put it back to 0.
const bool kReset = platform::ClassState::onReset([] { Sizes::positionOfAnswer = 0; });

void setScale(SceneObject* o, float s) {
    if (o) o->setLocalScale({s, s, 0});
}
}  // namespace

void Sizes::onStart() {
    gameDecider = object().get<app::GameDecider>();
}

void Sizes::SetupQuestion() {
    canTouch = true;
    originalPos = {};

    // The order is fixed: kindNum indexes this array, and the progress fields count 0 as smaller
    // and 1 as bigger.
    kind = {"smaller", "bigger"};
    // Practice picks a shape and a size among those it asks anyway.
    if (auto hard = app::Practice::pick(activityNumber(), kSizesActivity.progress,
                                        static_cast<int>(shapeList.size()) - 1)) {
        // The pair follows the progress fields: first is the shape's list index, second the size
        // asked for.
        kindNum = hard->second;
        chosenShape = hard->first;
    } else {
        kindNum = platform::Random::range(0, 1);
        chosenShape = platform::Random::range(0, static_cast<int>(shapeList.size()) - 1);
    }
    const std::string name = chosenShape >= 0 && chosenShape < static_cast<int>(shapeName.size())
                                 ? shapeName[chosenShape]
                                 : "";
    if (instruction) {
        instruction->text = "Which " + name + " is " + kind[kindNum] + "?";
        instruction->object().touch();
    }
    audio::QuestionAnswerAudio::queQuestion("sizes", name, kind[kindNum]);
    startRoutine(audio::QuestionAnswerAudio::playQuestion());

    positionOfAnswer = platform::Random::range(0, 1);

    const auto sprite = chosenShape >= 0 && chosenShape < static_cast<int>(shapeList.size())
                            ? shapeList[chosenShape]
                            : nullptr;
    for (auto* o : {firstObject, secondObject}) {
        if (!o) continue;
        if (auto* image = o->get<platform::Image>()) image->sprite = sprite;
        o->touch();
    }

    // The right picture is the small copy when the question asks for the smaller one.
    const bool askSmaller = kind[kindNum] == "smaller";
    // With "smaller" asked and positionOfAnswer 1, secondObject gets 0.7 and firstObject 1.0; with
    // "bigger" the two scales swap.
    const float right = askSmaller ? kSmallScale : kBigScale;
    const float other = askSmaller ? kBigScale : kSmallScale;
    setScale(picture(positionOfAnswer), right);
    setScale(picture(1 - positionOfAnswer), other);

    if (firstObject) originalPos[0] = firstObject->localPosition();
    if (secondObject) originalPos[1] = secondObject->localPosition();

    // Keyed by this activity and the picture index: a second bind adds nothing.
    for (int i = 0; i < 2; ++i) {
        if (!picture(i)) continue;
        if (auto* button = picture(i)->get<platform::Button>())
            button->onClick.addListener(platform::HandlerKey::owned(this, i),
                                        [this, i] { verdict(i); });
    }
    // Recorded as the word asked and the shape, answered with the size of the picture touched.
    app::QuestionRecord::asked({activityNumber(), kind[kindNum] + " " + name,
                                askSmaller ? "small" : "big", chosenShape, kindNum},
                               audio::QuestionAnswerAudio::queuedSeconds());
}

void Sizes::verdict(int num) {
    if (!canTouch) return;
    // picture() returns secondObject for every number but 0, so the range has to be checked here
    // as well as null.
    if ((num != 0 && num != 1) || !picture(num)) return;
    SceneObject& touched = *picture(num);

    // Works out the touched copy's size from its place: if "smaller" is asked and the answer is 1,
    // touching 0 gives false == true, so "big" is recorded.
    const bool small = (num == positionOfAnswer) == (kind[kindNum] == "smaller");
    app::QuestionRecord::chose(small ? "small" : "big",
                               num == positionOfAnswer ? app::Choice::Right : app::Choice::Wrong);
    // canTouch stays true here, so the child can still touch the right picture.
    if (num != positionOfAnswer) {
        AnswerVerdict::wrongTouch(this);
        AnswerVerdict::drop(touched);
        return;
    }

    // Closed before the three-second wait, so further touches are not recorded and cannot start a
    // second cleanUp.
    canTouch = false;
    AnswerVerdict::right(this, touched.position());
    // The wobble's strength, in degrees, is where the picture stands.
    platform::Tween::punchRotation(touched, touched.position(), 1, 10, 1);
    if (SceneObject* other = picture(1 - num)) AnswerVerdict::drop(*other);
    startRoutine(cleanUp());
}

platform::Routine Sizes::cleanUp() {
    co_await platform::WaitSeconds{3};
    // Positions go back before decideWhichGame, since a following SetupQuestion would otherwise
    // save the dropped places as home.
    if (firstObject) firstObject->setLocalPosition(originalPos[0]);
    if (secondObject) secondObject->setLocalPosition(originalPos[1]);
    platform::Bus::send(this, app::msg::QUESTIONOVER, 1.0f);
    if (gameDecider) {
        gameDecider->finishQuestion();
        gameDecider->decideWhichGame();
    }
}

}  // namespace games

/*
 * Runs a counting question: the child touches parrots one by one, and each is replaced by the
 * numeral of its turn. SetupQuestion chooses how many parrots to show, resets the count and binds
 * the touches; verdict advances the count and, when it reaches the target, starts cleanUp. That
 * routine reports success, unbinds the parrots and hands over to the game decider. The count and
 * the justOnce flag carry the state between these steps, so a question must begin with
 * SetupQuestion.
 */
#include "games/counting/counting.h"

#include <string>

#include "app/game_decider.h"
#include "app/messages.h"
#include "app/practice.h"
#include "app/question_record.h"
#include "audio/question_answer_audio.h"
#include "games/counting/counting_activity.h"
#include "platform/core/bus.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/media/button.h"
#include "platform/media/image.h"
#include "platform/services/translation.h"

namespace games {

using platform::SceneObject;

namespace {
// Only the first seven parrots are ever asked for, so only they are bound.
constexpr int kBoundParrots = 7;
}  // namespace

void Counting::onStart() {
    gameDecider = object().get<app::GameDecider>();
}

// The target runs from 1 to one less than the number of parrots, and practice gets the same upper
// limit. With eight parrots that is 1 to 7, which matches kBoundParrots; adding parrots means
// raising that constant too, or the later ones would show without responding.
void Counting::SetupQuestion() {
    justOnce = false;
    count = 0;
    if (gameboard) gameboard->setActive(false);

    // Counting has no wrong touch, so practice finds nothing missed here and leaves the draw.
    if (auto hard = app::Practice::pick(activityNumber(), kCountingActivity.progress,
                                        static_cast<int>(cats.size()) - 1))
        numCats = hard->first;
    else
        numCats = platform::Random::range(1, static_cast<int>(cats.size()) - 1);
    const std::string word = numCats == 1 ? "parrot" : "parrots";
    const std::string number = std::to_string(numCats);
    if (instruction) {
        instruction->setPlural("Find %d parrot", "Find %d parrots",
                               static_cast<unsigned long>(numCats));
        instruction->object().touch();
    }
    audio::QuestionAnswerAudio::queQuestion("counting", number, word);
    startRoutine(audio::QuestionAnswerAudio::playQuestion());

    // Numerals left from the last question are cleared before the parrots return to the same
    // places.
    for (auto* numberObject : numberObjects)
        if (numberObject) numberObject->setActive(false);
    for (int i = 0; i < static_cast<int>(cats.size()); ++i)
        if (cats[i]) cats[i]->setActive(i < numCats);

    // Keyed by this activity and the parrot index: a second bind adds nothing.
    for (int i = 0; i < static_cast<int>(cats.size()) && i < kBoundParrots; ++i) {
        if (!cats[i]) continue;
        if (auto* button = cats[i]->get<platform::Button>())
            button->onClick.addListener(platform::HandlerKey::owned(this, i),
                                        [this, i] { verdict(i); });
    }
    // Counting has no wrong touch: every parrot counted is a step, the last one the answer.
    app::QuestionRecord::asked({activityNumber(), "find " + number, number, numCats, std::nullopt},
                               audio::QuestionAnswerAudio::queuedSeconds());
}

// num says which parrot was touched, count how many have been touched so far. Touching parrot 4
// and then parrot 0 puts a 1 in place 4 and a 2 in place 0, so any order is right.
void Counting::verdict(int num) {
    if (num < 0 || num >= static_cast<int>(cats.size())) return;
    ++count;
    platform::Log::info("count " + std::to_string(count));
    audio::QuestionAnswerAudio::playCountNumber(std::to_string(count));
    app::QuestionRecord::chose(std::to_string(count),
                               count >= numCats ? app::Choice::Right : app::Choice::Step);

    // No list of touched parrots is kept; hiding the parrot is what takes it out of the count.
    if (cats[num]) cats[num]->setActive(false);
    if (num < static_cast<int>(numberObjects.size()) && numberObjects[num]) {
        SceneObject& shown = *numberObjects[num];
        shown.setActive(true);
        // The sprite follows the count, not the place, and is cleared when the list has no numeral
        // that high.
        if (auto* image = shown.get<platform::Image>())
            image->sprite =
                count - 1 < static_cast<int>(numberList.size()) ? numberList[count - 1] : nullptr;
        shown.touch();
        platform::Bus::send(this, app::msg::OnParticle, shown.position());
    }
    // Tested for equality, so the closing routine starts on the touch that reaches the target and
    // not on a later one.
    if (count == numCats) startRoutine(cleanUp());
}

// The flag is set before the first wait, so a second run started during the closing seconds ends
// at once. SetupQuestion clears it.
platform::Routine Counting::cleanUp() {
    if (justOnce) co_return;
    justOnce = true;
    co_await platform::WaitSeconds{1};
    platform::Bus::send(this, app::msg::CORRECTANSWER, 1);
    co_await platform::WaitSeconds{2};
    // The next setup binds again, so a touch is never judged twice.
    for (int i = 0; i < static_cast<int>(cats.size()); ++i) {
        if (!cats[i]) continue;
        // The key must be built from the same activity and index as in SetupQuestion, or the
        // listener would not be found.
        if (auto* button = cats[i]->get<platform::Button>())
            button->onClick.removeListener(platform::HandlerKey::owned(this, i));
    }
    // Sent after the listeners are gone and before the decider is asked to move on, so the old
    // question is fully closed first.
    platform::Bus::send(this, app::msg::QUESTIONOVER, 1.0f);
    if (gameDecider) {
        gameDecider->finishQuestion();
        gameDecider->decideWhichGame();
    }
}

}  // namespace games

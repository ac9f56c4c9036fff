/*
 * Runs one fruit sum from the draw to the hand-over to the game decider. SetupQuestion picks the
 * fruit and numbers, lays out the groups and answer buttons, and records the question; a touch
 * then reaches verdict, which drops a wrong button and leaves the question open, or closes it and
 * starts cleanUp. The routine swaps the flown button for the answer numeral, restores the buttons
 * and asks for the next activity. Addition and subtraction use the same scene objects, so each
 * setup first undoes what an earlier question may have left behind.
 */
#include "games/arithmetic/fruit_arithmetic.h"

#include <algorithm>

#include "app/game_decider.h"
#include "app/messages.h"
#include "app/practice.h"
#include "app/question_record.h"
#include "audio/audio_fx.h"
#include "audio/question_answer_audio.h"
#include "games/answer/answer_verdict.h"
#include "platform/core/bus.h"
#include "platform/core/random.h"
#include "platform/media/button.h"
#include "platform/media/image.h"
#include "platform/tween/tweens.h"

namespace games {

using platform::SceneObject;

namespace {

// Equal to the first wait in cleanUp, so the button arrives just as the answer numeral replaces
// it. Change the two together.
constexpr float kFlyTime = 1;

// Taking away: the taken fruits stand in the first group for a moment, then fly to the
// second plate, where they rest greyed with a cross. They leave the first group for good (the
// flying fruit takes its place's place), so the first plate holds only what is left and
// nothing on the board is counted twice.
constexpr float kTakeWait = 0.7f;
constexpr float kTakeFlight = 0.8f;
constexpr platform::Color kTaken{0.62f, 0.62f, 0.62f, 0.6f};

void setColor(SceneObject* o, platform::Color color) {
    if (!o) return;
    if (auto* image = o->get<platform::Image>()) image->color = color;
    o->touch();
}

// Blends each channel, alpha included, in a straight line: t = 0 gives a and t = 1 gives b.
platform::Color mix(platform::Color a, platform::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

void putSprite(SceneObject* o, const std::shared_ptr<platform::Sprite>& sprite) {
    if (!o) return;
    if (auto* image = o->get<platform::Image>()) image->sprite = sprite;
    o->touch();
}

// Numbers start at 1 and the list at 0. A number without a picture gives null instead of reading
// past the end: with nine entries, 10 becomes index 9 and is refused.
std::shared_ptr<platform::Sprite> numeral(
    const std::vector<std::shared_ptr<platform::Sprite>>& list, int number) {
    const int index = number - 1;
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[index];
}

}  // namespace

// The decider may be missing; cleanUp checks for that before handing over.
void FruitArithmetic::onStart() {
    gameDecider = object().get<app::GameDecider>();
}

int FruitArithmetic::result() const {
    return op_ == ArithmeticOperator::Plus ? firstNumber + secondNumber
                                           : firstNumber - secondNumber;
}

bool FruitArithmetic::acceptable() const {
    // Sums stay within the nine numerals; differences are never zero or negative.
    return op_ == ArithmeticOperator::Plus ? result() <= 9 : result() >= 1;
}

// Shows the first `shown` fruits and hides the rest. It indexes fruitsList without a check, so
// callers must make sure the list isn't empty.
void FruitArithmetic::showGroup(const std::vector<SceneObject*>& group, int shown) {
    for (int i = 0; i < static_cast<int>(group.size()); ++i) {
        SceneObject* fruit = group[i];
        if (!fruit) continue;
        if (i < shown) {
            fruit->setActive(true);
            putSprite(fruit, fruitsList[chosenFruit]);
        } else {
            fruit->setActive(false);
        }
    }
}

// Puts both groups back to full colour, the second group back home and the crosses out of sight.
// Addition needs this too, since a subtraction may have used the same fruits before it.
void FruitArithmetic::showSideBySide() {
    for (auto* fruit : firstFruits) setColor(fruit, platform::Color::white());
    for (size_t i = 0; i < secondFruits.size(); ++i) {
        SceneObject* fruit = secondFruits[i];
        if (!fruit) continue;
        // The kill has to precede the move, or a running flight would go on overwriting the
        // position and colour set below.
        platform::Tweens::of(engine()).kill(*fruit);  // a flight of an earlier question ends here
        if (i < secondFruitsHome.size()) fruit->setLocalPosition(secondFruitsHome[i]);
        setColor(fruit, platform::Color::white());
    }
    for (auto* mark : takenMarks)
        if (mark) mark->setActive(false);
}

// Must run after showGroup and showSideBySide: it hides places that showGroup turns on, and starts
// flights that showSideBySide would kill.
void FruitArithmetic::showTakingAway() {
    const int first = std::min<int>(firstNumber, static_cast<int>(firstFruits.size()));
    for (int j = 0; j < secondNumber && j < static_cast<int>(secondFruits.size()); ++j) {
        // The taken fruits are the last ones of the first group. For 7 - 3, j = 0, 1, 2 gives
        // places 4, 5 and 6, so places 0 to 3 remain and show the answer, 4.
        const int left = first - secondNumber + j;  // the place this fruit leaves
        SceneObject* fruit = secondFruits[j];
        if (left < 0 || !fruit || !firstFruits[left]) continue;
        SceneObject* place = firstFruits[left];
        const platform::Vec3 from = place->localPosition();
        place->setActive(false);
        const platform::Vec3 to =
            j < static_cast<int>(secondFruitsHome.size()) ? secondFruitsHome[j] : from;
        SceneObject* mark = j < static_cast<int>(takenMarks.size()) ? takenMarks[j] : nullptr;
        fruit->setLocalPosition(from);
        // One tween covers both the wait and the flight. With 0.7 + 0.8 = 1.5 seconds, e = 0.6
        // gives t = 0.9 and u = 0.25, a quarter of the way through the flight time. The tween
        // itself stays linear because the easing applies to the flight alone. The captures are
        // copies, since the callback outlives this call.
        platform::Tween::value(
            *fruit, kTakeWait + kTakeFlight,
            [fruit, mark, from, to](float e) {
                const float t = e * (kTakeWait + kTakeFlight);
                const float u = t <= kTakeWait ? 0.f : (t - kTakeWait) / kTakeFlight;
                const float k = platform::evaluate(platform::Ease::InOutQuad, u);
                fruit->setLocalPosition(platform::Vec3::lerp(from, to, k));
                setColor(fruit, mix(platform::Color::white(), kTaken, k));
                if (mark && u >= 1) mark->setActive(true);
            },
            platform::Ease::Linear);
    }
}

void FruitArithmetic::SetupQuestion() {
    canTouch = true;
    choicesNum = {};
    originalPos = {};

    if (operand) putSprite(operand, operandImage);

    chosenFruit = platform::Random::range(0, static_cast<int>(fruitsList.size()) - 1);
    const std::string fruitName =
        chosenFruit >= 0 && chosenFruit < static_cast<int>(fruitsName.size())
            ? fruitsName[chosenFruit]
            : "";
    if (instruction) {
        instruction->text = "How many " + fruitName + " are there?";
        instruction->object().touch();
    }

    const bool plus = op_ == ArithmeticOperator::Plus;
    // The prompt is queued before it is played, and its queued length is read again at the end for
    // the question record.
    audio::QuestionAnswerAudio::queQuestion(plus ? "addition" : "subtraction", fruitName,
                                            std::nullopt);
    startRoutine(audio::QuestionAnswerAudio::playQuestion());

    // Addition shows its buttons before the draw; subtraction leaves that to the layout below.
    if (plus)
        for (auto* button : choices)
            if (button) button->setActive(true);

    // Practice mode may pick among the same sums; otherwise every acceptable pair is as likely.
    if (auto hard = app::Practice::pick(activityNumber(), progressFields())) {
        // A practised pair skips acceptable(), so the activity's progress fields must admit only
        // pairs that it would accept. Addition's entry does so with a + b <= 9.
        firstNumber = hard->first;
        secondNumber = hard->second;
    } else {
        // Redraws both numbers until the pair fits: 6 + 5 is refused for passing 9, and 3 - 3 for
        // giving 0. Redrawing only one of them would make some pairs likelier than others.
        do {
            firstNumber = platform::Random::range(1, 9);
            secondNumber = platform::Random::range(1, 9);
        } while (!acceptable());
    }
    const int answer = result();

    putSprite(firstNumberObj, numeral(numberList, firstNumber));
    putSprite(secondNumberObj, numeral(numberList, secondNumber));
    if (!fruitsList.empty()) {
        showGroup(firstFruits, firstNumber);
        showGroup(secondFruits, secondNumber);
        showSideBySide();
        if (!plus) showTakingAway();
    }

    // A reference to the activity's class-level index, so the assignment below is what verdict and
    // cleanUp later read.
    int& position = answerPosition();
    position = platform::Random::range(0, 3);

    // Distractors: four different numbers, none of them the answer, redrawn together.
    for (;;) {
        // Eight numerals remain besides the answer and four are needed, so a fitting draw exists
        // for any answer from 1 to 9.
        for (int& n : choicesNum) n = platform::Random::range(1, 9);
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i) {
            if (choicesNum[i] == answer) ok = false;
            for (int j = i + 1; j < 4 && ok; ++j)
                if (choicesNum[i] == choicesNum[j]) ok = false;
        }
        if (ok) break;
    }
    // Replacing one distractor keeps all four different, as none equals the answer. With answer 5
    // and position 2, the draw 2, 7, 9, 1 becomes 2, 7, 5, 1.
    choicesNum[position] = answer;

    for (int i = 0; i < static_cast<int>(choices.size()) && i < 4; ++i) {
        SceneObject* button = choices[i];
        if (!button) continue;
        button->setActive(true);
        // Read while the button is at rest; cleanUp returns it to this spot after its drop or
        // flight.
        originalPos[i] = button->localPosition();
        putSprite(button, numeral(numberList, choicesNum[i]));
    }

    // The keys are this activity and the button index, so binding again adds nothing.
    for (int i = 0; i < static_cast<int>(choices.size()) && i < 4; ++i) {
        if (!choices[i]) continue;
        if (auto* button = choices[i]->get<platform::Button>())
            button->onClick.addListener(platform::HandlerKey::owned(this, i),
                                        [this, i] { verdict(i); });
    }

    if (Answer) {
        putSprite(Answer, numeral(numberList, answer));
        Answer->setActive(false);
    }
    // For the grown-ups' record: the two numbers, the sum or difference, and the buttons touched.
    app::QuestionRecord::asked(
        {activityNumber(),
         std::to_string(firstNumber) + (plus ? " + " : " - ") + std::to_string(secondNumber),
         std::to_string(answer), firstNumber, secondNumber},
        audio::QuestionAnswerAudio::queuedSeconds());
}

// Judges by button index, not by the number shown. Touches outside an open question, or on a
// missing button, are ignored before anything is recorded.
void FruitArithmetic::verdict(int num) {
    if (!canTouch) return;
    if (num < 0 || num >= static_cast<int>(choices.size()) || num >= 4 || !choices[num]) return;
    SceneObject& touched = *choices[num];

    app::QuestionRecord::chose(std::to_string(choicesNum[num]),
                               num == answerPosition() ? app::Choice::Right : app::Choice::Wrong);
    // canTouch stays true here, so the child can try the remaining buttons.
    if (num != answerPosition()) {
        AnswerVerdict::wrongTouch(this);
        AnswerVerdict::drop(touched);
        return;
    }

    // Stays false until the next SetupQuestion. Without it, another touch during the closing
    // seconds could start a second cleanUp.
    canTouch = false;
    // Taken before the tween starts, so the burst appears where the child touched. It is also the
    // flight's target when there is no answer object.
    const platform::Vec3 touchedAt = touched.position();
    AnswerVerdict::right(this, touchedAt);
    for (int i = 0; i < static_cast<int>(choices.size()) && i < 4; ++i) {
        if (!choices[i]) continue;
        if (i == num)
            platform::Tween::move(touched, Answer ? Answer->position() : touchedAt, kFlyTime);
        else
            AnswerVerdict::drop(*choices[i]);
    }
    startRoutine(cleanUp());
}

// One second after the right touch the button gives way to the answer numeral; two seconds later
// the buttons are reset and the question ends.
platform::Routine FruitArithmetic::cleanUp() {
    co_await platform::WaitSeconds{1};
    const int position = answerPosition();
    if (position >= 0 && position < static_cast<int>(choices.size()) && choices[position])
        choices[position]->setActive(false);
    if (Answer) Answer->setActive(true);

    co_await platform::WaitSeconds{2};
    for (int i = 0; i < static_cast<int>(choices.size()) && i < 4; ++i) {
        SceneObject* button = choices[i];
        if (!button) continue;
        // As with the fruits, the tween must end before the position is restored, or it could pull
        // the button away again.
        platform::Tweens::of(engine()).kill(*button);
        button->setLocalPosition(originalPos[i]);
        button->setActive(false);
    }
    // The question is announced as over only after the buttons are back home, because the next
    // setup takes their current positions as the ones to restore.
    platform::Bus::send(this, app::msg::QUESTIONOVER, 1.0f);
    if (gameDecider) {
        gameDecider->finishQuestion();
        gameDecider->decideWhichGame();
    }
}

}  // namespace games

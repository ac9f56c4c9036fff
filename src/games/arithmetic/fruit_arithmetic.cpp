#include "games/arithmetic/fruit_arithmetic.h"

#include "app/game_decider.h"
#include "app/messages.h"
#include "audio/audio_fx.h"
#include "audio/question_answer_audio.h"
#include "platform/core/bus.h"
#include "platform/core/random.h"
#include "platform/media/button.h"
#include "platform/media/image.h"
#include "platform/tween/tweens.h"

namespace games {

using platform::SceneObject;

namespace {

constexpr float kDropY = -15;  // well below the visible area
constexpr float kDropTime = 0.75f;
constexpr float kFlyTime = 1;

void putSprite(SceneObject* o, const std::shared_ptr<platform::Sprite>& sprite) {
    if (!o) return;
    if (auto* image = o->get<platform::Image>()) image->sprite = sprite;
    o->touch();
}

std::shared_ptr<platform::Sprite> numeral(
    const std::vector<std::shared_ptr<platform::Sprite>>& list, int number) {
    const int index = number - 1;
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[index];
}

}  // namespace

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
    audio::QuestionAnswerAudio::queQuestion(plus ? "addition" : "subtraction", fruitName,
                                            std::nullopt);
    startRoutine(audio::QuestionAnswerAudio::playQuestion());

    // Addition shows its buttons before the draw; subtraction leaves that to the layout below.
    if (plus)
        for (auto* button : choices)
            if (button) button->setActive(true);

    do {
        firstNumber = platform::Random::range(1, 9);
        secondNumber = platform::Random::range(1, 9);
    } while (!acceptable());
    const int answer = result();

    putSprite(firstNumberObj, numeral(numberList, firstNumber));
    putSprite(secondNumberObj, numeral(numberList, secondNumber));
    if (!fruitsList.empty()) {
        showGroup(firstFruits, firstNumber);
        showGroup(secondFruits, secondNumber);
    }

    int& position = answerPosition();
    position = platform::Random::range(0, 3);

    // Distractors: four different numbers, none of them the answer, redrawn together.
    for (;;) {
        for (int& n : choicesNum) n = platform::Random::range(1, 9);
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i) {
            if (choicesNum[i] == answer) ok = false;
            for (int j = i + 1; j < 4 && ok; ++j)
                if (choicesNum[i] == choicesNum[j]) ok = false;
        }
        if (ok) break;
    }
    choicesNum[position] = answer;

    for (int i = 0; i < static_cast<int>(choices.size()) && i < 4; ++i) {
        SceneObject* button = choices[i];
        if (!button) continue;
        button->setActive(true);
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
}

void FruitArithmetic::verdict(int num) {
    if (!canTouch) return;
    if (num < 0 || num >= static_cast<int>(choices.size()) || num >= 4 || !choices[num]) return;
    SceneObject& touched = *choices[num];

    if (num != answerPosition()) {
        audio::AudioFx::playWrongAudio();
        platform::Bus::send(this, app::msg::WRONGANSWER, 1);
        platform::Tween::moveY(touched, kDropY, kDropTime);
        return;
    }

    canTouch = false;
    audio::AudioFx::playCorrectAudio();
    platform::Bus::send(this, app::msg::CORRECTANSWER, 1);
    const platform::Vec3 touchedAt = touched.position();
    for (int i = 0; i < static_cast<int>(choices.size()) && i < 4; ++i) {
        if (!choices[i]) continue;
        if (i == num)
            platform::Tween::move(touched, Answer ? Answer->position() : touchedAt, kFlyTime);
        else
            platform::Tween::moveY(*choices[i], kDropY, kDropTime);
    }
    platform::Bus::send(this, app::msg::OnParticle, touchedAt);
    startRoutine(cleanUp());
}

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
        engine().tweens().kill(*button);
        button->setLocalPosition(originalPos[i]);
        button->setActive(false);
    }
    platform::Bus::send(this, app::msg::QUESTIONOVER, 1.0f);
    if (gameDecider) {
        gameDecider->finishQuestion();
        gameDecider->decideWhichGame();
    }
}

}  // namespace games

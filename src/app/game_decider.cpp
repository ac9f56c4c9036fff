#include "app/game_decider.h"

#include "app/ad_check.h"
#include "app/main_app_manager.h"
#include "audio/question_answer_audio.h"
#include "platform/core/class_state.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/media/audio_source.h"

namespace app {

using platform::SceneObject;

platform::Event GameDecider::OnQuestionFired;
platform::Event GameDecider::OnQuestionFinished;
static const bool kReset = platform::ClassState::onReset([] {
    GameDecider::OnQuestionFired.clear();
    GameDecider::OnQuestionFinished.clear();
});

int GameDecider::boardIndexFor(int activity) {
    switch (activity) {
        case kAddition:
        case kSubtraction:
            return 0;
        case kCounting:
            return 1;
        case kMissingNumbers:
            return 2;
        case kSizes:
            return 3;
        case kMatching:
            return 4;
        default:
            return -1;
    }
}

void GameDecider::onStart() {
    for (auto* a : object().getAll<QuestionActivity>()) {
        switch (a->activityNumber()) {
            case kAddition:
                addition = a;
                break;
            case kSubtraction:
                subtraction = a;
                break;
            case kCounting:
                counting = a;
                break;
            case kMissingNumbers:
                missingNumbers = a;
                break;
            case kSizes:
                sizes = a;
                break;
            case kMatching:
                matching = a;
                break;
            default:
                break;
        }
    }
    decideWhichGame();
    // Quieter music while questions are asked; leaving the scene turns it back up.
    if (auto* music = SceneObject::find("MusicManager"))
        if (auto* source = music->get<platform::AudioSource>()) {
            musicVolumeBefore_ = source->volume;
            source->volume = 0.3f;
        }
}

void GameDecider::onDisable() {
    // The menus play the music at the volume they had before the game.
    if (musicVolumeBefore_ < 0) return;
    if (auto* music = SceneObject::find("MusicManager"))
        if (auto* source = music->get<platform::AudioSource>()) source->volume = musicVolumeBefore_;
    musicVolumeBefore_ = -1;
}

void GameDecider::hideAllBoards() {
    for (auto* b : objectsOfGame)
        if (b) b->setActive(false);
}

void GameDecider::decideWhichGame() {
    audio::QuestionAnswerAudio::resetStopCondition();
    hideAllBoards();
    AdCheck* ads = nullptr;
    if (auto* adObject = SceneObject::find("AdManager")) ads = adObject->get<AdCheck>();
    if (ads && ads->OnCheckAds()) {
        platform::Log::info("toads");
        if (gameboard) gameboard->setActive(false);
        return;
    }
    platform::Log::info("not to ads");
    if (gameboard) gameboard->setActive(true);
    OnStartGame();
}

void GameDecider::OnStartGame() {
    platform::Random::seed(static_cast<std::uint32_t>(platform::Clock::ticks() & 0xffffffffu));
    auto* manager = MainAppManager::Instance();
    randomGame = manager ? manager->getLevel() : kPlayAll;
    if (gameboard) gameboard->setActive(true);
    hideAllBoards();
    if (randomGame == kPlayAll) randomGame = platform::Random::range(0, 5) + 1;
    int board = boardIndexFor(randomGame);
    if (board >= 0 && board < static_cast<int>(objectsOfGame.size()) && objectsOfGame[board])
        objectsOfGame[board]->setActive(true);
    if (auto* activity = activityFor(randomGame)) activity->SetupQuestion();
    startQuestion();
}

QuestionActivity* GameDecider::activityFor(int number) const {
    switch (number) {
        case kAddition:
            return addition;
        case kSubtraction:
            return subtraction;
        case kCounting:
            return counting;
        case kMissingNumbers:
            return missingNumbers;
        case kSizes:
            return sizes;
        case kMatching:
            return matching;
        default:
            return nullptr;
    }
}

void GameDecider::startQuestion() {
    if (OnQuestionFired.hasSubscribers()) OnQuestionFired.raise();
}

void GameDecider::finishQuestion() {
    if (OnQuestionFinished.hasSubscribers()) OnQuestionFinished.raise();
}

}  // namespace app

/*
 * Runs one question per call to decideWhichGame: the play time is asked first, then the ads, and
 * if neither takes over, OnStartGame picks the activity, shows its board and has its component set
 * up a question. Nothing here loops by itself; the next question comes when decideWhichGame is
 * called again, as PlayTime does after its warning. The activity number links the descriptor list,
 * the boards and the components, each searched separately.
 */
#include "app/game_decider.h"

#include "app/ad_check.h"
#include "app/main_app_manager.h"
#include "app/messages.h"
#include "app/play_time_check.h"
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

const ActivityDescriptor* GameDecider::descriptorFor(int number) const {
    for (auto& a : activities)
        if (a.number == number) return &a;
    return nullptr;
}

// Translates an activity number into an index of objectsOfGame by counting distinct board names up
// to the wanted one. With board names A, A, B the first two activities give 0 and the third gives
// 1, because the repeated A is skipped. An unknown number gives -1.
int GameDecider::boardIndexFor(int number) const {
    const auto* wanted = descriptorFor(number);
    if (!wanted) return -1;
    // Boards are counted at the first activity that names them, as the scene builds them.
    int board = 0;
    for (size_t i = 0; i < activities.size(); ++i) {
        bool builtBefore = false;
        for (size_t j = 0; j < i; ++j)
            builtBefore |= activities[j].boardName == activities[i].boardName;
        if (builtBefore) continue;
        if (activities[i].boardName == wanted->boardName) return board;
        ++board;
    }
    return -1;
}

// Searches the components collected in onStart, so before that it finds none.
QuestionActivity* GameDecider::activityFor(int number) const {
    for (auto* a : components_)
        if (a->activityNumber() == number) return a;
    return nullptr;
}

void GameDecider::onStart() {
    // Must come before decideWhichGame, which may set up the first question at once and needs this
    // list to find its activity.
    components_ = object().getAll<QuestionActivity>();
    decideWhichGame();
    // Quieter music while questions are asked; leaving the scene turns it back up.
    if (auto* music = SceneObject::find(app::object::MusicManager))
        if (auto* source = music->get<platform::AudioSource>()) {
            // Saved before it is overwritten; a value below 0 means there is nothing to give back.
            musicVolumeBefore_ = source->volume;
            source->volume = 0.3f;
        }
}

void GameDecider::onDisable() {
    // The menus play the music at the volume they had before the game.
    if (musicVolumeBefore_ < 0) return;
    if (auto* music = SceneObject::find(app::object::MusicManager))
        if (auto* source = music->get<platform::AudioSource>()) source->volume = musicVolumeBefore_;
    // Marks the volume as given back, so another disable without a new start leaves the music
    // alone.
    musicVolumeBefore_ = -1;
}

void GameDecider::hideAllBoards() {
    for (auto* b : objectsOfGame)
        if (b) b->setActive(false);
}

void GameDecider::decideWhichGame() {
    audio::QuestionAnswerAudio::resetStopCondition();
    hideAllBoards();
    // The day's play time comes first: its warning is spoken before the next question, and a
    // used up time asks none.
    if (auto* playTimeObject = SceneObject::find(app::object::PlayTime))
        if (auto* playTime = playTimeObject->get<PlayTimeCheck>();
            playTime && playTime->holdsNextQuestion(*this)) {
            platform::Log::info("play time holds the next question");
            return;
        }
    AdCheck* ads = nullptr;
    if (auto* adObject = SceneObject::find(app::object::AdManager)) ads = adObject->get<AdCheck>();
    // When the ad check answers true, the whole board is hidden and no question is set up in this
    // call.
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
    // Read anew for each question; without a manager the game plays all activities.
    randomGame = manager ? manager->getLevel() : kPlayAll;
    if (gameboard) gameboard->setActive(true);
    hideAllBoards();
    // Play-all is replaced by a concrete activity number here, since the lookups below need one.
    // Six entries draw an index from 0 to 5; the entry's number, not its index, is kept.
    if (randomGame == kPlayAll && !activities.empty())
        randomGame =
            activities[platform::Random::range(0, static_cast<int>(activities.size()) - 1)].number;
    int board = boardIndexFor(randomGame);
    // A board missing from the list or the scene is skipped, and the question is still set up and
    // announced.
    if (board >= 0 && board < static_cast<int>(objectsOfGame.size()) && objectsOfGame[board])
        objectsOfGame[board]->setActive(true);
    if (auto* activity = activityFor(randomGame)) activity->SetupQuestion();
    startQuestion();
}

void GameDecider::startQuestion() {
    if (OnQuestionFired.hasSubscribers()) OnQuestionFired.raise();
}

void GameDecider::finishQuestion() {
    if (OnQuestionFinished.hasSubscribers()) OnQuestionFinished.raise();
}

}  // namespace app

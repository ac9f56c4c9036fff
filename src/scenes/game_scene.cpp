// The game scene: the question loop with the listed activities on "GameManager", the boards the
// activity folders build, the instruction label, the question counter, the voices and effects,
// the mascot and the particle bursts.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_btn_pressed.h"
#include "app/game_decider.h"
#include "app/home_btn_pressed.h"
#include "app/messages.h"
#include "app/question_manager.h"
#include "app/score_manager.h"
#include "audio/answer_cheer.h"
#include "audio/audio_fx.h"
#include "audio/character_controller.h"
#include "audio/particle_manager.h"
#include "audio/prompt_repeat.h"
#include "audio/question_answer_audio.h"
#include "audio/recycle_scene_object.h"
#include "audio/sound_effects_audio.h"
#include "games/activity_list.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/button.h"
#include "platform/media/focus_order.h"
#include "platform/media/key_role.h"
#include "platform/media/particle_system.h"
#include "scenes/fit_width.h"
#include "scenes/hide_during.h"
#include "scenes/scenes.h"
#include "scenes/score_binding.h"
#include "scenes/ui_factory.h"

namespace scenes {

using namespace platform;

void buildGameScene(Engine& e) {
    makeBackground(e, "images/backgrounds/game");

    // Top strip: back on the left, the question, the counter, and home on the right. Home and
    // back act on press, so they sit in opposite corners: a touch meant for one never hits the
    // other.
    auto& back = makeButton(e, app::object::BackButton, "images/ui/back", {-4.3f, 3.05f, 0},
                            {0.9f, 0.9f}, nullptr);
    back.object().add<app::GameBtnPressed>();
    auto& home = makeButton(e, app::object::HomeButton, "images/ui/home", {4.3f, 3.05f, 0},
                            {0.9f, 0.9f}, nullptr);
    home.object().add<app::HomeBtnPressed>();
    home.object().add<KeyRole>();  // Escape does what home does

    auto& instruction = makeLabel(e, app::object::Instruction, "", {-0.55f, 3.1f, 0}, 0.56f);
    instruction.outlineWidth = 0.05f;
    // Room to spare before the speaker: the keys' ring round it does not hide the question.
    instruction.object().add<FitWidth>(4.3f);
    // Right after the question, in the same place in every activity: hear it again.
    auto& speaker = makeButton(e, "SpeakerButton", "images/ui/speaker", {2.3f, 3.05f, 0},
                               {0.8f, 0.8f}, nullptr);
    speaker.object().add<KeyRole>(KeyRole::Role::Replay);  // R presses it
    instruction.object().add<app::QuestionManager>();

    auto& counterCard = makePicture(e, "ScoreCard", "images/ui/star-filled", {3.2f, 3.05f, 0},
                                    {0.95f, 0.95f}, nullptr, {90});
    (void)counterCard;
    auto& score = makeLabel(e, app::object::Score, "", {3.2f, 2.99f, 0}, 0.3f);
    score.color = Color::rgb(110, 50, 0);
    score.outlineWidth = 0.03f;
    score.object().add<app::ScoreManager>();

    // Voices and effects, one channel each.
    auto& voice = e.createObject(app::object::QuestionAudio);
    voice.add<AudioSource>().group = AudioMix::Group::Voice;
    voice.add<audio::QuestionAnswerAudio>();
    auto& feedback = e.createObject(app::object::SoundEffectsAudio);
    feedback.add<AudioSource>().group = AudioMix::Group::Voice;  // the praise, spoken
    feedback.add<audio::SoundEffectsAudio>();
    auto& fx = e.createObject("AudioFx");
    fx.add<AudioSource>().volume = 0.7f;
    fx.add<audio::AudioFx>();

    // The mascot, bottom left.
    auto& parrot = makePicture(e, app::object::Character, "images/parrot", {-4.1f, -2.5f, 0},
                               {1.4f, 1.4f}, nullptr, {60});
    parrot.add<Animator>(Animator::parrotStates());
    auto& character = e.createObject(app::object::CharacterController);
    character.add<audio::CharacterController>().character = &parrot;
    // A tap on the mascot says the question again.
    parrot.add<Button>().pressScale = 1;
    parrot.add<KeyRole>(KeyRole::Role::Replay);
    auto& repeat = e.createObject(app::object::PromptRepeat).add<audio::PromptRepeat>();
    repeat.mascot = &parrot;
    repeat.questionFired = &app::GameDecider::OnQuestionFired;
    repeat.speaker = &speaker.object();

    // Every right answer is cheered on screen too, over the board: a big star.
    auto& star = makePicture(e, "AnswerStar", "images/ui/star-filled", {0, 0.9f, 0}, {2.2f, 2.2f},
                             nullptr, {700});
    e.createObject("AnswerCheer").add<audio::AnswerCheer>().star = &star;

    // Bursts of colour on right answers, from a pooled template.
    auto& burst = e.createTemplate("Burst");
    burst.add<ParticleSystem>();
    burst.add<audio::RecycleSceneObject>();
    auto& particles = e.createObject("ParticleManager");
    auto& manager = particles.add<audio::ParticleManager>();
    manager.effectTemplate = &burst;
    manager.particlecolor = {255, 196, 40, 255};

    // The question loop and every activity of the list on one object; then each board, once,
    // in the list's order (the loop's board entries follow it).
    auto& gameManager = e.createObject(app::object::GameManager);
    auto& decider = gameManager.add<app::GameDecider>();
    decider.activities = games::kActivityList;
    for (auto& activity : games::kActivityList) activity.addTo(gameManager);

    auto& board = e.createObject(app::object::GameBoard);
    decider.gameboard = &board;
    repeat.gameboard = &board;
    std::vector<std::string_view> built;
    std::vector<SceneObject*> mascotAway;
    for (auto& activity : games::kActivityList) {
        if (std::find(built.begin(), built.end(), activity.boardName) != built.end()) continue;
        built.push_back(activity.boardName);
        auto& root = e.createObject(std::string(activity.boardName), &board);
        decider.objectsOfGame.push_back(&root);
        activity.buildBoard(root, gameManager, instruction);
        if (activity.mascotAway) mascotAway.push_back(&root);
    }

    // The mascot is a parrot too: it steps away while parrots are being counted.
    for (auto* away : mascotAway) {
        auto& hide = e.createObject("MascotAway").add<HideDuring>();
        hide.board = away;
        hide.target = &parrot;
    }

    // Keys go to the answers first, then the parrot that asks again, then the corners.
    auto& order = e.createObject("FocusOrder").add<FocusOrder>();
    for (auto& activity : games::kActivityList)
        for (std::string_view rest = activity.focusFirst; !rest.empty();) {
            const auto space = rest.find(' ');
            std::string name(rest.substr(0, space));
            if (!name.empty() &&
                std::find(order.leading.begin(), order.leading.end(), name) == order.leading.end())
                order.leading.push_back(std::move(name));
            rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
        }
    order.leading.push_back("SpeakerButton");
    order.leading.push_back(app::object::Character);

    // The counter shows the number of the question being asked.
    auto& scoreBinding = e.createObject("ScoreBinding").add<ScoreBinding>();
    scoreBinding.decider = &decider;
}

}  // namespace scenes

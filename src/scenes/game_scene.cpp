// The game scene: the question loop with the six activities on "GameManager", the boards the
// activity folders build, the instruction label, the question counter, the voices and effects,
// the mascot and the particle bursts.
#include "app/game_btn_pressed.h"
#include "app/game_decider.h"
#include "app/home_btn_pressed.h"
#include "app/question_manager.h"
#include "app/score_manager.h"
#include "audio/audio_fx.h"
#include "audio/character_controller.h"
#include "audio/particle_manager.h"
#include "audio/prompt_repeat.h"
#include "audio/question_answer_audio.h"
#include "audio/recycle_scene_object.h"
#include "audio/sound_effects_audio.h"
#include "games/addition/addition.h"
#include "games/arithmetic/arithmetic_board.h"
#include "games/counting/counting.h"
#include "games/counting/counting_board.h"
#include "games/matching/matching.h"
#include "games/matching/matching_board.h"
#include "games/missing_numbers/missing_numbers.h"
#include "games/missing_numbers/missing_numbers_board.h"
#include "games/sizes/sizes.h"
#include "games/sizes/sizes_board.h"
#include "games/subtraction/subtraction.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/button.h"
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
    auto& back =
        makeButton(e, "BackButton", "images/ui/back", {-4.3f, 3.05f, 0}, {0.9f, 0.9f}, nullptr);
    back.object().add<app::GameBtnPressed>();
    auto& home =
        makeButton(e, "HomeButton", "images/ui/home", {4.3f, 3.05f, 0}, {0.9f, 0.9f}, nullptr);
    home.object().add<app::HomeBtnPressed>();

    auto& instruction = makeLabel(e, "Instruction", "", {-0.2f, 3.1f, 0}, 0.56f);
    instruction.outlineWidth = 0.05f;
    instruction.object().add<FitWidth>(5.6f);
    instruction.object().add<app::QuestionManager>();

    auto& counterCard = makePicture(e, "ScoreCard", "images/ui/star-filled", {3.2f, 3.05f, 0},
                                    {0.95f, 0.95f}, nullptr, {90});
    (void)counterCard;
    auto& score = makeLabel(e, "Score", "", {3.2f, 2.99f, 0}, 0.3f);
    score.color = Color::rgb(110, 50, 0);
    score.outlineWidth = 0.03f;
    score.object().add<app::ScoreManager>();

    // Voices and effects, one channel each.
    auto& voice = e.createObject("QuestionAudio");
    voice.add<AudioSource>();
    voice.add<audio::QuestionAnswerAudio>();
    auto& feedback = e.createObject("SoundEffectsAudio");
    feedback.add<AudioSource>();
    feedback.add<audio::SoundEffectsAudio>();
    auto& fx = e.createObject("AudioFx");
    fx.add<AudioSource>().volume = 0.7f;
    fx.add<audio::AudioFx>();

    // The mascot, bottom left.
    auto& parrot = makePicture(e, "Character", "images/parrot", {-4.1f, -2.5f, 0}, {1.4f, 1.4f},
                               nullptr, {60});
    parrot.add<Animator>(Animator::parrotStates());
    auto& character = e.createObject("CharacterController");
    character.add<audio::CharacterController>().character = &parrot;
    // A tap on the mascot says the question again.
    parrot.add<Button>().pressScale = 1;
    auto& repeat = e.createObject("PromptRepeat").add<audio::PromptRepeat>();
    repeat.mascot = &parrot;

    // Bursts of colour on right answers, from a pooled template.
    auto& burst = e.createTemplate("Burst");
    burst.add<ParticleSystem>();
    burst.add<audio::RecycleSceneObject>();
    auto& particles = e.createObject("ParticleManager");
    auto& manager = particles.add<audio::ParticleManager>();
    manager.effectTemplate = &burst;
    manager.particlecolor = {255, 196, 40, 255};

    // The question loop and the six activities on one object.
    auto& gameManager = e.createObject("GameManager");
    auto& decider = gameManager.add<app::GameDecider>();
    auto& addition = gameManager.add<games::Addition>();
    auto& subtraction = gameManager.add<games::Subtraction>();
    auto& counting = gameManager.add<games::Counting>();
    auto& missingNumbers = gameManager.add<games::MissingNumbers>();
    auto& sizes = gameManager.add<games::Sizes>();
    auto& matching = gameManager.add<games::Matching>();

    auto& board = e.createObject("GameBoard");
    decider.gameboard = &board;
    repeat.gameboard = &board;
    auto boardRoot = [&](const char* name) -> SceneObject& {
        auto& root = e.createObject(name, &board);
        decider.objectsOfGame.push_back(&root);
        return root;
    };
    games::buildArithmeticBoard(boardRoot("ArithmeticBoard"), addition, subtraction, instruction);
    auto& countingBoard = boardRoot("CountingBoard");
    games::buildCountingBoard(countingBoard, counting, instruction);
    games::buildMissingNumbersBoard(boardRoot("MissingNumbersBoard"), missingNumbers, instruction);
    games::buildSizesBoard(boardRoot("SizesBoard"), sizes, instruction);
    games::buildMatchingBoard(boardRoot("MatchingBoard"), matching, instruction);

    // The mascot is a parrot too: it steps away while parrots are being counted.
    auto& hide = e.createObject("MascotAway").add<HideDuring>();
    hide.board = &countingBoard;
    hide.target = &parrot;

    // The counter shows the number of the question being asked.
    auto& scoreBinding = e.createObject("ScoreBinding").add<ScoreBinding>();
    scoreBinding.decider = &decider;
    scoreBinding.counting = &counting;
}

}  // namespace scenes

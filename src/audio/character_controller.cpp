/*
 * Turns answer messages into mascot animations. onStart shows the character, takes its Animator
 * and subscribes to both messages; onDisable unsubscribes. Without an Animator the messages still
 * arrive but change nothing.
 */
#include "audio/character_controller.h"

#include "app/messages.h"

namespace audio {

using platform::Bus;
using platform::MessageHandler;

void CharacterController::onStart() {
    if (character) {
        character->setActive(true);
        anim = character->get<platform::Animator>();
    }
    Bus::addListener(app::msg::CORRECTANSWER,
                     MessageHandler::of(this, &CharacterController::OnCorrectAnswer));
    Bus::addListener(app::msg::WRONGANSWER,
                     MessageHandler::of(this, &CharacterController::OnWrongAnswer));
    if (anim) anim->play("Idle");
}

void CharacterController::onDisable() {
    // The handlers are bound to this object, so a listener added in onStart needs its removal here
    // as well.
    Bus::removeListener(app::msg::CORRECTANSWER,
                        MessageHandler::of(this, &CharacterController::OnCorrectAnswer));
    Bus::removeListener(app::msg::WRONGANSWER,
                        MessageHandler::of(this, &CharacterController::OnWrongAnswer));
}

void CharacterController::OnCorrectAnswer(const platform::Message&) {
    if (anim) anim->play("Yes");
}

void CharacterController::OnWrongAnswer(const platform::Message&) {
    if (anim) anim->play("No");
}

}  // namespace audio

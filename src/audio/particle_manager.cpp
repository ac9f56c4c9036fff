/*
 * Answers each OnParticle message by colouring the template's particle system and asking
 * SceneObjectUtil for an instance at the message's position.
 */
#include "audio/particle_manager.h"

#include "app/messages.h"
#include "audio/scene_object_util.h"
#include "platform/media/particle_system.h"

namespace audio {

using platform::Bus;
using platform::MessageHandler;

void ParticleManager::onCreate() {
    Bus::addListener(app::msg::OnParticle, MessageHandler::of(this, &ParticleManager::OnParticle));
}

void ParticleManager::onDisable() {
    Bus::removeListener(app::msg::OnParticle,
                        MessageHandler::of(this, &ParticleManager::OnParticle));
    SceneObjectUtil::clearAll();
}

void ParticleManager::OnParticle(const platform::Message& m) {
    if (!effectTemplate) return;
    // The colour goes on the template at each message, so a changed particlecolor reaches it with
    // the next one.
    if (auto* system = effectTemplate->get<platform::ParticleSystem>())
        system->startColor = particlecolor.toColor();
    SceneObjectUtil::Instantiate(*effectTemplate, m.asVec3());
}

}  // namespace audio

/*
 * Keeps one volume per group in an array indexed by Group, and sets them all back to 1 when
 * ClassState runs its reset callbacks.
 */
#include "platform/media/audio_mix.h"

#include <algorithm>

#include "platform/core/class_state.h"

namespace platform {
namespace {
float gVolumes[3] = {1, 1, 1};
const bool registered =
    ClassState::onReset([] { std::fill(std::begin(gVolumes), std::end(gVolumes), 1.f); });
}  // namespace

float AudioMix::volume(Group group) {
    (void)registered;
    return gVolumes[static_cast<int>(group)];
}

void AudioMix::setVolume(Group group, float volume) {
    gVolumes[static_cast<int>(group)] = std::clamp(volume, 0.f, 1.f);
}

}  // namespace platform

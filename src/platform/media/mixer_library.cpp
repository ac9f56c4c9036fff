/*
 * Hands out SoundMixer's function table only while SoundDecoder reports its library available, so
 * callers must handle null.
 */
#include "platform/media/mixer_library.h"

#include "platform/media/sound_decoder.h"
#include "platform/media/sound_mixer.h"

namespace platform {

const MixerApi* MixerLibrary::get() {
    return SoundDecoder::available() ? &SoundMixer::api() : nullptr;
}

void MixerLibrary::useNameForTesting(const char* soname) {
    SoundDecoder::useNameForTesting(soname);
}

}  // namespace platform

#include "platform/media/mixer_library.h"

#include "platform/core/lazy_library.h"

namespace platform {
namespace {

using Library = LazyLibrary<MixerApi>;

bool bindMixer(void* h, MixerApi& a) {
    return Library::bind(h, a.init, "Mix_Init") && Library::bind(h, a.openAudio, "Mix_OpenAudio") &&
           Library::bind(h, a.closeAudio, "Mix_CloseAudio") &&
           Library::bind(h, a.allocateChannels, "Mix_AllocateChannels") &&
           Library::bind(h, a.haltChannel, "Mix_HaltChannel") &&
           Library::bind(h, a.loadWav, "Mix_LoadWAV") &&
           Library::bind(h, a.freeChunk, "Mix_FreeChunk") &&
           Library::bind(h, a.loadMus, "Mix_LoadMUS") &&
           Library::bind(h, a.freeMusic, "Mix_FreeMusic") &&
           Library::bind(h, a.musicDuration, "Mix_MusicDuration") &&
           Library::bind(h, a.volume, "Mix_Volume") &&
           Library::bind(h, a.playChannel, "Mix_PlayChannel") &&
           Library::bind(h, a.querySpec, "Mix_QuerySpec") &&
           Library::bind(h, a.hookMusic, "Mix_HookMusic") &&
           Library::bind(h, a.playing, "Mix_Playing") &&
           Library::bind(h, a.expireChannel, "Mix_ExpireChannel") &&
           Library::bind(h, a.channelFinished, "Mix_ChannelFinished") &&
           Library::bind(h, a.registerEffect, "Mix_RegisterEffect") &&
           Library::bind(h, a.pause, "Mix_Pause") && Library::bind(h, a.resume, "Mix_Resume");
}

Library& library() {
    static Library l("libSDL2_mixer-2.0.so.0", "sound library unavailable, sounds are silent",
                     "sound library", bindMixer);
    return l;
}

}  // namespace

const MixerApi* MixerLibrary::get() {
    return library().get();
}

void MixerLibrary::useNameForTesting(const char* soname) {
    library().useNameForTesting(soname);
}

}  // namespace platform

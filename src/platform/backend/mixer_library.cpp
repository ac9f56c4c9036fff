/*
 * Loads the sound library at run time and hands out a table of its functions, or null when it
 * cannot be had. MixerLibrary::get() tries the current name once, caches the result in the one
 * State and logs a failure once per name. open() does the loading and reports by string, where
 * empty means success. State has no lock, so calls to get() and useNameForTesting() must not
 * overlap.
 */
#include "platform/backend/mixer_library.h"

#include <dlfcn.h>

#include <string>

#include "platform/core/log.h"

namespace platform {
namespace {

constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

struct State {
    std::string name = kLibrary;
    bool tried = false;  // get() has looked for `name`
    bool warned = false;
    const MixerApi* api = nullptr;
    // SDL2_mixer itself: opened at most once, never closed.
    bool realTried = false;
    std::string realWhy;  // empty when it loaded
    void* handle = nullptr;
    MixerApi real{};
};

State& state() {
    static State s;
    return s;
}

template <typename F>
bool bind(void* handle, F*& slot, const char* symbol) {
    // F comes from the slot's declared type, so the cast follows MixerApi; nothing checks it
    // against the library's real signature.
    slot = reinterpret_cast<F*>(dlsym(handle, symbol));
    return slot != nullptr;
}

// Opens the library and fills `api`; the reason when it cannot.
std::string open(const std::string& name, void** handle, MixerApi* api) {
    void* h = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        return why ? why : "dlopen failed";
    }
    // Filled locally first, so a library that lacks a function leaves the caller's handle and
    // table untouched.
    MixerApi a{};
    bool ok =
        bind(h, a.init, "Mix_Init") && bind(h, a.openAudio, "Mix_OpenAudio") &&
        bind(h, a.closeAudio, "Mix_CloseAudio") &&
        bind(h, a.allocateChannels, "Mix_AllocateChannels") &&
        bind(h, a.haltChannel, "Mix_HaltChannel") && bind(h, a.loadWav, "Mix_LoadWAV") &&
        bind(h, a.freeChunk, "Mix_FreeChunk") && bind(h, a.loadMus, "Mix_LoadMUS") &&
        bind(h, a.freeMusic, "Mix_FreeMusic") && bind(h, a.musicDuration, "Mix_MusicDuration") &&
        bind(h, a.volumeMusic, "Mix_VolumeMusic") &&
        bind(h, a.fadeInMusicPos, "Mix_FadeInMusicPos") && bind(h, a.haltMusic, "Mix_HaltMusic") &&
        bind(h, a.volume, "Mix_Volume") && bind(h, a.playChannel, "Mix_PlayChannel");
    if (!ok) {
        dlclose(h);
        return "missing functions";
    }
    *handle = h;
    *api = a;
    return {};
}

}  // namespace

const MixerApi* MixerLibrary::get() {
    State& s = state();
    if (s.tried) return s.api;
    s.tried = true;
    std::string why;
    if (s.name != kLibrary) {
        // Tests name a library that is not there; any other is not taken for SDL2_mixer.
        void* handle = nullptr;
        MixerApi api{};
        why = open(s.name, &handle, &api);
        if (why.empty()) {
            dlclose(handle);
            why = "not the sound library";
        }
    } else {
        // useNameForTesting() clears `tried` but not `realTried`, so going back to the real name
        // reuses the first result, success or failure.
        if (!s.realTried) {
            s.realTried = true;
            s.realWhy = open(s.name, &s.handle, &s.real);
        }
        why = s.realWhy;
    }
    s.api = why.empty() ? &s.real : nullptr;
    if (!s.api && !s.warned) {
        s.warned = true;
        Log::warning("sound library unavailable, sounds are silent (" + s.name + ": " + why + ")");
    }
    return s.api;
}

// Null or an empty string brings back the real name. The next get() looks again and may warn
// again; a table handed out earlier stays valid because the real library is never closed.
void MixerLibrary::useNameForTesting(const char* soname) {
    State& s = state();
    s.name = (soname && *soname) ? soname : kLibrary;
    s.tried = false;
    s.api = nullptr;
    s.warned = false;
}

}  // namespace platform

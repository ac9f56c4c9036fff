#include "platform/media/audio_clip.h"

#include <SDL.h>

#include "platform/backend/audio_device.h"
#include "platform/backend/mixer_library.h"
#include "platform/core/log.h"

namespace platform {

AudioClip::~AudioClip() {
    if (chunk_) mix_->freeChunk(chunk_);
    if (music_) mix_->freeMusic(music_);
}

std::shared_ptr<AudioClip> AudioClip::fromFile(const std::filesystem::path& file,
                                               std::string path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->path_ = std::move(path);
    clip->file_ = file;
    clip->decoded_ = false;
    return clip;
}

void AudioClip::decodeFile() const {
    decoded_ = true;
    if (!AudioDevice::ensureDecoder()) return;  // silent, length 0 (already warned)
    const MixerApi* mix = AudioDevice::mixer();
    const std::string name = file_.string();
    // Opening a stream reads only the headers (and the length); long clips stay streams.
    std::error_code ec;
    if (std::filesystem::file_size(file_, ec) > 64 * 1024 && !ec) {
        if (Mix_Music* music = mix->loadMus(name.c_str())) {
            double seconds = mix->musicDuration(music);
            if (seconds > kStreamSeconds) {
                mix_ = mix;
                music_ = music;
                length_ = seconds;
                return;
            }
            mix->freeMusic(music);
        }
    }
    Mix_Chunk* chunk = mix->loadWav(name.c_str());
    if (!chunk) {
        Log::warning("cannot decode " + path_ + ", it is silent: " + SDL_GetError());
        return;
    }
    mix_ = mix;
    chunk_ = chunk;
    // The chunk is PCM in the device's fixed format, so its byte length is its duration.
    constexpr double bytesPerSecond = static_cast<double>(AudioDevice::kFrequency) *
                                      AudioDevice::kChannels * AudioDevice::kBytesPerSample;
    length_ = chunk->alen / bytesPerSecond;
}

std::shared_ptr<AudioClip> AudioClip::silent(std::string path, double seconds) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->path_ = std::move(path);
    clip->length_ = seconds > 0 ? seconds : 0;
    return clip;
}

}  // namespace platform

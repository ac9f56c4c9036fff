#include "platform/media/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/backend/audio_device.h"

namespace platform {

AudioClip::~AudioClip() {
    if (chunk_) Mix_FreeChunk(chunk_);
    if (music_) Mix_FreeMusic(music_);
}

std::shared_ptr<AudioClip> AudioClip::fromFile(const std::filesystem::path& file,
                                               std::string path) {
    if (!AudioDevice::ensureDecoder()) return nullptr;
    // Opening a stream reads only the headers (and the length); long clips stay streams.
    std::error_code ec;
    if (std::filesystem::file_size(file, ec) > 64 * 1024 && !ec) {
        if (Mix_Music* music = Mix_LoadMUS(file.string().c_str())) {
            double seconds = Mix_MusicDuration(music);
            if (seconds > kStreamSeconds) {
                auto clip = std::shared_ptr<AudioClip>(new AudioClip());
                clip->path_ = std::move(path);
                clip->music_ = music;
                clip->length_ = seconds;
                return clip;
            }
            Mix_FreeMusic(music);
        }
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    if (!chunk) return nullptr;
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->path_ = std::move(path);
    clip->chunk_ = chunk;
    // The chunk is PCM in the device's fixed format, so its byte length is its duration.
    constexpr double bytesPerSecond = static_cast<double>(AudioDevice::kFrequency) *
                                      AudioDevice::kChannels * AudioDevice::kBytesPerSample;
    clip->length_ = chunk->alen / bytesPerSecond;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::silent(std::string path, double seconds) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->path_ = std::move(path);
    clip->length_ = seconds > 0 ? seconds : 0;
    return clip;
}

}  // namespace platform

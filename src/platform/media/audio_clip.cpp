#include "platform/media/audio_clip.h"

#include <SDL.h>

#include "platform/core/log.h"
#include "platform/media/audio_device.h"
#include "platform/media/channel_chain.h"
#include "platform/media/mixer_library.h"

namespace platform {

AudioClip::~AudioClip() {
    if (chunk_) mix_->freeChunk(chunk_);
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
    // Opening a stream reads only the headers (and the length: for Ogg and WAV the same to the
    // sample as the decoded PCM's, which is at the mixer's rate and in whole frames).
    if (const double seconds = mix->fileSeconds(name.c_str()); seconds > 0) {
        mix_ = mix;
        length_ = seconds;
        long_ = seconds > kLongSeconds;
        pcmPending_ = !long_;
        if (pcmPending_ && AudioDevice::playbackAvailable()) decodePcm();
        return;
    }
    pcmPending_ = true;
    decodePcm();
}

std::size_t AudioClip::pcmBytes() const {
    return chunk_ ? chunk_->alen : 0;
}

void AudioClip::releasePcm() {
    if (!chunk_ || long_) return;
    ChannelChain::forget(chunk_);
    mix_->freeChunk(chunk_);  // the mixer halts a channel still playing it first
    chunk_ = nullptr;
    pcmPending_ = true;
}

void AudioClip::decodePcm() const {
    pcmPending_ = false;
    const MixerApi* mix = AudioDevice::mixer();
    if (!mix) return;
    SoundChunk* chunk = mix->loadWav(file_.string().c_str());
    if (!chunk) {
        Log::warning("cannot decode " + path_ + ", it is silent: " + SDL_GetError());
        return;
    }
    mix_ = mix;
    chunk_ = chunk;
    // The chunk is PCM in the device's fixed format, so its byte length is its duration (kept
    // from the headers when they gave one: a length never changes once it was read).
    constexpr double bytesPerSecond = static_cast<double>(AudioDevice::kFrequency) *
                                      AudioDevice::kChannels * AudioDevice::kBytesPerSample;
    if (length_ <= 0) length_ = chunk->alen / bytesPerSecond;
}

std::shared_ptr<AudioClip> AudioClip::silent(std::string path, double seconds) {
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->path_ = std::move(path);
    clip->length_ = seconds > 0 ? seconds : 0;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromStream(std::shared_ptr<PcmStream> stream,
                                                 std::string path, double seconds) {
    auto clip = silent(std::move(path), seconds);
    clip->stream_ = std::move(stream);
    return clip;
}

}  // namespace platform

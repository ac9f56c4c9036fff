/*
 * Turns a sound file into PCM in the device's format along one of two paths, chosen in open by the
 * file's first bytes. A WAV is loaded and converted whole into wav_, and reading then just moves
 * wavAt_ along it. An Ogg Vorbis file stays open in vf_ and is decoded as read asks, through
 * convert_ when its rate or channel count differs from the device's. A null vf_ is what tells
 * seek, read and readAll that they are on the WAV path. Position is state of the decoder, so read,
 * readAll and seek all act on the same place in the sound.
 */
#include "platform/media/sound_decoder.h"

#include <SDL.h>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "platform/core/lazy_library.h"
#include "platform/media/audio_device.h"

namespace platform {
namespace {

// The libvorbisfile functions the decoder calls.
struct VorbisApi {
    int (*fopen)(const char* path, OggVorbis_File* vf);
    int (*clear)(OggVorbis_File* vf);
    vorbis_info* (*info)(OggVorbis_File* vf, int link);
    ogg_int64_t (*pcmTotal)(OggVorbis_File* vf, int link);
    int (*pcmSeek)(OggVorbis_File* vf, ogg_int64_t pos);
    long (*read)(OggVorbis_File* vf, char* buffer, int length, int bigendianp, int word, int sgned,
                 int* bitstream);
};

using Library = LazyLibrary<VorbisApi>;

// One missing function fails the whole binding, so the decoder never holds a half-filled table.
bool bindVorbis(void* h, VorbisApi& a) {
    return Library::bind(h, a.fopen, "ov_fopen") && Library::bind(h, a.clear, "ov_clear") &&
           Library::bind(h, a.info, "ov_info") && Library::bind(h, a.pcmTotal, "ov_pcm_total") &&
           Library::bind(h, a.pcmSeek, "ov_pcm_seek") && Library::bind(h, a.read, "ov_read");
}

Library& library() {
    static Library l("libvorbisfile.so.3", "sound library unavailable, sounds are silent",
                     "sound library", bindVorbis);
    return l;
}

// Two channels of 16 bits: 4 bytes. Positions and counts in device PCM are multiples of it.
constexpr int kFrameBytes = AudioDevice::kChannels * AudioDevice::kBytesPerSample;

bool isWav(const std::filesystem::path& file) {
    char magic[4] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(magic, sizeof magic);
    // The stream is tested first: a file that cannot be opened or has under four bytes is no WAV
    // and goes on to the Vorbis path, which reports it.
    return in && (std::memcmp(magic, "RIFF", 4) == 0 || std::memcmp(magic, "WAVE", 4) == 0);
}

}  // namespace

bool SoundDecoder::available() {
    return library().get() != nullptr;
}

void SoundDecoder::useNameForTesting(const char* soname) {
    library().useNameForTesting(soname);
}

std::unique_ptr<SoundDecoder> SoundDecoder::open(const std::filesystem::path& file,
                                                 std::string& why) {
    const VorbisApi* ov = library().get();
    if (!ov) {
        why = "no sound library";
        return nullptr;
    }
    std::unique_ptr<SoundDecoder> d(new SoundDecoder());
    if (isWav(file)) return d->openWav(file, why) ? std::move(d) : nullptr;
    d->vf_ = std::make_unique<OggVorbis_File>();
    if (ov->fopen(file.c_str(), d->vf_.get()) != 0) {
        // Dropped so that the destructor does not clear a file that was never opened. The failures
        // further down keep vf_, and the destructor closes it.
        d->vf_.reset();
        why = "not an Ogg Vorbis file";
        return nullptr;
    }
    // For ov_info, -1 means the current link; for ov_pcm_total it means all links together, and
    // the total is negative when the file cannot be sought.
    const vorbis_info* info = ov->info(d->vf_.get(), -1);
    const ogg_int64_t total = ov->pcmTotal(d->vf_.get(), -1);
    if (!info || info->channels < 1 || info->rate <= 0 || total < 0) {
        why = "no length in its headers";
        return nullptr;
    }
    d->rate_ = static_cast<int>(info->rate);
    d->channels_ = info->channels;
    d->frames_ = total;
    if (d->rate_ != AudioDevice::kFrequency || d->channels_ != AudioDevice::kChannels) {
        d->convert_ =
            SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(d->channels_), d->rate_,
                               AUDIO_S16SYS, AudioDevice::kChannels, AudioDevice::kFrequency);
        if (!d->convert_) {
            why = SDL_GetError();
            return nullptr;
        }
    }
    return d;
}

SoundDecoder::~SoundDecoder() {
    if (convert_) SDL_FreeAudioStream(convert_);
    // ov_clear closes the file and frees what the struct points to; the struct itself goes with
    // vf_ afterwards.
    if (vf_)
        if (const VorbisApi* ov = library().get()) ov->clear(vf_.get());
}

bool SoundDecoder::seek(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, frames_);
    if (!vf_) {
        // Converted whole: the same point in the device's frames.
        const auto at = frame * AudioDevice::kFrequency / std::max(rate_, 1);
        // Frame 22050 of a 22050 Hz file is device frame 44100, byte 176400. The limit matters
        // because the converted length may fall a little short of this sum.
        wavAt_ = std::min(static_cast<std::size_t>(at) * kFrameBytes, wav_.size());
        return true;
    }
    const VorbisApi* ov = library().get();
    if (!ov || ov->pcmSeek(vf_.get(), frame) != 0) return false;
    // Only after a seek that worked: decoding may go on again, and samples the converter still
    // holds from the old place must not be heard at the new one.
    end_ = false;
    if (convert_) SDL_AudioStreamClear(convert_);
    return true;
}

// Gives the bytes decoded, 0 at the end of the file, or a negative error. One call may give far
// fewer bytes than asked for, so callers loop.
long SoundDecoder::readFile(char* out, int bytes) {
    const VorbisApi* ov = library().get();
    int section = 0;
    // 16-bit signed, in the machine's byte order.
    return ov->read(vf_.get(), out, bytes, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
}

long SoundDecoder::read(std::int16_t* out, long frames) {
    char* dst = reinterpret_cast<char*>(out);
    // The cap keeps the byte count within an int: at most 1048576 frames, 4194304 bytes. A larger
    // request gets a short count, which does not mean the end.
    const int want = static_cast<int>(std::min<long>(frames, 1 << 20)) * kFrameBytes;
    if (!vf_) {
        const std::size_t n =
            std::min<std::size_t>(static_cast<std::size_t>(want), wav_.size() - wavAt_);
        std::memcpy(dst, wav_.data() + wavAt_, n);
        wavAt_ += n;
        return static_cast<long>(n / kFrameBytes);
    }
    if (!convert_) {
        int got = 0;
        while (got < want) {
            long n = readFile(dst + got, want - got);
            if (n < 0) return -1;
            // What was gathered is still returned; the next call finds nothing and gives 0.
            if (n == 0) break;
            got += static_cast<int>(n);
        }
        return got / kFrameBytes;
    }
    // Through the converter: decoded a packet at a time until it has what was asked for.
    char buffer[4096];
    while (SDL_AudioStreamAvailable(convert_) < want && !end_) {
        long n = readFile(buffer, sizeof buffer);
        if (n < 0) return -1;
        if (n == 0) {
            end_ = true;
            // The converter holds back some samples while it waits for more input. Without the
            // flush the sound would lose its tail.
            SDL_AudioStreamFlush(convert_);
        } else if (SDL_AudioStreamPut(convert_, buffer, static_cast<int>(n)) != 0) {
            return -1;
        }
    }
    int got = SDL_AudioStreamGet(convert_, dst, want);
    return got < 0 ? -1 : got / kFrameBytes;
}

}  // namespace platform

namespace platform {

bool SoundDecoder::openWav(const std::filesystem::path& file, std::string& why) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &data, &length)) {
        why = SDL_GetError();
        return false;
    }
    const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    rate_ = spec.freq;
    channels_ = spec.channels;
    // Rounded down to whole frames: 10 bytes of 4-byte frames count as 2, and the last 2 bytes are
    // left out of the copy below.
    frames_ = frameBytes > 0 ? length / frameBytes : 0;
    // Converted once, whole, with SDL's converter (what SDL_mixer did for a WAV).
    SDL_AudioCVT cvt;
    const int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                        AudioDevice::kChannels, AudioDevice::kFrequency);
    if (built < 0) {
        why = SDL_GetError();
        SDL_FreeWAV(data);
        return false;
    }
    cvt.len = static_cast<int>(frames_) * frameBytes;
    // SDL converts in place, so the buffer needs len_mult times the input's length while it works.
    wav_.assign(
        static_cast<std::size_t>(cvt.len) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)), 0);
    std::memcpy(wav_.data(), data, static_cast<std::size_t>(cvt.len));
    SDL_FreeWAV(data);
    // SDL_BuildAudioCVT gives 0 when the formats already match; the samples are then kept as
    // copied.
    if (built > 0) {
        cvt.buf = wav_.data();
        if (SDL_ConvertAudio(&cvt) < 0) {
            why = SDL_GetError();
            return false;
        }
        wav_.resize(static_cast<std::size_t>(cvt.len_cvt));
    } else {
        wav_.resize(static_cast<std::size_t>(cvt.len));
    }
    // Cut to whole device frames, so that read and seek never land inside one.
    wav_.resize(wav_.size() / kFrameBytes * kFrameBytes);
    wav_.shrink_to_fit();
    return true;
}

std::vector<std::uint8_t> SoundDecoder::readAll() {
    if (!vf_) {
        std::vector<std::uint8_t> rest(wav_.begin() + static_cast<std::ptrdiff_t>(wavAt_),
                                       wav_.end());
        // Moved to the end, so a later read gives 0 until seek goes back.
        wavAt_ = wav_.size();
        return rest;
    }
    std::vector<std::uint8_t> pcm;
    // Sized from the headers: one allocation for the whole clip.
    pcm.reserve(static_cast<std::size_t>(seconds() * AudioDevice::kFrequency + 1) * kFrameBytes);
    std::int16_t buffer[2 * 2048];
    for (;;) {
        long n = read(buffer, 2048);
        // What was decoded before the damage is dropped, so a caller can tell a damaged file by an
        // empty result with frames() above 0.
        if (n < 0) return {};
        if (n == 0) break;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer);
        pcm.insert(pcm.end(), bytes, bytes + n * kFrameBytes);
    }
    return pcm;
}

}  // namespace platform

// A sound: its resource path and exact length. Loading a clip only remembers its file: it is
// decoded on first use (its length, or playing it), so building a screen costs no decoding and
// the mixer library is not loaded before the first frame. The length comes from the file's
// headers. Short clips are decoded once to PCM (in the mixer's format) when a sound device is
// open (or when first played), so playing never touches the disk; without a device (headless)
// only the headers are read. Long ones (music) are read for their length only: they are decoded
// from their file while they play (MusicStream), a little ahead of what is heard, so 23 s of
// music hold a quarter of a megabyte instead of 4 MB. Either way the length is exact. A clip
// that cannot be decoded (or no mixer library) is silent with length 0. Clips decode headless
// too: the mixer is opened on the dummy driver when there is no device. A streamed clip (a
// video's sound) is decoded by its producer while it plays (PcmStream).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

struct MixerApi;
struct SoundChunk;
class PcmStream;

class AudioClip {
  public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // A .ogg or .wav file, decoded on first use; nullptr when there is no such file.
    static std::shared_ptr<AudioClip> fromFile(const std::filesystem::path& file, std::string path);
    // A clip of silence with a given length (tests, placeholders).
    static std::shared_ptr<AudioClip> silent(std::string path, double seconds);
    // A sound made while it plays (PcmStream), `seconds` long; silent without a stream.
    static std::shared_ptr<AudioClip> fromStream(std::shared_ptr<PcmStream> stream,
                                                 std::string path, double seconds);
    // The stream of a clip made with fromStream, else null.
    const std::shared_ptr<PcmStream>& stream() const { return stream_; }

    const std::string& path() const { return path_; }  // the resource path it was loaded by
    const std::filesystem::path& file() const { return file_; }  // empty for a silent clip
    double length() const {                                      // seconds
        decode();
        return length_;
    }
    SoundChunk* chunk() const {  // null for a silent or long clip
        decode();
        if (pcmPending_) decodePcm();
        used_ = ++useClock_;
        return chunk_;
    }
    // The bytes of PCM a short clip holds now (0 before its first play, and for a long one).
    std::size_t pcmBytes() const;
    // When chunk() was last asked for, in the order of all clips' asks.
    std::uint64_t lastUse() const { return used_; }
    // A short clip lets its PCM go, to be made again when it next plays (its length stays).
    void releasePcm();
    // A long clip (music: one plays at a time, see MusicStream).
    bool isLong() const {
        decode();
        return long_;
    }
    // Clips longer than this are long.
    static constexpr double kLongSeconds = 8;

  private:
    AudioClip() = default;
    void decode() const {
        if (!decoded_) decodeFile();
    }
    void decodeFile() const;
    void decodePcm() const;
    std::string path_;
    std::filesystem::path file_;  // empty for a silent clip
    std::shared_ptr<PcmStream> stream_;
    // Filled in by the first decode().
    mutable bool decoded_ = true;
    mutable double length_ = 0;
    mutable SoundChunk* chunk_ = nullptr;
    mutable bool long_ = false;
    // A short clip whose length came from its headers, its PCM not made yet (no sound device
    // was open: nothing may ever play it).
    mutable bool pcmPending_ = false;
    mutable const MixerApi* mix_ = nullptr;  // the table that decoded it
    mutable std::uint64_t used_ = 0;
    static inline std::uint64_t useClock_ = 0;
};

}  // namespace platform

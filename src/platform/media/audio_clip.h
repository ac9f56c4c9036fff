// A sound: its resource path and exact length. Loading a clip only remembers its file: it is
// decoded on first use (its length, or playing it), so building a screen costs no decoding and
// the mixer library is not loaded before the first frame. Short clips are then decoded once to
// PCM (in the mixer's format), so playing never touches the disk. Long ones (music) are
// streamed from the file while they play: decoding 20 s of music up front would hold megabytes.
// Either way the length is exact. A clip that cannot be decoded (or no mixer library) is silent
// with length 0.
// Clips decode headless too: the mixer is opened on the dummy driver when there is no device.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform {

struct MixerApi;

class AudioClip {
  public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // A .ogg or .wav file, decoded on first use; nullptr when there is no such file.
    static std::shared_ptr<AudioClip> fromFile(const std::filesystem::path& file, std::string path);
    // A clip of silence with a given length (tests, placeholders).
    static std::shared_ptr<AudioClip> silent(std::string path, double seconds);

    const std::string& path() const { return path_; }  // the resource path it was loaded by
    double length() const {                            // seconds
        decode();
        return length_;
    }
    Mix_Chunk* chunk() const {  // null for a silent or streamed clip
        decode();
        return chunk_;
    }
    Mix_Music* music() const {  // a streamed clip (one plays at a time)
        decode();
        return music_;
    }
    // Clips longer than this are streamed.
    static constexpr double kStreamSeconds = 8;

  private:
    AudioClip() = default;
    void decode() const {
        if (!decoded_) decodeFile();
    }
    void decodeFile() const;
    std::string path_;
    std::filesystem::path file_;  // empty for a silent clip
    // Filled in by the first decode().
    mutable bool decoded_ = true;
    mutable double length_ = 0;
    mutable Mix_Chunk* chunk_ = nullptr;
    mutable Mix_Music* music_ = nullptr;
    mutable const MixerApi* mix_ = nullptr;  // the table that decoded it
};

}  // namespace platform

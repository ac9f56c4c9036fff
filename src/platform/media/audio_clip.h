// A sound: its resource path and exact length. Short clips are decoded once to PCM (in the
// mixer's format) when loaded, so playing never touches the disk. Long ones (music) are streamed
// from the file while they play: decoding 20 s of music up front would hold megabytes and delay
// the first screen. Either way the length is exact.
// Clips load headless too: the mixer is opened on the dummy driver when there is no device.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform {

class AudioClip {
  public:
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Decodes a .ogg or .wav file; nullptr when it cannot be decoded.
    static std::shared_ptr<AudioClip> fromFile(const std::filesystem::path& file, std::string path);
    // A clip of silence with a given length (tests, placeholders).
    static std::shared_ptr<AudioClip> silent(std::string path, double seconds);

    const std::string& path() const { return path_; }  // the resource path it was loaded by
    double length() const { return length_; }          // seconds
    Mix_Chunk* chunk() const { return chunk_; }        // null for a silent or streamed clip
    Mix_Music* music() const { return music_; }        // a streamed clip (one plays at a time)
    // Clips longer than this are streamed.
    static constexpr double kStreamSeconds = 8;

  private:
    AudioClip() = default;
    std::string path_;
    double length_ = 0;
    Mix_Chunk* chunk_ = nullptr;
    Mix_Music* music_ = nullptr;
};

}  // namespace platform

// A decoded sound: its resource path and exact length. Clips are decoded once to PCM (in the
// mixer's format) when loaded, so the length is exact and playing never touches the disk.
// Clips load headless too: the mixer is opened on the dummy driver when there is no device.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct Mix_Chunk;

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
    Mix_Chunk* chunk() const { return chunk_; }        // null for a silent clip

  private:
    AudioClip() = default;
    std::string path_;
    double length_ = 0;
    Mix_Chunk* chunk_ = nullptr;
};

}  // namespace platform

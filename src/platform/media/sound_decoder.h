// A sound file decoded a piece at a time to 16-bit PCM in the sound device's format (44.1 kHz
// stereo): Ogg Vorbis through libvorbisfile, opened on first use, and WAV through SDL. A file in
// another rate or channel count goes through SDL's converters, as SDL_mixer did, so the samples
// are the same to the bit. Long sounds (music) are read while they play, so they never sit whole
// in memory; short ones are read to the end once (AudioClip).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct OggVorbis_File;
struct _SDL_AudioStream;

namespace platform {

class SoundDecoder {
  public:
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // The decoder of `file`, or null with the reason in `why`.
    static std::unique_ptr<SoundDecoder> open(const std::filesystem::path& file, std::string& why);
    // Whether libvorbisfile can be opened (warns once when it cannot).
    static bool available();
    // Tests: open the library under another name from the next use on ("" for the real one).
    static void useNameForTesting(const char* soname);

    // The file's length in its own sample frames and rate: the length to the sample.
    std::int64_t frames() const { return frames_; }
    int rate() const { return rate_; }
    double seconds() const { return rate_ > 0 ? static_cast<double>(frames_) / rate_ : 0; }

    // Goes back to the file's first sample; false when it cannot.
    bool rewind() { return seek(0); }
    // Goes to `frame` of the file (its own frames); false when it cannot.
    bool seek(std::int64_t frame);
    // Up to `frames` stereo frames in the device's format into `out`; 0 at the end, -1 when
    // the file is damaged.
    long read(std::int16_t* out, long frames);
    // The whole rest of the file, in the device's format; empty on a damaged file.
    std::vector<std::uint8_t> readAll();

  private:
    SoundDecoder() = default;
    bool openWav(const std::filesystem::path& file, std::string& why);
    long readFile(char* out, int bytes);
    std::unique_ptr<OggVorbis_File> vf_;
    _SDL_AudioStream* convert_ = nullptr;  // null when the file is in the device's format
    bool end_ = false;                     // the file is read to its end (into the converter)
    std::vector<std::uint8_t> wav_;        // a WAV file, converted whole
    std::size_t wavAt_ = 0;
    std::int64_t frames_ = 0;
    int rate_ = 0;
    int channels_ = 0;
};

}  // namespace platform

// A downloaded video ad, decoded with FFmpeg's libraries (FfmpegLibrary) on the main thread, a
// little per frame so no frame waits on it. Loading (prepare) reads the whole file once: the
// sound is decoded to PCM and the first picture must decode, so a file that does not play
// fails while loading, not in front of the child. Playback decodes pictures as time passes.
// Only the containers and codecs a video ad uses are opened (WebM/Matroska, MP4; VP8, VP9,
// H.264, Vorbis, Opus, AAC, MP3), and sizes and lengths are capped before anything is decoded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/decoded_image.h"

namespace platform {

class VideoClip {
  public:
    static constexpr int kSoundRate = 44100;  // sound(): 16-bit stereo at this rate
    static constexpr int kMaxWidth = 1920;
    static constexpr int kMaxHeight = 1080;
    static constexpr double kMaxSeconds = 120;

    enum class Step { Working, Ready, Failed };

    ~VideoClip();
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    // Opens the bytes (kept by the clip); none and a reason when they are no video we play.
    static std::shared_ptr<VideoClip> open(std::vector<std::uint8_t> bytes, std::string* error);

    // Loading, a bounded amount of work per call: Working until Ready or Failed (error says
    // why). Call once per frame.
    Step prepare(std::string* error);

    int width() const { return width_; }  // of the pictures pictureAt() gives
    int height() const { return height_; }
    double duration() const { return duration_; }
    // The sound as PCM, from restart() on: loading checks that it decodes, then lets it go (a
    // minute of it is 10 MiB) until the clip is played.
    const std::vector<std::int16_t>& sound() const { return sound_; }

    // Playback from the start again (the sound is decoded again if it was let go).
    void restart();
    // The picture to show at t seconds into the video, decoding forward as needed; nullptr when
    // it is the same picture as the last call gave.
    const DecodedImage* pictureAt(double t);
    // Playback has passed the last picture (or the file stopped decoding).
    bool finished() const { return finished_; }

    struct Decoder;

  private:
    VideoClip() = default;
    std::vector<std::uint8_t> bytes_;
    std::unique_ptr<Decoder> loading_;
    std::unique_ptr<Decoder> playing_;
    int width_ = 0, height_ = 0;
    double duration_ = 0;
    bool sawPicture_ = false;
    std::vector<std::int16_t> sound_;
    bool hasSound_ = false;  // loading decoded some sound
    void decodeSound();
    DecodedImage picture_;
    bool havePending_ = false;  // picture_ holds a decoded picture not yet handed out
    double pendingTime_ = 0;
    bool finished_ = false;
};

}  // namespace platform

// A downloaded video ad, decoded with FFmpeg's libraries (FfmpegLibrary) on the main thread, a
// little per frame so no frame waits on it. Opening only checks the file's first bytes against
// the containers we play and keeps the bytes: FFmpeg (and what it drags in, much of which the
// dynamic loader can never unload again) is not loaded while an ad merely waits to be shown.
// prepare(), when the ad is about to be shown, loads FFmpeg, reads the whole file once (the
// sound is decoded to PCM and the first picture must decode) and opens the decoder playback
// uses; a file that does not play fails there, before anything of it is on screen. Playback
// decodes pictures as time passes.
// Only the containers and codecs a video ad uses are opened (WebM/Matroska, MP4; VP8, VP9,
// H.264, Vorbis, Opus, AAC, MP3), and sizes and lengths are capped before anything is decoded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/decoded_image.h"

namespace platform {

struct FfmpegApi;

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

    // Keeps the bytes when they begin as a WebM/Matroska file (the EBML magic) or an MP4 /
    // QuickTime file (an 'ftyp' box first); none and a reason otherwise. Nothing is decoded and
    // FFmpeg is not loaded: whether the file really plays is known after prepare().
    static std::shared_ptr<VideoClip> open(std::vector<std::uint8_t> bytes, std::string* error);
    // The same check on its own.
    static bool looksLikeVideo(const std::vector<std::uint8_t>& bytes, std::string* error);

    // Getting ready to play, a bounded amount of work per call: loading FFmpeg (a few calls
    // while a worker maps it), opening the file, 64 packets of reading, opening playback. Working
    // until Ready or Failed (error says why); Ready again once ready. Call once per frame.
    Step prepare(std::string* error);

    // Known once prepared.
    int width() const { return width_; }  // of the pictures pictureAt() gives
    int height() const { return height_; }
    double duration() const { return duration_; }
    // The sound as PCM (16-bit stereo, kSoundRate), once prepared.
    const std::vector<std::int16_t>& sound() const { return sound_; }

    // The picture to show at t seconds into the video, decoding forward as needed; nullptr when
    // it is the same picture as the last call gave, or before the clip is prepared.
    const DecodedImage* pictureAt(double t);
    // Playback has passed the last picture (or the file stopped decoding).
    bool finished() const { return finished_; }

    struct Decoder;

  private:
    enum class Phase { Library, Open, Read, Playback, Ready, Failed };
    VideoClip() = default;
    Step fail(std::string why, std::string* error);
    Step read(std::string* error);
    std::vector<std::uint8_t> bytes_;
    Phase phase_ = Phase::Library;
    std::shared_ptr<const FfmpegApi> library_;  // FFmpeg, held from its loading to the open
    std::unique_ptr<Decoder> loading_;
    std::unique_ptr<Decoder> playing_;
    int width_ = 0, height_ = 0;
    double duration_ = 0;
    bool sawPicture_ = false;
    std::vector<std::int16_t> sound_;
    DecodedImage picture_;
    bool havePending_ = false;  // picture_ holds a decoded picture not yet handed out
    double pendingTime_ = 0;
    bool finished_ = false;
};

}  // namespace platform

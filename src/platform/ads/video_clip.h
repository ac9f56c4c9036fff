// A downloaded video ad, decoded with FFmpeg's libraries (FfmpegLibrary) while it plays: its
// pictures on the main thread, a little per frame, into one picture that is reused; its sound on
// a worker thread of its own, a bounded second ahead of what is heard (PcmStream), so neither a
// long track in memory or on the disk nor a wait before the first picture. Opening only checks
// the file's first bytes against the containers we play and keeps the bytes: FFmpeg (and what
// it drags in, much of which the dynamic loader can never unload again) is not loaded while an
// ad merely waits to be shown; the file itself waits in an unnamed temporary file in the data
// folder (gone with the clip, or the process), so its bytes are the kernel's cache rather than
// the game's memory (14 MB for a 110 s ad). prepare(), when the ad is about to be shown, loads
// FFmpeg, opens the file (its headers decide whether it may play) and decodes the first picture; a
// file that does not play fails there, before anything of it is on screen. Only the containers and
// codecs a video ad uses are opened (WebM/Matroska, MP4; VP8, VP9, H.264, Vorbis, Opus, AAC, MP3),
// and sizes and lengths are capped before anything is decoded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/decoded_image.h"

namespace platform {

struct FfmpegApi;
class PcmStream;

class VideoClip {
  public:
    static constexpr int kSoundRate = 44100;  // the sound stream: 16-bit stereo at this rate
    static constexpr int kMaxWidth = 1920;
    static constexpr int kMaxHeight = 1080;
    static constexpr double kMaxSeconds = 120;
    // How far the sound is decoded ahead of what is heard.
    static constexpr double kSoundAheadSeconds = 1;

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
    // while a worker maps it), opening the file from its headers, decoding the first picture.
    // Working until Ready or Failed (error says why); Ready again once ready. Call once per
    // frame.
    Step prepare(std::string* error);

    // Known once prepared.
    int width() const { return width_; }  // of the pictures pictureAt() gives
    int height() const { return height_; }
    // From the container's headers; kMaxSeconds when they do not say (playback ends at the
    // last picture, and at kMaxSeconds at the latest).
    double duration() const { return duration_; }
    bool hasSound() const { return hasSound_; }

    // The sound, decoded from here on by a worker thread into the stream the mixer plays (16-bit
    // stereo, kSoundRate); null without sound or before the clip is prepared. The worker stops
    // at the end of the track, when the stream is closed, or with the clip. Once per clip.
    std::shared_ptr<PcmStream> startSound();
    // Ends the sound's worker now (the ad closed while the clip may live on).
    void stopSound();

    // The picture to show at t seconds into the video, decoding forward as needed; nullptr when
    // it is the same picture as the last call gave, or before the clip is prepared. Always the
    // same object: its pixels change.
    const DecodedImage* pictureAt(double t);
    // Playback has passed the last picture (or the file stopped decoding).
    bool finished() const { return finished_; }

    struct Decoder;

  private:
    enum class Phase { Library, Open, First, Ready, Failed };
    VideoClip() = default;
    Step fail(std::string why, std::string* error);
    struct Source;
    std::unique_ptr<Source> source_;  // read by the picture and the sound decoders alike
    Phase phase_ = Phase::Library;
    std::shared_ptr<const FfmpegApi> library_;  // FFmpeg, held from its loading to the open
    std::unique_ptr<Decoder> playing_;
    int width_ = 0, height_ = 0;
    double duration_ = 0;
    bool hasSound_ = false;
    DecodedImage picture_;
    bool havePending_ = false;  // the decoder holds a picture not yet handed out
    double pendingTime_ = 0;
    bool finished_ = false;
    std::shared_ptr<PcmStream> sound_;
    std::thread soundThread_;
};

}  // namespace platform

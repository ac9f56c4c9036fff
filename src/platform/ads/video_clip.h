// A downloaded video ad, decoded with FFmpeg's libraries (VideoDecoder) while it plays, off the
// drawing thread: on a wall clock a worker of its own loads FFmpeg, opens the file and decodes
// its pictures one ahead of what is shown, into one picture that the main thread only takes
// (the next is decoded once it has been taken); the sound on a second worker, a bounded second
// ahead of what is heard (PcmStream). So neither a long track in memory or on the disk, nor a
// wait before the first picture, nor a long frame for the open. On virtual time (headless runs,
// tests) the same steps run in the calls instead, a step per call, so such runs give the same
// frames every time. Opening only checks the file's first bytes against the containers we play
// and keeps the bytes (VideoFile): FFmpeg (and what it drags in, much of which the dynamic
// loader can never unload again) is not loaded while an ad merely waits to be shown. prepare(),
// when the ad is about to be shown, gets it ready; a file that does not play fails there,
// before anything of it is on screen.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/video_decoder.h"
#include "platform/services/decoded_image.h"

namespace platform {

struct FfmpegApi;
class PcmStream;
class VideoFile;

class VideoClip {
  public:
    static constexpr int kSoundRate = VideoDecoder::kSoundRate;  // 16-bit stereo at this rate
    static constexpr int kMaxWidth = VideoDecoder::kMaxWidth;
    static constexpr int kMaxHeight = VideoDecoder::kMaxHeight;
    static constexpr double kMaxSeconds = VideoDecoder::kMaxSeconds;
    // How far the sound is decoded ahead of what is heard.
    static constexpr double kSoundAheadSeconds = 1;

    enum class Step { Working, Ready, Failed };

    ~VideoClip();  // stop()s first
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    // Keeps the bytes when they begin as a WebM/Matroska file (the EBML magic) or an MP4 /
    // QuickTime file (an 'ftyp' box first); none and a reason otherwise. Nothing is decoded and
    // FFmpeg is not loaded: whether the file really plays is known after prepare().
    static std::shared_ptr<VideoClip> open(std::vector<std::uint8_t> bytes, std::string* error);
    // The same check on its own.
    static bool looksLikeVideo(const std::vector<std::uint8_t>& bytes, std::string* error);

    // Getting ready to play: loading FFmpeg, opening the file from its headers, decoding the
    // first picture (on the worker, or a step per call on virtual time). Working until Ready or
    // Failed (error says why); Ready again once ready. Call once per frame.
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
    // Ends the workers now and lets FFmpeg go (the ad closed while the clip may live on); no
    // picture or sound comes after it.
    void stop();

    // The picture to show at t seconds into the video, the last one due; nullptr when none is
    // new since the last call (the worker not done with the next, or it is not due yet), or
    // before the clip is prepared. Always the same object, valid until the next call: its
    // pixels change.
    const DecodedImage* pictureAt(double t);
    // Playback has passed the last picture (or the file stopped decoding).
    bool finished() const { return finished_; }

  private:
    enum class Phase { Library, Open, First, Ready, Failed };
    enum class Slot { Empty, Full, Taken };  // picture_: the decoder's, shown next, the caller's
    VideoClip() = default;
    std::string openStep();
    bool fill(double wanted);
    void work();
    Step result(std::string* error);

    std::unique_ptr<VideoFile> file_;  // read by the picture and the sound decoders alike
    bool threaded_ = false;
    std::thread worker_;
    // What the worker and the main thread share, under mutex_: the phase and its error, the
    // sizes (written before Ready), the picture slot, the time wanted, the end, a stop.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Phase phase_ = Phase::Library;
    std::string error_;
    Slot slot_ = Slot::Empty;
    double slotTime_ = 0;
    double wanted_ = 0;
    bool ended_ = false;  // the decoder has no picture after the slot's
    bool stopping_ = false;
    bool started_ = false;
    // The picture decoder's (the worker's once it runs): FFmpeg, then the decoder holding it.
    std::shared_ptr<const FfmpegApi> library_;
    std::unique_ptr<VideoDecoder> decoder_;
    std::shared_ptr<const FfmpegApi> soundLibrary_;  // FFmpeg for the sound's worker
    int width_ = 0, height_ = 0;
    double duration_ = 0;
    bool hasSound_ = false;
    DecodedImage picture_;  // written by the decoder while Empty, read by the caller after
    bool finished_ = false;
    std::shared_ptr<PcmStream> sound_;
    std::thread soundThread_;
};

}  // namespace platform

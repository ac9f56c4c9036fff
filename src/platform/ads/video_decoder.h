// One reader of a video ad's file with FFmpeg (FfmpegLibrary): its picture decoder or its sound
// decoder, each with its own position in the same VideoFile, so the two can run on two threads.
// Everything that decides whether a file may play is read from its headers before anything is
// decoded (a 16000 x 16000 picture would cost its memory first and be refused after), and only
// the codecs a video ad uses are opened (VP8, VP9, H.264; Vorbis, Opus, AAC, MP3), each one
// checked on its stream. Used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads/ffmpeg_library.h"
#include "platform/services/decoded_image.h"

namespace platform {

class PcmStream;
class VideoFile;

class VideoDecoder {
  public:
    static constexpr int kMaxWidth = 1920;
    static constexpr int kMaxHeight = 1080;
    static constexpr double kMaxSeconds = 120;
    static constexpr int kSoundRate = 44100;

    VideoDecoder() = default;
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // The picture decoder (pictures) or the sound decoder (!pictures) over `file`, which must
    // outlive it; "" when it opened, else why not. The other kind of stream is never decoded.
    // Holds `api` (FFmpeg stays loaded) while it lives.
    std::string open(std::shared_ptr<const FfmpegApi> api, const VideoFile& file, bool pictures);
    const std::shared_ptr<const FfmpegApi>& library() const { return library_; }

    // Known once open.
    int width() const;  // of the picture stream
    int height() const;
    bool hasSound() const { return audioIndex_ >= 0; }
    // Seconds the container's headers give, or 0 when they do not say.
    double headerSeconds() const;

    // Pictures: the last one due by `wanted` seconds (later ones that are also due replace an
    // earlier one unconverted), or the next one when none is due yet, as RGBA at w x h into
    // `out`, its time in *time. False at the end of the video (or past kMaxSeconds).
    bool nextPicture(double wanted, DecodedImage& out, int w, int h, double* time);

    // Sound: decodes the whole track into `out` as fast as the stream takes it, 16-bit stereo
    // at kSoundRate: waits while the stream is full, stops when it is closed, at kMaxSeconds,
    // or at the end.
    void streamSound(PcmStream& out);

  private:
    static int readPacket(void* opaque, std::uint8_t* buf, int size);
    static std::int64_t seekTo(void* opaque, std::int64_t offset, int whence);
    std::string checkHeaders();
    std::string openCodec(int index, AVCodecContext** out);
    double seconds(std::int64_t ts, int index) const;
    bool decodePicture(AVFrame* into, double* time);
    bool toRgba(AVFrame* picture, DecodedImage& out, int w, int h);

    std::shared_ptr<const FfmpegApi> library_;  // keeps FFmpeg loaded while this decoder lives
    const FfmpegApi* av = nullptr;
    const VideoFile* file_ = nullptr;
    std::int64_t pos_ = 0;
    AVIOContext* io_ = nullptr;
    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;  // the sound's frames
    // Pictures: the one to show next (held) and the one decoded after it (ahead), if any.
    AVFrame* held_ = nullptr;
    AVFrame* ahead_ = nullptr;
    double heldTime_ = 0, aheadTime_ = 0;
    bool haveHeld_ = false, haveAhead_ = false;
    bool ended_ = false;  // no picture after those held
    SwrContext* swr_ = nullptr;
    SwsContext* sws_ = nullptr;
    int swsFormat_ = -1, swsW_ = 0, swsH_ = 0;
    bool readDone_ = false;      // no more packets
    bool videoFlushed_ = false;  // the video decoder was told the stream ended
};

}  // namespace platform

/*
 * Decodes one side of a video ad, its pictures or its sound, by feeding FFmpeg from a VideoFile
 * through a read and a seek callback. open() has to succeed first: it builds the I/O context,
 * refuses files by their headers, then opens a single codec. A picture reader then calls
 * nextPicture() again and again, which holds up to two decoded frames and converts just the one it
 * returns. A sound reader calls streamSound() once, which pushes converted samples until the
 * track, the time cap or the stream ends. FFmpeg's library functions are reached through the table
 * `av`, which library_ keeps alive.
 */
#include "platform/ads/video_decoder.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/ads/video_file.h"
#include "platform/media/pcm_stream.h"

namespace platform {
namespace {

constexpr int kIoBuffer = 32 * 1024;
constexpr const char* kFormats = "matroska,webm,mov,mp4,m4a,3gp,3g2,mj2";
// These are decoder names, not codec ids, so a codec with both a built-in and an external decoder
// is listed under both, as with opus and libopus.
constexpr const char* kCodecs =
    "vp8,vp9,libvpx,libvpx-vp9,h264,vorbis,libvorbis,opus,libopus,aac,mp3,mp3float";

// The codecs a video ad may use, checked on every stream from the container's headers: the
// format context's codec list alone leaves any decoder FFmpeg has open to a file.
bool playedVideo(AVCodecID id) {
    return id == AV_CODEC_ID_VP8 || id == AV_CODEC_ID_VP9 || id == AV_CODEC_ID_H264;
}
bool playedSound(AVCodecID id) {
    return id == AV_CODEC_ID_VORBIS || id == AV_CODEC_ID_OPUS || id == AV_CODEC_ID_AAC ||
           id == AV_CODEC_ID_MP3;
}

// Gives the reason for a refusal, or an empty string when the size is fine. Each side has its own
// limit: 1920 x 1080 passes, while 1080 x 1920 is refused for its height.
std::string tooLarge(const AVCodecParameters* p) {
    if (p->width <= 0 || p->height <= 0) return "video without a picture size";
    if (p->width > VideoDecoder::kMaxWidth || p->height > VideoDecoder::kMaxHeight)
        return "video too large: " + std::to_string(p->width) + " x " + std::to_string(p->height);
    return {};
}

}  // namespace

VideoDecoder::~VideoDecoder() {
    // Without the table, open() never ran and nothing was allocated. Past this point each pointer
    // is tested alone, because open() can stop halfway and leaves its cleanup to this destructor.
    if (!av) return;
    if (sws_) av->sws_freeContext(sws_);
    if (swr_) av->swr_free(&swr_);
    for (AVFrame** f : {&frame_, &held_, &ahead_})
        if (*f) av->frame_free(f);
    if (packet_) av->packet_free(&packet_);
    if (video_) av->codec_free_context(&video_);
    if (audio_) av->codec_free_context(&audio_);
    if (fmt_) av->format_close_input(&fmt_);
    if (io_) {
        // FFmpeg may have replaced the buffer that open() gave it, so the current one is taken
        // from the context. Freeing the context does not free the buffer, and the format context
        // that reads through it has to be closed before either.
        av->free(io_->buffer);
        av->io_context_free(&io_);
    }
}

int VideoDecoder::readPacket(void* opaque, std::uint8_t* buf, int size) {
    auto* d = static_cast<VideoDecoder*>(opaque);
    int n = d->file_->read(d->pos_, buf, size);
    // Only bytes really read move the position; a negative code goes back to FFmpeg unchanged,
    // which is how it learns of the end of the file.
    if (n > 0) d->pos_ += n;
    return n;
}

std::int64_t VideoDecoder::seekTo(void* opaque, std::int64_t offset, int whence) {
    auto* d = static_cast<VideoDecoder*>(opaque);
    std::int64_t size = d->file_->size();
    // FFmpeg asks for the length this way; the position must stay where it is.
    if (whence & AVSEEK_SIZE) return size;
    // The mask drops flags FFmpeg may add to whence, such as AVSEEK_FORCE. In a file of 1000
    // bytes, SEEK_END with -100 gives 900.
    std::int64_t to = (whence & 3) == SEEK_CUR   ? d->pos_ + offset
                      : (whence & 3) == SEEK_END ? size + offset
                                                 : offset;
    // The end itself is a valid target, where the next read reports the end of the file. A refused
    // seek leaves pos_ alone.
    if (to < 0 || to > size) return -1;
    d->pos_ = to;
    return to;
}

// Every picture stream of a codec we play and of a size its headers state within the cap;
// every sound stream of a codec we play. Other streams (subtitles, data) are never read.
std::string VideoDecoder::checkHeaders() {
    bool picture = false;
    for (unsigned i = 0; i < fmt_->nb_streams; ++i) {
        AVStream* st = fmt_->streams[i];
        const AVCodecParameters* p = st->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
            // One stream that fails refuses the whole file, even if another picture stream would
            // play: the stream to decode is not chosen until later in open().
            if (!playedVideo(p->codec_id)) return "video codec not played";
            if (std::string why = tooLarge(p); !why.empty()) return why;
            picture = true;
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
            if (!playedSound(p->codec_id)) return "video sound codec not played";
        } else {
            st->discard = AVDISCARD_ALL;
        }
    }
    return picture ? "" : "no video stream";
}

// Opens the decoder for one stream and returns the reason if it cannot. The context is stored in
// *out as soon as it exists, so the destructor frees it when a later step fails.
std::string VideoDecoder::openCodec(int index, AVCodecContext** out) {
    AVStream* s = fmt_->streams[index];
    const AVCodec* codec = nullptr;
    // Called for the decoder it finds, not for the stream, which is fixed by `index`. On failure
    // codec stays null, so the result needs no check of its own.
    av->find_best_stream(fmt_, s->codecpar->codec_type, index, -1, &codec, 0);
    if (!codec) return "no decoder for the video's format";
    if (!playedVideo(codec->id) && !playedSound(codec->id)) return "video codec not played";
    AVCodecContext* c = av->codec_alloc_context3(codec);
    if (!c) return "out of memory";
    *out = c;
    if (av->codec_parameters_to_context(c, s->codecpar) < 0) return "bad stream parameters";
    // One thread: an ad's pictures decode in a few ms, and every frame thread would keep
    // buffers (and a malloc arena) of its own.
    c->thread_count = 1;
    if (av->codec_open2(c, codec, nullptr) < 0) return "the video's codec does not open";
    return {};
}

std::string VideoDecoder::open(std::shared_ptr<const FfmpegApi> api, const VideoFile& file,
                               bool pictures) {
    library_ = std::move(api);
    av = library_.get();
    file_ = &file;
    auto* buffer = static_cast<unsigned char*>(av->malloc(kIoBuffer));
    if (!buffer) return "out of memory";
    // The context keeps `this` for its callbacks, so the decoder must stay at one address while it
    // is open.
    io_ = av->io_alloc_context(buffer, kIoBuffer, 0, this, readPacket, nullptr, seekTo);
    // Until the context exists nothing else owns the buffer, so it is freed here.
    if (!io_) {
        av->free(buffer);
        return "out of memory";
    }
    fmt_ = av->format_alloc_context();
    if (!fmt_) return "out of memory";
    fmt_->pb = io_;
    // Marks the I/O context as the caller's, so closing the format context leaves io_ to the
    // destructor.
    fmt_->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Both lists must be set before the input is opened. They are copied with FFmpeg's allocator
    // because the format context frees them itself.
    fmt_->format_whitelist = av->strdup(kFormats);
    fmt_->codec_whitelist = av->strdup(kCodecs);
    if (av->format_open_input(&fmt_, nullptr, nullptr, nullptr) < 0) {
        fmt_ = nullptr;  // freed by FFmpeg on failure
        return "not a video file";
    }
    // This has to come before format_find_stream_info, which may decode frames to fill in what the
    // headers leave out.
    if (std::string why = checkHeaders(); !why.empty()) return why;
    const AVMediaType skipped = pictures ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO;
    for (unsigned i = 0; i < fmt_->nb_streams; ++i)
        if (fmt_->streams[i]->codecpar->codec_type == skipped)
            fmt_->streams[i]->discard = AVDISCARD_ALL;
    if (av->format_find_stream_info(fmt_, nullptr) < 0) return "video streams unreadable";
    // The duration is in microseconds, so the cap is 120,000,000. A file that states none passes
    // here and is cut while decoding, in decodePicture() or streamSound().
    if (fmt_->duration != AV_NOPTS_VALUE &&
        fmt_->duration > static_cast<std::int64_t>(kMaxSeconds * AV_TIME_BASE))
        return "video longer than " + std::to_string(static_cast<int>(kMaxSeconds)) + " s";
    videoIndex_ = av->find_best_stream(fmt_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex_ < 0) return "no video stream";
    // Reading the stream info can change the parameters, so the size is tested again on the chosen
    // stream.
    if (std::string why = tooLarge(fmt_->streams[videoIndex_]->codecpar); !why.empty()) return why;
    // Sound related to the chosen picture stream is preferred. A negative index is an error for
    // the sound reader alone; the picture reader reports it through hasSound().
    audioIndex_ = av->find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, videoIndex_, nullptr, 0);
    if (pictures) {
        if (std::string why = openCodec(videoIndex_, &video_); !why.empty()) return why;
        held_ = av->frame_alloc();
        ahead_ = av->frame_alloc();
        if (!held_ || !ahead_) return "out of memory";
    } else {
        if (audioIndex_ < 0) return "no sound";
        if (std::string why = openCodec(audioIndex_, &audio_); !why.empty()) return why;
        AVChannelLayout in = audio_->ch_layout;
        // With an unspecified order only the number of channels is known, so the usual layout for
        // that number is assumed, such as mono for 1.
        if (in.order == AV_CHANNEL_ORDER_UNSPEC)
            av->channel_layout_default(&in, std::max(1, in.nb_channels));
        AVChannelLayout stereo{};
        av->channel_layout_default(&stereo, 2);
        if (av->swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_S16, kSoundRate, &in,
                                    audio_->sample_fmt, audio_->sample_rate, 0, nullptr) < 0 ||
            av->swr_init(swr_) < 0)
            return "the video's sound cannot be converted";
        frame_ = av->frame_alloc();
        if (!frame_) return "out of memory";
    }
    packet_ = av->packet_alloc();
    if (!packet_) return "out of memory";
    return {};
}

int VideoDecoder::width() const {
    return fmt_->streams[videoIndex_]->codecpar->width;
}

int VideoDecoder::height() const {
    return fmt_->streams[videoIndex_]->codecpar->height;
}

double VideoDecoder::headerSeconds() const {
    if (fmt_->duration != AV_NOPTS_VALUE && fmt_->duration > 0)
        return static_cast<double>(fmt_->duration) / AV_TIME_BASE;
    // The stream counts in its own time base: 900,000 ticks of 1/90,000 s are 10 s.
    AVStream* s = fmt_->streams[videoIndex_];
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
        return static_cast<double>(s->duration) * av_q2d(s->time_base);
    return 0;
}

// Times count from the stream's own start: with a start of 3,600 and a time base of 1/90,000, a
// timestamp of 93,600 is 1 s. The caller must rule out AV_NOPTS_VALUE first.
double VideoDecoder::seconds(std::int64_t ts, int index) const {
    AVStream* s = fmt_->streams[index];
    std::int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
    return static_cast<double>(ts - start) * av_q2d(s->time_base);
}

void VideoDecoder::streamSound(PcmStream& out) {
    std::vector<std::int16_t> pcm;
    std::size_t given = 0;  // frames so far
    // 120 s at 44,100 Hz make 5,292,000 frames, a frame being one left and one right sample.
    const auto cap = static_cast<std::size_t>(kMaxSeconds * kSoundRate);
    // Writes one converted chunk, in pieces if the stream takes less at a time. False means stop
    // for good: the stream was closed or the cap is reached.
    auto give = [&](int frames) {
        for (std::size_t at = 0; at < static_cast<std::size_t>(frames) && given < cap;) {
            if (out.closed()) return false;
            std::size_t n = out.write(pcm.data() + at * 2,
                                      std::min(static_cast<std::size_t>(frames) - at, cap - given));
            at += n;
            given += n;
            if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return given < cap;
    };
    auto drain = [&] {
        while (av->codec_receive_frame(audio_, frame_) >= 0) {
            // `room` counts frames and pcm counts samples, hence the second doubling: 1,024 input
            // samples give a room of 2,304 and 4,608 samples.
            int room = frame_->nb_samples * 2 + 256;
            pcm.resize(static_cast<size_t>(room) * 2);
            auto* dst = reinterpret_cast<std::uint8_t*>(pcm.data());
            int n = av->swr_convert(swr_, &dst, room,
                                    const_cast<const std::uint8_t**>(frame_->extended_data),
                                    frame_->nb_samples);
            if (n > 0 && !give(n)) return false;
        }
        return true;
    };
    while (!out.closed()) {
        if (av->read_frame(fmt_, packet_) < 0) {
            // An empty packet tells the decoder that the input is over, and the drain then
            // collects the frames it still holds.
            av->codec_send_packet(audio_, nullptr);
            drain();
            break;
        }
        bool more = true;
        // A packet the decoder rejects is skipped and the track goes on. Draining after each
        // accepted packet makes space for the next.
        if (packet_->stream_index == audioIndex_ && av->codec_send_packet(audio_, packet_) >= 0)
            more = drain();
        av->packet_unref(packet_);
        if (!more) break;
    }
    out.finish();
}

// The next decoded picture into `into`; false at the end of the video or past kMaxSeconds.
bool VideoDecoder::decodePicture(AVFrame* into, double* time) {
    for (;;) {
        // Ask for a picture before feeding: one packet may yield none or several, and the decoder
        // may hold some back to put them in order.
        int r = av->codec_receive_frame(video_, into);
        if (r >= 0) {
            std::int64_t ts = into->best_effort_timestamp;
            *time = ts == AV_NOPTS_VALUE ? 0 : seconds(ts, videoIndex_);
            return *time <= kMaxSeconds;
        }
        if (r == AVERROR_EOF) return false;
        if (readDone_) {
            // The decoder is flushed once; if it gives no picture after that, the video is over.
            if (videoFlushed_) return false;
            videoFlushed_ = true;
            av->codec_send_packet(video_, nullptr);
            continue;
        }
        if (av->read_frame(fmt_, packet_) < 0) {
            readDone_ = true;
            continue;
        }
        if (packet_->stream_index == videoIndex_) av->codec_send_packet(video_, packet_);
        av->packet_unref(packet_);
    }
}

// With pictures at 0, 0.04, 0.08 and 0.12 s and `wanted` at 0.09, the first call moves on to 0.08,
// returns it and keeps 0.12 for the next call.
bool VideoDecoder::nextPicture(double wanted, DecodedImage& out, int w, int h, double* time) {
    // The frame left over from the last call comes first. Swapping the pointers keeps both frames
    // allocated for reuse.
    if (!haveHeld_ && haveAhead_) {
        std::swap(held_, ahead_);
        std::swap(heldTime_, aheadTime_);
        haveHeld_ = true;
        haveAhead_ = false;
    }
    if (!haveHeld_ && (ended_ || !(haveHeld_ = decodePicture(held_, &heldTime_)))) {
        ended_ = true;
        return false;
    }
    // A later picture that is due too replaces the held one: after a long frame the video
    // catches up instead of showing every picture late.
    while (!ended_) {
        if (!haveAhead_ && !(haveAhead_ = decodePicture(ahead_, &aheadTime_))) {
            // The held picture is still returned; the call after it reports the end.
            ended_ = true;
            break;
        }
        if (aheadTime_ > wanted) break;
        std::swap(held_, ahead_);
        std::swap(heldTime_, aheadTime_);
        haveAhead_ = false;
    }
    haveHeld_ = false;
    *time = heldTime_;
    return toRgba(held_, out, w, h);
}

bool VideoDecoder::toRgba(AVFrame* picture, DecodedImage& out, int w, int h) {
    // The scaler is built for one source format and size, so a change of either within the stream
    // needs a new one.
    if (!sws_ || swsFormat_ != picture->format || swsW_ != picture->width ||
        swsH_ != picture->height) {
        if (sws_) av->sws_freeContext(sws_);
        swsFormat_ = picture->format;
        swsW_ = picture->width;
        swsH_ = picture->height;
        sws_ = av->sws_getContext(swsW_, swsH_, static_cast<AVPixelFormat>(swsFormat_), w, h,
                                  AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    }
    if (!sws_) return false;
    out.w = w;
    out.h = h;
    out.rgba.resize(static_cast<size_t>(w) * h * 4);
    // RGBA is a single packed plane, so the other three entries stay empty.
    std::uint8_t* dst[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
    int stride[4] = {w * 4, 0, 0, 0};
    return av->sws_scale(sws_, picture->data, picture->linesize, 0, picture->height, dst, stride) >
           0;
}

}  // namespace platform

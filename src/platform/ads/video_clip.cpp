#include "platform/ads/video_clip.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "platform/ads/ffmpeg_library.h"
#include "platform/media/pcm_stream.h"
#include "platform/services/cache_budget.h"
#include "platform/services/data_folder.h"

namespace platform {
namespace {

constexpr int kIoBuffer = 32 * 1024;
// Pictures are shown no larger than this; a bigger video is scaled down while decoding.
constexpr int kShowWidth = 1280;
constexpr int kShowHeight = 720;
constexpr const char* kFormats = "matroska,webm,mov,mp4,m4a,3gp,3g2,mj2";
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

}  // namespace

// The video file: in an unnamed temporary file of the data folder where one can be made (and
// the disk keeps its reserve for saved state), else in memory. Read at a position, so the two
// decoders on their two threads never share a file offset.
struct VideoClip::Source {
    std::vector<std::uint8_t> bytes;
    int fd = -1;
    std::int64_t size = 0;

    ~Source() {
        if (fd >= 0) ::close(fd);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    explicit Source(std::vector<std::uint8_t> data) : bytes(std::move(data)) {
        size = static_cast<std::int64_t>(bytes.size());
        if (!CacheBudget::roomFor(bytes.size())) return;
        int f = ::open(DataFolder::path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (f < 0) return;
        for (std::size_t at = 0; at < bytes.size();) {
            ssize_t n = ::write(f, bytes.data() + at, bytes.size() - at);
            if (n <= 0) {
                ::close(f);
                return;
            }
            at += static_cast<std::size_t>(n);
        }
        fd = f;
        std::vector<std::uint8_t>().swap(bytes);
    }
    int read(std::int64_t at, std::uint8_t* buf, int n) const {
        if (at >= size) return AVERROR_EOF;
        n = static_cast<int>(std::min<std::int64_t>(n, size - at));
        if (fd < 0) {
            std::memcpy(buf, bytes.data() + at, static_cast<size_t>(n));
            return n;
        }
        ssize_t got = ::pread(fd, buf, static_cast<size_t>(n), at);
        return got > 0 ? static_cast<int>(got) : got == 0 ? AVERROR_EOF : AVERROR(EIO);
    }
};

struct VideoClip::Decoder {
    std::shared_ptr<const FfmpegApi> library;  // keeps FFmpeg loaded while this decoder lives
    const FfmpegApi* av = nullptr;
    const Source* bytes = nullptr;
    std::int64_t pos = 0;
    AVIOContext* io = nullptr;
    AVFormatContext* fmt = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwrContext* swr = nullptr;
    SwsContext* sws = nullptr;
    int swsFormat = -1, swsW = 0, swsH = 0;
    bool readDone = false;      // no more packets
    bool videoFlushed = false;  // the video decoder was told the stream ended

    ~Decoder() {
        if (!av) return;
        if (sws) av->sws_freeContext(sws);
        if (swr) av->swr_free(&swr);
        if (frame) av->frame_free(&frame);
        if (packet) av->packet_free(&packet);
        if (video) av->codec_free_context(&video);
        if (audio) av->codec_free_context(&audio);
        if (fmt) av->format_close_input(&fmt);
        if (io) {
            av->free(io->buffer);
            av->io_context_free(&io);
        }
    }

    static int read(void* opaque, std::uint8_t* buf, int size) {
        auto* d = static_cast<Decoder*>(opaque);
        int n = d->bytes->read(d->pos, buf, size);
        if (n > 0) d->pos += n;
        return n;
    }

    static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
        auto* d = static_cast<Decoder*>(opaque);
        std::int64_t size = d->bytes->size;
        if (whence & AVSEEK_SIZE) return size;
        std::int64_t to = (whence & 3) == SEEK_CUR   ? d->pos + offset
                          : (whence & 3) == SEEK_END ? size + offset
                                                     : offset;
        if (to < 0 || to > size) return -1;
        d->pos = to;
        return to;
    }

    // Every picture stream of a codec we play and of a size its headers state within the cap;
    // every sound stream of a codec we play. Other streams (subtitles, data) are never read.
    std::string checkHeaders() {
        bool picture = false;
        for (unsigned i = 0; i < fmt->nb_streams; ++i) {
            AVStream* st = fmt->streams[i];
            const AVCodecParameters* p = st->codecpar;
            if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
                if (!playedVideo(p->codec_id)) return "video codec not played";
                if (p->width <= 0 || p->height <= 0) return "video without a picture size";
                if (p->width > kMaxWidth || p->height > kMaxHeight)
                    return "video too large: " + std::to_string(p->width) + " x " +
                           std::to_string(p->height);
                picture = true;
            } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
                if (!playedSound(p->codec_id)) return "video sound codec not played";
            } else {
                st->discard = AVDISCARD_ALL;
            }
        }
        return picture ? "" : "no video stream";
    }

    std::string openCodec(int index, AVCodecContext** out) {
        AVStream* s = fmt->streams[index];
        const AVCodec* codec = nullptr;
        av->find_best_stream(fmt, s->codecpar->codec_type, index, -1, &codec, 0);
        if (!codec) return "no decoder for the video's format";
        if (!playedVideo(codec->id) && !playedSound(codec->id)) return "video codec not played";
        AVCodecContext* c = av->codec_alloc_context3(codec);
        if (!c) return "out of memory";
        *out = c;
        if (av->codec_parameters_to_context(c, s->codecpar) < 0) return "bad stream parameters";
        c->thread_count = 1;
        if (av->codec_open2(c, codec, nullptr) < 0) return "the video's codec does not open";
        return {};
    }

    // The picture decoder (pictures) or the sound decoder (!pictures), each over the same bytes
    // with its own reading position; the other kind of stream is never decoded.
    std::string open(std::shared_ptr<const FfmpegApi> api, const Source& data, bool pictures) {
        library = std::move(api);
        av = library.get();
        bytes = &data;
        auto* buffer = static_cast<unsigned char*>(av->malloc(kIoBuffer));
        if (!buffer) return "out of memory";
        io = av->io_alloc_context(buffer, kIoBuffer, 0, this, read, nullptr, seek);
        if (!io) {
            av->free(buffer);
            return "out of memory";
        }
        fmt = av->format_alloc_context();
        if (!fmt) return "out of memory";
        fmt->pb = io;
        fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
        fmt->format_whitelist = av->strdup(kFormats);
        fmt->codec_whitelist = av->strdup(kCodecs);
        if (av->format_open_input(&fmt, nullptr, nullptr, nullptr) < 0) {
            fmt = nullptr;  // freed by FFmpeg on failure
            return "not a video file";
        }
        // Everything that decides whether the file may play is read from its headers, before
        // FFmpeg decodes anything (probing the streams decodes frames: a 16000 x 16000 picture
        // would cost its memory first and be refused after).
        if (std::string why = checkHeaders(); !why.empty()) return why;
        const AVMediaType skipped = pictures ? AVMEDIA_TYPE_AUDIO : AVMEDIA_TYPE_VIDEO;
        for (unsigned i = 0; i < fmt->nb_streams; ++i)
            if (fmt->streams[i]->codecpar->codec_type == skipped)
                fmt->streams[i]->discard = AVDISCARD_ALL;
        if (av->format_find_stream_info(fmt, nullptr) < 0) return "video streams unreadable";
        if (fmt->duration != AV_NOPTS_VALUE &&
            fmt->duration > static_cast<std::int64_t>(kMaxSeconds * AV_TIME_BASE))
            return "video longer than " + std::to_string(static_cast<int>(kMaxSeconds)) + " s";
        videoIndex = av->find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (videoIndex < 0) return "no video stream";
        AVCodecParameters* p = fmt->streams[videoIndex]->codecpar;
        if (p->width <= 0 || p->height <= 0) return "video without a picture size";
        if (p->width > kMaxWidth || p->height > kMaxHeight)
            return "video too large: " + std::to_string(p->width) + " x " +
                   std::to_string(p->height);
        if (pictures) {
            if (std::string why = openCodec(videoIndex, &video); !why.empty()) return why;
            audioIndex = av->find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
        } else {
            audioIndex = av->find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
            if (audioIndex < 0) return "no sound";
            if (std::string why = openCodec(audioIndex, &audio); !why.empty()) return why;
            AVChannelLayout in = audio->ch_layout;
            if (in.order == AV_CHANNEL_ORDER_UNSPEC)
                av->channel_layout_default(&in, std::max(1, in.nb_channels));
            AVChannelLayout stereo{};
            av->channel_layout_default(&stereo, 2);
            if (av->swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, kSoundRate, &in,
                                        audio->sample_fmt, audio->sample_rate, 0, nullptr) < 0 ||
                av->swr_init(swr) < 0)
                return "the video's sound cannot be converted";
        }
        packet = av->packet_alloc();
        frame = av->frame_alloc();
        if (!packet || !frame) return "out of memory";
        return {};
    }

    // Seconds the container's headers give, or 0 when they do not say.
    double headerSeconds() const {
        if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
            return static_cast<double>(fmt->duration) / AV_TIME_BASE;
        AVStream* s = fmt->streams[videoIndex];
        if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
            return static_cast<double>(s->duration) * av_q2d(s->time_base);
        return 0;
    }

    double seconds(std::int64_t ts, int index) const {
        AVStream* s = fmt->streams[index];
        std::int64_t start = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
        return static_cast<double>(ts - start) * av_q2d(s->time_base);
    }

    // Decodes the whole sound track into `out` as fast as the stream takes it: waits while
    // the stream is a kSoundAheadSeconds ahead, stops when it is closed, at kMaxSeconds, or at
    // the end. Runs on the sound's worker thread.
    void streamSound(PcmStream& out) {
        std::vector<std::int16_t> pcm;
        std::size_t given = 0;  // frames so far
        const auto cap = static_cast<std::size_t>(kMaxSeconds * kSoundRate);
        auto give = [&](int frames) {
            for (std::size_t at = 0; at < static_cast<std::size_t>(frames) && given < cap;) {
                if (out.closed()) return false;
                std::size_t n =
                    out.write(pcm.data() + at * 2,
                              std::min(static_cast<std::size_t>(frames) - at, cap - given));
                at += n;
                given += n;
                if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return given < cap;
        };
        auto drain = [&] {
            while (av->codec_receive_frame(audio, frame) >= 0) {
                int room = frame->nb_samples * 2 + 256;
                pcm.resize(static_cast<size_t>(room) * 2);
                auto* dst = reinterpret_cast<std::uint8_t*>(pcm.data());
                int n = av->swr_convert(swr, &dst, room,
                                        const_cast<const std::uint8_t**>(frame->extended_data),
                                        frame->nb_samples);
                if (n > 0 && !give(n)) return false;
            }
            return true;
        };
        while (!out.closed()) {
            if (av->read_frame(fmt, packet) < 0) {
                av->codec_send_packet(audio, nullptr);
                drain();
                break;
            }
            bool more = true;
            if (packet->stream_index == audioIndex && av->codec_send_packet(audio, packet) >= 0)
                more = drain();
            av->packet_unref(packet);
            if (!more) break;
        }
        out.finish();
    }

    // The next decoded picture into `frame`; false at the end of the video.
    bool nextPicture(double* time) {
        for (;;) {
            int r = av->codec_receive_frame(video, frame);
            if (r >= 0) {
                std::int64_t ts = frame->best_effort_timestamp;
                *time = ts == AV_NOPTS_VALUE ? 0 : seconds(ts, videoIndex);
                return true;
            }
            if (r == AVERROR_EOF) return false;
            if (readDone) {
                if (videoFlushed) return false;
                videoFlushed = true;
                av->codec_send_packet(video, nullptr);
                continue;
            }
            if (av->read_frame(fmt, packet) < 0) {
                readDone = true;
                continue;
            }
            if (packet->stream_index == videoIndex) av->codec_send_packet(video, packet);
            av->packet_unref(packet);
        }
    }

    bool toRgba(DecodedImage& out, int w, int h) {
        if (!sws || swsFormat != frame->format || swsW != frame->width || swsH != frame->height) {
            if (sws) av->sws_freeContext(sws);
            swsFormat = frame->format;
            swsW = frame->width;
            swsH = frame->height;
            sws = av->sws_getContext(swsW, swsH, static_cast<AVPixelFormat>(swsFormat), w, h,
                                     AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        }
        if (!sws) return false;
        out.w = w;
        out.h = h;
        out.rgba.resize(static_cast<size_t>(w) * h * 4);
        std::uint8_t* dst[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
        int stride[4] = {w * 4, 0, 0, 0};
        return av->sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride) > 0;
    }
};

VideoClip::~VideoClip() {
    stopSound();
}

void VideoClip::stopSound() {
    if (sound_) sound_->close();
    if (soundThread_.joinable()) soundThread_.join();
}

bool VideoClip::looksLikeVideo(const std::vector<std::uint8_t>& bytes, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (bytes.empty()) return fail("empty video file");
    // WebM and Matroska are EBML documents: they open with its magic number.
    static constexpr std::uint8_t kEbml[] = {0x1a, 0x45, 0xdf, 0xa3};
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), kEbml, 4) == 0) return true;
    // MP4 and QuickTime open with an 'ftyp' box: a big-endian size, the type, a brand, a
    // version and a few more brands. A size that cannot be one is a file of something else.
    if (bytes.size() >= 16 && std::memcmp(bytes.data() + 4, "ftyp", 4) == 0) {
        std::uint32_t size = static_cast<std::uint32_t>(bytes[0]) << 24 |
                             static_cast<std::uint32_t>(bytes[1]) << 16 |
                             static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
        if (size >= 16 && size <= 4096 && size <= bytes.size()) return true;
    }
    return fail("not a WebM or MP4 file");
}

std::shared_ptr<VideoClip> VideoClip::open(std::vector<std::uint8_t> bytes, std::string* error) {
    if (!looksLikeVideo(bytes, error)) return nullptr;
    std::shared_ptr<VideoClip> clip(new VideoClip());
    clip->source_ = std::make_unique<Source>(std::move(bytes));
    return clip;
}

VideoClip::Step VideoClip::fail(std::string why, std::string* error) {
    if (error) *error = std::move(why);
    phase_ = Phase::Failed;
    playing_.reset();
    library_.reset();
    return Step::Failed;
}

// One phase per call, each a few milliseconds at most: loading the libraries (mapped on a
// worker thread where frames run on the wall clock), opening the file (FFmpeg reads its headers
// and the first packets), decoding the first picture.
VideoClip::Step VideoClip::prepare(std::string* error) {
    switch (phase_) {
        case Phase::Library: {
            bool ready = false;
            library_ = FfmpegLibrary::holdWhenMapped(&ready);
            if (!ready) return Step::Working;
            if (!library_) return fail("video library unavailable", error);
            phase_ = Phase::Open;
            return Step::Working;
        }
        case Phase::Open: {
            playing_ = std::make_unique<Decoder>();
            if (std::string why = playing_->open(library_, *source_, true); !why.empty())
                return fail(why, error);
            library_.reset();  // the picture decoder holds FFmpeg from here on
            AVCodecParameters* p = playing_->fmt->streams[playing_->videoIndex]->codecpar;
            double scale = std::min({1.0, static_cast<double>(kShowWidth) / p->width,
                                     static_cast<double>(kShowHeight) / p->height});
            width_ = std::max(2, static_cast<int>(p->width * scale) & ~1);
            height_ = std::max(2, static_cast<int>(p->height * scale) & ~1);
            // Reading the whole file for its length would keep the veil up for seconds on a
            // long ad: the headers say it, and playback stops at the cap whatever they said.
            double seconds = playing_->headerSeconds();
            duration_ = seconds > 0 ? std::min(seconds, kMaxSeconds) : kMaxSeconds;
            hasSound_ = playing_->audioIndex >= 0;
            phase_ = Phase::First;
            return Step::Working;
        }
        case Phase::First:
            // A file whose first picture does not decode fails before anything is shown.
            if (!playing_->nextPicture(&pendingTime_)) return fail("video does not decode", error);
            havePending_ = true;
            phase_ = Phase::Ready;
            return Step::Ready;
        case Phase::Ready:
            return Step::Ready;
        case Phase::Failed:
            break;
    }
    return Step::Failed;
}

std::shared_ptr<PcmStream> VideoClip::startSound() {
    if (phase_ != Phase::Ready || !hasSound_ || sound_) return nullptr;
    sound_ = std::make_shared<PcmStream>(static_cast<std::size_t>(kSoundAheadSeconds * kSoundRate));
    // The worker opens a decoder of its own over the same bytes (they never change while the
    // clip lives) and holds FFmpeg while it runs.
    soundThread_ = std::thread([stream = sound_, bytes = source_.get(), api = playing_->library] {
        Decoder d;
        if (d.open(api, *bytes, false).empty()) d.streamSound(*stream);
        stream->finish();
    });
    return sound_;
}

const DecodedImage* VideoClip::pictureAt(double t) {
    if (finished_ || !playing_ || phase_ != Phase::Ready) return nullptr;
    bool due = false;
    for (;;) {
        if (!havePending_) {
            if (!playing_->nextPicture(&pendingTime_) || pendingTime_ > kMaxSeconds) {
                finished_ = true;
                break;
            }
            havePending_ = true;
        }
        if (pendingTime_ > t) break;
        havePending_ = false;
        if (playing_->toRgba(picture_, width_, height_)) due = true;
    }
    return due ? &picture_ : nullptr;
}

}  // namespace platform

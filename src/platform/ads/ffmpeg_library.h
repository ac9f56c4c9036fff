// FFmpeg's libraries for ad videos, loaded when a video is about to be shown instead of at
// process start (the way the network library is): libavformat with what it brings
// (libavcodec, libavutil, libswresample) and libswscale for turning pictures into RGBA. Mapped,
// they and what they pull in hold about 20 MiB, so they are open only while a video is being
// made ready or played: every user holds them (hold()), and when the last hold goes they are
// closed again. Some of what they pull in (libopenmpt, libx265, libgio, ...) can never be
// unloaded by the dynamic loader once mapped, which is why a video waiting to be shown is not
// checked with them (VideoClip::open). The headers are included for their types and constants
// only; every call goes through the tables below. Where a library is missing, videos fail to
// show ("video library unavailable") and the game goes on.
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform {

struct FfmpegApi {
    // libavformat
    AVFormatContext* (*format_alloc_context)();
    int (*format_open_input)(AVFormatContext** ps, const char* url, const AVInputFormat* fmt,
                             AVDictionary** options);
    int (*format_find_stream_info)(AVFormatContext* ic, AVDictionary** options);
    int (*find_best_stream)(AVFormatContext* ic, enum AVMediaType type, int wanted, int related,
                            const AVCodec** decoder, int flags);
    void (*format_close_input)(AVFormatContext** s);
    int (*read_frame)(AVFormatContext* s, AVPacket* pkt);
    AVIOContext* (*io_alloc_context)(unsigned char* buffer, int size, int write_flag, void* opaque,
                                     int (*read)(void*, uint8_t*, int),
                                     int (*write)(void*, uint8_t*, int),
                                     int64_t (*seek)(void*, int64_t, int));
    void (*io_context_free)(AVIOContext** s);
    // libavcodec
    AVCodecContext* (*codec_alloc_context3)(const AVCodec* codec);
    int (*codec_parameters_to_context)(AVCodecContext* codec, const AVCodecParameters* par);
    int (*codec_open2)(AVCodecContext* avctx, const AVCodec* codec, AVDictionary** options);
    int (*codec_send_packet)(AVCodecContext* avctx, const AVPacket* avpkt);
    int (*codec_receive_frame)(AVCodecContext* avctx, AVFrame* frame);
    void (*codec_free_context)(AVCodecContext** avctx);
    AVPacket* (*packet_alloc)();
    void (*packet_free)(AVPacket** pkt);
    void (*packet_unref)(AVPacket* pkt);
    // libavutil
    void* (*malloc)(size_t size);
    void (*free)(void* ptr);
    char* (*strdup)(const char* s);
    AVFrame* (*frame_alloc)();
    void (*frame_free)(AVFrame** frame);
    void (*log_set_level)(int level);
    void (*channel_layout_default)(AVChannelLayout* ch_layout, int nb_channels);
    // libswresample
    int (*swr_alloc_set_opts2)(SwrContext** ps, const AVChannelLayout* out_ch_layout,
                               enum AVSampleFormat out_sample_fmt, int out_sample_rate,
                               const AVChannelLayout* in_ch_layout,
                               enum AVSampleFormat in_sample_fmt, int in_sample_rate,
                               int log_offset, void* log_ctx);
    int (*swr_init)(SwrContext* s);
    int (*swr_convert)(SwrContext* s, uint8_t** out, int out_count, const uint8_t** in,
                       int in_count);
    void (*swr_free)(SwrContext** s);
    // libswscale
    SwsContext* (*sws_getContext)(int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW,
                                  int dstH, enum AVPixelFormat dstFormat, int flags,
                                  SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param);
    int (*sws_scale)(SwsContext* c, const uint8_t* const srcSlice[], const int srcStride[],
                     int srcSliceY, int srcSliceH, uint8_t* const dst[], const int dstStride[]);
    void (*sws_freeContext)(SwsContext* c);
};

class FfmpegLibrary {
  public:
    // The loaded libraries, or nullptr when they cannot be loaded (logged once as a warning).
    static const FfmpegApi* get();
    // The same table, kept loaded while the hold lives; the libraries close when the last hold
    // goes (the next hold opens them again: 20-30 ms of mapping and relocating, which is why a
    // video's worker takes it). nullptr when they cannot be loaded. Any thread; a hold may go
    // on another thread than the one that took it.
    static std::shared_ptr<const FfmpegApi> hold();
    // Holds alive now (tests).
    static int holds();
    // Tests: load libavformat under another name from the next get() on ("" for the real one).
    static void useNameForTesting(const char* soname);
};

}  // namespace platform

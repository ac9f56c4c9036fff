/*
 * Fills one table of FFmpeg functions from two libraries opened at run time, and counts its users
 * so that both close together. library() binds libavformat's handle first and then takes the
 * scaler's entries from scaleLibrary(). Loading, closing and the count all happen under one mutex,
 * as holds come and go on several threads.
 */
#include "platform/ads/ffmpeg_library.h"

#include <malloc.h>

#include <mutex>
#include <string>

#include "platform/core/lazy_library.h"

namespace platform {
namespace {

// Two steps, so that the version macro is expanded before it is quoted: a major version of 60
// gives "60", where a single step would give the macro's name.
#define LP_STR2(x) #x
#define LP_STR(x) LP_STR2(x)

// The scaler comes on its own; the rest is found through libavformat's handle, which also
// reaches the libraries it depends on.
struct ScaleApi {
    decltype(FfmpegApi::sws_getContext) getContext;
    decltype(FfmpegApi::sws_scale) scale;
    decltype(FfmpegApi::sws_freeContext) freeContext;
};

using ScaleLibrary = LazyLibrary<ScaleApi>;
using Library = LazyLibrary<FfmpegApi>;

bool bindScale(void* h, ScaleApi& a) {
    // Binding stops at the first missing symbol, and one missing symbol fails the whole library.
    return ScaleLibrary::bind(h, a.getContext, "sws_getContext") &&
           ScaleLibrary::bind(h, a.scale, "sws_scale") &&
           ScaleLibrary::bind(h, a.freeContext, "sws_freeContext");
}

ScaleLibrary& scaleLibrary() {
    static ScaleLibrary l("libswscale.so." LP_STR(LIBSWSCALE_VERSION_MAJOR),
                          "video library unavailable", "video scaler", bindScale);
    return l;
}

bool bindFfmpeg(void* h, FfmpegApi& a) {
    // The types come from the headers FFmpeg was compiled against here, so the file name asks for
    // that same major version; another one may lay out its structs differently.
    bool ok = Library::bind(h, a.format_alloc_context, "avformat_alloc_context") &&
              Library::bind(h, a.format_open_input, "avformat_open_input") &&
              Library::bind(h, a.format_find_stream_info, "avformat_find_stream_info") &&
              Library::bind(h, a.find_best_stream, "av_find_best_stream") &&
              Library::bind(h, a.format_close_input, "avformat_close_input") &&
              Library::bind(h, a.read_frame, "av_read_frame") &&
              Library::bind(h, a.io_alloc_context, "avio_alloc_context") &&
              Library::bind(h, a.io_context_free, "avio_context_free") &&
              Library::bind(h, a.codec_alloc_context3, "avcodec_alloc_context3") &&
              Library::bind(h, a.codec_parameters_to_context, "avcodec_parameters_to_context") &&
              Library::bind(h, a.codec_open2, "avcodec_open2") &&
              Library::bind(h, a.codec_send_packet, "avcodec_send_packet") &&
              Library::bind(h, a.codec_receive_frame, "avcodec_receive_frame") &&
              Library::bind(h, a.codec_free_context, "avcodec_free_context") &&
              Library::bind(h, a.packet_alloc, "av_packet_alloc") &&
              Library::bind(h, a.packet_free, "av_packet_free") &&
              Library::bind(h, a.packet_unref, "av_packet_unref") &&
              Library::bind(h, a.malloc, "av_malloc") && Library::bind(h, a.free, "av_free") &&
              Library::bind(h, a.strdup, "av_strdup") &&
              Library::bind(h, a.frame_alloc, "av_frame_alloc") &&
              Library::bind(h, a.frame_free, "av_frame_free") &&
              Library::bind(h, a.log_set_level, "av_log_set_level") &&
              Library::bind(h, a.channel_layout_default, "av_channel_layout_default") &&
              Library::bind(h, a.swr_alloc_set_opts2, "swr_alloc_set_opts2") &&
              Library::bind(h, a.swr_init, "swr_init") &&
              Library::bind(h, a.swr_convert, "swr_convert") &&
              Library::bind(h, a.swr_free, "swr_free");
    if (!ok) return false;
    // Opened only once everything else is bound. Without the scaler the whole table fails, so
    // callers never need to test single entries.
    const ScaleApi* scale = scaleLibrary().get();
    if (!scale) return false;
    // These copies point into the scaler's library and are good only while it stays open, which is
    // why the last hold releases both.
    a.sws_getContext = scale->getContext;
    a.sws_scale = scale->scale;
    a.sws_freeContext = scale->freeContext;
    return true;
}

// Once: FFmpeg's own messages about damaged files would only clutter the game's log.
std::string initFfmpeg(const FfmpegApi& a) {
    a.log_set_level(AV_LOG_QUIET);
    return "";
}

Library& library() {
    static Library l("libavformat.so." LP_STR(LIBAVFORMAT_VERSION_MAJOR),
                     "video library unavailable", "video library", bindFfmpeg, initFfmpeg);
    return l;
}

// Guards the libraries' loading and closing, and the count of holds: videos take and drop
// them on their workers.
std::mutex& lock() {
    // Not recursive: code that runs under it, such as the bind functions, must not call
    // FfmpegLibrary or drop a hold.
    static std::mutex m;
    return m;
}
int holdCount = 0;

}  // namespace

const FfmpegApi* FfmpegLibrary::get() {
    std::lock_guard<std::mutex> guard(lock());
    // Counts no hold, so the pointer may be used later only while some hold is alive.
    return library().get();
}

std::shared_ptr<const FfmpegApi> FfmpegLibrary::hold() {
    std::lock_guard<std::mutex> guard(lock());
    const FfmpegApi* api = library().get();
    // A failed load leaves the count as it was, so there is nothing to give back.
    if (!api) return nullptr;
    ++holdCount;
    // The deleter frees no table, it only gives the hold back. Copies of one pointer share a
    // single hold. With two holds, the first to go leaves the count at 1 and returns; the second
    // brings it to 0 and closes the libraries.
    return std::shared_ptr<const FfmpegApi>(api, [](const FfmpegApi*) {
        std::lock_guard<std::mutex> guard(lock());
        if (--holdCount > 0) return;
        library().release();
        scaleLibrary().release();
        // Decoding left many small blocks freed inside malloc's heap: hand their pages back.
        malloc_trim(0);
    });
}

int FfmpegLibrary::holds() {
    std::lock_guard<std::mutex> guard(lock());
    return holdCount;
}

void FfmpegLibrary::useNameForTesting(const char* soname) {
    std::lock_guard<std::mutex> guard(lock());
    // Only libavformat's name changes; the scaler keeps its own.
    library().useNameForTesting(soname);
}

}  // namespace platform

#include "platform/ads/ffmpeg_library.h"

#include <dlfcn.h>
#include <malloc.h>

#include <chrono>
#include <future>
#include <string>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/lazy_library.h"

namespace platform {
namespace {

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
    const ScaleApi* scale = scaleLibrary().get();
    if (!scale) return false;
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

int holdCount = 0;
std::string testName;  // libavformat's name in use when not the real one

const char* formatName() {
    return testName.empty() ? "libavformat.so." LP_STR(LIBAVFORMAT_VERSION_MAJOR)
                            : testName.c_str();
}

// The worker's own handles: they keep the libraries mapped until the hold that follows has
// its own, then go (the loader counts handles, so nothing is unmapped or mapped twice).
struct Mapped {
    void* format = nullptr;
    void* scale = nullptr;
    void close() {
        if (format) dlclose(format);
        if (scale) dlclose(scale);
        format = scale = nullptr;
    }
};
std::future<Mapped> mapping;

bool useWorker() {
    Engine* engine = Engine::current();
    return engine && engine->wallClock();
}

}  // namespace

const FfmpegApi* FfmpegLibrary::get() {
    return library().get();
}

std::shared_ptr<const FfmpegApi> FfmpegLibrary::hold() {
    const FfmpegApi* api = library().get();
    if (!api) return nullptr;
    ++holdCount;
    return std::shared_ptr<const FfmpegApi>(api, [](const FfmpegApi*) {
        if (--holdCount > 0) return;
        library().release();
        scaleLibrary().release();
        // Decoding left many small blocks freed inside malloc's heap: hand their pages back.
        malloc_trim(0);
    });
}

std::shared_ptr<const FfmpegApi> FfmpegLibrary::holdWhenMapped(bool* ready) {
    *ready = true;
    if (holdCount > 0 || !useWorker()) return hold();
    if (!mapping.valid()) {
        std::string format = formatName();
        mapping = std::async(std::launch::async, [format] {
            Mapped m;
            m.format = dlopen(format.c_str(), RTLD_NOW | RTLD_LOCAL);
            m.scale =
                dlopen("libswscale.so." LP_STR(LIBSWSCALE_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
            return m;
        });
    }
    if (mapping.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        *ready = false;
        return nullptr;
    }
    Mapped m = mapping.get();  // the future is empty again: the next first hold maps anew
    auto held = hold();
    m.close();
    return held;
}

int FfmpegLibrary::holds() {
    return holdCount;
}

void FfmpegLibrary::useNameForTesting(const char* soname) {
    testName = soname ? soname : "";
    library().useNameForTesting(soname);
}

}  // namespace platform

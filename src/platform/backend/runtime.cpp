#include "platform/backend/runtime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <thread>

#include "platform/backend/game_pads.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/media/audio_device.h"
#include "platform/media/camera.h"
#include "platform/media/input.h"
#include "platform/media/music_cache.h"
#include "platform/media/raster_cache.h"
#include "platform/media/raster_limits.h"
#include "platform/media/renderer.h"
#include "platform/media/resources.h"
#include "platform/media/screen.h"
#include "platform/services/atomic_file.h"
#include "platform/services/data_folder.h"
#include "platform/services/image_codec.h"

namespace platform {
namespace {
Runtime* gCurrent = nullptr;

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Milliseconds since the process started (for the first-frame figure of the benchmarks).
double processAgeMs() {
    FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char buf[2048];
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = 0;
    const char* p = std::strrchr(buf, ')');
    if (!p) return -1;
    // Field 22 is the start time in clock ticks since boot; the ')' ends field 2.
    int field = 2;
    unsigned long long start = 0;
    for (const char* q = p + 1; *q; ++q) {
        if (*q == ' ') {
            ++field;
            if (field == 22) {
                start = std::strtoull(q + 1, nullptr, 10);
                break;
            }
        }
    }
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    double nowMs = ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
    return nowMs - start * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Milliseconds since the wall-clock instant in LP_BENCH_T0_NS (nanoseconds since the epoch,
// taken by the benchmark just before it starts the process), or -1 without it. Exact, unlike
// the start time of /proc/self/stat (whole clock ticks).
double benchAgeMs() {
    const char* t0 = std::getenv("LP_BENCH_T0_NS");
    if (!t0 || !*t0) return -1;
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    long long now = static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
    return static_cast<double>(now - std::strtoll(t0, nullptr, 10)) / 1e6;
}

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}
}  // namespace

Runtime::Runtime(Engine& engine, RuntimeOptions options)
    : engine_(engine), options_(std::move(options)) {
    if (gCurrent) Log::error("a second runtime was made while one is running");
    if (envSet("LP_BENCH")) std::fprintf(stderr, "bench runtime-start-ms %.1f\n", processAgeMs());
    gCurrent = this;
    if (!RasterLimits::fits(options_.width, options_.height)) {
        if (options_.width > 0 && options_.height > 0)
            Log::warning("window size " + std::to_string(options_.width) + "x" +
                         std::to_string(options_.height) + " is over " + RasterLimits::describe() +
                         "; using 1024x768");
        options_.width = Screen::kDesignWidth;
        options_.height = Screen::kDesignHeight;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Init(0);
    if (!TTF_WasInit()) TTF_Init();
#ifdef __GLIBC__
    // Big blocks (textures, a clip's sound, decoded pictures) always get pages of their own,
    // handed back when freed. Left to itself the allocator raises this bound to the largest
    // block freed so far (a scene's background), and from then on puts such blocks among small
    // ones, where a screen's worth stays after it has gone: the menu after a game held 4 MiB
    // more than a fresh one.
    if (!options_.headless) mallopt(M_MMAP_THRESHOLD, kMmapThresholdBytes);
#endif
    if (!options_.headless) createWindow();
    if (!window_) {
        options_.headless = true;
        createOffscreen(options_.width, options_.height);
    }
    input_ = std::make_unique<Input>(engine_);
    pads_ = std::make_unique<GamePads>(engine_, *input_);
    Screen::setFullScreenHandler([this](bool on) {
        if (!window_) return on;
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            return !on;
        updateScreenSize();
        return on;
    });
    if (options_.fullscreen && window_) Screen::setFullScreen(true);
    engine_.setWallClock(wallClock());
    engine_.addSystem(this);
    engine_.addSystem(input_.get());
}

Runtime::~Runtime() {
    engine_.setWallClock(false);
    engine_.removeSystem(input_.get());
    engine_.removeSystem(this);
    Screen::setFullScreenHandler({});
    pads_.reset();
    input_.reset();
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (target_) SDL_FreeSurface(target_);
    if (window_) {
        RasterCache::setFolder({});
        MusicCache::setFolder({});
        SDL_StopTextInput();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    Screen::setSize(Screen::kDesignWidth, Screen::kDesignHeight, 1);
    if (gCurrent == this) gCurrent = nullptr;
}

Runtime* Runtime::current() {
    return gCurrent;
}

bool Runtime::hasAudioDevice() const {
    return AudioDevice::playbackAvailable();
}

void Runtime::createOffscreen(int w, int h) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        Log::error(std::string("cannot make the offscreen target: ") + SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        surface = nullptr;
    }
    if (renderer_) renderer_->setTarget(nullptr);  // drop textures of the old target first
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (target_) SDL_FreeSurface(target_);
    target_ = surface;
    sdlRenderer_ = sdl;
    if (renderer_)
        renderer_->setTarget(sdl);
    else
        renderer_ = std::make_unique<Renderer>(engine_, sdl);
    if (sdl) renderer_->setTargetSurface(surface);
    renderer_->setOutputSize(w, h);
    renderer_->setExactAtOnce(!options_.renderHeadlessFrames);
    Screen::setSize(w, h, 1);
}

void Runtime::resize(int w, int h) {
    if (!RasterLimits::fits(w, h)) {
        if (w > 0 && h > 0)
            Log::warning("cannot resize to " + std::to_string(w) + "x" + std::to_string(h) +
                         ", over " + RasterLimits::describe());
        return;
    }
    if (window_) {
        SDL_SetWindowSize(window_, w, h);
        updateScreenSize();
        return;
    }
    options_.width = w;
    options_.height = h;
    createOffscreen(w, h);
}

void Runtime::beginFrame() {
    if (window_) {
        if (pollStep_) pollEvents();
    } else {
        pads_->poll();
    }
    pads_->update();
}

void Runtime::endFrame() {
    if (window_) {
        ++stats_.frames;
        if (startLater_) {
            startLater_ = false;
            setWindowIcon();
            pads_->start();
        }
        // A scene's first seconds rasterise its pictures and decode outside pictures and clips
        // on worker threads, whose freed blocks stay in their arenas; and a scene played for
        // minutes makes and drops turned copies, texts and sounds all the while, among blocks
        // that stay. 5 s after a load and every 15 s after that, the sounds of clips not heard
        // lately go (a long game plays dozens of sentences) and the free pages go back, so a
        // long game ends where its first minute was, not at the highest it ever reached.
        if (trimAt_ > 0 && engine_.time() >= trimAt_) {
            trimAt_ = engine_.time() + kTrimEverySeconds;
            Resources::trimClips(Resources::kPlayingClipBytes);
#ifdef __GLIBC__
            malloc_trim(0);
#endif
        }
        // Steps caught up after a sleep are not drawn: only the wake's last one is.
        if (!drawStep_) return;
        // Nothing changed: no drawing, no present (a still screen costs almost nothing).
        double t0 = threadCpuMs();
        bool changed = renderer_->build();
        double t1 = threadCpuMs();
        stats_.buildMs += t1 - t0;
        ++stats_.wakes;
        // Rasters still to be made for a size that holds want the next steps drawn.
        stepChanged_ = changed || renderer_->settling();
        if (changed || presented_ == 0) {
            present(presented_ > 0);
            stats_.drawMs += threadCpuMs() - t1;
            ++presented_;
            if (presented_ == 1) {
                if (envSet("LP_BENCH")) {
                    std::fprintf(stderr, "bench first-frame-ms %.1f\n", processAgeMs());
                    if (double exact = benchAgeMs(); exact >= 0)
                        std::fprintf(stderr, "bench first-frame-exact-ms %.2f\n", exact);
                }
                // After the first picture: opening the sound device takes a while. The window's
                // icon and the game controllers wait one frame more (8 ms of the first frame).
                AudioDevice::openPlayback();
                startLater_ = true;
            }
        }
        return;
    }
    if (options_.renderHeadlessFrames && renderer_->build()) {
        renderer_->render();
        ++presented_;
    }
}

void Runtime::sceneLoaded(std::string_view) {
    Resources::trimClips(Resources::kIdleClipBytes);
#ifdef __GLIBC__
    // What the last screen freed (its objects, texts, clips) lies between live blocks of the
    // heap, where the allocator keeps it for good: its whole pages go back to the system.
    // Headless runs load scenes every few game seconds and have no window to answer for.
    if (window_) malloc_trim(0);
#endif
    if (window_) trimAt_ = engine_.time() + kTrimAfterLoadSeconds;
}

void Runtime::pauseChanged(bool paused) {
    AudioDevice::pausePlayback(paused);
}

void Runtime::drawNow() {
    renderer_->build();
    renderer_->render();
}

int Runtime::run(double seconds, long frames) {
    if (noDisplay_) return 1;
    const double start = engine_.time();
    long done = 0;
    auto finished = [&] {
        return engine_.quitRequested() || (frames >= 0 && done >= frames) ||
               (seconds >= 0 && engine_.time() - start >= seconds - 1e-9);
    };
    if (window_) {
        runWindow(finished, done);
    } else if (options_.realTime) {
        // Headless on the wall clock (benchmarks, tests of threaded work): a frame a period,
        // each as long as the wall clock says.
        using clock = std::chrono::steady_clock;
        auto last = clock::now();
        auto next = last;
        while (!finished()) {
            const double period = engine_.frameDuration();
            auto now = clock::now();
            double dt = std::chrono::duration<double>(now - last).count();
            last = now;
            if (done == 0 || dt <= 0) dt = period;
            engine_.frame(std::min(dt, 0.25));  // a stall is not a leap in the game
            ++done;
            next +=
                std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(period));
            auto after = clock::now();
            if (next < after - std::chrono::milliseconds(100)) next = after;
            std::this_thread::sleep_until(next);
        }
    } else {
        while (!finished()) {
            engine_.frame(engine_.frameDuration());
            ++done;
        }
    }
    if (window_ && envSet("LP_BENCH")) {
        // What a frame costs on this thread: the quad list built once a wake, drawn and
        // presented only when it changed.
        std::fprintf(stderr, "bench frames %ld\nbench presented %ld\nbench wakes %ld\n",
                     stats_.frames, presented_, stats_.wakes);
        std::fprintf(stderr, "bench build-cpu-ms-per-wake %.3f\n",
                     stats_.wakes ? stats_.buildMs / stats_.wakes : 0.0);
        std::fprintf(stderr, "bench draw-cpu-ms-per-presented %.3f\n",
                     presented_ ? stats_.drawMs / presented_ : 0.0);
        std::fprintf(stderr, "bench kpixels-per-presented %.1f\n",
                     presented_ ? stats_.pixels / 1000.0 / presented_ : 0.0);
        std::fprintf(stderr, "bench texture-mib %.1f\n", renderer_->textureBytes() / 1048576.0);
    }
    // A screenshot that was asked for and not written is a failed run, for scripts to see.
    if (!options_.screenshotPath.empty() && !screenshot(options_.screenshotPath)) return 1;
    return 0;
}

FrameGrab Runtime::grabFrame() {
    FrameGrab g;
    if (!sdlRenderer_) return g;
    drawNow();
    g.width = renderer_->outputWidth();
    g.height = renderer_->outputHeight();
    g.pixels.resize(static_cast<size_t>(g.width) * g.height);
    if (SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_RGBA32, g.pixels.data(),
                             g.width * 4) != 0) {
        Log::error(std::string("cannot read the frame: ") + SDL_GetError());
        g = {};
    }
    if (window_) {
        // drawNow took this frame's change; show it, as endFrame would have.
        if (surfaceRenderer_)
            SDL_UpdateWindowSurface(window_);
        else
            SDL_RenderPresent(sdlRenderer_);
        ++presented_;
    }
    return g;
}

Color32 Runtime::grabPixel(int x, int y) {
    FrameGrab g = grabFrame();
    float d = Screen::pixelDensity();
    int px = static_cast<int>(x * d), py = static_cast<int>(y * d);
    if (px < 0 || py < 0 || px >= g.width || py >= g.height) return {0, 0, 0, 0};
    return g.at(px, py);
}

// Only a regular file (or a new one) is a screenshot target: a device such as /dev/full takes
// the bytes and keeps nothing. The picture goes through a temporary and a rename, so a full disk
// leaves no half file and fails the run.
bool Runtime::screenshot(const std::filesystem::path& file) {
    auto fail = [&](const std::string& why) {
        Log::error("cannot write screenshot " + file.string() + ": " + why);
        return false;
    };
    std::error_code ec;
    auto type = std::filesystem::status(file, ec).type();
    if (type != std::filesystem::file_type::not_found &&
        type != std::filesystem::file_type::regular)
        return fail("not a regular file");
    FrameGrab g = grabFrame();
    if (g.width == 0) return fail("no frame");
    DecodedImage image;
    image.w = g.width;
    image.h = g.height;
    image.rgba.resize(g.pixels.size() * 4);
    static_assert(sizeof(Color32) == 4);
    std::memcpy(image.rgba.data(), g.pixels.data(), image.rgba.size());
    std::vector<std::uint8_t> png = ImageCodec::encodePng(image);
    if (png.empty()) return fail("the picture does not encode");
    std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    if (!AtomicFile::write(file, bytes)) return fail("the file cannot be written");
    return true;
}

}  // namespace platform

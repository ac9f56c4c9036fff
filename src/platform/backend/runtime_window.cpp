// Runtime's window side: choosing the drawing path, making the window and its renderer,
// presenting, resizing and turning SDL's events into input.
#include <SDL.h>
#include <SDL_image.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/backend/frame_pacer.h"
#include "platform/backend/render_path.h"
#include "platform/backend/runtime.h"

#include "platform/backend/game_pads.h"
#include "platform/backend/key_map.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/media/input.h"
#include "platform/media/music_cache.h"
#include "platform/media/raster_cache.h"
#include "platform/media/renderer.h"
#include "platform/media/screen.h"
#include "platform/services/data_folder.h"

namespace platform {
namespace {
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
}  // namespace

void Runtime::createWindow() {
    // Keep the rasterising threads from each holding an arena of their own (the bound for big
    // blocks is set with the window's options, before this).
    mallopt(M_ARENA_MAX, 2);
    const RenderPath::Mode mode = RenderPath::wanted();
    bool useGl = RenderPath::tryGl(mode, RenderPath::gpuDevicePresent());
    std::string why;  // why the software path was taken after all
    if (useGl && mode == RenderPath::Mode::Auto) {
        std::string gl = RenderPath::probeGlRemembered();
        if (gl.empty())
            why = "no usable OpenGL";
        else if (RenderPath::isSoftwareRasteriser(gl))
            why = "OpenGL here is " + gl + ", a software rasteriser";
        useGl = why.empty();
    }
    if (!useGl) useSoftwareHints();
#ifdef __linux__
    // Opening the X input method parses the locale's whole Compose table (about 8 ms before
    // the first picture). The game takes no free text, only digits, so it needs no compose
    // sequences; a table the user chose is left alone.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("no display to show the game on (") + SDL_GetError() +
                   "); start it from a desktop session, or run it with --headless");
        noDisplay_ = true;
        return;
    }
    // Without a display SDL falls back to an invisible offscreen window; a game nobody can see
    // should say so and stop, not run on unseen.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && !envSet("SDL_VIDEODRIVER") &&
        (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy")) {
        Log::error(
            "no display to show the game on; start it from a desktop session, or run it "
            "with --headless");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        noDisplay_ = true;
        return;
    }
    if (useGl) {
        // Made for OpenGL from the start, so that SDL does not make the window again for its
        // renderer.
        if (openWindow(SDL_WINDOW_OPENGL))
            sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (sdlRenderer_) {
            std::string gl = RenderPath::glRendererName(sdlRenderer_);
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(sdlRenderer_, &info);
            Log::info(std::string("renderer: ") + (info.name ? info.name : "opengl") + " (" +
                      (gl.empty() ? "unknown GL" : gl) + ")" +
                      (RenderPath::isSoftwareRasteriser(gl) ? ", a software rasteriser" : ""));
        } else {
            why = std::string("no OpenGL renderer: ") + SDL_GetError();
            if (window_) SDL_DestroyWindow(window_);
            window_ = nullptr;
            useSoftwareHints();
        }
    }
    if (!window_) {
        if (!openWindow(0)) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return;
        }
        // In software we draw into the window surface ourselves, so that a frame where only a
        // small thing moved redraws and uploads just that area.
        if (!attachSurfaceRenderer())
            sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (sdlRenderer_)
            Log::info(std::string("renderer: software, ") +
                      (surfaceRenderer_ ? "into the window surface" : "through SDL") +
                      (why.empty() ? "" : " (" + why + ")"));
    }
    if (!sdlRenderer_) {
        Log::warning(std::string("cannot draw in the window, running headless: ") + SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    SDL_StopTextInput();  // on only while a field is focused
    // Pictures rasterised for the window are kept for the next start.
    RasterCache::setFolder(DataFolder::path() / "cache" / "pictures");
    // So is the music, decoded once to PCM for the window's sound device.
    MusicCache::setFolder(DataFolder::path() / "cache" / "music");
    renderer_ = std::make_unique<Renderer>(engine_, sdlRenderer_);
    if (surfaceRenderer_) {
        renderer_->setTargetFormat(targetFormat_);
        renderer_->setTargetSurface(SDL_GetWindowSurface(window_));
    }
    updateScreenSize();
}

bool Runtime::openWindow(std::uint32_t extraFlags) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | extraFlags;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Little Parrot", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height, flags);
    if (!window_) {
        Log::warning(std::string("cannot open a window, running headless: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 240);
    return true;
}

void Runtime::useSoftwareHints() {
    // Software through SDL's own renderer must not load OpenGL for the window either.
    if (!envSet("SDL_RENDER_DRIVER")) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (!envSet("SDL_FRAMEBUFFER_ACCELERATION"))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

bool Runtime::attachSurfaceRenderer() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) return false;
    if (renderer_) renderer_->setTarget(nullptr);  // textures of the old renderer go first
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    sdlRenderer_ = sdl;
    surfaceRenderer_ = true;
    targetFormat_ = surface->format->format;
    if (renderer_) {
        renderer_->setTarget(sdl);
        renderer_->setTargetFormat(targetFormat_);
        renderer_->setTargetSurface(surface);
    }
    return true;
}

void Runtime::present(bool changesOnly) {
    if (!surfaceRenderer_) {
        renderer_->render();
        SDL_RenderPresent(sdlRenderer_);
        return;
    }
    const auto& rects =
        changesOnly ? renderer_->renderChanges() : (renderer_->render(), std::vector<SDL_Rect>{});
    SDL_RenderFlush(sdlRenderer_);
    long pixels = 0;
    for (const SDL_Rect& r : rects) pixels += static_cast<long>(r.w) * r.h;
    stats_.pixels += rects.empty()
                         ? static_cast<long>(renderer_->outputWidth()) * renderer_->outputHeight()
                         : pixels;
    if (rects.empty())
        SDL_UpdateWindowSurface(window_);
    else
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

void Runtime::runWindow(const std::function<bool()>& finished, long& done) {
    using clock = std::chrono::steady_clock;
    const auto begin = clock::now();
    auto now = [&] { return std::chrono::duration<double>(clock::now() - begin).count(); };
    FramePacer pacer(engine_.frameDuration());
    bool event = false;
    while (!finished()) {
        pacer.setPeriod(engine_.frameDuration());
        // Controllers are read by polling: with one plugged in, every step is woken for.
        pacer.setPolling(SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_NumJoysticks() > 0);
        int steps = pacer.due(now(), event);
        if (steps == 0) {
            // An event waits in the queue for the next step (one came a step ahead already).
            if (event)
                SDL_Delay(static_cast<Uint32>(std::max(1.0, (pacer.nextStep() - now()) * 1000)));
            else
                event = waitForEvent(pacer.wakeTime() - now());
            continue;
        }
        int ran = 0;
        for (; ran < steps && !finished(); ++ran) {
            pollStep_ = ran == 0;
            drawStep_ = ran == steps - 1;
            engine_.frame(engine_.frameDuration());
            ++done;
        }
        pollStep_ = drawStep_ = true;
        pacer.ran(ran, engine_.time(), engine_.nextWake(), stepChanged_ || event, engine_.paused());
        event = false;
        stepChanged_ = false;
        double left = pacer.wakeTime() - now();
        if (left > 0) event = waitForEvent(left);
    }
}

bool Runtime::waitForEvent(double seconds) {
    const int ms = static_cast<int>(std::ceil(seconds * 1000));
    if (ms <= 0) return false;
    if (SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_NumJoysticks() > 0) {
        // SDL waits for a controller by polling every millisecond: sleep instead.
        SDL_Delay(static_cast<Uint32>(ms));
        return false;
    }
    // Leaves the event in the queue, for the next step to take.
    return SDL_WaitEventTimeout(nullptr, ms) == 1;
}

void Runtime::updateScreenSize() {
    if (!window_) return;
    int lw = 0, lh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window_, &lw, &lh);
    SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh);
    if (lw < 1 || lh < 1) return;
    // The old window surface is gone after a resize; draw into the new one.
    if (surfaceRenderer_ && renderer_) {
        attachSurfaceRenderer();
        SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh);
    }
    if (ow < 1 || oh < 1) ow = lw, oh = lh;
    renderer_->setOutputSize(ow, oh);
    const float density = static_cast<float>(ow) / static_cast<float>(lw);
    // The largest window it may become: the desktop at full screen, on the display that draws
    // the design largest (desktop modes are in the same units as the window's size).
    int bestW = 0, bestH = 0;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDesktopDisplayMode(i, &mode) != 0 || mode.w < 1 || mode.h < 1) continue;
        auto scale = [](int w, int h) {
            return std::min(w / float(Screen::kDesignWidth), h / float(Screen::kDesignHeight));
        };
        if (bestW == 0 || scale(mode.w, mode.h) > scale(bestW, bestH))
            bestW = mode.w, bestH = mode.h;
    }
    Screen::setLargest(bestW, bestH, density);
    Screen::setSize(lw, lh, density);
}

void Runtime::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                windowClosed_ = true;
                engine_.quit();
                break;
            case SDL_DISPLAYEVENT:  // a display came or went: the largest window may differ
                updateScreenSize();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                    updateScreenSize();
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED) renderer_->invalidate();
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        windowHidden_ = true;
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        windowHidden_ = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        windowUnfocused_ = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        windowUnfocused_ = false;
                        break;
                    default:
                        break;
                }
                followWindowState();
                break;
            // Touch is handled from finger events; the mouse copies SDL makes of them are
            // dropped so a tap is one press.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input_->enqueue({Input::Kind::Down, {float(e.button.x), float(e.button.y)}});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input_->enqueue({Input::Kind::Up, {float(e.button.x), float(e.button.y)}});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input_->enqueue({Input::Kind::Move, {float(e.motion.x), float(e.motion.y)}});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int w = 0, h = 0;
                SDL_GetWindowSize(window_, &w, &h);
                Vec2 px{e.tfinger.x * w, e.tfinger.y * h};
                auto kind = e.type == SDL_FINGERDOWN ? Input::Kind::Down
                            : e.type == SDL_FINGERUP ? Input::Kind::Up
                                                     : Input::Kind::Move;
                // One pointer: the first finger down owns it until it lifts.
                if (kind == Input::Kind::Down) {
                    if (fingerDown_) break;
                    fingerDown_ = true;
                    finger_ = e.tfinger.fingerId;
                } else if (!fingerDown_ || e.tfinger.fingerId != finger_) {
                    break;
                }
                if (kind == Input::Kind::Up) fingerDown_ = false;
                input_->enqueue({kind, px});
                break;
            }
            case SDL_TEXTINPUT:
                input_->enqueue({Input::Kind::Text, {}, e.text.text});
                break;
            case SDL_KEYDOWN:
                // Escape is not quit: children press keys (it goes back one step).
                enqueueKey(e.key);
                break;
            default:
                pads_->handle(e);
                break;
        }
    }
}

void Runtime::followWindowState() {
    engine_.setPaused(windowHidden_ || windowUnfocused_);
}

void Runtime::enqueueKey(const SDL_KeyboardEvent& k) {
    if (auto p = KeyMap::of(k.keysym, k.repeat != 0)) input_->enqueueKey(p->key, p->digit);
}

void Runtime::setWindowIcon() {
    auto file = Assets::resolve("images/icon", {".png"});
    if (!file || !window_) return;
    if (SDL_Surface* icon = IMG_Load(file->string().c_str())) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
}

}  // namespace platform

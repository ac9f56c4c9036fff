// The media side of the engine, made once beside an Engine by main.cpp and by tests: the window
// (or a headless offscreen surface of the same size), the renderer, input, audio device.
// It hooks into the engine's frame: input in beginFrame; rendering in endFrame.
//   window:   steps of 1/targetFrameRate on the wall clock; sleeps until the next step that
//             something asked for or an event (FramePacer), catching up the steps it slept
//             through; draws the last of them, and presents only when it changed
//   headless: no window, no audio device (sources keep state only); virtual time, each frame
//             1/targetFrameRate, as fast as possible; frames are drawn into the offscreen
//             surface when a screenshot or pixel is asked for (or every changed frame with
//             renderHeadlessFrames), so a headless frame is a real frame
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_KeyboardEvent;

namespace platform {

class GamePads;
class Input;
class Renderer;

struct RuntimeOptions {
    bool headless = true;
    int width = 1024, height = 768;  // logical window size
    bool fullscreen = false;
    std::string screenshotPath;         // written at the end of run() when set
    bool realTime = false;              // headless only: pace frames on the wall clock
    bool renderHeadlessFrames = false;  // headless: draw every changed frame (benchmarks)
};

// A captured frame: RGBA pixels in output pixels.
struct FrameGrab {
    int width = 0, height = 0;
    std::vector<Color32> pixels;
    Color32 at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class Runtime : public EngineSystem {
  public:
    Runtime(Engine& engine, RuntimeOptions options = {});
    ~Runtime() override;
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime* current();

    // The main loop: runs until quit (window closed, engine.quit()), `seconds` of game time or
    // `frames` frames (negative = no limit), then writes the screenshot when one is set.
    // Returns 0, or 1 when the screenshot asked for could not be written.
    // Escape does not quit (children press keys). Returns the exit code.
    int run(double seconds = -1, long frames = -1);

    // Draws the current scene now and writes it as PNG; false (and a log line) on failure.
    bool screenshot(const std::filesystem::path& file);
    FrameGrab grabFrame();
    Color32 grabPixel(int x, int y);  // logical pixels

    // Headless: resize the offscreen target (a window is resized by its user).
    void resize(int width, int height);

    bool headless() const { return options_.headless; }
    bool hasWindow() const { return window_ != nullptr; }
    // Frames follow the wall clock (a window, or headless paced in real time); the engine is
    // told so (Engine::wallClock) for the layers that must not look up here.
    bool wallClock() const { return hasWindow() || options_.realTime; }
    bool hasAudioDevice() const;
    Input& input() { return *input_; }
    // Game controllers: started by themselves after a window's first frame; without a window
    // (tests) when asked, their events then taken at every frame.
    GamePads& gamePads() { return *pads_; }
    Renderer& renderer() { return *renderer_; }
    const RuntimeOptions& options() const { return options_; }
    long presentedFrames() const { return presented_; }  // frames drawn to the screen

    void beginFrame() override;
    void endFrame() override;
    void pauseChanged(bool paused) override;
    void sceneLoaded(std::string_view name) override;

  private:
    void createWindow();
    bool openWindow(std::uint32_t extraFlags);
    void useSoftwareHints();
    void createOffscreen(int w, int h);
    void pollEvents();
    void enqueueKey(const SDL_KeyboardEvent& key);
    void updateScreenSize();
    void drawNow();
    void setWindowIcon();
    void present(bool changesOnly);
    bool attachSurfaceRenderer();

    Engine& engine_;
    RuntimeOptions options_;
    SDL_Window* window_ = nullptr;
    // Game time at which idle clips' sounds and the heap are trimmed again after a scene load,
    // once the scene's first work is done, and then every kTrimEverySeconds (0: not yet).
    double trimAt_ = 0;
    static constexpr double kTrimAfterLoadSeconds = 5;
    static constexpr double kTrimEverySeconds = 15;
    static constexpr int kMmapThresholdBytes = 128 * 1024;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Surface* target_ = nullptr;  // headless offscreen surface
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<GamePads> pads_;
    long presented_ = 0;
    bool startLater_ = false;  // the icon and the controllers, in the frame after the first
    // The window's loop: sleeps between wakes, runs the steps due (FramePacer).
    void runWindow(const std::function<bool()>& finished, long& done);
    bool waitForEvent(double seconds);
    bool pollStep_ = true;     // this step takes the window's events
    bool drawStep_ = true;     // this step is drawn (the last of a wake)
    bool stepChanged_ = true;  // the last drawn step changed the picture
    struct {
        long frames = 0, wakes = 0;
        long pixels = 0;                 // drawn and presented
        double buildMs = 0, drawMs = 0;  // CPU time of this thread
    } stats_;                            // window frames, for the benchmarks
    bool drawnSinceBuild_ = false;
    bool windowClosed_ = false;
    bool noDisplay_ = false;          // a window was wanted and there is no display
    bool surfaceRenderer_ = false;    // software drawing straight into the window's surface
    std::uint32_t targetFormat_ = 0;  // that surface's pixel format
    // The game pauses while the window is hidden, minimised or not in front.
    bool windowHidden_ = false, windowUnfocused_ = false;
    void followWindowState();
    bool fingerDown_ = false;
    long long finger_ = 0;
};

}  // namespace platform

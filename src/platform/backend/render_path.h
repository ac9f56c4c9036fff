// Which way a window is drawn: OpenGL, or in software straight into the window's own surface.
// OpenGL only pays with a GPU behind it; OpenGL on a software rasteriser (llvmpipe on a virtual
// machine, a machine booted with nomodeset, Xvfb on a GPU host) costs tens of times the CPU and
// ~90 MiB more than our own software path. So on "auto" OpenGL is tried only where a GPU device
// exists, and only after a short-lived child process has made a GL context and read what it
// runs on: a software rasteriser (or no GL at all) keeps the window on the software path. The
// probe runs in a child because a GL driver, once loaded, stays in the process (LLVM alone is
// ~45 MiB). Its answer is kept in the data folder for later starts on the same boot with the
// same display and GL variables, so only the first start pays for it (~85 ms of waiting here).
// "software" and "gl" force a path (gl: even on a software rasteriser).
// The choice comes from LP_RENDERER when it is set, else the setting video.renderer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct SDL_Renderer;

namespace platform {

class RenderPath {
  public:
    enum class Mode { Auto, Software, Gl };

    // "auto", "software", "gl" (any case); anything else is Auto (and logged once).
    static Mode parse(std::string_view text);
    // LP_RENDERER if set and not empty, else the setting video.renderer (default auto).
    static Mode wanted();
    // Whether the machine has a GPU device node a GL driver could use.
    static bool gpuDevicePresent();
    // Whether to try an OpenGL renderer first.
    static bool tryGl(Mode mode, bool gpuDevice) {
        return mode == Mode::Gl || (mode == Mode::Auto && gpuDevice);
    }
    // Whether a GL_RENDERER string names a software rasteriser (llvmpipe, softpipe, swrast...).
    static bool isSoftwareRasteriser(std::string_view glRenderer);
    // Makes a hidden GL window and context in a child process and returns its GL_RENDERER
    // string, or "" when there is no usable OpenGL (or the child took over a few seconds).
    // Call before the video subsystem is initialised (the child must not share its display).
    static std::string probeGl();
    // probeGl(), or its answer remembered from an earlier start with the same fingerprint.
    static std::string probeGlRemembered();
    // What the probe's answer depends on: the boot, the display, the variables that choose a
    // GL driver. Empty when the boot cannot be told (then nothing is remembered).
    static std::string fingerprint();
    static void remember(const std::string& fingerprint, const std::string& glRenderer);
    static std::optional<std::string> remembered(const std::string& fingerprint);
    // The GL_RENDERER string of a GL renderer whose context is current (just made), or "" for
    // any other kind of SDL renderer or when it cannot be read.
    static std::string glRendererName(SDL_Renderer* renderer);
};

}  // namespace platform

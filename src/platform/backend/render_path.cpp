/*
 * Reads which renderer is wanted and finds out what OpenGL runs on here. wanted() passes the
 * environment's or the setting's text to parse(). probeGlRemembered() takes the fingerprint, asks
 * remembered(), and only on a miss runs probeGl() and gives the result to remember(). Throughout,
 * an empty renderer name means no usable GL, while an empty optional means no stored answer.
 */
#include "platform/backend/render_path.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/services/data_folder.h"
#include "platform/services/settings.h"

namespace platform {
namespace {
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

constexpr unsigned int kGlRenderer = 0x1F01;

// GL_RENDERER of the current context, or "".
std::string currentGlRenderer() {
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}
}  // namespace

RenderPath::Mode RenderPath::parse(std::string_view text) {
    std::string t = lower(text);
    if (t == "software") return Mode::Software;
    if (t == "gl" || t == "opengl") return Mode::Gl;
    if (!t.empty() && t != "auto")
        Log::warning("unknown renderer \"" + std::string(text) +
                     "\" (auto, software or gl), choosing by itself");
    return Mode::Auto;
}

RenderPath::Mode RenderPath::wanted() {
    if (const char* env = std::getenv("LP_RENDERER"); env && *env) return parse(env);
    return parse(Settings::getString("video.renderer", "auto"));
}

bool RenderPath::gpuDevicePresent() {
    // The error_code overloads do not throw, so a path that cannot be examined counts as absent.
    std::error_code ec;
    // DRM nodes, or the NVIDIA driver's own node on machines without DRM.
    return std::filesystem::exists("/dev/dri", ec) || std::filesystem::exists("/dev/nvidiactl", ec);
}

// Looks for each entry anywhere in the lowered name, so the entries must be lower case. An empty
// name matches none and gives false, so a caller has to check for "no GL" separately.
bool RenderPath::isSoftwareRasteriser(std::string_view glRenderer) {
    static constexpr std::string_view kSoftware[] = {"llvmpipe",
                                                     "softpipe",
                                                     "software rasterizer",
                                                     "swrast",
                                                     "swr (",
                                                     "lavapipe",
                                                     "microsoft basic render",
                                                     "gdi generic",
                                                     "apple software renderer"};
    std::string name = lower(glRenderer);
    return std::any_of(std::begin(kSoftware), std::end(kSoftware),
                       [&](std::string_view s) { return name.find(s) != std::string::npos; });
}

std::string RenderPath::glRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return {};
    // Searching back from position 0 is a prefix test, so "opengles2" passes as well as "opengl".
    if (std::string_view(info.name).rfind("opengl", 0) != 0) return {};
    if (!SDL_GL_GetCurrentContext()) return {};
    return currentGlRenderer();
}

std::string RenderPath::probeGl() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    if (child == 0) {
        // Only what the probe needs, then _exit: no atexit handlers, no stdio flush of the
        // parent's buffers.
        close(fds[0]);
        // A driver's complaints while it is tried are not the game's to show.
        if (int null = open("/dev/null", O_WRONLY); null >= 0) dup2(null, STDERR_FILENO);
        std::string name;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            SDL_Window* w =
                SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (w && SDL_GL_CreateContext(w)) name = currentGlRenderer();
        }
        // The exit code backs up the pipe: an empty name or a failed write gives 1, which the
        // parent takes as no GL.
        if (!name.empty() && write(fds[1], name.data(), name.size()) < 0) name.clear();
        _exit(name.empty() ? 1 : 0);
    }
    // The parent's copy of the write end has to go, or read() would never report end of file once
    // the child exits.
    close(fds[1]);
    std::string name;
    char buf[256];
    pollfd p{fds[0], POLLIN, 0};
    // A GL driver that hangs must not hang the game: a few seconds, then software.
    bool timedOut = false;
    for (;;) {
        // The 4000 ms start afresh with each wait, so they limit the child's silence, not the
        // total time.
        int ready = poll(&p, 1, 4000);
        if (ready <= 0) {
            timedOut = ready == 0;
            if (ready < 0 && errno == EINTR) continue;
            break;
        }
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Past 4096 bytes the pipe is still drained but the text is dropped, so the name holds at
        // most 4095 + 256 = 4351 bytes.
        if (name.size() < 4096) name.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    // Killed before waitpid(), which would otherwise block on a hung child; the wait then reaps
    // it, so no zombie stays.
    if (timedOut) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A name counts only from a child that exited by itself with 0: a driver that crashes after
    // the write still gives "".
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return name;
}

namespace {
constexpr const char* kRememberedFile = "gl-probe.txt";
}  // namespace

std::string RenderPath::fingerprint() {
    std::ifstream boot("/proc/sys/kernel/random/boot_id");
    std::string id;
    if (!std::getline(boot, id) || id.empty()) return {};
    std::string fp = "boot=" + id;
    for (const char* name :
         {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "LIBGL_ALWAYS_SOFTWARE",
          "GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE", "LIBGL_DRIVERS_PATH",
          "__GLX_VENDOR_LIBRARY_NAME", "__EGL_VENDOR_LIBRARY_FILENAMES"}) {
        const char* v = std::getenv(name);
        fp += std::string("|") + name + "=" + (v ? v : "");
    }
    return fp;
}

void RenderPath::remember(const std::string& fingerprint, const std::string& glRenderer) {
    if (fingerprint.empty()) return;
    // "-" records a probe that found no GL, which remembered() can tell from a missing name. Line
    // breaks are removed because they separate the file's two lines.
    std::string name = glRenderer.empty() ? "-" : glRenderer;
    std::erase_if(name, [](char c) { return c == '\n' || c == '\r'; });
    DataFolder::writeText(kRememberedFile, fingerprint + "\n" + name + "\n");
}

// Nothing means the probe must run; an empty string is a real answer. With "boot=x\n-\n" stored
// for "boot=x", the rest after the first newline is "-\n", which loses its newline and comes back
// as "".
std::optional<std::string> RenderPath::remembered(const std::string& fingerprint) {
    if (fingerprint.empty() || !DataFolder::exists(kRememberedFile)) return std::nullopt;
    auto text = DataFolder::readText(kRememberedFile);
    if (!text) return std::nullopt;
    auto cut = text->find('\n');
    if (cut == std::string::npos || text->substr(0, cut) != fingerprint) return std::nullopt;
    std::string name = text->substr(cut + 1);
    if (!name.empty() && name.back() == '\n') name.pop_back();
    if (name.empty()) return std::nullopt;
    return name == "-" ? std::string() : name;
}

std::string RenderPath::probeGlRemembered() {
    std::string fp = fingerprint();
    if (auto known = remembered(fp)) return *known;
    // An empty result goes to remember() as well, so a probe that failed or timed out need not be
    // waited for again under the same fingerprint.
    std::string name = probeGl();
    remember(fp, name);
    return name;
}

}  // namespace platform

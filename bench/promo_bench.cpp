// The "more games" panel's load, in a real window on a real clock (so pictures decode on the
// worker threads, as in the game): the main menu is entered twice on one data folder.
//   cold  an empty data folder; the shipped list and its 31 pictures served over loopback
//   warm  the cache the cold run left, with net.offline set: nothing but the folder; then the
//         panel is opened
//   cap   a hostile list: all 31 pictures 4096 x 4096 (the picture cap, made here), a new
//         version at every start; then the panel is opened
// The press comes as a child's would, after the control has been up a moment (0.4 to 1 s: once
// the hidden parts' rasters are made ahead). For each: milliseconds from entering the menu to
// the open control being shown, and the longest frame while it loaded; for warm and cap also
// the time from the press to the panel shown and the longest frame meanwhile (its pictures
// decode on the workers); for cap the peak
// resident memory of the process and the cache on disk. Prints "bench <name> <value> <unit>"
// lines for run_bench.sh.
//   promo_bench [--headless] [--cap]   (--headless: no window, still on the real clock;
//                                       --cap: the hostile run alone, else cold and warm)
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/backend/runtime.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/media/raster_prep.h"
#include "platform/media/renderer.h"
#include "platform/services/data_folder.h"
#include "platform/services/json_value.h"
#include "platform/services/settings.h"
#include "platform/services/web.h"
#include "promo/canvas_cross_promo.h"
#include "scenes/scenes.h"
#include "support/hostile_promo.h"
#include "support/local_server.h"

using namespace platform;
namespace fs = std::filesystem;
using testing_support::folderMiB;
using testing_support::peakMiB;
using Clock = std::chrono::steady_clock;

namespace {

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// CPU time of the calling thread: a frame's own work, whatever else the machine runs.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Every web address among the settings goes to the loopback server instead: a benchmark
// sends nothing off this machine.
void keepLocal(const JsonValue& v, const std::string& path, const std::string& local) {
    if (v.isObject()) {
        for (auto& key : v.keys()) keepLocal(v[key], path.empty() ? key : path + "." + key, local);
    } else if (v.isString() &&
               (v.text().rfind("http://", 0) == 0 || v.text().rfind("https://", 0) == 0)) {
        Settings::set(path, local);
    }
}

struct Load {
    double readyMs = -1;
    double longestFrameMs = 0;
    double openFrameMs = 0;     // the longest frame from the press to a few with the panel open
    double openMs = -1;         // from the press to the first frame with the panel open
    double openFrameCpuMs = 0;  // the same frame's CPU time on the main thread (less load-bound)
    double waitMs = 0;          // from ready to the press (the hidden parts' rasters made)
};

Load enterMenu(const fs::path& data, bool headless, const std::function<void()>& settings,
               bool open = false) {
    Settings::reset();
    settings();
    DataFolder::setOverride(data);
    Engine engine;
    RuntimeOptions options;
    options.headless = headless;
    options.realTime = true;
    Runtime runtime(engine, options);
    scenes::registerAll(engine);

    Load load;
    auto start = Clock::now();
    engine.loadScene("MainMenuScene");
    auto* promo = engine.find("CrossPromo")->get<promo::CanvasCrossPromo>();
    const double period = engine.frameDuration();
    auto next = Clock::now();
    const double limitMs = open ? 60000 : 10000;  // 31 pictures at the cap decode a while
    while (load.readyMs < 0 && ms(Clock::now() - start) < limitMs) {
        auto before = Clock::now();
        engine.frame(period);
        load.longestFrameMs = std::max(load.longestFrameMs, ms(Clock::now() - before));
        if (std::getenv("LP_TRACE")) {
            int filled = 0;
            for (auto& t : promo->UIObj) filled += t != nullptr;
            std::fprintf(stderr, "frame at %.1f took %.1f, %d filled\n", ms(before - start),
                         ms(Clock::now() - before), filled);
        }
        if (promo->IsReady) {
            load.readyMs = ms(Clock::now() - start);
            break;
        }
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
        std::this_thread::sleep_until(next);
    }
    if (open && load.readyMs >= 0) {
        // A child sees the open control appear and then taps it: at most a second later, as
        // soon as the rasters of the scene's hidden parts (the panel's veil) are made ahead in
        // the background (at once when they were made on an earlier start).
        const auto shown = Clock::now();
        auto idle = [] {
            const Renderer* r = Renderer::current();
            return !r || !r->preparer() || r->preparer()->idle();
        };
        while (ms(Clock::now() - shown) < 1000 && (ms(Clock::now() - shown) < 400 || !idle())) {
            engine.frame(period);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        load.waitMs = idle() ? ms(Clock::now() - shown) : -1;
        // The panel shows once its pictures are decoded (on the workers): every frame from
        // the press to a few after it is up.
        const auto pressed = Clock::now();
        auto due = pressed;
        for (int after = 0; after < 5 && ms(Clock::now() - pressed) < 10000;) {
            if (!promo->showBtn) promo->startShowing();
            auto before = Clock::now();
            const double cpuBefore = threadCpuMs();
            engine.frame(period);
            load.openFrameMs = std::max(load.openFrameMs, ms(Clock::now() - before));
            load.openFrameCpuMs = std::max(load.openFrameCpuMs, threadCpuMs() - cpuBefore);
            if (std::getenv("LP_TRACE"))
                std::fprintf(stderr, "open frame at %.1f took %.1f, %s\n", ms(before - pressed),
                             ms(Clock::now() - before), promo->showing ? "shown" : "decoding");
            if (promo->showing && load.openMs < 0) load.openMs = ms(Clock::now() - pressed);
            if (load.openMs >= 0) ++after;
            due +=
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
            std::this_thread::sleep_until(due);
        }
        // The run goes on until the update check has brought the next version in.
        auto settle = Clock::now();
        while (Web::activeCount() > 0 && ms(Clock::now() - settle) < 5000) {
            engine.frame(period);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return load;
}

// The hostile server: three starts on one data folder, each with a new version of a list whose
// 31 pictures are all at the cap; the last start opens the panel.
int hostileRun(LocalServer& server, const fs::path& shipped,
               const std::optional<JsonValue>& settingsFile, const fs::path& data, bool headless,
               std::mutex& hostileMutex,
               std::map<std::string, std::pair<std::string, const char*>>& hostileFiles) {
    // The hostile list: every picture at the cap, and a version that moves at every start.
    const std::string capPng = testing_support::capSizePng();
    if (std::getenv("LP_TRACE")) std::fprintf(stderr, "cap picture: %zu bytes\n", capPng.size());
    // The peak from here on is the game's, not the making of the picture.
    std::ofstream("/proc/self/clear_refs") << "5";
    int version = 0;
    std::string capList;
    {
        std::lock_guard lock(hostileMutex);
        hostileFiles["cap.png"] = {capPng, "image/png"};
    }
    std::string capTemplate = fileText(shipped / "crosspromo.json");
    fs::remove_all(data);
    fs::create_directories(data);
    Load hostile;
    for (int start = 0; start < 3; ++start) {
        capList = capTemplate;
        // Every picture address points at the capped picture; the version moves.
        for (size_t at = 0;
             (at = capList.find("asset://feeds/crosspromo/", at)) != std::string::npos;) {
            size_t end = capList.find('"', at);
            capList.replace(at, end - at, server.url("/cap.png"));
            at += 1;
        }
        if (auto v = capList.find("\"lastNetworkUpdate\""); v != std::string::npos) {
            size_t colon = capList.find(':', v), end = capList.find_first_of(",}", colon);
            capList.replace(colon + 1, end - colon - 1, "\"cap" + std::to_string(++version) + "\"");
        }
        {
            std::lock_guard lock(hostileMutex);
            hostileFiles["cap.json"] = {capList, "application/json"};
        }
        hostile = enterMenu(
            data, headless,
            [&] {
                if (settingsFile) keepLocal(*settingsFile, "", server.url("/offsite"));
                Settings::set("promo.feed", server.url("/cap.json"));
            },
            true);
    }
    const double cacheMiB = folderMiB(data);
    server.stop();
    fs::remove_all(data);
    std::printf("bench promo-cap-ready-ms %.1f ms\n", hostile.readyMs);
    std::printf("bench promo-cap-longest-frame-ms %.1f ms\n", hostile.longestFrameMs);
    std::printf("bench promo-cap-open-frame-ms %.1f ms\n", hostile.openFrameMs);
    std::printf("bench promo-cap-open-frame-cpu-ms %.1f ms\n", hostile.openFrameCpuMs);
    std::printf("bench promo-cap-open-ms %.1f ms\n", hostile.openMs);
    std::printf("bench promo-cap-wait-ms %.1f ms\n", hostile.waitMs);
    std::printf("bench promo-cap-peak-rss-mib %.1f MiB\n", peakMiB());
    std::printf("bench promo-cap-cache-mib %.2f MiB\n", cacheMiB);
    return hostile.readyMs < 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false, capMode = false;
    for (int i = 1; i < argc; ++i) {
        headless = headless || std::strcmp(argv[i], "--headless") == 0;
        capMode = capMode || std::strcmp(argv[i], "--cap") == 0;
    }
    Log::setTracing(std::getenv("LP_TRACE") != nullptr);
    const fs::path shipped = Assets::root() / "feeds" / "crosspromo";

    LocalServer server;
    std::string list = fileText(shipped / "crosspromo.json");
    std::mutex hostileMutex;
    std::map<std::string, std::pair<std::string, const char*>> hostileFiles;  // name: body, type
    server.http.Get(R"(/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
        std::string name = req.matches[1];
        {
            std::lock_guard lock(hostileMutex);
            if (auto it = hostileFiles.find(name); it != hostileFiles.end())
                return res.set_content(it->second.first, it->second.second);
        }
        if (name == "crosspromo.json") return res.set_content(list, "application/json");
        if (name.find('/') != std::string::npos || !fs::exists(shipped / name)) {
            res.status = 404;
            return;
        }
        res.set_content(fileText(shipped / name), "image/png");
    });
    if (!server.start()) {
        std::fprintf(stderr, "promo_bench: no loopback server\n");
        return 1;
    }
    for (size_t at; (at = list.find("asset://feeds/crosspromo/")) != std::string::npos;)
        list.replace(at, std::strlen("asset://feeds/crosspromo/"), server.url("/"));
    auto settingsFile = JsonValue::parse(fileText(Assets::root() / "settings.json"));

    fs::path data = fs::temp_directory_path() / ("lp-promo-bench-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    if (capMode)
        return hostileRun(server, shipped, settingsFile, data, headless, hostileMutex,
                          hostileFiles);
    Load cold = enterMenu(data, headless, [&] {
        if (settingsFile) keepLocal(*settingsFile, "", server.url("/offsite"));
        Settings::set("promo.feed", server.url("/crosspromo.json"));
    });
    Load warm = enterMenu(
        data, headless, [] { Settings::set("net.offline", "true"); }, true);

    server.stop();
    fs::remove_all(data);

    std::printf("bench promo-cold-ready-ms %.1f ms\n", cold.readyMs);
    std::printf("bench promo-cold-longest-frame-ms %.1f ms\n", cold.longestFrameMs);
    std::printf("bench promo-warm-ready-ms %.1f ms\n", warm.readyMs);
    std::printf("bench promo-warm-longest-frame-ms %.1f ms\n", warm.longestFrameMs);
    std::printf("bench promo-warm-open-frame-ms %.1f ms\n", warm.openFrameMs);
    std::printf("bench promo-warm-open-frame-cpu-ms %.1f ms\n", warm.openFrameCpuMs);
    std::printf("bench promo-warm-open-ms %.1f ms\n", warm.openMs);
    std::printf("bench promo-warm-wait-ms %.1f ms\n", warm.waitMs);
    return cold.readyMs < 0 || warm.readyMs < 0 ? 1 : 0;
}

// The "more games" panel's load, in a real window on a real clock (so pictures decode on the
// worker threads, as in the game): the main menu is entered twice on one data folder.
//   cold  an empty data folder; the shipped list and its 31 pictures served over loopback
//   warm  the cache the cold run left, with net.offline set: nothing but the folder
// For each: milliseconds from entering the menu to the open control being shown, and the
// longest frame while it loaded. Prints "bench <name> <value> <unit>" lines for run_bench.sh.
//   promo_bench [--headless]   (--headless: no window, still on the real clock)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "platform/backend/runtime.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/data_folder.h"
#include "platform/services/json_value.h"
#include "platform/services/settings.h"
#include "promo/canvas_cross_promo.h"
#include "scenes/scenes.h"
#include "support/local_server.h"

using namespace platform;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
};

Load enterMenu(const fs::path& data, bool headless, const std::function<void()>& settings) {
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
    while (load.readyMs < 0 && ms(Clock::now() - start) < 10000) {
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
    return load;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = argc > 1 && std::strcmp(argv[1], "--headless") == 0;
    Log::setTracing(std::getenv("LP_TRACE") != nullptr);
    const fs::path shipped = Assets::root() / "feeds" / "crosspromo";

    LocalServer server;
    std::string list = fileText(shipped / "crosspromo.json");
    server.http.Get(R"(/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
        std::string name = req.matches[1];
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
    Load cold = enterMenu(data, headless, [&] {
        if (settingsFile) keepLocal(*settingsFile, "", server.url("/offsite"));
        Settings::set("promo.feed", server.url("/crosspromo.json"));
    });
    Load warm = enterMenu(data, headless, [] { Settings::set("net.offline", "true"); });
    server.stop();
    fs::remove_all(data);

    std::printf("bench promo-cold-ready-ms %.1f ms\n", cold.readyMs);
    std::printf("bench promo-cold-longest-frame-ms %.1f ms\n", cold.longestFrameMs);
    std::printf("bench promo-warm-ready-ms %.1f ms\n", warm.readyMs);
    std::printf("bench promo-warm-longest-frame-ms %.1f ms\n", warm.longestFrameMs);
    return cold.readyMs < 0 || warm.readyMs < 0 ? 1 : 0;
}

// A 640 x 360 video ad playing over the main menu, in a real window on a real clock with the
// sound device open (SDL's dummy driver under run_bench.sh): the game as a family runs it, with
// the ad shown the way the ad layer shows every video. The video (110 s, VP8 and Vorbis, as a
// long house ad would be) is made here with the ffmpeg tool and removed afterwards.
// Prints "bench <name> <value> <unit>" lines for run_bench.sh:
//   video-rss-before-mib    resident memory with the menu up and the ad loaded, just before it
//   video-rss-mib           the largest resident memory while the ad plays (FFmpeg included)
//   video-first-picture-ms  from the show (the veil) to its first picture on the screen
//   video-start-frame-ms    the longest frame from the show to the first picture
//   video-longest-frame-ms  the longest frame while it plays
//   video_bench [seconds of playback, default 15] [--keep FILE: use and keep this video]
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_layer.h"
#include "platform/ads/video_clip.h"
#include "platform/backend/runtime.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/data_folder.h"
#include "platform/services/settings.h"
#include "scenes/scenes.h"
#include "support/process_memory.h"

using namespace platform;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::residentMiB;

namespace {

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
}

// With LP_TRACE: where the resident memory is, by mapping (the largest first), on stderr.
void traceMappings() {
    std::ifstream in("/proc/self/smaps");
    std::map<std::string, double> kib;
    std::string line, name;
    while (std::getline(in, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
            line.find('-') < 16) {
            auto at = line.find_first_of('/', 0);
            auto bracket = line.find('[');
            name = at != std::string::npos        ? line.substr(at)
                   : bracket != std::string::npos ? line.substr(bracket)
                                                  : "[anonymous]";
        } else if (line.rfind("Rss:", 0) == 0) {
            kib[name] += std::atof(line.c_str() + 4);
        }
    }
    std::vector<std::pair<double, std::string>> top;
    for (auto& [n, k] : kib) top.emplace_back(k, n);
    std::sort(top.rbegin(), top.rend());
    for (size_t i = 0; i < top.size() && i < 25; ++i)
        std::fprintf(stderr, "rss %8.1f MiB %s\n", top[i].first / 1024, top[i].second.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    double playSeconds = 15;
    fs::path video;
    bool keep = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) {
            video = argv[++i];
            keep = true;
        } else {
            playSeconds = std::atof(argv[i]);
        }
    }
    const fs::path data =
        fs::temp_directory_path() / ("lp-video-bench-" + std::to_string(::getpid()));
    fs::create_directories(data);
    if (video.empty()) video = data / "ad.webm";
    if (!fs::exists(video)) {
        std::string make =
            "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=640x360:rate=30 "
            "-f lavfi -i sine=frequency=440:sample_rate=44100 -t 110 -c:v libvpx -b:v 1M "
            "-deadline realtime -cpu-used 16 -c:a libvorbis '" +
            video.string() + "'";
        if (std::system(make.c_str()) != 0) {
            std::fprintf(stderr, "video_bench: ffmpeg could not make the video\n");
            return 1;
        }
    }
    auto bytes = fileBytes(video);
    if (!keep) fs::remove(video);

    Log::setTracing(std::getenv("LP_TRACE") != nullptr);
    Settings::reset();
    Settings::set("net.offline", "true");  // nothing leaves the machine, no other ad loads
    DataFolder::setOverride(data);
    int status = 0;
    {
        Engine engine;
        RuntimeOptions options;
        options.headless = false;
        Runtime runtime(engine, options);
        scenes::registerAll(engine);
        engine.loadScene("MainMenuScene");
        const double period = engine.frameDuration();
        auto next = Clock::now();
        auto frame = [&] {
            auto before = Clock::now();
            engine.frame(period);
            double took = ms(Clock::now() - before);
            next +=
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
            std::this_thread::sleep_until(next);
            return took;
        };
        // Loaded as the ad loader does when the menu comes up: the clip then waits to be shown.
        std::string why;
        auto creative = std::make_shared<AdCreative>();
        creative->network = "kids";
        creative->format = "video";
        creative->video = VideoClip::open(std::move(bytes), &why);
        for (auto settle = Clock::now(); ms(Clock::now() - settle) < 3000;) frame();
        const double before = residentMiB();
        bool shown = false, failed = false;
        AdLayer::Hooks hooks;
        hooks.shown = [&] { shown = true; };
        hooks.failed = [&] { failed = true; };
        auto show = Clock::now();
        if (!creative->video || !AdLayer::showFullScreen(creative, hooks)) {
            std::fprintf(stderr, "video_bench: the video does not show: %s\n", why.c_str());
            return 1;
        }
        creative.reset();
        double startFrame = 0, firstMs = -1;
        while (!shown && !failed && ms(Clock::now() - show) < 10000)
            startFrame = std::max(startFrame, frame());
        // The picture is on the screen once the frame that revealed it has been drawn.
        if (shown) {
            startFrame = std::max(startFrame, frame());
            firstMs = ms(Clock::now() - show);
        }
        double longest = 0, peak = residentMiB();
        for (auto play = Clock::now(); shown && ms(Clock::now() - play) < playSeconds * 1000;) {
            longest = std::max(longest, frame());
            peak = std::max(peak, residentMiB());
        }
        if (std::getenv("LP_TRACE")) traceMappings();
        AdLayer::closeFullScreen();
        for (int i = 0; i < 5; ++i) frame();
        std::printf("bench video-rss-before-mib %.1f MiB\n", before);
        std::printf("bench video-rss-mib %.1f MiB\n", peak);
        std::printf("bench video-first-picture-ms %.1f ms\n", firstMs);
        std::printf("bench video-start-frame-ms %.1f ms\n", startFrame);
        std::printf("bench video-longest-frame-ms %.1f ms\n", longest);
        status = shown ? 0 : 1;
    }
    fs::remove_all(data);
    return status;
}

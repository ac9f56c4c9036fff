// The grown-ups' progress record, on the real clock (so it writes on its own thread, as in the
// game). Prints "bench <name> <value> <unit>" lines for run_bench.sh:
//   progress-open-ms        the Progress screen opened on a year of daily play (50,000
//                           questions): from asking for the screen to its first frame drawn
//   progress-frame-on-ms    the longest frame while the bot plays every activity, recording
//                           (the median of three runs)
//   progress-frame-off-ms   the same with recording off
//   progress_bench [--headless]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/main_app_manager.h"
#include "autoplay/auto_player.h"
#include "platform/backend/runtime.h"
#include "platform/core/calendar.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/data_folder.h"
#include "platform/services/settings.h"
#include "progress/progress_recorder.h"
#include "scenes/scenes.h"

using namespace platform;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A year of a child who plays every day: 137 questions a day of every activity, a third of
// them missed at the first try, about twenty minutes a day.
void makeYear(const fs::path& file) {
    progress::ProgressStore store;
    store.open(file);
    const CalendarTime now = Calendar::now();
    auto run = store.startRun(now).value_or(1);
    int n = 0;
    for (int day = 364; day >= 0; --day) {
        store.addPlayed(now.localDay() - day, 1200 + 60 * (day % 7));
        for (int i = 0; i < 137 && n < 50000; ++i, ++n) {
            app::FinishedQuestion q;
            const int activity = 1 + n % 6;
            const int a = 1 + n % 8, b = 1 + (n / 8) % (9 - a);
            q.question = {activity, std::to_string(a) + " + " + std::to_string(b),
                          std::to_string(a + b), a, b};
            q.choices = n % 3 ? std::vector<std::string>{"9", q.question.answer}
                              : std::vector<std::string>{q.question.answer};
            q.firstRight = q.choices.size() == 1;
            q.seconds = 1.5;
            q.at = {now.unixMs - static_cast<std::int64_t>(day) * 86400000 + i * 9000,
                    now.utcOffset};
            store.addQuestion(run, q);
        }
    }
}

double openScreen(bool headless) {
    Engine engine;
    RuntimeOptions options;
    options.headless = headless;
    options.realTime = true;
    Runtime runtime(engine, options);
    scenes::registerAll(engine);
    engine.loadScene("MainMenuScene");
    for (int i = 0; i < 3; ++i) engine.frame(engine.frameDuration());
    progress::ProgressRecorder recorder(engine, {DataFolder::path(), true});
    const auto start = Clock::now();
    engine.loadScene("ProgressScreen");
    engine.frame(engine.frameDuration());  // the first frame drawn
    return ms(Clock::now() - start);
}

// The bot plays every activity for `frames` frames as fast as they can be made.
double longestFrame(bool headless, bool recording, int frames) {
    Engine engine;
    RuntimeOptions options;
    options.headless = headless;
    options.realTime = true;
    Runtime runtime(engine, options);
    scenes::registerAll(engine);
    std::unique_ptr<progress::ProgressRecorder> recorder;
    progress::ProgressRecorder::Options o{DataFolder::path(), true};
    o.write = recording;
    recorder = std::make_unique<progress::ProgressRecorder>(engine, o);
    engine.addSystem(recorder.get());
    engine.loadScene("MainMenuScene");
    autoplay::AutoPlayer bot(engine, {0, 11});
    engine.addSystem(&bot);
    double longest = 0;
    for (int i = 0; i < frames; ++i) {
        const auto before = Clock::now();
        engine.frame(engine.frameDuration());
        if (i > 60) longest = std::max(longest, ms(Clock::now() - before));
    }
    engine.removeSystem(&bot);
    engine.removeSystem(recorder.get());
    return longest;
}

}  // namespace

int main(int argc, char** argv) {
    const bool headless = argc > 1 && std::strcmp(argv[1], "--headless") == 0;
    const fs::path data =
        fs::temp_directory_path() / ("lp-progress-bench-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    DataFolder::setOverride(data);
    Settings::set("net.offline", "true");
    Settings::set("ads.enabled", "false");

    makeYear(data / progress::ProgressStore::kFileName);
    std::vector<double> opens;
    for (int i = 0; i < 5; ++i) opens.push_back(openScreen(headless));
    std::sort(opens.begin(), opens.end());

    // The same frames with and without the record, in turn, after one run that warms the
    // machine's caches (fonts, pictures, the window); the median of three runs each.
    longestFrame(headless, false, 600);
    std::vector<double> on, off;
    for (int i = 0; i < 3; ++i) {
        off.push_back(longestFrame(headless, false, 4000));
        on.push_back(longestFrame(headless, true, 4000));
    }
    std::sort(on.begin(), on.end());
    std::sort(off.begin(), off.end());
    fs::remove_all(data);
    std::printf("bench progress-open-ms %.1f ms\n", opens[opens.size() / 2]);
    std::printf("bench progress-open-slowest-ms %.1f ms\n", opens.back());
    std::printf("bench progress-frame-on-ms %.2f ms\n", on[1]);
    std::printf("bench progress-frame-off-ms %.2f ms\n", off[1]);
    return 0;
}

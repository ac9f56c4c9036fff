// Media benchmarks: runs one of a few scenes in a window (or headless) and prints figures as
// "bench <name> <value> <unit>" lines for run_bench.sh.
//   media_bench <still|idle|busy|demo> [seconds] [--headless]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "demo_scene.h"
#include "platform/backend/runtime.h"
#include "platform/media/animator.h"
#include "platform/media/camera.h"
#include "platform/media/particle_system.h"
#include "platform/media/resources.h"
#include "platform/media/sprite_renderer.h"
#include "platform/media/text.h"

using namespace platform;

namespace {

// board() picks from this list with i % 8, so a change in its length must be matched there.
const char* kSprites[] = {"images/fruits/apple", "images/fruits/banana",    "images/fruits/cherry",
                          "images/fruits/lemon", "images/fruits/orange",    "images/fruits/pear",
                          "images/fruits/peach", "images/fruits/strawberry"};

// Lays out the backdrop, sprites and labels shared by the still, idle and busy scenes, so their
// figures differ only by the counts and by what each scene adds.
void board(Engine& engine, int sprites, int labels) {
    auto& bg = engine.createObject("Background");
    bg.add<SpriteRenderer>(Resources::sprite("images/backgrounds/game"), Vec2{10.24f, 7.68f})
        .sortingOrder = -100;
    for (int i = 0; i < sprites; ++i) {
        auto& o = engine.createObject("Sprite " + std::to_string(i));
        // Ten to a row, one unit apart: i = 23 is column 3 of row 2, at x = -1.5, y = 0.5. With 60
        // sprites the last row is at y = -2.5, just above the first labels at -3.0.
        o.setPosition({-4.5f + (i % 10) * 1.0f, 2.5f - (i / 10) * 1.0f, 0});
        o.add<SpriteRenderer>(Resources::sprite(kSprites[i % 8]), Vec2{0.9f, 0.9f});
    }
    for (int i = 0; i < labels; ++i) {
        auto& o = engine.createObject("Label " + std::to_string(i));
        // Five to a row: i = 7 is column 2 of row 1, at x = 0, y = -3.5.
        o.setPosition({-3.6f + (i % 5) * 1.8f, -3.0f - (i / 5) * 0.5f, 0});
        o.add<Text>("Label " + std::to_string(i + 1), 0.35f);
    }
}

// Bursts again whenever the last one is over, so every frame has moving particles.
class Fountain : public Behaviour<Fountain> {
  protected:
    // An object without a particle system is left alone, and a burst still running is not
    // restarted.
    void onUpdate() override {
        if (auto* p = object().get<ParticleSystem>(); p && p->isStopped()) p->play();
    }
};

void registerScenes(Engine& engine) {
    engine.registerScene("still", [](Engine& e) { board(e, 20, 4); });
    // The still board plus one animated parrot, so the difference between the two is the cost of
    // that animation.
    engine.registerScene("idle", [](Engine& e) {
        board(e, 20, 4);
        auto& parrot = e.createObject("Parrot");
        parrot.setPosition({3.5f, -1.5f, 0});
        parrot.add<SpriteRenderer>(Resources::sprite("images/parrot"), Vec2{1.6f, 1.6f});
        parrot.add<Animator>(Animator::parrotStates());
    });
    engine.registerScene("busy", [](Engine& e) {
        board(e, 60, 10);
        for (int i = 0; i < 2; ++i) {
            auto& b = e.createObject("Burst " + std::to_string(i));
            b.setPosition({i ? 2.5f : -2.5f, 0, 0});
            b.add<ParticleSystem>().count = 40;
            b.add<Fountain>();
        }
    });
    DemoScene::registerWith(engine);
}

// User plus system time of the whole process, all threads included, so the percentage worked out
// from it can pass 100 on several cores.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec +
           u.ru_stime.tv_usec / 1e6;
}

// Current resident memory in KiB, not the peak. Returns -1 if the file can't be read or has no
// such line.
long rssKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scene = argc > 1 ? argv[1] : "demo";
    double seconds = argc > 2 ? std::atof(argv[2]) : 5;
    bool headless = argc > 3 && std::strcmp(argv[3], "--headless") == 0;
    // Scene names are matched as registered, and the demo's has a capital, so its output lines
    // also begin with "bench Demo-".
    if (scene == "demo") scene = "Demo";

    Engine engine(Engine::Config{headless, 30});
    RuntimeOptions options;
    options.headless = headless;
    options.renderHeadlessFrames = true;
    // Declared after the engine it works on, so it is destroyed first.
    Runtime runtime(engine, options);
    registerScenes(engine);
    engine.loadScene(scene);

    // Settle first (first frame, lazily made textures), then measure steady frames.
    runtime.run(-1, 15);
    long presentedBefore = runtime.presentedFrames();
    // Baselines are read after the settling run and subtracted later, so start-up work stays out
    // of the figures.
    double cpu0 = cpuSeconds();
    auto wall0 = std::chrono::steady_clock::now();
    std::uint64_t frames0 = engine.frameCount();
    runtime.run(seconds);
    double cpu = cpuSeconds() - cpu0;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    auto frames = static_cast<double>(engine.frameCount() - frames0);

    // For example, 0.6 s of CPU over 5 s and 150 frames prints 12 %, 4 ms a frame and 30 fps.
    std::printf("bench %s-cpu-percent %.2f %%\n", scene.c_str(), 100 * cpu / wall);
    std::printf("bench %s-frame-cpu-ms %.3f ms\n", scene.c_str(), 1000 * cpu / frames);
    std::printf("bench %s-fps %.1f fps\n", scene.c_str(), frames / wall);
    std::printf("bench %s-presented %ld frames\n", scene.c_str(),
                runtime.presentedFrames() - presentedBefore);
    std::printf("bench %s-rss %.1f MiB\n", scene.c_str(), rssKb() / 1024.0);
    return 0;
}

// Little Parrot: command line, engine start, first scene.
#include <CLI/CLI.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
    CLI::App cli{"Little Parrot"};
    bool headless = false, trace = false;
    double seconds = -1;
    long frames = -1;
    cli.add_flag("--headless", headless, "No window and no audio device");
    cli.add_option("--seconds", seconds, "Run this many seconds of game time, then exit");
    cli.add_option("--frames", frames, "Run this many frames, then exit");
    cli.add_flag("--trace", trace, "Log engine events");
    CLI11_PARSE(cli, argc, argv);

    platform::Log::setTracing(trace);
    platform::Engine engine;
    engine.registerScene("Boot", [](platform::Engine& e) { e.createObject("Camera"); });
    engine.loadScene("Boot");
    if (seconds < 0 && frames < 0) seconds = 1;
    if (frames >= 0)
        engine.step(static_cast<int>(frames));
    else
        engine.advance(seconds);
    return 0;
}

// Starting the game from the command line: options, engine, media runtime, first scene. The
// composition root: the one place above every other folder (scenes, autoplay, the backend),
// called by main.cpp only.
#pragma once

#include <string>
#include <vector>

namespace app {

struct LaunchOptions {
    bool headless = false;
    bool fullscreen = false;
    int width = 1024, height = 768;
    double seconds = -1;
    long frames = -1;
    bool trace = false;
    std::string screenshot;
    std::string scene;  // first scene instead of the main menu
    int activity = -1;  // chosen activity before the first scene opens
    std::string dataDir;
    std::vector<std::string> settings;  // "key=value" overrides
    bool autoplay = false;
    std::string autoplayWith = "touch";  // touch, keys, controller or switch
    unsigned seed = 1;
    // With a seed given, the question loop's reseed clock starts from the seed and follows game
    // time, so the same command line gives the same questions.
    bool seeded = false;
    std::string inputScript;     // --input: timed taps, drags, text and keys to replay
    std::string exportProgress;  // --export-progress: write the progress record as CSV, exit
};

// Runs the game; returns the process exit code.
int launch(const LaunchOptions& options);

}  // namespace app

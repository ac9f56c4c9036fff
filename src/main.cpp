// Little Parrot: the command line.
#include <CLI/CLI.hpp>

#include "app/command_line.h"
#include "games/activity_list.h"
#include "launcher/launcher.h"

namespace {
// A command-line check as CLI11 takes it: "" when fine, else its message.
CLI::Validator checked(std::string (*check)(const std::string&)) {
    // The lambda keeps just the function pointer, so the validator works after this call has
    // returned. The check reads the text through a const reference, so the option's value stays as
    // typed.
    return CLI::Validator([check](std::string& text) { return check(text); }, "");
}
}  // namespace

// Options are bound straight to the fields of `o`, so one that is not given keeps its
// LaunchOptions default. Parsing comes first, then the values that depend on which options were
// given, then launch(), whose result is the exit code.
int main(int argc, char** argv) {
    app::LaunchOptions o;
    std::string window;
    CLI::App cli{"Little Parrot: an early-learning game for little ones"};
    cli.add_flag("--headless", o.headless,
                 "No window and no audio device; frames render offscreen");
    cli.add_flag("--fullscreen", o.fullscreen, "Open full screen");
    cli.add_option("--window", window, "Window size, e.g. 1280x960");
    cli.add_option("--seconds", o.seconds, "Run this many seconds of game time, then exit")
        ->check(checked(app::CommandLine::checkSeconds));
    cli.add_option("--frames", o.frames, "Run this many frames, then exit")
        ->check(checked(app::CommandLine::checkFrames));
    cli.add_flag("--trace", o.trace, "Log scene loads, messages, audio and downloads");
    cli.add_option("--screenshot", o.screenshot, "Write the last frame as PNG when the run ends")
        ->check(checked(app::CommandLine::checkPath));
    cli.add_option("--scene", o.scene, "Open this scene first (development)");
    // Both ends of the range are allowed: 0 is play all, so the highest number equals the length
    // of the list. The check runs on a given value only, so the default of -1 (nothing chosen)
    // gets through.
    cli.add_option("--activity", o.activity, "Chosen activity, 0 (play all) to 6")
        ->check(CLI::Range(0, static_cast<int>(games::kActivityList.size())));
    cli.add_flag("--autoplay", o.autoplay,
                 "A bot plays as a child would, with touches and drags (with --activity)");
    // The option is kept to ask after parsing whether it was given; its default, "touch", cannot
    // tell.
    auto* with = cli.add_option("--autoplay-with", o.autoplayWith,
                                "How the bot plays: touch, keys, controller or switch (one switch)")
                     ->check(CLI::IsMember({"touch", "keys", "controller", "switch"}));
    auto* seed = cli.add_option("--seed", o.seed,
                                "Seed for the bot's choices and the questions (repeatable runs)");
    cli.add_option("--input", o.inputScript,
                   "Replay timed input from a script (see README: scripted input)")
        ->check(checked(app::CommandLine::checkPath));
    cli.add_option("--data-dir", o.dataDir, "Folder for saved state instead of the user's")
        ->check(checked(app::CommandLine::checkPath));
    cli.add_option("--set", o.settings, "Override a setting: key=value (repeatable)");
    cli.add_option("--export-progress", o.exportProgress,
                   "Write the progress record as a CSV file, then exit")
        ->check(checked(app::CommandLine::checkPath));
    // On a parse error, and for --help, this macro prints the message and returns from main. The
    // count() calls below need the parsed result, so they must stay after it.
    CLI11_PARSE(cli, argc, argv);
    // `--seed 1` and no seed at all both leave 1 in o.seed; only the count tells a repeatable run
    // from an ordinary one.
    o.seeded = seed->count() > 0;
    // Naming a way to play is enough to start the bot: `--autoplay-with keys` needs no --autoplay
    // beside it.
    if (with->count() > 0) o.autoplay = true;

    // The size is one text holding two numbers, so it is split here after parsing. Without the
    // option the default 1024 x 768 stays.
    if (cli.count("--window") > 0) {
        std::string error;
        auto size = app::CommandLine::parseWindow(window, &error);
        if (!size) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        o.width = size->w;
        o.height = size->h;
    }
    return app::launch(o);
}

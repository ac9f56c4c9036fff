#!/usr/bin/env python3
"""Every #include "..." under src/ points down the layers, or stays in its own folder.

The layers, lowest first (docs/architecture.md draws the same picture). A folder may include
its own headers, the folders listed for it, and the base headers every game folder shares.

Usage: check_layers.py SOURCE_DIR   (the repository's src/)
"""
import pathlib
import re
import sys

# The engine: each layer only on the ones below it. The backend (window, events, the main
# loop) sits on top and is seen by the composition root alone.
PLATFORM = {
    "platform/core": set(),
    "platform/tween": {"platform/core"},
    "platform/services": {"platform/core"},
    "platform/media": {"platform/core", "platform/tween", "platform/services"},
    "platform/ads": {"platform/core", "platform/tween", "platform/services", "platform/media"},
    "platform/backend": {"platform/core", "platform/tween", "platform/services",
                         "platform/media", "platform/ads"},
}
ENGINE = {"platform/core", "platform/tween", "platform/services", "platform/media",
          "platform/ads"}

# The game folders. They reach each other as the behaviour links them: messages on the bus
# (app/messages.h, the base below), static events and lookups by object name; an include
# across is allowed only downwards here.
#   audio     voices, effects, music: hears messages, raises nothing upwards
#   app       shell, question loop, score: calls the prompt's reset in audio
#   games, ui, ads, promo, autoplay
#             the features: call the loop and score in app, play through audio; never
#             each other, but for the record of play:
#   progress  the record of play (per activity, from the activity list in games), which the
#             grown-ups' page in ui shows
#   scenes    composes every feature into scenes
#   launcher  the composition root: scenes, the bot, the backend's runtime
#   main      the command line (src/main.cpp), onto the launcher
#   fetch     the download helper process: its own program over the shared wire format
FEATURES = {"games", "ui", "ads", "promo", "autoplay", "progress"}
GAME = {
    "audio": ENGINE,
    "app": ENGINE | {"audio"},
    **{f: ENGINE | {"app", "audio"} for f in FEATURES},
    "progress": ENGINE | {"app", "audio", "games"},
    "ui": ENGINE | {"app", "audio", "progress"},
    "scenes": ENGINE | {"app", "audio"} | FEATURES,
    "launcher": ENGINE | {"platform/backend", "app", "audio", "scenes"} | FEATURES,
    "main": {"launcher", "app", "games", "platform/core"},
    "fetch": {"platform/services"},
}
ALLOWED = {**PLATFORM, **GAME}

# Headers every game folder may include, whatever its layer: the names of the messages.
BASE = {"app/messages.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(relative):
    """The layer of a path below src/: platform/<part>, the first folder, or main."""
    parts = pathlib.PurePosixPath(relative).parts
    if len(parts) == 1:
        return "main" if parts[0] == "main.cpp" else parts[0]
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    problems = []
    files = sorted(p for p in src.rglob("*") if p.suffix in (".cpp", ".h"))
    for path in files:
        relative = path.relative_to(src).as_posix()
        here = folder_of(relative)
        if here not in ALLOWED:
            problems.append(f"{relative}: folder {here} has no place in the layers")
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if not (src / target).exists():
                continue  # a header of a library or of the same folder by a short name
            there = folder_of(target)
            if there == here or target in BASE or there in ALLOWED[here]:
                continue
            problems.append(f"{relative}:{number}: {here} includes {target} ({there}), "
                            f"which is not below it")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the layers (see tests/source/check_layers.py)")
        return 1
    print(f"{len(files)} files, every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())

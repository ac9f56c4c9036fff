#!/usr/bin/env python3
"""The checks of the English voice (tools/check_voice.py), for every translated language: each
line of tools/voice_lines.py (spoken_lines) has its clip under audio/<lang>/, the clip holds
speech (a festival voice given text it cannot read writes an empty clip), is at the one
loudness, starts right on the speech, and ends in the voice's own decay without a click (the
English check's ending_problems: every translated clip is heard alone). Each translated prompt
is one whole sentence, so there are no joins to measure.

Usage: tools/check_voice_lang.py [ASSETS_DIR] [LANG ...]   (default: every po/LINGUAS language)
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import voice_lines  # noqa: E402
from check_voice import LOUDNESS_TOLERANCE_DB, MAX_EDGE_S, ending_problems  # noqa: E402
from voice_measure import TARGET_DB, Edges, loudness_db  # noqa: E402
import subprocess  # noqa: E402

MIN_SPEECH_S = 0.12  # "tre", "un": one short syllable


def duration(path):
    out = subprocess.run(["soxi", "-D", path], check=True, capture_output=True, text=True)
    return float(out.stdout.strip())


def main():
    args = sys.argv[1:]
    assets = args[0] if args else os.path.join(HERE, "..", "assets")
    root = os.path.join(HERE, "..")
    languages = args[1:] or [l.strip() for l in open(os.path.join(root, "po", "LINGUAS"))
                             if l.strip() and not l.startswith("#")]
    problems, levels = [], []
    for lang in languages:
        for key, _ in voice_lines.spoken_lines():
            path = os.path.join(assets, "audio", lang, key + ".ogg")
            name = f"{lang}/{key}"
            if not os.path.exists(path):
                problems.append(f"{name}: missing")
                continue
            if duration(path) < MIN_SPEECH_S:
                problems.append(f"{name}: {duration(path):.2f} s, no sentence fits in that")
                continue
            level = loudness_db(path)
            levels.append(level)
            if abs(level - TARGET_DB) > LOUDNESS_TOLERANCE_DB:
                problems.append(f"{name}: loudness {level:.1f} dB, target {TARGET_DB:.0f} dB")
            edges = Edges(path)
            for side, quiet in (("leading", edges.lead), ("trailing", edges.trail)):
                if quiet >= MAX_EDGE_S:
                    problems.append(f"{name}: {quiet * 1000:.0f} ms of {side} silence")
            problems += ending_problems(path, name, alone=True)
    if levels:
        print(f"voice clips in {len(languages)} languages: {len(levels)}, loudness "
              f"{min(levels):.1f} to {max(levels):.1f} dB (target {TARGET_DB:.0f} +- "
              f"{LOUDNESS_TOLERANCE_DB:.0f})")
    for p in problems:
        print("FAIL:", p)
    print("voice check:", "ok" if not problems else f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

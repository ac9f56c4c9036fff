#!/usr/bin/env python3
"""Puts every chained prompt of the game back together from its clips and measures what a
listener hears at the joins and across the clips:

- loudness of every voice clip, against one target (within 1 dB);
- the pause at each join (trailing quiet of one clip plus the leading quiet of the next);
- the pitch step at each join, in semitones, between the last voiced sound of one clip and
  the first voiced sound of the next: a clip spoken on its own ends falling, as a sentence
  does, and the next one starts high again, which is what makes a chain sound like a list;
- how every clip that ends a prompt or is heard alone ends: in the voice's own decay, its last
  10 ms at least 30 dB under its loudest 10 ms (a word cut while still voiced is heard clipped,
  with a click), and that no clip starts or ends on a sample above -40 dB;
- the length of clips that must be heard whole ("is" keeps its /z/);
- the music against the voice: the theme's integrated loudness at the volume it plays at
  during a question (0.3) at least 15 LU under the voice clips' (every prompt and every clip
  spoken whole, one after another), so that it never masks a word; and the house-ad video's
  sound is the theme as mastered (its loudness and its dip at 2.5 kHz), not an older mix.

The clip checks are functions (ending_problems, clip_problems) that the voices of other
languages use on their own folders, e.g. clip_problems("assets/audio/fr", paths, alone).

Usage: tools/check_voice.py [ASSETS_DIR] [--report]
Exits non-zero when a clip or a join is out of bounds; --report prints every prompt.
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import voice_lines  # noqa: E402
from voice_measure import (EDGE_SAMPLE_DB, ENDING_DROP_DB, TARGET_DB, Edges,  # noqa: E402
                           Ending, integrated_lufs, loudness_db, pitch_step)

LOUDNESS_TOLERANCE_DB = 1.0
MAX_EDGE_S = 0.040         # quiet before a prompt starts or after it ends
MAX_GAP_S = 0.120          # longer than a stop consonant's closure reads as a pause
GAP_TOLERANCE_S = 0.040    # against the same join in the sentence spoken whole
PITCH_TOLERANCE = 3.0      # semitones, against the same join in the sentence spoken whole
MUSIC_IN_PLAY_VOLUME = 0.3  # the music's volume while a question is asked
MUSIC_UNDER_VOICE_LU = 15.0
VIDEO_SOUND_SECONDS = 5     # the video's sound before its fade out
VIDEO_SOUND_TOLERANCE = 1.0  # LU and dB, against the theme's same seconds
JOINS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "voice_joins.tsv")


def reference():
    """{(sentence, join): (pitch step or None, pause)} of the sentences spoken whole."""
    out = {}
    with open(JOINS) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            sentence, k, step, gap = line.rstrip("\n").split("\t")
            out[(sentence, int(k))] = (float(step) if step else None, float(gap))
    return out


def ending_problems(file, name, alone=True, min_seconds=0.0):
    """What is wrong with how one clip starts and ends: [] when nothing. alone: the clip ends a
    prompt or is heard on its own, so it must end in the voice's own decay."""
    e = Ending(file)
    out = []
    if alone and e.drop < ENDING_DROP_DB:
        out.append(f"{name}: ends while still sounding (last 10 ms {e.drop:.1f} dB under its "
                   f"loudest, at least {ENDING_DROP_DB:.0f})")
    for side, level in (("first", e.first_sample), ("last", e.last_sample)):
        if level > EDGE_SAMPLE_DB:
            out.append(f"{name}: {side} sample at {level:.1f} dB, above {EDGE_SAMPLE_DB:.0f} dB "
                       "(a click)")
    if e.seconds < min_seconds:
        out.append(f"{name}: {e.seconds * 1000:.0f} ms, too short to be heard whole (at least "
                   f"{min_seconds * 1000:.0f} ms)")
    return out


def clip_problems(audio_dir, paths, alone=(), min_seconds=None):
    """ending_problems for every clip path (without extension) under audio_dir; a missing clip
    is a problem too. alone: the paths that end a prompt or are heard on their own."""
    out = []
    for path in paths:
        f = os.path.join(audio_dir, path + ".ogg")
        if not os.path.exists(f):
            out.append(f"{path}: missing")
            continue
        out += ending_problems(f, path, path in alone, (min_seconds or {}).get(path, 0.0))
    return out


def music_problems(music_file, voice_files, volume=MUSIC_IN_PLAY_VOLUME):
    """The music at `volume` against the voice: ([problems], report line)."""
    voice = integrated_lufs(voice_files)
    music = integrated_lufs([music_file], volume)
    if voice is None or music is None:
        return ["music against the voice: cannot measure (ffmpeg missing?)"], ""
    line = (f"music at {volume:g}: {music:.1f} LUFS, voice {voice:.1f} LUFS, "
            f"{voice - music:.1f} LU under (at least {MUSIC_UNDER_VOICE_LU:.0f})")
    if voice - music < MUSIC_UNDER_VOICE_LU:
        return [f"the music masks the voice: {line}"], line
    return [], line


def presence_db(wav):
    """The level around 2.5 kHz, where the theme is dipped, against the whole (dB)."""
    def rms(*effects):
        out = subprocess.run(["sox", wav, "-n"] + list(effects) + ["stats"],
                             capture_output=True, text=True).stderr
        return float(next(line.split()[-1] for line in out.splitlines()
                          if line.startswith("RMS lev dB")))
    return rms("sinc", "2200-2800") - rms()


def video_sound_problems(video, theme):
    """The house-ad video's sound against the theme's first seconds: ([problems], report)."""
    with tempfile.TemporaryDirectory() as work:
        wavs = [os.path.join(work, n) for n in ("video.wav", "theme.wav")]
        for src, wav in zip((video, theme), wavs):
            if subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-i", src,
                               "-map", "0:a", "-t", str(VIDEO_SOUND_SECONDS), "-ac", "1",
                               "-ar", "44100", wav]).returncode:
                return [f"{os.path.basename(src)}: no sound to measure"], ""
        (lv, lt), (dv, dt) = [integrated_lufs([w]) for w in wavs], map(presence_db, wavs)
    line = (f"house-ad video sound: {lv:.1f} LUFS, 2.5 kHz {dv:+.1f} dB; "
            f"the theme's {lt:.1f} LUFS, {dt:+.1f} dB")
    if abs(lv - lt) > VIDEO_SOUND_TOLERANCE or abs(dv - dt) > VIDEO_SOUND_TOLERANCE:
        return [f"the house-ad video does not carry the theme as mastered: {line} (run "
                "tools/make_house_ads.sh)"], line
    return [], line


class Clip:
    def __init__(self, path):
        self.loudness = loudness_db(path)
        self.edges = Edges(path)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    report = "--report" in sys.argv
    assets = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "assets")
    audio = os.path.join(assets, "audio")
    whole = reference()
    clips, problems = {}, []

    def clip(path):
        if path not in clips:
            f = os.path.join(audio, path + ".ogg")
            clips[path] = Clip(f) if os.path.exists(f) else None
            if clips[path] is None:
                problems.append(f"{path}: missing")
        return clips[path]

    for path in voice_lines.chained_clips() + list(voice_lines.WHOLE):
        c = clip(path)
        if c and abs(c.loudness - TARGET_DB) > LOUDNESS_TOLERANCE_DB:
            problems.append(f"{path}: loudness {c.loudness:.1f} dB, target {TARGET_DB:.0f} dB")
    present = [p for p in voice_lines.chained_clips() + list(voice_lines.WHOLE) if clips.get(p)]
    problems += clip_problems(audio, present, set(voice_lines.alone_clips()),
                              voice_lines.MIN_SECONDS)

    # A prompt must start and end right on the speech (a whole clip at both its ends).
    outer = [(p, "lead") for p in voice_lines.WHOLE] + [(p, "trail") for p in voice_lines.WHOLE]
    for _, _, fragments in voice_lines.prompts():
        outer += [(fragments[0][0], "lead"), (fragments[-1][0], "trail")]
    for path, side in sorted(set(outer)):
        c = clip(path)
        quiet = getattr(c.edges, side) if c else 0
        if quiet >= MAX_EDGE_S:
            where = "leading" if side == "lead" else "trailing"
            problems.append(f"{path}: {quiet * 1000:.0f} ms of {where} silence")

    deviations, gaps, spreads = {}, [], []
    for family, sentence, fragments in voice_lines.asked_prompts():
        parts = [clip(p) for p, _ in fragments]
        if None in parts:
            continue
        levels = [c.loudness for c in parts]
        spreads.append(max(levels) - min(levels))
        line = []
        for k, ((pa, _), (pb, _), a, b) in enumerate(zip(fragments, fragments[1:], parts,
                                                          parts[1:])):
            ref_step, ref_gap = whole.get((sentence, k), (None, None))
            gap = a.edges.trail + b.edges.lead
            gaps.append(gap)
            if gap > MAX_GAP_S or (ref_gap is not None and abs(gap - ref_gap) > GAP_TOLERANCE_S):
                problems.append(f"{sentence}: {gap * 1000:.0f} ms pause between {pa} and {pb}" +
                                ("" if ref_gap is None else f" ({ref_gap * 1000:.0f} ms whole)"))
            step = pitch_step(a.edges, b.edges)
            if step is not None and ref_step is not None:
                off = abs(step - ref_step)
                deviations.setdefault(family, []).append(off)
                line.append(f"{step:+5.1f}/{ref_step:+5.1f}")
                if off > PITCH_TOLERANCE:
                    problems.append(f"{sentence}: pitch moves {step:+.1f} semitones from {pa} to "
                                    f"{pb}, {ref_step:+.1f} when spoken whole")
            else:
                line.append("      -     ")
        if report:
            print(f"{sentence:33s} levels {min(levels):6.1f}..{max(levels):6.1f} dB  "
                  f"pitch at joins (chained/whole) {' '.join(line)}")

    levels = [c.loudness for c in clips.values() if c]
    print(f"voice clips: {len(levels)}, loudness {min(levels):.1f} to {max(levels):.1f} dB "
          f"(spread {max(levels) - min(levels):.1f} dB; target {TARGET_DB:.0f} +- "
          f"{LOUDNESS_TOLERANCE_DB:.0f})")
    print(f"inside one prompt: loudness spread up to {max(spreads):.1f} dB; "
          f"pauses at joins up to {max(gaps) * 1000:.0f} ms")
    for family, values in deviations.items():
        values.sort()
        print(f"{family:10s} pitch at joins off the whole sentence's: median "
              f"{values[len(values) // 2]:.1f}, max {values[-1]:.1f} semitones "
              f"({len(values)} joins)")
    drops = sorted(Ending(os.path.join(audio, p + ".ogg")).drop for p in voice_lines.alone_clips()
                   if clips.get(p))
    if drops:
        print(f"clips heard alone: {len(drops)}, last 10 ms under the loudest by {drops[0]:.1f} "
              f"dB or more (at least {ENDING_DROP_DB:.0f})")
    voice_files = [os.path.join(audio, p + ".ogg")
                   for _, _, fragments in voice_lines.asked_prompts() for p, _ in fragments]
    voice_files += [os.path.join(audio, p + ".ogg") for p in voice_lines.WHOLE]
    voice_files = [f for f in voice_files if os.path.exists(f)]
    theme = os.path.join(audio, "music", "theme.ogg")
    if voice_files and os.path.exists(theme):
        found, line = music_problems(theme, voice_files)
        problems += found
        if line:
            print(line)
    video = os.path.join(assets, "ads", "kids", "video.webm")
    if os.path.exists(video) and os.path.exists(theme) and shutil.which("ffmpeg"):
        found, line = video_sound_problems(video, theme)
        problems += found
        if line:
            print(line)
    for p in problems:
        print("FAIL:", p)
    print("voice check:", "ok" if not problems else f"{len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

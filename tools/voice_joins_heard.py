#!/usr/bin/env python3
"""What a child hears at the joins of the chained prompts, read back from the game itself.

The game plays each chained activity in a window on its own virtual X display (Xvfb), with the
autoplay bot answering, music and effects at volume 0 and SDL's "disk" audio driver writing
what the mixer mixes to a file at the pace of a real device. The trace says which clips the
voice played; each is then found in the recording sample for sample (the clips decoded by
SDL_mixer, which gives the same samples to the bit as the game's own decoder, so they appear
in it unchanged), and at every join of a prompt
heard whole it measures:

- the device gap: samples between the end of one clip and the start of the next (0 when the
  mixer joins them; negative when the next one started early and cut the previous);
- the pause heard: from the last sample of the first clip above -50 dB to the first of the
  next, against the same join in the sentence spoken whole (tools/voice_joins.tsv);
- clicks: the largest step between neighbouring samples within 10 ms of the join, against the
  largest the two clips have at their own edges (the same when they join as they were cut).

A developer's check (real time: SECONDS for each activity, one after another):

    tools/voice_joins_heard.py [--game build/littleparrot] [--seconds 60] [--seed 8]
                               [--activities 1,2,3,5] [--keep DIR [--recorded]] [--report]

Needs Xvfb and the SDL2 mixer library (libsdl2-mixer-2.0-0). Exits non-zero when a join has a device
gap or a click.
"""
import argparse
import array
import ctypes
import ctypes.util
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import voice_lines  # noqa: E402

RATE = 44100
QUIET = 32768 * 10 ** (-50 / 20)
WINDOW = 441  # 10 ms
JOINS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "voice_joins.tsv")


class Mixer:
    """Clips decoded as the game's mixer holds them: 44.1 kHz, 16-bit, stereo."""

    class Chunk(ctypes.Structure):
        _fields_ = [("allocated", ctypes.c_int), ("abuf", ctypes.POINTER(ctypes.c_uint8)),
                    ("alen", ctypes.c_uint32), ("volume", ctypes.c_uint8)]

    def __init__(self):
        os.environ.setdefault("SDL_AUDIODRIVER", "dummy")
        self.sdl = ctypes.CDLL(ctypes.util.find_library("SDL2") or "libSDL2-2.0.so.0")
        self.mix = ctypes.CDLL("libSDL2_mixer-2.0.so.0")
        self.sdl.SDL_RWFromFile.restype = ctypes.c_void_p
        self.sdl.SDL_RWFromFile.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        self.mix.Mix_LoadWAV_RW.restype = ctypes.POINTER(Mixer.Chunk)
        self.mix.Mix_LoadWAV_RW.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.mix.Mix_FreeChunk.argtypes = [ctypes.POINTER(Mixer.Chunk)]
        if self.sdl.SDL_Init(0x10) != 0 or self.mix.Mix_OpenAudio(RATE, 0x8010, 2, 512) != 0:
            sys.exit("the SDL2 mixer does not open")
        self.mix.Mix_Init(0x10)
        self.cache = {}

    def pcm(self, file):
        if file not in self.cache:
            chunk = self.mix.Mix_LoadWAV_RW(self.sdl.SDL_RWFromFile(file.encode(), b"rb"), 1)
            if not chunk:
                sys.exit(f"{file}: does not decode")
            self.cache[file] = ctypes.string_at(chunk.contents.abuf, chunk.contents.alen)
            self.mix.Mix_FreeChunk(chunk)
        return self.cache[file]


def display():
    """A virtual X display of the tool's own: (its process, its name)."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    name = ":" + os.read(read, 16).decode().strip()
    os.close(read)
    return xvfb, name


def record(game, screen, activity, seed, seconds, out):
    """Runs the game until it ends; returns the recording and the trace. One game at a time on
    the display: a window out of focus pauses its game."""
    raw = os.path.join(out, f"rec-{activity}.raw")
    trace = os.path.join(out, f"trace-{activity}.log")
    env = dict(os.environ, DISPLAY=screen, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
    data = os.path.join(out, f"data-{activity}")
    os.makedirs(data, exist_ok=True)
    with open(trace, "w") as log:
        subprocess.run([game, "--window", "800x600", "--activity", str(activity), "--autoplay",
                        "--seed", str(seed), "--seconds", str(seconds), "--trace", "--data-dir",
                        data, "--set", "access.musicVolume=0", "--set", "access.effectsVolume=0",
                        "--set", "ads.enabled=false"], env=env, stdout=log,
                       stderr=subprocess.STDOUT, check=True)
    return raw, trace


def whole_pauses():
    out = {}
    with open(JOINS) as f:
        for line in f:
            if not line.startswith("#") and line.strip():
                sentence, k, _, gap = line.rstrip("\n").split("\t")
                out[(sentence, int(k))] = float(gap)
    return out


def left(pcm):
    s = array.array("h")
    s.frombytes(pcm)
    return s[0::2]


def largest_step(s, a, b):
    return max((abs(s[i] - s[i - 1]) for i in range(max(1, a), min(len(s), b))), default=0)


def measure(raw, trace, audio, mixer, whole):
    """[(family, sentence, join, clip, next clip, device gap s, pause s, whole s or None,
    step at the join, the clips' own edge step)]"""
    rec = open(raw, "rb").read()
    rec = rec[: len(rec) // 4 * 4]
    heard = left(rec)
    plays = [m.group(1) for m in (re.search(r"audio play QuestionAudio audio/(\S+)", line)
                                  for line in open(trace, errors="replace")) if m]
    chains = {tuple(p for p, _ in f): (family, sentence)
              for family, sentence, f in voice_lines.prompts()}

    def locate(pcm, start, until=None):
        """Frame where the clip starts, from frame `start` on (before `until`): the first 128
        frames of it found unchanged (a later stretch when its start was mixed over another
        sound)."""
        s = left(pcm)
        n = len(s)
        first = next((i for i in range(n) if abs(s[i]) > 2000), 0)
        for at in [first] + [first + (n - first) * q // 8 for q in range(1, 7)]:
            window = pcm[at * 4: at * 4 + 512]
            end = len(rec) if until is None else until * 4
            pos = rec.find(window, start * 4, end) if len(window) == 512 else -1
            while pos >= 0 and pos % 4:
                pos = rec.find(window, pos + 1, end)
            if pos >= 0:
                return pos // 4 - at
        return None

    rows, i, cursor = [], 0, 0
    while i < len(plays):
        match = next((k for k in chains if tuple(plays[i:i + len(k)]) == k), None)
        if not match:
            # A clip outside any prompt heard whole (one cut short by an answer, a number
            # counted): passed over.
            found = locate(mixer.pcm(os.path.join(audio, plays[i] + ".ogg")), cursor)
            cursor = found + 1 if found is not None else cursor
            i += 1
            continue
        family, sentence = chains[match]
        pcms = [mixer.pcm(os.path.join(audio, p + ".ogg")) for p in match]
        starts, at = [], cursor
        for n, pcm in enumerate(pcms):
            # The first clip anywhere further on; the next ones within a second of where the
            # one before them ends.
            found = locate(pcm, at, None if n == 0 else at + RATE)
            if found is None:
                break
            starts.append(found)
            at = found + len(pcm) // 4 - RATE // 5
        i += len(match)
        if len(starts) < len(pcms):
            print(f"{sentence}: not found in the recording")
            continue
        cursor = starts[-1] + 1
        for k in range(len(match) - 1):
            a, b = left(pcms[k]), left(pcms[k + 1])
            end, nxt = starts[k] + len(a), starts[k + 1]
            last = next((j for j in range(min(end, nxt) - 1, starts[k], -1)
                         if abs(heard[j]) >= QUIET), starts[k])
            first = next((j for j in range(nxt, nxt + len(b)) if abs(heard[j]) >= QUIET), nxt)
            own = max(largest_step(a, len(a) - WINDOW, len(a)), largest_step(b, 1, WINDOW),
                      abs(a[-1]) + abs(b[0]))
            step = largest_step(heard, min(end, nxt) - WINDOW, max(end, nxt) + WINDOW)
            rows.append((family, sentence, k, match[k], match[k + 1], (nxt - end) / RATE,
                         (first - last - 1) / RATE, whole.get((sentence, k)), step, own))
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--game", default=os.path.join(here, "..", "build", "littleparrot"))
    p.add_argument("--assets", default=os.path.join(here, "..", "assets"))
    p.add_argument("--seconds", type=float, default=60)
    p.add_argument("--seed", type=int, default=8)
    p.add_argument("--activities", default="1,2,3,5")
    p.add_argument("--keep", help="folder for the recordings and traces (else a temporary one)")
    p.add_argument("--recorded", action="store_true",
                   help="measure the recordings already in --keep, without playing")
    p.add_argument("--report", action="store_true", help="print every join")
    args = p.parse_args()
    out = args.keep or tempfile.mkdtemp(prefix="lp-joins-")
    os.makedirs(out, exist_ok=True)
    activities = args.activities.split(",")
    if args.recorded:
        runs = [(os.path.join(out, f"rec-{a}.raw"), os.path.join(out, f"trace-{a}.log"))
                for a in activities]
    else:
        xvfb, screen = display()
        try:
            runs = [record(args.game, screen, a, args.seed, args.seconds, out) for a in activities]
        finally:
            xvfb.terminate()
            xvfb.wait()
    mixer, whole, rows = Mixer(), whole_pauses(), []
    for raw, trace in runs:
        rows += measure(raw, trace, os.path.join(args.assets, "audio"), mixer, whole)
    problems = 0
    for family, sentence, k, a, b, gap, pause, ref, step, own in rows:
        bad = gap != 0 or step > 2 * own + 64
        problems += bad
        if args.report or bad:
            print(f"{'BAD ' if bad else ''}{sentence:30s} {a.split('/')[-1]:>10s} -> "
                  f"{b.split('/')[-1]:10s} gap {gap * 1000:6.2f} ms  pause {pause * 1000:5.1f} ms"
                  f" (whole {'-' if ref is None else f'{ref * 1000:.0f}'} ms)  step {step}/{own}")
    if not rows:
        sys.exit("no prompt heard whole")
    gaps = [r[5] for r in rows]
    extra = [r[6] - r[7] for r in rows if r[7] is not None]
    print(f"joins heard: {len(rows)}; device gap {min(gaps) * 1000:.2f} to "
          f"{max(gaps) * 1000:.2f} ms, {sum(g < 0 for g in gaps)} cut short")
    print(f"pause heard: mean {sum(r[6] for r in rows) / len(rows) * 1000:.1f} ms, the whole "
          f"sentences' {sum(r[7] for r in rows if r[7] is not None) / len(extra) * 1000:.1f} ms;"
          f" longer than whole by {sum(extra) / len(extra) * 1000:.1f} ms on average, "
          f"{max(extra) * 1000:.1f} ms at most")
    print(f"clicks at joins: {sum(r[8] > 2 * r[9] + 64 for r in rows)}")
    if not args.keep:
        shutil.rmtree(out, ignore_errors=True)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Writes the menu/game music loop as MIDI and renders it to Ogg Vorbis.

A calm, cheerful 8-bar tune in C major at 84 bpm (about 23 s): marimba
arpeggios, a flute melody, pizzicato bass and a few celesta sparkles.
The MIDI file is written by the tiny writer below (standard library only),
rendered with fluidsynth and the FluidR3 General MIDI soundfont, and the
ringing tail past the last bar is folded back onto the start, so the loop
is exactly 8 bars long and joins without a click or a gap.

Mastered to sit behind the voice: a gentle dip where speech is understood (around 2.5 kHz)
and one integrated loudness, THEME_LUFS, so that at the volume it plays at during a question
(0.3) it is more than 15 LU under the voice clips (tools/check_voice.py checks it).

Usage: make_music.py [--midi-only OUT.mid]
Writes assets/audio/music/theme.ogg.
"""
import array
import os
import struct
import subprocess
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from voice_measure import integrated_lufs  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "audio", "music", "theme.ogg")
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"

RATE = 44100
BPM = 84
TPQ = 480                      # MIDI ticks per quarter note
BARS = 8
BEATS_PER_BAR = 4
SAMPLES_PER_BEAT = RATE * 60 // BPM          # 31500, exact at 84 bpm
assert RATE * 60 % BPM == 0
LOOP_SAMPLES = SAMPLES_PER_BEAT * BEATS_PER_BAR * BARS
THEME_LUFS = -27.0             # full scale; at 0.3 in play about -37.5, the voice is about -20
PRESENCE_DIP = ("equalizer", "2500", "1.0q", "-4")   # leaves the voice's consonants clear

# ---------------------------------------------------------------- MIDI writer


def varlen(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def track(events):
    """events: list of (tick, bytes). Returns an MTrk chunk."""
    data = bytearray()
    now = 0
    # note-offs sort before note-ons at the same tick so repeated notes retrigger
    for tick, msg in sorted(events, key=lambda e: (e[0], e[1][0] & 0xF0 != 0x80)):
        data += varlen(tick - now) + msg
        now = tick
    data += varlen(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def midi_file(tracks):
    return b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), TPQ) + b"".join(tracks)


class Part:
    def __init__(self, channel, program, volume, pan=64, reverb=60):
        self.ch = channel
        self.events = [
            (0, bytes([0xC0 | channel, program])),
            (0, bytes([0xB0 | channel, 7, volume])),
            (0, bytes([0xB0 | channel, 10, pan])),
            (0, bytes([0xB0 | channel, 91, reverb])),
        ]

    def note(self, beat, length, pitch, velocity):
        on = round(beat * TPQ)
        off = round((beat + length) * TPQ)
        self.events.append((on, bytes([0x90 | self.ch, pitch, velocity])))
        self.events.append((off, bytes([0x80 | self.ch, pitch, 0])))


# ---------------------------------------------------------------- the tune

NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def p(name):
    """'C4' -> 60, 'F#5' -> 78."""
    pitch = NOTE[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        pitch += 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pitch


# one chord per bar: (root for the bass, arpeggio notes)
CHORDS = [
    ("C3", ["C4", "G4", "E5", "G4", "C5", "G4", "E5", "G4"]),
    ("A2", ["A3", "E4", "C5", "E4", "A4", "E4", "C5", "E4"]),
    ("F2", ["F3", "C4", "A4", "C4", "F4", "C4", "A4", "C4"]),
    ("G2", ["G3", "D4", "B4", "D4", "G4", "D4", "B4", "D4"]),
    ("C3", ["C4", "G4", "E5", "G4", "C5", "G4", "E5", "G4"]),
    ("A2", ["A3", "E4", "C5", "E4", "A4", "E4", "C5", "E4"]),
    ("F2", ["F3", "C4", "A4", "C4", "F4", "C4", "A4", "C4"]),
    ("G2", ["G3", "D4", "B4", "D4", "G4", "D4", "B4", "D4"]),
]

# flute melody per bar: (beat in bar, length in beats, note)
MELODY = [
    [(0, 1, "E5"), (1, 1, "G5"), (2, 1, "A5"), (3, 1, "G5")],
    [(0, 2, "E5"), (2, 1, "C5"), (3, 1, "D5")],
    [(0, 1, "C5"), (1, 1, "A4"), (2, 1, "C5"), (3, 1, "F5")],
    [(0, 3, "D5")],
    [(0, 1, "E5"), (1, 1, "G5"), (2, 1, "C6"), (3, 0.5, "B5"), (3.5, 0.5, "A5")],
    [(0, 2, "G5"), (2, 2, "E5")],
    [(0, 1, "F5"), (1, 1, "E5"), (2, 1, "D5"), (3, 1, "C5")],
    [(0, 2.5, "D5")],
]

# celesta sparkles at the end of every other bar
SPARKLES = {
    1: ["E6", "A6", "C7"],
    3: ["D6", "G6", "B6"],
    5: ["E6", "A6", "C7"],
    7: ["B5", "D6", "G6"],
}


def compose():
    marimba = Part(0, 12, 92, pan=48, reverb=50)
    flute = Part(1, 73, 84, pan=72, reverb=70)
    bass = Part(2, 45, 100, pan=64, reverb=40)       # pizzicato strings
    celesta = Part(3, 8, 70, pan=88, reverb=80)
    for bar in range(BARS):
        start = bar * BEATS_PER_BAR
        root, arp = CHORDS[bar]
        for i, n in enumerate(arp):
            accent = 74 if i % 4 == 0 else 60
            marimba.note(start + i * 0.5, 0.45, p(n), accent)
        bass.note(start, 1.8, p(root), 88)
        bass.note(start + 2, 1.6, p(root) + 7, 76)
        for beat, length, n in MELODY[bar]:
            flute.note(start + beat, length * 0.95, p(n), 78)
        for i, n in enumerate(SPARKLES.get(bar, [])):
            celesta.note(start + 2.5 + i * 0.5, 0.5, p(n), 56)
    tempo = Part(15, 0, 0)
    tempo.events = [(0, b"\xff\x51\x03" + struct.pack(">I", 60_000_000 // BPM)[1:]),
                    (0, b"\xff\x58\x04\x04\x02\x18\x08")]
    # a harmless controller two bars after the end keeps the renderer going
    # until the last notes have rung out
    tempo.events.append(((BARS + 2) * BEATS_PER_BAR * TPQ, bytes([0xBF, 7, 0])))
    return midi_file([track(t.events) for t in (tempo, marimba, flute, bass, celesta)])


# ---------------------------------------------------------------- rendering


def fold_loop(src, dst):
    """Cuts the render to exactly LOOP_SAMPLES frames and mixes everything
    that rings past the loop end back over the start, so the loop joins."""
    with wave.open(src, "rb") as w:
        channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
        assert width == 2 and rate == RATE, (width, rate)
        frames = array.array("h", w.readframes(w.getnframes()))
    loop = array.array("h", frames[: LOOP_SAMPLES * channels])
    loop.extend([0] * (LOOP_SAMPLES * channels - len(loop)))
    tail = frames[LOOP_SAMPLES * channels:]
    mixed = [loop[i] + tail[i] if i < len(tail) else loop[i] for i in range(len(loop))]
    peak = max(1, max(abs(v) for v in mixed))
    scale = 0.6 * 32767 / peak   # peaks at about -4.5 dB: music stays behind the voice
    out = array.array("h", (int(v * scale) for v in mixed))
    with wave.open(dst, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(out.tobytes())


def master(loop, work):
    """The loop with the presence dip, brought to THEME_LUFS. The filter runs over three
    copies and the middle one is kept, so the loop still joins without a step."""
    dipped = os.path.join(work, "dipped.wav")
    subprocess.run(["sox", loop, loop, loop, dipped] + list(PRESENCE_DIP) +
                   ["trim", f"{LOOP_SAMPLES}s", f"{LOOP_SAMPLES}s"], check=True)
    loudness = integrated_lufs([dipped])
    if loudness is None:
        sys.exit("make_music: missing ffmpeg: run tools/install-asset-tools")
    out = os.path.join(work, "mastered.wav")
    subprocess.run(["sox", dipped, out, "gain", f"{THEME_LUFS - loudness:.2f}"], check=True)
    return out


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--midi-only":
        with open(sys.argv[2], "wb") as f:
            f.write(compose())
        return
    with tempfile.TemporaryDirectory() as work:
        mid = os.path.join(work, "theme.mid")
        raw = os.path.join(work, "raw.wav")
        loop = os.path.join(work, "loop.wav")
        with open(mid, "wb") as f:
            f.write(compose())
        subprocess.run(["fluidsynth", "-ni", "-q", "-g", "0.5", "-r", str(RATE),
                        "-o", "synth.reverb.active=1", "-o", "synth.chorus.active=0",
                        "-F", raw, "-T", "wav", SOUNDFONT, mid],
                       check=True, stdout=subprocess.DEVNULL)
        fold_loop(raw, loop)
        mastered = master(loop, work)
        os.makedirs(os.path.dirname(OUT), exist_ok=True)
        subprocess.run(["oggenc", "-Q", "-s", "1", "-q", "1", "-o", OUT, mastered], check=True)
    print(f"make_music: wrote assets/audio/music/theme.ogg "
          f"({LOOP_SAMPLES / RATE:.2f} s loop, {BARS} bars at {BPM} bpm, "
          f"{integrated_lufs([OUT]):.1f} LUFS)")


if __name__ == "__main__":
    main()

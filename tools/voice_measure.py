"""What the voice maker and the voice checks measure in a clip, the same way in both.

Loudness: an approximation of ITU-R BS.1770 for clips too short for its 400 ms blocks. The
signal is K-weighted (a high-pass and a +4 dB shelf above 1.5 kHz), cut into 20 ms blocks,
blocks under -70 dB and then under the mean less 10 dB are left out, and the rest averaged, so
a pause inside a clip does not make it count as quieter.

Edges: the quiet (under -50 dB) at each end, and the pitch of the first and the last voiced
50 ms, which is what a listener compares across a join.

Ending: how far the last 10 ms of sound in a clip (up to its last sample above -80 dB, so that
padding and the very end of a fade do not count) have fallen below its loudest 10 ms. A word
that ends in the voice's own decay has fallen 30 dB or more; a word cut while still voiced, even
with a short fade, ends a few dB down, and a listener hears the word clipped and a click.
"""
import array
import math
import shutil
import subprocess

TARGET_DB = -18.0   # every voice clip, within +-1 dB
BLOCK_S = 0.020
PITCH_RATE = 8000   # enough for the pitch of a voice, and quick to scan
QUIET = 10 ** (-50 / 20)
K_WEIGHTING = ("highpass", "38", "treble", "4", "1500")
ENDING_WINDOW_S = 0.010
ENDING_DROP_DB = 30.0   # the last 10 ms of a clip heard alone, under its loudest 10 ms
EDGE_SAMPLE_DB = -40.0  # no clip starts or ends on a sample louder than this
SOUND = 10 ** (-80 / 20)  # quieter samples at the end of a clip are padding, not its sound


def samples(path, rate=22050, effects=()):
    """The clip as floats in [-1, 1] (mono, at rate), through optional sox effects."""
    raw = subprocess.run(["sox", path, "-t", "f32", "-c", "1", "-r", str(rate), "-"] +
                         list(effects), check=True, capture_output=True).stdout
    out = array.array("f")
    out.frombytes(raw[: len(raw) // 4 * 4])
    return out


def gated_loudness(data, rate):
    n = max(1, int(rate * BLOCK_S))
    blocks = []
    for i in range(0, len(data) - n + 1, n):
        e = sum(x * x for x in data[i:i + n]) / n
        if e > 1e-7:                       # -70 dB
            blocks.append(e)
    if not blocks:
        return -120.0
    mean = sum(blocks) / len(blocks)
    kept = [e for e in blocks if e >= mean * 0.1] or blocks
    return 10 * math.log10(sum(kept) / len(kept))


def window_db(data, start, n):
    """RMS of data[start:start + n] in dB of full scale."""
    part = data[max(0, start):start + n]
    e = sum(x * x for x in part) / max(1, len(part))
    return 10 * math.log10(e) if e > 1e-15 else -150.0


def envelope_db(data, rate, window_s=ENDING_WINDOW_S, hop_s=0.001):
    """RMS in dB of the window_s ending at each hop: [(end sample, dB)]."""
    n, hop = max(1, int(rate * window_s)), max(1, int(rate * hop_s))
    cumulative = [0.0]
    for x in data:
        cumulative.append(cumulative[-1] + x * x)
    out = []
    for end in range(n, len(data) + 1, hop):
        e = (cumulative[end] - cumulative[end - n]) / n
        out.append((end, 10 * math.log10(e) if e > 1e-15 else -150.0))
    return out


class Ending:
    """The loudest and the last 10 ms of a clip, and its first and last sample."""

    def __init__(self, path, rate=22050):
        d = samples(path, rate=rate)
        n = max(1, int(rate * ENDING_WINDOW_S))
        env = envelope_db(d, rate)
        self.loudest = max((db for _, db in env), default=-150.0)
        end = next((i + 1 for i in range(len(d) - 1, -1, -1) if abs(d[i]) >= SOUND), 0)
        self.last = window_db(d, end - n, n) if end >= n else -150.0
        self.drop = self.loudest - self.last       # dB the clip has fallen at its end
        self.first_sample = 20 * math.log10(abs(d[0])) if d and d[0] else -150.0
        self.last_sample = 20 * math.log10(abs(d[-1])) if d and d[-1] else -150.0
        self.seconds = len(d) / rate


def integrated_lufs(paths, gain=1.0):
    """Integrated loudness (EBU R128, LUFS) of the files played one after another at `gain`,
    as ffmpeg's ebur128 filter measures it; None without ffmpeg. Files of one rate and layout
    (sox joins them)."""
    if not shutil.which("ffmpeg"):
        return None
    joined = subprocess.Popen(["sox"] + list(paths) + ["-t", "wav", "-"],
                              stdout=subprocess.PIPE)
    report = subprocess.run(["ffmpeg", "-hide_banner", "-nostats", "-i", "-", "-af",
                             f"volume={gain},ebur128", "-f", "null", "-"],
                            stdin=joined.stdout, capture_output=True, text=True).stderr
    joined.wait()
    values = [line.split()[1] for line in report.splitlines() if line.strip().startswith("I:")]
    return float(values[-1]) if values else None


def loudness_db(path):
    return gated_loudness(samples(path, effects=K_WEIGHTING), 22050)


def peak_db(path):
    data = samples(path)
    peak = max((abs(x) for x in data), default=0.0)
    return 20 * math.log10(peak) if peak > 0 else -120.0


def pitch(window):
    """Fundamental frequency of a window at PITCH_RATE (Hz), or None when it is not voiced.
    YIN (de Cheveigne and Kawahara, 2002): the first dip of the cumulative-mean-normalised
    difference under a threshold, which does not fall for multiples of the period as plain
    autocorrelation does."""
    n = len(window) // 2
    if sum(x * x for x in window[:n]) < 1e-6:
        return None
    # The game has one voice, a woman's: her pitch stays within 100-450 Hz, and a narrow
    # range keeps creaky endings from reading an octave low.
    lo, hi = PITCH_RATE // 450, PITCH_RATE // 100
    d = [0.0] * (hi + 2)
    for tau in range(1, hi + 2):
        d[tau] = sum((a - b) ** 2 for a, b in zip(window[:n], window[tau:tau + n]))
    norm, running = [1.0] * (hi + 2), 0.0
    for tau in range(1, hi + 2):
        running += d[tau]
        norm[tau] = d[tau] * tau / running if running > 0 else 1.0
    tau = next((t for t in range(lo, hi + 1) if norm[t] < 0.15), None)
    if tau is None:
        tau = min(range(lo, hi + 1), key=lambda t: norm[t])
        if norm[tau] > 0.35:
            return None
    while tau + 1 <= hi and norm[tau + 1] < norm[tau]:
        tau += 1
    # Parabolic interpolation around the dip for a finer period than one sample.
    a, b, c = norm[tau - 1], norm[tau], norm[tau + 1]
    shift = 0.5 * (a - c) / (a - 2 * b + c) if (a - 2 * b + c) != 0 else 0.0
    return PITCH_RATE / (tau + max(-0.5, min(0.5, shift)))


class Edges:
    """The quiet at both ends of a clip and the pitch nearest each end."""

    def __init__(self, path):
        d = samples(path, rate=PITCH_RATE)
        a = next((i for i, x in enumerate(d) if abs(x) >= QUIET), len(d))
        b = next((i for i in range(len(d) - 1, -1, -1) if abs(d[i]) >= QUIET), -1) + 1
        self.lead = a / PITCH_RATE
        self.trail = (len(d) - b) / PITCH_RATE
        step, w = PITCH_RATE // 100, PITCH_RATE // 20
        self.head = self._voiced(d, range(a, b - w, step))
        self.tail = self._voiced(d, range(b - w, a, -step))

    @staticmethod
    def _voiced(d, starts):
        """Median pitch of the first three voiced windows within 200 ms of the edge: one
        window alone now and then reads an octave off."""
        w, found = PITCH_RATE // 20, []
        for k, s in enumerate(starts):
            if k >= 20 or len(found) == 3:
                break
            if 0 <= s and s + w <= len(d):
                f = pitch(d[s:s + w])
                if f:
                    found.append(f)
        return sorted(found)[len(found) // 2] if found else None


def pitch_step(left, right):
    """Semitones from the end of one clip to the start of the next (up is positive)."""
    if left.tail and right.head:
        return 12 * math.log2(right.head / left.tail)
    return None

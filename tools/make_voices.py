#!/usr/bin/env python3
"""Speaks every voice clip of the game with festival (the female "slt" HTS voice) and writes
22050 Hz mono Ogg Vorbis under assets/audio/.

The game chains short clips into a prompt ("how many" + "cherries" + "are there"). Clips
spoken one by one each carry a sentence melody of their own, so chained they sound like a
list of words. Instead every prompt is spoken whole, and its clips are cut out of the sentence
at the voice's own word boundaries (festival reports them), at the quietest point near each
boundary. A clip shared by many prompts ("how many") is taken from the sentence where it has
its most typical length. Every clip is then brought to one loudness.

Usage: tools/make_voices.py            (regenerates all clips)
       tools/make_voices.py numbers/3  (only clips whose path contains the text)
"""
import array
import os
import re
import shutil
import subprocess
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import voice_lines  # noqa: E402
from voice_measure import TARGET_DB, Edges, loudness_db, peak_db, pitch_step  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "audio")
JOINS = os.path.join(HERE, "voice_joins.tsv")
RATE = 22050
PEAK_CEILING_DB = -1.0   # a loud clip is limited rather than clipped
SEARCH_S = 0.020         # how far from festival's boundary a cut may move to a quiet spot


def synthesise(sentences, work):
    """One festival run for all sentences: {sentence: (wav path, [(word, start, end)])}."""
    script = ["(voice_cmu_us_slt_arctic_hts)"]
    for i, text in enumerate(sentences):
        path = os.path.join(work, f"s{i}.wav")
        script.append(f'(set! u (Utterance Text "{text}"))')
        script.append("(utt.synth u)")
        script.append(f'(utt.save.wave u "{path}" \'riff)')
        script.append(f'(format t "@@ {i}\\n")')
        script.append("(mapcar (lambda (w) (format t \"%s %f %f\\n\" (item.name w) "
                      "(item.feat w 'word_start) (item.feat w 'word_end))) "
                      "(utt.relation.items u 'Word))")
    scm = os.path.join(work, "say.scm")
    with open(scm, "w") as f:
        f.write("\n".join(script) + "\n")
    text = subprocess.run(["festival", "-b", scm], check=True, capture_output=True,
                          text=True).stdout
    result, current = {}, None
    for line in text.splitlines():
        if line.startswith("@@ "):
            current = int(line[3:])
            result[sentences[current]] = (os.path.join(work, f"s{current}.wav"), [])
        elif current is not None and line.strip():
            word, start, end = line.split()
            result[sentences[current]][1].append((word.lower(), float(start), float(end)))
    return result


def read_wav(path):
    with wave.open(path) as w:
        assert w.getnchannels() == 1 and w.getsampwidth() == 2
        samples = array.array("h", w.readframes(w.getnframes()))
        return samples, w.getframerate()


def write_wav(path, samples, rate):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(samples.tobytes())


def quietest(samples, rate, t):
    """The time near t (within SEARCH_S) where a 4 ms window holds the least energy."""
    win = int(rate * 0.004)
    best, best_e = t, None
    step = int(rate * 0.001)
    centre = int(t * rate)
    for c in range(centre - int(SEARCH_S * rate), centre + int(SEARCH_S * rate) + 1, step):
        a, b = max(0, c - win // 2), min(len(samples), c + win // 2)
        if b <= a:
            continue
        e = sum(s * s for s in samples[a:b]) / (b - a)
        if best_e is None or e < best_e:
            best, best_e = c / rate, e
    return best


def speech_edges(samples, rate, start, end):
    """Moves start later and end earlier past anything below -50 dB of full scale."""
    floor = 32768 * 10 ** (-50 / 20)
    a, b = int(start * rate), min(len(samples), int(end * rate))
    while a < b and abs(samples[a]) < floor:
        a += 1
    while b > a and abs(samples[b - 1]) < floor:
        b -= 1
    return a / rate, b / rate


def cut_sentence(wav, words, fragments):
    """Cuts a sentence into its fragments: [(path, start s, end s)], or None if the words
    festival reports do not match the fragments' words."""
    samples, rate = read_wav(wav)
    spoken = [w for w, _, _ in words]
    wanted = []
    for _, text in fragments:
        wanted.extend(re.sub(r"[^a-z' ]", "", text.lower()).split())
    if spoken != wanted:
        print(f"make_voices: festival said {spoken}, expected {wanted}", file=sys.stderr)
        return None
    cuts, i = [], 0
    for path, text in fragments:
        n = len(text.split())
        cuts.append((path, words[i][1], words[i + n - 1][2]))
        i += n
    # Inner boundaries move to the quietest spot nearby; the outer ends are trimmed to speech.
    out = []
    for k, (path, start, end) in enumerate(cuts):
        if k > 0:
            start = out[-1][2]
        else:
            start = 0.0
        if k + 1 < len(cuts):
            end = quietest(samples, rate, end)
        else:
            end = len(samples) / rate
        out.append((path, start, end))
    first = out[0]
    s, _ = speech_edges(samples, rate, first[1], first[2])
    out[0] = (first[0], s, first[2])
    last = out[-1]
    _, e = speech_edges(samples, rate, last[1], last[2])
    out[-1] = (last[0], last[1], e)
    return samples, rate, out


def prepare(samples, rate, start, end, wav, work, fade_in, fade_out, trim_start, trim_end):
    """Writes samples[start:end] to wav as the clip will sound: resampled, at one loudness,
    with short fades at its ends. An end that is the end of the sentence is trimmed to the
    speech; a cut inside the sentence keeps the quiet the sentence has there."""
    raw = os.path.join(work, "cut.wav")
    res = os.path.join(work, "res.wav")
    write_wav(raw, samples[int(start * rate):int(end * rate)], rate)
    subprocess.run(["sox", raw, res, "channels", "1", "rate", str(RATE)], check=True)
    gain = TARGET_DB - loudness_db(res)
    effects = ["gain", f"{gain:.2f}"]
    if peak_db(res) + gain > PEAK_CEILING_DB:
        # Too peaky to reach the loudness without clipping: a fast limiter takes the peaks.
        knee = PEAK_CEILING_DB - 3
        effects += ["compand", "0.001,0.05", f"-40,-40,{knee:.1f},{knee:.1f},0,"
                    f"{PEAK_CEILING_DB:.1f}", "0", "-90", "0.001"]
    # Trim after the gain, so the -50 dB threshold is relative to the final level (a quiet
    # onset such as the "f" of "find" is kept).
    if trim_start:
        effects += ["silence", "1", "0.001", "-50d"]
    if trim_end:
        effects += ["reverse", "silence", "1", "0.001", "-50d", "reverse"]
    fades = ["fade", "t", f"{fade_in:.3f}", "0", f"{fade_out:.3f}", "pad", "0.003", "0.003"]
    level = os.path.join(work, "level.wav")
    subprocess.run(["sox", res, level] + effects, check=True)
    subprocess.run(["sox", level, wav] + fades, check=True)


def encode(wav, target):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    subprocess.run(["oggenc", "-Q", "-s", "1", "-q", "3", "-o", target, wav], check=True)


def join_cost(left, right, ref):
    """How far a join departs from the same join in the sentence spoken whole: semitones of
    pitch, and a semitone for every 10 ms of pause."""
    ref_step, ref_gap = ref
    step = pitch_step(left, right)
    cost = abs(step - ref_step) if step is not None and ref_step is not None else 0.0
    return cost + abs(left.trail + right.lead - ref_gap) * 100


def main():
    for tool in ("festival", "sox", "oggenc"):
        if not shutil.which(tool):
            sys.exit(f"missing {tool}: run tools/install-asset-tools")
    only = sys.argv[1] if len(sys.argv) > 1 else ""
    os.environ["SOX_OPTS"] = "-R"  # repeatable dither, so a rebuild gives the same files
    work = tempfile.mkdtemp()
    try:
        prompts = voice_lines.prompts()
        sentences = [s for _, s, _ in prompts] + list(voice_lines.WHOLE.values())
        spoken = synthesise(sentences, work)

        # Every sentence cut into its clips, each clip prepared as it will sound; how each
        # sentence sounds at its joins when spoken whole is what the chains are held to.
        pieces, refs, uses = {}, {}, {}
        for i, (_, sentence, fragments) in enumerate(prompts):
            wav, words = spoken[sentence]
            cut = cut_sentence(wav, words, fragments)
            if cut is None:
                sys.exit(1)
            samples, rate, parts = cut
            for k, (path, start, end) in enumerate(parts):
                piece = os.path.join(work, f"piece{i}_{k}.wav")
                first, last = k == 0, k + 1 == len(parts)
                prepare(samples, rate, start, end, piece, work, 0.002 if first else 0.001,
                        0.006 if last else 0.002, first, last)
                pieces[(i, k)] = (path, piece, Edges(piece), end - start)
                uses.setdefault(path, []).append((i, k))
            for k in range(len(parts) - 1):
                a, b = pieces[(i, k)][2], pieces[(i, k + 1)][2]
                refs[(i, k)] = (pitch_step(a, b), a.trail + b.lead)

        # Each clip from its own sentence where it has one; a clip shared by many prompts is
        # the cut that joins best with its neighbours across all of them.
        choice = {path: sorted(c, key=lambda ik: pieces[ik][3])[len(c) // 2]
                  for path, c in uses.items()}

        def cost(path, candidate):
            total = 0.0
            for i, k in uses[path]:
                edges = pieces[candidate][2]
                if (i, k - 1) in refs:
                    left = pieces[choice[pieces[(i, k - 1)][0]]][2]
                    total += join_cost(left, edges, refs[(i, k - 1)])
                if (i, k) in refs:
                    right = pieces[choice[pieces[(i, k + 1)][0]]][2]
                    total += join_cost(edges, right, refs[(i, k)])
            return total

        for _ in range(3):
            for path, candidates in uses.items():
                if len(candidates) > 1:
                    choice[path] = min(candidates, key=lambda c: cost(path, c))

        with open(JOINS, "w") as f:
            f.write("# sentence, join, pitch step in semitones, pause in seconds, when the "
                    "sentence is spoken whole (written by make_voices.py)\n")
            for (i, k), (step, gap) in sorted(refs.items()):
                f.write(f"{prompts[i][1]}\t{k}\t{'' if step is None else f'{step:.2f}'}\t"
                        f"{gap:.3f}\n")
        count = 0
        for path, candidate in choice.items():
            if only and only not in path:
                continue
            encode(pieces[candidate][1], os.path.join(OUT, path + ".ogg"))
            count += 1
        for path, text in voice_lines.WHOLE.items():
            if only and only not in path:
                continue
            wav, words = spoken[text]
            samples, rate = read_wav(wav)
            start, end = speech_edges(samples, rate, 0, len(samples) / rate)
            clip = os.path.join(work, "whole.wav")
            prepare(samples, rate, start, end, clip, work, 0.002, 0.006, True, True)
            encode(clip, os.path.join(OUT, path + ".ogg"))
            count += 1
        print(f"make_voices: wrote {count} clips under assets/audio")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()

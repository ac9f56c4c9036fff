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
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import voice_lines  # noqa: E402
from voice_measure import (ENDING_DROP_DB, TARGET_DB, Edges, Ending,  # noqa: E402
                           envelope_db, loudness_db, peak_db, pitch_step)

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "audio")
JOINS = os.path.join(HERE, "voice_joins.tsv")
RATE = 22050
PEAK_CEILING_DB = -1.0   # a loud clip is limited rather than clipped
SEARCH_S = 0.020         # how far from festival's boundary a cut may move to a quiet spot
DECAY_DB = 45.0          # a word has faded where its 10 ms RMS is this far under its loudest
SOUNDING_DB = 35.0       # a word still sounds within this of its loudest
CLOSURE_DB = 36.0        # ... or, before the next word, this far (a stop's closure is no silence)
DROP_MARGIN_DB = 4.0     # over the check's ENDING_DROP_DB for a clip heard alone
ONSET_SLACK_S = 0.010    # how far into the next word a fade may be looked for
JOIN_PITCH_LIMIT = 2.5   # semitones off the whole sentence's at one join (the check allows 3)
FADE_IN_S = 0.003        # a clip that starts inside a sentence: no click, and no pre-echo
FADE_OUT_S = 0.008       # over the last of a decay: the clip ends on silence, not a click
STOPS = {"p", "t", "k", "b", "d", "g", "ch", "jh"}  # festival's stop consonants
Word = collections.namedtuple("Word", "text start end first first_end")


def synthesise(sentences, work):
    """One festival run for all sentences: {sentence: (wav path, [(word, start, end)])}."""
    script = ["(voice_cmu_us_slt_arctic_hts)"]
    for i, text in enumerate(sentences):
        path = os.path.join(work, f"s{i}.wav")
        script.append(f'(set! u (Utterance Text "{text}"))')
        script.append("(utt.synth u)")
        script.append(f'(utt.save.wave u "{path}" \'riff)')
        script.append(f'(format t "@@ {i}\\n")')
        script.append("(mapcar (lambda (w) (format t \"%s %f %f %s %f\\n\" (item.name w) "
                      "(item.feat w 'word_start) (item.feat w 'word_end) "
                      "(item.feat w 'R:SylStructure.daughter1.daughter1.name) "
                      "(item.feat w 'R:SylStructure.daughter1.daughter1.end))) "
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
            word, start, end, first, first_end = line.split()
            result[sentences[current]][1].append(
                Word(word.lower(), float(start), float(end), first, float(first_end)))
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


def envelope(samples, rate):
    """10 ms RMS (dB of full scale) ending at every millisecond: [(seconds, dB)]."""
    return [(e / rate, db) for e, db in envelope_db([x / 32768 for x in samples], rate)]


def cut_sentence(wav, words, fragments):
    """Cuts a sentence into its fragments: (samples, rate, [(path, start s, end s, decays)]),
    or None if the words festival reports do not match the fragments' words.

    A fragment ends in the voice's own decay (decays) where the sentence lets its last word
    fade: the sentence's own ending for the last one (its 10 ms RMS DECAY_DB under its loudest),
    and for one inside the sentence a point before the next word CLOSURE_DB under it (the closure
    of a stop consonant gives one; "star is" flows on and gives none). Where there is none, the
    cut is the quietest spot near festival's boundary, as a join needs, and the fragment is no
    clip to be heard alone."""
    samples, rate = read_wav(wav)
    spoken = [w.text for w in words]
    wanted = []
    for _, text in fragments:
        wanted.extend(re.sub(r"[^a-z' ]", "", text.lower()).split())
    if spoken != wanted:
        print(f"make_voices: festival said {spoken}, expected {wanted}", file=sys.stderr)
        return None
    env = envelope(samples, rate)
    groups, i = [], 0
    for path, text in fragments:
        n = len(text.split())
        groups.append((path, i, i + n - 1))
        i += n
    start, _ = speech_edges(samples, rate, 0.0, len(samples) / rate)
    out = []
    for k, (path, i, j) in enumerate(groups):
        first, last = words[i], words[j]
        peak = max((db for t, db in env if first.start <= t <= last.end), default=-150.0)
        if k + 1 == len(groups):
            # The sentence's own ending: the first quiet after the last of the word that still
            # sounds (festival's word end may lie well after it; a breath later is no part).
            sounding = [t for t, db in env if last.start <= t <= last.end + 0.1 and
                        db > peak - SOUNDING_DB]
            after = sounding[-1] if sounding else last.end
            end = next((t for t, db in env if t >= after and db <= peak - DECAY_DB),
                       len(samples) / rate)
            out.append((path, start, end, True))
            break
        following = words[j + 1]
        # The quiet may lie inside the next word's first sound when that is a stop's closure.
        limit = following.start + (0.6 * (following.first_end - following.start)
                                   if following.first in STOPS else ONSET_SLACK_S)
        window = [(t, db) for t, db in env if last.end - 0.010 <= t <= limit]
        end = next((t for t, db in window if db <= peak - DECAY_DB), None)
        if end is None and window:
            t, db = min(window, key=lambda w: w[1])
            end = t if db <= peak - CLOSURE_DB else None
        decays = end is not None
        if end is None:
            end = quietest(samples, rate, last.end)
        out.append((path, start, end, decays))
        start = end
    return samples, rate, out


def prepare(samples, rate, start, end, wav, work, fade_in, fade_out, trim_start):
    """Writes samples[start:end] to wav as the clip will sound: resampled, at one loudness,
    with fades at its ends. The start of a sentence is trimmed to the speech; every other end
    is where cut_sentence put it (in the voice's decay, or the quiet of a join)."""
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
    fades = ["fade", "t", f"{fade_in:.3f}", "0", f"{fade_out:.3f}", "pad", "0.003", "0.003"]
    level = os.path.join(work, "level.wav")
    subprocess.run(["sox", res, level] + effects, check=True)
    subprocess.run(["sox", level, wav] + fades, check=True)


def encode(wav, target):
    os.makedirs(os.path.dirname(target), exist_ok=True)
    subprocess.run(["oggenc", "-Q", "-s", "1", "-q", "3", "-o", target, wav], check=True)


def join_cost(left, right, ref):
    """How far a join departs from the same join in the sentence spoken whole: semitones of
    pitch (a hundred more for each one past JOIN_PITCH_LIMIT, so that no join is sacrificed to the
    sum), and a semitone for every 10 ms of pause."""
    ref_step, ref_gap = ref
    step = pitch_step(left, right)
    off = abs(step - ref_step) if step is not None and ref_step is not None else 0.0
    cost = off + 100 * max(0.0, off - JOIN_PITCH_LIMIT)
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
        carriers = voice_lines.carriers()
        alone = set(voice_lines.alone_clips())
        sentences = ([s for _, s, _ in prompts] + [s for s, _ in carriers] +
                     list(voice_lines.WHOLE.values()))
        spoken = synthesise(sentences, work)

        # Every sentence cut into its clips, each clip prepared as it will sound; how each
        # sentence sounds at its joins when spoken whole is what the chains are held to.
        # pieces: (sentence, fragment) -> (path, wav, edges, seconds, decays); uses: where a
        # clip is heard in the game's prompts; candidates: every cut that may become the clip.
        pieces, refs, uses, candidates = {}, {}, {}, {}
        lines = [(s, f, True) for _, s, f in prompts] + [(s, f, False) for s, f in carriers]
        for i, (sentence, fragments, asked) in enumerate(lines):
            wav, words = spoken[sentence]
            cut = cut_sentence(wav, words, fragments)
            if cut is None:
                sys.exit(1)
            samples, rate, parts = cut
            for k, (path, start, end, decays) in enumerate(parts):
                if path is None:
                    continue
                wav_piece = os.path.join(work, f"piece{i}_{k}.wav")
                prepare(samples, rate, start, end, wav_piece, work,
                        0.002 if k == 0 else FADE_IN_S, FADE_OUT_S if decays else 0.002, k == 0)
                # Measured as the game will play it: encoded, and decoded again.
                piece = os.path.join(work, f"piece{i}_{k}.ogg")
                encode(wav_piece, piece)
                # Heard as the game plays it: a decay that the level and the codec leave too
                # shallow is no ending.
                decays = decays and Ending(piece).drop >= ENDING_DROP_DB + DROP_MARGIN_DB
                pieces[(i, k)] = (path, piece, Edges(piece), end - start, decays)
                candidates.setdefault(path, []).append((i, k))
                if asked:
                    uses.setdefault(path, []).append((i, k))
            if asked:
                for k in range(len(parts) - 1):
                    a, b = pieces[(i, k)][2], pieces[(i, k + 1)][2]
                    refs[(i, k)] = (pitch_step(a, b), a.trail + b.lead)

        # A clip heard alone must end in decay, and none may be shorter than its minimum.
        def eligible(path, c):
            return ((path not in alone or pieces[c][4]) and
                    pieces[c][3] >= voice_lines.MIN_SECONDS.get(path, 0))

        for path in candidates:
            candidates[path] = [c for c in candidates[path] if eligible(path, c)]
            if not candidates[path]:
                sys.exit(f"make_voices: no sentence gives {path} an ending in decay"
                         if path in alone else f"make_voices: {path} is too short everywhere")

        # Each clip from its own sentence where it has one; a clip shared by many prompts is
        # the cut that joins best with its neighbours across all of them.
        choice = {path: sorted(c, key=lambda ik: pieces[ik][3])[len(c) // 2]
                  for path, c in candidates.items()}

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

        for _ in range(6):
            for path, options in candidates.items():
                if len(options) > 1:
                    choice[path] = min(options, key=lambda c: cost(path, c))

        with open(JOINS, "w") as f:
            f.write("# sentence, join, pitch step in semitones, pause in seconds, when the "
                    "sentence is spoken whole (written by make_voices.py)\n")
            for (i, k), (step, gap) in sorted(refs.items()):
                f.write(f"{lines[i][0]}\t{k}\t{'' if step is None else f'{step:.2f}'}\t"
                        f"{gap:.3f}\n")
        count = 0
        for path, candidate in choice.items():
            if only and only not in path:
                continue
            os.makedirs(os.path.dirname(os.path.join(OUT, path)), exist_ok=True)
            shutil.copyfile(pieces[candidate][1], os.path.join(OUT, path + ".ogg"))
            count += 1
        for path, text in voice_lines.WHOLE.items():
            if only and only not in path:
                continue
            wav, words = spoken[text]
            # One fragment of all the words festival reads ("Hooray!" may be read as two).
            whole = [(path, " ".join(w.text for w in words))]
            samples, rate, [(_, start, end, _)] = cut_sentence(wav, words, whole)
            clip = os.path.join(work, "whole.wav")
            prepare(samples, rate, start, end, clip, work, 0.002, FADE_OUT_S, True)
            encode(clip, os.path.join(OUT, path + ".ogg"))
            count += 1
        print(f"make_voices: wrote {count} clips under assets/audio")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()

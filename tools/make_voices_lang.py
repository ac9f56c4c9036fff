#!/usr/bin/env python3
"""Speaks every line of the game in each translated language and writes 22050 Hz mono Ogg
Vorbis under assets/audio/<lang>/ (prompts/, questions/, positive/, negative/, numbers/,
sticker/), brought to the same loudness, trim and fades as the English clips.

The words come from the language's catalogue, po/<lang>.po: the lines of tools/voice_lines.py
(spoken_lines) are its entries in the context "voice". English chains fragments of one
sentence; other languages speak each prompt whole, as their word order and agreement ("Finde
einen Papagei", "¿Cuántos limones hay?") cannot be chained from English-shaped pieces.

Voices (all Debian packages, named in the README):
  it      festival, Italian FESTIVAL Modules, female diphone voice "lp" (festvox-italp16k); it
          reads Latin-1 text only, so the sentence is converted first
  es, fr, de, pt_BR
          espeak-ng, the language's own voice with the female variant f3 (as the English voice
          is a woman's), 135 words a minute (espeak-ng's 175 is quick for a three-year-old)

Usage: tools/make_voices_lang.py [LANG ...] [--only TEXT] [--out AUDIO_DIR]
       (default: every po/LINGUAS language, into assets/audio)
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import po_file  # noqa: E402
import voice_lines  # noqa: E402
from check_voice import MAX_EDGE_S, ending_problems  # noqa: E402
from voice_measure import Edges  # noqa: E402
from make_voices import (DECAY_DB, FADE_OUT_S, encode, envelope, prepare, read_wav,  # noqa: E402
                         speech_edges)

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
OUT = os.path.join(ROOT, "assets", "audio")

ESPEAK_RATE = 135
ESPEAK_VARIANT = "f3"
# language -> (engine, voice)
VOICES = {
    "es": ("espeak-ng", "es"),
    "fr": ("espeak-ng", "fr-fr"),
    "de": ("espeak-ng", "de"),
    "pt_BR": ("espeak-ng", "pt-br"),
    "it": ("festival", "voice_lp_diphone"),
}
FESTIVAL_STRETCH = 1.1  # a little slower than the voice's own pace
# espeak-ng stops a final "s" or "z" while it still hisses: a longer fade lets it die away as a
# voice does (festival's voices decay by themselves). Each clip takes the first of these that
# passes the English voice's ending checks (decay, no click, no long quiet tail).
FADE_OUTS = {"espeak-ng": (0.045, 0.035, 0.06, 0.025, 0.08, 0.1, 0.015, 0.12),
             "festival": (FADE_OUT_S, 0.03, 0.05)}


def espeak(voice, text, wav):
    subprocess.run(["espeak-ng", "-v", f"{voice}+{ESPEAK_VARIANT}", "-s", str(ESPEAK_RATE),
                    "-w", wav, text], check=True)


def festival(voice, text, wav, work):
    spoken = text.replace("\\", " ").replace('"', " ")
    scm = os.path.join(work, "say.scm")
    with open(scm, "w", encoding="latin-1") as f:  # the Italian voices read Latin-1 only
        f.write(f"({voice})\n(Parameter.set 'Duration_Stretch {FESTIVAL_STRETCH})\n"
                f'(set! u (Utterance Text "{spoken}"))\n(utt.synth u)\n'
                f"(utt.save.wave u \"{wav}\" 'riff)\n")
    subprocess.run(["festival", "-b", scm], check=True, capture_output=True)


def decay_end(samples, rate, start, end):
    """Where the sentence has faded: the end of the last 10 ms still within DECAY_DB of the
    loudest, so the clip ends in the voice's own decay (not cut while sounding, and without a
    tail of near-silence)."""
    env = [(t, db) for t, db in envelope(samples, rate) if start <= t <= end]
    if not env:
        return end
    loudest = max(db for _, db in env)
    return max(t for t, db in env if db >= loudest - DECAY_DB)


def main():
    args = sys.argv[1:]
    only, out = "", OUT
    if "--out" in args:  # another assets/audio folder (to try a voice without touching ours)
        i = args.index("--out")
        out = args[i + 1]
        del args[i:i + 2]
    if "--only" in args:
        i = args.index("--only")
        only = args[i + 1]
        del args[i:i + 2]
    linguas = [l.strip() for l in open(os.path.join(ROOT, "po", "LINGUAS"))
               if l.strip() and not l.startswith("#")]
    languages = args or linguas
    for tool in ("espeak-ng", "festival", "sox", "oggenc"):
        if not shutil.which(tool):
            sys.exit(f"missing {tool}: run tools/install-asset-tools")
    os.environ["SOX_OPTS"] = "-R"  # repeatable dither, so a rebuild gives the same files
    work = tempfile.mkdtemp()
    try:
        for lang in languages:
            if lang not in VOICES:
                sys.exit(f"make_voices_lang: no voice named for {lang} (add it to VOICES)")
            engine, voice = VOICES[lang]
            said = po_file.translations(os.path.join(ROOT, "po", f"{lang}.po"), "voice")
            count = 0
            for key, english in voice_lines.spoken_lines():
                if only and only not in key:
                    continue
                text = said.get(english)
                if not text:
                    sys.exit(f"make_voices_lang: po/{lang}.po has no spoken line for {english!r}")
                raw = os.path.join(work, "raw.wav")
                if engine == "festival":
                    festival(voice, text, raw, work)
                else:
                    espeak(voice, text, raw)
                mono = os.path.join(work, "mono.wav")
                subprocess.run(["sox", raw, "-b", "16", mono, "channels", "1"], check=True)
                samples, rate = read_wav(mono)
                start, end = speech_edges(samples, rate, 0, len(samples) / rate)
                if end - start < 0.15:
                    sys.exit(f"make_voices_lang: {lang} {key}: no speech came out for {text!r}")
                clip = os.path.join(work, "clip.wav")
                end = decay_end(samples, rate, start, end)
                target = os.path.join(out, lang, key + ".ogg")
                for fade in FADE_OUTS[engine]:
                    prepare(samples, rate, start, end, clip, work, 0.002, fade, True)
                    encode(clip, target)
                    if not ending_problems(target, key) and Edges(target).trail < MAX_EDGE_S:
                        break
                else:
                    print(f"make_voices_lang: {lang} {key}: no fade ends it cleanly",
                          file=sys.stderr)
                count += 1
            print(f"make_voices_lang: {lang}: wrote {count} clips under assets/audio/{lang}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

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

Usage: tools/make_voices_lang.py [LANG ...] [--only TEXT]   (default: every po/LINGUAS language)
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import po_file  # noqa: E402
import voice_lines  # noqa: E402
from make_voices import encode, prepare, read_wav, speech_edges  # noqa: E402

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


def main():
    args = sys.argv[1:]
    only = ""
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
                prepare(samples, rate, start, end, clip, work, 0.002, 0.006, True, True)
                encode(clip, os.path.join(OUT, lang, key + ".ogg"))
                count += 1
            print(f"make_voices_lang: {lang}: wrote {count} clips under assets/audio/{lang}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

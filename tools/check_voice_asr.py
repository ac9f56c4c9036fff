#!/usr/bin/env python3
"""A listener's check of the prompts: every chained prompt is put together from its clips and
given to a speech recogniser (pocketsphinx, with a closed vocabulary of the game's words, any
number of them in any order), and so is the same sentence spoken whole by the same voice.
Prints the words recognised right per kind of prompt, for both, so a change to the clips can
be judged against what the voice does at its best.

Needs pocketsphinx and pocketsphinx-en-us (Debian), sox, and festival for the whole sentences.
Usage: tools/check_voice_asr.py [ASSETS_DIR] [--report]
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import voice_lines  # noqa: E402

MODEL = "/usr/share/pocketsphinx/model/en-us"


def words_of(text):
    return "".join(c if c.isalpha() or c == " " else " " for c in text.lower()).split()


def distance(a, b):
    """Word edit distance."""
    row = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        prev, row[0] = row[0], i
        for j, y in enumerate(b, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (x != y))
    return row[-1]


def recognise(wav, grammar):
    out = subprocess.run(["pocketsphinx_continuous", "-infile", wav, "-hmm", f"{MODEL}/en-us",
                          "-dict", f"{MODEL}/cmudict-en-us.dict", "-jsgf", grammar,
                          "-logfn", "/dev/null"], capture_output=True, text=True).stdout
    return " ".join(out.split())


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    report = "--report" in sys.argv
    assets = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "assets")
    if not shutil.which("pocketsphinx_continuous"):
        sys.exit("install pocketsphinx and pocketsphinx-en-us (Debian) first")
    whole_too = shutil.which("festival") is not None
    work = tempfile.mkdtemp()
    try:
        prompts = voice_lines.asked_prompts()
        vocabulary = sorted({w for _, s, _ in prompts for w in words_of(s)})
        grammar = os.path.join(work, "game.jsgf")
        with open(grammar, "w") as f:
            f.write("#JSGF V1.0;\ngrammar game;\npublic <s> = <w>+;\n<w> = " +
                    " | ".join(vocabulary) + ";\n")
        if whole_too:
            script = ["(voice_cmu_us_slt_arctic_hts)"]
            for i, (_, sentence, _) in enumerate(prompts):
                script += [f'(set! u (Utterance Text "{sentence}"))', "(utt.synth u)",
                           f'(utt.save.wave u "{work}/whole{i}.wav" \'riff)']
            with open(os.path.join(work, "say.scm"), "w") as f:
                f.write("\n".join(script) + "\n")
            subprocess.run(["festival", "-b", os.path.join(work, "say.scm")], check=True)

        totals = {}
        for i, (family, sentence, fragments) in enumerate(prompts):
            truth = words_of(sentence)
            chain = os.path.join(work, f"chain{i}.wav")
            clips = [os.path.join(assets, "audio", p + ".ogg") for p, _ in fragments]
            subprocess.run(["sox"] + clips + ["-r", "16000", "-c", "1", "-b", "16", chain],
                           check=True)
            results = {"chained": recognise(chain, grammar)}
            if whole_too:
                whole = os.path.join(work, f"whole{i}16.wav")
                subprocess.run(["sox", os.path.join(work, f"whole{i}.wav"), "-r", "16000", "-c",
                                "1", "-b", "16", whole], check=True)
                results["whole"] = recognise(whole, grammar)
            for kind, heard in results.items():
                t = totals.setdefault((family, kind), [0, 0, 0, 0])
                errors = distance(truth, heard.split())
                t[0] += max(0, len(truth) - errors)
                t[1] += len(truth)
                t[2] += errors == 0
                t[3] += 1
            if report:
                print(f"{sentence:33s} chained: {results['chained']:32s} "
                      f"whole: {results.get('whole', '-')}")
        print(f"{'prompts':12s} {'chained':>22s} {'whole':>22s}")
        for family in dict.fromkeys(f for f, _, _ in prompts):
            cells = []
            for kind in ("chained", "whole"):
                t = totals.get((family, kind))
                cells.append(f"{100 * t[0] / t[1]:5.1f} % ({t[2]}/{t[3]} all right)" if t else "-")
            print(f"{family:12s} {cells[0]:>22s} {cells[1]:>22s}")
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Checks every shipped catalogue (po/LINGUAS): complete (nothing untranslated or fuzzy, and
msgfmt --check passes, which compares the printf placeholders), plural forms as many as its
Plural-Forms header says, spoken lines written in words (no digits, so the voice says them as a
child hears them), and every translated word known to Debian's hunspell dictionary for the
language or to the project's word lists (po/words/common.txt: names such as the game's own;
po/words/<lang>.txt: the few right words a dictionary lacks).

usage: check_catalogues.py <po folder>
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from po_file import entries  # noqa: E402

DICTIONARIES = {"es": "es_ES", "fr": "fr_FR", "de": "de_DE", "it": "it_IT", "pt_BR": "pt_BR"}


def prose(text):
    # Setting names (ads.enabled) and placeholders are not words of the language.
    text = re.sub(r"\b\w+\.[a-z]\w*\b", " ", text)
    return re.sub(r"%\w", " ", text)


def main():
    po_dir = sys.argv[1]
    languages = [l.strip() for l in open(os.path.join(po_dir, "LINGUAS"))
                 if l.strip() and not l.startswith("#")]
    failures = []
    for lang in languages:
        path = os.path.join(po_dir, f"{lang}.po")
        check = subprocess.run(["msgfmt", "--check", "--statistics", "-o", os.devnull, path],
                               capture_output=True, text=True)
        if check.returncode != 0:
            failures.append(f"{lang}: msgfmt --check: {check.stderr.strip()}")
        if "fuzzy" in check.stderr or "untranslated" in check.stderr:
            failures.append(f"{lang}: {check.stderr.strip()}")
        items = entries(path)
        header = next((f[0] for _, _, mid, _, f in items if mid == ""), "")
        m = re.search(r"nplurals\s*=\s*(\d+)", header)
        nplurals = int(m.group(1)) if m else 0
        texts = []
        for flags, context, msgid, plural, forms in items:
            if msgid == "":
                continue
            where = f"{lang}: {msgid[:50]!r}"
            if "fuzzy" in flags:
                failures.append(f"{where}: fuzzy")
            if not forms or any(not f for f in forms):
                failures.append(f"{where}: untranslated")
                continue
            if plural is not None and len(forms) != nplurals:
                failures.append(f"{where}: {len(forms)} plural forms, the header says {nplurals}")
            for form in forms:
                for ph in ("%d", "%s"):
                    if (ph in msgid or bool(plural and ph in plural)) != (ph in form):
                        failures.append(f"{where}: placeholder {ph} differs")
                if context == "voice" and re.search(r"\d", form):
                    failures.append(f"{where}: a spoken line with digits: {form!r}")
                if msgid.count("\n") == 0 and form.count("\n") > 0 and context != "voice":
                    failures.append(f"{where}: a one-line text translated on several lines")
                texts.append(form)
        dictionary = DICTIONARIES.get(lang)
        if not dictionary:
            failures.append(f"{lang}: no hunspell dictionary named for it in this test")
            continue
        words = os.path.join(os.environ.get("TMPDIR", "/tmp"), f"lp-words-{os.getpid()}-{lang}")
        with open(words, "w", encoding="utf-8") as out:
            for name in ("common.txt", f"{lang}.txt"):
                listed = os.path.join(po_dir, "words", name)
                if os.path.exists(listed):
                    out.write(open(listed, encoding="utf-8").read())
        # hunspell splits the lines into words as its dictionary says (elisions, hyphens).
        spell = subprocess.run(["hunspell", "-d", dictionary, "-p", words, "-l"],
                               input="\n".join(prose(t) for t in texts) + "\n",
                               capture_output=True, text=True)
        os.unlink(words)
        if spell.returncode != 0:
            failures.append(f"{lang}: hunspell: {spell.stderr.strip()}")
        unknown = sorted(set(spell.stdout.split()))
        if unknown:
            failures.append(f"{lang}: words hunspell ({dictionary}) does not know: "
                            + ", ".join(unknown))
        print(f"{lang}: {len(items) - 1} entries")
    for f in failures:
        print("FAIL", f)
    print(f"{len(languages) - len({f.split(':')[0] for f in failures})} passed, "
          f"{len({f.split(':')[0] for f in failures})} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

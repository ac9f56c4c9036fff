#!/usr/bin/env python3
"""Writes the catalogue entries that no xgettext run can find in the code: the sentences the
game builds around a name at run time, the lines every translated voice speaks (context
"voice"), and the opening of the credits. po/update-po.sh merges them into po/littleparrot.pot.

usage: tools/catalogue_pot.py [assets/CREDITS.md] > sentences.pot
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import voice_lines  # noqa: E402


def credits_summary(path):
    """The credits opening exactly as the grown-ups' screen shows it (creditsSummary() in
    src/scenes/setting_screen_scene.cpp): up to nine lines before the second "## " heading."""
    out, lines = [], 0
    try:
        text = open(path, encoding="utf-8").read().split("\n")
    except OSError:
        return ""
    for line in text:
        if lines >= 9:
            break
        if line.startswith("# ") or not line:
            continue
        if line.startswith("## "):
            if lines > 0:
                break
            continue
        for strip in ("**", "*", "`"):
            line = line.replace(strip, "")
        if line.startswith("- "):
            line = line[2:]
        out.append(line + "\n")
        lines += 1
    return "".join(out)


def quote(text):
    body = text.replace("\\", "\\\\").replace('"', '\\"')
    parts = body.split("\n")
    if len(parts) == 1:
        return f'"{body}"'
    pieces = [p + "\\n" for p in parts[:-1]] + ([parts[-1]] if parts[-1] else [])
    return '""\n' + "\n".join(f'"{p}"' for p in pieces)


def entry(msgid, comment, context=None):
    lines = [f"#. {comment}"]
    if context:
        lines.append(f'msgctxt "{context}"')
    lines.append(f"msgid {quote(msgid)}")
    lines.append('msgstr ""')
    return "\n".join(lines) + "\n"


def main():
    credits = sys.argv[1] if len(sys.argv) > 1 else "assets/CREDITS.md"
    print('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n')
    seen = set()
    for text, comment in voice_lines.shown_sentences():
        if text not in seen:
            seen.add(text)
            print(entry(text, comment))
    summary = credits_summary(credits)
    if summary:
        print(entry(summary, "The opening of the credits (assets/CREDITS.md), as one text"))
    for key, text in voice_lines.spoken_lines():
        print(entry(text, f"Spoken: audio/<lang>/{key}. Write the words as they are said "
                          "(numbers in words).", "voice"))


if __name__ == "__main__":
    main()

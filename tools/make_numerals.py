#!/usr/bin/env python3
"""Draws the numerals 0-9, plus, minus and the empty answer box as SVG.

Each glyph is a fat rounded stroke in one bright colour laid over a wider
stroke in a darker shade of the same colour, so it reads on light
backgrounds and at a glance for small children. Everything is plain paths
and circles (no <text>), which the game's SVG rasteriser draws well.

Writes assets/images/numbers/{0..9,plus,minus,box}.svg.
Other tools import glyph() to reuse the shapes (e.g. level pictures).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "images", "numbers")

# name: (fill colour, outline colour)
COLOURS = {
    "0": ("#ff4d4d", "#b3161c"),   # red
    "1": ("#ff9a1f", "#b85a00"),   # orange
    "2": ("#ffd21f", "#b88a00"),   # sunny yellow
    "3": ("#3fd15a", "#178a2c"),   # green
    "4": ("#1fc7d4", "#0a7f8a"),   # turquoise
    "5": ("#3d8bff", "#1a4fb3"),   # blue
    "6": ("#9b6bff", "#5a2fb8"),   # purple
    "7": ("#ff5fb8", "#b3206e"),   # pink
    "8": ("#8ed12a", "#4f8a0a"),   # lime
    "9": ("#ff7a45", "#b33a12"),   # coral
    "plus": ("#3fd15a", "#178a2c"),
    "minus": ("#ff5fb8", "#b3206e"),
}

# Centre lines of the strokes in a 100x100 box.
SHAPES = {
    "0": '<ellipse cx="50" cy="50" rx="23" ry="34"/>',
    "1": '<path d="M34 30 L54 15 L54 85"/>',
    "2": '<path d="M28 32 C28 20 38 15 50 15 C62 15 72 22 72 34 C72 48 58 58 28 85 L74 85"/>',
    "3": ('<path d="M29 25 C34 18 42 15 50 15 C62 15 70 22 70 32 C70 42 62 48 50 48 '
          'C63 48 72 55 72 66 C72 78 62 85 50 85 C41 85 33 81 28 75"/>'),
    "4": '<path d="M61 85 L61 15 L25 63 L77 63"/>',
    "5": ('<path d="M70 15 L37 15 L33 46 C38 42 44 40 50 40 C63 40 72 49 72 62 '
          'C72 76 62 85 50 85 C41 85 33 81 28 75"/>'),
    "6": ('<path d="M67 19 C62 16 56 15 50 15 C36 15 28 31 28 57 C28 75 38 85 50 85 '
          'C62 85 72 76 72 64 C72 52 63 44 51 44 C41 44 32 49 28 58"/>'),
    "7": '<path d="M27 15 L73 15 L44 85"/>',
    "8": '<circle cx="50" cy="32" r="16"/><circle cx="50" cy="66" r="19"/>',
    "9": ('<g transform="rotate(180 50 50)"><path d="M67 19 C62 16 56 15 50 15 C36 15 28 31 28 57 '
          'C28 75 38 85 50 85 C62 85 72 76 72 64 C72 52 63 44 51 44 C41 44 32 49 28 58"/></g>'),
    "plus": '<path d="M50 24 L50 76 M24 50 L76 50"/>',
    "minus": '<path d="M24 50 L76 50"/>',
}

OUTLINE_WIDTH = 22
FILL_WIDTH = 13


def glyph(name):
    """SVG elements (no <svg> wrapper) drawing one glyph in a 100x100 box."""
    if name == "box":
        return ('<rect x="13" y="13" width="74" height="74" rx="18" ry="18" '
                'fill="#ffffff" fill-opacity="0.85" stroke="#4f8fdb" stroke-width="6" '
                'stroke-dasharray="13 9" stroke-linecap="round"/>')
    fill, dark = COLOURS[name]
    shape = SHAPES[name]
    common = 'fill="none" stroke-linecap="round" stroke-linejoin="round"'
    return (f'<g {common} stroke="{dark}" stroke-width="{OUTLINE_WIDTH}">{shape}</g>'
            f'<g {common} stroke="{fill}" stroke-width="{FILL_WIDTH}">{shape}</g>'
            # a soft shine along the stroke keeps the flat colour from looking dull
            f'<g {common} stroke="#ffffff" stroke-opacity="0.28" stroke-width="4" '
            f'transform="translate(-2.2 -2.2)">{shape}</g>')


def svg(name):
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" '
            f'width="100" height="100">{glyph(name)}</svg>\n')


def names():
    return [str(d) for d in range(10)] + ["plus", "minus", "box"]


def main():
    os.makedirs(OUT, exist_ok=True)
    for n in names():
        with open(os.path.join(OUT, n + ".svg"), "w") as f:
            f.write(svg(n))
    print(f"make_numerals: wrote {len(names())} glyphs under assets/images/numbers")


if __name__ == "__main__":
    sys.exit(main())

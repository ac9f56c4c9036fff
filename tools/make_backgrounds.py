#!/usr/bin/env python3
"""Draws the soft screen backgrounds (1024x768): a pale sky, gentle hills
and a few puffy clouds. They stay light and low in detail so dark labels
and bright pictures read well on top, and they rasterise quickly.

Writes assets/images/backgrounds/{menu,level,game,sticker}.svg.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "images", "backgrounds")


def cloud(x, y, s, opacity=1.0):
    """A puffy cloud of overlapping circles on a flat base, width ~ 180*s.
    The circles are drawn opaque (fill-opacity on overlapping parts would
    show seams), so a fainter cloud is just a bluer white."""
    parts = [(0, 0, 34), (38, -18, 44), (82, -6, 38), (116, 6, 28), (-26, 10, 24)]
    circles = "".join(f'<circle cx="{x + dx * s:g}" cy="{y + dy * s:g}" r="{r * s:g}"/>'
                      for dx, dy, r in parts)
    base = (f'<rect x="{x - 40 * s:g}" y="{y + 4 * s:g}" width="{186 * s:g}" '
            f'height="{30 * s:g}" rx="{15 * s:g}" ry="{15 * s:g}"/>')
    level = round(255 - (1.0 - opacity) * 60)
    colour = f"#{level:02x}{min(255, level + 4):02x}ff"
    return f'<g fill="{colour}">{circles}{base}</g>'


def hill(y_left, y_peak, x_peak, y_right, colour, opacity=1.0):
    """A smooth hill across the whole width, filled down to the bottom edge."""
    return (f'<path fill="{colour}" fill-opacity="{opacity}" d="M0 {y_left} '
            f'C{x_peak * 0.45:g} {y_left - 10} {x_peak * 0.6:g} {y_peak} {x_peak} {y_peak} '
            f'C{x_peak + (1024 - x_peak) * 0.45:g} {y_peak} {x_peak + (1024 - x_peak) * 0.6:g} {y_right - 6} '
            f'1024 {y_right} L1024 768 L0 768 Z"/>')


def background(top, bottom, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1024 768" '
            'width="1024" height="768">'
            '<defs><linearGradient id="sky" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="768">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
            '</linearGradient></defs>'
            '<rect x="0" y="0" width="1024" height="768" fill="url(#sky)"/>'
            f"{body}</svg>\n")


def sun(x, y, r):
    return (f'<circle cx="{x}" cy="{y}" r="{r * 1.45:g}" fill="#fff6c2" fill-opacity="0.6"/>'
            f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffe27a"/>')


BACKGROUNDS = {
    # Main menu: the sunniest one.
    "menu": background("#a9dcff", "#eaf7ff",
        sun(880, 120, 56)
        + cloud(120, 120, 1.0) + cloud(560, 90, 0.8) + cloud(330, 250, 0.6, 0.75)
        + hill(600, 520, 300, 640, "#bfeaa0")
        + hill(680, 600, 760, 580, "#a6de86")
        + hill(740, 700, 420, 730, "#c9f0ae", 0.9)),
    # Level picker: warm morning sky, flowers-meadow hills.
    "level": background("#ffd9c2", "#fff6ea",
        sun(150, 130, 48)
        + cloud(620, 110, 0.9) + cloud(330, 70, 0.6, 0.8) + cloud(840, 260, 0.55, 0.75)
        + hill(620, 560, 720, 600, "#cdeeb0")
        + hill(700, 640, 260, 690, "#b8e69a")),
    # In-game: the calmest, lightest one; hills kept low to leave room.
    "game": background("#cdeaff", "#f6fbff",
        cloud(110, 90, 0.7, 0.85) + cloud(820, 120, 0.8, 0.85)
        + hill(700, 665, 380, 690, "#d9f3c4")
        + hill(730, 705, 800, 720, "#c6ecab")),
    # Sticker book: soft lilac dusk with twinkles.
    "sticker": background("#e4dcff", "#fdf7ff",
        "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffffff" fill-opacity="0.9"/>'
                for x, y, r in [(90, 80, 5), (250, 150, 4), (430, 60, 6), (610, 140, 4),
                                (760, 70, 5), (930, 160, 6), (520, 230, 3), (170, 260, 3),
                                (860, 290, 4)])
        + cloud(640, 200, 0.7, 0.8) + cloud(140, 160, 0.6, 0.8)
        + hill(640, 600, 300, 660, "#f3d6f0")
        + hill(700, 650, 780, 690, "#e6cdfa")),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, text in BACKGROUNDS.items():
        with open(os.path.join(OUT, name + ".svg"), "w") as f:
            f.write(text)
    print(f"make_backgrounds: wrote {len(BACKGROUNDS)} backgrounds under assets/images/backgrounds")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Makes the cross-promotion list that the game ships, so that a fresh install shows a whole
"more games" panel with no network: assets/feeds/crosspromo/crosspromo.json and its 31
pictures, plus the panel's open control images/ui/more-games.svg.

The list recommends real, free learning programs for young children that Debian ships; each
link is appstream://<component id>, which opens the program's page in the desktop's software
centre. The ids are those of the programs' metainfo files in Debian. The pictures are drawn
here from the game's own art (the emoji pictures under assets/images) with the Andika font
for the words: no program's logo is used.

Usage: make_promo.py     (needs python3-fonttools, and gcc with libsdl2-dev and
                          libsdl2-image-dev to build tools/svg2png.c)
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "assets"))
IMAGES = os.path.join(ASSETS, "images")
OUT = os.path.join(ASSETS, "feeds", "crosspromo")
FONT = os.path.join(ASSETS, "fonts", "Andika-Regular.ttf")

APP_ID = "littleparrot"   # this game's entry (setting promo.appId)
VERSION = "2026.12.1"     # "lastNetworkUpdate": change it whenever the list changes
ADDRESS = "asset://feeds/crosspromo/"

# (name under the icon, AppStream component id in Debian, picture, frame colour)
FEATURED = ("GCompris", "org.kde.gcompris.desktop")
APPS = [
    ("Potato Guy", "org.kde.ktuberling.desktop", "stickers/monkey", "#ffd3a8"),
    ("Blinken", "org.kde.blinken.desktop", "shapes/sun", "#fff0a0"),
    ("KLettres", "org.kde.klettres.desktop", "stickers/owl", "#d7c8ff"),
    ("Minuet", "org.kde.minuet.desktop", "ui/music-on", "#bfe8ff"),
    ("KolourPaint", "org.kde.kolourpaint.desktop", "shapes/flower", "#ffc8dc"),
    ("KTurtle", "org.kde.kturtle.desktop", "shapes/turtle", "#c8f2c0"),
    ("Kanagram", "org.kde.kanagram.desktop", "stickers/fox", "#ffdcb8"),
    ("KHangMan", "org.kde.khangman.desktop", "stickers/panda", "#dde6f0"),
    ("KGeography", "org.kde.kgeography.desktop", "stickers/elephant", "#c6ecec"),
    ("KBruch", "org.kde.kbruch.desktop", "fruits/orange", "#ffe6b0"),
    ("KTouch", "org.kde.ktouch.desktop", "shapes/rabbit", "#e8d8f8"),
    ("gbrainy", "org.gnome.gbrainy.desktop", "levels/matching", "#d0f0d8"),
]

HEADER_TEXT = "More games for children"
TITLE_TEXT = "Free learning programs for your computer"
BUTTON_TEXT = "Get it"
FEATURED_LINE = "100+ activities, ages 2 to 10"


class Lettering:
    """Words as SVG paths (the game's SVG renderer draws no <text>)."""

    def __init__(self, path):
        self.font = TTFont(path)
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.upm = self.font["head"].unitsPerEm
        self.cap = getattr(self.font["OS/2"], "sCapHeight", 0) or self.upm * 0.7

    def width(self, text, size):
        hmtx = self.font["hmtx"]
        return sum(hmtx[self.cmap[ord(c)]][0] for c in text) * size / self.upm

    def path(self, text, size, x, baseline):
        pen = SVGPathPen(self.glyphs)
        s = size / self.upm
        hmtx = self.font["hmtx"]
        for c in text:
            name = self.cmap[ord(c)]
            self.glyphs[name].draw(TransformPen(pen, (s, 0, 0, -s, x, baseline)))
            x += hmtx[name][0] * s
        return pen.getCommands()

    def centred(self, text, size, cx, cy, fill, outline=None, width=0):
        """Text centred on (cx, cy), optionally outlined (drawn under the fill)."""
        d = self.path(text, size, cx - self.width(text, size) / 2,
                      cy + self.cap * size / self.upm / 2)
        out = ""
        if outline:
            out += (f'<path d="{d}" fill="{outline}" stroke="{outline}" '
                    f'stroke-width="{width:g}" stroke-linejoin="round"/>')
        return out + f'<path d="{d}" fill="{fill}"/>'


def emoji(res):
    """The body of one of the game's 32x32 pictures, ready to nest."""
    text = open(os.path.join(IMAGES, res + ".svg")).read()
    view = re.search(r'viewBox="([^"]+)"', text).group(1).split()
    body = re.sub(r"^\s*<svg[^>]*>", "", text)
    body = re.sub(r"</svg>\s*$", "", body)
    return body, float(view[2])


def place(res, x, y, size, extra=""):
    body, view = emoji(res)
    return (f'<g fill="none" transform="translate({x:g} {y:g}) scale({size / view:g})"{extra}>'
            f"{body}</g>")


def svg(w, h, content):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {w} {h}" '
            f'width="{w}" height="{h}">{content}</svg>\n')


def gradient(ident, top, bottom, y1, y2):
    return (f'<linearGradient id="{ident}" gradientUnits="userSpaceOnUse" x1="0" y1="{y1}" '
            f'x2="0" y2="{y2}"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>')


def pictures(text):
    """file name -> (width, height, svg)"""
    out = {}
    w, h = 990, 740
    out["background"] = (w, h, svg(w, h,
        "<defs>" + gradient("sky", "#dff3ff", "#fff6dc", 0, h) + "</defs>"
        f'<rect x="4" y="4" width="{w - 8}" height="{h - 8}" rx="44" fill="#ffffff"/>'
        f'<rect x="14" y="14" width="{w - 28}" height="{h - 28}" rx="36" fill="url(#sky)"/>'))

    w, h = 660, 99
    out["header"] = (w, h, svg(w, h,
        "<defs>" + gradient("ribbon", "#ffb347", "#ff8a1f", 0, h) + "</defs>"
        f'<rect x="2" y="6" width="{w - 4}" height="{h - 8}" rx="46" fill="#d9650a"/>'
        f'<rect x="2" y="2" width="{w - 4}" height="{h - 10}" rx="44" fill="url(#ribbon)"/>'
        + text.centred(HEADER_TEXT, 50, w / 2, h / 2 - 3, "#ffffff", "#c45500", 7)))

    w = h = 90
    out["close"] = (w, h, svg(w, h,
        '<circle cx="45" cy="47" r="41" fill="#b9c3d6"/>'
        '<circle cx="45" cy="44" r="41" fill="#ffffff"/>' + place("ui/close", 19, 18, 52)))

    w, h = 640, 213
    art = (place("levels/play-all", 18, 40, 120)
           + place("fruits/apple", 112, 22, 78) + place("shapes/star", 108, 112, 80)
           + place("parrot", 178, 50, 116))
    out["featured"] = (w, h, svg(w, h,
        "<defs>" + gradient("card", "#ffffff", "#eef7ff", 0, h) + "</defs>"
        f'<rect x="3" y="7" width="{w - 6}" height="{h - 10}" rx="34" fill="#b7cde6"/>'
        f'<rect x="3" y="3" width="{w - 6}" height="{h - 10}" rx="34" fill="url(#card)"/>'
        + art + text.centred(FEATURED[0], 64, 460, 88, "#2e5aa8")
        + text.centred(FEATURED_LINE, 25, 460, 146, "#4f4a78")))

    w, h = 260, 100
    arrow = ('<path d="M44 30 v28 M32 48 l12 12 l12 -12" stroke="#ffffff" stroke-width="8" '
             'stroke-linecap="round" stroke-linejoin="round" fill="none"/>'
             '<path d="M30 70 h28" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>')
    out["download"] = (w, h, svg(w, h,
        "<defs>" + gradient("go", "#5fd068", "#2fa83a", 0, h) + "</defs>"
        f'<rect x="3" y="8" width="{w - 6}" height="{h - 10}" rx="44" fill="#1f7a29"/>'
        f'<rect x="3" y="3" width="{w - 6}" height="{h - 10}" rx="44" fill="url(#go)"/>'
        + arrow + text.centred(BUTTON_TEXT, 46, 155, h / 2 - 3, "#ffffff", "#1f7a29", 5)))

    w, h = 950, 68
    out["banner"] = (w, h, svg(w, h,
        f'<rect x="2" y="4" width="{w - 4}" height="{h - 6}" rx="30" fill="#f0c24a"/>'
        f'<rect x="2" y="2" width="{w - 4}" height="{h - 8}" rx="29" fill="#fff4c2"/>'))

    w, h = 660, 50
    out["banner-title"] = (w, h, svg(w, h,
        text.centred(TITLE_TEXT, 34, w / 2, h / 2, "#5a3d8a")))

    for k, (_, _, picture, colour) in enumerate(APPS):
        w = h = 160
        out[f"frame-{k + 1}"] = (w, h, svg(w, h,
            f'<rect x="4" y="9" width="152" height="148" rx="36" fill="#000000" '
            'fill-opacity="0.12"/>'
            f'<rect x="4" y="4" width="152" height="148" rx="36" fill="#ffffff"/>'
            f'<rect x="12" y="12" width="136" height="132" rx="30" fill="{colour}"/>'))
        w = h = 128
        out[f"app-{k + 1}"] = (w, h, svg(w, h, place(picture, 4, 4, 120)))
    return out


def open_control():
    """The main menu's "more games" control: four little games on a tile."""
    tile = ('<rect x="4" y="4" width="120" height="120" rx="30" fill="#3d8bff"/>'
            '<rect x="4" y="4" width="120" height="112" rx="30" fill="#6aa8ff"/>')
    cells = ""
    for (x, y), res in zip([(14, 14), (66, 14), (14, 62), (66, 62)],
                           ["fruits/apple", "shapes/star", "shapes/ball", "shapes/fish"]):
        cells += f'<rect x="{x}" y="{y}" width="48" height="44" rx="12" fill="#ffffff"/>'
        cells += place(res, x + 6, y + 4, 36)
    return svg(128, 128, tile + cells)


def feed(names):
    entry = {}
    keys = ["image1Background", "image2Header", "image3CloseButton", "image4app1",
            "image5DownloadButton", "image6MidBanner", "image7MidTitle"]
    for n in range(8, 32):
        keys.append(f"image{n}GameBg" if n % 2 == 0 else f"image{n}app{(n - 5) // 2}")
    for n, key in enumerate(keys, start=1):
        name, file = names[n - 1]
        entry[key] = name
        entry[f"image{n}DownloadURL"] = ADDRESS + file + ".png"
    entry["image5LinkURLGplay"] = "appstream://" + FEATURED[1]
    for k, (_, component, _, _) in enumerate(APPS):
        entry[f"image{9 + 2 * k}LinkURLGplay"] = "appstream://" + component
    return {"lastNetworkUpdate": VERSION, APP_ID: entry}


def main():
    text = Lettering(FONT)
    drawn = pictures(text)
    names = [("Background", "background"), ("Header", "header"), ("CloseButton", "close"),
             (FEATURED[0], "featured"), ("DownloadButton", "download"),
             ("MidBanner", "banner"), ("MidTitle", "banner-title")]
    for k, (name, _, _, _) in enumerate(APPS):
        names += [(f"Frame{k + 1}", f"frame-{k + 1}"), (name, f"app-{k + 1}")]
    assert len(names) == 31

    os.makedirs(OUT, exist_ok=True)
    for old in os.listdir(OUT):
        os.remove(os.path.join(OUT, old))
    work = tempfile.mkdtemp()
    try:
        tool = os.path.join(work, "svg2png")
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2", "SDL2_image"],
                               check=True, capture_output=True, text=True).stdout.split()
        subprocess.run(["cc", "-O2", "-o", tool, os.path.join(HERE, "svg2png.c")] + flags,
                       check=True)
        for file, (w, h, source) in drawn.items():
            src = os.path.join(work, file + ".svg")
            with open(src, "w") as f:
                f.write(source)
            subprocess.run([tool, f"{w}x{h}", src, os.path.join(OUT, file + ".png")],
                           check=True)
    finally:
        shutil.rmtree(work)
    with open(os.path.join(OUT, "crosspromo.json"), "w") as f:
        json.dump(feed(names), f, indent=2)
        f.write("\n")
    with open(os.path.join(IMAGES, "ui", "more-games.svg"), "w") as f:
        f.write(open_control())
    print(f"make_promo: {len(drawn)} pictures and the list under {os.path.relpath(OUT)}")


if __name__ == "__main__":
    sys.exit(main())

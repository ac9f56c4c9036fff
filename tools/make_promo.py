#!/usr/bin/env python3
"""Makes the cross-promotion list that the game ships, so that a fresh install shows a whole
"more games" panel with no network: assets/feeds/crosspromo/crosspromo.json and its 31
pictures, plus the panel's open control images/ui/more-games.svg.

The list recommends real, free programs for children of three to six that Debian ships,
named in tools/promo_programs.tsv with the AppStream id of each package's metainfo file;
each link is appstream://<component id>, which opens the program's page in the desktop's
software centre. The pictures are drawn here: from the game's own pictures under
assets/images, a few more Fluent Emoji pictures (the same MIT set the game's pictures come
from), simple shapes, and the Andika font for the words. No program's logo is used, and the
game's parrot is on no other program's card.

Usage: make_promo.py [NODE_MODULES_DIR]   (default ${TMPDIR:-/tmp}/lp-npm/node_modules, as
                          tools/copy_pictures.sh leaves it; needs python3-fonttools, and gcc
                          with libsdl2-dev and libsdl2-image-dev to build tools/svg2png.c)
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
sys.path.insert(0, HERE)
import pictures as emoji_set  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "assets"))
IMAGES = os.path.join(ASSETS, "images")
OUT = os.path.join(ASSETS, "feeds", "crosspromo")
FONT = os.path.join(ASSETS, "fonts", "Andika-Regular.ttf")
TABLE = os.path.join(HERE, "promo_programs.tsv")

APP_ID = "littleparrot"   # this game's entry (setting promo.appId)
VERSION = "2026.12.3"     # "lastNetworkUpdate": change it whenever the list changes
ADDRESS = "asset://feeds/crosspromo/"

# The game's own parrot, under every name it is kept by: it is never drawn on a card.
PARROT = {"images/parrot", "images/levels/counting", "images/icon", "emoji/parrot"}


def read_table(path=TABLE):
    """The featured row and the twelve cards, each a dict of the table's columns."""
    lines = [l for l in open(path, encoding="utf-8").read().splitlines()
             if l and not l.startswith("#")]
    head = lines[0].split("\t")
    rows = [dict(zip(head, l.split("\t"))) for l in lines[1:]]
    for row in rows:
        assert len(row) == len(head) and all(row.values()), row
    featured = [r for r in rows if r["slot"] == "featured"]
    cards = [r for r in rows if r["slot"] != "featured"]
    assert len(featured) == 1 and [r["slot"] for r in cards] == [str(k) for k in range(1, 13)]
    return featured[0], cards


FEATURED, APPS = read_table()

# The panel's words (its title, the line over the cards, the download button's) are the game's
# own labels, drawn over these pictures in the chosen language (src/scenes/cross_promo_panel.cpp):
# the pictures carry no words but the programs' names.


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


MODULES = None  # the npm folder with fluentui-emoji, set by main()


def emoji(res):
    """The body of a 32x32 picture, ready to nest: images/<res> is one of the game's own,
    emoji/<name> a Fluent Emoji flat picture."""
    kind, _, name = res.partition("/")
    if kind == "emoji":
        path = os.path.join(MODULES, emoji_set.FLUENT_VERSION_FOLDER, name + ".svg")
    else:
        path = os.path.join(IMAGES, (name if kind == "images" else res) + ".svg")
    text = open(path).read()
    emoji_set.check_nanosvg_safe(text, path)
    view = re.search(r'viewBox="([^"]+)"', text).group(1).split()
    body = re.sub(r"^\s*<svg[^>]*>", "", text)
    body = re.sub(r"</svg>\s*$", "", body)
    return body, float(view[2])


def place(res, x, y, size, extra=""):
    body, view = emoji(res)
    return (f'<g fill="none" transform="translate({x:g} {y:g}) scale({size / view:g})"{extra}>'
            f"{body}</g>")


def ball(cx, cy, r, fill, shine="#ffffff"):
    """A shiny ball, as the drawn pictures use them."""
    return (f'<circle cx="{cx:g}" cy="{cy:g}" r="{r:g}" fill="{fill}"/>'
            f'<ellipse cx="{cx - r * 0.35:g}" cy="{cy - r * 0.4:g}" rx="{r * 0.32:g}" '
            f'ry="{r * 0.22:g}" fill="{shine}" fill-opacity="0.55"/>')


RED, YELLOW, BLUE, GREEN = "#f8312f", "#fcd53f", "#1c8cf0", "#00c060"


def drawn(name, text):
    """Pictures drawn here, on a 100x100 box, for the programs no picture of ours shows."""
    if name == "eyes":  # two stick-on eyes, for the potato
        out = ""
        for cx, look in ((30, 4), (70, 4)):
            out += (f'<ellipse cx="{cx}" cy="50" rx="21" ry="25" fill="#ffffff" '
                    f'stroke="#3b2a20" stroke-width="4"/>'
                    f'<circle cx="{cx + look}" cy="56" r="10" fill="#2b1d16"/>'
                    f'<circle cx="{cx + look + 3}" cy="52" r="3.5" fill="#ffffff"/>')
        return out
    if name == "colour-groups":  # groups of one colour to clear
        grid = ["RRBY", "GRBY", "GGBB", "YGGR"]
        colours = {"R": RED, "Y": YELLOW, "B": BLUE, "G": GREEN}
        out = '<rect x="2" y="2" width="96" height="96" rx="16" fill="#ffffff" fill-opacity="0.7"/>'
        for row, line in enumerate(grid):
            for col, c in enumerate(line):
                out += ball(17 + col * 22, 17 + row * 22, 10, colours[c])
        return out
    if name == "four-board":  # a board with four discs in a row
        discs = {(0, 3): RED, (1, 2): RED, (2, 1): RED, (3, 0): RED, (1, 3): YELLOW,
                 (2, 3): YELLOW, (2, 2): YELLOW, (3, 3): RED, (3, 2): YELLOW, (3, 1): YELLOW}
        out = ('<rect x="4" y="10" width="92" height="80" rx="14" fill="#2f6fd8"/>'
               '<rect x="4" y="84" width="92" height="8" rx="4" fill="#1f55b0"/>')
        for col in range(4):
            for row in range(4):
                fill = discs.get((col, row), "#dff0ff")
                out += f'<circle cx="{20 + col * 20}" cy="{24 + row * 18}" r="7.5" fill="{fill}"/>'
        return out
    if name == "golf-ball":
        out = '<circle cx="50" cy="50" r="46" fill="#ffffff" stroke="#9aa6b2" stroke-width="5"/>'
        for cx, cy in ((34, 34), (56, 30), (40, 56), (62, 52), (50, 72), (72, 70), (28, 70)):
            out += f'<circle cx="{cx}" cy="{cy}" r="5" fill="#d5dde5"/>'
        return out
    if name == "sliding-tiles":  # eight numbered tiles and one gap
        colours = ["#ff8a5c", "#ffc247", "#7ccf6a", "#4fb6e8", "#a98ae8", "#ff7fae", "#5fd0c0",
                   "#f6a04d"]
        out = '<rect x="2" y="2" width="96" height="96" rx="14" fill="#8a6a4a"/>'
        for n in range(8):
            x, y = 7 + (n % 3) * 30.5, 7 + (n // 3) * 30.5
            out += (f'<rect x="{x:g}" y="{y:g}" width="27" height="27" rx="6" '
                    f'fill="{colours[n]}"/>')
            out += text.centred(str(n + 1), 20, x + 13.5, y + 13.5, "#ffffff")
        return out
    if name == "dodging-balls":  # your blue ball, the red ones rolling past it
        out = ""
        for cx, cy, dx, dy in ((80, 22, 1, -0.6), (18, 26, -0.7, -1), (78, 80, 1, 0.5)):
            for k, w in ((1, 0.5), (2, 0.25)):
                out += (f'<circle cx="{cx + dx * 13 * k:g}" cy="{cy + dy * 13 * k:g}" '
                        f'r="{10 - 3 * k}" fill="{RED}" fill-opacity="{w}"/>')
            out += ball(cx, cy, 12, RED)
        out += ball(42, 58, 24, BLUE)
        return out
    raise SystemExit(f"no drawing called {name}")


def compose(recipe, text):
    """A card's picture from its table recipe: parts drawn in order."""
    out = ""
    for part in recipe.split():
        res, _, at = part.partition("@")
        if res in PARROT:
            raise SystemExit(f"{res}: the parrot is this game's own, never on another card")
        x, y, size = (float(v) for v in at.split(","))
        kind, _, name = res.partition("/")
        if kind == "drawn":
            out += (f'<g transform="translate({x:g} {y:g}) scale({size / 100:g})">'
                    f"{drawn(name, text)}</g>")
        else:
            body, _ = emoji(res)
            if kind == "images" and body == emoji("images/parrot")[0]:
                raise SystemExit(f"{res} is the parrot under another name")
            out += place(res, x, y, size)
    return out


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
        f'<rect x="2" y="2" width="{w - 4}" height="{h - 10}" rx="44" fill="url(#ribbon)"/>'))

    w = h = 90
    out["close"] = (w, h, svg(w, h,
        '<circle cx="45" cy="47" r="41" fill="#b9c3d6"/>'
        '<circle cx="45" cy="44" r="41" fill="#ffffff"/>' + place("ui/close", 19, 18, 52)))

    w, h = 640, 213
    art = compose(FEATURED["picture"], text)
    out["featured"] = (w, h, svg(w, h,
        "<defs>" + gradient("card", "#ffffff", "#eef7ff", 0, h) + "</defs>"
        f'<rect x="3" y="7" width="{w - 6}" height="{h - 10}" rx="34" fill="#b7cde6"/>'
        f'<rect x="3" y="3" width="{w - 6}" height="{h - 10}" rx="34" fill="url(#card)"/>'
        + art + text.centred(FEATURED["name"], 64, 460, h / 2 - 4, "#2e5aa8")))

    w, h = 260, 100
    arrow = ('<path d="M44 30 v28 M32 48 l12 12 l12 -12" stroke="#ffffff" stroke-width="8" '
             'stroke-linecap="round" stroke-linejoin="round" fill="none"/>'
             '<path d="M30 70 h28" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>')
    out["download"] = (w, h, svg(w, h,
        "<defs>" + gradient("go", "#5fd068", "#2fa83a", 0, h) + "</defs>"
        f'<rect x="3" y="8" width="{w - 6}" height="{h - 10}" rx="44" fill="#1f7a29"/>'
        f'<rect x="3" y="3" width="{w - 6}" height="{h - 10}" rx="44" fill="url(#go)"/>'
        + arrow))

    w, h = 950, 68
    out["banner"] = (w, h, svg(w, h,
        f'<rect x="2" y="4" width="{w - 4}" height="{h - 6}" rx="30" fill="#f0c24a"/>'
        f'<rect x="2" y="2" width="{w - 4}" height="{h - 8}" rx="29" fill="#fff4c2"/>'))

    w, h = 660, 50
    out["banner-title"] = (w, h, svg(w, h, ""))  # the line's words are a label

    for k, app in enumerate(APPS):
        colour = app["colour"]
        w = h = 160
        out[f"frame-{k + 1}"] = (w, h, svg(w, h,
            f'<rect x="4" y="9" width="152" height="148" rx="36" fill="#000000" '
            'fill-opacity="0.12"/>'
            f'<rect x="4" y="4" width="152" height="148" rx="36" fill="#ffffff"/>'
            f'<rect x="12" y="12" width="136" height="132" rx="30" fill="{colour}"/>'))
        w = h = 128
        out[f"app-{k + 1}"] = (w, h, svg(w, h, compose(app["picture"], text)))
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
    entry["image5LinkURLGplay"] = "appstream://" + FEATURED["component"]
    for k, app in enumerate(APPS):
        entry[f"image{9 + 2 * k}LinkURLGplay"] = "appstream://" + app["component"]
    return {"lastNetworkUpdate": VERSION, APP_ID: entry}


def main():
    global MODULES
    MODULES = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.environ.get("TMPDIR", "/tmp"), "lp-npm", "node_modules")
    if not os.path.isdir(os.path.join(MODULES, emoji_set.FLUENT_VERSION_FOLDER)):
        raise SystemExit(f"make_promo: no fluentui-emoji under {MODULES} "
                         "(tools/copy_pictures.sh installs it)")
    text = Lettering(FONT)
    drawn = pictures(text)
    names = [("Background", "background"), ("Header", "header"), ("CloseButton", "close"),
             (FEATURED["name"], "featured"), ("DownloadButton", "download"),
             ("MidBanner", "banner"), ("MidTitle", "banner-title")]
    for k, app in enumerate(APPS):
        names += [(f"Frame{k + 1}", f"frame-{k + 1}"), (app["name"], f"app-{k + 1}")]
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

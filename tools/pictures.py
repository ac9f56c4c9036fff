#!/usr/bin/env python3
"""Copies the emoji pictures the game uses from the npm packages and
composes the few pictures that are built from them (level buttons, the
music-off and empty-star buttons, the app icon).

Usage: pictures.py NODE_MODULES_DIR
(tools/copy_pictures.sh installs the packages and runs this.)

Pictures come from fluentui-emoji's icons/flat folder; @twemoji/svg is the
fallback for any name fluentui-emoji lacks. Every file is checked to use
only SVG features the game's rasteriser (nanosvg) draws.
"""
import math
import os
import re
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_numerals  # noqa: E402

ASSETS = os.path.join(HERE, "..", "assets")
IMAGES = os.path.join(ASSETS, "images")

FLUENT_VERSION_FOLDER = "fluentui-emoji/icons/flat"
TWEMOJI_FOLDER = "@twemoji/svg"

# resource path (under images/) -> (fluentui-emoji flat name, twemoji code point file)
COPIED = {
    "fruits/apple": ("red-apple", "1f34e"),
    "fruits/banana": ("banana", "1f34c"),
    "fruits/pear": ("pear", "1f350"),
    "fruits/strawberry": ("strawberry", "1f353"),
    "fruits/orange": ("tangerine", "1f34a"),
    "fruits/lemon": ("lemon", "1f34b"),
    "fruits/peach": ("peach", "1f351"),
    "shapes/star": ("star", "2b50"),
    "shapes/heart": ("red-heart", "2764"),
    "shapes/apple": ("red-apple", "1f34e"),
    "shapes/flower": ("hibiscus", "1f33a"),
    "shapes/ball": ("basketball", "1f3c0"),
    "shapes/butterfly": ("butterfly", "1f98b"),
    "shapes/fish": ("fish", "1f41f"),
    "shapes/banana": ("banana", "1f34c"),
    "shapes/pear": ("pear", "1f350"),
    "shapes/pineapple": ("pineapple", "1f34d"),
    "shapes/strawberry": ("strawberry", "1f353"),
    "shapes/rabbit": ("rabbit-face", "1f430"),
    "shapes/cat": ("cat-face", "1f431"),
    "shapes/turtle": ("turtle", "1f422"),
    "shapes/penguin": ("penguin", "1f427"),
    "parrot": ("parrot", "1f99c"),
    "levels/counting": ("parrot", "1f99c"),
    "levels/matching": ("puzzle-piece", "1f9e9"),
    "levels/play-all": ("rainbow", "1f308"),
    "ui/home": ("house", "1f3e0"),
    "ui/back": ("left-arrow", "2b05"),
    "ui/settings": ("gear", "2699"),
    "ui/music-on": ("musical-notes", "1f3b6"),
    "ui/close": ("cross-mark", "274c"),
    "ui/star-filled": ("star", "2b50"),
    "ui/play": ("play-button", "25b6"),
    "ui/replay": ("counterclockwise-arrows-button", "1f504"),
    "ui/hand": ("backhand-index-pointing-up-default", "1f446"),
    "ui/clock": ("alarm-clock", "23f0"),
    "ui/speaker": ("speaker-high-volume", "1f50a"),
    "stickers/lion": ("lion", "1f981"),
    "stickers/tiger": ("tiger-face", "1f42f"),
    "stickers/panda": ("panda", "1f43c"),
    "stickers/koala": ("koala", "1f428"),
    "stickers/monkey": ("monkey-face", "1f435"),
    "stickers/frog": ("frog", "1f438"),
    "stickers/unicorn": ("unicorn", "1f984"),
    "stickers/fox": ("fox", "1f98a"),
    "stickers/owl": ("owl", "1f989"),
    "stickers/dolphin": ("dolphin", "1f42c"),
    "stickers/elephant": ("elephant", "1f418"),
    "stickers/dog": ("dog-face", "1f436"),
    "stickers/pig": ("pig-face", "1f437"),
    "stickers/hedgehog": ("hedgehog", "1f994"),
}

# Pictures composed here, and the emoji each one is built from.
COMPOSED = {
    "levels/addition": ["red-apple"],
    "levels/subtraction": ["red-apple"],
    "levels/missing-numbers": [],
    "levels/sizes": [],
    "shapes/sun": [],
    "fruits/cherry": [],
    "shapes/cherry": [],
    "ui/music-off": ["musical-notes"],
    "ui/star-empty": ["star"],
    "ui/sticker-book": ["open-book", "star", "red-heart"],
    "icon": ["parrot"],
}

# Elements and attributes nanosvg draws; anything else fails the copy.
ALLOWED_ELEMENTS = {"svg", "g", "path", "circle", "ellipse", "rect", "line",
                    "polyline", "polygon", "defs", "linearGradient",
                    "radialGradient", "stop"}
FORBIDDEN_ATTRS = ("class=", "style=", "clip-path=", "mask=", "filter=", "xlink:href=")

def check_nanosvg_safe(text, where):
    for tag in re.findall(r"<([A-Za-z][\w:-]*)", text):
        if tag not in ALLOWED_ELEMENTS:
            raise SystemExit(f"{where}: <{tag}> is not drawn by the game's SVG renderer")
    for attr in FORBIDDEN_ATTRS:
        if attr in text:
            raise SystemExit(f"{where}: attribute {attr[:-1]} is not drawn by the game's SVG renderer")


def find_source(modules, fluent_name, twemoji_code):
    path = os.path.join(modules, FLUENT_VERSION_FOLDER, fluent_name + ".svg")
    if os.path.exists(path):
        return path, f"icons/flat/{fluent_name}.svg", "fluentui-emoji"
    path = os.path.join(modules, TWEMOJI_FOLDER, twemoji_code + ".svg")
    if os.path.exists(path):
        return path, f"{twemoji_code}.svg", "@twemoji/svg"
    raise SystemExit(f"no picture for {fluent_name} ({twemoji_code})")


def inner(modules, fluent_name):
    """Content of a fluent 32x32 emoji, ready to nest in a <g>."""
    path = os.path.join(modules, FLUENT_VERSION_FOLDER, fluent_name + ".svg")
    text = open(path).read()
    if 'viewBox="0 0 32 32"' not in text:
        raise SystemExit(f"{path}: expected a 32x32 viewBox")
    body = re.sub(r"^\s*<svg[^>]*>", "", text)
    body = re.sub(r"</svg>\s*$", "", body)
    return body


def place(body, x, y, size, extra=""):
    """Puts a 32x32 emoji body into a size x size square at (x, y)."""
    s = size / 32.0
    return f'<g fill="none" transform="translate({x:g} {y:g}) scale({s:g})"{extra}>{body}</g>'


def place_glyph(name, x, y, size):
    s = size / 100.0
    return f'<g transform="translate({x:g} {y:g}) scale({s:g})">{make_numerals.glyph(name)}</g>'


def wrap(view, content, size=None):
    w = f' width="{size}" height="{size}"' if size else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="{view}"{w}>'
            f"{content}</svg>\n")


def compose(modules):
    apple = inner(modules, "red-apple")
    notes = inner(modules, "musical-notes")
    star = inner(modules, "star")
    parrot = inner(modules, "parrot")
    out = {}

    # apple + apple: two apples over a big plus
    out["levels/addition"] = wrap("0 0 100 100",
        place(apple, 0, 2, 50) + place(apple, 50, 2, 50) + place_glyph("plus", 18, 40, 64))
    # apple - apple: the second apple fades away over a big minus
    out["levels/subtraction"] = wrap("0 0 100 100",
        place(apple, 0, 2, 50) + place(apple, 50, 2, 50, ' opacity="0.35"')
        + place_glyph("minus", 18, 40, 64))
    # 1 2 and the empty box
    out["levels/missing-numbers"] = wrap("0 0 100 100",
        place_glyph("1", -14, 22, 54) + place_glyph("2", 20, 22, 54) + place_glyph("box", 58, 28, 42))
    # a big ball and a small ball
    def ball(cx, cy, r, fill, dark):
        return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{dark}"/>'
                f'<circle cx="{cx}" cy="{cy}" r="{r * 0.86:g}" fill="{fill}"/>'
                f'<ellipse cx="{cx - r * 0.3:g}" cy="{cy - r * 0.35:g}" rx="{r * 0.28:g}" '
                f'ry="{r * 0.18:g}" fill="#ffffff" fill-opacity="0.55" '
                f'transform="rotate(-35 {cx - r * 0.3:g} {cy - r * 0.35:g})"/>')
    out["levels/sizes"] = wrap("0 0 100 100",
        ball(38, 56, 34, "#3d8bff", "#1a4fb3") + ball(82, 76, 14, "#ff9a1f", "#b85a00"))

    # A sun with separate rays: its shadow must not look like the ball's.
    rays = "".join(
        f'<path d="M{16 + 10.5 * c:.2f} {16 + 10.5 * s:.2f} L{16 + 14 * c:.2f} {16 + 14 * s:.2f}"/>'
        for c, s in ((math.cos(a * math.pi / 4), math.sin(a * math.pi / 4)) for a in range(8)))
    out["shapes/sun"] = wrap("0 0 32 32",
        f'<g stroke="#ff9f1c" stroke-width="3.4" stroke-linecap="round" fill="none">{rays}</g>'
        '<circle cx="16" cy="16" r="8.6" fill="#ffb02e"/>'
        '<circle cx="16" cy="16" r="7.4" fill="#fcd53f"/>'
        '<ellipse cx="13.3" cy="13" rx="2.6" ry="1.6" fill="#fff3a6" transform="rotate(-35 13.3 13)"/>')

    # One cherry on its stem, in the colours of the cherries emoji: that emoji shows a pair,
    # and every fruit picture must be one thing to count (and every shape one thing to match).
    cherry = wrap("0 0 32 32",
        '<path d="M14.6 15.2C14.9 10.6 17.4 6.6 21.6 4.2" stroke="#6fa82a" stroke-width="2" '
        'stroke-linecap="round" fill="none"/>'
        '<path fill="#9ad02b" d="M21.2 4.4C23.6 1.6 28.2 1.6 30.4 4.6C27.8 7.4 23.4 7.4 21.2 4.4Z"/>'
        '<circle cx="14.2" cy="21.6" r="8.4" fill="#d4141b"/>'
        '<circle cx="14.2" cy="21.6" r="7.4" fill="#f8312f"/>'
        '<ellipse cx="11.2" cy="18.6" rx="2.4" ry="1.5" fill="#ff9a94" '
        'transform="rotate(-35 11.2 18.6)"/>')
    out["fruits/cherry"] = cherry
    out["shapes/cherry"] = cherry

    # the sticker book: an open book with a star and a heart stuck on its pages
    out["ui/sticker-book"] = wrap("0 0 32 32",
        place(inner(modules, "open-book"), 0, 0, 32)
        + place(star, 5.2, 8.2, 10.5) + place(inner(modules, "red-heart"), 17.6, 9.6, 9))

    # musical notes, greyed, with the red "off" slash of the muted speaker
    grey_notes = notes.replace("#402a32", "#9b9b9b")
    slash = ('<path fill="#f8312f" d="M24.97 26.652 5.15 6.832A1.19 1.19 0 0 1 6.83 5.15'
             'l19.82 19.82a1.19 1.19 0 0 1-1.682 1.682"/>')
    out["ui/music-off"] = wrap("0 0 32 32", f'<g fill="none">{grey_notes}{slash}</g>')
    # the same star, as a pale empty slot with a soft outline
    star_path = re.search(r'd="([^"]+)"', star).group(1)
    out["ui/star-empty"] = wrap("0 0 32 32",
        f'<path d="{star_path}" fill="#e6ebf2" stroke="#a9b4c4" stroke-width="1.6" '
        'stroke-linejoin="round" transform="translate(1.6 1.6) scale(0.9)"/>')

    # app icon: the parrot on a rounded sunny square
    out["icon"] = wrap("0 0 256 256",
        '<defs><radialGradient id="sky" gradientUnits="userSpaceOnUse" cx="90" cy="70" r="240">'
        '<stop offset="0" stop-color="#fff3a6"/><stop offset="0.55" stop-color="#ffd23f"/>'
        '<stop offset="1" stop-color="#ff9f1c"/></radialGradient></defs>'
        '<rect x="8" y="8" width="240" height="240" rx="56" ry="56" fill="url(#sky)"/>'
        '<ellipse cx="128" cy="212" rx="74" ry="12" fill="#c96a00" fill-opacity="0.25"/>'
        + place(parrot, 36, 28, 184), size=256)
    return out


def main():
    if len(sys.argv) != 2:
        raise SystemExit("usage: pictures.py NODE_MODULES_DIR")
    modules = sys.argv[1]
    for res, (fluent, code) in COPIED.items():
        src, origin, package = find_source(modules, fluent, code)
        check_nanosvg_safe(open(src).read(), src)
        dest = os.path.join(IMAGES, res + ".svg")
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        shutil.copyfile(src, dest)
    for res, text in compose(modules).items():
        check_nanosvg_safe(text, res)
        dest = os.path.join(IMAGES, res + ".svg")
        os.makedirs(os.path.dirname(dest), exist_ok=True)
        with open(dest, "w") as f:
            f.write(text)
    print(f"pictures: copied {len(COPIED)} and composed {len(COMPOSED)} pictures under assets/images")


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# Renders every picture under assets/images into one labelled contact sheet.
# SVGs are rasterised with SDL2_image (tools/svg2png.c, the same nanosvg the
# game uses) when its development files are present, else with ImageMagick.
#
# Usage: tools/contact_sheet.sh [OUT.png]   (default build/contact-sheet.png)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
images="$here/../assets/images"
out="${1:-$here/../build/contact-sheet.png}"
mkdir -p "$(dirname "$out")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

renderer=""
if command -v pkg-config >/dev/null && pkg-config --exists sdl2 SDL2_image 2>/dev/null; then
    cc -O2 -o "$work/svg2png" "$here/svg2png.c" $(pkg-config --cflags --libs sdl2 SDL2_image)
    renderer="$work/svg2png"
fi

render() {  # SIZE IN OUT
    if [ -n "$renderer" ]; then
        "$renderer" "$1" "$2" "$3"
    else
        convert -background none -density 384 "$2" -resize "$1x$1" "$3"
    fi
}

n=0
# Pictures shown on the sheet in a fixed, readable order; backgrounds last and wider.
for dir in fruits shapes numbers . levels ui stickers; do
    for f in "$images/$dir"/*.svg "$images/$dir"/*.png; do
        [ -e "$f" ] || continue
        name="${f#"$images/"}"; name="${name#./}"; name="${name%.*}"
        n=$((n + 1))
        png="$work/tile-$(printf %03d $n).png"
        case "$f" in
            *.svg) render 128 "$f" "$png" ;;
            *)     convert "$f" -resize 128x128 "$png" ;;
        esac
        # label via the file name so montage can print it
        mv "$png" "$work/$(printf %03d $n)_${name//\//-}.png"
    done
done
montage -label '%t' -pointsize 11 -background '#f2f8ff' -geometry 128x128+8+8 -tile 12x \
    "$work"/[0-9]*_*.png "$work/pictures.png"

for f in "$images"/backgrounds/*.svg; do
    render 400 "$f" "$work/bg_$(basename "${f%.svg}").png"
done
montage -label '%t' -pointsize 11 -background '#f2f8ff' -geometry 400x300+8+8 -tile 4x \
    "$work"/bg_*.png "$work/backgrounds.png"

convert "$work/pictures.png" "$work/backgrounds.png" -background '#f2f8ff' -gravity center -append "$out"
echo "contact sheet: $out ($n pictures + backgrounds)"

#!/usr/bin/env bash
# Renders the game's own icon (assets/images/icon.svg) into the hicolor icon theme sizes the
# desktop entry and the software centre use: packaging/icons/<N>x<N>/org.littleparrot.game.png.
# The scalable icon is the SVG itself, installed as it is. Rendering goes through SDL2_image
# (svg2png.c), the same SVG code the game draws its window icon with.
#
# Usage: tools/make_icons.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
svg="$here/../assets/images/icon.svg"
out="$here/../packaging/icons"
sizes=(48 64 128 256 512)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/svg2png" "$here/svg2png.c" $(pkg-config --cflags --libs sdl2 SDL2_image)
for n in "${sizes[@]}"; do
    mkdir -p "$out/${n}x${n}"
    "$work/svg2png" "$n" "$svg" "$out/${n}x${n}/org.littleparrot.game.png"
done
# Which icon they were made from: the install test fails when icon.svg changes without them.
(cd "$here/.." && sha256sum assets/images/icon.svg >packaging/icons/icon.svg.sha256)
echo "make_icons: ${sizes[*]} px icons are up to date in packaging/icons"

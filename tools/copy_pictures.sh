#!/usr/bin/env bash
# Installs the emoji packages from npm into a scratch folder outside the
# repo and copies (or composes) the pictures the game uses into
# assets/images/, then renders the app icon PNG.
#
# Usage: tools/copy_pictures.sh [SCRATCH_DIR]   (default /tmp/lp-npm)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
scratch="${1:-${TMPDIR:-/tmp}/lp-npm}"
images="$here/../assets/images"

# Versions pinned so the copied pictures do not change under us.
packages=("fluentui-emoji@1.3.0" "@twemoji/svg@15.0.0")

mkdir -p "$scratch"
if ! [ -f "$scratch/node_modules/fluentui-emoji/package.json" ] ||
   ! [ -f "$scratch/node_modules/@twemoji/svg/package.json" ]; then
    (cd "$scratch" && { [ -f package.json ] || npm init -y >/dev/null; } &&
        npm install --no-audit --no-fund "${packages[@]}")
fi

python3 "$here/pictures.py" "$scratch/node_modules"

# The icon as a 256x256 PNG too (window icon / desktop file).
if command -v pkg-config >/dev/null && pkg-config --exists sdl2 SDL2_image 2>/dev/null; then
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    cc -O2 -o "$work/svg2png" "$here/svg2png.c" $(pkg-config --cflags --libs sdl2 SDL2_image)
    "$work/svg2png" 256 "$images/icon.svg" "$work/icon.png"
    # strip metadata (timestamps) so a rebuild gives the same bytes
    convert "$work/icon.png" -strip -define png:exclude-chunks=date,time "$images/icon.png"
else
    convert -background none -density 96 "$images/icon.svg" -resize 256x256 -strip "$images/icon.png"
fi
echo "copy_pictures: pictures and icon.png are up to date"

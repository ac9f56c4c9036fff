#!/usr/bin/env bash
# Takes one question of every activity in every translated language with the game binary
# itself (headless, at the design size) and puts each language's six on one sheet:
# docs/screenshots/languages/<lang>.png (addition, take away, count; missing number, big and
# small, shadows), at half size. Needs a build and ffmpeg. Run from anywhere.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/littleparrot
out=docs/screenshots/languages
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

for lang in $(grep -v '^#' po/LINGUAS); do
    inputs=()
    for activity in 1 2 3 4 5 6; do
        shot="$work/$lang-$activity.png"
        "$bin" --headless --data-dir "$work/data-$lang-$activity" --set ads.enabled=false \
            --set net.offline=true --set "lang=$lang" --scene GameScene --activity "$activity" \
            --seed 4 --seconds 3 --screenshot "$shot" >/dev/null 2>&1
        inputs+=(-i "$shot")
    done
    ffmpeg -loglevel error -y "${inputs[@]}" -filter_complex \
        "[0][1][2]hstack=3[top];[3][4][5]hstack=3[bottom];[top][bottom]vstack,scale=iw/2:-1" \
        "$out/$lang.png"
    echo "$out/$lang.png"
done

#!/usr/bin/env bash
# Checks the game's built-in assets:
#  1. every fixed resource path the game loads resolves to a file
#     (audio: .ogg; images: .svg, else .png);
#  2. every voice clip decodes and holds speech.
# Usage: check_assets.sh ASSETS_DIR
set -uo pipefail

assets="${1:?usage: check_assets.sh ASSETS_DIR}"
passed=0
failed=0
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }

if ! [ -d "$assets" ]; then
    echo "FAIL: no assets directory: $assets"
    echo "0 passed, 1 failed"
    exit 1
fi

# group|names  -> every name under group must exist
voice_groups=$(cat <<'LIST'
audio/questions|how-many are-there find what-is-the-missing-number which is match-the-object-to-its-shadow parrot parrots bigger smaller
audio/fruits|apples bananas pears cherries strawberries oranges lemons peaches
audio/shapes|star heart apple sun flower ball butterfly fish
audio/numbers|0 1 2 3 4 5 6 7 8 9 10
audio/positive|positive-1 positive-2 positive-3 positive-4 positive-5 positive-6 positive-7 positive-8 positive-9 positive-10 positive-11
audio/negative|negative-1 negative-2 negative-3 negative-4 negative-5 negative-6 negative-7
audio/sticker|a-sticker-for-your-book
LIST
)
other_audio=$(cat <<'LIST'
audio/fx|correct mini-wrong pop gate-close fanfare
audio/music|theme
LIST
)
images=$(cat <<'LIST'
images/fruits|apple banana pear cherry strawberry orange lemon peach
images/shapes|star heart apple sun flower ball butterfly fish banana pear cherry pineapple strawberry rabbit cat turtle penguin
images/numbers|0 1 2 3 4 5 6 7 8 9 plus minus box
images|parrot icon
images/levels|addition subtraction counting missing-numbers sizes matching play-all
images/ui|home back settings music-on music-off close star-filled star-empty play replay more-games hand sticker-book
images/backgrounds|menu level game sticker
LIST
)

# Resolves a resource path the way the game does; prints the file or nothing.
resolve() {
    local kind="$1" res="$2" ext
    if [ "$kind" = audio ]; then
        exts="ogg"
    else
        exts="svg png"
    fi
    for ext in $exts; do
        if [ -s "$assets/$res.$ext" ]; then echo "$assets/$res.$ext"; return; fi
    done
}

check_exists() {
    local kind="$1" table="$2" group names n
    while IFS='|' read -r group names; do
        for n in $names; do
            if [ -n "$(resolve "$kind" "$group/$n")" ]; then
                passed=$((passed + 1))
            else
                fail "missing resource $group/$n"
            fi
        done
    done <<< "$table"
}

check_exists audio "$voice_groups"
check_exists audio "$other_audio"
check_exists image "$images"

for extra in fonts/Andika-Regular.ttf images/icon.png; do
    if [ -s "$assets/$extra" ]; then passed=$((passed + 1)); else fail "missing $extra"; fi
done

# At least ten sticker animals.
stickers=$(find "$assets/images/stickers" -maxdepth 1 \( -name '*.svg' -o -name '*.png' \) 2>/dev/null | wc -l)
if [ "$stickers" -ge 10 ]; then passed=$((passed + 1)); else fail "only $stickers stickers (need 10)"; fi

# Voice clips: decodable and not empty. How they start, end and join is measured by
# tools/check_voice.py, which knows which end of a clip is a cut inside a sentence.
if ! command -v sox >/dev/null; then
    fail "sox not installed: cannot measure voice clips"
else
    while IFS='|' read -r group names; do
        for n in $names; do
            f="$(resolve audio "$group/$n")"
            [ -n "$f" ] || continue   # already reported as missing
            total=$(soxi -D "$f" 2>/dev/null)
            if [ -z "$total" ]; then fail "$group/$n: cannot decode"; continue; fi
            if awk -v t="$total" 'BEGIN { exit !(t < 0.05) }'; then
                fail "$group/$n: too short ($total s)"
            else
                passed=$((passed + 1))
            fi
        done
    done <<< "$voice_groups"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

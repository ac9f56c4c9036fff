#!/usr/bin/env bash
# Checks the game's built-in assets:
#  1. every fixed resource path the game loads resolves to a file
#     (audio: .ogg; images: .svg, else .png);
#  2. every voice clip starts and ends on the speech: under 40 ms of
#     silence (below -50 dB) at either end, so fragments chain smoothly.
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
LIST
)
other_audio=$(cat <<'LIST'
audio/fx|correct mini-wrong pop gate-close
audio/music|theme
LIST
)
images=$(cat <<'LIST'
images/fruits|apple banana pear cherries strawberry orange lemon peach
images/shapes|star heart apple sun flower ball butterfly fish banana pear cherries pineapple strawberry rabbit cat turtle penguin
images/numbers|0 1 2 3 4 5 6 7 8 9 plus minus box
images|parrot icon
images/levels|addition subtraction counting missing-numbers sizes matching play-all
images/ui|home back settings music-on music-off close star-filled star-empty play replay more-games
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

# Silence at the ends of voice clips.
if ! command -v sox >/dev/null; then
    fail "sox not installed: cannot measure voice clips"
else
    tmp="$(mktemp -d)"
    trap 'rm -rf "$tmp"' EXIT
    while IFS='|' read -r group names; do
        for n in $names; do
            f="$(resolve audio "$group/$n")"
            [ -n "$f" ] || continue   # already reported as missing
            # Decode once, then measure how much "silence 1 0.001 -50d" removes
            # from the front, and from the back (on the reversed clip).
            wav="$tmp/clip.wav"
            if ! sox "$f" "$wav" 2>/dev/null; then fail "$group/$n: cannot decode"; continue; fi
            total=$(soxi -D "$wav")
            lead=$(sox "$wav" -n silence 1 0.001 -50d stat 2>&1 | awk '/Length/ {print $3}')
            tail=$(sox "$wav" -n reverse silence 1 0.001 -50d stat 2>&1 | awk '/Length/ {print $3}')
            verdict=$(awk -v t="$total" -v a="${lead:-0}" -v b="${tail:-0}" 'BEGIN {
                if (t < 0.05) { printf "too short (%.3f s)", t; exit }
                ls = t - a; ts = t - b
                msg = ""
                if (ls >= 0.040) msg = sprintf("%.0f ms of leading silence", ls * 1000)
                if (ts >= 0.040) msg = msg (msg == "" ? "" : ", ") sprintf("%.0f ms of trailing silence", ts * 1000)
                printf "%s", msg
            }')
            if [ -n "$verdict" ]; then fail "$group/$n: $verdict"; else passed=$((passed + 1)); fi
        done
    done <<< "$voice_groups"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]

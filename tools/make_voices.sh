#!/usr/bin/env bash
# Speaks every voice clip of the game with festival (the female "slt" HTS
# voice), then loudness-normalises, trims the silence at both ends and
# encodes 22050 Hz mono Ogg Vorbis under assets/audio/.
#
# Clips are short fragments that the game chains together, e.g.
#   questions/how-many + fruits/apples + questions/are-there
# so each clip must start and end right on the speech.
#
# Usage: tools/make_voices.sh            (regenerates all clips)
#        tools/make_voices.sh numbers/3  (only clips whose path matches)
set -euo pipefail
# repeatable dither, so a rebuild gives the same files
export SOX_OPTS="-R"

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/../assets/audio"
filter="${1:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for tool in festival sox oggenc; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run tools/install-asset-tools" >&2; exit 1; }
done

# path|text  (path relative to assets/audio, no extension)
clips=$(cat <<'LIST'
questions/how-many|How many
questions/are-there|are there?
questions/find|Find
questions/what-is-the-missing-number|What is the missing number?
questions/which|Which
questions/is|is
questions/match-the-object-to-its-shadow|Match the object to its shadow!
questions/parrot|parrot
questions/parrots|parrots
questions/bigger|bigger?
questions/smaller|smaller?
fruits/apples|apples
fruits/bananas|bananas
fruits/pears|pears
fruits/cherries|cherries
fruits/strawberries|strawberries
fruits/oranges|oranges
fruits/lemons|lemons
fruits/peaches|peaches
shapes/star|star
shapes/heart|heart
shapes/apple|apple
shapes/sun|sun
shapes/flower|flower
shapes/ball|ball
shapes/butterfly|butterfly
shapes/fish|fish
numbers/0|zero
numbers/1|one
numbers/2|two
numbers/3|three
numbers/4|four
numbers/5|five
numbers/6|six
numbers/7|seven
numbers/8|eight
numbers/9|nine
numbers/10|ten
positive/positive-1|Great job!
positive/positive-2|Well done!
positive/positive-3|Yay, you did it!
positive/positive-4|Awesome!
positive/positive-5|You got it!
positive/positive-6|Super!
positive/positive-7|Fantastic!
positive/positive-8|That's right!
positive/positive-9|Wonderful!
positive/positive-10|Good thinking!
positive/positive-11|Hooray!
negative/negative-1|Try again!
negative/negative-2|Almost!
negative/negative-3|Oops, try another one!
negative/negative-4|Not quite. Try again!
negative/negative-5|Let's try once more!
negative/negative-6|Have another go!
negative/negative-7|So close! Try again!
LIST
)

count=0
while IFS='|' read -r path text; do
    [ -n "$path" ] || continue
    if [ -n "$filter" ] && [[ "$path" != *"$filter"* ]]; then continue; fi
    mkdir -p "$out/$(dirname "$path")"
    raw="$work/raw.wav"
    cat > "$work/say.scm" <<SCM
(voice_cmu_us_slt_arctic_hts)
(set! u (Utterance Text "$text"))
(utt.synth u)
(utt.save.wave u "$raw" 'riff)
SCM
    festival -b "$work/say.scm"
    # Resample first (the trim must see the same band the clip keeps), then
    # normalise, so the -50 dB threshold is relative to the final level
    # (otherwise quiet onsets such as the "f" of "find" get clipped off),
    # then trim both ends, fade the edges and leave a 3 ms pad.
    sox "$raw" "$work/trim.wav" channels 1 rate 22050 \
        gain -n -1 \
        silence 1 0.001 -50d \
        reverse silence 1 0.001 -50d reverse
    sox "$work/trim.wav" "$work/clip.wav" \
        fade t 0.002 0 0.006 pad 0.003 0.003
    oggenc -Q -s 1 -q 3 -o "$out/$path.ogg" "$work/clip.wav"
    count=$((count + 1))
done <<< "$clips"

echo "make_voices: wrote $count clips under assets/audio"

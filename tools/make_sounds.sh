#!/usr/bin/env bash
# Synthesises the game's effect sounds with sox into assets/audio/fx/:
#   correct     a bright two-note chime (rising major third)
#   mini-wrong  a soft, short falling tone - never harsh
#   pop         a short bubbly pop for buttons
#   gate-close  a gentle low "bloom" when the parent gate closes
#   fanfare     a cheerful rising arpeggio for the sticker scene, the top note ringing out
#   tick        a soft, very short wooden tick for each step of switch scanning
set -euo pipefail
# repeatable dither, so a rebuild gives the same files
export SOX_OPTS="-R"

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/../assets/audio/fx"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
command -v sox >/dev/null || { echo "missing sox: run tools/install-asset-tools" >&2; exit 1; }

R=44100
# A bell-like note: fundamental plus two soft overtones, fast attack, long decay.
bell() {  # FREQ LENGTH OUT
    sox -n -r $R -c 1 "$work/f.wav" synth "$2" sine "$1" fade q 0.004 "$2" "$2"
    sox -n -r $R -c 1 "$work/o2.wav" synth "$2" sine "$(awk -v f="$1" 'BEGIN{print f*2}')" fade q 0.002 "$2" "$(awk -v l="$2" 'BEGIN{print l*0.9}')" vol 0.35
    sox -n -r $R -c 1 "$work/o3.wav" synth "$2" sine "$(awk -v f="$1" 'BEGIN{print f*3}')" fade q 0.002 "$2" "$(awk -v l="$2" 'BEGIN{print l*0.95}')" vol 0.12
    sox -m "$work/f.wav" "$work/o2.wav" "$work/o3.wav" "$3" fade t 0 "$2" "$(awk -v l="$2" 'BEGIN{print l-0.01}')"
}

# correct: C6 then E6, the second note rings out
bell 1046.5 0.35 "$work/n1.wav"
bell 1318.5 0.7 "$work/n2.wav"
sox "$work/n2.wav" "$work/n2d.wav" pad 0.11 0
sox -m "$work/n1.wav" "$work/n2d.wav" "$work/c.wav" gain -n -3 pad 0 0.25 reverb 20 50 40
sox "$work/c.wav" "$work/correct.wav" trim 0 1.0 fade t 0 1.0 0.3

# mini-wrong: a soft triangle glide down a fourth, rounded with a low-pass
sox -n -r $R -c 1 "$work/mw.wav" synth 0.32 triangle 440:330 lowpass 1800 \
    fade h 0.015 0.32 0.16 gain -n -8

# pop: a very short sine sweep up with a quick decay
sox -n -r $R -c 1 "$work/pop.wav" synth 0.07 sine 380:1100 fade q 0.002 0.07 0.05 gain -n -4

# gate-close: two soft low bells a fifth apart, falling, with a little room
bell 587.3 0.45 "$work/g1.wav"
bell 392.0 0.6 "$work/g2.wav"
sox "$work/g2.wav" "$work/g2d.wav" pad 0.12 0
sox -m "$work/g1.wav" "$work/g2d.wav" "$work/g.wav" lowpass 2500 gain -n -6 pad 0 0.25 reverb 25 50 50
sox "$work/g.wav" "$work/gate.wav" trim 0 0.95 fade t 0 0.95 0.3

# fanfare: C5 E5 G5 quick, then C6 held, a little sparkle on top
bell 523.3 0.3 "$work/a1.wav"
bell 659.3 0.3 "$work/a2.wav"
bell 784.0 0.3 "$work/a3.wav"
bell 1046.5 0.9 "$work/a4.wav"
bell 2093.0 0.5 "$work/a5.wav"
sox "$work/a2.wav" "$work/a2d.wav" pad 0.11 0
sox "$work/a3.wav" "$work/a3d.wav" pad 0.22 0
sox "$work/a4.wav" "$work/a4d.wav" pad 0.33 0
sox "$work/a5.wav" "$work/a5d.wav" pad 0.45 0 vol 0.3
sox -m "$work/a1.wav" "$work/a2d.wav" "$work/a3d.wav" "$work/a4d.wav" "$work/a5d.wav" \
    "$work/fan.wav" gain -n -3 pad 0 0.3 reverb 25 50 50
sox "$work/fan.wav" "$work/fanfare.wav" trim 0 1.4 fade t 0 1.4 0.4

# tick: a short rounded knock, quiet beside the voice (it comes every scan step)
sox -n -r $R -c 1 "$work/tick.wav" synth 0.045 sine 1400:900 fade q 0.002 0.045 0.04 \
    lowpass 3000 gain -n -16

for name in correct:correct mini-wrong:mw pop:pop gate-close:gate fanfare:fanfare tick:tick; do
    dest="${name%%:*}"; src="${name#*:}"
    sox "$work/$src.wav" -r 22050 -c 1 -b 16 -e signed-integer "$work/$src-22.wav"
    oggenc -Q -s 1 -q 3 -o "$out/$dest.ogg" "$work/$src-22.wav"
done
echo "make_sounds: wrote 6 effects under assets/audio/fx"

#!/bin/bash
# Media benchmarks under Xvfb, software rendering, 1024x768. Prints one figure per line.
# Usage: bench/run_bench.sh [build-dir]   (needs the media_bench target built)
set -u
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
bench="$build/media_bench"
if [ ! -x "$bench" ]; then
    echo "no $bench: build the media_bench target first" >&2
    exit 1
fi
export SDL_AUDIODRIVER=dummy
if [ -z "${DISPLAY:-}" ]; then
    display=":97"
    Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb' EXIT
    export DISPLAY="$display"
    sleep 1
fi

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Process start to the first presented frame (median of 7 runs of the demo scene).
first=$(for i in 1 2 3 4 5 6 7; do
    LP_BENCH=1 "$bench" demo 0.1 2>&1 | awk '/bench first-frame-ms/ {print $3}'
done | median)
echo "first frame: $first ms (target <= 50)"

# Steady state: 10 s of each scene after it has settled.
run() { "$bench" "$1" 10 | awk -v want="$2" '$2 ~ want {print $3}'; }
echo "still screen CPU: $(run still cpu-percent) % of a core (target <= 1)"
echo "one idle animation CPU: $(run idle cpu-percent) % of a core (target <= 3)"
busy=$("$bench" busy 10)
echo "busy scene (60 sprites, 10 labels, 2 bursts) frame CPU:" \
    "$(echo "$busy" | awk '/frame-cpu-ms/ {print $3}') ms (target <= 2)"
echo "busy scene resident memory: $(echo "$busy" | awk '/-rss/ {print $3}') MiB (target <= 40)"

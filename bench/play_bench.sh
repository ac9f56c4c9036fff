#!/bin/bash
# Benchmarks of play, beside run_bench.sh's idle figures:
#  1. Headless speed: `--headless --autoplay --activity 0 --seconds 600` with a warm data folder,
#     the CPU time (user + system, the download helper included) of the whole run, with and
#     without --trace; the start is the CPU of a run of one frame, the rest is divided by the
#     600 s of game time. Medians of BENCH_HEADLESS_RUNS (default 5).
#  2. Memory after play, in a window under Xvfb (SDL's dummy audio driver): the main menu's
#     resident memory (download helper included) 40 s after the start, fresh, and after one
#     visit to a game (an input script: Play, an activity, a question, home), medians of
#     BENCH_MENU_PAIRS pairs (default 3); and the bot's resident memory after its first minute
#     and at the end of BENCH_PLAY_SECONDS (default 600).
# Usage: bench/play_bench.sh [build-dir]   (`make bench` runs it after run_bench.sh)
set -u
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
game="$build/littleparrot"
[ -x "$game" ] || {
    echo "no $game: build the littleparrot target first" >&2
    exit 1
}
runs=${BENCH_HEADLESS_RUNS:-5}
play_seconds=${BENCH_PLAY_SECONDS:-600}
# shellcheck source=bench/common.sh
. "$here/common.sh"

# CPU seconds (user + system, children included) of a command, to the microsecond. Counted
# from just before it starts: the interpreter's own start may already have run children.
cpu_of() {
    python3 -c '
import resource, subprocess, sys
def cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime
before = cpu()
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print("%.4f" % (cpu() - before))' "$@"
}
headless() { cpu_of "$game" --headless --autoplay --activity 0 --data-dir "$data" "$@"; }

machine_line
headless --seconds 600 >/dev/null  # fills the data folder's caches
for trace in "" --trace; do
    : >"$logs/cpu"
    for _ in $(seq "$runs"); do
        # shellcheck disable=SC2086
        echo "$(headless --seconds 600 $trace) $(headless --frames 1 $trace)" >>"$logs/cpu"
    done
    whole=$(awk '{print $1}' "$logs/cpu" | median)
    start=$(awk '{print $2}' "$logs/cpu" | median)
    per=$(awk -v w="$whole" -v s="$start" 'BEGIN {printf "%.3f", (w - s) / 600 * 1000}')
    name=${trace:-"no trace"}
    echo "headless 600 s (${name#--}): $whole s CPU, start $start s, $per ms per game second"
    eval "cpu_${trace#--}=\$whole start_${trace#--}=\$start per_${trace#--}=\$per"
done

# Memory after play, in a window.
start_display
# rss_at "S1 S2 ..." COMMAND...: the resident MiB at each of those seconds after the start.
rss_at() {
    local at=$1 last=${1##* }
    shift
    "$@" --data-dir "$data" --seconds $((last + 10)) >/dev/null 2>&1 &
    local pid=$! t0 out=""
    t0=$(date +%s)
    for s in $at; do
        while [ $(($(date +%s) - t0)) -lt "$s" ]; do sleep 0.2; done
        out+="$(rss_kb $pid | awk '{printf "%.1f", $1 / 1024}') "
    done
    kill $pid 2>/dev/null
    wait $pid 2>/dev/null
    echo "$out"
}
script="$logs/one-game.txt"
cat >"$script" <<'EOF'
1.0 tap PlayButton
3.0 tap Activity1
25.0 tap HomeButton
28.0 tap HomeButton
EOF
"$game" --data-dir "$data" --seconds 5 >/dev/null 2>&1  # the window's caches warm
: >"$logs/menu"
for _ in $(seq "${BENCH_MENU_PAIRS:-3}"); do
    echo "$(rss_at 40 "$game") $(rss_at 40 "$game" --input "$script")" >>"$logs/menu"
done
fresh=$(awk '{print $1}' "$logs/menu" | median)
after=$(awk '{print $2}' "$logs/menu" | median)
more=$(awk '{printf "%.1f\n", $2 - $1}' "$logs/menu" | median)
echo "menu at 40 s: $fresh MiB fresh, $after MiB after one game (+$more MiB, target <= 3)"
read -r minute end < <(rss_at "60 $play_seconds" "$game" --autoplay --activity 0 --seed 7)
grown=$(awk -v a="$minute" -v b="$end" 'BEGIN {printf "%.1f", b - a}')
echo "bot playing: $minute MiB after a minute, $end MiB at $play_seconds s (+$grown MiB, target <= 5)"

echo
printf '%-40s %10s  %s\n' "figure" "value" "target"
row() { printf '%-40s %10s  %s\n' "$@"; }
row "headless 600 s, CPU (s)" "$cpu_" "<= 0.3"
row "headless 600 s --trace, CPU (s)" "$cpu_trace" "<= 0.3"
row "headless start, CPU (s)" "$start_/$start_trace" "<= 0.1"
row "headless per game second (ms)" "$per_/$per_trace" "<= 0.33"
row "menu after one game (MiB over fresh)" "$more" "<= 3"
row "bot, end over first minute (MiB)" "$grown" "<= 5"

#!/bin/bash
# Benchmarks under Xvfb, software rendering, 1024x768. Prints one figure per line with its
# target. Figures 1-3 are measured on the real game binary; the busy-scene frame cost comes
# from the synthetic media_bench.
# Usage: bench/run_bench.sh [build-dir]   (needs the littleparrot and media_bench targets;
# promo_bench too for the promotion panel)
set -u
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
game="$build/littleparrot"
bench="$build/media_bench"
for exe in "$game" "$bench"; do
    if [ ! -x "$exe" ]; then
        echo "no $exe: build the littleparrot and media_bench targets first" >&2
        exit 1
    fi
done
export SDL_AUDIODRIVER=dummy
unset SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION
if [ -z "${DISPLAY:-}" ]; then
    display=":97"
    Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb' EXIT
    export DISPLAY="$display"
    sleep 1
fi
# A data folder of our own: the user's saves and caches are left alone.
data="$(mktemp -d)"
trap 'rm -rf "$data"; [ -n "${xvfb:-}" ] && kill $xvfb' EXIT

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ticks=$(getconf CLK_TCK)

# 1. Process start to the first presented frame of the main menu (median of 9 runs). The
# first run fills the picture cache; the figure is for later starts, and the first one is
# shown too. Two clocks: the process start time of /proc (whole clock ticks, ~10 ms) and the
# exact one, from the wall clock read just before the game is started (LP_BENCH_T0_NS).
# Prints "<ms> <exact-ms>".
firstframe() {
    LP_BENCH=1 LP_BENCH_T0_NS=$(date +%s%N) "$game" --seconds 0.5 --set net.offline=true --data-dir "$data" \
        2>&1 >/dev/null |
        awk '/bench first-frame-ms/ {t = $3} /bench first-frame-exact-ms/ {e = $3}
             END {print t, e}'
}
read -r cold cold_exact < <(firstframe)
runs=$(for i in 1 2 3 4 5 6 7 8 9; do firstframe; done)
warm=$(echo "$runs" | awk '{print $1}' | median)
warm_exact=$(echo "$runs" | awk '{print $2}' | median)
echo "main menu first frame: $warm ms (target <= 50; the very first start: $cold ms)"
echo "main menu first frame, exact: $warm_exact ms (target <= 50; first start: $cold_exact ms)"

# Runs the game on a scene, lets it settle for `settle` seconds, then samples CPU time over
# 10 s (and the resident memory at the end of it). Prints "<cpu-percent> <rss-MiB>".
sample() {
    local settle=$1
    shift
    "$game" --set net.offline=true --data-dir "$data" --seconds $((settle + 12)) "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep "$settle"
    local t0 c0 t1 c1 rss
    t0=$(date +%s.%N)
    c0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep 10
    t1=$(date +%s.%N)
    c1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
    wait $pid
    awk -v c="$((c1 - c0))" -v hz="$ticks" -v t0="$t0" -v t1="$t1" -v rss="$rss" \
        'BEGIN {printf "%.2f %.1f\n", 100 * c / hz / (t1 - t0), rss / 1024}'
}

# 2. Resident memory on the game scene (read ~10 s in).
read -r game_cpu game_rss < <(sample 2 --scene GameScene --activity 1)
echo "game scene resident memory: $game_rss MiB (target <= 40)"

# 3. CPU of a core in steady state: the main menu and the level screen have one small idle
# animation each (the mascot, the play button); the game scene has its mascot.
read -r menu_cpu menu_rss < <(sample 3)
echo "main menu CPU (idle animations): $menu_cpu % of a core (target <= 3)"
read -r level_cpu level_rss < <(sample 3 --scene LevelScreenScene)
echo "level screen CPU: $level_cpu % of a core (target <= 3)"
echo "game scene CPU: $game_cpu % of a core (target <= 3)"
# A screen where nothing moves (synthetic: 20 pictures and 4 labels).
still=$("$bench" still 10 | awk '/cpu-percent/ {print $3}')
echo "still screen CPU: $still % of a core (target <= 1)"

# 4. Frame cost of a busy scene (synthetic: 60 sprites, 10 labels, 2 particle bursts).
busy=$("$bench" busy 10)
echo "busy scene frame CPU: $(echo "$busy" | awk '/frame-cpu-ms/ {print $3}') ms (target <= 2)"

# 5. The "more games" panel: entering the main menu with an empty data folder (the list and its
# 31 pictures over loopback, in parallel) and again from the cache with no network; the time
# until the open control shows and the longest frame meanwhile (median of 3 runs each).
if [ -x "$build/promo_bench" ]; then
    promo=$(for i in 1 2 3; do "$build/promo_bench" 2>/dev/null; done)
    pick() { echo "$promo" | awk -v k="$1" '$2 == k {print $3}' | median; }
    echo "promo panel ready, cold over loopback: $(pick promo-cold-ready-ms) ms (target well under 1000)"
    echo "promo panel ready, warm from the cache: $(pick promo-warm-ready-ms) ms (target <= 100)"
    echo "promo warm start, longest frame: $(pick promo-warm-longest-frame-ms) ms (target <= 33)"
fi

#!/bin/bash
# Benchmarks under Xvfb at 1024x768, with the audio device on (SDL's dummy driver: the mixer and
# the music run as they do with a sound card). Shared machines drift, so every game figure is
# measured side by side with a bare SDL2 program (bench/sdl_reference: a software window, 40
# textures and a line of text): the two run in turn, A B A B, and each ratio is taken pair by
# pair; medians are quoted. CPU is the CPU time of all the process's threads (not wall time)
# over a 20 s window after the screen has settled, divided by the reference's CPU redrawing its
# whole window 30 times a second (steady at several % of a core; its idle ~0.07 % is mostly
# noise and made ratios swing). Resident memory is sampled every second through the window, the
# download helper's included while it is alive; the figure is the last sample, 25 s after the
# start. The game runs with a warm data folder (caches filled by an earlier start) and, for the
# menu, with a fresh one too. GCompris and TuxMath are measured the same way when installed.
# Usage: bench/run_bench.sh [build-dir]   (`make bench` builds what it needs and runs it)
# BENCH_PAIRS (first-paint pairs, default 7), BENCH_IDLE_PAIRS (pairs per idle figure, default
# 5) and BENCH_SECONDS (the idle window, default 20) trade time for steadier figures.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
game="$build/littleparrot"
bench="$build/media_bench"
ref="$build/sdl_reference"
font="$here/../assets/fonts/Andika-Regular.ttf"
for exe in "$game" "$bench" "$ref"; do
    if [ ! -x "$exe" ]; then
        echo "no $exe: build the littleparrot, media_bench and sdl_reference targets first" >&2
        exit 1
    fi
done
pairs=${BENCH_PAIRS:-7}
idle_pairs=${BENCH_IDLE_PAIRS:-5}
window=${BENCH_SECONDS:-20}
# shellcheck source=bench/common.sh
. "$here/common.sh"
start_display
# "a b" lines -> the median of a/b pair by pair
median_ratio() { awk '$2 > 0 {printf "%.2f\n", $1 / $2}' | median; }
col() { awk -v c="$1" '{print $c}'; }

# CPU time so far of every thread of a process, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d\n", s}'; }

# sample SETTLE LOG COMMAND...: starts COMMAND (it must run SETTLE + window + 2 s), waits
# SETTLE s, then measures its CPU over the window and its resident memory (children included)
# every second through it. The command's output goes to LOG, the memory samples to LOG.rss.
# Prints "<cpu-percent> <rss-MiB at the end> <largest rss-MiB>".
sample() {
    local settle=$1 log=$2
    shift 2
    LP_BENCH=1 "$@" >"$log" 2>&1 &
    local pid=$!
    sleep "$settle"
    local c0 t0 c1 t1
    c0=$(cpu_ns $pid)
    t0=$(date +%s%N)
    : >"$log.rss"
    for _ in $(seq "$window"); do
        sleep 1
        rss_kb $pid >>"$log.rss"
    done
    c1=$(cpu_ns $pid)
    t1=$(date +%s%N)
    wait $pid
    awk -v c="$((c1 - c0))" -v t="$((t1 - t0))" \
        '{last = $1; if ($1 > max) max = $1}
         END {printf "%.3f %.1f %.1f\n", 100 * c / t, last / 1024, max / 1024}' "$log.rss"
}
settle=5
run_seconds=$((settle + window + 2))
game_run=("$game" --data-dir "$data" --seconds "$run_seconds")
ref_run=("$ref" "$run_seconds" "$font" 30)

machine_line

# 1. First paint: process start to the first presented frame of the main menu, exact (the wall
# clock read just before each process is started, LP_BENCH_T0_NS). The very first start fills
# the picture cache and is shown apart; then game and reference in turn.
firstpaint() {
    LP_BENCH=1 LP_BENCH_T0_NS=$(date +%s%N) "$@" 2>&1 >/dev/null |
        awk '/bench first-frame-exact-ms/ {t = $3} END {print t + 0}'
}
cold=$(firstpaint "$game" --seconds 0.5 --data-dir "$data")
: >"$logs/paint"
for _ in $(seq "$pairs"); do
    echo "$(firstpaint "$game" --seconds 0.5 --data-dir "$data") $(firstpaint "$ref" 0.3 "$font")" \
        >>"$logs/paint"
done
paint=$(col 1 <"$logs/paint" | median)
ref_paint=$(col 2 <"$logs/paint" | median)
paint_ratio=$(median_ratio <"$logs/paint")
echo "first paint: $paint ms, reference $ref_paint ms, ratio $paint_ratio (the very first start: $cold ms)"

# 2. Idle, in pairs with the reference: the still main menu (the mascot breathes, the play
# button pulses now and then), a question waiting for its answer, the sticker book, the
# grown-ups' screen, the bot playing. All with the
# default settings: ads on (the banner up, the full-screen ads and the video loaded) and the
# promotion panel's pictures loaded, as a family runs it.
# idle NAME COMMAND...: keeps "<cpu> <rss> <ref-cpu> <ref-rss> <largest rss>" lines in
# $logs/NAME, one a pair. A command "fresh" runs the game with an empty data folder each time.
idle() {
    local name=$1
    shift
    : >"$logs/$name"
    for i in $(seq "$idle_pairs"); do
        local run=("$@")
        if [ "$1" = fresh ]; then
            rm -rf "$data-fresh" && mkdir "$data-fresh"
            run=("$game" --data-dir "$data-fresh" --seconds "$run_seconds" "${@:2}")
        fi
        read -r cpu rss peak < <(sample "$settle" "$logs/$name-game-$i.log" "${run[@]}")
        read -r rcpu rrss _ < <(sample "$settle" "$logs/$name-ref-$i.log" "${ref_run[@]}")
        echo "$cpu $rss $rcpu $rrss $peak" >>"$logs/$name"
    done
    rm -rf "$data-fresh"
}
# What the game's log says about a run: game steps, wakes of the loop and presented frames per
# second, and CPU per wake from the sampled CPU.
frames_line() {
    local name=$1 cpu
    cpu=$(col 1 <"$logs/$name" | median)
    cat "$logs/$name"-game-*.log | awk -v secs="$run_seconds" -v cpu="$cpu" '
        /^bench frames / {f += $3; n++} /^bench presented / {p += $3} /^bench wakes / {w += $3}
        END {if (n) {fps = f / n / secs; wps = w ? w / n / secs : fps;
             printf "%.1f %.1f %.3f %.1f\n", fps, p / n / secs, cpu / 100 * 1000 / wps, wps}
             else print "- - - -"}'
}
# The sticker book is opened from the menu by a scripted tap (its newest sticker turns gently).
printf '1.0 tap StickerBookButton\n' >"$logs/book.input"
idle menu "${game_run[@]}"
idle fresh fresh
idle question "${game_run[@]}" --scene GameScene --activity 1
idle book "${game_run[@]}" --input "$logs/book.input"
idle grownups "${game_run[@]}" --scene SettingScreen
idle bot "${game_run[@]}" --autoplay --activity 0 --seed 7
names=(menu fresh question book grownups bot)
# Peers, when installed, on their first screen (run for the same time, then stopped).
peer() {
    local name=$1 exe
    exe=$(command -v "$2") || return 0
    shift 2
    idle "$name" timeout "$run_seconds" "$exe" "$@"
    names+=("$name")
}
peer gcompris gcompris-qt
peer tuxmath tuxmath --windowed
path=$(grep -h -m1 '^renderer: ' "$logs"/menu-game-1.log)
echo "renderer path: ${path#renderer: }"
for name in "${names[@]}"; do
    read -r fps shown per_frame wakes < <(frames_line "$name")
    cpu=$(col 1 <"$logs/$name" | median)
    rss=$(col 2 <"$logs/$name" | median)
    rcpu=$(col 3 <"$logs/$name" | median)
    rrss=$(col 4 <"$logs/$name" | median)
    cpu_ratio=$(awk '$3 > 0 {printf "%.3f\n", $1 / $3}' "$logs/$name" | median)
    rss_ratio=$(awk '$4 > 0 {printf "%.2f\n", $2 / $4}' "$logs/$name" | median)
    peak=$(col 5 <"$logs/$name" | median)
    echo "$name: CPU $cpu % of a core (reference at 30 fps $rcpu %, ratio $cpu_ratio)," \
        "RSS $rss MiB, largest $peak MiB (reference $rrss MiB, ratio $rss_ratio), $fps steps/s," \
        "$wakes wakes/s, $shown presented/s, $per_frame ms CPU per wake"
    eval "${name}_cpu=\$cpu ${name}_rss=\$rss ${name}_rcpu=\$rcpu ${name}_rrss=\$rrss"
    eval "${name}_cpu_ratio=\$cpu_ratio ${name}_rss_ratio=\$rss_ratio ${name}_fps=\$fps"
    eval "${name}_shown=\$shown ${name}_per_frame=\$per_frame ${name}_peak=\$peak"
    eval "${name}_wakes=\$wakes"
done

# 3. Synthetic scenes (media_bench, no sound): a screen where nothing moves (20 pictures and
# 4 labels) and the frame cost of a busy one (60 sprites, 10 labels, 2 particle bursts).
still=$("$bench" still 10 2>/dev/null | awk '/cpu-percent/ {print $3}')
busy=$("$bench" busy 10 2>/dev/null | awk '/frame-cpu-ms/ {print $3}')
echo "still synthetic screen: $still % of a core; busy synthetic scene: $busy ms CPU per frame"

# 4. The "more games" panel: entering the main menu with an empty data folder (the list and its
# 31 pictures over loopback, in parallel) and again from the cache with no network; the time
# until the open control shows and the longest frame meanwhile (median of 3 runs each).
cap=""
capv() { echo "$cap" | awk -v k="$1" '$2 == k {print $3}'; }
if [ -x "$build/promo_bench" ]; then
    promo=$(for i in 1 2 3; do "$build/promo_bench" 2>/dev/null; done)
    pick() { echo "$promo" | awk -v k="$1" '$2 == k {print $3}' | median; }
    echo "promo panel ready, cold over loopback: $(pick promo-cold-ready-ms) ms (target well under 1000)"
    echo "promo panel ready, warm from the cache: $(pick promo-warm-ready-ms) ms (target <= 100)"
    echo "promo warm start, longest frame: $(pick promo-warm-longest-frame-ms) ms (target <= 33)"
    echo "promo panel opened from the cache: longest frame $(pick promo-warm-open-frame-ms) ms" \
        "($(pick promo-warm-open-frame-cpu-ms) ms CPU; target < 50)"
    # A hostile list, once (it takes about half a minute): 31 pictures at the 4096 x 4096 cap, a
    # new version at every one of three starts, then the panel opened.
    cap=$("$build/promo_bench" --cap 2>/dev/null)
    echo "promo with pictures at the cap: ready $(capv promo-cap-ready-ms) ms, longest frame" \
        "$(capv promo-cap-longest-frame-ms) ms while loading and $(capv promo-cap-open-frame-ms) ms" \
        "as the panel opens (target < 50; shown $(capv promo-cap-open-ms) ms after the press), peak RSS $(capv promo-cap-peak-rss-mib) MiB," \
        "cache on disk $(capv promo-cap-cache-mib) MiB after three versions"
fi

# 5. A 640 x 360 video ad (110 s, made at bench time with ffmpeg) over the main menu, with the
# sound device on: resident memory while it plays (FFmpeg's libraries included), the time from
# its veil to its first picture and the longest frames (median of 3 runs).
if [ -x "$build/video_bench" ] && command -v ffmpeg >/dev/null; then
    clip="$logs/ad.webm"
    video=$(for i in 1 2 3; do "$build/video_bench" 15 --keep "$clip" 2>/dev/null; done)
    pickv() { echo "$video" | awk -v k="$1" '$2 == k {print $3}' | median; }
    video_rss=$(pickv video-rss-mib)
    video_first=$(pickv video-first-picture-ms)
    video_longest=$(pickv video-longest-frame-ms)
    echo "video ad 640x360: RSS $video_rss MiB while it plays (menu before it $(pickv video-rss-before-mib) MiB," \
        "target <= 64), first picture $video_first ms after the veil (target <= 500), longest" \
        "frame $(pickv video-start-frame-ms) ms getting ready and $video_longest ms playing"
fi

# 6. The grown-ups' progress record: the Progress screen opened on a year of daily play
# (50,000 questions), and the longest frame while the bot plays with recording on and off.
if [ -x "$build/progress_bench" ]; then
    progress=$("$build/progress_bench" 2>/dev/null)
    pickp() { echo "$progress" | awk -v k="$1" '$2 == k {print $3}'; }
    progress_open=$(pickp progress-open-ms)
    progress_on=$(pickp progress-frame-on-ms)
    progress_off=$(pickp progress-frame-off-ms)
    echo "progress screen on a year of play: $progress_open ms (target < 150)"
    echo "longest frame, recording on / off: $progress_on / $progress_off ms (target: on within 2 ms of off)"
fi

# The table to hold against the figures stated in the README.
echo
printf '%-34s %12s %10s %7s  %s\n' "figure" "game" "reference" "ratio" "target"
row() { printf '%-34s %12s %10s %7s  %s\n' "$@"; }
row "first paint (ms)" "$paint" "$ref_paint" "$paint_ratio" "as the reference"
# CPU ratios are to the reference redrawing at 30 fps (0.10 is a tenth of its cost); memory
# ratios to the reference's own resident memory, the game's download helper included.
row "still menu CPU (% of a core)" "$menu_cpu" "$menu_rcpu" "$menu_cpu_ratio" "<= 0.75 %"
row "question CPU (% of a core)" "$question_cpu" "$question_rcpu" "$question_cpu_ratio" "<= 0.75 %"
row "sticker book CPU (% of a core)" "$book_cpu" "$book_rcpu" "$book_cpu_ratio" "<= 0.75 %"
row "grown-ups' screen CPU (% of a core)" "$grownups_cpu" "$grownups_rcpu" "$grownups_cpu_ratio" \
    "<= 0.75 %"
row "bot playing CPU (% of a core)" "$bot_cpu" "$bot_rcpu" "$bot_cpu_ratio" "<= 2.5 %"
row "menu RSS at 25 s, warm (MiB)" "$menu_rss" "$menu_rrss" "$menu_rss_ratio" "<= 1.75 x"
row "menu RSS at 25 s, fresh (MiB)" "$fresh_rss" "$fresh_rrss" "$fresh_rss_ratio" "<= 1.75 x"
row "menu RSS largest, warm/fresh" "$menu_peak/$fresh_peak" "-" "-" ""
row "question RSS (MiB)" "$question_rss" "$question_rrss" "$question_rss_ratio" ""
row "bot playing RSS (MiB)" "$bot_rss" "$bot_rrss" "$bot_rss_ratio" "bounded"
for name in menu question book grownups bot; do
    eval "row \"$name steps/wakes/presented a s\" \"\$${name}_fps/\$${name}_wakes/\$${name}_shown\"" \
        "\"-\" \"-\" \"30 / as needed / changes\""
done
row "CPU per wake menu/question (ms)" "$menu_per_frame/$question_per_frame" "-" "-" ""
for name in gcompris tuxmath; do
    cpu_var=${name}_cpu
    [ -n "${!cpu_var:-}" ] || continue
    eval "row \"$name CPU / RSS\" \"\$${name}_cpu / \$${name}_rss\" \"\$${name}_rcpu\"" \
        "\"\$${name}_cpu_ratio\" \"peer\""
done
row "video ad RSS while playing (MiB)" "${video_rss:--}" "-" "-" "<= 64"
row "video ad first picture (ms)" "${video_first:--}" "-" "-" "<= 500"
row "video ad longest frame (ms)" "${video_longest:--}" "-" "-" ""
row "promo at the cap, opening (ms)" "$(capv promo-cap-open-frame-ms)" "-" "-" "< 50"
row "promo at the cap, peak RSS (MiB)" "$(capv promo-cap-peak-rss-mib)" "-" "-" ""
row "progress screen, a year (ms)" "${progress_open:--}" "-" "-" "< 150"
row "longest frame rec. on/off (ms)" "${progress_on:--}/${progress_off:--}" "-" "-" "on <= off + 2"
echo "renderer path: ${path#renderer: } (the reference: software)"

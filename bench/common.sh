# What the benchmark scripts share (sourced by run_bench.sh and play_bench.sh): a private data
# folder and log folder (the user's saves and caches are left alone), removed at exit with the
# X server started for them; SDL's dummy audio driver (the mixer and the music run as they do
# with a sound card); a private Xvfb at 1024x768 when there is no display; medians; and the
# resident memory of a process with its children (the download helper).

export SDL_AUDIODRIVER=dummy
unset SDL_RENDER_DRIVER SDL_FRAMEBUFFER_ACCELERATION LP_RENDERER
data="$(mktemp -d)"
logs="$(mktemp -d)"
xvfb=""
bench_cleanup() {
    rm -rf "$data" "$logs" "$data-fresh"
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
}
trap bench_cleanup EXIT

# A private X server on a free display, unless there is a display already.
start_display() {
    [ -n "${DISPLAY:-}" ] && return 0
    Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$logs/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 50); do [ -s "$logs/display" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$logs/display")"
}

# The machine, its load and the day, for the head of a report.
machine_line() {
    echo "machine: $(nproc) cores, $(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)," \
        "load $(cut -d' ' -f1 /proc/loadavg), $(date -u +%Y-%m-%d)"
}

median() { sort -g | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]; else print "-"}'; }

# Resident kB of a process and of its children (the download helper).
rss_kb() {
    local kids
    kids=$(awk -v p="$1" '$4 == p {print $1}' /proc/[0-9]*/stat 2>/dev/null)
    for p in "$1" $kids; do awk '/^VmRSS/ {print $2}' "/proc/$p/status" 2>/dev/null; done |
        awk '{s += $1} END {print s + 0}'
}

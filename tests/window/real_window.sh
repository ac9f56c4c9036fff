#!/usr/bin/env bash
# The game in a real X window (Xvfb with the openbox window manager), driven by real key
# events (xdotool, through XTEST): the ring moves with Tab, Shift+Tab and the number pad's
# arrows, Enter chooses an activity and an answer, Escape goes home, F11 fills the screen and
# gives the window back its size, and a minimised or covered window pauses the game and
# resumes it; then the bot plays with one switch and with a game controller. Each step waits
# for its line in the trace, so a slow machine only takes longer.
# Skips (exit 77) when Xvfb, openbox or xdotool is missing.
#
# usage: tests/window/real_window.sh path/to/littleparrot
set -u
game="$1"
for tool in Xvfb openbox xdotool xwininfo; do
    command -v "$tool" > /dev/null || { echo "skipped: no $tool"; exit 77; }
done

tmp="$(mktemp -d)"
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2> /dev/null; done
    wait 2> /dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

# A display of its own: Xvfb picks a free number and writes it to the file.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$tmp/display" 2> "$tmp/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { echo "skipped: Xvfb did not start"; exit 77; }
export DISPLAY=":$(cat "$tmp/display")"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
export SDL_AUDIODRIVER=dummy
openbox > "$tmp/openbox.log" 2>&1 &
pids+=($!)
sleep 1

log="$tmp/game.log"
"$game" --trace --window 1024x768 --data-dir "$tmp/data" --set net.offline=true \
    --set ads.enabled=false > "$log" 2>&1 &
pids+=($!)
game_pid=$!

fail() {
    echo "FAILED: $*"
    echo "--- the game's log, last lines:"
    tail -n 40 "$log"
    exit 1
}
# Waits (up to 30 s) until the trace holds `line` more often than `count` times.
wait_for() {
    local line="$1" count="${2:-0}"
    for _ in $(seq 300); do
        [ "$(grep -cxF -- "$line" "$log")" -gt "$count" ] && return 0
        kill -0 "$game_pid" 2> /dev/null || fail "the game ended while waiting for '$line'"
        sleep 0.1
    done
    fail "no '$line' in the trace"
}
seen() { grep -cxF -- "$1" "$log"; }
key() {
    xdotool key "$@"
    sleep 0.2
}
width() { xwininfo -id "$win" | sed -n 's/^ *Width: *//p'; }

wait_for "scene load MainMenuScene"
win=""
for _ in $(seq 100); do
    win="$(xdotool search --name "Little Parrot" 2> /dev/null | head -n 1)"
    [ -n "$win" ] && break
    sleep 0.1
done
[ -n "$win" ] || fail "no window"
xdotool windowactivate --sync "$win" 2> /dev/null
sleep 0.5

# The first key shows the ring on the first control; Tab and Shift+Tab walk the order.
wait_for "promo ready"  # the menu is whole: its "more games" control is up
sleep 3                 # and the play button has dropped into its place
focused() { grep '^focus ' "$log" | tail -n 1; }
key Tab
for _ in $(seq 100); do [ -n "$(focused)" ] && break; sleep 0.1; done
first="$(focused)"
[ -n "$first" ] || fail "Tab showed no ring"
key Tab
second="$(focused)"
[ "$second" != "$first" ] || fail "Tab did not move the ring"
key shift+Tab
[ "$(focused)" = "$first" ] || fail "Shift+Tab did not go back to ${first#focus }"
# The number pad without Num Lock: its 6 is an arrow, it moves and chooses nothing.
presses=$(grep -c '^press ' "$log")
key KP_Right
[ "$(focused)" != "$first" ] || fail "the number pad's arrow did not move the ring"
[ "$(grep -c '^press ' "$log")" -eq "$presses" ] || fail "the number pad's arrow pressed something"

# Into the adding game, and an answer by keys: Enter on each card in turn until one is right.
for _ in $(seq 12); do
    key Tab
    [ "$(tail -n 1 "$log")" = "focus Activity1" ] && break
done
[ "$(seen "focus Activity1")" -gt 0 ] || fail "Tab never reached Activity1"
key Return
wait_for "scene load GameScene"
wait_for "focus Choice0"
# A wrong card steps aside, and the ring goes on to the next answer by itself.
for _ in $(seq 8); do
    case "$(focused)" in "focus Choice"*) ;; *) key Tab ;; esac
    presses=$(grep -c '^press Choice' "$log")
    key Return
    for _ in $(seq 50); do [ "$(grep -c '^press Choice' "$log")" -gt "$presses" ] && break; sleep 0.1; done
    sleep 0.5
    grep -q "^msg CORRECTANSWER" "$log" && break
    sleep 1.5
done
grep -q "^msg CORRECTANSWER" "$log" || fail "no right answer by keys"

# Escape in a game does what home does.
key Escape
wait_for "press HomeButton"
wait_for "scene load MainMenuScene" 1
# Escape on the main menu does nothing.
presses=$(grep -c '^press ' "$log")
key Escape
sleep 0.5
[ "$(grep -c '^press ' "$log")" -eq "$presses" ] || fail "Escape pressed something on the menu"
kill -0 "$game_pid" || fail "Escape on the main menu ended the game"

# F11: the whole screen, and back to the window's own size.
key F11
wait_for "full screen on"
for _ in $(seq 50); do [ "$(width)" = 1280 ] && break; sleep 0.1; done
[ "$(width)" = 1280 ] || fail "full screen is $(width) wide"
key F11
wait_for "full screen off"
for _ in $(seq 50); do [ "$(width)" = 1024 ] && break; sleep 0.1; done
[ "$(width)" = 1024 ] || fail "the window came back $(width) wide"

# Minimised, the game pauses; restored, it resumes.
xdotool windowminimize --sync "$win"
wait_for "pause"
xdotool windowactivate --sync "$win" 2> /dev/null
wait_for "resume"

kill "$game_pid"

# The bot with one switch, then with the game controller (one at a time: a window in the
# background pauses): the scan's timer moves the ring by itself (the loop wakes for it with no
# event), and SDL's virtual controller is plugged in and chooses an answer.
for run in switch:24 controller:12; do
    hand="${run%:*}"
    "$game" --trace --window 800x600 --data-dir "$tmp/data-$hand" --set net.offline=true \
        --set ads.enabled=false --autoplay-with "$hand" --scene GameScene --activity 1 --seed 3 --seconds "${run#*:}" \
        > "$tmp/$hand.log" 2>&1 &
    pids+=($!)
    wait "${pids[-1]}"
done
log="$tmp/switch.log"
[ "$(grep -c '^audio play ScanTick' "$log")" -ge 3 ] || fail "the scan did not step by itself"
grep -q '^press Choice' "$log" || fail "no answer chosen with one switch"
log="$tmp/controller.log"
grep -q '^controller added' "$log" || fail "no controller"
grep -q '^press Choice' "$log" || fail "no answer chosen with the controller"

echo "passed: keys, Escape, F11, pause, a switch and a controller in a real window"
exit 0

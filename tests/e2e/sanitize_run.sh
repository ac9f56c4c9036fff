#!/usr/bin/env bash
# The bot plays every activity, and play-all, under AddressSanitizer and
# UndefinedBehaviorSanitizer (the build from `make sanitize`). Any finding, crash or error line
# fails the run. Usage: tests/e2e/sanitize_run.sh [build-asan] [seconds per activity]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-asan}
seconds=${2:-150}
bin=$build/littleparrot
[ -x "$bin" ] || { echo "no $bin: run make sanitize first" >&2; exit 2; }

export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

failed=0
for activity in 0 1 2 3 4 5 6; do
    log=$build/autoplay-$activity.log
    status=0
    "$bin" --headless --autoplay --trace --activity "$activity" --seed "$activity" \
        --set net.offline=true \
        --seconds "$seconds" --data-dir "$data" >"$log" 2>&1 || status=$?
    findings=$(grep -cE '^error: |runtime error:|Sanitizer|^warning: autoplay' "$log" || true)
    questions=$(grep -c '^msg QUESTIONOVER' "$log" || true)
    echo "activity $activity: exit $status, $questions questions, $findings findings ($log)"
    if [ "$status" -ne 0 ] || [ "$findings" -ne 0 ] || [ "$questions" -eq 0 ]; then
        grep -E -m 20 -A 12 '^error: |runtime error:|Sanitizer|^warning: autoplay' "$log" || tail -n 30 "$log"
        failed=1
    fi
done
[ "$failed" -ne 0 ] || echo "all 7 sanitized runs clean"
exit "$failed"

#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for SECONDS each, starting from its seed corpus
# in tests/fuzz/corpus/NAME. New inputs it finds go to BUILD/fuzz/corpus/NAME (the seeds are
# not touched); a crash or a broken property stops the run, and its input is kept in
# BUILD/fuzz/findings/ to replay with `BUILD/fuzz/NAME_fuzzer FILE`.
# With FUZZ_SEED set, each target repeats the same mutations (what CI runs).
# Usage: run_fuzzers.sh BUILD SECONDS [NAME...]
set -euo pipefail
build=$1
seconds=$2
shift 2
here="$(cd "$(dirname "$0")" && pwd)"
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(json settings store image ad_feed promo_list ad_answer_json ad_answer_vast
  input_script)
mkdir -p "$build/fuzz/findings"
for name in "${names[@]}"; do
  work="$build/fuzz/corpus/$name"
  mkdir -p "$work"
  dict=()
  case $name in
    json | settings | store | ad_feed | promo_list | ad_answer_json) dict=(-dict="$here/json.dict") ;;
    ad_answer_vast) dict=(-dict="$here/vast.dict") ;;
  esac
  seed=()
  [ -n "${FUZZ_SEED:-}" ] && seed=(-seed="$FUZZ_SEED")
  echo "fuzz $name for ${seconds}s"
  # Leaks are not findings here: readers keep process-wide state on purpose.
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy \
    "$build/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=1048576 -print_final_stats=1 -artifact_prefix="$build/fuzz/findings/$name-" \
      "${seed[@]}" "${dict[@]}" "$work" "$here/corpus/$name" 2>"$build/fuzz/$name.log" \
    || { tail -n 60 "$build/fuzz/$name.log"; echo "fuzz $name: FOUND A FAULT"; exit 1; }
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/fuzz/$name.log" | sed "s/^/  /"
done
echo "fuzzers: ${#names[@]} targets ran ${seconds}s each, no findings"

#!/usr/bin/env bash
# Builds the libFuzzer targets (preset `fuzz`) and runs each for the given number of seconds
# (default 30) on a copy of its seed corpus in build/fuzz/corpus-work/<target>, so that what a
# run adds never lands in fuzz/corpus. Exits non-zero when any target finds a crash, a leak, a
# sanitizer report or a failed property; the offending input is left in build/fuzz/findings/.
# Expects the tools of scripts/setup.sh (clang, libclang-rt-14-dev, libpng-dev).
#
#   scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

max_len() {
  case "$1" in
    fuzz_ini) echo 128 ;;
    fuzz_settings) echo 4096 ;;
    fuzz_shortcut) echo 64 ;;
    fuzz_writers) echo 8192 ;;
    fuzz_command) echo 64 ;;
    *) echo 4096 ;;
  esac
}

bin=build/fuzz/fuzz
work=build/fuzz/corpus-work
findings=build/fuzz/findings
mkdir -p "$work" "$findings"
status=0
summary=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  cp -n fuzz/corpus/"$t"/* "$work/$t"/ 2>/dev/null || true
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  log="build/fuzz/$t.log"
  echo "== $t: ${seconds}s, -max_len=$(max_len "$t")"
  rc=0
  "$bin/$t" "$work/$t" "${dict[@]}" -max_len="$(max_len "$t")" -max_total_time="$seconds" \
    -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$t-" \
    >"$log" 2>&1 || rc=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ $rc -ne 0 ]; then
    status=1
    tail -40 "$log"
    summary+=("$t: FAILED (exit $rc) after ${execs:-?} executions; input in $findings/, log $log")
  else
    summary+=("$t: ok, ${execs:-?} executions, corpus $(ls "$work/$t" | wc -l) files")
  fi
done

echo
for line in "${summary[@]}"; do echo "$line"; done
exit $status

#!/usr/bin/env bash
# Two starts of multimon-x.sh on one display number at the same moment (two test runs that
# found it free together): at most one may say it is up, and the one that does must have its
# own Xorg behind the display, or two suites share one X server and take each other's keys.
#   multimon-x-race.sh [SCRIPT] [ROUNDS]
set -uo pipefail
script=${1:-$(dirname "$0")/multimon-x.sh}; rounds=${2:-5}
run=$(mktemp -d); n=""
cleanup() { for r in a b; do [ -n "$n" ] && [ -f "$run/$r/pid" ] && bash "$script" stop "$n" "$run/$r"; done; }
trap 'cleanup; rm -rf "$run"' EXIT
for n in $(seq 60 99); do [ -e "/tmp/.X$n-lock" ] || break; done
for round in $(seq "$rounds"); do
  for r in a b; do bash "$script" left "$n" "$run/$r" >"$run/$r.out" 2>&1 & done
  wait
  up=0
  for r in a b; do
    grep -q "^DISPLAY=:$n$" "$run/$r.out" || continue
    up=$((up + 1))
    lock=$(tr -d ' \n' < "/tmp/.X$n-lock")
    [ "$lock" = "$(cat "$run/$r/pid")" ] || { echo "round $round: start $r said it is up on the Xorg $lock of the other"; exit 1; }
  done
  [ "$up" = 1 ] || { echo "round $round: $up starts said they are up"; exit 1; }
  cleanup
  for _ in $(seq 50); do [ -e "/tmp/.X$n-lock" ] || break; sleep 0.1; done
done
echo "$rounds rounds: one start up each time, on its own Xorg"

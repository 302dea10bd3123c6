#!/usr/bin/python3
"""The editing overlay's benchmark under Wine in a private X server (run by hand; no test).

    /usr/bin/python3 tests/gui/bench_edit.py --edit-bench build/win64/tests/gui/edit_bench.exe \\
        [--size 3840x2160] [--runs 3] [--moves 1000] [--two-monitors 1920x1080,3840x2160]

Pointer moves: in a Wine virtual desktop of --size, edit_bench.exe replays the editing overlay
in a full-screen window (bench/edit_replay.h: a 1920 x 1080 selection with 50 shapes, then a
pen stroke, the selection moved and its handle dragged, --moves moves each), timing each move
from RegionOverlay::MouseMove to the end of the paint of its dirty rectangles; --runs runs, each
a fresh process. Peak memory: on two monitors (tests/gui/multimon-x.sh, the second left of the
primary), edit_bench.exe memory plain and memory edit, each in its own process, alternately,
--runs times: the process's peak private bytes and working set with a selection saved at once
and with it edited first.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402


def run(session, exe, *args):
    code, out = session.run_program(exe, *args, timeout=600)
    if code != 0:
        raise RuntimeError(f"edit_bench {' '.join(args)} ended with code {code}: {out!r}")
    return out


def moves(opts, width, height):
    with h.WineSession(width=width, height=height, desktop="capzelt-bench") as s:
        for i in range(opts.runs):
            print(f"run {i + 1} at {width}x{height} (load average "
                  f"{os.getloadavg()[0]:.1f}):", flush=True)
            for line in run(s, opts.edit_bench, "moves", str(opts.moves)).splitlines():
                print("  " + line, flush=True)


def memory(opts, sizes):
    with h.WineSession(multimon="left", multimon_sizes=sizes) as s:
        for i in range(opts.runs):
            for mode in ("plain", "edit"):
                words = run(s, opts.edit_bench, "memory", mode).split()
                fields = dict(zip(words[::2], words[1::2]))
                mb = {k: int(fields[k]) / 2**20 for k in ("peak_private", "peak_working_set")}
                print(f"memory {mode:5} screen {fields['screen']}: peak private "
                      f"{mb['peak_private']:.1f} MB, peak working set "
                      f"{mb['peak_working_set']:.1f} MB", flush=True)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--edit-bench", required=True, help="the x86_64 edit_bench.exe")
    parser.add_argument("--size", default="3840x2160", help="the desktop for the moves")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--moves", type=int, default=1000)
    parser.add_argument("--two-monitors", default="1920x1080,3840x2160", metavar="PRIMARY,SECOND",
                        help="the monitors for the memory figures; empty: skip them")
    parser.add_argument("--no-moves", action="store_true", help="only the memory figures")
    opts = parser.parse_args(argv[1:])
    opts.edit_bench = os.path.abspath(opts.edit_bench)
    if not os.path.isfile(opts.edit_bench):
        parser.error(f"{opts.edit_bench} does not exist")
    if not opts.no_moves:
        w, hgt = (int(v) for v in opts.size.lower().split("x"))
        moves(opts, w, hgt)
    if opts.two_monitors:
        memory(opts, tuple(opts.two_monitors.split(",")))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

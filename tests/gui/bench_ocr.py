#!/usr/bin/python3
"""Benchmark of the text reader's memory under Wine in a private Xvfb (run by hand; no test).

    /usr/bin/python3 tests/gui/bench_ocr.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe [--against OTHER/Capzelt.exe ...] \\
        [--unread OLD/Capzelt.exe ...] [--rounds 2] [--after 30] [--smaps]

On a virtual desktop of 1920x1080, the program's own memory (RssAnon of its Wine process, read
from /proc/PID/status; smaps names where it lies with --smaps) for each exe:

- idle: started with [Region] Edit=1, idle in the tray for 3 s;
- before: after the grabs a reading needs (textpic's 26 lines of test_ocr.py shown, then the
  region overlay opened and closed with Esc twice: from the second grab on Wine keeps a screen's
  worth for good, see WINE.md), 3 s later;
- for each round (not for an exe given with --unread, one without the reader): the
  lines selected with a margin and read with O, the peak while it reads (every 0.1 s until the
  text window shows the first line; the time from the overlay's closing to then, to a tenth of
  a second), then the window closed with Esc and RssAnon every 0.5 s for `--after` seconds:
  the value at the end and the least seen.

The engines a reading makes follow the cores Wine sees: run it under `taskset` to choose them.
"""

import os
import re
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
import test_ocr as t  # noqa: E402
from bench_gui import resident_kb  # noqa: E402

OPTIONS = {"exes": [], "rounds": 2, "after": 30.0, "smaps": False}


def anon_kb(pid):
    return resident_kb(pid)["RssAnon"]


def smaps_summary(pid, exe):
    """KiB of anonymous memory inside the exe's image (what Wine has read in or what was written
    to its pages), and outside it."""
    with open(exe, "rb") as f:
        head = f.read(4096)
    pe = int.from_bytes(head[0x3C:0x40], "little")
    size = int.from_bytes(head[pe + 24 + 56:pe + 24 + 60], "little")   # SizeOfImage
    with open(f"/proc/{pid}/maps") as f:
        base = min(int(line.split("-")[0], 16) for line in f
                   if line.rstrip().endswith(os.path.basename(exe)))
    inside = outside = 0
    start = 0
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            m = re.match(r"^([0-9a-f]+)-[0-9a-f]+ ", line)
            if m:
                start = int(m[1], 16)
            elif line.startswith("Anonymous:"):
                kb = int(line.split()[1])
                if base <= start < base + size:
                    inside += kb
                else:
                    outside += kb
    return inside, outside


class OcrMemory(t.OcrCase):

    def settle(self, seconds=3.0):
        time.sleep(seconds)   # what is measured is memory at rest: no event to wait for
        return anon_kb(self.proc.pid)

    def grab_twice(self):
        for _ in range(2):
            self.s.park_pointer()
            self.s.key("ctrl+alt+x")
            wid = self.wait_overlay()
            self.s.key("Escape", window=wid)
            self.wait_overlay_closed(wid)

    def one_reading(self, box):
        self.read_selection(box)
        started = time.monotonic()
        peak = 0

        def read():
            nonlocal peak
            peak = max(peak, anon_kb(self.proc.pid))
            text = self.controls()[0].get("EDIT", {}).get("text")
            return text not in (None, t.READING) and text
        first = h.wait_until(read, self.READ_TIMEOUT, "the lines read", interval=0.1)
        took = time.monotonic() - started
        self.assertIn("quick brown fox", first)
        self.s.key("Escape", window=self.text_xwindow())
        self.wait_windows(0, "Esc")
        closed = time.monotonic()
        least = None
        while True:   # a fixed span of time is what is measured here
            kb = anon_kb(self.proc.pid)
            least = kb if least is None else min(least, kb)
            if time.monotonic() - closed >= OPTIONS["after"]:
                return peak, kb, least, took
            time.sleep(0.5)

    def measure(self, exe, reads):
        self.s.stop_wine()
        app = h.CapzeltFolder(self.s, exe)
        self._folders.append(app.folder)
        self.app = app
        self.start_capzelt_with(edit=1)
        row = {"idle": self.settle()}
        if OPTIONS["smaps"]:
            row["smaps"] = smaps_summary(self.proc.pid, app.exe)
        box = self.show_lines(t.MANY, x=20, y=20)
        self.grab_twice()
        row["before"] = self.settle()
        row["rounds"] = []
        for _ in range(OPTIONS["rounds"] if reads else 0):
            row["rounds"].append(self.one_reading(box))
        return row

    def test_memory(self):
        rows = [(exe, self.measure(exe, reads))
                for exe, reads in [(h.Suite.options.exe, True), *OPTIONS["exes"]]]
        mb = lambda kb: f"{kb / 1024:.1f}"   # noqa: E731
        print(f"\n  RssAnon in MB at 1920x1080, {os.cpu_count()} cores here, "
              f"{len(os.sched_getaffinity(0))} allowed; after = {OPTIONS['after']:g} s after "
              f"the text window closed", file=sys.stderr)
        for exe, row in rows:
            parts = [f"idle {mb(row['idle'])}", f"before {mb(row['before'])}"]
            if "smaps" in row:
                parts.append("(image {} + other {})".format(*map(mb, row["smaps"])))
            for i, (peak, after, least, took) in enumerate(row["rounds"], 1):
                parts.append(f"round {i}: read in {took:.1f} s, peak {mb(peak)}, after "
                             f"{mb(after)} (least {mb(least)}, "
                             f"{(after - row['before']) / 1024:+.1f} on before)")
            print(f"  {exe}: " + "; ".join(parts), file=sys.stderr)


def main(argv):
    rest = [argv[0]]
    args = iter(argv[1:])
    for a in args:
        if a in ("--against", "--unread"):
            OPTIONS["exes"].append((os.path.abspath(next(args)), a == "--against"))
        elif a in ("--rounds", "--after"):
            OPTIONS[a[2:]] = type(OPTIONS[a[2:]])(next(args))
        elif a == "--smaps":
            OPTIONS["smaps"] = True
        else:
            rest.append(a)
    return h.run_suite(__name__, __doc__.splitlines()[0], rest, case_timeout=900,
                       run_timeout=1000, session_args={"width": 1920, "height": 1080})


if __name__ == "__main__":
    sys.exit(main(sys.argv))

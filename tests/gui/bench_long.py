#!/usr/bin/python3
"""Benchmarks of the long capture under Wine in a private Xvfb (run by hand; no test).

    /usr/bin/python3 tests/gui/bench_long.py --exe build/win64/Capzelt.exe \\
        --showpic build/win64/tests/gui/showpic.exe

On a virtual desktop of 1280x800, showpic's scrolling document (6,000 rows) in a window whose
client area is 800 x 600:

- The watch against a bare grab loop, in the same run: long_bench.exe (built beside showpic.exe)
  grabs the client area back to back for 3 s with nothing moving and 3 s while the document gets
  a wheel notch every 100 ms, then runs the program's watch of it for 3 s with the same notches,
  then, after 1.5 s, 6 s with nothing moving: grabs per second of each and the CPU of that idle
  stretch (GetProcessTimes).
- Peak memory of the real program: after one PrintScreen (from the second grab on Wine keeps a
  screen's worth for good) the idle RssAnon of its Wine process is the baseline; then the
  selection is set to the client area, L, 自动滚动 to the document's end, and RssAnon is read
  every 50 ms from the panel's showing until auto-scroll stops; the peak is held against the
  baseline + the picture (800 x 4 x its height) + three frames (800 x 600 x 4) + 8 MB.
"""

import os
import shutil
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness as h  # noqa: E402
import test_long as t  # noqa: E402
from bench_gui import resident_kb  # noqa: E402

ROWS = 6000
W, H = 800, 600


class LongBench(t.LongCase):

    def client_of_800_by_600(self):
        """Shows the document with a client area of exactly 800 x 600 (the frame measured from a
        first window)."""
        probe = self.show_document(outer=(20, 20, W, H), rows=ROWS)
        frame_w, frame_h = W - (probe[2] - probe[0]), H - (probe[3] - probe[1])
        self.s.stop_wine()  # the probe goes; the program is started afterwards
        client = self.show_document(outer=(20, 20, W + frame_w, H + frame_h), rows=ROWS)
        self.assertEqual((client[2] - client[0], client[3] - client[1]), (W, H))
        return client

    def test_bench(self):
        client = self.client_of_800_by_600()
        self.start_capzelt_with(1)
        bench = os.path.join(os.path.dirname(self.helper.exe), "long_bench.exe")
        shutil.copy2(os.path.join(os.path.dirname(h.Suite.options.showpic), "long_bench.exe"),
                     bench)
        rc, out = self.s.run_program(bench, *map(str, client), timeout=60)
        self.assertEqual(rc, 0, out)
        figures = dict(line.split(" ", 1) for line in out.splitlines() if " " in line)
        bare, moving = float(figures["bare_moving"]), float(figures["moving"])
        print(f"\n  watch of {W} x {H}: bare grab loop {figures['bare']}/s still, {bare:.1f}/s "
              f"while the notches come; the watch while moving {moving:.1f}/s "
              f"({100 * moving / bare:.0f} % of the bare loop), idle {figures['idle']}/s, "
              f"idle CPU {figures['idle_cpu']} % of a core (bare grabs at that pace: "
              f"{figures['bare_idle_cpu']} %)", file=sys.stderr)

        # Memory, on the real program.
        self.s.key("Print")
        self.wait_picture(r"Capzelt_1\.bmp")
        time.sleep(1.0)
        baseline = resident_kb(self.proc.pid)["RssAnon"]
        wid, sel = self.edit(client[:2], client[2:])
        self.s.key("l", window=wid)
        self.wait_overlay_closed(wid)
        h.wait_until(self.panel, self.BOX_TIMEOUT, "the panel", interval=0.2)
        self.s.click(*t.e.centre(self.button(t.AUTO)))
        h.wait_until(lambda: self.button(t.STOP), self.BOX_TIMEOUT, "auto-scroll", interval=0.1)
        peak, deadline = 0, time.monotonic() + 120
        while time.monotonic() < deadline:
            peak = max(peak, resident_kb(self.proc.pid)["RssAnon"])
            if self.button(t.AUTO):
                break
            time.sleep(0.05)
        height = self.panel_size()[1]
        picture_kb = W * 4 * height // 1024
        frames_kb = 3 * W * H * 4 // 1024
        allowed = baseline + picture_kb + frames_kb + 8 * 1024
        print(f"  memory: RssAnon {baseline} KiB idle, peak {peak} KiB while capturing "
              f"{W} x {height} (picture {picture_kb} KiB, three frames {frames_kb} KiB): "
              f"{peak - baseline - picture_kb - frames_kb} KiB over picture and frames, "
              f"allowed {allowed} KiB", file=sys.stderr)
        self.done(r"Capzelt_2\.bmp")
        self.assertLessEqual(peak, allowed)


if __name__ == "__main__":
    sys.exit(h.run_suite(__name__, __doc__.splitlines()[0], sys.argv, case_timeout=240,
                         run_timeout=300))

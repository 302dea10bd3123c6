"""Checks what the test in the emulated system brought back: its key=value results and the
three pictures, decoded with PIL and measured."""
import sys
from pathlib import Path
from PIL import Image

folder = Path(sys.argv[1])
try:
    result = dict(line.split("=", 1) for line in (folder / "result").read_text().splitlines())
except FileNotFoundError:
    sys.exit("FAIL: the emulated system gave no result (see job.log and serial.log)")
if "fail" in result:
    sys.exit(f"FAIL: {result['fail']}")


def size(text):
    w, h = text.split("x")
    return int(w), int(h)


expected = {"full": (1280, 800), "window": size(result["window_size"]),
            "region": size(result["region_size"])}
problems = []
for name, want in expected.items():
    with Image.open(folder / "out" / f"{name}.jpg") as im:
        im.load()
        if (im.format, im.size) != ("JPEG", want):
            problems.append(f"{name}: {im.format} {im.size}, expected JPEG {want}")
if result.get("ocr_text") != "Capzelt reads 2024":
    problems.append(f"the text window read {result.get('ocr_text')!r}, not 'Capzelt reads 2024'")
for key in ("second_exit", "exit_code"):
    if result.get(key) != "0":
        problems.append(f"{key} is {result.get(key)}, expected 0")
if result.get("pass") != "yes" or problems:
    sys.exit("FAIL: " + "; ".join(problems or ["the test did not finish"]))
print(f"PASS: the i686 exe under 32-bit Wine: started in {result['start_s']} s; PrintScreen, "
      "Alt+PrintScreen and the region wrote JPEGs of "
      + ", ".join(f"{w}x{h}" for w, h in expected.values())
      + f"; read the line of a selection in {result['ocr_s']} s"
      + "; a second start was refused; Exit ended it"
      + (f" (textpic was started twice: {result['textpic_retry']})" if "textpic_retry" in result else ""))

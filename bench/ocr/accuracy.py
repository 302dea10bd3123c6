#!/usr/bin/python3
"""The text reader's accuracy and speed against Debian's `tesseract` command (not a test).

    /usr/bin/python3 bench/ocr/accuracy.py [--quick] [--out FOLDER]

Pictures of screen text are drawn under Wine by GDI (build/win64/tests/gui/textpic.exe) in the
fonts Debian packages for Chinese and Latin text: WenQuanYi Micro Hei and Noto Sans CJK SC
(fonts-noto-cjk is downloaded by apt-get and unpacked into build/bench-fonts, and textpic loads
it for itself alone: installed, it would change the font of Wine's desktop and its taskbar's
height, which the GUI tests rely on), DejaVu Sans and Liberation Sans; at 12, 14, 16 and
20 px; dark on light and light on dark; without smoothing, with grey smoothing and with
ClearType (the sets with Chinese in the Chinese fonts only: Wine links no Chinese font to the
Latin ones, whose Chinese would be boxes). Five sets: Chinese lines, English lines, mixed lines, a table of numbers, a dialog's
texts. Each picture is read by Capzelt's reader (build/host/capzelt_read: the same code and
data with Debian's libtesseract 5.3.0) and by `tesseract PICTURE - -l chi_sim+eng` at its
defaults with the same data. The character error rate of a set is the edit distance between
what was read and the true text over the true text's length, summed over its pictures; blank
lines are left out of both and line ends count as one character. Then an 800 x 600 picture of
text is timed on four cores (--cores, taskset): each reader's whole run, the engines' making
included, the median of --runs runs interleaved with the command's; the peak memory of each
reader is taken from /usr/bin/time; and the reading alone of the Windows build
(build/win64/capzelt_read.exe) under Wine. With --out, the pictures kept by an earlier run are
read again rather than drawn anew.
"""

import argparse
import itertools
import statistics
import os
import re
import subprocess
import sys
import tempfile
import time

from PIL import Image

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TEXTPIC = os.path.join(TOP, "build/win64/tests/gui/textpic.exe")
READ = os.path.join(TOP, "build/host/capzelt_read")
READ_EXE = os.path.join(TOP, "build/win64/capzelt_read.exe")
NOTO = os.path.join(TOP, "build/bench-fonts/x/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")

SETS = {
    "chinese": ["屏幕上的文字识别是常见的需求。", "请在设置中选择保存图片的文件夹。",
                "今天下午三点的会议改到明天上午。", "网络连接已断开，请检查后重试。"],
    "english": ["The quick brown fox jumps over the lazy dog.",
                "Error: unable to open the file config.ini (code 5).",
                "Please restart the application to apply the changes.",
                "Saved 12 pictures to D:\\Pictures\\Screens"],
    "mixed": ["打开Windows设置，选择系统。", "版本 2.4.1 已发布，请尽快更新。",
              "使用Ctrl+C复制选中的文字", "共有 128 个文件，总大小 3.5 MB。"],
    "table": ["名称\t数量\t单价\t金额", "苹果\t12\t3.50\t42.00", "香蕉\t8\t2.25\t18.00",
              "橙子\t25\t1.80\t45.00", "合计\t45\t-\t105.00"],
    "dialog": ["是否保存对文档的修改？", "文件名(N):", "保存类型(T):", "确定", "取消",
               "Do you want to save the changes?"],
}
FONTS = [("WenQuanYi Micro Hei", None), ("Noto Sans CJK SC", NOTO), ("DejaVu Sans", None),
         ("Liberation Sans", None)]
CJK_FONTS = 2  # the first ones: the Latin fonts have no Chinese, and Wine links none to them
SIZES = [12, 14, 16, 20]
QUALITIES = ["none", "grey", "cleartype"]
CJK = re.compile(r"[\u2e80-\u9fff\uac00-\ud7af\uf900-\ufaff\ufe30-\ufe4f\uff00-\uffef]")


def normalise(text):
    """Lines without the blank ones, trailing spaces and form feeds."""
    lines = [line.rstrip() for line in text.replace("\r\n", "\n").replace("\f", "").split("\n")]
    return "\n".join(line for line in lines if line.strip())


def distance(a, b):
    previous = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        current = [i]
        for j, cb in enumerate(b, 1):
            current.append(min(previous[j] + 1, current[j - 1] + 1,
                               previous[j - 1] + (ca != cb)))
        previous = current
    return previous[-1]


def cjk_spaces(text):
    """Spaces between two CJK characters."""
    return sum(1 for i in range(1, len(text) - 1)
               if text[i] == " " and CJK.match(text[i - 1]) and CJK.match(text[i + 1]))


class Wine:
    def __init__(self, root):
        self.root = root
        self.env = dict(os.environ, WINEPREFIX=os.path.join(root, "prefix"), WINEARCH="win64",
                        WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0",
                                      "1280x800x24", "-nolisten", "tcp", "-noreset"],
                                     pass_fds=(w,), stderr=subprocess.DEVNULL)
        os.close(w)
        self.env["DISPLAY"] = ":" + os.read(r, 16).decode().strip()
        os.close(r)
        subprocess.run(["/usr/lib/wine/wine64", "wineboot", "-i"], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)

    def draw(self, lines_path, out, font, font_file, px, quality, dark):
        args = ["/usr/lib/wine/wine64", TEXTPIC, "--lines", "Z:" + lines_path.replace("/", "\\"),
                "--font", font, "--px", str(px), "--quality", quality,
                "--bmp", "Z:" + out.replace("/", "\\")]
        if font_file:
            args += ["--font-file", "Z:" + font_file.replace("/", "\\")]
        if dark:
            args.append("--dark")
        subprocess.run(args, env=self.env, check=True, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        subprocess.run(["/usr/lib/wine/wineserver64", "-k"], env=self.env)
        self.xvfb.kill()
        self.xvfb.wait()


# Debian's libtesseract runs parts of each engine on OpenMP threads, which the program's own
# build (OPENMP_BUILD=OFF) has not: one thread per engine, as in the program. (Several engines
# with a pool of threads each busy-wait for one another on a loaded machine.)
READ_ENV = dict(os.environ, OMP_THREAD_LIMIT="1")


def capzelt_read(paths):
    """The texts of the pictures (PNG files; the reader gets their BMP twins)."""
    out = subprocess.run([READ] + [p[:-4] + ".bmp" for p in paths], check=True,
                         stdout=subprocess.PIPE, env=READ_ENV).stdout.decode()
    texts = {}
    for block in out.split("== ")[1:]:
        path, _, rest = block.partition("\n")
        texts[path[:-4] + ".png"] = rest.rpartition("\n-- ")[0]
    return texts


def command(path):
    return ["tesseract", path, "-", "-l", "chi_sim+eng"]


def command_read(path):
    return subprocess.run(command(path), check=True,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()


def peak_and_time(args, env=None):
    """(seconds, peak resident KiB) of one run."""
    start = time.monotonic()
    out = subprocess.run(["/usr/bin/time", "-f", "%M"] + args, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, check=True, env=env).stderr.decode()
    return time.monotonic() - start, int(out.strip().splitlines()[-1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--quick", action="store_true", help="one font of each kind, grey only")
    parser.add_argument("--out", help="keep the pictures here (and read those kept there again)")
    parser.add_argument("--runs", type=int, default=9, help="timed runs of each reader")
    parser.add_argument("--cores", default="10-13" if (os.cpu_count() or 1) >= 14 else None,
                        help="the four cores the speed is measured on (taskset -c)")
    options = parser.parse_args()
    if options.cores is None:
        last = (os.cpu_count() or 1) - 1
        options.cores = f"{max(0, last - 3)}-{last}"
    for path in (TEXTPIC, READ):
        if not os.path.exists(path):
            sys.exit(f"{path} is missing: build the win64 and host presets first")
    if not os.path.exists(NOTO):
        # Unpacked, not installed: Wine's desktop would take it for its Chinese font.
        fonts_dir = os.path.join(TOP, "build/bench-fonts")
        os.makedirs(fonts_dir, exist_ok=True)
        subprocess.run(["apt-get", "download", "-q", "fonts-noto-cjk"], cwd=fonts_dir,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for deb in os.listdir(fonts_dir):
            if deb.endswith(".deb"):
                subprocess.run(["dpkg-deb", "-x", os.path.join(fonts_dir, deb),
                                os.path.join(fonts_dir, "x")], check=True)
    fonts = [f for f in FONTS if f[1] is None or os.path.exists(f[1])]
    if len(fonts) < len(FONTS):
        print("Noto Sans CJK could not be unpacked into build/bench-fonts: left out",
              file=sys.stderr)
    qualities = QUALITIES
    if options.quick:
        fonts, qualities = [fonts[0], fonts[2]], ["grey"]
    root = options.out or tempfile.mkdtemp(prefix="capzelt-ocr-bench.")
    os.makedirs(root, exist_ok=True)
    pictures = []   # (set, px, path, truth)
    drawings = []   # (lines file, BMP, font, font file, px, quality, dark)
    for name, lines in SETS.items():
        lines_path = os.path.join(root, f"{name}.txt")
        with open(lines_path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        # Text with Chinese in the Chinese fonts; English in every font.
        faces = fonts if name == "english" else [f for f in fonts if f in FONTS[:CJK_FONTS]]
        for (font, file), px, quality, dark in itertools.product(faces, SIZES, qualities,
                                                                (False, True)):
            out = os.path.join(root, f"{name}-{font.replace(' ', '')}-{px}-{quality}"
                                     f"-{'dark' if dark else 'light'}")
            drawings.append((lines_path, out + ".bmp", font, file, px, quality, dark))
            pictures.append((name, px, out + ".png", "\n".join(lines)))
    # The speed picture: 800 x 600 of mixed text, as a selection of a document would be.
    many = [SETS[k][i % len(SETS[k])] for i in range(24) for k in ("mixed", "english")][:24]
    lines_path = os.path.join(root, "speed.txt")
    with open(lines_path, "w", encoding="utf-8") as f:
        f.write("\n".join(many) + "\n")
    drawings.append((lines_path, os.path.join(root, "speed.bmp"), "WenQuanYi Micro Hei", None,
                     14, "cleartype", False))
    # The pictures of an earlier run in the same --out folder are read again as they are.
    missing = [d for d in drawings if not os.path.exists(d[1])]
    if missing:
        wine = Wine(root)
        try:
            for d in missing:
                wine.draw(*d)
        finally:
            wine.close()
    for _, bmp, *_ in drawings[:-1]:
        Image.open(bmp).save(bmp[:-4] + ".png")
    speed = os.path.join(root, "speed.png")
    picture = Image.new("RGB", (800, 600), "white")
    drawn = Image.open(os.path.join(root, "speed.bmp"))
    picture.paste(drawn.crop((0, 0, min(drawn.width, 800), min(drawn.height, 600))), (0, 0))
    picture.save(speed)
    speed_bmp = os.path.join(root, "speed-800x600.bmp")
    picture.save(speed_bmp)

    ours = capzelt_read([p[2] for p in pictures])
    rows = {}
    for name, px, path, truth in pictures:
        theirs = normalise(command_read(path))
        mine = normalise(ours[path])
        for who, text in (("capzelt", mine), ("command", theirs)):
            for key in ((name, "all"), (name, "≥14") if px >= 14 else None):
                if key is None:
                    continue
                r = rows.setdefault(key + (who,), [0, 0, 0])
                r[0] += distance(text, truth)
                r[1] += len(truth)
                r[2] += cjk_spaces(text)

    print("| set | sizes | Capzelt CER | command CER | Capzelt/command | CJK spaces (Capzelt, command) |")
    print("|---|---|---|---|---|---|")
    for name in SETS:
        for sizes in ("all", "≥14"):
            c, t = rows[(name, sizes, "capzelt")], rows[(name, sizes, "command")]
            ours_rate, theirs_rate = c[0] / c[1], t[0] / t[1]
            ratio = f"{ours_rate / theirs_rate:.2f}" if theirs_rate else "-"
            print(f"| {name} | {sizes} | {100 * ours_rate:.2f} % | {100 * theirs_rate:.2f} % | "
                  f"{ratio} | {c[2]}, {t[2]} |")

    # Speed: each reader on the same four cores, the runs of the three interleaved so that
    # they meet the same load; the median of each. The command at its defaults runs parts of
    # its engine on a pool of threads, which busy-wait for each other on a loaded machine: it
    # is timed with one thread as well, and the smaller of its two figures is the bar.
    pin = ["taskset", "-c", options.cores]
    runs = {"capzelt": [], "command": [], "command, one thread": []}
    for _ in range(options.runs):
        runs["capzelt"].append(peak_and_time(pin + [READ, speed_bmp], READ_ENV)[0])
        runs["command"].append(peak_and_time(pin + command(speed))[0])
        runs["command, one thread"].append(peak_and_time(pin + command(speed), READ_ENV)[0])
    median = {k: statistics.median(v) for k, v in runs.items()}
    one = statistics.median(peak_and_time(pin + [READ, "--engines", "1", speed_bmp],
                                          READ_ENV)[0] for _ in range(3))
    _, mine_kb = peak_and_time(pin + [READ, speed_bmp], READ_ENV)
    _, theirs_kb = peak_and_time(pin + command(speed))
    bar = min(median["command"], median["command, one thread"])
    print(f"\n800 x 600 ({len(many)} lines) on cores {options.cores}, median of {options.runs} "
          f"runs (least, most): " + "; ".join(
              f"{k} {median[k]:.3f} s ({min(v):.3f}, {max(v):.3f})" for k, v in runs.items()))
    print(f"Capzelt / the command's smaller figure: {median['capzelt'] / bar:.2f}; one engine "
          f"{one:.3f} s; peak memory Capzelt {mine_kb // 1024} MB, command {theirs_kb // 1024} MB")
    if os.path.exists(READ_EXE):
        # The Windows program's own build of the engine (static, without the legacy engine)
        # under Wine on the same cores: the reading's own time, without Wine's start.
        wine = Wine(root)
        try:
            exe = {}
            for engines in (4, 1):
                out = subprocess.run(pin + ["/usr/lib/wine/wine64", READ_EXE, "--engines",
                                            str(engines), "--repeat", str(options.runs),
                                            "Z:" + speed_bmp.replace("/", "\\")],
                                     env=wine.env, check=True, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL).stdout.decode()
                exe[engines] = float(out.rpartition("\n-- ")[2])
        finally:
            wine.close()
        print(f"Windows build under Wine, the reading alone (median of {options.runs}): "
              f"4 engines {exe[4]:.3f} s, one engine {exe[1]:.3f} s")
    print(f"pictures in {root}", file=sys.stderr)


if __name__ == "__main__":
    main()

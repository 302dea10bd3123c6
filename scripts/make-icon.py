#!/usr/bin/python3
"""Draws the program's icon (a crop frame around a lens on a blue tile) at every size the
program uses and writes src/app/capzelt.ico and the 16-pixel menu picture src/app/author.bmp."""
from pathlib import Path
from PIL import Image, ImageDraw

SIZES = [16, 24, 32, 48, 64, 96]
OUT = Path(__file__).resolve().parent.parent / "src" / "app"


def draw(size):
    s = size * 8  # draw large, then scale down smoothly
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    r = s // 6
    d.rounded_rectangle([0, 0, s - 1, s - 1], radius=r, fill=(32, 102, 196, 255))
    # crop marks in the four corners
    m, L, w = s // 8, s // 4, max(s // 14, 8)
    white = (255, 255, 255, 255)
    for x0, y0, dx, dy in [(m, m, 1, 1), (s - m, m, -1, 1), (m, s - m, 1, -1), (s - m, s - m, -1, -1)]:
        d.rectangle(sorted([x0, x0 + dx * L])[0:1] + [min(y0, y0 + dy * w)] +
                    sorted([x0, x0 + dx * L])[1:2] + [max(y0, y0 + dy * w)], fill=white)
        d.rectangle([min(x0, x0 + dx * w), min(y0, y0 + dy * L), max(x0, x0 + dx * w),
                     max(y0, y0 + dy * L)], fill=white)
    # the lens
    c, R = s // 2, s // 5
    d.ellipse([c - R, c - R, c + R, c + R], fill=white)
    d.ellipse([c - R // 2, c - R // 2, c + R // 2, c + R // 2], fill=(250, 176, 40, 255))
    return img.resize((size, size), Image.LANCZOS)


def main():
    images = [draw(n) for n in SIZES]
    images[-1].save(OUT / "capzelt.ico", sizes=[(n, n) for n in SIZES],
                    append_images=images[:-1])
    menu = Image.new("RGB", (16, 16), (255, 255, 255))
    menu.paste(images[0], (0, 0), images[0])
    menu.save(OUT / "author.bmp")


if __name__ == "__main__":
    main()

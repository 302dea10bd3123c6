#!/usr/bin/python3
"""Writes LICENSES.txt for the release packages to stdout: the notices of the libraries built
into Capzelt.exe, taken from what is installed here (no download):

    licenses.py <version> <libjpeg-turbo source folder>

AGG and zlib come from their Debian packages' copyright files (the copyright holders and the
licence of "Files: *"); libjpeg-turbo, built from Debian's source package, from its own
LICENSE.md and the legal part of its README.ijg. Tesseract and Leptonica, built from Debian's
source packages, and the language data built into the program come from the copyright files of
the Debian packages of the same sources (libtesseract-dev, libleptonica-dev,
tesseract-ocr-chi-sim, tesseract-ocr-eng), with the Apache License's full text once.
"""

import re
import subprocess
import sys


def deb_version(package):
    return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], check=True,
                          stdout=subprocess.PIPE).stdout.decode()


def paragraphs(path):
    """The paragraphs of a machine-readable Debian copyright file as lists of (field, lines)."""
    with open(path, encoding="utf-8") as f:
        blocks = re.split(r"\n\s*\n", f.read())
    result = []
    for block in blocks:
        fields = []
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and fields:
                fields[-1][1].append("" if line.strip() == "." else line[1:].rstrip())
            elif ":" in line:
                name, value = line.split(":", 1)
                fields.append((name, [value.strip()] if value.strip() else []))
        result.append(fields)
    return result


def debian_notice(package):
    """The copyright holders and the licence text of a package's "Files: *"."""
    paras = paragraphs(f"/usr/share/doc/{package}/copyright")
    files = next(dict(p) for p in paras if dict(p).get("Files") == ["*"])
    name = files["License"][0]
    licence = files["License"][1:] or next(
        dict(p)["License"][1:] for p in paras if len(p) == 1 and p[0][0] == "License"
        and p[0][1][0] == name)
    return ["Copyright:"] + ["  " + c.strip() for c in files["Copyright"]] + ["", *licence]


def free_form_notice(package):
    """A copyright file that is not machine-readable: from its "Copyright:" line on."""
    with open(f"/usr/share/doc/{package}/copyright", encoding="utf-8") as f:
        text = f.read()
    return text[text.index("Copyright:"):].rstrip("\n").splitlines()


def section(title, lines):
    return [title, "=" * len(title), "", *lines, "", ""]


def main():
    version, jpeg = sys.argv[1:]
    with open(f"{jpeg}/LICENSE.md", encoding="utf-8") as f:
        jpeg_licence = f.read().splitlines()
    with open(f"{jpeg}/README.ijg", encoding="utf-8") as f:
        ijg = re.search(r"^LEGAL ISSUES\n=+\n(.*?)\n+^REFERENCES\n", f.read(), re.S | re.M)
    jpeg_version = re.search(r"libjpeg-turbo-([^/]+)/?$", jpeg).group(1)
    out = [f"Capzelt {version} contains code from the libraries below, under their licences.",
           "",
           "This software is based in part on the work of the Independent JPEG Group.",
           "", ""]
    agg = deb_version("libagg-dev")
    out += section(f"Anti-Grain Geometry (AGG), Debian package libagg-dev {agg}",
                   debian_notice("libagg-dev"))
    out += section(f"libjpeg-turbo {jpeg_version}",
                   jpeg_licence + ["", "", "The IJG License (from README.ijg)", "",
                                   *ijg.group(1).splitlines()])
    out += section(f"zlib, Debian package libz-mingw-w64-dev {deb_version('libz-mingw-w64-dev')}",
                   debian_notice("libz-mingw-w64-dev"))
    out += section(f"Leptonica, as Debian's libleptonica-dev {deb_version('libleptonica-dev')}",
                   free_form_notice("libleptonica-dev"))
    for package, what in (("libtesseract-dev", "Tesseract OCR"),
                          ("tesseract-ocr-chi-sim", "Tesseract's chi_sim language data (fast)"),
                          ("tesseract-ocr-eng", "Tesseract's eng language data (fast)")):
        notice = debian_notice(package)
        out += section(f"{what}, as Debian's {package} {deb_version(package)}",
                       notice[:notice.index("") + 1] + ["Licensed under the Apache License, "
                                                        "Version 2.0 (below)."])
    with open("/usr/share/common-licenses/Apache-2.0", encoding="utf-8") as f:
        apache = f.read().rstrip("\n").splitlines()
    out += section("The Apache License, Version 2.0", apache)
    # UTF-8 whatever the locale, so the zips come out the same in every one.
    sys.stdout.buffer.write(("\n".join(out).rstrip("\n") + "\n").encode("utf-8"))


if __name__ == "__main__":
    main()

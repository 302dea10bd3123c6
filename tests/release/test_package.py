"""The release packages made by scripts/package.sh: unpacked with Debian's unzip and checked
against the build, their sums, the version in CMakeLists.txt and each other (a second packaging
under another time zone and umask gives the same bytes)."""

import hashlib
import os
import re
import shutil
import struct
import subprocess
import tempfile
import time
import unittest
import zipfile

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DIST = os.path.join(TOP, "dist")
ARCHES = {"win32": 0x14C, "win64": 0x8664}  # PE machine types
ENTRIES = ["BUILD-INFO.txt", "Capzelt.exe", "LICENSES.txt", "README.txt"]


def package(env_extra, umask):
    env = dict(os.environ, **env_extra)
    subprocess.run(["bash", "scripts/package.sh"], cwd=TOP, env=env, check=True,
                   stdout=subprocess.DEVNULL, preexec_fn=lambda: os.umask(umask))


def read(path):
    with open(path, "rb") as f:
        return f.read()


class ReleasePackages(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        with open(os.path.join(TOP, "CMakeLists.txt")) as f:
            cls.version = re.search(r"project\(Capzelt VERSION (\d+)\.(\d+)\.(\d+)", f.read())
        cls.tmp = tempfile.mkdtemp(prefix="capzelt-package.")
        package({"TZ": "America/St_Johns"}, 0o077)
        cls.first = os.path.join(cls.tmp, "first")
        shutil.copytree(DIST, cls.first)
        package({"TZ": "Asia/Kathmandu", "LC_ALL": "zh_CN.UTF-8"}, 0o022)
        cls.unpacked = os.path.join(cls.tmp, "unpacked")
        os.mkdir(cls.unpacked)
        for arch in ARCHES:
            name = cls.zip_name(arch)
            shutil.copy(os.path.join(DIST, name), cls.unpacked)
            subprocess.run(["unzip", "-q", name, "-d", name[:-len(".zip")]], cwd=cls.unpacked,
                           check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    @classmethod
    def zip_name(cls, arch):
        return f"Capzelt-{'.'.join(cls.version.groups())}-{arch}.zip"

    def unpacked_file(self, arch, name):
        return os.path.join(self.unpacked, self.zip_name(arch)[:-len(".zip")], name)

    def test_dist_holds_two_zips_and_their_sums(self):
        self.assertEqual(sorted(os.listdir(DIST)),
                         sorted([self.zip_name(a) for a in ARCHES] + ["SHA256SUMS"]))

    def test_sums_cover_both_zips_and_exes_and_match(self):
        sums = read(os.path.join(DIST, "SHA256SUMS")).decode()
        names = sorted(line.split("  ", 1)[1] for line in sums.splitlines())
        self.assertEqual(names, sorted([self.zip_name(a) for a in ARCHES]
                                       + [self.zip_name(a)[:-4] + "/Capzelt.exe" for a in ARCHES]))
        for line in sums.splitlines():
            digest, name = line.split("  ", 1)
            self.assertEqual(hashlib.sha256(read(os.path.join(self.unpacked, name))).hexdigest(),
                             digest, name)

    def test_zips_hold_the_built_exes_the_guide_and_the_build_info(self):
        for arch, machine in ARCHES.items():
            with self.subTest(arch=arch):
                self.assertEqual(sorted(os.listdir(self.unpacked_file(arch, ""))), ENTRIES)
                exe = read(self.unpacked_file(arch, "Capzelt.exe"))
                self.assertEqual(exe, read(os.path.join(TOP, "build", arch, "Capzelt.exe")))
                pe = struct.unpack_from("<I", exe, 0x3C)[0]
                self.assertEqual(exe[pe:pe + 4], b"PE\0\0")
                self.assertEqual(struct.unpack_from("<H", exe, pe + 4)[0], machine)

    def test_exe_version_resource_carries_the_project_version(self):
        major, minor, patch = map(int, self.version.groups())
        for arch in ARCHES:
            with self.subTest(arch=arch):
                exe = read(self.unpacked_file(arch, "Capzelt.exe"))
                # VS_FIXEDFILEINFO: signature, structure version, file version MS and LS.
                at = exe.find(struct.pack("<I", 0xFEEF04BD))
                self.assertGreater(at, 0, "no fixed version information")
                ms, ls = struct.unpack_from("<II", exe, at + 8)
                self.assertEqual((ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF),
                                 (major, minor, patch, 0))
                # The FileVersion string, its value after the key's padding.
                at = exe.find("FileVersion\0".encode("utf-16-le"))
                self.assertGreater(at, 0, "no FileVersion string")
                value = (".".join(self.version.groups()) + "\0").encode("utf-16-le")
                self.assertTrue(value in exe[at:at + 64], "FileVersion is not the version")

    def test_guide_is_utf8_with_bom_and_crlf_chinese_first(self):
        data = read(self.unpacked_file("win32", "README.txt"))
        self.assertTrue(data.startswith(b"\xef\xbb\xbf"))
        self.assertEqual(data.count(b"\n"), data.count(b"\r\n"))
        self.assertNotIn(b"\r\r", data)
        text = data[3:].decode("utf-8")
        self.assertIn(".".join(self.version.groups()), text.splitlines()[0])
        self.assertLess(text.index("使用说明"), text.index("user guide"))
        for needed in ("PrintScreen", "Alt+PrintScreen", "Ctrl+Alt+X", "软件设置", "Capzelt.ini",
                       "退出", "开机时自动运行", r"CurrentVersion\Run", "卸载", "Removing it"):
            self.assertIn(needed, text)
        self.assertEqual(data, read(self.unpacked_file("win64", "README.txt")))

    def test_build_info_names_the_installed_tool_versions(self):
        info = read(self.unpacked_file("win32", "BUILD-INFO.txt")).decode("ascii")
        for pkg in ("g++-mingw-w64-i686-posix", "g++-mingw-w64-x86-64-posix",
                    "binutils-mingw-w64-i686", "binutils-mingw-w64-x86-64",
                    "mingw-w64-common", "mingw-w64-i686-dev", "mingw-w64-x86-64-dev",
                    "libz-mingw-w64-dev", "nasm",
                    "cmake"):
            with self.subTest(package=pkg):
                installed = subprocess.run(["dpkg-query", "-W", "-f=${Version}", pkg],
                                           stdout=subprocess.PIPE, check=True).stdout.decode()
                self.assertIn(f"{pkg} {installed}\r\n", info)
        self.assertRegex(info, r"libjpeg-turbo \(source package\) \S+\r\n")

    def test_licences_carry_the_notices_of_the_libraries_in_the_exe(self):
        data = read(self.unpacked_file("win32", "LICENSES.txt"))
        self.assertEqual(data, read(self.unpacked_file("win64", "LICENSES.txt")))
        self.assertTrue(data.startswith(b"\xef\xbb\xbf"))
        self.assertEqual(data.count(b"\n"), data.count(b"\r\n"))
        text = data[3:].decode("utf-8").replace("\r\n", "\n")
        # AGG's licence, word for word as Debian's libagg-dev states it.
        with open("/usr/share/doc/libagg-dev/copyright", encoding="utf-8") as f:
            agg = re.findall(r"^License: BSD-3-clause\n((?: .*\n)+)", f.read(), re.M)[-1]
        agg = "\n".join("" if line.strip() == "." else line[1:].rstrip()
                        for line in agg.splitlines())
        self.assertIn("Anti-Grain Geometry", agg)
        self.assertIn(agg, text)
        for needed in ("Anti-Grain Geometry (AGG)", "Maxim Shemanarev",
                       "based in part on the work of the Independent JPEG Group",
                       "libjpeg-turbo", "D. R. Commander", "Thomas G. Lane",
                       "zlib", "Jean-loup Gailly and Mark Adler",
                       "Leptonica", "Dan Bloomberg", "Tesseract OCR", "Google Inc.",
                       "chi_sim language data", "eng language data"):
            self.assertIn(needed, text)
        # The Apache License in full, as Debian keeps it, for Tesseract and its data.
        with open("/usr/share/common-licenses/Apache-2.0", encoding="utf-8") as f:
            self.assertIn(f.read().strip(), text)

    def test_zips_are_reproducible_with_fixed_times_and_modes(self):
        commit_time = subprocess.run(["git", "log", "-1", "--format=%ct"], cwd=TOP,
                                     stdout=subprocess.PIPE, check=True).stdout.decode().strip()
        stamp = time.gmtime(int(commit_time))[:6]
        stamp = stamp[:5] + (stamp[5] // 2 * 2,)  # DOS times count seconds in twos
        for arch in ARCHES:
            with self.subTest(arch=arch):
                name = self.zip_name(arch)
                self.assertEqual(read(os.path.join(DIST, name)),
                                 read(os.path.join(self.first, name)))
                with zipfile.ZipFile(os.path.join(DIST, name)) as z:
                    infos = z.infolist()
                self.assertEqual([i.filename for i in infos], ENTRIES)
                for i in infos:
                    self.assertEqual((i.create_system, i.external_attr), (0, 0x20), i.filename)
                    self.assertEqual(i.date_time, stamp, i.filename)

    def test_readme_names_the_current_packages(self):
        with open(os.path.join(TOP, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        for arch in ARCHES:
            self.assertTrue(self.zip_name(arch) in readme, f"README.md does not name {self.zip_name(arch)}")


if __name__ == "__main__":
    unittest.main(verbosity=2)

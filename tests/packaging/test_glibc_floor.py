"""The portable folder's glibc floor below 2.36: cmake/weaken-version-need, which marks a library's
GLIBC_2.36 need weak where the folder's own arc4random library (runtime/arc4random) defines what
it asks for; scripts/portable-floors, which must not count such a need and must count every
other; and that library where the system's randomness fails. The fixtures are tiny libraries
and programs built here with the C compiler ($CC or cc).

    python3 -m unittest -v test_glibc_floor      (in tests/packaging)"""

import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
SOURCE = HERE.parents[1]
WEAKEN = SOURCE / "cmake" / "weaken-version-need"
FLOORS = SOURCE / "scripts" / "portable-floors"
SHIM = "libshell-arc4random.so"
CC = os.environ.get("CC", "cc")


def run(*command, check=True) -> subprocess.CompletedProcess:
    return subprocess.run([str(c) for c in command], check=check, capture_output=True, text=True,
                          env=dict(os.environ, LC_ALL="C"))


def build_library(folder: Path, name: str, source: str, *flags: str) -> Path:
    code = folder / f"{name}.c"
    code.write_text(source)
    library = folder / name
    run(CC, "-shared", "-fPIC", "-O2", f"-Wl,-soname,{name}", *flags, "-o", library, code)
    return library


def build_shim(folder: Path) -> Path:
    """The folder's own arc4random library, built as runtime/arc4random builds it."""
    shim = SOURCE / "runtime" / "arc4random"
    return build_library(folder, SHIM, (shim / "arc4random.c").read_text(), "-fvisibility=hidden",
                         f"-Wl,--version-script={shim / 'arc4random.map'}")


def needs(library: Path) -> dict[str, str]:
    """The library's version needs and their flags, as readelf reads them."""
    text = run("readelf", "--wide", "--version-info", library).stdout
    return dict(re.findall(r"Name: (\S+)\s+Flags: (\S+)", text))


def weaken(*files: Path, listing=False) -> subprocess.CompletedProcess:
    return run(WEAKEN, "--version", "GLIBC_2.36", "--provider", files[0].parent / SHIM,
               *(["--list"] if listing else []), *files, check=False)


class GlibcFloorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.built = Path(tempfile.mkdtemp(prefix="glibc-floor-"))
        cls.addClassCleanup(shutil.rmtree, cls.built)
        build_shim(cls.built)
        draw = "#include <stdlib.h>\nunsigned draw(void) {{ unsigned v; {}; return v; }}\n"
        build_library(cls.built, "libdraw.so",
                      draw.format("arc4random_buf(&v, sizeof v); v ^= arc4random()"))
        build_library(cls.built, "libuniform.so", draw.format("v = arc4random_uniform(6)"))

    def setUp(self):
        self.folder = Path(tempfile.mkdtemp(prefix="folder-", dir=self.built))
        for name in (SHIM, "libdraw.so", "libuniform.so"):
            shutil.copy(self.built / name, self.folder / name)
        self.shim, self.draw = self.folder / SHIM, self.folder / "libdraw.so"

    def depend_on_the_shim(self, library: Path):
        run("patchelf", "--add-needed", SHIM, library)

    def test_the_need_becomes_weak_and_nothing_else_changes(self):
        self.assertEqual(needs(self.draw)["GLIBC_2.36"], "none")
        self.assertEqual(weaken(self.draw, listing=True).stdout, f"{self.draw}\n")
        self.depend_on_the_shim(self.draw)
        before = self.draw.read_bytes()
        result = weaken(self.draw, self.shim)
        self.assertEqual((result.returncode, result.stdout), (0, f"{self.draw}\n"))
        after = self.draw.read_bytes()
        self.assertEqual(len(after), len(before))
        changed = [i for i, (a, b) in enumerate(zip(before, after)) if a != b]
        self.assertTrue(changed)
        self.assertLessEqual(changed[-1] - changed[0], 1)  # the one flags field (16 bits)
        flags = needs(self.draw)
        self.assertEqual(flags.pop("GLIBC_2.36"), "WEAK")
        self.assertEqual(set(flags.values()), {"none"})
        # a second run finds nothing left to do
        self.assertEqual((weaken(self.draw).returncode, weaken(self.draw).stdout), (0, ""))
        self.assertEqual(self.draw.read_bytes(), after)

    def test_what_it_refuses_it_leaves_as_it_was(self):
        uniform = self.folder / "libuniform.so"
        self.depend_on_the_shim(uniform)
        cases = [  # (file, what the error names)
            (uniform, "arc4random_uniform"),  # a symbol the folder's library does not define
            (self.draw, f"does not list {SHIM}"),  # the folder's library not among its needs
        ]
        for library, named in cases:
            with self.subTest(library.name):
                before = library.read_bytes()
                result = weaken(library)
                self.assertEqual(result.returncode, 1)
                self.assertIn(named, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertEqual(library.read_bytes(), before)

    def test_the_floor_counts_a_weak_need_only_where_the_folder_does_not_cover_it(self):
        (self.folder / "libuniform.so").unlink()
        self.depend_on_the_shim(self.draw)
        floor = lambda: run(FLOORS, "--shell", self.folder).stdout.splitlines()[0]
        self.assertEqual(floor(), "GLIBC=2.36")  # as built
        weaken(self.draw)
        # the newest other need is the folder's arc4random's own: getrandom, 2.25
        self.assertEqual(floor(), "GLIBC=2.25")
        self.assertIn(f"GLIBC_2.36       weak in libdraw.so: arc4random, arc4random_buf from "
                      f"the folder's {SHIM}", run(FLOORS, self.folder).stdout)
        run("patchelf", "--remove-needed", SHIM, self.draw)
        self.assertEqual(needs(self.draw)["GLIBC_2.36"], "WEAK")
        self.assertEqual(floor(), "GLIBC=2.36")  # weak, but what it asks for is not among its needs
        self.depend_on_the_shim(self.draw)
        self.shim.unlink()
        self.assertEqual(floor(), "GLIBC=2.36")  # and not in the folder


class FoldersArc4randomTest(unittest.TestCase):
    """The folder's own arc4random_buf where the system's randomness fails: a kernel without
    getrandom(2) gives the random device's bytes; where there are none the process ends with a
    message on the standard error, never with bytes that are not random."""

    @classmethod
    def setUpClass(cls):
        cls.built = Path(tempfile.mkdtemp(prefix="arc4random-"))
        cls.addClassCleanup(shutil.rmtree, cls.built)
        cls.shim = build_shim(cls.built)
        cls.draw = cls.built / "arc4random_faults"
        run(CC, "-O2", "-o", cls.draw, HERE / "arc4random_faults.c", "-ldl")

    def test_bytes_from_the_kernel_or_the_random_device_else_an_abort(self):
        cases = [  # (system calls made to fail, what the user gets: None for bytes)
            ([], None),
            (["getrandom=38"], None),  # ENOSYS: a kernel before 3.17
            (["getrandom=1"], "no random bytes from the system: Operation not permitted"),
            (["getrandom=38", "openat=2"], "no random bytes from the system: cannot open "
                                           "/dev/urandom"),
        ]
        for failing, message in cases:
            with self.subTest(failing=failing):
                result = run(self.draw, self.shim, *failing, check=False)
                if result.returncode == 77:
                    self.skipTest(result.stderr.strip())
                if message is None:
                    self.assertEqual((result.returncode, result.stderr), (0, ""))
                    lines = result.stdout.split()
                    self.assertEqual(len(lines), 2)
                    self.assertRegex(lines[0], "^[0-9a-f]{64}$")
                    self.assertNotEqual(lines[0], lines[1])
                else:
                    self.assertEqual(result.returncode, -6)  # SIGABRT
                    self.assertEqual(result.stdout, "")
                    self.assertEqual(result.stderr, f"arc4random: {message}\n")


if __name__ == "__main__":
    unittest.main()

"""Debian's hardening flags as they are read back from ELF files (scripts/hardening-check): a
fixture program built with all of them, and with each left out in turn, must be told apart; and
the project's own files, as this build made them ($HARDENED_FILES, separated by ";"), must have
them all. The fixtures are built here with the C compiler ($CC or cc).

    python3 -m unittest -v test_hardening      (in tests/packaging)"""

import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
CHECK = HERE.parents[1] / "scripts" / "hardening-check"
CC = os.environ.get("CC", "cc")
HARDENED = ["-O2", "-fstack-protector-strong", "-D_FORTIFY_SOURCE=2", "-fPIE", "-pie",
            "-Wl,-z,relro", "-Wl,-z,now"]
# What each protection is left out by, and how the check names its lack.
WITHOUT = {
    "RELRO": ["-Wl,-z,norelro"],
    "BIND_NOW": ["-Wl,-z,lazy"],
    "PIE": ["-fno-PIE", "-no-pie"],
    "stack protector": ["-fno-stack-protector"],
    "FORTIFY": ["-U_FORTIFY_SOURCE"],
}
# An array on the stack, a copy and a format: something for each protection to act on.
PROGRAM = r"""#include <stdio.h>
#include <string.h>
int main(int argc, char** argv) {
  char name[64];
  strcpy(name, argv[0]);
  printf("%s %d\n", name, argc);
  return 0;
}
"""


def check(*files: Path) -> subprocess.CompletedProcess:
    return subprocess.run([str(CHECK), *map(str, files)], capture_output=True, text=True)


class HardeningCheckTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix="hardening-"))
        cls.addClassCleanup(shutil.rmtree, cls.work)
        (cls.work / "program.c").write_text(PROGRAM)

    def build(self, name: str, flags: list[str]) -> Path:
        output = self.work / name
        # The later flag wins, so each case turns one protection off on top of all of them.
        subprocess.run([CC, *flags, "-o", str(output), str(self.work / "program.c")], check=True)
        return output

    def test_each_protection_left_out_is_named_and_only_that_one(self):
        hardened = self.build("hardened", HARDENED)
        result = check(hardened)
        self.assertEqual((result.returncode, result.stdout), (0, f"{hardened}: hardened\n"))
        for lack, flags in WITHOUT.items():
            with self.subTest(lack):
                result = check(self.build(lack.replace(" ", "-"), HARDENED + flags))
                self.assertEqual(result.returncode, 1, result.stdout)
                lacks = re.sub(r" \([^)]*\)", "", result.stdout.split(": lacks ", 1)[1].strip())
                self.assertEqual(lacks.split(", "), [lack])

    def test_a_file_that_is_no_elf_file_is_an_error(self):
        text = self.work / "text"
        text.write_text("#!/bin/sh\n")
        result = check(text)
        self.assertEqual(result.returncode, 2)
        self.assertIn("not an ELF file", result.stderr)

    @unittest.skipUnless(os.environ.get("HARDENED_FILES"), "HARDENED_FILES names no files")
    def test_the_projects_own_files_are_hardened(self):
        files = [Path(name) for name in os.environ["HARDENED_FILES"].split(";") if name]
        result = check(*files)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout.count(": hardened\n"), len(files))

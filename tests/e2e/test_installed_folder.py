"""The installed system-Qt folder as an author copies it: its menu entry starts the shell of the
folder it lies in, wherever that is, and its binaries carry no debug information."""

import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from harness import DIST, wait_for

ENTRY = Path("share") / "applications" / "autorun.desktop"


def elf_files(top: Path) -> list[Path]:
    return [p for p in top.rglob("*")
            if p.is_file() and not p.is_symlink() and p.read_bytes()[:4] == b"\x7fELF"]


class InstalledFolderTest(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="installed-folder-"))
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)

    def test_the_entry_starts_the_shell_of_the_folder_it_lies_in(self):
        copy = self.tmp / "Копия с пробелом"
        shutil.copytree(DIST, copy, symlinks=True)
        records = self.tmp / "records"
        records.mkdir()
        shell = copy / "autorun"
        shell.unlink()
        # Writes the path it was started by, under a hidden name first.
        shell.write_text(f'#!/bin/sh\nprintf "%s\\n" "$0" > "{records}/.started" && '
                         f'mv "{records}/.started" "{records}/started"\n')
        shell.chmod(0o755)
        text = (copy / ENTRY).read_text()
        self.assertNotIn(str(DIST), text)
        self.assertNotIn(str(Path(__file__).resolve().parents[2]), text)
        # The desktop starts the entry by its name, as a menu or a file association does: here the
        # default application for text files, found in the copy's share.
        config = self.tmp / "config"
        config.mkdir()
        (config / "mimeapps.list").write_text("[Default Applications]\ntext/plain=autorun.desktop\n")
        (self.tmp / "empty").mkdir()
        document = self.tmp / "document.txt"
        document.write_text("text\n")
        env = {"PATH": "/usr/bin:/bin", "HOME": str(self.tmp),
               "XDG_DATA_DIRS": f"{copy / 'share'}:/usr/share",
               "XDG_DATA_HOME": str(self.tmp / "empty"), "XDG_CONFIG_HOME": str(config),
               "XDG_CONFIG_DIRS": str(self.tmp / "empty")}
        subprocess.run(["desktop-file-validate", str(copy / ENTRY)], check=True)
        subprocess.run(["gio", "open", str(document)], check=True, env=env, timeout=60)
        started = records / "started"
        programs = wait_for(lambda: started.exists() and started.read_text().splitlines(),
                            "the start")
        self.assertEqual([Path(p).resolve() for p in programs], [shell.resolve()])

    def test_binaries_are_stripped(self):
        files = elf_files(DIST)
        self.assertIn(DIST / "autorun", files)
        for path in files:
            sections = subprocess.run(["readelf", "-S", "--wide", str(path)], check=True,
                                      capture_output=True, text=True).stdout
            with self.subTest(str(path.relative_to(DIST))):
                self.assertNotIn(".debug_info", sections)
                self.assertNotIn(".symtab", sections)


if __name__ == "__main__":
    unittest.main()

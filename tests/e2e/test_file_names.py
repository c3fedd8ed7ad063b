"""Links to files whose names hold Cyrillic and accented letters or a "+", in the real shell, in
the C locale and in a Russian one: the file itself is opened or started."""

import shutil
import tempfile
import unittest
from pathlib import Path

from harness import ShellTestCase, russian_locale, wait_for
from pages import block_position, page

DOCUMENTS = ["Инструкция.txt", "Игры.txt", "Ádám.txt"]


class FileNameTest(ShellTestCase):
    @classmethod
    def setUpClass(cls):
        cls.locale_folder = Path(tempfile.mkdtemp(prefix="shell-locale-"))
        cls.russian = russian_locale(cls.locale_folder)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.locale_folder, ignore_errors=True)

    def start_in(self, locale: dict, links: list[str], files: dict):
        # The shell alone runs in the locale; LANGUAGE and the other categories follow LC_ALL.
        settings = [f"{key}={value}" for key, value in locale.items()]
        shell = self.start({"index.html": page("start", links)}, files=files,
                           wrap=("env", "-u", "LANGUAGE", *settings))
        shell.wait_for_name("start")
        return shell

    def check_documents_open(self, locale: dict):
        files = {f"Docs/{name}": f"{name}\n" for name in DOCUMENTS}
        shell = self.start_in(locale, [f'href="../Docs/{name}"' for name in DOCUMENTS], files)
        for count, name in enumerate(DOCUMENTS, start=1):
            shell.click(*block_position(count - 1))
            records = wait_for(lambda: len(self.dist.recorded("open")) >= count and
                               self.dist.recorded("open"), f"the application for {name}")
            self.assertEqual(records[count - 1], [str(self.dist.root / "Docs" / name)])
            self.assertEqual(shell.dialogs(), [], f"a message for {name}")
        self.assertEqual(len(self.dist.recorded("open")), len(DOCUMENTS))
        self.assertEqual(self.dist.recorded("launcher"), [])

    def test_documents_open_in_the_c_locale(self):
        self.check_documents_open({"LC_ALL": "C", "LANG": "C"})

    def test_documents_open_in_a_russian_locale(self):
        self.check_documents_open(self.russian)

    def test_program_whose_folder_has_a_plus_starts(self):
        # Directly and as a fragment relative to the shell's folder; a "+" for a space still
        # reaches a name with a space.
        files = {"Programs/Notepad++/npp.exe": b"#!/bin/sh\n", "Programs/Read Me.exe": b"#!/bin/sh\n"}
        shell = self.start_in({"LC_ALL": "C", "LANG": "C"},
                              ['href="../Programs/Notepad++/npp.exe"',
                               'href="index.html#Programs/Notepad++/npp.exe"',
                               'href="../Programs/Read+Me.exe"'], files)
        programs = self.dist.root / "Programs"
        expected = [[str(programs / "Notepad++" / "npp.exe")],
                    [str(programs / "Notepad++" / "npp.exe")],
                    [str(programs / "Read Me.exe")]]
        for count in range(1, len(expected) + 1):
            shell.click(*block_position(count - 1))
            records = wait_for(lambda: len(self.dist.recorded("launcher")) >= count and
                               self.dist.recorded("launcher"), f"the launcher for link {count}")
            self.assertEqual(records[count - 1], expected[count - 1])
        self.assertEqual(shell.dialogs(), [])
        self.assertEqual(len(self.dist.recorded("launcher")), len(expected))


if __name__ == "__main__":
    unittest.main()

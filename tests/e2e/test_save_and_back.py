"""Saving a linked file through the link's context menu, and the Back button, in the real shell."""

import signal
import time
import unittest

from harness import (ShellTestCase, clipboard_text, is_dialog, run, russian_locale, wait_for,
                     window_name, window_pixels)
from pages import block_position, page

GUIDE = bytes(range(256)) * 4096 + "конец\n".encode()  # 1 MiB and a bit, every byte value
BACK_BUTTON = (48, 20)  # the middle of the 97 x 38 Back button, in window coordinates


def blue_pixels(shell) -> int:
    """How many pixels of the Back button are clearly blue: the arrow in colour, not greyed."""
    return sum(1 for r, g, b in window_pixels(shell.window, "97x38+0+0")
               if b > r + 80 and b > g + 40)


class SaveObjectAsTest(ShellTestCase):
    def start_with_links(self, links):
        pages = {"index.html": page("start", links), "Docs/Guide.bin": GUIDE}
        shell = self.start(pages)
        shell.wait_for_name("start")
        return shell

    def open_menu_on(self, shell, index):
        shell.click(*block_position(index), button=3)
        return wait_for(lambda: (shell.dialogs() or [None])[0], "a context menu")

    def choose_save(self, shell, menu):
        # A click on the one item: keys typed at once could reach the menu before it takes the
        # keyboard, and a Return without an active item closes it choosing nothing.
        width, height = run("xdotool", "getwindowgeometry", menu).split()[-1].split("x")
        run("xdotool", "mousemove", "--window", menu, str(int(width) // 2), str(int(height) // 2),
            "click", "1")
        wait_for(lambda: menu not in shell.windows(), "the menu to close")

    def save_as(self, shell, target):
        dialog = wait_for(lambda: (shell.dialogs() or [None])[0], "the save dialog")
        shell.focus(dialog)
        run("xdotool", "key", "--clearmodifiers", "ctrl+a")
        run("xdotool", "type", "--delay", "5", str(target))
        run("xdotool", "key", "--clearmodifiers", "Return")
        return dialog

    def test_saves_a_copy_byte_for_byte(self):
        shell = self.start_with_links(['href="Docs/guide.bin"'])
        menu = self.open_menu_on(shell, 0)
        self.choose_save(shell, menu)
        target = self.tmp / "saved" / "copy of guide.bin"
        target.parent.mkdir()
        dialog = self.save_as(shell, target)
        wait_for(lambda: target.exists() and target.stat().st_size == len(GUIDE), "the copy")
        self.assertEqual(target.read_bytes(), GUIDE)
        wait_for(lambda: dialog not in shell.windows(), "the dialog to close")
        self.assertEqual(sorted(p.name for p in target.parent.iterdir()), [target.name])

    def test_page_background_gets_the_engines_menu(self):
        shell = self.start_with_links(['href="Docs/guide.bin"'])
        ours = self.open_menu_on(shell, 0)
        our_height = int(run("xdotool", "getwindowgeometry", ours).split("x")[-1])
        run("xdotool", "key", "Escape")
        wait_for(lambda: ours not in shell.windows(), "our menu to close")
        shell.click(700, 500, button=3)
        engines = wait_for(lambda: (shell.dialogs() or [None])[0], "the engine's menu")
        engines_height = int(run("xdotool", "getwindowgeometry", engines).split("x")[-1])
        self.assertGreater(engines_height, our_height)  # several items, not our single one
        run("xdotool", "key", "Escape")

    def test_a_link_with_a_fragment_is_reported_not_found(self):
        shell = self.start_with_links(['href="Docs/guide.bin#page=3"'])
        menu = self.open_menu_on(shell, 0)
        self.choose_save(shell, menu)
        box = shell.wait_for_dialog()
        self.assertEqual(window_name(box), "autorun")
        shell.key("ctrl+c", window=box)
        path = str(self.dist.root / "Content" / "docs" / "guide.bin#page=3").lower()
        text = wait_for(lambda: "не найден" in clipboard_text() and clipboard_text(),
                        "the report's text")
        self.assertIn(f'Файл "{path}" не найден.', text)
        shell.key("Return", window=box)
        wait_for(lambda: shell.dialogs() == [], "the report to close")

    def test_declining_to_replace_keeps_the_existing_file(self):
        shell = self.start_with_links(['href="Docs/guide.bin"'])
        target = self.tmp / "existing.bin"
        target.write_bytes(b"keep me")
        menu = self.open_menu_on(shell, 0)
        self.choose_save(shell, menu)
        dialog = self.save_as(shell, target)
        # Not the list of completions that typing the name may have opened below the field.
        question = wait_for(lambda: [w for w in shell.dialogs() if w != dialog and is_dialog(w)],
                            "the question")
        question = question[0]
        self.assertEqual(window_name(question), "Подтверждение замены файла")
        shell.key("Escape", window=question)  # Esc answers No
        wait_for(lambda: shell.dialogs() == [], "the question to close")
        self.assertEqual(target.read_bytes(), b"keep me")
        self.assertEqual(sorted(p.name for p in self.tmp.iterdir() if p.name.startswith(".")), [])

    def test_read_only_target_folder_gives_the_error_and_loses_nothing(self):
        folder = self.tmp / "read-only"
        folder.mkdir()
        (folder / "guide.bin").write_bytes(b"old")
        folder.chmod(0o555)
        self.addCleanup(folder.chmod, 0o755)
        # Root passes permission checks; the shell runs without that privilege here.
        without_override = ["setpriv", "--bounding-set", "-dac_override,-dac_read_search", "--"]
        shell = self.start({"index.html": page("start", ['href="Docs/guide.bin"']),
                            "Docs/Guide.bin": GUIDE}, wrap=without_override)
        shell.wait_for_name("start")
        menu = self.open_menu_on(shell, 0)
        self.choose_save(shell, menu)
        dialog = self.save_as(shell, folder / "new.bin")
        box = wait_for(lambda: [w for w in shell.dialogs() if w != dialog and is_dialog(w)],
                       "the error box")[0]
        self.assertEqual(window_name(box), "Ошибка при копировании файла")
        shell.key("Return", window=box)
        wait_for(lambda: shell.dialogs() == [], "the box to close")
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["guide.bin"])
        self.assertEqual((folder / "guide.bin").read_bytes(), b"old")


class SaveTargetTest(ShellTestCase):
    """The target is the path the user chose, as spelled; the end of the session never leaves a
    partial file."""

    start_with_links = SaveObjectAsTest.start_with_links
    open_menu_on = SaveObjectAsTest.open_menu_on
    choose_save = SaveObjectAsTest.choose_save
    save_as = SaveObjectAsTest.save_as

    def test_a_name_that_differs_in_case_is_a_new_file(self):
        shell = self.start_with_links(['href="Docs/guide.bin"'])
        folder = self.tmp / "reports"
        folder.mkdir()
        (folder / "report.txt").write_bytes(b"the other report")
        menu = self.open_menu_on(shell, 0)
        self.choose_save(shell, menu)
        self.save_as(shell, folder / "Report.txt")
        wait_for(lambda: (folder / "Report.txt").exists() and
                 (folder / "Report.txt").stat().st_size == len(GUIDE), "the copy")
        self.assertEqual((folder / "Report.txt").read_bytes(), GUIDE)
        self.assertEqual((folder / "report.txt").read_bytes(), b"the other report")
        wait_for(lambda: shell.dialogs() == [], "every window of the save to close")
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["Report.txt", "report.txt"])

    def wait_for_window_named(self, shell, name):
        return wait_for(lambda: next((w for w in shell.dialogs() if window_name(w) == name), None),
                        f"the window {name!r}")

    def test_the_end_of_the_session_during_a_long_copy_leaves_no_partial_file(self):
        def huge_source(dist):  # sparse: it takes no room, but the copy has 16 GiB to write
            with open(dist.root / "Content" / "huge.bin", "wb") as f:
                f.truncate(16 << 30)
        shell = self.start({"index.html": page("start", ['href="huge.bin"'])}, prepare=huge_source)
        shell.wait_for_name("start")
        folder = self.tmp / "out"
        folder.mkdir()
        self.choose_save(shell, self.open_menu_on(shell, 0))
        self.save_as(shell, folder / "huge.bin")
        self.wait_for_window_named(shell, "Копирование")  # the copy is under way
        shell.process.terminate()
        self.assertEqual(shell.wait_for_exit(), 0)
        self.assertEqual(list(folder.iterdir()), [])

    def test_the_end_of_the_session_during_the_replace_question_keeps_the_file(self):
        shell = self.start_with_links(['href="Docs/guide.bin"'])
        target = self.tmp / "existing.bin"
        target.write_bytes(b"keep me")
        self.choose_save(shell, self.open_menu_on(shell, 0))
        self.save_as(shell, target)
        self.wait_for_window_named(shell, "Подтверждение замены файла")
        shell.process.send_signal(signal.SIGHUP)
        self.assertEqual(shell.wait_for_exit(), 0)
        self.assertEqual(target.read_bytes(), b"keep me")
        self.assertEqual(sorted(p.name for p in self.tmp.iterdir() if p.name.startswith(".")), [])


class LanguageTest(ShellTestCase):
    def test_under_a_russian_locale_the_save_dialog_is_russian(self):
        shell = self.start({"index.html": page("start", ['href="Docs/guide.bin"']),
                            "Docs/Guide.bin": GUIDE}, env=russian_locale(self.tmp / "locales"))
        shell.wait_for_name("start")  # the page's own title is not translated
        SaveObjectAsTest.choose_save(self, shell, SaveObjectAsTest.open_menu_on(self, shell, 0))
        dialog = wait_for(lambda: (shell.dialogs() or [None])[0], "the save dialog")
        wait_for(lambda: window_name(dialog) == "Сохранить как", "the dialog's Russian title")
        shell.key("Escape", window=dialog)
        wait_for(lambda: shell.dialogs() == [], "the dialog to close")


class BackTest(ShellTestCase):
    def test_back_follows_the_history(self):
        shell = self.start({"index.html": page("one", ['href="two.html"']),
                            "two.html": page("two", ['href="three.html"']),
                            "three.html": page("three", [])})
        shell.wait_for_name("one")
        wait_for(lambda: blue_pixels(shell) == 0, "Back disabled on the start page")
        shell.click(*block_position(0))
        shell.wait_for_name("two")
        wait_for(lambda: blue_pixels(shell) > 50, "Back enabled after following a link")
        shell.click_window(*BACK_BUTTON)
        shell.wait_for_name("one")
        wait_for(lambda: blue_pixels(shell) == 0, "Back disabled again on the first page")
        shell.click_window(*BACK_BUTTON)  # a disabled button ignores the click
        time.sleep(1)
        self.assertEqual(shell.name(), "one")

    def test_back_stays_disabled_without_the_engine(self):
        shell = self.start({"index.html": page("one", [])}, wait_for_main=False,
                           prepare=lambda d: (d.root / "AutoPlay/CEF1Libs/libcef.so").unlink())
        box = wait_for(lambda: (shell.windows() or [None])[0], "the error box")
        shell.key("Return", window=box)
        shell.wait_for_main_window()
        shell.click_window(*BACK_BUTTON)
        time.sleep(1)
        self.assertEqual(blue_pixels(shell), 0)
        self.assertEqual(shell.name(), "MainForm")


if __name__ == "__main__":
    unittest.main()

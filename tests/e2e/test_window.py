"""The main window of the real shell: its start, its caption, Esc and the ways of closing it, and
what it does when the engine or the start page is missing."""

import json
import os
import shutil
import time
import unittest

from harness import ShellTestCase, clipboard_text, run, wait_for, window_name, window_pixels
from pages import block_position, page

# Counts the page loads of this tab in its session storage and shows the count in the title.
COUNTING_SCRIPT = """
const loads = Number(sessionStorage.getItem('loads') || 0) + 1;
sessionStorage.setItem('loads', loads);
document.title = 'loads ' + loads;
"""


class StartTest(ShellTestCase):
    def test_sample_content_shows_its_start_page(self):
        shell = self.start()
        shell.wait_for_name("Демонстрационный диск")
        self.assertEqual(shell.dialogs(), [])
        shell.screenshot(self.tmp / "start.png")

    def test_exactly_one_page_is_requested_at_start(self):
        shell = self.start({"index.html": page(None, [], script=COUNTING_SCRIPT)})
        shell.wait_for_name("loads 1")
        time.sleep(2)  # a second request, had there been one, would have shown by now
        self.assertEqual(shell.name(), "loads 1")
        self.assertEqual(shell.dialogs(), [])

    def test_caption_follows_every_title_exactly(self):
        # The engine reports a title as the page's document.title gives it.
        first = "Первая &amp; «вторая» — &lt;3&gt; MainForm"
        shell = self.start({"index.html": page(first, ['href="empty.html"']),
                            "empty.html": page(None, ['href="index.html"'])})
        shell.wait_for_name("Первая & «вторая» — <3> MainForm")
        shell.click(*block_position(0))
        wait_for(lambda: shell.name() == "", "an empty caption for a page without a title")
        shell.click(*block_position(0))
        shell.wait_for_name("Первая & «вторая» — <3> MainForm")

    def test_caption_is_the_title_whatever_characters_it_holds(self):
        # Each click on the block sets the next title from the page's script.
        titles = ["Help [*] page", "[*]", "[*][*] and [[*]]", "a & b &&c",
                  "\u200fשלום\u200f \u202eRTL", "Длинный " + "[*]0123456789" * 770]
        block_x, block_y = block_position(0)
        body = (f'<div id="next" style="position:absolute; left:{block_x - 100}px; '
                f'top:{block_y - 20}px; width:200px; height:40px; background:#cde"></div>')
        script = ("const titles = " + json.dumps(titles) + "; let shown = 0;"
                  "document.title = titles[0];"
                  "document.getElementById('next').onclick = () => {"
                  "  document.title = titles[++shown]; };")
        shell = self.start({"index.html": page(None, [], body=body, script=script)})
        for i, title in enumerate(titles):
            if i:
                shell.click(block_x, block_y)
            shell.wait_for_name(title)

    def test_the_view_fills_everything_below_the_41_pixel_toolbar(self):
        shell = self.start({"index.html": page("green", []).replace(
            "<body ", '<body bgcolor="#00ff00" ')})
        shell.wait_for_name("green")

        def rows():
            return window_pixels(shell.window, "1x635+500+0")

        green = (0, 255, 0)

        def page_fills_the_rest(column):
            return green not in column[:41] and set(column[41:634]) == {green}

        # Until the view has painted, what the screen showed before is still there. Both halves
        # are judged on the same picture of the window.
        wait_for(lambda: page_fills_the_rest(rows()), "the page below the toolbar, and only there")

    def test_no_start_page_shows_no_message(self):
        shell = self.start({"other.html": page("other", [])})
        time.sleep(3)
        self.assertTrue(shell.alive())
        self.assertEqual(shell.dialogs(), [])


class ClosingTest(ShellTestCase):
    def start_page(self):
        shell = self.start({"index.html": page("start", ['href="page2.html"']),
                            "page2.html": page("two", [])})
        shell.wait_for_name("start")
        return shell

    def test_esc_closes_the_window_while_the_window_has_the_focus(self):
        shell = self.start_page()
        shell.key("Escape")
        self.assertEqual(shell.wait_for_exit(), 0)

    def test_esc_stays_in_the_page_after_a_click_into_it(self):
        shell = self.start_page()
        shell.click(700, 400)  # the page's background
        run("xdotool", "key", "Escape")  # to the window under the pointer, the page
        time.sleep(1.5)
        self.assertTrue(shell.alive())
        shell.close_by_title_bar()
        self.assertEqual(shell.wait_for_exit(), 0)

    def test_title_bar_close_ends_the_process_with_zero(self):
        shell = self.start_page()
        shell.close_by_title_bar()
        self.assertEqual(shell.wait_for_exit(), 0)
        self.assertEqual(shell.process.stderr.read().decode(errors="replace").count("Segmentation"), 0)

    def test_the_end_of_the_session_ends_the_process_with_zero(self):
        shell = self.start_page()
        shell.process.terminate()  # SIGTERM, as a session manager sends it at log-off
        self.assertEqual(shell.wait_for_exit(), 0)


class FailureTest(ShellTestCase):
    def test_missing_launcher_shows_the_message_and_keeps_the_page(self):
        shell = self.start({"index.html": page("start", ['href="index.html#Programs/Setup.exe"'])},
                           launcher=False, files={"Programs/Setup.exe": b"x"})
        shell.wait_for_name("start")
        shell.click(*block_position(0))
        box = shell.wait_for_dialog()
        self.assertEqual(window_name(box), "")
        shell.key("ctrl+c", window=box)
        wait_for(lambda: "Не найден файл" in clipboard_text(), "the message text")
        self.assertIn(str(self.dist.root / "AutoPlay" / "Programs" / "TeskLauncher.exe"),
                      clipboard_text())
        shell.key("Return", window=box)
        wait_for(lambda: shell.dialogs() == [], "the message box to close")
        self.assertEqual(shell.name(), "start")
        self.assertTrue(shell.alive())

    def test_a_stray_percent_in_a_link_reaches_the_shell_escaped(self):
        # Chromium escapes a "%" that starts no valid escape before it reports a URL, so a link
        # written with "%zz" decodes cleanly: the page is shown and nothing is reported. (The
        # report for a decoding failure inside an event is covered by the engine's tests.)
        shell = self.start({"index.html": page("start", ['href="100%zz.html"']),
                            "100%zz.html": page("Percent page", [])})
        shell.wait_for_name("start")
        shell.click(*block_position(0))
        shell.wait_for_name("Percent page")
        self.assertEqual(shell.dialogs(), [])

    def run_without_engine(self, prepare):
        """Starts a shell whose engine cannot be used; gives the text of its one error box."""
        # The box comes up while the window is being created, before the window is shown.
        shell = self.start({"index.html": page("start", [])}, prepare=prepare,
                           wait_for_main=False)
        def error_box():
            if not shell.alive():
                raise AssertionError(f"the shell ended with {shell.process.returncode}: "
                                     f"{shell.process.stderr.read().decode(errors='replace')}")
            return (shell.windows() or [None])[0]
        box = wait_for(error_box, "the error box")
        self.assertEqual(window_name(box), "autorun")
        shell.key("ctrl+c", window=box)
        text = wait_for(lambda: "---" in clipboard_text() and clipboard_text(), "the box's text")
        shell.key("Return", window=box)
        shell.wait_for_main_window()
        self.assertEqual(shell.name(), "MainForm")
        self.assertEqual(shell.dialogs(), [])
        shell.close_by_title_bar()
        self.assertEqual(shell.wait_for_exit(), 0)
        return text

    def test_no_engine_library(self):
        text = self.run_without_engine(
            lambda dist: (dist.root / "AutoPlay" / "CEF1Libs" / "libcef.so").unlink())
        self.assertIn("System Error.  Code: 2.", text)
        self.assertIn("No such file or directory.", text)

    def test_module_without_entry_points(self):
        def replace(dist):
            shutil.copy(os.environ["EMPTY_MODULE"], dist.root / "AutoPlay" / "CEF1Libs" / "libcef.so")
        text = self.run_without_engine(replace)
        self.assertIn("Invalid CEF Library version.", text)


if __name__ == "__main__":
    unittest.main()

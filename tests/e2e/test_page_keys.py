"""What a page's reader does with the keyboard and the page's own requests in the real shell: the
keys after a page's own box, print, full screen, zoom, find, Alt+Left/Right and Tab."""

import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from harness import (TOOLBAR_HEIGHT, WINDOW_MANAGER, ShellTestCase, cardinals, run, wait_for,
                     window_geometry, window_pixels, window_property)
from pages import after_paint, block_position, page

# Every key the page gets shows in its title.
KEY_PROBE = "addEventListener('keydown', function (e) { document.title = 'key ' + e.key; });"


def fresh_folder(case):
    """A temporary folder of its own for one more shell in the same test."""
    case.tmp = Path(tempfile.mkdtemp(dir=case.tmp))


def send_keys(shell, *keys):
    """Types keys into the main window, as the user would after looking at it."""
    shell.focus()
    run("xdotool", "key", "--clearmodifiers", *keys)


class PageBoxTest(ShellTestCase):
    """After a box of the page's own the keys go where they went before it."""

    # (what the page opens on a click of block 0, the key that closes the box)
    BOXES = {
        "alert": ("onclick=\"alert('Сообщение'); return false\"", "Return"),
        "confirm": ("onclick=\"confirm('Продолжить?'); return false\"", "Return"),
        "prompt": ("onclick=\"prompt('Имя?', 'x'); return false\"", "Return"),
        # The leave-page question (the click before is the user's activation the engine wants).
        "leave-page": ('href="two.html"', "Escape"),
        "file chooser": ('onclick="document.getElementById(\'file\').click(); return false"',
                         "Escape"),
    }

    def start_boxes(self, link):
        script = KEY_PROBE + (
            "addEventListener('beforeunload', function (e) { e.preventDefault();"
            " e.returnValue = 'unsaved'; });"
            if "two.html" in link else "") + after_paint("document.title = 'ready';")
        body = '<input type="file" id="file" style="position:absolute; left:0; top:1500px">'
        shell = self.start({"index.html": page("start", [link], body=body, script=script),
                            "two.html": page("two", [])})
        shell.wait_for_name("ready")
        return shell

    def test_keys_reach_the_page_after_each_of_its_boxes(self):
        for name, (link, closing_key) in self.BOXES.items():
            with self.subTest(name):
                fresh_folder(self)
                shell = self.start_boxes(link)
                if name == "leave-page":
                    shell.click(700, 400)  # the page's activation, which the question needs
                shell.click(*block_position(0))
                box = shell.wait_for_dialog()
                shell.key(closing_key, window=box)
                wait_for(lambda: shell.dialogs() == [], "the box to close")
                send_keys(shell, "a")
                shell.wait_for_name("key a")
                send_keys(shell, "Escape")
                shell.wait_for_name("key Escape")
                time.sleep(1)
                self.assertTrue(shell.alive(), "Esc after the box closed the shell")
                shell.stop()

    def test_esc_closes_the_shell_after_a_box_that_came_while_the_window_had_the_focus(self):
        # The page's box opens by itself, before anything was clicked: the window had the focus,
        # and has it again after the box.
        script = after_paint("setTimeout(function () { alert('Сообщение'); }, 300);")
        shell = self.start({"index.html": page("start", [], script=KEY_PROBE + script)})
        box = shell.wait_for_dialog()
        shell.key("Return", window=box)
        wait_for(lambda: shell.dialogs() == [], "the box to close")
        send_keys(shell, "Escape")
        self.assertEqual(shell.wait_for_exit(), 0)


# The page's text for the print; what the screen alone shows is left out by its print style sheet.
PRINT_PAGE = (
    "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Инструкция</title><style>"
    "@media print { .screen { display: none } } @media screen { .paper { display: none } }"
    "#print { position:absolute; left:20px; top:20px; width:220px; height:50px;"
    " background:#cde }</style></head><body style='margin:0'>"
    "<div id='print' onclick='window.print()'>print</div>"
    "<p style='margin-top:120px'>Установка программы шаг первый</p>"
    "<p class='screen'>Только на экране</p><p class='paper'>Только на бумаге</p>"
    "<script>" + after_paint("document.title = 'ready';") + "</script></body></html>")


class PrintTest(ShellTestCase):
    """window.print() and Ctrl+P open the print dialog; a print to a file holds the page."""

    def print_to_file(self, shell):
        dialog = shell.wait_for_dialog()
        # Without a printer the dialog prints to a PDF file named after the page, in the home
        # folder; its own Print button is the default one.
        shell.key("Return", window=dialog)
        pdf = self.home / "ready.pdf"
        wait_for(lambda: pdf.exists() and pdf.stat().st_size > 0 and shell.dialogs() == [],
                 "the printed file")
        return wait_for(lambda: subprocess.run(["pdftotext", str(pdf), "-"], capture_output=True,
                                               text=True).stdout, "the file's text")

    def start_print_page(self):
        shell = self.start({"index.html": PRINT_PAGE})
        self.home = self.dist.root.parent / "xdg" / "home"
        shell.wait_for_name("ready")
        return shell

    def check_text(self, text):
        self.assertIn("Установка программы шаг первый", text)
        self.assertIn("Только на бумаге", text)
        self.assertNotIn("Только на экране", text)

    def test_window_print_prints_what_the_page_shows_on_paper(self):
        shell = self.start_print_page()
        shell.click(*block_position(0))
        self.check_text(self.print_to_file(shell))
        self.assertTrue(shell.alive())

    def test_ctrl_p_prints_the_page(self):
        shell = self.start_print_page()
        send_keys(shell, "ctrl+p")
        self.check_text(self.print_to_file(shell))
        # The dialog gave the focus back to the window: Esc closes it.
        send_keys(shell, "Escape")
        self.assertEqual(shell.wait_for_exit(), 0)


GREEN = (0, 255, 0)
FULL_SCREEN_PAGE = page(None, ["onclick=\"document.getElementById('box').requestFullscreen();"
                               " return false\""],
                        body="<div id='box' style='position:absolute; left:20px; top:200px;"
                             " width:200px; height:100px; background:#00ff00'"
                             " onclick='document.exitFullscreen()'></div>",
                        script="document.onfullscreenchange = function () { document.title ="
                               " document.fullscreenElement ? 'full' : 'normal'; };" +
                               after_paint("document.title = document.fullscreenEnabled ?"
                                           " 'ready' : 'not enabled';"))


class FullScreenTest(ShellTestCase):
    """An element's full-screen request shows the element alone on the whole screen."""

    def start_full_screen(self):
        shell = self.start({"index.html": FULL_SCREEN_PAGE})
        shell.wait_for_name("ready")
        shell.click(*block_position(0))
        shell.wait_for_name("full")
        # The element fills the window, where the toolbar was too.
        wait_for(lambda: set(window_pixels(shell.window, "1x30+300+5")) == {GREEN},
                 "the element over the whole window")
        if WINDOW_MANAGER:
            screen = cardinals("-root", "_NET_DESKTOP_GEOMETRY")
            wait_for(lambda: list(window_geometry(shell.window)[2:]) == screen,
                     "the window over the whole screen")
            self.assertIn("_NET_WM_STATE_FULLSCREEN",
                          window_property(shell.window, "_NET_WM_STATE"))
        return shell

    def check_back_in_the_window(self, shell):
        shell.wait_for_name("normal")
        wait_for(lambda: GREEN not in window_pixels(shell.window, f"1x{TOOLBAR_HEIGHT}+300+0"),
                 "the toolbar back")
        if WINDOW_MANAGER:
            wait_for(lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in window_property(
                shell.window, "_NET_WM_STATE"), "the window maximised again")
            self.assertNotIn("_NET_WM_STATE_FULLSCREEN",
                             window_property(shell.window, "_NET_WM_STATE"))
        self.assertTrue(shell.alive())

    def test_esc_leaves_full_screen_and_not_the_shell(self):
        shell = self.start_full_screen()
        send_keys(shell, "Escape")
        self.check_back_in_the_window(shell)
        time.sleep(1)
        self.assertTrue(shell.alive())

    def test_the_page_leaves_full_screen(self):
        shell = self.start_full_screen()
        shell.click(300, 300 - TOOLBAR_HEIGHT)  # the element, which calls exitFullscreen()
        self.check_back_in_the_window(shell)
        # And it goes full screen again.
        shell.click(*block_position(0))
        shell.wait_for_name("full")


class ReadingKeysTest(ShellTestCase):
    """Zoom, find, back and forward, and Tab, from the keyboard."""

    def test_ctrl_plus_minus_and_zero_zoom_and_reset(self):
        script = ("addEventListener('resize', function () { document.title = 'zoom ' +"
                  " Math.round(devicePixelRatio * 100); });" +
                  after_paint("document.title = 'zoom ' + Math.round(devicePixelRatio * 100);"))
        shell = self.start({"index.html": page(None, [], script=script)})
        shell.wait_for_name("zoom 100")
        for keys, zoom in [(["ctrl+plus"], 110), (["ctrl+equal"], 125), (["ctrl+0"], 100),
                           (["ctrl+minus"], 90), (["ctrl+minus", "ctrl+minus"], 75),
                           (["ctrl+0"], 100)]:
            send_keys(shell, *keys)
            shell.wait_for_name(f"zoom {zoom}")
        # Ctrl+wheel zooms as well, and Ctrl+0 resets what it did.
        shell.focus()
        x, y = 700, 400 + TOOLBAR_HEIGHT
        run("xdotool", "mousemove", "--window", shell.window, str(x), str(y), "keydown", "ctrl",
            "click", "4", "keyup", "ctrl")
        wait_for(lambda: shell.name() not in ("zoom 100", ""), "the zoom of Ctrl+wheel")
        send_keys(shell, "ctrl+0")
        shell.wait_for_name("zoom 100")

    # Three words, white on white, at fixed places near the top, where finding them scrolls
    # nothing; the find bar marks its matches.
    FIND_BODY = "".join(
        f"<span style='position:absolute; left:{x}px; top:100px; font:bold 40px sans-serif;"
        f" color:#fff; background:#fff'>apple</span>" for x in (20, 300, 580))

    def find_marks(self, shell):
        """The colour at the top left corner of each word (above its letters), as the screen shows
        it now."""
        bar = self.bar_height
        return [window_pixels(shell.window, f"1x1+{x + 3}+{100 + 3 + TOOLBAR_HEIGHT + bar}")[0]
                for x in (20, 300, 580)]

    def current_match(self, shell, current):
        """The number of the word marked as the current match, None while not exactly one is."""
        marks = self.find_marks(shell)
        return marks.index(current) if marks.count(current) == 1 else None

    def test_ctrl_f_finds_steps_through_the_matches_and_esc_closes_the_bar_first(self):
        script = KEY_PROBE + ("addEventListener('resize', function () { document.title ="
                              " 'height ' + innerHeight; });") + after_paint(
            "document.title = 'height ' + innerHeight;")
        shell = self.start({"index.html": page(None, [], body=self.FIND_BODY, script=script)})
        wait_for(lambda: shell.name().startswith("height "), "the page")
        full = int(shell.name().split()[1])
        send_keys(shell, "ctrl+f")
        # The bar opens above the page, which gets the rest of the window.
        wait_for(lambda: shell.name().startswith("height ") and int(shell.name().split()[1]) < full,
                 "the find bar")
        self.bar_height = full - int(shell.name().split()[1])
        white = (255, 255, 255)
        self.assertEqual(self.find_marks(shell), [white] * 3)
        send_keys(shell, "a", "p", "p", "l", "e")
        # One match is the current one, the others are marked in another colour.
        wait_for(lambda: len(set(self.find_marks(shell))) == 2 and white not in
                 self.find_marks(shell), "the matches marked")
        first = self.find_marks(shell)
        current = first[0]
        self.assertEqual(first.count(current), 1)
        for keys, index in [(["Return"], 1), (["Return"], 2), (["Return"], 0),
                            (["shift+Return"], 2), (["F3"], 0)]:
            send_keys(shell, *keys)
            wait_for(lambda: self.current_match(shell, current) == index, f"match {index} current")
        # Esc closes the bar and takes the marks away; the shell stays.
        send_keys(shell, "Escape")
        wait_for(lambda: shell.name() == f"height {full}", "the find bar to close")
        self.bar_height = 0
        wait_for(lambda: self.find_marks(shell) == [white] * 3 or
                 current not in self.find_marks(shell), "the marks gone")
        time.sleep(1)
        self.assertTrue(shell.alive())
        # The window had the focus before the bar and has it again: the next Esc closes it.
        send_keys(shell, "Escape")
        self.assertEqual(shell.wait_for_exit(), 0)

    def test_the_find_bar_gives_the_focus_back_to_the_page(self):
        script = KEY_PROBE + after_paint("document.title = 'ready';")
        shell = self.start({"index.html": page(None, [], body=self.FIND_BODY, script=script)})
        shell.wait_for_name("ready")
        shell.click(700, 500)  # into the page
        send_keys(shell, "b")
        shell.wait_for_name("key b")
        send_keys(shell, "ctrl+f")
        time.sleep(1)
        send_keys(shell, "x")  # into the bar, not the page
        time.sleep(1)
        self.assertNotEqual(shell.name(), "key x")
        send_keys(shell, "Escape")
        time.sleep(1)
        send_keys(shell, "c")
        shell.wait_for_name("key c")
        send_keys(shell, "Escape")
        shell.wait_for_name("key Escape")
        self.assertTrue(shell.alive())

    def test_alt_left_and_right_go_back_and_forward(self):
        shell = self.start({"index.html": page("one", ['href="two.html"']),
                            "two.html": page("two", [])})
        shell.wait_for_name("one")
        shell.click(*block_position(0))
        shell.wait_for_name("two")
        wait_for(lambda: blue_pixels(shell) > 50, "Back enabled")
        send_keys(shell, "alt+Left")
        shell.wait_for_name("one")
        wait_for(lambda: blue_pixels(shell) == 0, "Back disabled on the first page")
        send_keys(shell, "alt+Right")
        shell.wait_for_name("two")
        wait_for(lambda: blue_pixels(shell) > 50, "Back enabled again")

    def test_tab_from_the_window_goes_to_the_first_link(self):
        # The first Tab goes from the window to the page's first link; in the page Tab is the
        # page's own, to its next link.
        for tabs, title in [(["Tab"], "two"), (["Tab", "Tab"], "three")]:
            with self.subTest(tabs=len(tabs)):
                fresh_folder(self)
                shell = self.start({
                    "index.html": page("one", ['href="two.html"', 'href="three.html"'],
                                       script=after_paint("document.title = 'ready';")),
                    "two.html": page("two", []), "three.html": page("three", [])})
                shell.wait_for_name("ready")
                for key in tabs:
                    send_keys(shell, key)
                    time.sleep(0.5)
                send_keys(shell, "Return")
                shell.wait_for_name(title)
                shell.stop()


def blue_pixels(shell) -> int:
    """How many pixels of the Back button are clearly blue: the arrow in colour, not greyed."""
    return sum(1 for r, g, b in window_pixels(shell.window, "97x38+0+0")
               if b > r + 80 and b > g + 40)


if __name__ == "__main__":
    unittest.main()

"""The window on a desktop: maximised under a window manager and 974 x 635 when restored, Esc after
the window has been left and re-activated, the look of Back after a message box, and the exit code
of every way out. The cases that need a window manager run when the harness runs one
(tests/support/run-with-xvfb --window-manager openbox); the others run in both modes."""

import os
import signal
import socket
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

from harness import (WINDOW_MANAGER, PrivateDisplay, ShellTestCase, active_window, cardinals, run,
                     wait_for, window_geometry, window_pixels, window_property)
from pages import block_position, page

NEEDS_WM = unittest.skipUnless(WINDOW_MANAGER, "needs a window manager (the openbox mode)")
DESIGNED_SIZE = (974, 635)
BACK_BUTTON_AREA = "97x38+0+0"  # the Back button, in window coordinates


def is_maximised(window: str) -> bool:
    state = window_property(window, "_NET_WM_STATE")
    return "_NET_WM_STATE_MAXIMIZED_VERT" in state and "_NET_WM_STATE_MAXIMIZED_HORZ" in state


def frame_rectangle(window: str) -> tuple[int, int, int, int]:
    """The window with the frame that the window manager gave it, as x, y, width, height."""
    x, y, width, height = window_geometry(window)
    left, right, top, bottom = (cardinals(window, "_NET_FRAME_EXTENTS") or [0, 0, 0, 0])[:4]
    return x - left, y - top, width + left + right, height + top + bottom


def free_port() -> int:
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def listening(port: int) -> bool:
    with socket.socket() as probe:
        probe.settimeout(2)
        return probe.connect_ex(("127.0.0.1", port)) == 0


class MaximisedTest(ShellTestCase):
    @NEEDS_WM
    def test_the_window_starts_maximised_over_the_work_area(self):
        shell = self.start({"index.html": page("start", [])})
        shell.wait_for_name("start")
        wait_for(lambda: is_maximised(shell.window), "both maximised states")
        work_area = tuple(cardinals("-root", "_NET_WORKAREA")[:4])
        wait_for(lambda: frame_rectangle(shell.window) == work_area,
                 f"the framed window over the work area {work_area}")

    @NEEDS_WM
    def test_restored_it_has_its_designed_size(self):
        shell = self.start({"index.html": page("start", [])})
        shell.wait_for_name("start")
        wait_for(lambda: is_maximised(shell.window), "the maximised start")
        wait_for(lambda: active_window() == shell.window, "the window to be active")
        run("xdotool", "key", "alt+F5")  # the window manager's restore
        wait_for(lambda: not is_maximised(shell.window), "the restored state")
        wait_for(lambda: window_geometry(shell.window)[2:] == DESIGNED_SIZE,
                 "the designed 974 x 635 client area")


class EscapeTest(ShellTestCase):
    """Esc as a user types it: to the window that the window manager has made active."""

    def start_page(self, links=()):
        shell = self.start({"index.html": page("start", list(links))})
        shell.wait_for_name("start")
        self.wait_until_active(shell)
        return shell

    def wait_until_active(self, shell):
        wait_for(lambda: active_window() == shell.window, "the shell's window to be active")

    def escape_closes(self, shell):
        run("xdotool", "key", "Escape")
        self.assertEqual(shell.wait_for_exit(), 0)

    @NEEDS_WM
    def test_esc_at_start(self):
        self.escape_closes(self.start_page())

    @NEEDS_WM
    def test_esc_after_a_message_box(self):
        shell = self.start_page(['href="missing.txt"'])
        shell.click(*block_position(0))
        box = shell.wait_for_dialog()
        wait_for(lambda: active_window() == box, "the box to be active")
        run("xdotool", "key", "Return")
        wait_for(lambda: shell.dialogs() == [], "the box to close")
        self.wait_until_active(shell)
        self.escape_closes(shell)

    @NEEDS_WM
    def test_esc_after_switching_to_another_window_and_back(self):
        shell = self.start_page()
        other = subprocess.Popen(["xmessage", "-name", "other", "another window"])
        self.addCleanup(other.wait)
        self.addCleanup(other.kill)
        wait_for(lambda: active_window() not in (None, shell.window), "the other window")
        run("xdotool", "key", "alt+Tab")
        self.wait_until_active(shell)
        self.escape_closes(shell)


class BackLookTest(ShellTestCase):
    def test_back_looks_as_it_did_before_a_message_box(self):
        shell = self.start({"index.html": page("one", ['href="two.html"', 'href="missing.txt"']),
                            "two.html": page("two", [])})
        shell.wait_for_name("one")

        def picture():
            return window_pixels(shell.window, BACK_BUTTON_AREA)

        time.sleep(1)  # the first updates have run
        disabled = picture()
        shell.click(*block_position(0))
        shell.wait_for_name("two")
        enabled = wait_for(lambda: (picture() != disabled) and picture(), "Back enabled")
        shell.click_window(48, 20)
        shell.wait_for_name("one")
        wait_for(lambda: picture() == disabled, "Back disabled again")

        shell.click(*block_position(1))
        box = shell.wait_for_dialog()
        shell.key("Return", window=box)
        wait_for(lambda: shell.dialogs() == [], "the box to close")
        shell.click(*block_position(0))
        shell.wait_for_name("two")
        wait_for(lambda: picture() == enabled, "Back drawn enabled as before the box")


class EventsInModalLoopsTest(ShellTestCase):
    """The engine's events reach the shell while one of its message boxes or its menu is open: a
    page timer's title and navigation show under the open box or menu."""

    # The page's timers start on the click (or right-click) that opens the box (or menu).
    TIMERS = ("setTimeout(() => { document.title = 'timer title'; }, 1000);"
              "setTimeout(() => { location.href = 'two.html'; }, 2500);")

    def start_page(self):
        script = (f"document.getElementById('l0').addEventListener('click', () => {{ {self.TIMERS} }});"
                  f"document.getElementById('l1').addEventListener('contextmenu', () => {{ {self.TIMERS} }});")
        shell = self.start({"index.html": page("start", ['href="missing.txt"', 'href="file.txt"'],
                                               script=script),
                            "two.html": page("two", []), "file.txt": "saved"})
        shell.wait_for_name("start")
        return shell

    def test_events_arrive_while_a_box_or_the_menu_is_open(self):
        opening = {"the message box": 1, "the link's menu": 3}  # the mouse button that opens it
        for what, button in opening.items():
            with self.subTest(what):
                self.tmp = Path(tempfile.mkdtemp(prefix="modal-", dir=self.tmp))
                shell = self.start_page()
                shell.click(*block_position(0 if button == 1 else 1), button=button)
                opened = shell.wait_for_dialog()
                shell.wait_for_name("timer title")
                shell.wait_for_name("two")
                self.assertIn(opened, shell.dialogs(), f"{what} is still open")


class WayOutTest(ShellTestCase):
    """Every way out ends the process promptly with exit code 0."""

    WAYS = {
        "Ctrl+C in the terminal": lambda shell: shell.process.send_signal(signal.SIGINT),
        "the window destroyed from outside": lambda shell: run("xdotool", "windowclose",
                                                               shell.window),
        "the X server dropping the connection": lambda shell: run("xdotool", "windowkill",
                                                                  shell.window),
    }

    def test_each_way_out_ends_with_zero(self):
        for way, take_away in self.WAYS.items():
            with self.subTest(way):
                self.tmp = Path(tempfile.mkdtemp(prefix="way-out-", dir=self.tmp))
                shell = self.start({"index.html": page("start", [])})
                shell.wait_for_name("start")
                take_away(shell)
                self.assertEqual(shell.wait_for_exit(), 0)

    def test_the_x_server_going_away_ends_with_zero(self):
        server = PrivateDisplay()
        self.addCleanup(server.close)
        display = os.environ["DISPLAY"]
        os.environ["DISPLAY"] = server.display  # the harness's X tools look there too
        try:
            shell = self.start({"index.html": page("start", [])},
                               env={"DISPLAY": server.display})
            shell.wait_for_name("start")
        finally:
            os.environ["DISPLAY"] = display
        server.close()
        self.assertEqual(shell.wait_for_exit(), 0)

    @NEEDS_WM
    def test_alt_f4(self):
        shell = self.start({"index.html": page("start", [])})
        shell.wait_for_name("start")
        wait_for(lambda: active_window() == shell.window, "the window to be active")
        run("xdotool", "key", "alt+F4")
        self.assertEqual(shell.wait_for_exit(), 0)


class EngineSwitchTest(ShellTestCase):
    def test_switches_from_the_environment_open_no_port(self):
        flags_port, debugging_port = free_port(), free_port()
        shell = self.start({"index.html": page("start", ['href="two.html"']),
                            "two.html": page("two", [])},
                           env={"QTWEBENGINE_CHROMIUM_FLAGS":
                                f"--remote-debugging-port={flags_port}",
                                "QTWEBENGINE_REMOTE_DEBUGGING": f"127.0.0.1:{debugging_port}"})
        shell.wait_for_name("start")
        shell.click(*block_position(0))
        shell.wait_for_name("two")  # the page works
        self.assertFalse(listening(flags_port))
        self.assertFalse(listening(debugging_port))


if __name__ == "__main__":
    unittest.main()

"""How the desktop sees the shell and what it shows there: one class and name for every window of
the shell and of its first step, whichever folder started it, the start windows off the task bar
and the startup notification completed; the Back arrow and the start windows at a display scale of
2 as sharp and as large as the scale asks; and on a display whose colours the engine cannot draw
in, a message and an exit code instead of black windows."""

import os
import subprocess
import tempfile
import time
import unittest
from pathlib import Path
from unittest import mock

from harness import (PATIENCE, TOOLBAR_HEIGHT, PrivateDisplay, ShellTestCase, run, wait_for,
                     window_geometry, window_name, window_pixels, window_property)
from pages import block_position, page

START = os.environ.get("AUTORUN_START", "autorun-start.exe")
START_WINDOW_NAME = "Запуск диска..."
DESKTOP_CLASS = '"autorun", "autorun"'  # WM_CLASS as xprop prints it: instance, class
PORTABLE_SHELL = "autorun.linux.exe"
BACK_BUTTON = (97, 38)  # at scale 1
SCALE_2 = "Xft.dpi:\t192\n"  # what GNOME sets for a display at 2x

# Holds the start back until told to, writes what it was given, then becomes the program it was
# given.
HOLD_BACK = """#!/bin/sh
while [ ! -e "{work}/release" ]; do sleep 0.05; done
printf '%s\\n' "${{DESKTOP_STARTUP_ID:-}}" > "{work}/startup-id"
exec "$@"
"""


def start_windows() -> list[str]:
    out = run("xdotool", "search", "--onlyvisible", "--name", "^Запуск диска", check=False)
    return [w for w in out.split() if window_name(w) == START_WINDOW_NAME]


def portable_folder(dist):
    """The distribution folder as the portable one is laid out: the shell under its name there, and
    a run time folder, which makes it show its own start window."""
    (dist.root / "autorun").rename(dist.root / PORTABLE_SHELL)
    (dist.root / "AutoPlay" / "Runtime").mkdir(parents=True)


def icon_sizes(window: str) -> list[tuple[int, int]]:
    out = run("xprop", "-len", "100000000", "-id", window, "-notype", "-f", "_NET_WM_ICON", "32c",
              "_NET_WM_ICON", check=False)
    values = [int(v) for v in out.split("=", 1)[1].split(",")] if "=" in out else []
    sizes, at = [], 0
    while at + 1 < len(values):
        width, height = values[at], values[at + 1]
        sizes.append((width, height))
        at += 2 + width * height
    return sizes


class HoldBackMixin:
    def fresh_folder(self):
        """A temporary folder of its own for the next start of the same test."""
        self.tmp = Path(tempfile.mkdtemp(prefix="start-", dir=self.tmp))

    def hold_back(self) -> Path:
        hold = self.tmp / "hold-back"
        hold.write_text(HOLD_BACK.format(work=self.tmp))
        hold.chmod(0o755)
        return hold

    def release(self):
        (self.tmp / "release").touch()


class IdentityTest(HoldBackMixin, ShellTestCase):
    def assert_identity(self, window: str, name: str, off_the_task_bar: bool):
        self.assertEqual(window_property(window, "WM_CLASS"), DESKTOP_CLASS)
        self.assertEqual(window_name(window), name)
        state = window_property(window, "_NET_WM_STATE")
        self.assertEqual("_NET_WM_STATE_SKIP_TASKBAR" in state, off_the_task_bar, state)

    def test_every_window_of_the_system_qt_folder(self):
        shell = self.start({"index.html": page("один", ['href="missing.txt"'])})
        shell.wait_for_name("один")
        self.assert_identity(shell.window, "один", off_the_task_bar=False)
        self.assertIn((256, 256), icon_sizes(shell.window))
        self.assertIn((16, 16), icon_sizes(shell.window))
        shell.click(*block_position(0))
        box = shell.wait_for_dialog()
        self.assert_identity(box, "Не удалось открыть файл", off_the_task_bar=False)
        shell.key("Return", window=box)
        wait_for(lambda: shell.dialogs() == [], "the box to close")

    def test_every_window_of_the_portable_folder_however_it_starts(self):
        starts = {
            "its first step, which shows its own start window": True,
            "the shell directly, which shows the start window itself": False,
        }
        for how, first_step in starts.items():
            with self.subTest(how):
                self.fresh_folder()
                wrap = (START, str(self.hold_back())) if first_step else ()
                shell = self.start({"index.html": page("один", [])}, wait_for_main=False,
                                   wrap=wrap, prepare=portable_folder, program=PORTABLE_SHELL)
                self.release()
                # The start window is on the screen until the main window shows.
                start = wait_for(lambda: (start_windows() or [None])[0], "the start window",
                                 interval=0.01)
                self.assert_identity(start, START_WINDOW_NAME, off_the_task_bar=True)
                shell.wait_for_main_window()
                shell.wait_for_name("один")
                self.assert_identity(shell.window, "один", off_the_task_bar=False)
                shell.key("Escape")
                self.assertEqual(shell.wait_for_exit(), 0)

    def test_the_startup_notification_passes_the_first_step_and_is_completed(self):
        messages = self.tmp / "root-events"
        with messages.open("w") as out:
            listener = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "property"],
                                        stdout=out, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (listener.kill(), listener.wait()))

        def listening():  # it hears a change of the root window's properties
            run("xprop", "-root", "-f", "SHELL_E2E_PING", "8s", "-set", "SHELL_E2E_PING", "1")
            return "SHELL_E2E_PING" in messages.read_text()
        wait_for(listening, "the listener on the root window", interval=0.2)
        shell = self.start({"index.html": page("один", [])}, wait_for_main=False,
                           wrap=(START, str(self.hold_back())), prepare=portable_folder,
                           program=PORTABLE_SHELL, env={"DESKTOP_STARTUP_ID": "look-start-42"})
        self.assertNotIn("_NET_STARTUP_INFO", messages.read_text())
        self.release()
        shell.wait_for_main_window()
        shell.wait_for_name("один")
        self.assertEqual((self.tmp / "startup-id").read_text().strip(), "look-start-42")
        # Qt sends its "remove" message once the first window shows, and keeps the id from
        # the programs the shell starts.
        wait_for(lambda: "_NET_STARTUP_INFO_BEGIN" in messages.read_text(),
                 "the startup notification's end")
        for renderer in shell.renderers():
            self.assertNotIn(b"DESKTOP_STARTUP_ID", Path(f"/proc/{renderer}/environ").read_bytes())


def arrow_strength(pixel) -> int:
    """How blue a pixel of the Back button is: the enabled arrow is, its grey background is not."""
    r, g, b = pixel
    return b - r


def arrow_measures(pixels, width, height):
    """The arrow's pixels (clearly blue) and the count of its edge pixels (partly blue) in a
    picture of the Back button."""
    inside, edge = set(), 0
    for i, pixel in enumerate(pixels):
        strength = arrow_strength(pixel)
        if strength > 100:
            inside.add((i % width, i // width))
        elif strength > 25:
            edge += 1
    return inside, edge


class ScaleTest(HoldBackMixin, ShellTestCase):
    """A display at 2x (Xft.dpi 192), against the harness's own at 1x."""

    def on_display(self, display: PrivateDisplay):
        self.enterContext(mock.patch.dict(os.environ, {"DISPLAY": display.display}))

    def scaled_display(self) -> PrivateDisplay:
        display = PrivateDisplay("2560x1600x24", SCALE_2)
        self.addCleanup(display.close)
        return display

    def back_button(self, scale: int):
        """The Back button's pixels, enabled, on the current display at the scale."""
        shell = self.start({"index.html": page("один", ['href="two.html"']),
                            "two.html": page("два", [])})
        shell.wait_for_name("один")
        x, y = block_position(0)
        pause = 1.0
        while shell.name() != "два":  # the engine takes no click before the page has painted
            run("xdotool", "mousemove", "--window", shell.window, str(x * scale),
                str((y + TOOLBAR_HEIGHT) * scale), "click", "1")
            try:
                wait_for(lambda: shell.name() == "два", "the second page", timeout=pause)
            except AssertionError:
                pause *= 2
                if pause > PATIENCE:
                    raise
        width, height = BACK_BUTTON[0] * scale, BACK_BUTTON[1] * scale

        def enabled():
            pixels = window_pixels(shell.window, f"{width}x{height}+0+0")
            return len(arrow_measures(pixels, width, height)[0]) > 100 * scale * scale and pixels
        pixels = wait_for(enabled, "Back enabled")
        shell.stop()
        return arrow_measures(pixels, width, height)

    def test_back_is_as_sharp_at_2x_as_at_1x(self):
        inside_1x, edge_1x = self.back_button(1)
        self.on_display(self.scaled_display())
        self.fresh_folder()
        inside_2x, edge_2x = self.back_button(2)
        # The same arrow at the same place, twice as large: the 1x one scaled covers it.
        reference = {(2 * x + dx, 2 * y + dy) for x, y in inside_1x for dx in (0, 1)
                     for dy in (0, 1)}
        overlap = len(reference & inside_2x) / len(reference | inside_2x)
        self.assertGreater(overlap, 0.85)
        # Its edges as fine as at 1x: twice as long, as narrow. The 1x picture scaled up has
        # edges twice as wide (four times the pixels), a smooth scaling wider still.
        self.assertGreater(edge_1x, 10)
        self.assertLess(edge_2x, 3 * edge_1x, f"edge pixels: {edge_1x} at 1x, {edge_2x} at 2x")

    def first_step_window(self) -> tuple[int, int, int, int]:
        """The first step's start window, centred on the screen: its size, and how many of its
        pixels are dark (the frame and the text)."""
        process = subprocess.Popen([START, "/bin/sh", "-c", f'while [ ! -e "{self.tmp}/go" ]; '
                                    "do sleep 0.05; done"], stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (process.poll() is None and process.kill(), process.wait()))
        window = wait_for(lambda: (start_windows() or [None])[0], "the first step's window")
        _, _, width, height = window_geometry(window)
        dark = sum(1 for p in window_pixels(window, f"{width}x{height}+0+0") if max(p) < 100)
        (self.tmp / "go").touch()
        self.assertEqual(process.wait(timeout=PATIENCE), 0)
        (self.tmp / "go").unlink()
        return width, height, dark

    def test_the_start_windows_are_drawn_at_the_displays_scale(self):
        width, height, dark = self.first_step_window()
        self.on_display(self.scaled_display())
        width_2x, height_2x, dark_2x = self.first_step_window()
        self.assertEqual((width_2x, height_2x), (2 * width, 2 * height))
        # The same picture, drawn at 2x: its frame and text four times the pixels, give or take
        # what the finer font does.
        self.assertGreater(dark_2x, 3 * dark)
        self.assertLess(dark_2x, 5 * dark)
        # The shell's own start window, which the portable folder shows when started directly,
        # is as large at that scale.
        shell = self.start({"index.html": page("один", [])}, wait_for_main=False,
                           prepare=portable_folder, program=PORTABLE_SHELL)
        own = wait_for(lambda: (start_windows() or [None])[0], "the shell's start window",
                       interval=0.01)
        self.assertEqual(window_geometry(own)[2:], (width_2x, height_2x))
        shell.wait_for_main_window()
        self.assertIn((256, 256), icon_sizes(shell.window))


class PaletteDisplayTest(HoldBackMixin, ShellTestCase):
    """An 8-bit display with a colour palette (PseudoColor), where Qt's and the engine's windows
    stay black."""

    def setUp(self):
        super().setUp()
        display = PrivateDisplay("1024x768x8")
        self.addCleanup(display.close)
        self.enterContext(mock.patch.dict(os.environ, {"DISPLAY": display.display}))

    def test_the_shell_says_why_it_cannot_show_its_window_and_ends_with_1(self):
        for how, first_step in {"the shell": False, "its first step": True}.items():
            with self.subTest(how):
                self.fresh_folder()
                wrap = (START, str(self.hold_back())) if first_step else ()
                shell = self.start(wait_for_main=False, wrap=wrap)
                self.release()
                seen = set()
                deadline = time.monotonic() + PATIENCE
                while shell.alive() and time.monotonic() < deadline:
                    seen.update(shell.windows() + start_windows())
                    time.sleep(0.02)
                self.assertEqual(shell.wait_for_exit(), 1)
                errors = shell.process.stderr.read().decode()
                self.assertIn("autorun: Экран работает в режиме 8 бит на точку с палитрой цветов",
                              errors)
                self.assertEqual(seen, set(), "no window, neither black nor white")


if __name__ == "__main__":
    unittest.main()

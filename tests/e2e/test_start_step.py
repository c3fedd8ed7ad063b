"""The folder's first step (autorun-start): the start window it shows at once, before the shell is
loaded, until the shell shows a window of its own; and that it becomes the shell, the same
process with the shell's own exit code, whatever the display or the read hints."""

import os
import subprocess
import unittest
from pathlib import Path

from harness import (PATIENCE, ShellTestCase, run, wait_for, window_geometry, window_name,
                     window_pixels, window_property)

START = os.environ.get("AUTORUN_START", "autorun-start.exe")
START_WINDOW_NAME = "Запуск диска..."

# A shell that writes what it was given, then closes the start window's pipe once told to, and
# ends with 7 once told to.
FAKE_SHELL = """#!/bin/sh
{{ echo "pid=$$"; echo "args=$*"; echo "window=${{AUTORUN_START_WINDOW_FD:-}}"
  echo "hints=${{AUTORUN_READ_HINTS_DONE:-}}"; }} > "{work}/record.new" &&
  mv "{work}/record.new" "{work}/record"
while [ ! -e "{work}/release" ]; do sleep 0.05; done
if [ -n "${{AUTORUN_START_WINDOW_FD:-}}" ]; then eval "exec ${{AUTORUN_START_WINDOW_FD}}>&-"; fi
while [ ! -e "{work}/finish" ]; do sleep 0.05; done
exit 7
"""

# Holds the start back until told to, then becomes the program it was given.
HOLD_BACK = """#!/bin/sh
while [ ! -e "{work}/release" ]; do sleep 0.05; done
exec "$@"
"""


def start_windows() -> list[str]:
    out = run("xdotool", "search", "--onlyvisible", "--name", "^Запуск диска", check=False)
    return [w for w in out.split() if window_name(w) == START_WINDOW_NAME]


def screen_size() -> tuple[int, int]:
    info = run("xwininfo", "-root")
    values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    return int(values["Width"]), int(values["Height"])


class FirstStepTest(ShellTestCase):
    def start_step(self, *arguments, env=None, stderr=subprocess.DEVNULL):
        process = subprocess.Popen([START, *arguments], env={**os.environ, **(env or {})},
                                   stdout=subprocess.DEVNULL, stderr=stderr)
        self.addCleanup(lambda: (process.poll() is None and process.kill(), process.wait()))
        return process

    def fake_shell(self, folder: Path | None = None) -> Path:
        folder = folder or self.tmp
        shell = folder / "fake-shell"
        shell.parent.mkdir(parents=True, exist_ok=True)
        shell.write_text(FAKE_SHELL.format(work=self.tmp))
        shell.chmod(0o755)
        return shell

    def record(self) -> dict:
        path = self.tmp / "record"
        wait_for(path.exists, "the shell's record")
        return dict(line.split("=", 1) for line in path.read_text().splitlines())

    def test_the_window_shows_until_the_shell_lets_it_go_and_the_step_becomes_the_shell(self):
        process = self.start_step(str(self.fake_shell()), "one", "two")
        window = wait_for(lambda: (start_windows() or [None])[0], "the start window")
        record = self.record()
        self.assertEqual(record["pid"], str(process.pid), "the step becomes the shell")
        self.assertEqual(record["args"], "one two")
        self.assertEqual(record["hints"], "1")
        self.assertTrue(record["window"].isdigit())

        # A splash without a frame, centred, showing the shell's own start window: light, with a
        # dark frame and dark text in its middle.
        self.assertEqual(window_property(window, "_NET_WM_WINDOW_TYPE"),
                         "_NET_WM_WINDOW_TYPE_SPLASH")
        x, y, width, height = window_geometry(window)
        screen_width, screen_height = screen_size()
        self.assertLessEqual(abs(x + width // 2 - screen_width // 2), 2)
        self.assertLessEqual(abs(y + height // 2 - screen_height // 2), 2)
        pixels = window_pixels(window, f"{width}x{height}+0+0")
        light = sum(1 for p in pixels if min(p) > 200)
        self.assertGreater(light, len(pixels) * 0.8)
        self.assertTrue(all(max(p) < 80 for p in pixels[:width]), "the frame's top row")
        middle = window_pixels(window, f"{width // 2}x{height // 3}+{width // 4}+{height // 3}")
        self.assertGreater(sum(1 for p in middle if max(p) < 100), 50, "the text")

        (self.tmp / "release").touch()
        wait_for(lambda: not start_windows(), "the start window to go")
        self.assertIsNone(process.poll(), "the shell goes on without it")
        (self.tmp / "finish").touch()
        self.assertEqual(process.wait(timeout=PATIENCE), 7)

    def test_without_a_display_the_shell_starts_all_the_same(self):
        for name in ("release", "finish"):
            (self.tmp / name).touch()
        env = {key: value for key, value in os.environ.items() if key != "DISPLAY"}
        process = subprocess.Popen([START, str(self.fake_shell())], env=env,
                                   stderr=subprocess.PIPE)
        _, errors = process.communicate(timeout=PATIENCE)
        self.assertEqual(process.returncode, 7, errors.decode(errors="replace"))
        record = self.record()
        self.assertEqual((record["window"], record["hints"]), ("", "1"))

    def test_a_faulty_hint_list_is_reported_and_the_shell_starts(self):
        folder = self.tmp / "folder"
        hints = folder / "AutoPlay" / "Runtime" / "read-hints.txt"
        hints.parent.mkdir(parents=True)
        (folder / "present.bin").write_bytes(b"x" * 10000)
        hints.write_text("0 4096 present.bin\nnot a hint\n0 4096 absent.bin\n")
        (self.tmp / "release").touch()
        (self.tmp / "finish").touch()
        process = self.start_step(str(self.fake_shell(folder)), stderr=subprocess.PIPE)
        errors = process.communicate(timeout=PATIENCE)[1].decode()
        self.assertEqual(process.returncode, 7)
        self.assertIn(f"{hints}: line 2: ", errors)
        self.assertIn("absent.bin: No such file or directory", errors)
        self.assertEqual(self.record()["hints"], "1")

    def test_a_list_that_would_block_or_never_end_is_told_once_and_the_shell_starts(self):
        (self.tmp / "release").touch()
        (self.tmp / "finish").touch()
        cases = [
            # (what, puts the list in place, what the step tells of it)
            ("the list a FIFO", lambda hints: os.mkfifo(hints), "not a regular file"),
            ("the list a link to /dev/zero", lambda hints: hints.symlink_to("/dev/zero"),
             "not a regular file"),
            ("a FIFO in the list", lambda hints: (
                os.mkfifo(hints.parent / "pipe.bin"),
                hints.write_text("0 4096 AutoPlay/Runtime/pipe.bin\n" +
                                 "".join(f"0 1 gone{i}.bin\n" for i in range(5000)))),
             "pipe.bin: not a regular file"),
        ]
        for what, write, told in cases:
            with self.subTest(what):
                folder = self.tmp / what.replace(" ", "-")
                hints = folder / "AutoPlay" / "Runtime" / "read-hints.txt"
                hints.parent.mkdir(parents=True)
                write(hints)
                (self.tmp / "record").unlink(missing_ok=True)
                process = self.start_step(str(self.fake_shell(folder)), stderr=subprocess.PIPE)
                errors = process.communicate(timeout=PATIENCE)[1].decode()
                self.assertEqual(process.returncode, 7, errors)
                self.assertEqual(self.record()["hints"], "1")
                self.assertIn(f"{hints}: ", errors)
                self.assertIn(told, errors)
                lines = [line for line in errors.splitlines() if str(hints) in line]
                self.assertLessEqual(len(lines), 2, errors)

    def test_a_shell_that_cannot_be_started_is_named_and_takes_the_window_along(self):
        missing = self.tmp / "no such shell"
        process = self.start_step(str(missing), stderr=subprocess.PIPE)
        errors = process.communicate(timeout=PATIENCE)[1].decode()
        self.assertEqual(process.returncode, 127)
        self.assertIn(f"{missing}: No such file or directory", errors)
        wait_for(lambda: not start_windows(), "the start window to go")

    def test_the_real_shell_ends_the_window_as_its_own_shows(self):
        hold = self.tmp / "hold-back"
        hold.write_text(HOLD_BACK.format(work=self.tmp))
        hold.chmod(0o755)
        shell = self.start(wait_for_main=False, wrap=(START, str(hold)))
        wait_for(start_windows, "the start window")
        (self.tmp / "release").touch()
        shell.wait_for_main_window()
        shell.wait_for_name("Демонстрационный диск")
        wait_for(lambda: not start_windows(), "the start window to go")
        # What the first step handed over is the shell's alone: its helpers do not see it.
        for renderer in shell.renderers():
            environment = Path(f"/proc/{renderer}/environ").read_bytes()
            self.assertNotIn(b"AUTORUN_START_WINDOW_FD", environment)
            self.assertNotIn(b"AUTORUN_READ_HINTS_DONE", environment)
        shell.key("Escape")
        self.assertEqual(shell.wait_for_exit(), 0)


if __name__ == "__main__":
    unittest.main()

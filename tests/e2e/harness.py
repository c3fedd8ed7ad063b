"""Runs the installed shell for real under Xvfb: a private copy of the distribution folder, a
recorder as launcher and as the desktop's default application, real mouse and key events."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
import urllib.parse
from pathlib import Path

DIST = Path(os.environ.get("SHELL_DIST", Path(__file__).resolve().parents[2] / "dist"))
SEND_CLOSE = os.environ.get("SEND_WINDOW_CLOSE", "send-window-close")
TOOLBAR_HEIGHT = 41
# The window manager that manages the display ("openbox"), or None on a bare X server
# (tests/support/run-with-xvfb --window-manager).
WINDOW_MANAGER = os.environ.get("SHELL_E2E_WINDOW_MANAGER") or None
PATIENCE = 60.0  # seconds: an upper bound for waiting, never an expectation

RECORDER = """#!/bin/sh
# Writes the arguments it received, one a line, to a new file of the record folder. The file is
# written under a hidden name first, so that a reader never sees it half written.
name="{kind}.$$.$(date +%s%N)"
printf '%s\\n' "$@" > "{record}/.$name" && mv "{record}/.$name" "{record}/$name"
"""


def wait_for(predicate, what, timeout=PATIENCE, interval=0.1):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"gave up waiting for {what}")
        time.sleep(interval)


def run(*args, check=True):
    return subprocess.run(args, check=check, capture_output=True, text=True).stdout


class Distribution:
    """A copy of the installed distribution folder in a temporary folder of its own."""

    def __init__(self, root: Path, pages: dict | None = None, launcher: bool = True,
                 files: dict | None = None):
        self.root = root / "dist"
        shutil.copytree(DIST, self.root, symlinks=True)
        for name, data in (files or {}).items():  # extra files, relative to the folder's root
            path = self.root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data if isinstance(data, bytes) else data.encode())
        self.records = root / "records"
        self.records.mkdir()
        launcher_path = self.root / "AutoPlay" / "Programs" / "TeskLauncher.exe"
        if launcher:
            launcher_path.write_text(RECORDER.format(record=self.records, kind="launcher"))
            launcher_path.chmod(0o755)
        else:
            launcher_path.unlink()
        if pages is not None:
            content = self.root / "Content"
            shutil.rmtree(content)
            content.mkdir()
            for name, text in pages.items():
                path = content / name
                path.parent.mkdir(parents=True, exist_ok=True)
                if isinstance(text, bytes):
                    path.write_bytes(text)
                else:
                    path.write_text(text, encoding="utf-8")
        self.xdg = self._private_desktop(root / "xdg")

    def _private_desktop(self, xdg: Path) -> dict:
        """XDG folders of the test's own, with the recorder as the default application for text
        files, folders, web and mail addresses and a program's own scheme ("zzz-handler:"), so
        that nothing of the machine's desktop is touched."""
        apps = xdg / "data" / "applications"
        apps.mkdir(parents=True)
        config = xdg / "config"
        config.mkdir()
        (xdg / "config-dirs").mkdir()
        recorder = xdg / "open-recorder"
        recorder.write_text(RECORDER.format(record=self.records, kind="open"))
        recorder.chmod(0o755)
        (apps / "recorder-files.desktop").write_text(
            "[Desktop Entry]\nType=Application\nName=Recorder\n"
            f"Exec={recorder} %f\nMimeType=text/plain;inode/directory;application/pdf;\n")
        (apps / "recorder-urls.desktop").write_text(
            "[Desktop Entry]\nType=Application\nName=Recorder\n"
            f"Exec={recorder} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;"
            "x-scheme-handler/mailto;x-scheme-handler/zzz-handler;\n")
        (config / "mimeapps.list").write_text(
            "[Default Applications]\n"
            "text/plain=recorder-files.desktop\ninode/directory=recorder-files.desktop\n"
            "application/pdf=recorder-files.desktop\n"
            "x-scheme-handler/http=recorder-urls.desktop\n"
            "x-scheme-handler/https=recorder-urls.desktop\n"
            "x-scheme-handler/mailto=recorder-urls.desktop\n"
            "x-scheme-handler/zzz-handler=recorder-urls.desktop\n")
        return {
            "XDG_DATA_HOME": str(xdg / "data"),
            "XDG_CONFIG_HOME": str(config),
            "XDG_CONFIG_DIRS": str(xdg / "config-dirs"),
            "XDG_DATA_DIRS": "/usr/share",
            "XDG_CACHE_HOME": str(xdg / "cache"),
            "HOME": str(xdg / "home"),
        }

    def recorded(self, kind: str) -> list[list[str]]:
        files = sorted(self.records.glob(f"{kind}.*"), key=lambda p: p.stat().st_mtime_ns)
        return [p.read_text().splitlines() for p in files]


class Shell:
    """The shell's process and its windows."""

    def __init__(self, dist: Distribution, wait_for_main: bool = True, wrap=(), env=None,
                 program: str = "autorun"):
        self.dist = dist
        self.window = None
        env = {**os.environ, **dist.xdg, **(env or {})}
        Path(env["HOME"]).mkdir(parents=True, exist_ok=True)
        if os.geteuid() == 0:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"
        self.process = subprocess.Popen([*wrap, str(dist.root / program)], env=env,
                                        cwd=str(dist.root), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
        if wait_for_main:
            self.wait_for_main_window()

    def wait_for_main_window(self):
        self.window = wait_for(self._main_window, "the main window")

    def windows(self) -> list[str]:
        """The shell's visible top-level windows (Qt may give child widgets X windows too)."""
        out = run("xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid),
                  check=False)
        return [w for w in out.split() if is_top_level(w)]

    def _main_window(self):
        if self.process.poll() is not None:
            raise AssertionError(f"the shell ended early with {self.process.returncode}: "
                                 f"{self.process.stderr.read().decode(errors='replace')}")
        for window in self.windows():
            if window_property(window, "_NET_WM_WINDOW_TYPE") == "_NET_WM_WINDOW_TYPE_NORMAL":
                return window
        return None

    def name(self, window=None) -> str:
        return window_name(window or self.window)

    def wait_for_name(self, name: str):
        try:
            wait_for(lambda: self.name() == name, f"the caption {name!r}")
        except AssertionError as error:
            raise AssertionError(f"{error}; it is {self.name()!r}") from None

    def dialogs(self) -> list[str]:
        return [w for w in self.windows() if w != self.window]

    def wait_for_dialog(self) -> str:
        return wait_for(lambda: (self.dialogs() or [None])[0], "a message box")

    def click(self, x: int, y: int, button: int = 1):
        """Clicks at a point of the page, given in page coordinates below the toolbar."""
        run("xdotool", "mousemove", "--window", self.window, str(x), str(y + TOOLBAR_HEIGHT),
            "click", str(button))

    def click_until(self, x: int, y: int, predicate, what):
        """Clicks at a point of the page until predicate holds, for a page that gives no sign of
        having painted (the shell's own pages): the engine takes no input before a page has
        painted. The pause grows, so that a slow answer to a click is not met by a second one."""
        pause = 1.0
        deadline = time.monotonic() + PATIENCE
        while True:
            self.click(x, y)
            try:
                return wait_for(predicate, what, timeout=pause)
            except AssertionError:
                if time.monotonic() > deadline:
                    raise
            pause *= 2

    def click_window(self, x: int, y: int, button: int = 1):
        run("xdotool", "mousemove", "--window", self.window, str(x), str(y), "click", str(button))

    def focus(self, window=None):
        run("xdotool", "windowfocus", "--sync", window or self.window, check=False)

    def key(self, key: str, window=None):
        self.focus(window)
        run("xdotool", "key", "--clearmodifiers", key)

    def close_by_title_bar(self, window=None):
        run(SEND_CLOSE, window or self.window)

    def wait_for_exit(self) -> int:
        try:
            return self.process.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            raise AssertionError("the shell did not end")

    def renderers(self) -> list[int]:
        """The engine's renderer processes below the shell's process: those started with
        "--type=renderer", and those that the engine's zygote forked (they keep its command
        line)."""
        parents, commands = {}, {}
        for entry in Path("/proc").iterdir():
            if entry.name.isdigit():
                try:
                    stat = (entry / "stat").read_text()
                    commands[int(entry.name)] = (entry / "cmdline").read_bytes()
                    parents[int(entry.name)] = int(stat[stat.rindex(")") + 2:].split()[1])
                except (OSError, ValueError):
                    pass

        def below_shell(pid):
            ancestor = parents.get(pid)
            while ancestor and ancestor != self.process.pid:
                ancestor = parents.get(ancestor)
            return ancestor == self.process.pid

        def renderer(pid):
            command, parent = commands.get(pid, b""), commands.get(parents.get(pid), b"")
            return b"--type=renderer" in command or (
                b"--type=zygote" in command and b"--type=zygote" in parent)
        return [pid for pid in parents if renderer(pid) and below_shell(pid)]

    def alive(self) -> bool:
        return self.process.poll() is None

    def stop(self):
        if self.alive():
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()
        if self.process.stderr:
            self.process.stderr.close()

    def screenshot(self, path: Path):
        run("import", "-window", "root", str(path))


class PrivateDisplay:
    """An X server of a test's own: for a case that takes the server away under the shell, or
    that needs another screen than the harness's (screen "WIDTHxHEIGHTxDEPTH"), or X resources
    on it, as a desktop sets them (resources "Xft.dpi:\t192\n" for a display at 2x)."""

    def __init__(self, screen: str = "1280x1024x24", resources: str | None = None):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten",
             "tcp", "-noreset"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise AssertionError("the private X server did not start")
        self.display = f":{number}"

        def accepts_clients():
            if self.server.poll() is not None:
                raise AssertionError(f"the private X server ended with {self.server.returncode}")
            return subprocess.run(["xprop", "-display", self.display, "-root", "_XKB_RULES_NAMES"],
                                  capture_output=True).returncode == 0
        wait_for(accepts_clients, f"the private X server {self.display}")
        if resources is not None:  # as xrdb leaves them, on the root window
            subprocess.run(["xprop", "-display", self.display, "-root", "-f", "RESOURCE_MANAGER",
                            "8s", "-set", "RESOURCE_MANAGER", resources], check=True)

    def close(self):
        if self.server.poll() is None:
            self.server.kill()
        self.server.wait()


def is_top_level(window: str) -> bool:
    """A window of the screen's own (Qt may give child widgets X windows as well): a child of
    the root window, or one that a window manager has taken into a frame of its."""
    info = run("xwininfo", "-id", window, "-children", check=False)
    if any(line.startswith("  Parent window id:") and "(the root window)" in line
           for line in info.splitlines()):
        return True
    return "window state:" in run("xprop", "-id", window, "WM_STATE", check=False)


def is_dialog(window: str) -> bool:
    """A dialog or message box, not a menu nor the short-lived list of a file name field's
    completions (a window that has gone meanwhile is none)."""
    return "_NET_WM_WINDOW_TYPE_DIALOG" in window_property(window, "_NET_WM_WINDOW_TYPE")


def window_pixels(window: str, crop: str) -> list[tuple[int, int, int]]:
    """The RGB pixels of a region ("WxH+X+Y") of a window, row by row."""
    ppm = subprocess.run(["import", "-window", window, "-crop", crop, "-depth", "8", "ppm:-"],
                         check=True, capture_output=True).stdout
    # A binary PPM: "P6\n<w> <h>\n<max>\n", then RGB triples.
    header_end = 0
    for _ in range(3):
        header_end = ppm.index(b"\n", header_end) + 1
    data = ppm[header_end:]
    return [tuple(data[i:i + 3]) for i in range(0, len(data) - 2, 3)]


def active_window() -> str | None:
    """The window that the window manager has made active (_NET_ACTIVE_WINDOW), in xdotool's
    decimal form."""
    out = run("xprop", "-root", "_NET_ACTIVE_WINDOW", check=False)  # "...: window id # 0x400017"
    if "#" not in out:
        return None
    try:
        return str(int(out.split("#", 1)[1].split(",")[0].strip(), 16))
    except ValueError:
        return None


def window_geometry(window: str) -> tuple[int, int, int, int]:
    """The window's client area on the screen: x, y, width, height."""
    info = run("xwininfo", "-id", window)
    values = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def cardinals(window: str, name: str) -> list[int]:
    """The numbers of a CARDINAL property, such as _NET_FRAME_EXTENTS or _NET_WORKAREA."""
    value = window_property(window, name)
    return [int(part) for part in value.split(",")] if value else []


def clipboard_text() -> str:
    return run("xclip", "-o", "-selection", "clipboard", check=False)


def window_property(window: str, name: str) -> str:
    """A property's value as xprop prints it; window "-root" names the root window."""
    where = ["-root"] if window == "-root" else ["-id", window]
    out = run("xprop", *where, name, check=False)
    return out.split("=", 1)[1].strip() if "=" in out else ""


def window_name(window: str) -> str:
    """The window's _NET_WM_NAME exactly, as the taskbar and task switcher show it."""
    out = run("xprop", "-id", window, "-notype", "_NET_WM_NAME", check=False)
    if "=" not in out:
        return ""
    value = out.split("=", 1)[1].strip()
    if value.startswith('"') and value.endswith('"'):
        value = value[1:-1]
    return value.encode("latin-1", "backslashreplace").decode("unicode_escape").encode(
        "latin-1").decode("utf-8") if "\\" in value else value


def russian_locale(folder: Path) -> dict:
    """The environment of a Russian user: the machine's ru_RU.UTF-8 locale, or one compiled into
    folder when the machine has none."""
    installed = run("locale", "-a", check=False).split()
    env = {"LANG": "ru_RU.UTF-8", "LC_ALL": "ru_RU.UTF-8", "LANGUAGE": "ru"}
    if not any(name.lower() in ("ru_ru.utf8", "ru_ru.utf-8") for name in installed):
        folder.mkdir(parents=True, exist_ok=True)
        subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8", str(folder / "ru_RU.UTF-8")],
                       check=True, capture_output=True)
        env["LOCPATH"] = str(folder)
    return env


def file_url(path: Path) -> str:
    return "file://" + urllib.parse.quote(str(path))


class WebServer:
    """Serves a folder of pages on 127.0.0.1 for the length of a test."""

    def __init__(self, root: Path, pages: dict):
        import functools
        import http.server
        import threading
        root.mkdir(parents=True, exist_ok=True)
        for name, text in pages.items():
            (root / name).write_text(text, encoding="utf-8")
        handler = functools.partial(QuietHandler, directory=str(root))
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def _quiet_handler():
    import http.server

    class Handler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass
    return Handler


QuietHandler = _quiet_handler()


class ShellTestCase(unittest.TestCase):
    """Each test gets its own distribution copy; the shell is stopped at the end whatever
    happens."""

    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="shell-e2e-"))
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)

    def serve(self, pages: dict) -> WebServer:
        server = WebServer(self.tmp / "web", pages)
        self.addCleanup(server.close)
        return server

    def start(self, pages=None, launcher=True, files=None, prepare=None,
              wait_for_main=True, wrap=(), env=None, program="autorun") -> Shell:
        self.dist = Distribution(self.tmp, pages, launcher, files)
        if prepare:
            prepare(self.dist)
        shell = Shell(self.dist, wait_for_main, wrap, env, program)
        self.addCleanup(shell.stop)
        return shell

"""The portable folder in a clean Debian root that has no Qt, only what a plain desktop has: the
folder bound in read-only below a path with spaces and Cyrillic letters, the real shell and engine
on the X server outside, a recorder as the launcher and as the desktop's application.

PORTABLE_ROOT is the Debian root, PORTABLE_FOLDER the folder (on the host); scripts/test-portable
prepares both and runs this under Xvfb."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "e2e"))

import harness  # noqa: E402
import test_save_and_back as saving  # noqa: E402
from harness import RECORDER, Distribution, wait_for  # noqa: E402
from pages import block_position, page  # noqa: E402

ROOT = Path(os.environ.get("PORTABLE_ROOT", "/var/cache/autorun-portable/root"))
FOLDER = Path(os.environ.get("PORTABLE_FOLDER", HERE.parents[1] / "out" / "portable"))
ENTER_ROOT = HERE / "enter-root"
PLACE = Path("/media/user/Диск с программой")  # where the desktop mounts a disc of that name
USER = "1000:1000"  # the ordinary user of the root


class RootedDistribution:
    """The portable folder as the shell sees it inside the root, with the test's own recorders;
    test pages, when given, lie over the folder's Content."""

    recorded = Distribution.recorded
    _private_desktop = Distribution._private_desktop

    def __init__(self, tmp: Path, pages: dict | None):
        self.tmp = tmp
        self.root = PLACE
        self.records = tmp / "records"
        self.records.mkdir()
        self.launcher = tmp / "launcher"
        self.launcher.write_text(RECORDER.format(record=self.records, kind="launcher"))
        self.launcher.chmod(0o755)
        self.overs = [f"{self.launcher}:AutoPlay/Programs/TeskLauncher.exe"]
        if pages is not None:
            content = tmp / "content"
            for name, text in pages.items():
                path = content / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_bytes(text if isinstance(text, bytes) else text.encode())
            self.overs.append(f"{content}:Content")
        self.xdg = self._private_desktop(tmp / "xdg")
        Path(self.xdg["HOME"]).mkdir()


class RootedShell(harness.Shell):
    """The shell of a folder (the portable one unless given) started inside the root; everything
    else as in the end-to-end harness."""

    def __init__(self, dist: RootedDistribution, user: str | None, folder: Path = FOLDER):
        self.dist = dist
        self.window = None
        env = dict(os.environ)
        env.update(dist.xdg)
        env.pop("QTWEBENGINE_DISABLE_SANDBOX", None)
        if user is None:
            env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"  # Chromium's sandbox refuses root
        command = [str(ENTER_ROOT), str(ROOT), str(folder), str(PLACE), "--share", str(dist.tmp)]
        for over in dist.overs:
            command += ["--over", over]
        if user:
            command += ["--user", user]
        command += ["--", str(PLACE / "autorun")]
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
        self.wait_for_main_window()


def sample_title() -> str:
    text = (FOLDER / "Content" / "index.html").read_text(encoding="utf-8")
    return re.search(r"<title>(.*?)</title>", text, re.S).group(1)


def sandboxed_engine_processes(pid: int) -> list[int]:
    """The engine's helper processes below pid that run under a seccomp filter, as Chromium's
    sandbox puts its renderers."""
    parents, found = {}, []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            stat = Path(f"/proc/{entry}/stat").read_text()
        except OSError:
            continue
        parents[int(entry)] = int(stat[stat.rindex(")") + 2:].split()[1])
    for child in parents:
        ancestor = parents.get(child)
        while ancestor not in (None, 0, 1, pid):
            ancestor = parents.get(ancestor)
        try:
            status = Path(f"/proc/{child}/status").read_text()
        except OSError:
            continue
        if (ancestor == pid and status.startswith("Name:\tQtWebEngineProc") and
                re.search(r"^Seccomp:\s+2$", status, re.M)):
            found.append(child)
    return found


def pending_output(stream) -> str:
    """What a running process has written to the pipe so far, without waiting for more."""
    os.set_blocking(stream.fileno(), False)
    chunks = []
    while True:
        try:
            chunk = os.read(stream.fileno(), 65536)
        except BlockingIOError:
            break
        if not chunk:
            break
        chunks.append(chunk)
    return b"".join(chunks).decode(errors="replace")


class PortableFolderTest(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="portable-e2e-"))
        self.tmp.chmod(0o755)
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)

    def start(self, pages=None, user=None) -> RootedShell:
        self.dist = RootedDistribution(self.tmp, pages)
        if user:
            uid, gid = (int(n) for n in user.split(":"))
            for path in [self.tmp, *self.tmp.rglob("*")]:
                os.chown(path, uid, gid)
        shell = RootedShell(self.dist, user)
        self.addCleanup(shell.stop)
        return shell

    def test_sample_content_shows_its_title_with_the_folders_own_libraries(self):
        shell = self.start()
        shell.wait_for_name(sample_title())
        self.assertEqual(shell.dialogs(), [])
        # A library that the folder holds is never taken from the root instead.
        bundled = {p.name for p in (FOLDER / "AutoPlay" / "Runtime" / "lib").iterdir()}
        mapped = {line.split(maxsplit=5)[5] for line in
                  Path(f"/proc/{shell.process.pid}/maps").read_text().splitlines()
                  if len(line.split(maxsplit=5)) == 6 and ".so" in line}
        from_root = {Path(m).name for m in mapped if not m.startswith(str(PLACE) + "/")}
        self.assertEqual(from_root & bundled, set())
        self.assertIn(str(PLACE / "AutoPlay" / "Runtime" / "lib" / "libQt6WebEngineCore.so.6"),
                      mapped)

    def test_the_read_hints_name_the_folders_own_files(self):
        # scripts/package records them as root, as this test runs.
        hints = (FOLDER / "AutoPlay" / "Runtime" / "read-hints.txt").read_text(encoding="utf-8")
        self.assertIn(" AutoPlay/Runtime/lib/libQt6WebEngineCore.so.6\n", hints)
        shell = self.start()
        shell.wait_for_name(sample_title())
        # The shell names every hint that it could not take on its standard error, at its start.
        complaints = [line for line in pending_output(shell.process.stderr).splitlines()
                      if "read-hints.txt" in line]
        self.assertEqual(complaints, [])

    def test_program_and_document_links(self):
        pages = {"index.html": page("start", ['href="index.html#Programs/Demo.exe"',
                                              'href="Docs/guide.txt"']),
                 "Docs/Guide.TXT": "a guide\n"}
        shell = self.start(pages)
        shell.wait_for_name("start")
        shell.click(*block_position(0))
        launched = wait_for(lambda: self.dist.recorded("launcher"), "the launcher")
        self.assertEqual(launched, [[str(PLACE / "Programs" / "Demo.exe")]])
        shell.click(*block_position(1))
        opened = wait_for(lambda: self.dist.recorded("open"), "the desktop's application")
        self.assertEqual(opened, [[str(PLACE / "Content" / "Docs" / "Guide.TXT")]])
        self.assertEqual(shell.name(), "start")

    def test_save_writes_the_linked_file(self):
        data = bytes(range(256)) * 512 + "конец\n".encode()
        shell = self.start({"index.html": page("start", ['href="Docs/guide.bin"']),
                            "Docs/Guide.bin": data})
        shell.wait_for_name("start")
        menu = saving.SaveObjectAsTest.open_menu_on(self, shell, 0)
        saving.SaveObjectAsTest.choose_save(self, shell, menu)
        target = self.tmp / "saved" / "copy of guide.bin"
        target.parent.mkdir()
        saving.SaveObjectAsTest.save_as(self, shell, target)
        wait_for(lambda: target.exists() and target.stat().st_size == len(data), "the copy")
        self.assertEqual(target.read_bytes(), data)

    def test_ordinary_user_runs_with_the_sandbox_on(self):
        shell = self.start(user=USER)
        shell.wait_for_name(sample_title())
        self.assertNotEqual(wait_for(lambda: sandboxed_engine_processes(shell.process.pid),
                                     "a sandboxed engine process"), [])


if __name__ == "__main__":
    unittest.main()

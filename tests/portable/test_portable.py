"""The portable folder in a clean Debian root that has no Qt, only what a plain desktop has: the
folder bound in read-only below a path with spaces and Cyrillic letters, the real shell and engine
on the X server outside, a recorder as the launcher and as the desktop's application. The folder
is started as the desktop's auto-run offer starts it; a copy of it as a FAT stick holds it (the
names and bytes through a real FAT32 image, the execute bits that showexec leaves) is started that
way and from a terminal. Below the folder's floor (Debian 11) the start script's message, and
there and in Debian 12 the folder's libevent and libexpat with its own arc4random by themselves.

PORTABLE_ROOT is the Debian root, PORTABLE_FOLDER the folder (on the host); scripts/test-portable
prepares both and runs this under Xvfb."""

import hashlib
import os
import re
import shutil
import signal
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
# A root whose glibc and libstdc++ are older than the folder needs, with a dialog tool.
BELOW_FLOOR_ROOT = os.environ.get("PORTABLE_BELOW_FLOOR_ROOT")
FOLDER = Path(os.environ.get("PORTABLE_FOLDER", HERE.parents[1] / "out" / "portable"))
ENTER_ROOT = HERE / "enter-root"
PLACE = Path("/media/user/Диск с программой")  # where the desktop mounts a disc of that name
USER = "1000:1000"  # the ordinary user of the root
SHELL = "autorun.linux.exe"  # the shell's name in the folder: FAT keeps .exe names executable


def autorun_rule(top: Path) -> list[str]:
    """The command by which a desktop's auto-run offer starts a medium (the freedesktop autostart
    rule): the first of .autorun, autorun and autorun.sh at its top, autorun.sh through /bin/sh
    with the top as current folder, the others executed directly, as the medium holds them."""
    for name in (".autorun", "autorun", "autorun.sh"):
        if (top / name).is_file():
            return ["/bin/sh", name] if name == "autorun.sh" else [str(PLACE / name)]
    raise AssertionError(f"{top} holds no .autorun, autorun or autorun.sh")


def from_a_terminal(*command: str) -> list[str]:
    """A command typed in a terminal whose current folder is not the medium."""
    return ["/bin/sh", "-c", 'cd / && exec "$@"', "terminal", *command]


class RootedDistribution:
    """The portable folder as the shell sees it inside the root, with the test's own recorders;
    test pages, when given, lie over the folder's Content."""

    recorded = Distribution.recorded
    _private_desktop = Distribution._private_desktop

    def __init__(self, tmp: Path, pages: dict | None, folder: Path = FOLDER, place: Path = PLACE):
        self.tmp = tmp
        self.folder = folder
        self.system = ROOT  # the root it runs in
        self.shares = [tmp]  # folders bound in read-write at the same path
        self.root = place  # where the folder lies inside the root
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


def start_in_root(dist: RootedDistribution, user: str | None, command: list[str] | None,
                  env_changes: dict | None = None) -> subprocess.Popen:
    """The command (by default as the auto-run offer starts the folder) inside the root, with
    the folder at its place (PLACE unless given) as its current folder and the test's private
    desktop."""
    env = dict(os.environ)
    env.update(dist.xdg)
    env.pop("QTWEBENGINE_DISABLE_SANDBOX", None)
    if user is None:
        env["QTWEBENGINE_DISABLE_SANDBOX"] = "1"  # Chromium's sandbox refuses root
    for name, value in (env_changes or {}).items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    entry = [str(ENTER_ROOT), str(dist.system), str(dist.folder), str(dist.root)]
    for share in dist.shares:
        entry += ["--share", str(share)]
    for over in dist.overs:
        entry += ["--over", over]
    if user:
        entry += ["--user", user]
    entry += ["--", *(command or autorun_rule(dist.folder))]
    return subprocess.Popen(entry, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


class RootedShell(harness.Shell):
    """The shell of a folder (the portable one unless given) started inside the root; everything
    else as in the end-to-end harness."""

    def __init__(self, dist: RootedDistribution, user: str | None,
                 command: list[str] | None = None, env_changes: dict | None = None,
                 folder: Path | None = None):
        self.dist = dist
        self.window = None
        if folder is not None:
            dist.folder = folder
        self.process = start_in_root(dist, user, command, env_changes)
        self.wait_for_main_window()


def mapped_files(pid: int) -> set[str]:
    """The files that a process has mapped."""
    lines = Path(f"/proc/{pid}/maps").read_text().splitlines()
    return {line.split(maxsplit=5)[5] for line in lines if len(line.split(maxsplit=5)) == 6}


def sample_title() -> str:
    text = (FOLDER / "Content" / "index.html").read_text(encoding="utf-8")
    return re.search(r"<title>(.*?)</title>", text, re.S).group(1)


def descendants(pid: int) -> list[int]:
    """The processes below pid."""
    parents = {}
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            stat = Path(f"/proc/{entry}/stat").read_text()
        except OSError:
            continue
        parents[int(entry)] = int(stat[stat.rindex(")") + 2:].split()[1])
    found = []
    for child in parents:
        ancestor = parents.get(child)
        while ancestor not in (None, 0, 1, pid):
            ancestor = parents.get(ancestor)
        if ancestor == pid:
            found.append(child)
    return found


def process_name(pid: int) -> str:
    try:
        return Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return ""  # it has ended


def sandboxed_engine_processes(pid: int) -> list[int]:
    """The engine's helper processes below pid that run under a seccomp filter, as Chromium's
    sandbox puts its renderers."""
    found = []
    for child in descendants(pid):
        try:
            status = Path(f"/proc/{child}/status").read_text()
        except OSError:
            continue
        if (status.startswith("Name:\tQtWebEngineProc") and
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


class RootedTest(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="portable-e2e-"))
        self.tmp.chmod(0o755)
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)

    def distribution(self, pages=None, user=None, folder=FOLDER,
                     place=PLACE) -> RootedDistribution:
        """A distribution of its own for each start, so that cases of one test keep apart."""
        tmp = Path(tempfile.mkdtemp(dir=self.tmp))
        tmp.chmod(0o755)
        self.dist = RootedDistribution(tmp, pages, folder, place)
        if user:
            uid, gid = (int(n) for n in user.split(":"))
            for path in [tmp, *tmp.rglob("*")]:
                os.chown(path, uid, gid)
        return self.dist

    def start(self, pages=None, user=None, folder=FOLDER, command=None, env_changes=None,
              shares=(), place=PLACE) -> RootedShell:
        dist = self.distribution(pages, user, folder, place)
        dist.shares += shares
        shell = RootedShell(dist, user, command, env_changes)
        self.addCleanup(shell.stop)
        return shell

    def check_program_and_document_links(self, **start):
        pages = {"index.html": page("start", ['href="index.html#Programs/Demo.exe"',
                                              'href="Docs/guide.txt"']),
                 "Docs/Guide.TXT": "a guide\n"}
        shell = self.start(pages, **start)
        self.addCleanup(shell.stop)  # when one of several cases fails, before the next starts
        shell.wait_for_name("start")
        shell.click(*block_position(0))
        launched = wait_for(lambda: self.dist.recorded("launcher"), "the launcher")
        self.assertEqual(launched, [[str(self.dist.root / "Programs" / "Demo.exe")]])
        shell.click(*block_position(1))
        opened = wait_for(lambda: self.dist.recorded("open"), "the desktop's application")
        self.assertEqual(opened, [[str(self.dist.root / "Content" / "Docs" / "Guide.TXT")]])
        self.assertEqual(shell.name(), "start")


class PortableFolderTest(RootedTest):
    """The folder bound in read-only, or the disc image mounted, as it is."""

    def test_sample_content_shows_its_title_with_the_folders_own_libraries(self):
        shell = self.start()
        shell.wait_for_name(sample_title())
        self.assertEqual(shell.dialogs(), [])
        # A library that the folder holds is never taken from the root instead.
        bundled = {p.name for p in (FOLDER / "AutoPlay" / "Runtime" / "lib").iterdir()}
        mapped = {m for m in mapped_files(shell.process.pid) if ".so" in m}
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

        shell.stop()


        self.check_program_and_document_links()

    def test_program_and_document_links(self):
        self.check_program_and_document_links()

    def test_save_writes_the_linked_file(self):
        data = bytes(range(256)) * 512 + "конец\n".encode()
        shell = self.start({"index.html": page("start", ['href="Docs/guide.bin"']),
                            "Docs/Guide.bin": data})
        shell.wait_for_name("start")
        menu = saving.SaveObjectAsTest.open_menu_on(self, shell, 0)
        saving.SaveObjectAsTest.choose_save(self, shell, menu)
        target = self.dist.tmp / "saved" / "copy of guide.bin"
        target.parent.mkdir()
        saving.SaveObjectAsTest.save_as(self, shell, target)
        wait_for(lambda: target.exists() and target.stat().st_size == len(data), "the copy")
        self.assertEqual(target.read_bytes(), data)

    def test_ordinary_user_runs_with_the_sandbox_on(self):
        shell = self.start(user=USER)
        shell.wait_for_name(sample_title())
        self.assertNotEqual(wait_for(lambda: sandboxed_engine_processes(shell.process.pid),
                                     "a sandboxed engine process"), [])


# A launcher that records its arguments and then the environment it got, after a "--" line.
ENVIRONMENT_RECORDER = """#!/bin/sh
name="launcher.$$.$(date +%s%N)"
{{ printf '%s\\n' "$@" --; env; }} > "{record}/.$name" && mv "{record}/.$name" "{record}/$name"
"""


def build_library(output: Path, soname: str, source: str) -> Path:
    code = output.with_suffix(".c")
    code.write_text(source)
    subprocess.run([os.environ.get("CC", "cc"), "-shared", "-fPIC", f"-Wl,-soname,{soname}",
                    "-o", str(output), str(code)], check=True)
    return output


def library_variables(pid: int, *more: bytes) -> list[bytes]:
    """The LD_ variables (and those beginning with one of more) that the process was started
    with."""
    try:
        entries = Path(f"/proc/{pid}/environ").read_bytes().split(b"\0")
    except OSError:
        return []  # it has ended
    return [entry for entry in entries if entry.startswith((b"LD_", *more))]


class UsersEnvironmentTest(RootedTest):
    """The folder started as a user's environment may have it: another Qt in LD_LIBRARY_PATH,
    the standard descriptors closed, a backslash in the folder's path."""

    def test_another_qt_in_ld_library_path_neither_breaks_the_start_nor_reaches_programs(self):
        # A Qt Core that the loader takes by its name and that defines nothing of Qt: found
        # before the folder's own, it stops the shell with a symbol lookup error.
        other = self.tmp / "other qt"
        other.mkdir()
        build_library(other / "libQt6Core.so.6", "libQt6Core.so.6", "int other_qt;\n")
        preload = build_library(other / "libpreload.so", "libpreload.so", "int preloaded;\n")
        paths = f"{other}:/nowhere"
        for name, command in (("autorun offer", None),
                              ("first step", [str(PLACE / "AutoPlay/Runtime/libexec/autorun-start.exe"),
                                              str(PLACE / SHELL)])):
            with self.subTest(name):
                pages = {"index.html": page("start", ['href="index.html#Programs/Demo.exe"'])}
                dist = self.distribution(pages)
                dist.shares = [self.tmp]  # the other Qt too
                dist.launcher.write_text(ENVIRONMENT_RECORDER.format(record=dist.records))
                shell = RootedShell(dist, None, command,
                                    {"LD_LIBRARY_PATH": paths, "LD_PRELOAD": str(preload)})
                self.addCleanup(shell.stop)
                shell.wait_for_name("start")
                # The folder's own processes run on the folder's libraries, without the two.
                core = str(PLACE / "AutoPlay" / "Runtime" / "lib" / "libQt6Core.so.6")
                self.assertIn(core, mapped_files(shell.process.pid))
                self.assertEqual(library_variables(shell.process.pid), [])
                helpers = [p for p in descendants(shell.process.pid)
                           if process_name(p).startswith("QtWebEngineProc")]
                self.assertNotEqual(helpers, [])
                for helper in helpers:
                    self.assertEqual(library_variables(helper, b"AUTORUN_"), [])
                shell.click(*block_position(0))
                record = wait_for(lambda: dist.recorded("launcher"), "the launcher")[0]
                arguments, environment = record[:record.index("--")], record[record.index("--"):]
                self.assertEqual(arguments, [str(PLACE / "Programs" / "Demo.exe")])
                self.assertIn(f"LD_LIBRARY_PATH={paths}", environment)
                self.assertIn(f"LD_PRELOAD={preload}", environment)
                self.assertEqual([v for v in environment if v.startswith("AUTORUN_")], [])
                shell.stop()

    def test_closed_standard_descriptors_are_dev_null_in_the_shell(self):
        close = ["/bin/sh", "-c", 'exec 0<&- 1>&- 2>&- "$@"', "closed"]
        for name, command in (("autorun offer", ["/bin/sh", "autorun.sh"]),
                              ("first step", [str(PLACE / "AutoPlay/Runtime/libexec/autorun-start.exe"),
                                              str(PLACE / SHELL)]),
                              ("shell", [str(PLACE / SHELL)])):
            with self.subTest(name):
                pages = {"index.html": page("start", ['href="index.html#Programs/Demo.exe"'])}
                shell = self.start(pages, command=close + command)
                shell.wait_for_name("start")
                fds = {fd: os.readlink(f"/proc/{shell.process.pid}/fd/{fd}") for fd in (0, 1, 2)}
                self.assertEqual(fds, {0: "/dev/null", 1: "/dev/null", 2: "/dev/null"})
                shell.click(*block_position(0))
                launched = wait_for(lambda: self.dist.recorded("launcher"), "the launcher")
                self.assertEqual(launched, [[str(PLACE / "Programs" / "Demo.exe")]])
                shell.stop()

    def test_a_backslash_in_the_folders_path_is_part_of_its_name(self):
        place = Path("/media/user/Диск\\2 с программой")
        pages = {"index.html": page("start", ['href="../Programs/Demo.exe"',
                                              'href="index.html#Programs/Demo.exe"',
                                              'href="Docs/guide.txt"']),
                 "Docs/Guide.TXT": "a guide\n"}
        shell = self.start(pages, place=place)
        shell.wait_for_name("start")
        for block in (0, 1):
            shell.click(*block_position(block))
            wait_for(lambda: len(self.dist.recorded("launcher")) > block, "the launcher")
        self.assertEqual(self.dist.recorded("launcher"),
                         [[str(place / "Programs" / "Demo.exe")]] * 2)
        shell.click(*block_position(2))
        opened = wait_for(lambda: self.dist.recorded("open"), "the desktop's application")
        self.assertEqual(opened, [[str(place / "Content" / "Docs" / "Guide.TXT")]])
        self.assertEqual(shell.dialogs(), [])


def showexec_mode(path: Path) -> int:
    """The mode that a FAT file system mounted with showexec, as udisks mounts it, shows."""
    return 0o755 if path.is_dir() or path.suffix.lower() in (".exe", ".com", ".bat") else 0o644


def through_fat32_image(folder: Path, work: Path) -> Path:
    """The folder written into a real FAT32 file system image and read back out of it."""
    image = work / "stick.img"
    size = sum(f.stat().st_size for f in folder.rglob("*") if f.is_file())
    with image.open("wb") as file:
        file.truncate(size * 5 // 4 + (64 << 20))
    subprocess.run(["mkfs.vfat", "-F", "32", "-n", "STICK", str(image)], check=True,
                   stdout=subprocess.DEVNULL)
    env = dict(os.environ, LC_ALL="C.UTF-8", MTOOLS_SKIP_CHECK="1")
    subprocess.run(["mcopy", "-s", "-i", str(image), *map(str, sorted(folder.iterdir())), "::"],
                   check=True, env=env)
    stick = work / "stick"
    stick.mkdir()
    subprocess.run(["mcopy", "-s", "-n", "-m", "-i", str(image), "::*", f"{stick}/"],
                   check=True, env=env)
    image.unlink()
    return stick


def tree(folder: Path) -> dict[str, str | None]:
    """Each entry below folder by its relative name: a file's SHA-256, None for a folder."""
    return {str(p.relative_to(folder)): None if p.is_dir() else
            hashlib.sha256(p.read_bytes()).hexdigest() for p in folder.rglob("*")}


class FatStickTest(RootedTest):
    """The folder as a FAT32 stick holds it and a desktop mounts it (showexec): names and bytes
    back from a real FAT32 image, and only .exe, .com and .bat names executable."""

    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix="portable-fat-"))
        cls.work.chmod(0o755)
        cls.stick = through_fat32_image(FOLDER, cls.work)
        for path in [cls.stick, *cls.stick.rglob("*")]:
            path.chmod(showexec_mode(path))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_the_fat32_image_gives_back_every_name_and_byte(self):
        written, read = tree(FOLDER), tree(self.stick)
        self.assertEqual(sorted(read), sorted(written))
        self.assertEqual([name for name in written if read[name] != written[name]], [])

    def test_started_by_the_autorun_offer_and_from_a_terminal(self):
        for command in (None,  # as the offer starts it: autorun.sh through /bin/sh
                        from_a_terminal("sh", str(PLACE / "autorun.sh")),
                        from_a_terminal(str(PLACE / SHELL))):
            with self.subTest(command=command or autorun_rule(self.stick)):
                self.check_program_and_document_links(folder=self.stick, command=command,
                                                      user=USER)


def wayland_compositor(runtime: Path) -> subprocess.Popen:
    """A headless weston without XWayland, its socket in runtime; it draws with pixman and lets
    weston-screenshooter take its picture (--debug)."""
    weston = subprocess.Popen(
        ["weston", "--backend=headless-backend.so", "--use-pixman", "--no-config", "--debug",
         "--idle-time=0", "--socket=wayland-autorun"],
        env=dict(os.environ, XDG_RUNTIME_DIR=str(runtime)), stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    wait_for(lambda: (runtime / "wayland-autorun").exists() or weston.poll() is not None,
             "the Wayland socket")
    if weston.poll() is not None:
        raise AssertionError(f"weston ended with status {weston.returncode}")
    return weston


def share_of_colour(runtime: Path, colour: str) -> float:
    """The share of the compositor's output that shows colour (#rrggbb), from a screenshot."""
    shots = Path(tempfile.mkdtemp(dir=runtime))
    try:
        subprocess.run(["weston-screenshooter"], cwd=shots, check=True, timeout=harness.PATIENCE,
                       env=dict(os.environ, XDG_RUNTIME_DIR=str(runtime),
                                WAYLAND_DISPLAY="wayland-autorun"),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shot = next(shots.glob("*.png"))
        histogram = subprocess.run(["convert", str(shot), "-format", "%c", "histogram:info:-"],
                                   check=True, capture_output=True, text=True).stdout
    finally:
        shutil.rmtree(shots, ignore_errors=True)
    counts = [(int(count), code.upper()) for count, code in
              re.findall(r"^\s*(\d+):.*?(#[0-9A-Fa-f]{6})", histogram, re.M)]
    return sum(c for c, code in counts if code == colour.upper()) / sum(c for c, _ in counts)


class WaylandTest(RootedTest):
    """A Wayland session: without an X server the shell opens on Wayland and shows its page,
    also when the desktop asks for Wayland; with both, it keeps to X."""

    PAGE_COLOUR = "#3C8A52"

    def setUp(self):
        super().setUp()
        self.runtime = self.tmp / "runtime"
        self.runtime.mkdir(mode=0o700)
        self.weston = wayland_compositor(self.runtime)
        self.addCleanup(self.weston.wait)
        self.addCleanup(self.weston.terminate)
        self.wayland = {"XDG_RUNTIME_DIR": str(self.runtime),
                        "WAYLAND_DISPLAY": str(self.runtime / "wayland-autorun")}

    def test_without_an_x_server_the_page_shows_on_wayland(self):
        pages = {"index.html": f"<!DOCTYPE html><html style='background:{self.PAGE_COLOUR}'>"
                               "<title>start</title></html>"}
        for platform in (None, "wayland"):
            with self.subTest(QT_QPA_PLATFORM=platform):
                dist = self.distribution(pages)
                dist.shares.append(self.runtime)
                process = start_in_root(dist, None, None, {
                    **self.wayland, "DISPLAY": None, "QT_QPA_PLATFORM": platform})
                try:
                    # The window fills most of weston's 1024x640 output.
                    wait_for(lambda: process.poll() is not None or
                             share_of_colour(self.runtime, self.PAGE_COLOUR) > 0.5,
                             "the page on the Wayland output", interval=0.5)
                    self.assertIsNone(process.poll(), pending_output(process.stderr))
                    self.assertTrue(any("/platforms/libqwayland-" in p
                                        for p in mapped_files(process.pid)))
                finally:
                    process.kill()
                    process.wait()
                    process.stderr.close()
                # the next case starts on an empty output
                wait_for(lambda: share_of_colour(self.runtime, self.PAGE_COLOUR) == 0,
                         "the window gone", interval=0.5)

    def test_with_an_x_server_the_window_stays_on_x(self):
        shell = self.start(env_changes={**self.wayland, "QT_QPA_PLATFORM": None},
                           shares=[self.runtime])
        shell.wait_for_name(sample_title())
        self.assertTrue(any(p.endswith("/platforms/libqxcb.so")
                            for p in mapped_files(shell.process.pid)))
        self.assertFalse(any("/platforms/libqwayland-" in p
                             for p in mapped_files(shell.process.pid)))


def floor_of(name: str) -> str:
    """The version that the folder's start script asks for, e.g. floor_of("glibc")."""
    text = (FOLDER / "autorun.sh").read_text(encoding="utf-8")
    return re.search(rf"^{name}_needed=(\S+)$", text, re.M).group(1)


def is_elf(path: Path) -> bool:
    with path.open("rb") as file:
        return file.read(4) == b"\x7fELF"


def objdump(*args: str) -> str:
    """objdump over every ELF file of the folder."""
    files = [str(p) for p in FOLDER.rglob("*") if p.is_file() and is_elf(p)]
    return subprocess.run(["objdump", *args, *files], check=True, capture_output=True,
                          text=True, env=dict(os.environ, LC_ALL="C")).stdout


def objdump_by_file(*args: str) -> dict[str, str]:
    """objdump's text for each ELF file of the folder, by the file's path."""
    parts = re.split(r"^(\S.*):\s+file format \S+$", objdump(*args), flags=re.M)
    return dict(zip(parts[1::2], parts[2::2]))


class FloorsTest(unittest.TestCase):
    """What scripts/package prints as the desktop's share (scripts/portable-floors), checked
    against the symbols and libraries that the folder's files ask for, as objdump reads them."""

    @classmethod
    def setUpClass(cls):
        cls.printed = subprocess.run([str(HERE.parents[1] / "scripts" / "portable-floors"),
                                      str(FOLDER)], check=True, capture_output=True,
                                     text=True).stdout

    def test_the_versions_are_the_newest_that_any_symbol_asks_for(self):
        printed = dict(re.findall(r"^\s+\S+\s+([A-Z]+)_([0-9.]+)\s+\(", self.printed, re.M))
        texts = {Path(name).name: text for name, text in objdump_by_file("-T", "-p").items()}
        defined = {name: {line.split()[-1] for line in text.splitlines()
                          if re.match(r"[0-9a-f]{16} ", line) and "*UND*" not in line}
                   for name, text in texts.items()}
        asked = {}
        for name, text in texts.items():
            # a weak need whose symbols a library of the folder that the file needs defines
            # takes nothing from the system where the system lacks the version
            weak = {(tag, version) for flags, tag, version in re.findall(
                r"^\s+0x[0-9a-f]+ 0x([0-9a-f]+) [0-9a-f]+ ([A-Z]+)_([0-9.]+)$", text, re.M)
                if int(flags, 16) & 2}
            held = [n for n in re.findall(r"^\s+NEEDED\s+(\S+)$", text, re.M) if n in defined]
            for tag, version, symbol in re.findall(
                    r"\*UND\*\s+\S+\s+\(([A-Z]+)_([0-9.]+)\)\s+(\S+)$", text, re.M):
                if (tag, version) in weak and any(symbol in defined[n] for n in held):
                    continue
                if tag in printed:
                    asked.setdefault(tag, set()).add(version)
        newest = {tag: max(v, key=lambda t: tuple(map(int, t.split(".")))) for tag, v in
                  asked.items()}
        self.assertEqual(printed, newest)
        self.assertEqual(floor_of("glibc"), printed["GLIBC"])
        self.assertEqual(floor_of("glibcxx"), printed["GLIBCXX"])
        # Ubuntu 22.04's glibc, and that of the desktops made from it
        self.assertLessEqual(tuple(map(int, printed["GLIBC"].split("."))), (2, 35))

    def test_every_library_asked_for_is_in_the_folder_or_printed(self):
        text = objdump("-p")
        held = {p.name for p in FOLDER.rglob("*") if p.is_file()}
        outside = set(re.findall(r"^\s+NEEDED\s+(\S+)$", text, re.M)) - held
        versioned = set(re.findall(r"^\s+required from (\S+):$", text, re.M))
        printed = set(re.findall(r"^\s+(\S+)\s+no symbol versions", self.printed, re.M))
        # glibc, libstdc++ and libgcc_s come with their symbol versions, the rest by name
        self.assertEqual(outside - versioned, printed)
        self.assertLessEqual(outside & versioned, {
            "libc.so.6", "libm.so.6", "ld-linux-x86-64.so.2", "libdl.so.2", "libpthread.so.0",
            "librt.so.1", "libresolv.so.2", "libstdc++.so.6", "libgcc_s.so.1"})
        self.assertIn("libfreetype.so.6", held)
        # each is there on the plain desktop that the other cases run on
        libraries = ROOT / "usr/lib/x86_64-linux-gnu"
        self.assertEqual({n for n in printed if not (libraries / n).exists()}, set())


@unittest.skipUnless(BELOW_FLOOR_ROOT,
                     "no root below the folder's floor (PORTABLE_BELOW_FLOOR_ROOT)")
class BelowTheFloorTest(RootedTest):
    """On a system older than the folder needs, the start says so in a window and on the
    standard error, naming the versions there and the versions needed."""

    def test_the_start_names_the_systems_glibc_and_the_one_needed(self):
        system = Path(BELOW_FLOOR_ROOT)
        glibc = subprocess.run(["chroot", str(system), "getconf", "GNU_LIBC_VERSION"],
                               check=True, capture_output=True, text=True).stdout.split()[1]
        dist = self.distribution(user=USER)
        dist.system = system
        process = start_in_root(dist, USER, None)
        self.addCleanup(process.stderr.close)
        self.addCleanup(process.wait)
        self.addCleanup(process.kill)
        dialog = wait_for(lambda: [p for p in descendants(process.pid)
                                   if process_name(p) == "xmessage"], "the dialog tool")[0]
        window = wait_for(lambda: harness.run("xdotool", "search", "--onlyvisible", "--name",
                                              "^Autorun$", check=False).split(),
                          "the dialog's window")
        self.assertEqual(len(window), 1)
        text = Path(f"/proc/{dialog}/cmdline").read_bytes().decode().split("\0")[-2]
        for version in (f"glibc версии {floor_of('glibc')} или новее", f"версия {glibc}",
                        f"GLIBCXX_{floor_of('glibcxx')}"):
            self.assertIn(version, text)
        os.kill(dialog, signal.SIGTERM)  # the user closes it
        self.assertEqual(process.wait(timeout=harness.PATIENCE), 1)
        self.assertIn(text, process.stderr.read().decode())


def build(output: Path, source: Path, *flags: str) -> Path:
    subprocess.run([os.environ.get("CC", "cc"), "-shared", "-fPIC", "-O2", "-o", str(output),
                    str(source), *flags], check=True)
    return output


@unittest.skipUnless(BELOW_FLOOR_ROOT,
                     "no root below the folder's floor (PORTABLE_BELOW_FLOOR_ROOT)")
class FoldersArc4randomTest(RootedTest):
    """The folder's libevent and libexpat, whose need of glibc 2.36 (arc4random) is weak, and the
    folder's own arc4random: below 2.36 they load and draw random bytes from it, at 2.36 from
    glibc. The whole folder cannot start in Debian 11 (glibc 2.31, below the floor), so a probe
    calls those libraries there by themselves. Debian 11's glibc also lacks fstat@GLIBC_2.33,
    which libevent asks for and every system at the floor has: there the probe's copy of
    libevent takes fstat from a bridge of the test's own (its need made weak the same way)."""

    def setUp(self):
        super().setUp()
        self.libraries = FOLDER / "AutoPlay" / "Runtime" / "lib"
        self.probe = build(self.tmp / "probe.so", HERE / "arc4random_probe.c",
                           f"-L{self.libraries}", "-l:libevent-2.1.so.7", "-l:libexpat.so.1",
                           f"-Wl,-rpath-link,{self.libraries}")
        self.bridged = self.tmp / "bridged"
        self.bridged.mkdir()
        bridge = build(self.bridged / "libfstat-bridge.so", HERE / "fstat_bridge.c",
                       "-Wl,-soname,libfstat-bridge.so")
        libevent = self.bridged / "libevent-2.1.so.7"
        shutil.copy(self.libraries / libevent.name, libevent)
        subprocess.run(["patchelf", "--add-needed", bridge.name, str(libevent)], check=True)
        subprocess.run([str(HERE.parents[1] / "cmake" / "weaken-version-need"), "--version",
                        "GLIBC_2.33", "--provider", str(bridge), str(libevent)], check=True,
                       stdout=subprocess.DEVNULL)

    def probe_in(self, system: Path, libraries: list[Path]) -> tuple[list[str], str]:
        """The probe's lines and the loader's output (its bindings among it)."""
        inside = PLACE / "AutoPlay" / "Runtime" / "lib"
        search = ":".join(str(p) for p in [*libraries, inside])
        result = subprocess.run(
            [str(ENTER_ROOT), str(system), str(FOLDER), str(PLACE), "--share", str(self.tmp),
             "--", "env", f"LD_PRELOAD={self.probe}", f"LD_LIBRARY_PATH={search}",
             "LD_DEBUG=bindings", "EXPAT_ENTROPY_DEBUG=1", "/bin/true"],
            capture_output=True, text=True, timeout=harness.PATIENCE)
        self.assertEqual(result.returncode, 0, result.stderr[-3000:])
        return result.stdout.splitlines(), result.stderr

    def test_below_and_at_glibc_2_36_the_random_bytes_come_from_its_own_or_glibcs(self):
        cases = [  # (the system, the libraries the probe takes first, who defines arc4random)
            (Path(BELOW_FLOOR_ROOT), [self.bridged], "libshell-arc4random.so"),
            (ROOT, [], "libc.so.6"),
        ]
        for system, libraries, provider in cases:
            with self.subTest(system=system.name):
                drawn = []
                for _ in range(2):
                    lines, loader = self.probe_in(system, libraries)
                    self.assertEqual(len(lines), 2, lines)
                    self.assertRegex(lines[0], r"^[0-9a-f]{32}$")
                    self.assertEqual(lines[1], "parsed")
                    salt = re.search(r"Entropy: arc4random_buf --> (0x[0-9a-f]+)", loader)
                    self.assertIsNotNone(salt, "expat's salt from arc4random_buf")
                    drawn.append((lines[0], salt.group(1)))
                    for library, symbol in (("libevent-2.1.so.7", "arc4random_buf"),
                                            ("libevent-2.1.so.7", "arc4random"),
                                            ("libexpat.so.1", "arc4random_buf")):
                        # (the folder's place has spaces in its name)
                        bound = re.findall(rf"binding file .*/{re.escape(library)} \[0\] to "
                                           rf".*?/([^/\n]+) \[0\]: normal symbol `{symbol}' "
                                           rf"\[GLIBC_2\.36\]", loader)
                        self.assertEqual(bound, [provider], f"{library}: {symbol}")
                # bytes, not a constant: two starts draw different ones
                self.assertNotEqual(drawn[0][0], drawn[1][0])
                self.assertNotEqual(drawn[0][1], drawn[1][1])
                self.assertNotEqual(drawn[0][0], "0" * 32)


if __name__ == "__main__":
    unittest.main()

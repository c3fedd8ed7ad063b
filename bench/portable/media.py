"""A folder on a medium of its own for the portable benchmarks: a file system image on a read-only
loop device, mounted afresh before every start so that nothing of it is in the page cache, and a
start of the shell from it to the start page's title.

A slow medium (a PACE) puts a drive under the loop device: the image is served by slow_medium
(bench/portable/SlowMedium.c), a FUSE file server with one head that serves the requests in their
order, a read that continues the last at the drive's rate, a short gap ahead read through, a
re-read of the last MiB for its new bytes, anything else a seek on top. The image lies on a tmpfs,
so the server itself waits for nothing but the model."""

import glob
import os
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path

HERE = Path(__file__).resolve().parent
# The read hints of a portable folder, from its top: written by record-read-hints, read by the shell.
READ_HINTS = Path("AutoPlay/Runtime/read-hints.txt")

sys.path.insert(0, str(HERE.parent))
import common  # noqa: E402


@dataclass(frozen=True)
class Pace:
    """A drive: its sustained rate and the time of one seek (with the spin-up it takes)."""
    name: str
    rate: float  # bytes a second
    seek: float  # seconds

    def transfer(self, size: int) -> float:
        return size / self.rate


# A 24x CD, a 16x DVD and a USB 2 stick, as measured on real drives.
PACES = {
    "cd": Pace("24x CD", 3.6e6, 0.090),
    "dvd": Pace("16x DVD", 20e6, 0.080),
    "usb": Pace("USB 2 stick", 30e6, 0.001),
}
# The pace at which the start's own reads are recorded: nothing waits, every request is logged.
INSTANT = Pace("no delay", 1e12, 0.0)


def slow_medium_server() -> Path:
    found = sorted(glob.glob(str(HERE.parents[1] / "build*/bench/portable/slow_medium")))
    if not found:
        raise SystemExit("build slow_medium (cmake --build build --target slow_medium; it needs "
                         "libfuse3-dev)")
    return Path(found[0])


def sweep_limit(requests: list[tuple[int, int]], pace: Pace) -> tuple[float, int, int]:
    """(seconds, bytes passed, seeks) of one sweep in the medium's order over the bytes that the
    requests read: the least a start that reads them can take on the drive. A gap shorter than a
    seek is read through, as the drive does."""
    through = pace.rate * pace.seek
    seconds = passed = seeks = 0
    end = None
    for offset, size in sorted(requests):
        if end is not None and offset <= end:
            new = max(0, offset + size - end)
        elif end is not None and offset - end < through:
            new = offset + size - end
        else:
            new = size
            seconds += pace.seek
            seeks += 1
        passed += new
        end = max(end or 0, offset + size)
    return seconds + pace.transfer(passed), passed, seeks


def folder_figures(folder: Path):
    """(bytes, files) of a folder, symlinks not followed."""
    size = files = 0
    for path in folder.rglob("*"):
        if path.is_file() and not path.is_symlink():
            size += path.stat().st_size
            files += 1
    return size, files


def disc_order(folder: Path, hints_of: Path | None = None) -> list[Path]:
    """The folder's files (relative) in the order the disc image holds them: the files that the
    read hints of hints_of (default: the folder) name, in the order the list names them first (the
    image step's sort weights), then the others by path."""
    files = sorted(path.relative_to(folder) for path in folder.rglob("*")
                   if path.is_file() and not path.is_symlink())
    hints = (hints_of or folder) / READ_HINTS
    first = []
    if hints.is_file():
        for line in hints.read_text(encoding="utf-8").splitlines():
            fields = line.split(" ", 2)
            if len(fields) == 3 and fields[0].isdigit() and Path(fields[2]) not in first:
                first.append(Path(fields[2]))
    present = set(files)
    first = [path for path in first if path in present]
    chosen = set(first)
    return first + [path for path in files if path not in chosen]


def debugfs_quoted(text: str) -> str:
    if '"' in text or "\n" in text:
        raise ValueError(f"{text!r}: debugfs cannot take this name")
    return f'"{text}"'


def make_ext4_in_order(folder: Path, image: Path, order: list[Path]):
    """An ext4 image whose files lie one after another in the given order, as the disc image's
    do: written by debugfs into an empty file system, which allocates each file's blocks after
    the last (mkfs.ext4 -d would take its own order)."""
    size, _ = folder_figures(folder)
    subprocess.run(["truncate", "-s", str(size * 12 // 10 + 64 * 2**20), str(image)], check=True)
    subprocess.run(["mkfs.ext4", "-q", str(image)], check=True)
    folders = sorted((path.relative_to(folder) for path in folder.rglob("*")
                      if path.is_dir() and not path.is_symlink()),
                     key=lambda path: (len(path.parts), path))
    commands = [f"mkdir {debugfs_quoted('/' + path.as_posix())}" for path in folders]
    commands += [f"write {debugfs_quoted(str(folder / path))} "
                 f"{debugfs_quoted('/' + path.as_posix())}" for path in order]
    script = image.with_suffix(".debugfs")
    script.write_text("\n".join(commands) + "\n", encoding="utf-8")
    done = subprocess.run(["debugfs", "-w", "-f", str(script), str(image)], capture_output=True,
                          text=True)
    script.unlink()
    problems = [line for line in done.stderr.splitlines()
                if line and not line.startswith(("debugfs ", "Allocated inode"))]
    if done.returncode != 0 or problems:
        raise RuntimeError(f"debugfs could not write {image}: {problems[:5]}")


def make_image(kind: str, folder: Path, image: Path, order: list[Path] | None = None):
    if kind == "ext4" and order is not None:
        make_ext4_in_order(folder, image, order)
    elif kind == "ext4":
        size, _ = folder_figures(folder)
        subprocess.run(["truncate", "-s", str(size * 12 // 10 + 64 * 2**20), str(image)],
                       check=True)
        subprocess.run(["mkfs.ext4", "-q", "-d", str(folder), str(image)], check=True)
    elif kind == "squashfs":
        # As the disc image's sort weights place the files of a zisofs image: given an order,
        # the files lie in it.
        sort = []
        if order is not None:
            sort_file = image.with_suffix(".sort")
            sort_file.write_text("".join(f"{path.as_posix()} {32767 - i}\n"
                                         for i, path in enumerate(order)), encoding="utf-8")
            sort = ["-sort", str(sort_file)]
        subprocess.run(["mksquashfs", str(folder), str(image), "-comp", "gzip", "-b", "32K",
                        "-noappend", "-quiet", "-no-progress", *sort], check=True)
    elif kind == "erofs":
        subprocess.run(["mkfs.erofs", "-zlz4hc", "--quiet", str(image), str(folder)], check=True)
    else:
        raise ValueError(kind)


class Medium:
    """A folder on a file system image of its own, on a read-only loop device of its own; with a
    pace, the loop device reads the image through slow_medium. image, when given, is one that
    another Medium made of the same folder; order, when given, is the files' order on an ext4
    image (disc_order)."""

    def __init__(self, name: Path | str, folder: Path | None, work: Path,
                 read_ahead_kib: int | None, kind: str = "ext4", pace: Pace | None = None,
                 image: Path | None = None, log: Path | None = None,
                 order: list[Path] | None = None):
        self.kind = kind
        self.pace = pace
        self.log = log
        self.image = image or work / f"{name}.{kind}"
        self.mount = work / name / "Диск с программой"
        self.mount.mkdir(parents=True)
        if image is None:
            make_image(kind, folder, self.image, order)
        self.image_size = self.image.stat().st_size
        self.server = None
        backing = self.image
        if pace:
            self.drive = work / f"{name}.drive"
            self.drive.mkdir()
            env = dict(os.environ)
            if log:
                env["SLOW_MEDIUM_LOG"] = str(log)
            self.server = subprocess.Popen(
                [str(slow_medium_server()), str(self.image), str(self.drive), str(pace.rate),
                 str(pace.seek * 1000), "-f"], env=env, stdin=subprocess.DEVNULL)
            backing = self.drive / "medium"
            deadline = time.monotonic() + 10
            while not backing.exists():
                if self.server.poll() is not None or time.monotonic() > deadline:
                    raise RuntimeError(f"slow_medium did not serve {self.image}")
                time.sleep(0.05)
        self.loop = subprocess.run(["losetup", "--find", "--show", "--read-only",
                                    str(backing)], check=True, capture_output=True,
                                   text=True).stdout.strip()
        self.mounted = False
        setting = Path(f"/sys/block/{Path(self.loop).name}/queue/read_ahead_kb")
        self.default_read_ahead = int(setting.read_text())
        if read_ahead_kib is not None:
            setting.write_text(str(read_ahead_kib))

    def remount(self):
        """Mounts the medium afresh, with nothing of it in the page cache."""
        self.unmount()
        subprocess.run(["blockdev", "--flushbufs", self.loop], check=True)
        subprocess.run(["mount", "-t", self.kind, "-o", "ro", self.loop, str(self.mount)],
                       check=True)
        self.mounted = True

    def unmount(self):
        if self.mounted:
            subprocess.run(["umount", str(self.mount)], check=True)
            self.mounted = False

    def reads(self) -> tuple[int, int]:
        """(bytes, requests) read from the device so far."""
        fields = Path(f"/sys/block/{Path(self.loop).name}/stat").read_text().split()
        # Sectors are 512-byte units whatever the block size; requests after merging, each one a
        # seek on a disc.
        return int(fields[2]) * 512, int(fields[0])

    def seeks(self) -> int:
        """The seeks the drive made so far (0 without a pace)."""
        if not self.server:
            return 0
        return int((self.drive / "stats").read_text().split()[1])

    def close(self):
        self.unmount()
        subprocess.run(["losetup", "-d", self.loop], check=False)
        if self.server:
            # The loop device lets go of the drive's file a moment after losetup -d.
            for _ in range(50):
                if subprocess.run(["umount", str(self.drive)], capture_output=True).returncode == 0:
                    break
                time.sleep(0.1)
            try:
                self.server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()


def shell_program(folder: Path) -> Path:
    """The shell of a folder: autorun.linux.exe in the portable one (the name that keeps its
    execute bit on a FAT stick), autorun in the system-Qt one."""
    portable = folder / "autorun.linux.exe"
    return portable if portable.is_file() else folder / "autorun"


def start_command(folder: Path) -> tuple[list[str], Path]:
    """How a desktop's auto-run offer starts the folder, and from where: "/bin/sh autorun.sh" from
    the medium's top where the folder has that script (the portable one), its shell otherwise."""
    if (folder / "autorun.sh").is_file():
        return ["/bin/sh", "autorun.sh"], folder
    return [str(shell_program(folder))], Path("/")


def engine_origin(pid: int) -> str:
    """The folder that the engine library of a running shell was mapped from."""
    try:
        for line in Path(f"/proc/{pid}/maps").read_text().splitlines():
            if "libQt6WebEngineCore" in line:
                return str(Path(line.split(maxsplit=5)[5]).parent)
    except OSError:
        pass
    return "?"


# The text of the window that the shell shows at once while it starts (src/app/StartWindow.cpp).
START_WINDOW_NAME = "Запуск диска..."


@dataclass
class Run:
    seconds: float  # start to title
    read: int  # bytes read from the device
    requests: int
    seeks: int  # the drive's, on a slow medium
    first_window: float | None  # start to the start window, where it came
    origin: str  # where the engine library was mapped from


def run_once(medium: Medium, title: str, title_wait: Path, env: dict, log, at_title=None,
             timeout: int = 600, at_start=None) -> Run:
    """One start from the freshly mounted medium; at_start, when given, is called as the shell has
    been started, at_title while it shows the title."""
    medium.remount()
    before, requests_before = medium.reads()
    seeks_before = medium.seeks()
    waiters = []
    for name in (title, START_WINDOW_NAME):
        waiters.append(subprocess.Popen([str(title_wait), name, str(timeout)],
                                        stdout=subprocess.PIPE, text=True, env=env))
        if waiters[-1].stdout.readline().strip() != "ready":
            raise RuntimeError("title_wait could not listen on the display")
    waiter, first_waiter = waiters
    started = time.monotonic()
    command, cwd = start_command(medium.mount)
    shell = subprocess.Popen(command, env=env, stdout=log, stderr=log,
                             stdin=subprocess.DEVNULL, cwd=cwd, start_new_session=True)
    try:
        if at_start:
            at_start()
        line = waiter.stdout.readline().strip()
        if not line:
            raise RuntimeError(f"{medium.mount}: no window named {title!r}")
        read, requests = medium.reads()
        seeks = medium.seeks()
        origin = engine_origin(shell.pid)
        if at_title:
            at_title()
        first_waiter.kill()
        first = first_waiter.stdout.readline().strip()
        return Run(float(line) - started, read - before, requests - requests_before,
                   seeks - seeks_before, float(first) - started if first else None, origin)
    finally:
        common.stop(shell)
        for each in waiters:
            each.kill()
            each.wait()
        time.sleep(1)
        medium.unmount()

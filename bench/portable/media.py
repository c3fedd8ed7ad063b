"""A folder on a medium of its own for the portable benchmarks: a file system image on a read-only
loop device, mounted afresh before every start so that nothing of it is in the page cache, and a
start of the shell from it to the start page's title."""

import subprocess
import sys
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
# The read hints of a portable folder, from its top: written by record-read-hints, read by the shell.
READ_HINTS = Path("AutoPlay/Runtime/read-hints.txt")

sys.path.insert(0, str(HERE.parent))
import common  # noqa: E402


def folder_figures(folder: Path):
    """(bytes, files) of a folder, symlinks not followed."""
    size = files = 0
    for path in folder.rglob("*"):
        if path.is_file() and not path.is_symlink():
            size += path.stat().st_size
            files += 1
    return size, files


def make_image(kind: str, folder: Path, image: Path):
    if kind == "ext4":
        size, _ = folder_figures(folder)
        subprocess.run(["truncate", "-s", str(size * 12 // 10 + 64 * 2**20), str(image)],
                       check=True)
        subprocess.run(["mkfs.ext4", "-q", "-d", str(folder), str(image)], check=True)
    elif kind == "squashfs":
        subprocess.run(["mksquashfs", str(folder), str(image), "-comp", "gzip", "-b", "32K",
                        "-noappend", "-quiet", "-no-progress"], check=True)
    elif kind == "erofs":
        subprocess.run(["mkfs.erofs", "-zlz4hc", "--quiet", str(image), str(folder)], check=True)
    else:
        raise ValueError(kind)


class Medium:
    """A folder on a file system image of its own, on a read-only loop device of its own."""

    def __init__(self, name: Path, folder: Path, work: Path, read_ahead_kib: int | None,
                 kind: str = "ext4"):
        self.kind = kind
        self.image = work / f"{name}.{kind}"
        self.mount = work / name / "Диск с программой"
        self.mount.mkdir(parents=True)
        make_image(kind, folder, self.image)
        self.image_size = self.image.stat().st_size
        self.loop = subprocess.run(["losetup", "--find", "--show", "--read-only",
                                    str(self.image)], check=True, capture_output=True,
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

    def close(self):
        self.unmount()
        subprocess.run(["losetup", "-d", self.loop], check=False)


def shell_program(folder: Path) -> Path:
    """The shell of a folder: autorun.linux.exe in the portable one (the name that keeps its
    execute bit on a FAT stick), autorun in the system-Qt one."""
    portable = folder / "autorun.linux.exe"
    return portable if portable.is_file() else folder / "autorun"


def engine_origin(pid: int) -> str:
    """The folder that the engine library of a running shell was mapped from."""
    try:
        for line in Path(f"/proc/{pid}/maps").read_text().splitlines():
            if "libQt6WebEngineCore" in line:
                return str(Path(line.split(maxsplit=5)[5]).parent)
    except OSError:
        pass
    return "?"


def run_once(medium: Medium, title: str, title_wait: Path, env: dict, log, at_title=None):
    """(seconds to the title, bytes read, read requests, where the engine came from); at_title,
    when given, is called while the shell shows the title."""
    medium.remount()
    before, requests_before = medium.reads()
    waiter = subprocess.Popen([str(title_wait), title, "120"], stdout=subprocess.PIPE, text=True,
                              env=env)
    if waiter.stdout.readline().strip() != "ready":
        raise RuntimeError("title_wait could not listen on the display")
    started = time.monotonic()
    shell = subprocess.Popen([str(shell_program(medium.mount))], env=env, stdout=log, stderr=log,
                             stdin=subprocess.DEVNULL, cwd="/", start_new_session=True)
    try:
        line = waiter.stdout.readline().strip()
        if not line:
            raise RuntimeError(f"{medium.mount}: no window named {title!r}")
        read, requests = medium.reads()
        origin = engine_origin(shell.pid)
        if at_title:
            at_title()
        return float(line) - started, read - before, requests - requests_before, origin
    finally:
        common.stop(shell)
        waiter.kill()
        waiter.wait()
        time.sleep(1)
        medium.unmount()

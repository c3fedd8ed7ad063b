"""What of a folder's files is in the page cache: after a start from a freshly mounted medium, that
is what the start read from it (read-ahead included). Per file, and for the largest ELF files per
section, so that one sees whether the loader's relocations, the code or the data were read."""

import ctypes
import ctypes.util
import mmap
import os
import re
import subprocess
from pathlib import Path

PAGE = mmap.PAGESIZE
_libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
_libc.mmap.restype = ctypes.c_void_p
_libc.mmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                       ctypes.c_long]
_libc.munmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t]
_libc.mincore.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_char_p]
MAP_FAILED = ctypes.c_void_p(-1).value


def resident(path: Path) -> bytes:
    """One byte a page of the file, odd when the page is in the page cache. Mapping the file and
    asking mincore reads nothing from the medium."""
    size = path.stat().st_size
    if size == 0:
        return b""
    fd = os.open(path, os.O_RDONLY)
    try:
        address = _libc.mmap(None, size, mmap.PROT_READ, mmap.MAP_SHARED, fd, 0)
        if address in (None, MAP_FAILED):
            raise OSError(ctypes.get_errno(), f"mmap {path}")
        try:
            pages = (size + PAGE - 1) // PAGE
            vector = ctypes.create_string_buffer(pages)
            if _libc.mincore(address, size, vector) != 0:
                raise OSError(ctypes.get_errno(), f"mincore {path}")
            return vector.raw[:pages]
        finally:
            _libc.munmap(address, size)
    finally:
        os.close(fd)


def sections(path: Path) -> list[tuple[str, int, int]]:
    """(name, file offset, size) of an ELF file's sections that take room in the file."""
    out = subprocess.run(["readelf", "-S", "--wide", str(path)], capture_output=True,
                         text=True).stdout
    found = []
    for line in out.splitlines():
        m = re.match(r"\s*\[\s*\d+\]\s+(\S+)\s+(\S+)\s+[0-9a-f]+\s+([0-9a-f]+)\s+([0-9a-f]+)", line)
        if m and m.group(2) != "NOBITS" and m.group(1) != "NULL":
            found.append((m.group(1), int(m.group(3), 16), int(m.group(4), 16)))
    return found


def is_elf(path: Path) -> bool:
    with open(path, "rb") as file:
        return file.read(4) == b"\x7fELF"


def report(folder: Path, top: int = 15, sections_of: int = 3) -> list[str]:
    """Lines naming the files with most bytes in the page cache, and the sections of the largest
    ELF files among them."""
    table = []
    for path in folder.rglob("*"):
        if path.is_file() and not path.is_symlink():
            vector = resident(path)
            count = sum(b & 1 for b in vector)
            table.append((count * PAGE, path, vector))
    table.sort(key=lambda row: row[0], reverse=True)
    total = sum(row[0] for row in table)
    lines = [f"In the page cache after the start: {total / 2**20:.1f} MiB of "
             f"{sum(1 for row in table if row[0])} files"]
    for cached, path, vector in table[:top]:
        size = path.stat().st_size
        lines.append(f"  {cached / 2**20:8.1f} MiB of {size / 2**20:8.1f} MiB  "
                     f"{path.relative_to(folder)}")
    elves = [row for row in table if row[0] and is_elf(row[1])][:sections_of]
    for cached, path, vector in elves:
        lines.append(f"  sections of {path.name} (MiB in the cache / MiB in the file):")
        counted = 0
        for name, offset, size in sections(path):
            first, last = offset // PAGE, (offset + size + PAGE - 1) // PAGE
            pages = sum(b & 1 for b in vector[first:last])
            counted += pages
            if size >= 2**20 or pages * PAGE >= 2**20:
                lines.append(f"    {name:<16}{pages * PAGE / 2**20:8.1f} / {size / 2**20:8.1f}")
        rest = sum(b & 1 for b in vector) - counted
        lines.append(f"    {'(the rest)':<16}{max(rest, 0) * PAGE / 2**20:8.1f}")
    return lines


def resident_ranges(vector: bytes, gap: int) -> list[tuple[int, int]]:
    """(offset, length) in bytes of the runs of resident pages, runs less than gap bytes apart
    joined into one: a medium reads a short gap quicker than it seeks over it."""
    runs = []
    page = 0
    while page < len(vector):
        if not vector[page] & 1:
            page += 1
            continue
        first = page
        while page < len(vector) and vector[page] & 1:
            page += 1
        if runs and first * PAGE - (runs[-1][0] + runs[-1][1]) <= gap:
            start = runs[-1][0]
            runs[-1] = (start, page * PAGE - start)
        else:
            runs.append((first * PAGE, (page - first) * PAGE))
    return runs


_FS_IOC_FIEMAP = 0xC020660B
_FIEMAP_HEADER = "=QQIIII"  # fm_start, fm_length, fm_flags, fm_mapped_extents, fm_extent_count
_FIEMAP_EXTENT = "=QQQQQIIII"  # fe_logical, fe_physical, fe_length, 2 reserved, fe_flags, 3 reserved
_FIEMAP_LAST = 0x1


def extents(path: Path) -> list[tuple[int, int, int]]:
    """(file offset, medium offset, length) of each extent of the file, by FIEMAP: where its bytes
    lie on the medium (ext4 answers; squashfs and ISO 9660 do not)."""
    import fcntl
    import struct
    found, start = [], 0
    count = 256
    header = struct.calcsize(_FIEMAP_HEADER)
    extent = struct.calcsize(_FIEMAP_EXTENT)
    with open(path, "rb") as file:
        while True:
            buffer = bytearray(struct.pack(_FIEMAP_HEADER, start, 2**64 - 1 - start, 0, 0, count, 0)
                               + bytes(count * extent))
            fcntl.ioctl(file.fileno(), _FS_IOC_FIEMAP, buffer)
            mapped = struct.unpack_from(_FIEMAP_HEADER, buffer)[3]
            last = False
            for i in range(mapped):
                logical, physical, length, _, _, flags, _, _, _ = struct.unpack_from(
                    _FIEMAP_EXTENT, buffer, header + i * extent)
                found.append((logical, physical, length))
                last = bool(flags & _FIEMAP_LAST)
                start = logical + length
            if last or mapped == 0:
                return found


def medium_offset(file_extents: list[tuple[int, int, int]], offset: int) -> int:
    """Where a file's byte at offset lies on the medium; past its extents, after the last one."""
    for logical, physical, length in file_extents:
        if logical <= offset < logical + length:
            return physical + offset - logical
    return file_extents[-1][1] + file_extents[-1][2] if file_extents else 0

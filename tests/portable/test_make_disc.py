"""An author's own disc: scripts/make-disc over the kit that scripts/package writes (out/kit and
out/autorun-kit.tar.gz). The image is read back through its Rock Ridge entries; the folder starts
in the clean Debian root (PORTABLE_ROOT) as in test_portable; the kit, unpacked apart from the
project, makes a disc in that root as its ordinary user with Debian's xorriso unpacked beside it.

scripts/test-portable runs this as root after scripts/package."""

import os
import re
import shutil
import signal
import stat
import subprocess
import tarfile
import tempfile
import unittest
from pathlib import Path

import test_portable as portable
from harness import wait_for
from pages import block_position, page

PROJECT = portable.HERE.parents[1]
MAKE_DISC = PROJECT / "scripts" / "make-disc"
KIT = PROJECT / "out" / "kit"
KIT_ARCHIVE = PROJECT / "out" / "autorun-kit.tar.gz"
TOOLS = "AutoPlay/Tools"  # the kit's own part, which no disc gets
CACHE = Path(os.environ.get("PORTABLE_CACHE", "/var/cache/autorun-portable"))
# Debian's xorriso and the libraries it needs that a plain desktop lacks.
XORRISO_PACKAGES = ["xorriso", "libisoburn1", "libisofs6", "libburn4", "libjte2", "libreadline8"]
TITLE = "Мой диск"


def tree(top: Path) -> dict[str, str]:
    """Every file and folder below top, by its path from top, with its mode as ls shows it."""
    return {str(p.relative_to(top)): stat.filemode(p.lstat().st_mode) for p in top.rglob("*")}


def shell_files(kit: Path) -> dict[str, str]:
    return {path: mode for path, mode in tree(kit).items()
            if path != TOOLS and not path.startswith(TOOLS + "/")}


def image_tree(image: Path) -> dict[str, str]:
    """The image's files and folders as its Rock Ridge entries give them, with their modes."""
    out = subprocess.run(["xorriso", "-indev", str(image), "-find", "/", "-exec", "lsdl"],
                         check=True, capture_output=True, text=True).stdout
    entries = {}
    for line in out.splitlines():
        found = re.match(r"^(\S{10})\s.*? '(.*)'$", line)
        if found and found.group(2) != "/":
            entries[found.group(2).replace("'\\''", "'")[1:]] = found.group(1)
    return entries


def volume_id(image: Path) -> str:
    out = subprocess.run(["xorriso", "-indev", str(image), "-pvd_info"], check=True,
                         capture_output=True, text=True).stdout
    return re.search(r"^Volume Id *: *(.*)$", out, re.M).group(1).strip()


def snapshot(top: Path) -> dict[str, tuple]:
    """What a run may not change below top: every entry's mode, size, time and bytes."""
    state = {}
    for path in [top, *top.rglob("*")]:
        info = path.lstat()
        data = path.read_bytes() if path.is_file() and info.st_size < 1 << 20 else None
        state[str(path)] = (info.st_mode, info.st_size, info.st_mtime_ns, data)
    return state


def write_source(top: Path, links: list[str] | None = None) -> dict[str, str]:
    """An author's folder: the start page, a page in a folder written in capitals, a script
    program, a document with a Cyrillic name and a file at the medium's top. Gives the author's
    paths with their modes."""
    links = links or ['href="#Programs/Setup.exe"', 'href="CHAPTERS/Chapter1.html"',
                      'href="Документы/Руководство пользователя.txt"']
    files = {
        "Content/index.html": (page(TITLE, links), 0o644),
        "Content/CHAPTERS/Chapter1.html": (page("Глава 1", ['href="../index.html"']), 0o644),
        "Content/Документы/Руководство пользователя.txt": ("Руководство\n", 0o644),
        "Programs/Setup.exe": ("#!/bin/sh\necho setup\n", 0o755),
        "README.TXT": ("Read me\n", 0o644),
    }
    for name, (text, mode) in files.items():
        path = top / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
        path.chmod(mode)
    return tree(top)


def make_disc(*args, program=MAKE_DISC, env=None) -> subprocess.CompletedProcess:
    return subprocess.run([str(program), *map(str, args)], capture_output=True, text=True,
                          env=env, timeout=600)


class MakeDiscTest(unittest.TestCase):
    def setUp(self):
        if not (KIT / TOOLS / "make-disc").exists():
            self.fail("no kit in out/kit: scripts/package writes it")
        self.tmp = Path(tempfile.mkdtemp(prefix="make-disc-"))
        self.tmp.chmod(0o755)
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)
        self.source = self.tmp / "My Disc"

    def assert_made(self, result):
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_image_and_folder_hold_the_authors_files_and_the_shells(self):
        authors = write_source(self.source)
        out = self.tmp / "out"
        self.assert_made(make_disc(self.source, "--out", out))
        expected = {**shell_files(KIT), **authors}
        self.assertEqual(tree(out / "folder"), expected)
        self.assertEqual(image_tree(out / "disc.iso"), expected)
        for name in authors:
            if (self.source / name).is_file():
                self.assertEqual((out / "folder" / name).read_bytes(),
                                 (self.source / name).read_bytes(), name)
        # Nothing of the project's sample: what the portable folder has and the kit has not.
        sample = set(tree(portable.FOLDER)) - set(tree(KIT)) - set(authors)
        self.assertIn("Programs/Demo.exe", sample)
        self.assertEqual(sample & set(image_tree(out / "disc.iso")), set())
        self.assertEqual(volume_id(out / "disc.iso"), "MY_DISC")
        self.assertEqual(tree(self.source), authors)  # the author's folder is only read

    def test_a_second_disc_replaces_the_first(self):
        write_source(self.source)
        out = self.tmp / "out"
        self.assert_made(make_disc(self.source, "--out", out, "--label", "FIRST"))
        other = self.tmp / "Other"
        write_source(other, ['href="Документы/Руководство пользователя.txt"'])
        (other / "Programs" / "Setup.exe").rename(other / "Programs" / "Install.exe")
        (out / "keep.txt").write_text("not make-disc's\n")
        self.assert_made(make_disc(other, "--out", out))
        self.assertEqual(tree(out / "folder"), {**shell_files(KIT), **tree(other)})
        self.assertEqual(image_tree(out / "disc.iso"), tree(out / "folder"))
        self.assertEqual(volume_id(out / "disc.iso"), "OTHER")
        self.assertEqual(sorted(p.name for p in out.iterdir()),
                         [".runtime-cache", "disc.iso", "folder", "keep.txt", "make-disc.log"])
        self.assertEqual([p.name for p in self.tmp.iterdir() if p.name.startswith(".")], [])

    def test_the_report_speaks_of_the_authors_files_and_a_repeat_takes_the_kept_run_time(self):
        write_source(self.source, ['href="#Programs/Setup.exe"', 'href="Docs/Read Me.TXT"'])
        out = self.tmp / "out"
        result = make_disc(self.source, "--out", out, "--force")
        self.assert_made(result)
        lines = result.stdout.splitlines()
        # The check's first line names the author's folder, checked with the kit's shell.
        self.assertTrue(lines[0].startswith(f"{self.source} (your files with the kit's shell in "
                                            "place"), lines[0])
        self.assertNotIn("/tmp/make-disc.", result.stdout + result.stderr)
        self.assertIn("no file Content/Docs/Read Me.TXT", result.stdout)
        self.assertIn("Content/index.html: line ", result.stdout)
        self.assertNotIn("no-launcher", result.stdout)
        # xorriso's report is in the log, not on the terminal; the last line says what was made.
        self.assertNotIn("xorriso", result.stdout + result.stderr)
        self.assertIn("xorriso", (out / "make-disc.log").read_text())
        self.assertRegex(lines[-1], rf"^make-disc: made the folder {re.escape(str(out))}/folder "
                                    rf"\(\S+, \d+ files\) and the image {re.escape(str(out))}"
                                    r"/disc.iso \(\S+, volume label MY_DISC\)$")
        # A second disc takes the run time's compressed form as the first left it.
        key = out / ".runtime-cache" / "key"
        made = key.stat().st_mtime_ns
        result = make_disc(self.source, "--out", out, "--force", "--verbose")
        self.assert_made(result)
        self.assertEqual(key.stat().st_mtime_ns, made)
        self.assertIn("xorriso", result.stderr)  # --verbose shows its report
        filtered = subprocess.run(["xorriso", "-indev", str(out / "disc.iso"), "-find", "/",
                                   "-type", "f", "-has_filter"], check=True, capture_output=True,
                                  text=True).stdout.splitlines()
        # Every file that the kept form holds compressed (zisofs's magic) is so on the image,
        # and that is nearly all of the run time (xorriso leaves the few that would not shrink).
        kept = out / ".runtime-cache" / "tree"
        magic = bytes.fromhex("37e45396c9dbd607")
        compressed = {str(p.relative_to(kept)) for p in kept.rglob("*")
                      if p.is_file() and p.read_bytes()[:8] == magic}
        self.assertEqual({name.strip("'").lstrip("/") for name in filtered}, compressed)
        runtime = [p for p in shell_files(KIT)
                   if p.startswith(("AutoPlay/Runtime/", "AutoPlay/CEF1Libs/")) and
                   (KIT / p).is_file()]
        self.assertGreater(len(compressed), 0.9 * len(runtime))
        self.assertEqual(image_tree(out / "disc.iso"), tree(out / "folder"))

    def test_checker_errors_stop_the_disc_unless_forced(self):
        write_source(self.source, ['href="#Programs/Missing.exe"'])
        out = self.tmp / "out"
        (out / "folder").mkdir(parents=True)
        (out / "folder" / "old.txt").write_text("the previous disc\n")
        (out / "disc.iso").write_text("the previous image\n")
        before = snapshot(self.tmp)
        result = make_disc(self.source, "--out", out)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("missing.exe", result.stdout.lower())  # the checker's finding, shown
        self.assertIn("--force", result.stderr)
        self.assertEqual(snapshot(self.tmp), before)

        self.assert_made(make_disc(self.source, "--out", out, "--force"))
        self.assertFalse((out / "folder" / "old.txt").exists())
        self.assertTrue((out / "folder" / "Content" / "index.html").is_file())
        self.assertIn("Content/index.html", image_tree(out / "disc.iso"))

    def test_a_disc_larger_than_a_cd_is_a_warning(self):
        write_source(self.source, ['href="#Programs/Missing.exe"'])  # stops it after the warning
        with open(self.source / "film.bin", "wb") as film:
            film.truncate(800 << 20)
        result = make_disc(self.source, "--out", self.tmp / "out")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertRegex(result.stderr, r"warning: .*more than a CD's 700 MB")
        self.assertFalse((self.tmp / "out").exists())

    def test_bad_input_is_named_and_changes_nothing(self):
        kit_top_file = sorted(p.name for p in KIT.iterdir() if p.is_file())[0]
        out = self.tmp / "out"

        def big_file(source):
            with open(source / "Content" / "film.bin", "wb") as film:
                film.truncate(5 << 30)

        def plain(name):
            def write(source):
                path = source / "Content" / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text("x")
            return write

        cases = [
            # (what, change to the author's folder, arguments instead of SOURCE, message)
            ("SOURCE missing", None, [self.tmp / "none"], "does not exist"),
            ("SOURCE a file", None, [self.tmp / "file.txt"], "is not a folder"),
            ("no start page", lambda s: (s / "Content" / "index.html").unlink(), None,
             "has no Content/index.html"),
            ("DIR inside SOURCE", None, [self.source, "--out", self.source / "disc"],
             "lies inside"),
            ("SOURCE inside DIR", None, [self.source, "--out", self.tmp], "lies inside"),
            ("a name of 65 characters", plain("д" * 61 + ".txt"), None, "at most 64"),
            ("a name Joliet changes", plain("what?.txt"), None, "which Joliet cannot hold"),
            ("a name beyond 16 bits", plain("smile\U0001F600.txt"), None, "16 bits"),
            ("a path of 121 characters", plain("x" * 60 + "/" + "y" * 51), None, "at most 120"),
            ("a symbolic link", lambda s: (s / "Content" / "link.html").symlink_to("index.html"),
             None, "symbolic link"),
            ("a file over the shell's own", lambda s: (s / kit_top_file).write_text("mine"), None,
             "would replace the shell's own"),
            ("a label too long", None, [self.source, "--out", out, "--label", "L" * 33],
             "ISO 9660 volume label"),
            ("a label with spaces", None, [self.source, "--out", out, "--label", "MY DISC"],
             "ISO 9660 volume label"),
            ("larger than a DVD", big_file, None, "more than a DVD"),
            ("an unknown option", None, [self.source, "--fast"], "usage: make-disc"),
        ]
        (self.tmp / "file.txt").write_text("a file\n")
        for what, change, args, message in cases:
            with self.subTest(what):
                shutil.rmtree(self.source, ignore_errors=True)
                shutil.rmtree(out, ignore_errors=True)
                write_source(self.source)
                if change:
                    change(self.source)
                out.mkdir()
                (out / "keep.txt").write_text("the author's\n")
                before = snapshot(self.tmp)
                result = make_disc(*(args or [self.source, "--out", out]))
                self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertIn(message, lines[0])
                self.assertTrue(lines[0].startswith("make-disc: "), lines[0])
                self.assertEqual(result.stdout, "")
                self.assertEqual(snapshot(self.tmp), before)


def process_start(pid: int) -> str:
    """A process's start time, as the kernel counts it: with its number, it names one process."""
    return Path(f"/proc/{pid}/stat").read_text().rsplit(") ", 1)[1].split()[19]


def own_leftovers(*folders: Path) -> list[str]:
    """The names that a run of make-disc gives its folders, in TMPDIR and beside the output."""
    return sorted(p.name for folder in folders for p in folder.iterdir()
                  if re.fullmatch(r"\.?make-disc\.\w{6}", p.name))


class InterruptedDiscTest(unittest.TestCase):
    """A run that is killed or whose author's folder changes under it: the next run finds nothing
    of it in the way, and no disc holds less than what was checked."""

    def setUp(self):
        if not (KIT / TOOLS / "make-disc").exists():
            self.fail("no kit in out/kit: scripts/package writes it")
        self.tmp = Path(tempfile.mkdtemp(prefix="make-disc-"))
        self.tmp.chmod(0o755)
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)
        self.source = self.tmp / "My Disc"
        self.out = self.tmp / "out"
        self.temporary = self.tmp / "tmpdir"
        self.temporary.mkdir()
        self.env = {**os.environ, "TMPDIR": str(self.temporary)}

    def test_a_killed_runs_leftovers_go_with_the_next_run_and_only_they(self):
        authors = write_source(self.source)
        # Folders of make-disc's names that are not a killed run's: one of a run that still goes
        # on (this test's process stands for it), one that no run of make-disc marked.
        running = self.tmp / ".make-disc.RUNS01"
        running.mkdir()
        (running / ".make-disc-owner").write_text(
            f"{os.getpid()} {process_start(os.getpid())}\n{self.out}\n")
        foreign = self.temporary / "make-disc.OTHER1"
        foreign.mkdir()
        (foreign / "keep.txt").write_text("not make-disc's\n")

        process = subprocess.Popen([str(MAKE_DISC), str(self.source), "--out", str(self.out)],
                                   env=self.env, start_new_session=True,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: process.poll() is None and os.killpg(process.pid, signal.SIGKILL))
        wait_for(lambda: [p for p in self.tmp.glob(".make-disc.*/folder/AutoPlay")
                          if p.parents[1] != running], "the disc's folder being written")
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        killed = set(own_leftovers(self.tmp, self.temporary)) - {running.name, foreign.name}
        self.assertEqual(len(killed), 2, "the killed run leaves its view and its stage")

        self.assert_made(make_disc(self.source, "--out", self.out, env=self.env))
        self.assertEqual(own_leftovers(self.tmp, self.temporary), [running.name, foreign.name])
        self.assertEqual((foreign / "keep.txt").read_text(), "not make-disc's\n")
        expected = {**shell_files(KIT), **authors}
        self.assertEqual(tree(self.out / "folder"), expected)
        self.assertEqual(image_tree(self.out / "disc.iso"), expected)

    def test_a_run_killed_while_it_put_its_disc_in_place_gives_the_previous_folder_back(self):
        write_source(self.source, ['href="#Programs/Missing.exe"'])  # the check stops this run
        self.out.mkdir()
        (self.out / "disc.iso").write_text("the previous image\n")
        stage = self.tmp / ".make-disc.KILLED"
        (stage / "previous-folder").mkdir(parents=True)
        (stage / "previous-folder" / "old.txt").write_text("the previous disc\n")
        gone = subprocess.Popen(["true"])
        gone.wait()
        (stage / ".make-disc-owner").write_text(f"{gone.pid} 1\n{self.out}\n")

        result = make_disc(self.source, "--out", self.out, env=self.env)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertEqual((self.out / "folder" / "old.txt").read_text(), "the previous disc\n")
        self.assertEqual(own_leftovers(self.tmp, self.temporary), [])

    def test_a_file_gone_between_the_check_and_the_copy_makes_no_disc(self):
        write_source(self.source)
        self.assert_made(make_disc(self.source, "--out", self.out, "--label", "FIRST",
                                   env=self.env))
        before = snapshot(self.out)
        # The kit with a checker that removes one of the author's files once it has checked
        # them: the moment between the check and the copy, without a race.
        kit = self.tmp / "kit"
        subprocess.run(["cp", "-al", str(KIT), str(kit)], check=True)
        checker = kit / TOOLS / "autorun-check"
        checker.rename(checker.with_name("autorun-check.real"))
        gone = self.source / "Content" / "Документы" / "Руководство пользователя.txt"
        checker.write_text('#!/bin/sh\n"$0.real" "$@"; status=$?\n'
                           f"rm -f '{gone}'\nexit $status\n")
        checker.chmod(0o755)
        env = {**self.env, "MAKE_DISC_KIT": str(kit)}
        result = make_disc(self.source, "--out", self.out, program=PROJECT / "tools" / "kit" /
                           "make-disc", env=env)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertFalse(gone.exists())
        message = result.stderr.strip().splitlines()[-1]
        self.assertIn("changed while the disc was made", message)
        self.assertIn("Content/Документы/Руководство пользователя.txt", message)
        self.assertIn(f"{self.out} is as it was", message)
        self.assertEqual(snapshot(self.out), before)
        self.assertEqual(volume_id(self.out / "disc.iso"), "FIRST")
        self.assertEqual(own_leftovers(self.tmp, self.temporary), [])

    def assert_made(self, result):
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


def listing(top: Path) -> dict[str, tuple]:
    """Names, sizes and times below top, without reading the files."""
    return {str(p): (p.lstat().st_size, p.lstat().st_mtime_ns) for p in top.rglob("*")}


@unittest.skipUnless(os.environ.get("DISPLAY"), "needs an X display (scripts/test-portable)")
class PreviewTest(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="start-shell-"))
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)

    def test_an_authors_folder_starts_with_the_kits_shell_and_nothing_is_written(self):
        source = self.tmp / "src"
        write_source(source)
        temporary = self.tmp / "tmpdir"
        temporary.mkdir()
        before = snapshot(source), listing(PROJECT / "out")
        process = subprocess.Popen([str(PROJECT / "scripts" / "start-shell"), str(source)],
                                   env={**os.environ, "TMPDIR": str(temporary)},
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        windows = wait_for(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", f"^{TITLE}$"],
            capture_output=True, text=True).stdout.split(), "the author's page in a window")
        subprocess.run(["xdotool", "windowfocus", "--sync", windows[0], "key", "Escape"],
                       check=True)
        _, errors = process.communicate(timeout=60)
        self.assertEqual(process.returncode, 0, errors.decode())
        self.assertEqual(list(temporary.glob("start-shell.*")), [])  # the linked view is gone
        self.assertEqual((snapshot(source), listing(PROJECT / "out")), before)


def root_available() -> bool:
    return os.geteuid() == 0 and (portable.ROOT / ".packages").exists()


@unittest.skipUnless(root_available(), "needs root and the plain Debian root (scripts/test-portable)")
class AuthorsDiscInTheRootTest(unittest.TestCase):
    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="make-disc-root-"))
        self.tmp.chmod(0o755)
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)

    def test_the_folder_shows_the_authors_page_and_starts_its_program(self):
        write_source(self.tmp / "src")
        out = self.tmp / "out"
        result = make_disc(self.tmp / "src", "--out", out)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        dist = portable.RootedDistribution(self.tmp, None)
        shell = portable.RootedShell(dist, None, folder=out / "folder")
        self.addCleanup(shell.stop)
        shell.wait_for_name(TITLE)
        # The read hints name only the run time's files, so the author's disc takes them all.
        complaints = [line for line in portable.pending_output(shell.process.stderr).splitlines()
                      if "read-hints.txt" in line]
        self.assertEqual(complaints, [])
        shell.click(*block_position(0))
        launched = wait_for(lambda: dist.recorded("launcher"), "the launcher")
        self.assertEqual(launched, [[str(portable.PLACE / "Programs" / "Setup.exe")]])

    def xorriso_unpacked(self) -> Path:
        """Debian's xorriso unpacked below the test's folder, with a wrapper that finds its
        libraries: as an author installs it, without changing the cached root."""
        debs = CACHE / "xorriso-debs"
        if not all(list(debs.glob(f"{name}_*.deb")) for name in XORRISO_PACKAGES):
            debs.mkdir(parents=True, exist_ok=True)
            subprocess.run(["apt-get", "download", *XORRISO_PACKAGES], cwd=debs, check=True,
                           capture_output=True)
        unpacked = self.tmp / "xorriso"
        for name in XORRISO_PACKAGES:
            deb = sorted(debs.glob(f"{name}_*.deb"))[-1]
            subprocess.run(["dpkg-deb", "-x", str(deb), str(unpacked)], check=True)
        wrapper = self.tmp / "bin" / "xorriso"
        wrapper.parent.mkdir()
        libs = f"{unpacked}/usr/lib/x86_64-linux-gnu:{unpacked}/lib/x86_64-linux-gnu"
        wrapper.write_text(
            f'#!/bin/sh\nLD_LIBRARY_PATH="{libs}" exec "{unpacked}/usr/bin/xorriso" "$@"\n')
        wrapper.chmod(0o755)
        return wrapper.parent

    def test_the_kit_makes_a_disc_apart_from_the_project(self):
        kit_parent = self.tmp / "unpacked"
        with tarfile.open(KIT_ARCHIVE) as archive:
            archive.extractall(kit_parent)
        kit = kit_parent / "autorun-kit"
        authors = write_source(self.tmp / "src")
        write_source(self.tmp / "broken", ['href="#Programs/Missing.exe"'])
        bin_folder = self.xorriso_unpacked()
        for path in [self.tmp, *self.tmp.rglob("*")]:
            os.chown(path, 1000, 1000, follow_symlinks=False)
        place = "/opt/autorun-kit"

        def in_root(*args, xorriso=True):
            path = (f"{bin_folder}:" if xorriso else "") + "/usr/bin:/bin"
            command = [str(portable.ENTER_ROOT), str(portable.ROOT), str(kit), place,
                       "--share", str(self.tmp), "--user", portable.USER, "--",
                       "env", "-i", f"PATH={path}", f"HOME={self.tmp}", f"TMPDIR={self.tmp}",
                       f"{place}/{TOOLS}/make-disc", *map(str, args)]
            return subprocess.run(command, capture_output=True, text=True, timeout=600)

        result = in_root(self.tmp / "src", "--out", self.tmp / "out", xorriso=False)
        self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
        self.assertIn("install the package xorriso", result.stderr)
        self.assertFalse((self.tmp / "out").exists())

        result = in_root(self.tmp / "broken", "--out", self.tmp / "out")
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)  # the kit's checker
        self.assertIn("missing.exe", result.stdout.lower(), result.stderr)

        result = in_root(self.tmp / "src", "--out", self.tmp / "out")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        expected = {**shell_files(kit), **authors}
        self.assertEqual(tree(self.tmp / "out" / "folder"), expected)
        self.assertEqual(image_tree(self.tmp / "out" / "disc.iso"), expected)


if __name__ == "__main__":
    unittest.main()

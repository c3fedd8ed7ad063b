"""Pages as today's discs carry them, in the real shell: frames that show documents, download
links, "Up" links and search pages, names of any script in an East Asian locale, and where the save
dialog first opens."""

import shutil
import struct
import subprocess
import tempfile
import time
import unittest
import zlib
from pathlib import Path

from harness import ShellTestCase, clipboard_text, run, wait_for, window_pixels
from pages import after_paint, block_position, page

PDF = (b"%PDF-1.1\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
       b"2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
       b"3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 300]>>endobj\n"
       b"trailer<</Root 1 0 R>>\n%%EOF\n")
PROGRAM = b"#!/bin/sh\n"


def png(width: int, height: int, rgb: tuple[int, int, int]) -> bytes:
    """A PNG of one colour."""
    def chunk(kind: bytes, data: bytes) -> bytes:
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def japanese_locale(folder: Path) -> dict:
    """The environment of a Japanese user (ja_JP.UTF-8, compiled into folder when the machine
    lacks it)."""
    env = {"LANG": "ja_JP.UTF-8", "LC_ALL": "ja_JP.UTF-8"}
    installed = run("locale", "-a", check=False).lower().split()
    if not any(name in ("ja_jp.utf8", "ja_jp.utf-8") for name in installed):
        folder.mkdir(parents=True, exist_ok=True)
        subprocess.run(["localedef", "-i", "ja_JP", "-f", "UTF-8", str(folder / "ja_JP.UTF-8")],
                       check=True, capture_output=True)
        env["LOCPATH"] = str(folder)
    return env


class PagesTest(ShellTestCase):
    def open_menu_on(self, shell, index):
        shell.click(*block_position(index), button=3)
        return wait_for(lambda: (shell.dialogs() or [None])[0], "a context menu")

    def choose_only_item(self, shell, menu):
        width, height = run("xdotool", "getwindowgeometry", menu).split()[-1].split("x")
        run("xdotool", "mousemove", "--window", menu, str(int(width) // 2),
            str(int(height) // 2), "click", "1")
        wait_for(lambda: menu not in shell.windows(), "the menu to close")

    def answer_save_dialog(self, shell, target=None):
        """Confirms the save dialog: with the name it proposes, or with target typed in."""
        dialog = wait_for(lambda: (shell.dialogs() or [None])[0], "the save dialog")
        shell.focus(dialog)
        time.sleep(0.3)  # the dialog fills its folder view first
        if target is not None:
            run("xdotool", "key", "--clearmodifiers", "ctrl+a")
            run("xdotool", "type", "--delay", "5", str(target))
        run("xdotool", "key", "--clearmodifiers", "Return")
        wait_for(lambda: dialog not in shell.windows(), "the dialog to close")

    def proposed_name(self, shell, expected: str) -> str:
        """The file name that the save dialog proposes, copied out of its name field (given some
        time to become expected, as the clipboard may still hold an earlier text)."""
        dialog = wait_for(lambda: (shell.dialogs() or [None])[0], "the save dialog")
        shell.focus(dialog)
        time.sleep(0.3)
        run("xdotool", "key", "--clearmodifiers", "ctrl+a")
        run("xdotool", "key", "--clearmodifiers", "ctrl+c")
        try:
            wait_for(lambda: clipboard_text() == expected, "the proposed name", timeout=5)
        except AssertionError:
            pass
        return clipboard_text()

    def test_frames_show_their_documents_and_hand_nothing_out(self):
        frame = page("frame", ['href="../Docs/guide.txt"'])
        body = ('<iframe src="../Docs/manual.pdf" style="position:absolute; left:0; top:300px; '
                'width:300px; height:150px"></iframe>'
                '<embed src="../Docs/manual.pdf" type="application/pdf" style="position:absolute; '
                'left:320px; top:300px; width:200px; height:150px">'
                '<object data="../Docs/manual.pdf" style="position:absolute; left:540px; '
                'top:300px; width:200px; height:150px"></object>'
                '<iframe src="../Programs/Setup.exe"></iframe><iframe src="../Docs/"></iframe>'
                '<iframe src="frame.html#Programs/Setup.exe"></iframe>'
                '<iframe src="../Docs/blue.png" style="position:absolute; left:0; top:480px; '
                'width:120px; height:80px; border:0"></iframe>'
                '<iframe src="frame.html" style="position:absolute; left:400px; top:0; '
                'width:400px; height:200px; border:0"></iframe>')
        pages = {"index.html": page("frames", [], body, after_paint(
            "setTimeout(function () { document.title = 'shown'; }, 2000);")),
                 "frame.html": frame}
        shell = self.start(pages, files={"Docs/manual.pdf": PDF, "Docs/guide.txt": "guide\n",
                                         "Docs/blue.png": png(120, 80, (0, 0, 255)),
                                         "Programs/Setup.exe": PROGRAM})
        shell.wait_for_name("shown")
        time.sleep(1)
        self.assertEqual(self.dist.recorded("open"), [])
        self.assertEqual(self.dist.recorded("launcher"), [])
        self.assertEqual(shell.dialogs(), [])
        # The image frame shows its picture in place.
        pixels = window_pixels(shell.window, f"40x40+40+{480 + 41 + 20}")
        self.assertTrue(all(b > 200 and r < 60 and g < 60 for r, g, b in pixels), pixels[:3])
        # What the user clicks in a frame keeps its route.
        x, y = block_position(0)
        shell.click(400 + x, y)
        opened = wait_for(lambda: self.dist.recorded("open"), "the desktop's application")
        self.assertEqual(opened, [[str(self.dist.root / "Docs" / "guide.txt")]])
        self.assertEqual(self.dist.recorded("launcher"), [])

    def test_a_download_link_saves_the_file_with_its_name(self):
        data = bytes(range(256)) * 64
        pages = {"index.html": page("start", ['href="../Docs/Guide.bin" download="Руководство.bin"',
                                              'href="../Docs/Guide.bin" download'])}
        shell = self.start(pages, files={"Docs/Guide.bin": data})
        shell.wait_for_name("start")
        (self.tmp / "saved").mkdir()
        # With the attribute's name; without one, the name of the file, as the menu's save
        # proposes it.
        for index, name, target in ((0, "Руководство.bin", self.tmp / "saved" / "first.bin"),
                                    (1, "guide.bin", self.tmp / "saved" / "second.bin")):
            shell.click(*block_position(index))
            self.assertEqual(self.proposed_name(shell, name), name)
            self.answer_save_dialog(shell, target)
            wait_for(lambda: target.exists() and target.stat().st_size == len(data), "the copy")
            self.assertEqual(target.read_bytes(), data)
        self.assertEqual(shell.name(), "start")
        self.assertEqual(self.dist.recorded("open"), [])

    def test_up_links_and_search_pages_are_shown(self):
        index = page("start", ['href="search.html?q=abc"'],
                     '<a href="index.html#" style="position:fixed; left:20px; top:300px; '
                     'width:220px; height:50px; display:block; background:#cde">up</a>',
                     after_paint("scrollTo(0, 700); document.title = 'scrolled';"
                                 " addEventListener('scroll', function () {"
                                 " if (scrollY === 0) document.title = 'top'; });"))
        search = page(None, [], "", "document.title = 'search ' + location.search;")
        shell = self.start({"index.html": index, "search.html": search})
        shell.wait_for_name("scrolled")
        shell.click(100, 325)  # the "Up" link: the top of this page, no box
        shell.wait_for_name("top")
        self.assertEqual(shell.dialogs(), [])
        shell.click(*block_position(0))
        shell.wait_for_name("search ?q=abc")
        self.assertEqual(shell.dialogs(), [])
        self.assertEqual(self.dist.recorded("open"), [])

    def test_names_of_any_script_open_save_and_start_in_a_japanese_locale(self):
        locale_folder = Path(tempfile.mkdtemp(prefix="shell-locale-"))
        self.addCleanup(shutil.rmtree, locale_folder, ignore_errors=True)
        settings = [f"{k}={v}" for k, v in japanese_locale(locale_folder).items()]
        names = ["Руководство.txt", "テスト資料 その2.txt"]
        files = {f"Docs/{name}": f"{name}\n" for name in names}
        files["Programs/テスト.exe"] = PROGRAM
        links = [f'href="../Docs/{name}"' for name in names] + ['href="index.html#Programs/テスト.exe"']
        shell = self.start({"index.html": page("start", links)}, files=files,
                           wrap=("env", "-u", "LANGUAGE", *settings))
        shell.wait_for_name("start")
        for count, name in enumerate(names, start=1):
            shell.click(*block_position(count - 1))
            records = wait_for(lambda: len(self.dist.recorded("open")) >= count and
                               self.dist.recorded("open"), f"the application for {name}")
            self.assertEqual(records[count - 1], [str(self.dist.root / "Docs" / name)])
            self.assertEqual(shell.dialogs(), [], f"a message for {name}")
        shell.click(*block_position(2))
        started = wait_for(lambda: self.dist.recorded("launcher"), "the launcher")
        self.assertEqual(started, [[str(self.dist.root / "Programs" / "テスト.exe")]])
        target = self.tmp / "saved" / "copy.txt"
        target.parent.mkdir()
        self.choose_only_item(shell, self.open_menu_on(shell, 1))
        self.assertEqual(self.proposed_name(shell, names[1].lower()), names[1].lower())
        self.answer_save_dialog(shell, target)
        wait_for(lambda: target.exists(), "the copy")
        self.assertEqual(target.read_text(encoding="utf-8"), f"{names[1]}\n")

    def test_the_save_dialog_opens_in_downloads_then_where_the_last_save_went(self):
        pages = {"index.html": page("start", ['href="../Docs/guide.txt"'])}
        downloads = self.tmp / "xdg" / "home" / "Загрузки"

        def prepare(dist):
            downloads.mkdir(parents=True)
            (Path(dist.xdg["XDG_CONFIG_HOME"]) / "user-dirs.dirs").write_text(
                'XDG_DOWNLOAD_DIR="$HOME/Загрузки"\n', encoding="utf-8")
        shell = self.start(pages, files={"Docs/Guide.txt": "guide\n"}, prepare=prepare)
        shell.wait_for_name("start")
        self.choose_only_item(shell, self.open_menu_on(shell, 0))
        self.answer_save_dialog(shell)  # the proposed name, in the first folder
        wait_for(lambda: (downloads / "guide.txt").exists(), "the copy in Downloads")
        elsewhere = self.tmp / "elsewhere"
        elsewhere.mkdir()
        self.choose_only_item(shell, self.open_menu_on(shell, 0))
        self.answer_save_dialog(shell, elsewhere / "second.txt")
        wait_for(lambda: (elsewhere / "second.txt").exists(), "the second copy")
        self.choose_only_item(shell, self.open_menu_on(shell, 0))
        self.answer_save_dialog(shell)
        wait_for(lambda: (elsewhere / "guide.txt").exists(), "the third copy, where the last went")
        # Nothing went into the folder the shell runs from (its working folder).
        self.assertEqual(sorted(p.name for p in self.dist.root.glob("*.txt")), [])


if __name__ == "__main__":
    unittest.main()

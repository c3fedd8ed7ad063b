"""Fragment links and same-document navigations in the real shell: the page's own handlers have
their say first, pop-ups and frames are asked too, and a disc mastered in capitals works."""

import unittest
from pathlib import Path

from harness import ShellTestCase, wait_for, window_pixels
from pages import after_paint, block_position, page

# The start page shows its history length and fragment in its title: a navigation that should
# not have happened shows in the caption.
START_SCRIPT = """
function show() { document.title = 'start ' + history.length + location.hash; }
show(); window.addEventListener('hashchange', show);
"""

SETUP = {"Programs/Setup.exe": b"#!/bin/sh\n"}


class FragmentLinkTest(ShellTestCase):
    def start_with(self, links, body="", script="", extra_pages=None):
        pages = {"index.html": page("start", links, body=body, script=START_SCRIPT + script)}
        pages.update(extra_pages or {})
        shell = self.start(pages, files=SETUP)
        shell.wait_for_name("start 1")
        return shell

    def wait_for_launches(self, count):
        return wait_for(lambda: len(self.dist.recorded("launcher")) >= count and
                        self.dist.recorded("launcher"), f"{count} start(s) of the launcher")

    def setup_path(self):
        return str(self.dist.root / "Programs" / "Setup.exe")

    def test_cancelled_fragment_links_start_nothing_and_the_plain_one_starts(self):
        shell = self.start_with(
            ['href="#Programs/Setup.exe" onclick="return false"',
             'href="#Programs/Setup.exe"',  # link 1: cancelled by the listener below
             'href="#Programs/Setup.exe" onclick="return confirm(\'Установить?\')"',
             'href="#Programs/Setup.exe"'],
            script="document.getElementById('l1').addEventListener('click',"
                   " function (e) { e.preventDefault(); });")
        shell.click(*block_position(0))
        shell.click(*block_position(1))
        shell.click(*block_position(2))
        dialog = shell.wait_for_dialog()  # the page's question; the user answers Cancel
        shell.key("Escape", dialog)
        wait_for(lambda: not shell.dialogs(), "the question to close")
        shell.click(*block_position(3))
        # The links are handled in the order clicked: one start, from the last link.
        records = self.wait_for_launches(1)
        self.assertEqual(records, [[self.setup_path()]])
        self.assertEqual(shell.name(), "start 1")

    def test_popup_to_the_pages_own_program_fragment_starts_it_and_keeps_the_page(self):
        shell = self.start_with(['href="index.html#Programs/Setup.exe" target="_blank"'])
        shell.click(*block_position(0))
        self.assertEqual(self.wait_for_launches(1), [[self.setup_path()]])
        self.assertEqual(shell.name(), "start 1")
        self.assertEqual(shell.windows(), [shell.window])

    def test_fragment_link_in_an_iframe_starts_the_program(self):
        frame = page("frame", ['href="#Programs/Setup.exe"'])
        # The page's load waits for its frame: once it has loaded and painted, the frame's link is
        # on the screen.
        shell = self.start_with(
            [], body='<iframe src="frame.html" style="position:absolute; left:0; top:0; '
                     'width:600px; height:300px; border:0"></iframe>',
            script=after_paint("document.title = 'framed ' + history.length;"),
            extra_pages={"frame.html": frame})
        shell.wait_for_name("framed 1")
        shell.click(*block_position(0))
        self.assertEqual(self.wait_for_launches(1), [[self.setup_path()]])
        self.assertEqual(shell.name(), "framed 1")


class CapitalDiscTest(ShellTestCase):
    """A copy of the distribution folder with every name in capitals, as disc tools write them."""

    def test_starts_shows_its_title_and_an_image_named_in_another_case(self):
        red = bmp(40, 40, (255, 0, 0))
        pages = {"index.html": page(
            "Capitals", ['href="#Programs/Setup.exe"'],
            body='<input id="field" required style="position:absolute; left:300px; top:300px">'
                 '<img src="Images/Logo.Bmp" style="position:absolute; left:300px; top:200px; '
                 'width:40px; height:40px" onload="document.title = \'Capitals \' + '
                 'this.naturalWidth + (document.getElementById(\'field\').validationMessage ? '
                 '\' translated\' : \' untranslated\')">'),
            "images/logo.bmp": red}
        shell = self.start(pages, files=SETUP, prepare=to_capitals, program="AUTORUN")
        # The picture has loaded, and the engine's own texts come from the disc's locale files.
        shell.wait_for_name("Capitals 40 translated")
        # The picture is painted some time after it has loaded.
        wait_for(lambda: all(p == (255, 0, 0) for p in
                             window_pixels(shell.window, f"10x10+315+{200 + 15 + 41}")),
                 "the picture on the screen")
        shell.click(*block_position(0))
        records = wait_for(lambda: self.dist.recorded("launcher"), "the launcher")
        self.assertEqual(records, [[str(self.dist.root / "PROGRAMS" / "SETUP.EXE")]])


def bmp(width, height, rgb):
    """A 24-bit BMP of one colour."""
    import struct
    row = bytes((rgb[2], rgb[1], rgb[0])) * width
    row += b"\0" * (-len(row) % 4)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def to_capitals(dist):
    """Renames every file and folder below the distribution folder to its upper-case name."""
    for path in sorted(Path(dist.root).rglob("*"), key=lambda p: len(p.parts), reverse=True):
        path.rename(path.with_name(path.name.upper()))


if __name__ == "__main__":
    unittest.main()

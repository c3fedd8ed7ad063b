"""Pages that make the engine report something thousands of times a second, in the real shell:
the caption follows a title flood and the window stays responsive, and a flood of console
messages does not stop the shell on a standard error that nobody reads."""

import unittest

from harness import ShellTestCase, wait_for
from pages import after_paint, block_position, page

BACK_BUTTON = (48, 20)  # the middle of the Back button, in window coordinates

# Sets the title 40 times in each turn of the page's event loop, which comes every few
# milliseconds: about ten thousand titles a second, for as long as the page is shown.
TITLE_FLOOD = ("var n = 0; function tick() { for (var i = 0; i < 40; ++i)"
               " document.title = 'flood ' + (++n); setTimeout(tick, 0); }")


class TitleFloodTest(ShellTestCase):
    def start_flooding(self, links, files=None):
        shell = self.start({"index.html": page("start", links,
                                               script=TITLE_FLOOD + after_paint("tick();")),
                            "landed.html": page("landed", [])}, files=files)
        wait_for(lambda: shell.name().startswith("flood "), "the flood")
        return shell

    def test_the_caption_follows_and_a_link_is_followed(self):
        shell = self.start_flooding(['href="landed.html"'])
        first = int(shell.name().split()[1])
        wait_for(lambda: int(shell.name().split()[1]) > first + 1000, "the caption to follow")
        shell.click(*block_position(0))
        shell.wait_for_name("landed")
        shell.close_by_title_bar()  # (Esc would go to the page, which took the click)
        self.assertEqual(shell.wait_for_exit(), 0)

    def test_a_program_link_starts_its_program(self):
        shell = self.start_flooding(['href="../Programs/tool.exe"'],
                                    files={"Programs/tool.exe": "program\n"})
        shell.click(*block_position(0))
        records = wait_for(lambda: self.dist.recorded("launcher"), "the launcher")
        self.assertEqual(records, [[str(self.dist.root / "Programs" / "tool.exe")]])
        self.assertTrue(shell.name().startswith("flood "))  # the page stays


class FragmentFloodTest(ShellTestCase):
    def test_back_works_while_the_page_changes_its_fragment(self):
        # Each fragment navigation is asked of the shell before it happens. (The engine lets a
        # page make only so many navigations in ten seconds, so such a page's own links go dead
        # for as long as it goes on; the shell's own controls must not.)
        flood = ("var n = 0; function tick() { for (var i = 0; i < 40; ++i) location.hash = 'f' +"
                 " (++n); document.title = 'hash ' + n; setTimeout(tick, 0); }")
        shell = self.start({"index.html": page("start", ['href="flood.html"'],
                                               script=after_paint("document.title = 'ready';")),
                            "flood.html": page(None, [], script=flood + after_paint("tick();"))})
        shell.wait_for_name("ready")
        shell.click(*block_position(0))
        wait_for(lambda: shell.name().startswith("hash ") and int(shell.name().split()[1]) > 2000,
                 "the fragments")
        shell.click_window(*BACK_BUTTON)
        wait_for(lambda: shell.name() in ("start", "ready"), "the start page")
        shell.close_by_title_bar()
        self.assertEqual(shell.wait_for_exit(), 0)


class ConsoleFloodTest(ShellTestCase):
    def test_a_link_is_followed_after_a_console_flood(self):
        # About six megabytes of errors at once: far more than a pipe holds.
        flood = "for (var i = 0; i < 100000; ++i) console.error('flood message number ' + i);"
        shell = self.start({"index.html": page("start", ['href="landed.html"'],
                                               script=after_paint(flood + " document.title ="
                                                                  " 'logged';")),
                            "landed.html": page("landed", [])})
        shell.wait_for_name("logged")
        shell.click(*block_position(0))
        shell.wait_for_name("landed")
        shell.close_by_title_bar()  # (Esc would go to the page, which took the click)
        self.assertEqual(shell.wait_for_exit(), 0)


if __name__ == "__main__":
    unittest.main()

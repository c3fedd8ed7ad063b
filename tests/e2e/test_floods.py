"""Pages that make the engine report something thousands of times a second, in the real shell:
the caption follows a title flood and the window stays responsive, and a flood of console
messages does not stop the shell on a standard error that nobody reads."""

import unittest

from harness import ShellTestCase, wait_for
from pages import after_paint, block_position, page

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

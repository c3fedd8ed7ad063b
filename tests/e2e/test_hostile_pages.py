"""Pages that misbehave, in the real shell: pop-up storms and desktop handlers asked for by a page
from the web, a renderer process that dies, and pages that loop or eat memory."""

import os
import signal
import time
import unittest

from harness import ShellTestCase, wait_for
from pages import after_paint, block_position, page

BACK_BUTTON = (48, 20)  # the middle of the Back button, in window coordinates
ERROR_TITLE = "Не удалось показать страницу"
ERROR_PAGE_LINK = (180, 120)  # the error page's link to the start page, in page coordinates
QUIET_WINDOW = 5.0  # seconds in which a page's timer goes on asking, and nothing may be handed over


def clicks_mark_the_title(links):
    """Links whose clicks also show in the title ("clicked 1", "clicked 2", ...)."""
    return [f'{attributes} onclick="document.title = \'clicked {i + 1}\'; {action}"'
            for i, (attributes, action) in enumerate(links)]


class WebPagePopupAndSchemeTest(ShellTestCase):
    """The recorder is the desktop's application for http, mailto and "zzz-handler:"."""

    def start_at_web_page(self, name, web_page):
        server = self.serve({name: web_page})
        shell = self.start({"index.html": page("start", [f'href="{server.url}{name}"'])})
        shell.wait_for_name("start")
        shell.click(*block_position(0))
        return shell, server

    def test_timer_of_a_web_page_hands_over_nothing(self):
        server = self.serve({})
        attempts = (f"window.open('{server.url}away' + n); window.open('mailto:t@example.org');"
                    " window.open('zzz-handler:popup'); window.open('');"
                    " location.href = (n % 2 ? 'mailto:nav@example.org' : 'zzz-handler:nav');")
        script = ("var n = 0; document.title = 'timer started';"
                  f" setInterval(function () {{ {attempts} n++; document.title = 'tick ' + n; }},"
                  " 50);")
        (self.tmp / "web" / "timer.html").write_text(page("timer", [], script=script))
        shell = self.start({"index.html": page("start", [f'href="{server.url}timer.html"'])})
        shell.wait_for_name("start")
        shell.click(*block_position(0))
        wait_for(lambda: shell.name().startswith("tick "), "the page's timer")
        time.sleep(QUIET_WINDOW)  # the page keeps asking all this time
        ticks = int(shell.name().split()[1])
        self.assertGreater(ticks, 10)
        self.assertEqual(self.dist.recorded("open"), [])
        self.assertEqual(shell.windows(), [shell.window])

    def test_one_click_hands_over_one_address(self):
        server = self.serve({})
        storm = (f"for (var i = 0; i < 20; i++) window.open('{server.url}away' + i);"
                 " var n = 0; var t = setInterval(function () {"
                 f" window.open('{server.url}later'); if (++n === 10) {{ clearInterval(t);"
                 " document.title = 'storm over'; } }, 50);")
        links = [f'onclick="{storm}"', f'onclick="window.open(\'{server.url}marker\')"']
        # The caption follows the engine's title at once, before the page has loaded: the page
        # says when it is on the screen, ready for the clicks.
        ready = after_paint("document.title = 'storm ready';")
        (self.tmp / "web" / "storm.html").write_text(page("storm", links, script=ready))
        start = page("start", [f'href="{server.url}storm.html"'],
                     script=after_paint("document.title = 'start ready';"))
        shell = self.start({"index.html": start})
        shell.wait_for_name("start ready")
        shell.click(*block_position(0))
        # The storm's link is where the start page's was: to the window the next click can be the
        # second click of a double click.
        shell.wait_for_name("storm ready")
        shell.click(*block_position(0))
        shell.wait_for_name("storm over")
        shell.click(*block_position(1))  # one more gesture, one more address
        records = wait_for(lambda: len(self.dist.recorded("open")) >= 2 and
                           self.dist.recorded("open"), "the second address")
        self.assertEqual(records, [[f"{server.url}away0"], [f"{server.url}marker"]])

    def test_custom_scheme_from_a_web_page_never_reaches_its_program(self):
        links = clicks_mark_the_title([
            ('href="zzz-handler:link"', ""),
            ("", "window.open('zzz-handler:popup')"),
            ("", "location.href = 'zzz-handler:script'"),
            ('href="mailto:someone@example.org"', ""),
        ])
        shell, _ = self.start_at_web_page("schemes.html", page("schemes", links))
        shell.wait_for_name("schemes")
        for i in range(3):
            shell.click(*block_position(i))
            shell.wait_for_name(f"clicked {i + 1}")
        shell.click(*block_position(3))  # mailto: by a click is handed over, once
        records = wait_for(lambda: self.dist.recorded("open"), "the mail program")
        self.assertEqual(records, [["mailto:someone@example.org"]])
        self.assertTrue(shell.name().startswith("clicked "))  # the page stays
        self.assertEqual(shell.dialogs(), [])

    def test_mail_and_program_schemes_from_local_content(self):
        shell = self.start({"index.html": page("start", ['href="mailto:someone@example.org"',
                                                         'href="zzz-handler:local"'])})
        shell.wait_for_name("start")
        shell.click(*block_position(0))
        first = wait_for(lambda: self.dist.recorded("open"), "the mail program")
        self.assertEqual(first, [["mailto:someone@example.org"]])
        shell.click(*block_position(1))
        both = wait_for(lambda: len(self.dist.recorded("open")) == 2 and
                        self.dist.recorded("open"), "the scheme's program")
        self.assertEqual(both[1], ["zzz-handler:local"])
        self.assertEqual(shell.name(), "start")


# Each load of these pages gives a title of its own, so that a page that came back shows.
STAMP = "document.title = '{name} ' + Date.now();"


class RendererDeathTest(ShellTestCase):
    def start_stamped(self):
        pages = {"index.html": page(None, ['href="page2.html"'], script=STAMP.format(name="start")),
                 "page2.html": page(None, [], script=STAMP.format(name="second"))}
        shell = self.start(pages)
        wait_for(lambda: shell.name().startswith("start "), "the start page")
        return shell

    def kill_renderer(self, shell):
        for pid in wait_for(shell.renderers, "the page's renderer process"):
            os.kill(pid, signal.SIGKILL)

    def kill_and_wait_for_return(self, shell, name):
        before = shell.name()
        self.kill_renderer(shell)
        wait_for(lambda: shell.name().startswith(name + " ") and shell.name() != before,
                 f"the page {name!r} to come back (caption {shell.name()!r})")
        self.assertTrue(shell.alive())

    def kill_and_wait_for_error_page(self, shell):
        self.kill_renderer(shell)
        shell.wait_for_name(ERROR_TITLE)
        self.assertTrue(shell.alive())

    def test_on_the_start_page(self):
        shell = self.start_stamped()
        self.kill_and_wait_for_return(shell, "start")
        self.kill_and_wait_for_error_page(shell)
        shell.click_window(*BACK_BUTTON)
        wait_for(lambda: shell.name().startswith("start "), "Back to the start page")
        shell.key("Escape")
        self.assertEqual(shell.wait_for_exit(), 0)

    def test_after_a_navigation(self):
        shell = self.start_stamped()
        shell.click(*block_position(0))
        wait_for(lambda: shell.name().startswith("second "), "the second page")
        self.kill_and_wait_for_return(shell, "second")
        self.kill_and_wait_for_error_page(shell)
        shell.click_until(*ERROR_PAGE_LINK, lambda: shell.name().startswith("start "),
                          "the start page from the error page")
        shell.click_window(*BACK_BUTTON)
        shell.wait_for_name(ERROR_TITLE)
        shell.click_window(*BACK_BUTTON)
        wait_for(lambda: shell.name().startswith("second "), "Back to the second page")
        shell.key("Escape")
        self.assertEqual(shell.wait_for_exit(), 0)


class BusyPageTest(ShellTestCase):
    """The window answers Esc and closing while the page's renderer is busy for good."""

    # Just before it starts, the page hands an address to the desktop (the recorder), which says
    # that the loop has begun: a title would not be read from a page that never gives way again.
    START = "setTimeout(function () { window.open('http://127.0.0.1:9/busy'); "
    LOOP = START + "for (;;) {} }, 100);"
    # About 1 GiB held, 32 MiB more allocated and let go all the time.
    EAT = (START + "var held = []; for (;;) { held.push(new Uint8Array(32 << 20).fill(1));"
           " if (held.length > 32) held.shift(); } }, 100);")

    def start_busy(self, script):
        shell = self.start({"index.html": page("start", [], script=script)})
        wait_for(lambda: self.dist.recorded("open"), "the page to start its loop")
        return shell

    def test_esc_while_a_script_loops(self):
        shell = self.start_busy(self.LOOP)
        shell.key("Escape")
        self.assertEqual(shell.wait_for_exit(), 0)

    def test_closing_while_a_script_loops(self):
        shell = self.start_busy(self.LOOP)
        shell.close_by_title_bar()
        self.assertEqual(shell.wait_for_exit(), 0)

    def test_esc_while_a_page_eats_memory(self):
        shell = self.start_busy(self.EAT)
        shell.key("Escape")
        self.assertEqual(shell.wait_for_exit(), 0)


if __name__ == "__main__":
    unittest.main()

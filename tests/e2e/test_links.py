"""Clicking the links of local content in the real shell: programs, documents, folders, pages,
web pages and pop-ups, and what a page from the web may not do."""

import time
import unittest

from harness import ShellTestCase, file_url, wait_for
from pages import block_position, page

# The start page reports its own fragment changes and history length in its title, so that a
# navigation that should have been cancelled shows in the caption.
START_SCRIPT = """
document.title = 'start ' + history.length + location.hash;
window.addEventListener('hashchange', () => {
  document.title = 'start ' + history.length + location.hash; });
"""


class LinkTest(ShellTestCase):
    def start_with(self, links, extra_pages=None, files=None):
        pages = {"index.html": page("start", links, script=START_SCRIPT),
                 "page2.html": page("Page two", []),
                 "popup.html": page("Popup page", []),
                 "Docs/Guide.TXT": "a guide\n"}
        pages.update(extra_pages or {})
        files = {"Programs/Setup.exe": b"#!/bin/sh\n", **(files or {})}
        shell = self.start(pages, files=files)
        shell.wait_for_name("start 1")
        return shell

    def assert_page_stays(self, shell):
        # The launcher's record has arrived; a fragment navigation would have changed the title
        # by now, since it happens before the shell hears of it.
        time.sleep(0.5)
        self.assertEqual(shell.name(), "start 1")
        self.assertEqual(shell.dialogs(), [])

    def test_program_links_start_the_launcher_and_keep_the_page(self):
        # A fragment naming a program below the folder of the shell, and a direct .exe link.
        shell = self.start_with(['href="index.html#Programs/Setup.exe"',
                                 'href="../Programs/Setup.exe"'])
        expected = [str(self.dist.root / "Programs" / "Setup.exe")]
        for count, link in ((1, 0), (2, 1)):
            shell.click(*block_position(link))
            records = wait_for(lambda: len(self.dist.recorded("launcher")) == count and
                               self.dist.recorded("launcher"), f"the launcher from link {link}")
            self.assertEqual(records, [expected] * count)
            self.assert_page_stays(shell)

    def test_document_and_folder_open_with_the_desktop_application(self):
        shell = self.start_with(['href="Docs/guide.txt"', 'href="Docs/"'])
        shell.click(*block_position(0))
        first = wait_for(lambda: self.dist.recorded("open"), "the document's application")
        self.assertEqual(first, [[str(self.dist.root / "Content" / "Docs" / "Guide.TXT")]])
        shell.click(*block_position(1))
        both = wait_for(lambda: len(self.dist.recorded("open")) == 2 and self.dist.recorded("open"),
                        "the file manager")
        self.assertEqual(both[1], [str(self.dist.root / "Content" / "Docs")])
        self.assertEqual(self.dist.recorded("launcher"), [])
        self.assertEqual(shell.name(), "start 1")

    def test_local_page_is_shown(self):
        shell = self.start_with(['href="page2.html"'])
        shell.click(*block_position(0))
        shell.wait_for_name("Page two")
        self.assertEqual(self.dist.recorded("open"), [])

    def test_web_page_is_shown(self):
        server = self.serve({"web.html": page("Web page", [])})
        shell = self.start_with([f'href="{server.url}web.html"'])
        shell.click(*block_position(0))
        shell.wait_for_name("Web page")

    def test_popups_never_make_a_window(self):
        server = self.serve({})
        shell = self.start_with(
            ['href="popup.html" target="_blank"',
             f'onclick="window.open(\'{server.url}away.html\')"'])
        shell.click(*block_position(1))
        record = wait_for(lambda: self.dist.recorded("open"), "the web browser")
        self.assertEqual(record, [[f"{server.url}away.html"]])
        shell.click(*block_position(0))
        shell.wait_for_name("Popup page")
        self.assertEqual(shell.windows(), [shell.window])


class WebPageMayNotReachLocalFilesTest(ShellTestCase):
    """A page served over http must not make the shell start, open or explore anything local."""

    def test_links_scripts_and_popups_of_a_web_page(self):
        files = {"Programs/Setup.exe": b"#!/bin/sh\n"}
        # The start page leads to the web page; everything the web page tries is then watched.
        server = self.serve({})
        shell = self.start({"index.html": page("start", [f'href="{server.url}evil.html"']),
                            "Docs/Guide.txt": "text\n", "page2.html": page("Page two", [])},
                           files=files)
        root = self.dist.root
        exe, doc = f"file://{root}/Programs/Setup.exe", f"file://{root}/Content/Docs/Guide.txt"
        attempts = [f'href="{exe}"', f'href="{doc}"', f'href="{file_url(root / "Content")}/"',
                    f'href="{file_url(root / "Content" / "index.html")}#Programs/Setup.exe"',
                    f'onclick="window.open(\'{file_url(root / "Content" / "page2.html")}\')"',
                    f'onclick="location.href=\'{exe}\'"',
                    f'href="{server.url}second.html"']  # last: shows that the clicks arrive
        (self.tmp / "web" / "second.html").write_text(page("Second web page", []))
        (self.tmp / "web" / "evil.html").write_text(
            page("Web page", attempts, body=f'<iframe src="{exe}"></iframe>'), encoding="utf-8")
        shell.wait_for_name("start")
        shell.click(*block_position(0))
        shell.wait_for_name("Web page")
        for i in range(len(attempts) - 1):
            shell.click(*block_position(i))
            time.sleep(0.5)
        self.assertEqual(shell.name(), "Web page")
        shell.click(*block_position(len(attempts) - 1))
        shell.wait_for_name("Second web page")
        self.assertEqual(self.dist.recorded("launcher"), [])
        self.assertEqual(self.dist.recorded("open"), [])
        self.assertEqual(shell.dialogs(), [])


if __name__ == "__main__":
    unittest.main()

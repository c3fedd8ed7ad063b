"""autorun-check agrees with the real shell: a sample of the check fixture's links is clicked in
the shell, and what happens (the launcher's arguments, the desktop application's arguments, the
message box, the page shown) is what autorun-check said the shell would do with that link."""

import html
import json
import os
import re
import subprocess
import time
import unittest
from pathlib import Path

from harness import ShellTestCase, wait_for
from pages import block_position, page

TOOL = os.environ.get("AUTORUN_CHECK", "autorun-check")
FIXTURE = Path(__file__).resolve().parents[1] / "autorun-check" / "fixture"

# Fixture links by line of fixture/Content/index.html; the ones that show another page come
# last, since the shell leaves the start page for them.
SAMPLE_LINES = [10, 11, 12, 38, 15, 16, 17, 18, 19, 20, 24, 25, 26, 27, 30, 21]

OPEN_FAILED_CAPTION = "Не удалось открыть файл"


def fixture_links(lines):
    """The attribute text of the <a> elements on the given lines of the fixture's start page."""
    text = (FIXTURE / "Content" / "index.html").read_text(encoding="utf-8").splitlines()
    links = []
    for line in lines:
        match = re.search(r"<a (.*?)>", text[line - 1])
        assert match, f"no link on line {line}"
        links.append(match.group(1))
    return links


def fixture_files():
    """The fixture's files outside Content and AutoPlay (programs and documents)."""
    files = {}
    for path in FIXTURE.rglob("*"):
        relative = path.relative_to(FIXTURE)
        if path.is_file() and relative.parts[0] not in ("Content", "AutoPlay"):
            files[str(relative)] = path.read_bytes()
    return files


class AgreementTest(ShellTestCase):
    def test_clicked_links_do_what_the_check_says(self):
        links = fixture_links(SAMPLE_LINES)
        pages = {"index.html": page("start", links),
                 "page2.html": page("Page two", [], body='<h1 id="details">Details</h1>'),
                 "help.html": page("Help", []),
                 "search.html": page("Search", [])}
        shell = self.start(pages, files=fixture_files())
        shell.wait_for_name("start")

        done = subprocess.run([TOOL, "--json", str(self.dist.root)], capture_output=True,
                              text=True, timeout=120)
        self.assertIn(done.returncode, (0, 1), done.stderr)
        report = json.loads(done.stdout)
        start = next(p for p in report["pages"] if p["page"] == "Content/index.html")
        checked = [link for link in start["links"] if link["element"] == "a"]
        self.assertEqual([html.unescape(re.search(r'href="(.*?)"', a).group(1)) for a in links],
                         [link["address"] for link in checked])

        for index, link in enumerate(checked):
            with self.subTest(address=link["address"], action=link["action"]):
                self.click_and_compare(shell, index, link)

    def click_and_compare(self, shell, index, link):
        action = link["action"]
        kinds = {finding["kind"] for finding in link["findings"]}
        launched = len(self.dist.recorded("launcher"))
        opened = len(self.dist.recorded("open"))
        title_before = shell.name()
        shell.click(*block_position(index))

        if kinds & {"missing-target", "empty-fragment", "page-query", "no-launcher"}:
            dialog = shell.wait_for_dialog()
            message = next(f["message"] for f in link["findings"]
                           if f["kind"] in ("missing-target", "empty-fragment", "page-query"))
            caption = OPEN_FAILED_CAPTION if "Возникла ошибка" in message else ""
            self.assertEqual(shell.name(dialog), caption)
            shell.key("Return", dialog)
            wait_for(lambda: not shell.dialogs(), "the message box to close")
        elif action.startswith("starts "):
            program = action[len("starts "):].split(" through the launcher")[0]
            records = wait_for(lambda: len(self.dist.recorded("launcher")) > launched and
                               self.dist.recorded("launcher"), "the launcher")
            self.assertEqual(records[-1], [str(self.dist.root / program)])
        elif action.startswith("opens the folder ") or action.startswith("opens "):
            target = (action[len("opens the folder "):] if action.startswith("opens the folder ")
                      else action[len("opens "):].split(" with the desktop's application")[0])
            records = wait_for(lambda: len(self.dist.recorded("open")) > opened and
                               self.dist.recorded("open"), "the desktop's application")
            self.assertEqual(records[-1], [str(self.dist.root / target.rstrip("/"))])
        elif action.startswith("pop-up: handed to the desktop"):
            records = wait_for(lambda: len(self.dist.recorded("open")) > opened and
                               self.dist.recorded("open"), "the desktop's browser")
            self.assertEqual(records[-1], [link["url"]])
        elif action.startswith("shows the page (this page)"):
            time.sleep(0.5)  # the page stays: its caption too
            self.assertEqual(shell.name(), title_before)
        elif action.startswith("shows the page "):
            shown = action[len("shows the page "):]
            title = re.search(r"<title>(.*?)</title>",
                              (self.dist.root / shown).read_text(encoding="utf-8")).group(1)
            shell.wait_for_name(title)
            if title != "start":  # back to the links, with the toolbar's Back button
                shell.click_window(48, 20)
                shell.wait_for_name("start")
        elif action.startswith("nothing"):
            # The next link's effect arrives only after this click was dealt with: a message
            # box of this one would be modal and stop it.
            return
        else:
            self.fail(f"no way to compare the action {action!r}")
        self.assertEqual(shell.dialogs(), [])


if __name__ == "__main__":
    unittest.main()

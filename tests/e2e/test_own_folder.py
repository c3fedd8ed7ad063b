"""A page of the folder reads what the folder holds and nothing outside it, in the real shell;
a link to a file outside the folder still goes where the link rules send it."""

import json
import unittest

from harness import ShellTestCase, file_url, wait_for
from pages import block_position, page

# Reads each address as the page's script can (fetch, or a frame's document), then shows what it
# got in the title: "read" and the results as JSON.
READER = """
var results = {}, wanted = %(count)d;
function put(key, value) {
  results[key] = value;
  if (Object.keys(results).length === wanted) document.title = 'read ' + JSON.stringify(results);
}
function fetched(key, url) {
  fetch(url).then(function (r) { return r.text(); })
      .then(function (t) { put(key, t.trim()); }, function () { put(key, 'refused'); });
}
function framed(key, url) {
  var f = document.createElement('iframe');
  f.onload = function () {
    var d = f.contentDocument;
    put(key, d && d.body ? d.body.textContent.trim() : 'refused');
  };
  f.src = url;
  document.body.appendChild(f);
}
%(reads)s
"""


class OwnFolderTest(ShellTestCase):
    def test_a_page_reads_its_folder_and_nothing_outside_it(self):
        outside = self.tmp / "outside"
        outside.mkdir()
        (outside / "secret.txt").write_text("SECRET text\n")
        (outside / "secret.html").write_text(
            "<!DOCTYPE html><title>Outside page</title><p>SECRET page</p>")
        reads = {
            # The folder's own files, one of them named in another case.
            "json": ("fetched", "data/items.json"),
            "text": ("fetched", "Notes.TXT"),
            "frame": ("framed", "inner.html"),
            # Outside: by its address, by climbing out, through a link inside the folder.
            "absolute": ("fetched", file_url(outside / "secret.txt")),
            "climbing": ("fetched", "../../outside/secret.txt"),
            "escaped": ("fetched", "%2e%2e/%2E%2E/outside/secret.txt"),
            "link": ("fetched", "out/secret.txt"),
            "outsideFrame": ("framed", file_url(outside / "secret.html")),
            "linkFrame": ("framed", "OUT/Secret.HTML"),
        }
        script = READER % {
            "count": len(reads),
            "reads": "\n".join(f"{way}('{key}', '{url}');" for key, (way, url) in reads.items())}
        links = [f'href="{file_url(outside / "secret.txt")}"',
                 f'href="{file_url(outside / "secret.html")}"']
        pages = {"index.html": page("start", links, script=script),
                 "data/items.json": '{"items": [1, 2]}',
                 "notes.txt": "the disc's notes\n",
                 "inner.html": "<!DOCTYPE html><p>inner frame</p>"}
        shell = self.start(pages, prepare=lambda dist: (dist.root / "Content" / "out")
                           .symlink_to(outside))
        name = wait_for(lambda: shell.name().startswith("read ") and shell.name(), "the reads")
        results = json.loads(name[len("read "):])
        self.assertEqual(results, {
            "json": '{"items": [1, 2]}', "text": "the disc's notes", "frame": "inner frame",
            "absolute": "refused", "climbing": "refused", "escaped": "refused", "link": "refused",
            "outsideFrame": "refused", "linkFrame": "refused"})

        # A click on a link to a document outside the folder opens it with its application; one
        # to a page outside the folder shows that page, as any page link does.
        shell.click(*block_position(0))
        opened = wait_for(lambda: self.dist.recorded("open"), "the document's application")
        self.assertEqual(opened, [[str(outside / "secret.txt")]])
        shell.click(*block_position(1))
        shell.wait_for_name("Outside page")

    def test_the_previews_folder_of_links_reads_the_authors_folder(self):
        # As the kit's preview shows an author's folder: the folder's pages are links to the
        # author's files, and the shell is told to read the author's folder in place of its own.
        author = self.tmp / "author"
        (author / "Content" / "data").mkdir(parents=True)
        (author / "Content" / "data" / "items.json").write_text('{"items": [3]}')
        (self.tmp / "secret.txt").write_text("SECRET text\n")
        reads = {"json": ("fetched", "data/items.json"),
                 "outside": ("fetched", file_url(self.tmp / "secret.txt"))}
        script = READER % {
            "count": len(reads),
            "reads": "\n".join(f"{way}('{key}', '{url}');" for key, (way, url) in reads.items())}
        (author / "Content" / "index.html").write_text(
            page("start", ['href="index.html#Programs/Setup.exe"'], script=script))

        def link_the_authors_files(dist):
            content = dist.root / "Content"
            (content / "data").mkdir()
            for name in ("index.html", "data/items.json"):
                (content / name).symlink_to(author / "Content" / name)
            # The program records whether the variable reached it.
            program = dist.root / "Programs" / "Setup.exe"
            program.parent.mkdir(exist_ok=True)
            program.write_text("#!/bin/sh\n")
            launcher = dist.root / "AutoPlay" / "Programs" / "TeskLauncher.exe"
            launcher.write_text(
                "#!/bin/sh\n"
                f"echo \"${{AUTORUN_CONTENT_FOLDER-unset}}\" > '{self.dist.records}/.l'"
                f" && mv '{self.dist.records}/.l' '{self.dist.records}/launcher.1'\n")

        shell = self.start({}, prepare=link_the_authors_files,
                           env={"AUTORUN_CONTENT_FOLDER": str(author)})
        name = wait_for(lambda: shell.name().startswith("read ") and shell.name(), "the reads")
        self.assertEqual(json.loads(name[len("read "):]),
                         {"json": '{"items": [3]}', "outside": "refused"})
        shell.click(*block_position(0))
        self.assertEqual(wait_for(lambda: self.dist.recorded("launcher"), "the launcher"),
                         [["unset"]])


if __name__ == "__main__":
    unittest.main()

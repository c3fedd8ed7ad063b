"""What the benchmarks share: failing with a message, a page's title, a process tree and its
stopping, and a private X server."""

import html
import os
import re
import select
import signal
import subprocess
import sys

import psutil


def fail(message):
    sys.exit(f"{os.path.basename(sys.argv[0])}: {message}")


def page_title(page):
    match = re.search(r"<title>(.*?)</title>", page.read_text(encoding="utf-8"), re.S | re.I)
    if not match:
        fail(f"{page} has no <title>")
    return html.unescape(match.group(1))


def tree(pid):
    """The process and all its descendants; empty when it is gone."""
    try:
        root = psutil.Process(pid)
        return [root] + root.children(recursive=True)
    except psutil.NoSuchProcess:
        return []


def stop(process):
    """Ends the program (a subprocess.Popen) and every process of its tree, its own process group
    first; SIGKILL for what SIGTERM did not end within 5 s."""
    members = tree(process.pid)
    for sig in (signal.SIGTERM, signal.SIGKILL):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            pass
        for member in members:
            try:
                member.send_signal(sig)
            except psutil.NoSuchProcess:
                pass
        _, members = psutil.wait_procs(members, timeout=5)
        if not members:
            break
    process.wait()


def start_xvfb():
    """A private display (1280x1024, 24 bits), made as tests/support/run-with-xvfb makes it: Xvfb
    chooses a free number itself and writes it to the pipe once it accepts connections
    (-displayfd). A number whose server still listens is skipped even when that server's lock file
    has gone (measured: its socket is in use), so parallel runs never race for a number."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               "1280x1024x24", "-nolisten", "tcp"],
                              stderr=subprocess.DEVNULL, pass_fds=(write_end,))
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        ready, _, _ = select.select([pipe], [], [], 60)
        number = pipe.readline().strip() if ready else ""
    if not number or server.poll() is not None:
        server.kill()
        server.wait()
        fail("Xvfb did not start")
    return server, f":{number}"

"""Fixture pages whose links are blocks at fixed places, so that a click lands on a known link."""

BLOCK_W, BLOCK_H = 220, 50


def block_position(index: int) -> tuple[int, int]:
    """The centre of link block number index, in page coordinates."""
    column, row = index % 3, index // 3
    return 20 + column * (BLOCK_W + 20) + BLOCK_W // 2, 20 + row * (BLOCK_H + 20) + BLOCK_H // 2


def page(title: str | None, links: list[str], body: str = "", script: str = "") -> str:
    """A page with one block per link; a link is an <a ...> attribute string such as
    'href="page2.html"' or 'href="x" target="_blank"'."""
    blocks = []
    for i, attributes in enumerate(links):
        x, y = block_position(i)
        blocks.append(
            f'<a id="l{i}" {attributes} style="position:absolute; left:{x - BLOCK_W // 2}px; '
            f'top:{y - BLOCK_H // 2}px; width:{BLOCK_W}px; height:{BLOCK_H}px; display:block; '
            f'background:#cde; font:14px sans-serif">link {i}</a>')
    head = f"<title>{title}</title>" if title is not None else ""
    return (f'<!DOCTYPE html><html><head><meta charset="utf-8">{head}</head>'
            f'<body style="margin:0; height:2000px">{"".join(blocks)}{body}'
            f'<script>{script}</script></body></html>')


def after_paint(statement: str) -> str:
    """A script that runs statement once the page has loaded and its first frames are painted: the
    engine takes no click on a new page before it is on the screen."""
    return ("window.addEventListener('load', function () { requestAnimationFrame(function () {"
            f" requestAnimationFrame(function () {{ {statement} }}); }}); }});")

#!/usr/bin/env python3
"""Draws the desktop icons into data/icons, and the page's into web/: a closed figure of
four lines, a colour each, with the remnants of its earlier places behind it, on the
program's black screen.

Each small size is drawn for its own pixel grid (strokes as wide as whole pixels, fewer
remnants where there is no room), so it reads at 16, 24, 32 and 48 pixels; the scalable
SVG is the 48 pixel drawing, and the large PNGs (the page's too) are rendered from it. Needs rsvg-convert
(apt install librsvg2-bin). Run it after changing the drawing.
"""
import pathlib
import subprocess

ROOT = pathlib.Path(__file__).resolve().parent.parent
ICONS = ROOT / "data" / "icons"

# The figure's corners on a 48 x 48 grid, and its lines' colours from the program's
# palette: bright for the figure, dim for the remnants.
CORNERS = [(16, 12), (40, 6), (42, 30), (19, 34)]
BRIGHT = ["#55FFFF", "#FF55FF", "#FFFF55", "#55FF55"]
DIM = ["#00AAAA", "#AA00AA", "#AA5500", "#00AA00"]

# For each drawn size: the stroke in pixels, how many remnants fit, and how far each one
# lies from the place after it (on the 48 grid), so that they stay apart as lines.
SIZES = {16: (1, 1, (-9, 6)), 24: (2, 1, (-8, 6)), 32: (2, 2, (-6, 4.5)),
         48: (2.5, 3, (-4.5, 3.5))}
# Rendered from the scalable drawing.
RENDERED = {size: ICONS / str(size) / "quelix.png" for size in (128, 256)}
RENDERED.update({size: ROOT / "web" / f"icon-{size}.png" for size in (192, 512)})


def snap(value, stroke):
    """A coordinate on the pixel grid: an odd stroke on pixel centres, an even one on edges."""
    offset = 0.5 if round(stroke) % 2 == 1 else 0
    return round(value - offset) + offset


def svg(size, stroke, remnants, drift):
    scale = size / 48
    frame = max(1, round(1.5 * scale))

    def figure(shift, colours, opacity):
        points = [(snap((x + shift[0]) * scale, stroke), snap((y + shift[1]) * scale, stroke))
                  for x, y in CORNERS]
        lines = []
        for i, colour in enumerate(colours):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % len(points)]
            lines.append(f'<line x1="{x1:g}" y1="{y1:g}" x2="{x2:g}" y2="{y2:g}" '
                         f'stroke="{colour}" stroke-opacity="{opacity:g}"/>')
        return lines

    body = []
    for n in range(remnants, 0, -1):  # the oldest first, so the newer lie on top
        body += figure((drift[0] * n, drift[1] * n), DIM, 1 - 0.25 * (n - 1))
    body += figure((0, 0), BRIGHT, 1)
    inner = size - 2 * frame
    return "\n".join([
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
        f'viewBox="0 0 {size} {size}">',
        f'<rect x="{frame / 2:g}" y="{frame / 2:g}" width="{size - frame:g}" '
        f'height="{size - frame:g}" rx="{round(6 * scale):g}" fill="#000000" '
        f'stroke="#555555" stroke-width="{frame:g}"/>',
        f'<svg x="{frame}" y="{frame}" width="{inner}" height="{inner}" '
        f'viewBox="{frame} {frame} {inner} {inner}">',
        f'<g stroke-width="{stroke:g}" stroke-linecap="round">',
        *body,
        "</g>",
        "</svg>",
        "</svg>",
        "",
    ])


def render(source, size, png):
    png.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size),
                    "--output", str(png), str(source)], check=True)
    print(f"made {png.relative_to(ROOT)}")


def main():
    scalable = ICONS / "scalable" / "quelix.svg"
    for size, (stroke, remnants, drift) in SIZES.items():
        drawing = ICONS / f"{size}.svg"
        drawing.write_text(svg(size, stroke, remnants, drift))
        render(drawing, size, ICONS / str(size) / "quelix.png")
        if size == 48:
            scalable.parent.mkdir(parents=True, exist_ok=True)
            drawing.replace(scalable)
            print(f"made {scalable.relative_to(ROOT)}")
        else:
            drawing.unlink()
    for size, png in RENDERED.items():
        render(scalable, size, png)


if __name__ == "__main__":
    main()

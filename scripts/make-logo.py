#!/usr/bin/env python3
"""Draws the suite's small logo: four overlapping process-colour discs (cyan,
magenta, yellow, black) around a white centre, the print-shop mark of the
suite, at 50 x 50 (ui/resources/QivVornSmall.png) and at twice that for
screens at a scale factor of 2 (QivVornSmall@2x.png). With --icons it draws
the same logo as the desktop's application icon instead: a hicolor tree of
the standard PNG sizes and a scalable SVG, all named qiv-vorn-utilities.
Plain Python, no imaging library needed.
Usage: scripts/make-logo.py [folder]   (default: ui/resources)
       scripts/make-logo.py --icons folder"""
import os
import struct
import sys
import zlib

SIZE = 50
SUPER = 4  # samples per pixel side, for smooth edges

# Disc centres and radius in pixel units; multiply-blended like inks on paper.
DISCS = [
    ((18.0, 18.0), (0, 174, 239)),   # cyan
    ((32.0, 18.0), (236, 0, 140)),   # magenta
    ((18.0, 32.0), (255, 242, 0)),   # yellow
    ((32.0, 32.0), (35, 31, 32)),    # black
]
RADIUS = 13.0
HOLE = 4.0  # white centre dot


def pixel(x, y, scale):
    x, y = x / scale, y / scale
    r = g = b = 255.0
    a = 0.0
    covered = False
    for (cx, cy), (cr, cg, cb) in DISCS:
        if (x - cx) ** 2 + (y - cy) ** 2 <= RADIUS ** 2:
            covered = True
            r, g, b = r * cr / 255.0, g * cg / 255.0, b * cb / 255.0
    if covered:
        a = 255.0
    if (x - 25.0) ** 2 + (y - 25.0) ** 2 <= HOLE ** 2:
        r = g = b = a = 255.0
    return r, g, b, a


def render(side):
    scale = side / SIZE
    rows = []
    for py in range(side):
        row = bytearray([0])  # filter type None
        for px in range(side):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUPER):
                for sx in range(SUPER):
                    r, g, b, a = pixel(px + (sx + 0.5) / SUPER, py + (sy + 0.5) / SUPER, scale)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SUPER * SUPER
            alpha = acc[3] / n
            if alpha > 0:
                row += bytes(int(round(acc[i] / acc[3])) for i in range(3))
            else:
                row += bytes(3)
            row.append(int(round(alpha)))
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write(path, side):
    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(render(side), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# The sizes a desktop looks for in the hicolor theme, in pixels.
ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
ICON_NAME = "qiv-vorn-utilities"


def blend(indices):
    r = g = b = 255.0
    for i in indices:
        cr, cg, cb = DISCS[i][1]
        r, g, b = r * cr / 255.0, g * cg / 255.0, b * cb / 255.0
    return "#%02x%02x%02x" % (int(round(r)), int(round(g)), int(round(b)))


def svg():
    """The same picture as vectors. SVG renderers differ in blend modes, so the
    multiplied inks are drawn as regions: every set of discs, smallest sets
    first, is drawn as the last disc clipped by the others, in the product of
    their colours; a point ends up in the colour of all the discs over it."""
    n = len(DISCS)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' % (SIZE, SIZE, SIZE, SIZE),
             '  <defs>']
    for i, ((cx, cy), _) in enumerate(DISCS):
        lines.append('    <clipPath id="d%d"><circle cx="%g" cy="%g" r="%g"/></clipPath>' % (i, cx, cy, RADIUS))
    lines.append('  </defs>')
    subsets = sorted((tuple(i for i in range(n) if mask >> i & 1) for mask in range(1, 1 << n)),
                     key=lambda s: (len(s), s))
    for subset in subsets:
        (cx, cy), _ = DISCS[subset[-1]]
        shape = '<circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (cx, cy, RADIUS, blend(subset))
        for i in reversed(subset[:-1]):
            shape = '<g clip-path="url(#d%d)">%s</g>' % (i, shape)
        lines.append('  ' + shape)
    lines.append('  <circle cx="25" cy="25" r="%g" fill="#ffffff"/>' % HOLE)
    lines.append('</svg>')
    return "\n".join(lines) + "\n"


def icons(folder):
    for side in ICON_SIZES:
        path = os.path.join(folder, "hicolor", "%dx%d" % (side, side), "apps")
        os.makedirs(path, exist_ok=True)
        write(os.path.join(path, ICON_NAME + ".png"), side)
    path = os.path.join(folder, "hicolor", "scalable", "apps")
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, ICON_NAME + ".svg"), "w", encoding="utf-8") as f:
        f.write(svg())


def main(args):
    if args and args[0] == "--icons":
        if len(args) != 2:
            sys.exit(__doc__)
        icons(args[1])
        return
    folder = args[0] if args else "ui/resources"
    write(os.path.join(folder, "QivVornSmall.png"), SIZE)
    write(os.path.join(folder, "QivVornSmall@2x.png"), 2 * SIZE)


if __name__ == "__main__":
    main(sys.argv[1:])

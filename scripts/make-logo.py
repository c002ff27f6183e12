#!/usr/bin/env python3
"""Draws the suite's small logo: four overlapping process-colour discs (cyan,
magenta, yellow, black) around a white centre, the print-shop mark of the
suite, at 50 x 50 (ui/resources/QivVornSmall.png) and at twice that for
screens at a scale factor of 2 (QivVornSmall@2x.png). Plain Python, no imaging
library needed.
Usage: scripts/make-logo.py [folder]   (default: ui/resources)"""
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


def render(scale):
    rows = []
    for py in range(SIZE * scale):
        row = bytearray([0])  # filter type None
        for px in range(SIZE * scale):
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


def write(path, scale):
    side = SIZE * scale
    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(render(scale), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main(folder):
    write(os.path.join(folder, "QivVornSmall.png"), 1)
    write(os.path.join(folder, "QivVornSmall@2x.png"), 2)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "ui/resources")

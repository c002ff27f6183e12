#!/usr/bin/env python3
"""Turns the fonts listed in resources/fonts/embedded_fonts.txt into the three
texts that outputs embed (font dictionary, font descriptor, hexadecimal font
file object) and writes them as a C++ source file.

Usage: make_font_texts.py <embedded_fonts.txt> <output.cpp>

Needs fontTools (Debian: python3-fonttools). The output depends only on the
input files, so a build is reproducible.
"""
import hashlib
import io
import math
import os
import sys
import zlib

from fontTools import subset
from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

# WinAnsi codes with no character: their width is that of the missing glyph.
WINANSI_UNUSED = {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D}


def winansi_unicode(code):
    """The Unicode character of a WinAnsi code, or None."""
    if code < 32 or code in WINANSI_UNUSED:
        return None
    return ord(bytes([code]).decode("cp1252"))


def scaled(value, units_per_em):
    """Font units to thousandths of the text size, halves rounded up."""
    return int(math.floor(value * 1000.0 / units_per_em + 0.5))


class OutlineSegments(BasePen):
    """Collects a glyph outline as straight segments (curves flattened)."""

    def __init__(self, glyph_set):
        super().__init__(glyph_set)
        self.segments = []
        self.start = self.current = (0.0, 0.0)

    def _moveTo(self, pt):
        self.start = self.current = pt

    def _lineTo(self, pt):
        self.segments.append((self.current, pt))
        self.current = pt

    def _qCurveToOne(self, p1, p2):
        p0 = self.current
        for i in range(1, 33):
            t = i / 32.0
            pt = ((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
                  (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1])
            self._lineTo(pt)

    def _curveToOne(self, p1, p2, p3):
        p0 = self.current
        for i in range(1, 33):
            t = i / 32.0
            a, b, c, d = (1 - t) ** 3, 3 * (1 - t) ** 2 * t, 3 * (1 - t) * t * t, t ** 3
            self._lineTo((a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0],
                          a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]))

    def _closePath(self):
        if self.current != self.start:
            self._lineTo(self.start)


def measured_stem(font):
    """Width of the stem of "l" on a horizontal line at half the x-height."""
    glyph_set = font.getGlyphSet()
    name = font.getBestCmap()[ord("l")]
    pen = OutlineSegments(glyph_set)
    glyph_set[name].draw(pen)
    y = font["OS/2"].sxHeight / 2.0
    xs = sorted(a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1])
                for a, b in pen.segments if (a[1] <= y < b[1]) or (b[1] <= y < a[1]))
    if len(xs) < 2:
        raise SystemExit("cannot measure the stem of 'l'")
    return scaled(xs[1] - xs[0], font["head"].unitsPerEm)


def subset_font(path, codes):
    """The font cut down to the glyphs of the given WinAnsi codes, as bytes."""
    options = subset.Options()
    options.name_IDs = ["*"]          # keep the copyright and licence records
    options.notdef_outline = True
    options.drop_tables += ["FFTM"]
    # The font's own box and maxima stay, as the descriptor reports the font's design.
    font = TTFont(path, recalcTimestamp=False, recalcBBoxes=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[u for u in (winansi_unicode(c) for c in codes) if u is not None])
    subsetter.subset(font)
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def subset_prefix(postscript_name, codes):
    """Six capital letters that tell this subset from others of the font."""
    digest = hashlib.sha256((postscript_name + ":" + ",".join(map(str, codes))).encode()).digest()
    return "".join(chr(ord("A") + b % 26) for b in digest[:6])


def pdf_literal(text):
    return "(" + text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") + ")"


def font_texts(fonts_dir, fields):
    number, code_name, file_name, offered, base_font, font_name, first, last, do_subset, stem = fields
    first, last = int(first), int(last)
    path = os.path.join(fonts_dir, file_name)
    codes = list(range(first, last + 1))
    if do_subset == "yes":
        data = subset_font(path, codes)
        prefix = subset_prefix(base_font, codes) + "+"
        base_font, font_name = prefix + base_font, prefix + font_name
    elif do_subset == "no":
        with open(path, "rb") as f:
            data = f.read()
    else:
        raise SystemExit(f"font {number}: subset must be yes or no")

    font = TTFont(io.BytesIO(data))
    upm = font["head"].unitsPerEm
    cmap = font.getBestCmap()
    advance = font["hmtx"].metrics
    missing_width = advance[font.getGlyphOrder()[0]][0]
    widths = []
    for code in codes:
        u = winansi_unicode(code)
        glyph = cmap.get(u) if u is not None else None
        widths.append(scaled(advance[glyph][0] if glyph else missing_width, upm))

    head, os2, post = font["head"], font["OS/2"], font["post"]
    names = font["name"]
    family = (names.getDebugName(16) or names.getDebugName(1)).strip()
    italic_angle = int(math.floor(post.italicAngle))
    flags = 32  # uses the standard Latin character set
    if post.isFixedPitch:
        flags |= 1
    if os2.panose.bFamilyType == 2 and 2 <= os2.panose.bSerifStyle <= 10:
        flags |= 2
    if post.italicAngle != 0 or head.macStyle & 2:
        flags |= 64
    stem_v = measured_stem(font) if stem == "measure" else int(stem)
    bbox = " ".join(str(scaled(v, upm)) for v in (head.xMin, head.yMin, head.xMax, head.yMax))

    dictionary = ("<</Subtype/TrueType/FontDescriptor *FX1* 0 R/LastChar %d/Widths[%s]/BaseFont/%s"
                  "/FirstChar %d/Encoding/WinAnsiEncoding/Type/Font>>"
                  % (last, " ".join(map(str, widths)), base_font, first))
    descriptor = ("<</StemV %d/FontName/%s/FontFile2 *FX2* 0 R/FontStretch/Normal/FontWeight %d/Flags %d"
                  "/Descent %d/FontBBox[%s]/Ascent %d/FontFamily%s/CapHeight %d/XHeight %d"
                  "/Type/FontDescriptor/ItalicAngle %d>>"
                  % (stem_v, font_name, os2.usWeightClass, flags, scaled(head.yMin, upm), bbox,
                     scaled(head.yMax, upm), pdf_literal(family), scaled(os2.sCapHeight, upm),
                     scaled(os2.sxHeight, upm), italic_angle))
    packed = zlib.compress(data, 9)
    file_object = (b"<</Length %d/Filter/FlateDecode/Length1 %d>>stream\r\n" % (len(packed), len(data))
                   + packed + b"\rendstream\rendobj" + (b"\r" if do_subset == "yes" else b""))
    return int(number), code_name, offered, dictionary, descriptor, file_object.hex().upper()


def c_literal(text, width=240):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\r", "\\r").replace("\n", "\\n")
    return "\n".join('    "%s"' % escaped[i:i + width] for i in range(0, max(len(escaped), 1), width))


def main():
    manifest, output = sys.argv[1], sys.argv[2]
    fonts_dir = os.path.dirname(os.path.abspath(manifest))
    fonts = []
    with open(manifest, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                fields = [x.strip() for x in line.split("|")]
                if len(fields) != 10:
                    raise SystemExit("bad line in %s: %s" % (manifest, line))
                fonts.append(font_texts(fonts_dir, fields))
    fonts.sort()
    if [f[0] for f in fonts] != list(range(1, 9)):
        raise SystemExit("the manifest must list the fonts 1 to 8")

    out = ["// Generated at build time by scripts/make_font_texts.py from resources/fonts. Do not edit.",
           '#include "pdf/fonts.h"', "", "namespace qv {", "namespace {", ""]
    for number, _, _, dictionary, descriptor, file_hex in fonts:
        out.append("constexpr char dictionary_%d[] =\n%s;" % (number, c_literal(dictionary)))
        out.append("constexpr char descriptor_%d[] =\n%s;" % (number, c_literal(descriptor)))
        out.append("constexpr char file_%d[] =\n%s;" % (number, c_literal(file_hex)))
        out.append("")
    out += ["constexpr std::string_view view(const char* text, std::size_t size) { return {text, size - 1}; }", "",
            "constexpr std::array<embedded_font, 8> table = {{"]
    for number, _, offered, _, _, _ in fonts:
        out.append('    {%d, "%s", view(dictionary_%d, sizeof dictionary_%d), view(descriptor_%d, sizeof descriptor_%d),'
                   " view(file_%d, sizeof file_%d)}," % (number, offered, number, number, number, number, number, number))
    out += ["}};", "", "} // namespace", "",
            "const std::array<embedded_font, 8>& embedded_fonts() { return table; }", ""]
    for number, code_name, _, _, _, _ in fonts:
        out.append("constinit const std::string_view font_dict_%s = table[%d].dictionary;" % (code_name, number - 1))
        out.append("constinit const std::string_view font_descriptor_%s = table[%d].descriptor;" % (code_name, number - 1))
        out.append("constinit const std::string_view font_file_%s = table[%d].file_hex;" % (code_name, number - 1))
    out += ["", "} // namespace qv", ""]
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out))
    os.replace(tmp, output)


if __name__ == "__main__":
    main()

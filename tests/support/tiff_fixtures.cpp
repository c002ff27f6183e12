/*
 * Writes small TIFF pictures with libtiff and damages the bytes of finished ones. The writer sets
 * the tags first, then computes each sample from its position and hands over the data as tiles, as
 * PackBits strips it codes itself, or as scanlines. The damaging functions take a whole file as a
 * string and return a changed copy. They find their place by walking the first directory's
 * entries, and bytes that do not start as a little-endian classic TIFF come back unchanged.
 */
#include "support/tiff_fixtures.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <tiffio.h>

#include "support/jpeg_fixtures.h"

namespace qvtest {

// The tags are set before any data, since libtiff fixes the layout with the first write. A failed
// write stops the later ones, but the file is still closed.
bool write_tiff(const std::string& path, const tiff_options& o)
{
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    const int bytes = o.bits / 8;
    const bool rgb = o.colours == tiff_colours::rgb;
    const bool lab = o.colours == tiff_colours::cie_lab || o.colours == tiff_colours::icc_lab;
    const bool signed_lab = o.colours == tiff_colours::cie_lab;
    const int channels = o.colours == tiff_colours::cmyk ? 4 : 3;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(o.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(o.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(o.bits));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(channels));
    if (rgb) {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    } else if (lab) {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, signed_lab ? PHOTOMETRIC_CIELAB : PHOTOMETRIC_ICCLAB);
    } else {
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
        TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
    }
    // Indexed by the value of tiff_compression, so the order here must follow that enum.
    const std::uint16_t compression[] = {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_PACKBITS,
                                         COMPRESSION_ADOBE_DEFLATE, COMPRESSION_JPEG};
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression[static_cast<int>(o.compression)]);
    // The quality is a setting of the JPEG codec, which libtiff knows only once the compression is
    // set.
    if (o.compression == tiff_compression::jpeg)
        TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 90);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, o.planes_apart ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    // Only the tag is written: the samples are stored in the same rows and columns whatever the
    // orientation.
    if (o.orientation > 0)
        TIFFSetField(tiff, TIFFTAG_ORIENTATION, static_cast<std::uint16_t>(o.orientation));
    if (o.dpi > 0) {
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(o.dpi));
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(o.dpi));
    }
    if (!o.icc_profile.empty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(o.icc_profile.size()), o.icc_profile.data());
    // TIFF asks for tile sides that are multiples of 16.
    constexpr int tile = 16;
    if (o.tiled) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(tile));
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(tile));
    } else {
        // The default is worked out from the length of a row, so the size, bits, channels and
        // plane layout must be set by now.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 0));
    }
    // Sample c at (x, y), in 0 to 255 of the full sample (a and b: 128 for 0).
    const auto ink = [&](int c, int x, int y) -> unsigned {
        if (o.dark_corner) {
            // Whole-number thirds: at 60 x 40 the corner is x below 20 and y below 13.
            const bool no_ink = y < o.height / 3 && x < o.width / 3;
            if (lab)
                return c > 0 ? 128 : no_ink ? 255 : 0;
            return no_ink ? 0 : 255;
        }
        return graded_sample(c, x, y, o.width, o.height);
    };
    // Writes sample c of (x, y) at `into`, coded as the file codes it: a
    // 16-bit sample of 0 to 255 times 257, but Lab's 256 a unit where the ICC
    // codes it so (ICCLab's every sample, CIELab's a and b); CIELab's a and b
    // signed.
    const auto put = [&](unsigned char* into, int c, int x, int y) {
        const unsigned value = ink(c, x, y);
        // Flipping the top bit takes 128 off as a signed number: 200 becomes 72, and 100 becomes
        // 228, which reads as -28. In 16 bits, 128 * 256 = 0x8000 becomes 0.
        const bool signed_sample = signed_lab && c > 0;
        if (bytes == 1) {
            *into = static_cast<unsigned char>(signed_sample ? value ^ 0x80 : value);
            return;
        }
        // Times 257 takes 255 to 65535, the full range; times 256 takes it to 65280, the ICC's
        // code for an L of 100.
        const unsigned wide = lab && (c > 0 || !signed_lab) ? value * 256 : value * 257;
        const auto sample = static_cast<std::uint16_t>(signed_sample ? wide ^ 0x8000 : wide);
        // The sample is copied in the machine's own byte order, which is how libtiff expects
        // 16-bit samples.
        std::copy_n(reinterpret_cast<const unsigned char*>(&sample), 2, into);
    };
    // With planes apart there is one pass for each channel and one sample a pixel, and the plane
    // number stands in for c; otherwise one pass holds all channels. The buffer arithmetic below
    // is then the same for both.
    const int planes = o.planes_apart ? channels : 1, per_pixel = o.planes_apart ? 1 : channels;
    bool written = true;
    if (o.tiled) {
        std::vector<unsigned char> piece(static_cast<std::size_t>(tile * tile * per_pixel * bytes));
        for (int plane = 0; plane < planes; ++plane)
            for (int top = 0; top < o.height; top += tile)
                for (int left = 0; left < o.width; left += tile) {
                    // A tile at the right or bottom edge is only partly covered by the picture: at
                    // 60 wide, the one from x = 48 has 12 columns of it. Without the fill the rest
                    // would keep samples of the tile before.
                    std::fill(piece.begin(), piece.end(), 0);
                    for (int y = top; y < std::min(top + tile, o.height); ++y)
                        for (int x = left; x < std::min(left + tile, o.width); ++x)
                            for (int c = 0; c < per_pixel; ++c)
                                put(&piece[static_cast<std::size_t>((((y - top) * tile + x - left) * per_pixel + c) * bytes)],
                                    o.planes_apart ? plane : c, x, y);
                    written = written && TIFFWriteTile(tiff, piece.data(), static_cast<std::uint32_t>(left),
                                                       static_cast<std::uint32_t>(top), 0,
                                                       static_cast<std::uint16_t>(plane)) >= 0;
                }
    } else if (o.compression == tiff_compression::packbits) {
        // Each row coded as literal runs of at most 128 of its bytes, a strip
        // of rows at a time; the damaged row's last run holds one byte more.
        const std::size_t row_bytes = static_cast<std::size_t>(o.width * per_pixel * bytes);
        std::vector<unsigned char> line(row_bytes);
        std::uint32_t rows_per_strip = 0;
        TIFFGetField(tiff, TIFFTAG_ROWSPERSTRIP, &rows_per_strip);
        // At least 1, as the next line divides by it. That division rounds up: 40 rows at 34 a
        // strip make (40 + 33) / 34 = 2 strips.
        const int strip_rows = static_cast<int>(std::max<std::uint32_t>(rows_per_strip, 1));
        const int strips = (o.height + strip_rows - 1) / strip_rows;
        for (int plane = 0; plane < planes; ++plane)
            for (int strip = 0; strip < strips; ++strip) {
                // Starts empty for each strip, because a strip must decode without the one before
                // it.
                std::vector<unsigned char> coded;
                for (int y = strip * strip_rows; y < std::min(o.height, (strip + 1) * strip_rows); ++y) {
                    for (int x = 0; x < o.width; ++x)
                        for (int c = 0; c < per_pixel; ++c)
                            put(&line[static_cast<std::size_t>((x * per_pixel + c) * bytes)],
                                o.planes_apart ? plane : c, x, y);
                    const bool extra = plane == 0 && y == o.packbits_extra_byte_row;
                    for (std::size_t at = 0; at < row_bytes; at += 128) {
                        const std::size_t run = std::min<std::size_t>(128, row_bytes - at);
                        // Only a row's last run can be lengthened, and only if it is shorter than
                        // 128: 129 bytes do not fit in one literal run. A row whose length is a
                        // multiple of 128 therefore gets no extra byte.
                        const bool longer = extra && at + run == row_bytes && run < 128;
                        // A PackBits literal run starts with its length less one. A row of 240
                        // bytes gives 127 and 128 bytes, then 111 and 112 bytes; with the extra
                        // byte the second run starts with 112 and holds 113.
                        coded.push_back(static_cast<unsigned char>(run - 1 + (longer ? 1 : 0)));
                        coded.insert(coded.end(), line.begin() + static_cast<std::ptrdiff_t>(at),
                                     line.begin() + static_cast<std::ptrdiff_t>(at + run));
                        if (longer)
                            coded.push_back(0x5A);
                    }
                }
                // The bytes are already coded, so they go in raw, past libtiff's own encoder.
                // Strips are numbered plane by plane: with 2 strips a plane, plane 1 begins at
                // strip 2.
                written = written && TIFFWriteRawStrip(tiff, static_cast<std::uint32_t>(plane * strips + strip),
                                                       coded.data(), static_cast<tmsize_t>(coded.size())) >= 0;
            }
    } else {
        std::vector<unsigned char> line(static_cast<std::size_t>(o.width * per_pixel * bytes));
        for (int plane = 0; plane < planes; ++plane)
            for (int y = 0; y < o.height; ++y) {
                for (int x = 0; x < o.width; ++x)
                    for (int c = 0; c < per_pixel; ++c)
                        put(&line[static_cast<std::size_t>((x * per_pixel + c) * bytes)], o.planes_apart ? plane : c, x,
                            y);
                // Rows go in from top to bottom within a plane, as libtiff's compressors need them
                // in sequence.
                written = written && TIFFWriteScanline(tiff, line.data(), static_cast<std::uint32_t>(y),
                                                       static_cast<std::uint16_t>(plane)) >= 0;
            }
    }
    // Closing writes out what is still buffered and the directory, and frees the handle.
    TIFFClose(tiff);
    return written;
}

namespace {

// The entries of a little-endian TIFF's first directory, each with the byte
// it starts at, its tag and its type, changed in place by `change`.
template <typename Change>
std::string with_entries_changed(const std::string& tiff, Change change)
{
    std::string bytes = tiff;
    const auto at = [&](std::size_t i, int count) {
        std::uint32_t v = 0;
        // Goes from the highest byte down to the lowest, so the bytes 2C 01 read as 0x012C = 300.
        // The range read must lie within the string.
        for (int b = count - 1; b >= 0; --b)
            v = v << 8 | static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(b)]);
        return v;
    };
    const auto put = [&](std::size_t i, int count, std::uint32_t v) {
        for (int b = 0; b < count; ++b, v >>= 8)
            bytes[i + static_cast<std::size_t>(b)] = static_cast<char>(v & 0xFF);
    };
    // The length is given because the mark ends in a zero byte, which would otherwise end the
    // string early.
    if (bytes.compare(0, 4, std::string("II*\0", 4)) != 0)
        return bytes;
    const std::size_t directory = at(4, 4);
    if (directory + 2 > bytes.size())
        return bytes;
    const std::uint32_t entries = at(directory, 2);
    for (std::uint32_t i = 0; i < entries; ++i) {
        // The directory is a two-byte number of entries, then 12 bytes for each: tag at 0, type at
        // 2, count at 4, and at 8 the value, or the offset of the values when they take more than
        // four bytes.
        const std::size_t entry = directory + 2 + 12 * i;
        if (entry + 12 > bytes.size())
            break;
        change(entry, at(entry, 2), at(entry + 2, 2), at, put);
    }
    return bytes;
}

} // namespace

std::string with_tiff_size(const std::string& tiff, std::uint32_t width, std::uint32_t height)
{
    return with_entries_changed(tiff, [&](std::size_t entry, std::uint32_t tag, std::uint32_t type, auto&, auto& put) {
        const int size = type == 3 ? 2 : 4; // SHORT or LONG
        // Tags 256 and 257 are the width and the height. A SHORT entry keeps only the low 16 bits
        // of the new size: 70000 is written as 4464.
        if (tag == 256)
            put(entry + 8, size, width);
        else if (tag == 257)
            put(entry + 8, size, height);
    });
}

std::string with_offset_tables_cut(const std::string& tiff, std::uint32_t count)
{
    return with_entries_changed(tiff, [&](std::size_t entry, std::uint32_t tag, std::uint32_t type, auto& at,
                                          auto& put) {
        // StripOffsets, StripByteCounts, TileOffsets, TileByteCounts, of LONGs.
        if ((tag != 273 && tag != 279 && tag != 324 && tag != 325) || type != 4 || at(entry + 4, 4) <= count)
            return;
        // The table itself stays where it is; its entries past the new count are just no longer
        // counted. Tables of SHORTs, and those already short enough, are left alone.
        put(entry + 4, 4, count);
        // A single LONG fits in the entry, so a reader takes these four bytes as the value and not
        // as an offset. The old offset is followed first, and the table's first value then
        // replaces it.
        if (count == 1)
            put(entry + 8, 4, at(at(entry + 8, 4), 4));
    });
}

namespace {

// Where strip or tile `index` of a little-endian TIFF lies: its offset, and
// where its byte count is written (a SHORT or a LONG); nothing when it has none.
struct piece_place {
    std::size_t offset = 0;
    std::size_t count_at = 0;
    int count_size = 4;
    std::uint32_t count = 0;
};

// Walks the directory only to read it: the callback changes nothing and the returned copy is
// dropped. The offset and the byte count come from two different entries, in whichever order they
// stand.
std::optional<piece_place> place_of_piece(const std::string& tiff, std::uint32_t index)
{
    std::optional<std::size_t> offset;
    piece_place place;
    bool counted = false;
    with_entries_changed(tiff, [&](std::size_t entry, std::uint32_t tag, std::uint32_t type, auto& at, auto&) {
        // Size 0 marks a type other than SHORT or LONG, and such an entry is passed over.
        const int size = type == 3 ? 2 : type == 4 ? 4 : 0;
        if ((tag != 273 && tag != 279 && tag != 324 && tag != 325) || size == 0 || at(entry + 4, 4) <= index)
            return;
        // A table of up to four bytes lies in the entry itself: of two SHORTs, the second is at
        // entry + 10. A longer one lies at the offset written there: of three LONGs, the third is
        // 8 bytes past it.
        const std::size_t value = at(entry + 4, 4) * size <= 4 ? entry + 8 + static_cast<std::size_t>(size) * index
                                                                : at(entry + 8, 4) + static_cast<std::size_t>(size) * index;
        if (value + static_cast<std::size_t>(size) > tiff.size())
            return;
        if (tag == 273 || tag == 324) {
            offset = at(value, size);
        } else {
            place.count_at = value;
            place.count_size = size;
            place.count = at(value, size);
            counted = true;
        }
    });
    // Both tables must have named the piece and its data must end within the file, so callers can
    // index its bytes without a check of their own.
    if (!offset || !counted || *offset + place.count > tiff.size())
        return std::nullopt;
    place.offset = *offset;
    return place;
}

} // namespace

std::string with_piece_cut(const std::string& tiff, std::uint32_t index)
{
    std::string bytes = tiff;
    const std::optional<piece_place> piece = place_of_piece(tiff, index);
    if (!piece)
        return bytes;
    std::uint32_t keep = piece->count / 2;
    // Written back in the width it was read in; half the count always fits. The data stays in the
    // file, and an odd count rounds down: 101 becomes 50.
    for (int b = 0; b < piece->count_size; ++b, keep >>= 8)
        bytes[piece->count_at + static_cast<std::size_t>(b)] = static_cast<char>(keep & 0xFF);
    return bytes;
}

std::string with_piece_garbled(const std::string& tiff, std::uint32_t index)
{
    std::string bytes = tiff;
    const std::optional<piece_place> piece = place_of_piece(tiff, index);
    if (!piece)
        return bytes;
    // At most 24 bytes and at most a quarter of the piece, so the stretch stays inside it. A piece
    // of 1000 bytes is changed from byte 488 to 511, one of 40 from 15 to 24, and one of fewer
    // than 4 not at all.
    const std::size_t length = std::min<std::size_t>(24, piece->count / 4);
    const std::size_t from = piece->offset + piece->count / 2 - length / 2;
    // A fixed pattern (11, 48, 85 and so on), so the damage is the same on each run.
    for (std::size_t i = 0; i < length; ++i)
        bytes[from + i] = static_cast<char>((i * 37 + 11) & 0xFF);
    return bytes;
}

std::string with_tag_renumbered(const std::string& tiff, std::uint16_t from, std::uint16_t to)
{
    return with_entries_changed(tiff, [&](std::size_t entry, std::uint32_t tag, std::uint32_t, auto&, auto& put) {
        // Only the two bytes of the tag change. The entry keeps its type, count, value and place,
        // so the directory's tags may no longer ascend.
        if (tag == from)
            put(entry, 2, to);
    });
}

} // namespace qvtest

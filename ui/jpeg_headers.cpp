/*
 * Walks a JPEG's marker segments up to the first scan header and gathers the facts the loader
 * needs. read_jpeg_headers collects the profile pieces in file order and hands them to
 * joined_icc_profile at the end. A broken profile only leaves icc_profile empty, while a broken
 * marker chain gives up the whole result.
 */
#include "ui/jpeg_headers.h"

#include <algorithm>

#include <unistd.h>

namespace qv {

std::string joined_icc_profile(const std::vector<icc_piece>& pieces)
{
    if (pieces.empty())
        return {};
    const int count = pieces.front().count;
    if (count < 1 || static_cast<int>(pieces.size()) != count)
        return {};
    std::vector<const icc_piece*> in_order(static_cast<std::size_t>(count), nullptr);
    for (const icc_piece& piece : pieces) {
        if (piece.count != count || piece.number < 1 || piece.number > count)
            return {};
        // Numbers start at 1, so piece 2 goes to place 1. With as many pieces as places and none
        // taken twice, no place is left null for the join below.
        const icc_piece*& place = in_order[static_cast<std::size_t>(piece.number - 1)];
        if (place)
            return {};
        place = &piece;
    }
    std::string profile;
    for (const icc_piece* piece : in_order)
        profile += piece->data;
    if (profile.size() < 4)
        return {};
    // The size is big-endian: 00 00 0C 48 gives 3144. Without the unsigned char step, bytes from
    // 0x80 up could turn negative.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(profile[i])); };
    const std::uint32_t declared = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    return declared == profile.size() ? profile : std::string();
}

std::optional<jpeg_headers> read_jpeg_headers(int fd, std::int64_t size)
{
    const auto read_at = [&](std::int64_t at, void* into, std::int64_t count) {
        return at >= 0 && count >= 0 && at + count <= size &&
               ::pread(fd, into, static_cast<std::size_t>(count), at) == count;
    };
    unsigned char head[4];
    if (!read_at(0, head, 2) || head[0] != 0xFF || head[1] != 0xD8)
        return std::nullopt;
    jpeg_headers headers;
    std::vector<icc_piece> pieces;
    std::string payload;
    std::int64_t at = 2;
    for (;;) {
        if (!read_at(at, head, 2) || head[0] != 0xFF)
            return std::nullopt;
        const unsigned char marker = head[1];
        if (marker == 0xFF) { // fill bytes before a marker
            ++at;
            continue;
        }
        if (marker == 0xD9) // an end before any scan
            return std::nullopt;
        // These markers stand alone, with no length to skip by.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (!read_at(at + 2, head + 2, 2))
            return std::nullopt;
        const int length = head[2] << 8 | head[3];
        if (length < 2)
            return std::nullopt;
        // Only the segments whose contents matter here are read.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (marker == 0xE2 || marker == 0xEE || frame) {
            payload.resize(static_cast<std::size_t>(length - 2));
            if (!read_at(at + 4, payload.data(), length - 2))
                return std::nullopt;
            const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(payload[i]); };
            // The identifier holds a zero byte, so its length of 12 is given; the piece's number,
            // count and data follow at 12, 13 and 14.
            if (marker == 0xE2 && payload.size() >= 14 && payload.compare(0, 12, std::string("ICC_PROFILE\0", 12)) == 0)
                pieces.push_back({byte(12), byte(13), payload.substr(14)});
            // libjpeg takes an Adobe segment of at least 12 bytes.
            else if (marker == 0xEE && payload.size() >= 12 && payload.compare(0, 5, "Adobe") == 0)
                headers.adobe = true;
            else if (frame && payload.size() >= 6 && headers.components == 0)
                headers.components = byte(5);
        }
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // ends at 20. After a scan header, that is where the scan data begin.
        at += 2 + length;
        if (marker == 0xDA)
            break;
    }
    headers.first_scan = at;
    headers.icc_profile = joined_icc_profile(pieces);
    return headers;
}

} // namespace qv

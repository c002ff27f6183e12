#pragma once
// Independent encoders for stream filters, for building test streams: they
// are written apart from the decoders they test.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qvtest {

// Packs codes of the given widths into bytes, most significant bit first.
std::string pack_codes(const std::vector<std::pair<int, int>>& codes_and_widths);

// An LZW encoder with early change: it tracks the decoder's table to choose
// code widths, keeps sending 12-bit codes without new entries once the table
// is full for `frozen_codes` codes, then clears. Also records the widths it used.
struct lzw_encoded {
    std::string bytes;
    std::map<int, int> codes_per_width;
};
lzw_encoded lzw_encode(const std::string& data, int frozen_codes = 0);

// A standard ASCII85 encoder with the "z" shortcut and no frame.
std::string ascii85_encode(const std::string& data);

} // namespace qvtest

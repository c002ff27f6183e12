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

// Data written with a predictor, as PDF defines them: rows of
// (colors x bits x columns) bits rounded up to bytes; predictor 2 (TIFF)
// stores each sample less the one `colors` samples before it in its row
// (bits 1, 2, 4, 8 or 16); 10-15 (PNG, 8 bits) put each row's tag first and
// store it less its guess: 0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth. Row r takes
// tags[r % tags.size()] (Up when tags is empty). The data fill whole rows.
struct predictor_form {
    int predictor = 12;
    int colors = 1;
    int bits = 8;
    long columns = 1;
    std::vector<int> tags;
};
std::string predicted(const std::string& data, const predictor_form& form);

// A standard ASCII85 encoder with the "z" shortcut and no frame.
std::string ascii85_encode(const std::string& data);

} // namespace qvtest

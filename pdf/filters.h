#pragma once
// Stream filters: decoding the data of PDF streams and compressing new content.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Largest output a decoder produces; larger streams are refused so a
// malicious or damaged file cannot exhaust memory.
inline constexpr std::size_t max_decoded_size = std::size_t{1} << 30;

// Decodes stream data by one filter, named ignoring case: "FlateDecode",
// "ASCIIHexDecode", "ASCII85Decode" or "LZWDecode". Nothing for any other name,
// and nothing when the data decodes to more than max_decoded_size bytes.
// Chains of filters are the caller's: one call per filter, in the order named.
// The first LZW stream since the last tool opened shows a notice.
std::optional<std::string> decode_stream(const std::string& data, const std::string& filter_name);

// Inflates one zlib stream without an expected size. Nothing when the data is
// not valid zlib data or inflates beyond `limit`. Data after the end of the
// zlib stream is ignored; a stream cut short gives what inflated so far.
std::optional<std::string> flate_inflate(const std::string& data, std::size_t limit = max_decoded_size);

// The inflated data, or an empty buffer when it cannot be inflated.
std::string flate_decode(const std::string& data);

// Compresses the bytes with zlib at level 9 (zlib format).
std::string flate_encode(const std::string& content);

// ASCIIHexDecode: two hexadecimal digits give one byte; white space is
// skipped, ">" (or any other character that is no digit) ends the data, and
// an odd last digit counts as followed by 0.
std::string ascii_hex_decode(const std::string& data);

// ASCII85Decode. An optional leading "<~" is dropped; "~" ends the data;
// white space is skipped; "z" between groups stands for four zero bytes; a
// last group of n characters gives n - 1 bytes. Any other character outside
// "!" to "u" ends the data.
std::string ascii85_decode(const std::string& data);

// LZWDecode with the early change of code width. Nothing when the output
// would exceed `limit`. Decoding stops at the end code or when the bits run
// out; damaged data gives what decoded before the damage.
std::optional<std::string> lzw_inflate(const std::string& data, std::size_t limit = max_decoded_size);

// The LZW-decoded data, or an empty buffer when it is refused as too large.
std::string lzw_decode(const std::string& data);

// What a /DecodeParms dictionary says of a predictor, each value at its
// default when the dictionary does not give it.
struct predictor_parms {
    long predictor = 1; // 1 none, 2 TIFF, 10-15 PNG (the row tags say which)
    long colors = 1;
    long bits = 8;      // bits per component
    long columns = 1;   // samples a row
};

// What a value as written stands for (an indirect reference resolved);
// nothing when it leads nowhere.
using value_lookup = std::function<std::optional<std::string>(const std::string& value)>;

// The predictor parameters of a /DecodeParms dictionary's text ("" gives the
// defaults), each value through `value_of` when one is given; nothing when
// they name no predictor PDF defines: a value that leads nowhere or is no
// whole number (a reference read as it stands), a /Predictor other than 1, 2
// and 10-15, /BitsPerComponent other than 1, 2, 4, 8 and 16, or /Colors or
// /Columns below 1.
std::optional<predictor_parms> read_predictor_parms(const std::string& parms, const value_lookup& value_of = {});

// Data with its predictor undone. One decoder for every stream that has
// one (cross-reference streams and page content alike): rows of
// (colors x bits x columns) bits rounded up to whole bytes; TIFF predictor 2
// adds each sample to the one `colors` samples before it in its row; the PNG
// predictors begin each row with its tag, 0 None, 1 Sub, 2 Up, 3 Average or 4
// Paeth. A last row cut short is undone as far as it goes.
struct unpredicted {
    std::string data;
    long bad_row = 0; // from 1: the first row whose PNG tag is none of 0-4 (data holds the rows before it); 0: none
};
unpredicted undo_predictor(std::string_view data, const predictor_parms& parms);

// The value in binary, most significant digit first, padded with "0" in front
// to `width` digits; a longer text stays whole. Negative values are written as
// their 32-bit two's complement.
std::string binary_digits(std::int32_t value, std::int32_t width);

} // namespace qv

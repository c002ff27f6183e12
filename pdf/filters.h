#pragma once
// Stream filters: decoding the data of PDF streams and compressing new content.
#include <cstddef>
#include <optional>
#include <string>

namespace qv {

// Largest output a decoder produces; larger streams are refused so a
// malicious or damaged file cannot exhaust memory.
inline constexpr std::size_t max_decoded_size = std::size_t{1} << 30;

// Inflates one zlib stream without an expected size. Nothing when the data is
// not valid zlib data or inflates beyond max_decoded_size. Data after the end
// of the zlib stream is ignored; a stream cut short gives what inflated so far.
std::optional<std::string> flate_inflate(const std::string& data);

// The inflated data, or an empty buffer when it cannot be inflated.
std::string flate_decode(const std::string& data);

// Compresses the bytes with zlib at level 9 (zlib format).
std::string flate_encode(const std::string& content);

} // namespace qv

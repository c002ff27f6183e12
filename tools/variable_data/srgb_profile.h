#pragma once
// The colour space of three-component pictures: an ICC-based space whose
// profile is the sRGB display profile of resources/icc (ICC v2, zlib licence).
#include <cstddef>
#include <string_view>

namespace qv::variable {

// The profile stream object after its first line, as upper-case hexadecimal:
// its dictionary (/Length, /Filter /FlateDecode, /N 3, /Alternate
// /DeviceRGB), "stream", CR LF and the compressed profile; nothing follows.
// Made at build time from resources/icc/sRGB.icc.
extern const std::string_view srgb;
// The profile's size when inflated.
extern const std::size_t srgb_profile_size;

} // namespace qv::variable

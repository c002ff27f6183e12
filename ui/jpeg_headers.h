#pragma once
// What a JPEG file says before its first scan, read from its marker segments
// alone: where the scan data start, how many components the frame has,
// whether an Adobe segment is there (Photoshop writes CMYK samples inverted
// and marks them so), and the ICC profile its APP2 pieces make. Qt 6.4's
// reader joins the pieces in file order and drops small ones, so the loader
// takes the profile from here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// One APP2 "ICC_PROFILE\0" piece: the sequence number and the count of pieces
// it gives (each 1 to 255), and its part of the profile.
struct icc_piece {
    int number = 0;
    int count = 0;
    std::string data;
};

// The profile the pieces make, joined in the order of their sequence numbers;
// empty unless every piece gives the same count, each number from 1 to that
// count is there exactly once, and the size in the joined profile's header
// is the sum of the pieces' sizes.
std::string joined_icc_profile(const std::vector<icc_piece>& pieces);

struct jpeg_headers {
    std::int64_t first_scan = 0; // offset of the first scan's data, after its header
    int components = 0;          // of the frame; 0 when no frame header came before the scan
    bool adobe = false;          // an APP14 "Adobe" segment, as libjpeg takes it
    std::string icc_profile;     // joined_icc_profile of its pieces
};

// The headers of the JPEG file open on `fd` (`size` bytes), read with pread
// segment by segment as their lengths lead; nothing when the file does not
// start as a JPEG, or ends, or leaves the marker chain, before a scan.
std::optional<jpeg_headers> read_jpeg_headers(int fd, std::int64_t size);

} // namespace qv

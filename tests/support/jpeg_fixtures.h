#pragma once
// JPEG files made in the test with libjpeg: solid, noisy or graded pictures of
// one, three or four components, baseline or progressive, with restart markers,
// an Exif segment that holds a thumbnail of its own, or an ICC profile (split
// as libjpeg splits it, or in pieces of the test's own); and the ICC profile
// a JPEG file holds.
#include <string>
#include <vector>

namespace qvtest {

struct jpeg_options {
    int width = 60;
    int height = 40;
    int components = 3;                         // 1 grey, 3 RGB, 4 CMYK
    bool adobe_cmyk = true;                     // CMYK stored inverted under an Adobe segment, as Photoshop
                                                // writes it; else as it is, with no Adobe segment
    int dpi = 0;                                // a JFIF segment with this density, in dots per inch
    unsigned char colour[4] = {0, 0, 160, 0};   // the solid colour: grey level, RGB or CMYK
    bool noise = false;                         // random samples instead (the data then holds stuffed zeros)
    bool progressive = false;                   // a SOF2 frame
    int restart_interval = 0;                   // restart markers every so many MCU rows
    bool exif_thumbnail = false;                // an APP1 Exif segment holding an 8 x 8 JPEG
    int orientation = 0;                        // 1-8: an APP1 Exif segment with that orientation
    bool dark_corner = false;                   // the stored picture's top-left third black, the rest white
                                                // (CMYK: without ink, the rest full of every ink)
    bool gradient = false;                      // each component rising from 40 to 215 its own way (across,
                                                // down, along either diagonal) instead
    std::string icc_profile;                    // written in APP2 segments when not empty
};

// The sample of a graded picture's component (0 to 3) at (x, y) of a
// width x height picture: rising from 40 to 215 across, down, or along
// either diagonal.
unsigned char graded_sample(int component, int x, int y, int width, int height);

// The bytes of the JPEG file.
std::string make_jpeg(const jpeg_options& options);

// The ICC profile of a JPEG file: its APP2 "ICC_PROFILE" segments' data
// joined in their sequence numbers' order; empty when it holds none.
std::string jpeg_icc_profile(const std::string& jpeg);

// An APP2 "ICC_PROFILE" segment: the sequence number and count it gives, and
// its piece of the profile.
struct icc_segment {
    int number;
    int count;
    std::string data;
};

// A profile split as libjpeg writes it: pieces of 65,519 bytes, the last
// one smaller, numbered from 1.
std::vector<icc_segment> icc_segments(const std::string& profile);

// The JPEG with the segments put after its start marker, in the order given.
std::string with_icc_segments(const std::string& jpeg, const std::vector<icc_segment>& segments);

} // namespace qvtest

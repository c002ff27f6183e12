#pragma once
// ICC profiles made in the test: small ones written byte by byte (grey at a
// gamma, a grey press's table, a CMYK header without tables, an RGB table
// Qt cannot parse) and a press's CMYK profile and a Lab one made with Little
// CMS, beside the ones Little CMS and Ghostscript give.
#include <string>

namespace qvtest {

// The bytes of ICC profiles, each described by its name in quotes:
// "grey", for grey pictures (gamma 2.2 unless given, D50 white), which Qt
// parses but cannot make; "grey press", a press's dot gain as a table of 256 steps with
// the paper's white; "cmyk press", a CMYK printer's, its header and white
// point only; "rgb table", an RGB profile whose colours are given by a table
// in place of a matrix and curves. Qt parses none of the last three.
std::string grey_icc_profile(double gamma = 2.2);
std::string grey_press_icc_profile();
std::string cmyk_press_icc_profile();
std::string rgb_table_icc_profile();

// A coated offset press's CMYK profile in FOGRA39's manner, made with Little
// CMS: version 2, printer class, Lab connection, a table of 11 steps a side
// worked out from FOGRA39's paper and solid inks with its dot gain (about
// 90 KB, so a JPEG holds it in two pieces).
std::string offset_press_icc_profile();
// An abstract Lab profile made with Little CMS that lightens the colours,
// turns their hues by 40 degrees and saturates them: a profile whose data
// are Lab, as a Lab picture may carry, that does change the colours.
std::string lab_editing_icc_profile();
// Ghostscript's PostScript CMYK profile (ps_cmyk.icc of Debian's libgs-common).
std::string postscript_cmyk_icc_profile();
// Little CMS's own sRGB profile, the one the loader converts into.
std::string srgb_icc_profile();
// Whether Little CMS opens the profile, as a colour-managed program would.
bool lcms_accepts(const std::string& profile);

} // namespace qvtest

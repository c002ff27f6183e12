#pragma once
// The eight TrueType fonts that outputs embed: 1-4 Open Sans (regular, italic,
// bold, bold italic), 5-8 Liberation Serif subsets in the same styles. Each is
// held as three fixed texts, generated at build time from resources/fonts:
//   - the font dictionary, with "*FX1*" standing for its descriptor's object number;
//   - the font descriptor, with "*FX2*" standing for its font file's object number;
//   - the font file object after its first line (stream dictionary, zlib data,
//     "endstream", "endobj") as hexadecimal text, two upper-case digits a byte.
// Font 1 is the shapes tool's font, font 3 the mark and label font of the
// imposition tools; the variable-data tool offers all eight.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct embedded_font {
    int number;                    // 1 to 8
    std::string_view offered_name; // "OpenSans-Regular", ..., "TimesRoman-Bold Italic"
    std::string_view dictionary;
    std::string_view descriptor;
    std::string_view file_hex;
};

// The eight fonts in number order.
const std::array<embedded_font, 8>& embedded_fonts();
// Font `number` (1 to 8); nullptr for any other number.
const embedded_font* find_embedded_font(int number);

extern const std::string_view font_dict_opensans;
extern const std::string_view font_descriptor_opensans;
extern const std::string_view font_file_opensans;
extern const std::string_view font_dict_opensans_italic;
extern const std::string_view font_descriptor_opensans_italic;
extern const std::string_view font_file_opensans_italic;
extern const std::string_view font_dict_opensans_bold;
extern const std::string_view font_descriptor_opensans_bold;
extern const std::string_view font_file_opensans_bold;
extern const std::string_view font_dict_opensans_bold_italic;
extern const std::string_view font_descriptor_opensans_bold_italic;
extern const std::string_view font_file_opensans_bold_italic;
extern const std::string_view font_dict_times;
extern const std::string_view font_descriptor_times;
extern const std::string_view font_file_times;
extern const std::string_view font_dict_times_italic;
extern const std::string_view font_descriptor_times_italic;
extern const std::string_view font_file_times_italic;
extern const std::string_view font_dict_times_bold;
extern const std::string_view font_descriptor_times_bold;
extern const std::string_view font_file_times_bold;
extern const std::string_view font_dict_times_bold_italic;
extern const std::string_view font_descriptor_times_bold_italic;
extern const std::string_view font_file_times_bold_italic;

// The three objects that embed a font from object number n on, each ready for
// the writer's put_object (which adds the final line end):
//   n:     "n 0 obj", CR, the dictionary with *FX1* = n + 1, CR, "endobj"
//   n + 1: "n+1 0 obj", CR, the descriptor with *FX2* = n + 2, CR, "endobj"
//   n + 2: "n+2 0 obj", CR, the decoded font file object
// The font is object n; the writer's next free number is n + 3.
std::array<std::string, 3> font_objects(const embedded_font& font, long n);

// What text measuring reads back from a font's texts: FirstChar and Widths
// from the dictionary, Ascent and Descent from the descriptor (missing values
// read as 0). Widths[i] belongs to character code first_char + i, in
// thousandths of the text size; descent is made positive.
struct font_metrics {
    long first_char = 0;
    std::vector<double> widths;
    double ascent = 0;
    double descent = 0;

    // The advance width of a WinAnsi code; a code outside the table measures
    // as "?" (and as 0 when the table lacks that too).
    double width(unsigned char code) const;
};
font_metrics read_font_metrics(std::string_view dictionary, std::string_view descriptor);

} // namespace qv

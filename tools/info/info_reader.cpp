/*
 * Measures the pages of one document in the current unit and turns the figures into report text.
 * The pass starts in analyze, and analyze_document lets the base class do the reading before it
 * builds the report. During the page listing get_dimension notes each measured page's rotation,
 * and get_pages then looks those notes up, so they live only for the length of that one call.
 * display_pages prints what get_pages left in the members and must therefore come after it.
 */
#include "tools/info/info_reader.h"

#include <algorithm>

#include "pdf/dialogs.h"
#include "pdf/input_run.h"
#include "pdf/number_text.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"

namespace qv {
namespace {

constexpr char cr = '\r';

// A field the box text lacks counts as 0, so a short box such as "0 0 595" gives a height of 0
// instead of reading past the end of the list.
double box_value(const std::vector<std::string>& f, std::size_t k) { return k < f.size() ? number_value(f[k]) : 0.0; }

std::string size_text(const std::string& width, const std::string& height)
{
    return width + " x " + height + " " + settings().pref_unit;
}

std::string two_decimals(double value) { return fixed_number_text(value, 2); }

} // namespace

// The third value less the first, in points, converted and then rounded to two decimals: with
// inches as the unit, "0 0 288 432" gives 288 / 72 = "4.00".
std::string info_reader::width_text(std::string_view box)
{
    const std::vector<std::string> f = fields(box);
    return two_decimals(points_to_unit(box_value(f, 2) - box_value(f, 0)));
}

std::string info_reader::height_text(std::string_view box)
{
    const std::vector<std::string> f = fields(box);
    return two_decimals(points_to_unit(box_value(f, 3) - box_value(f, 1)));
}

bool info_reader::analyze()
{
    return run_reading_pass(output, [this] { return analyze_document(); });
}

bool info_reader::analyze_document()
{
    auto& s = state;
    analyzed = false;
    notice.clear();
    // The one analysis every tool makes: the report lists the pages the
    // writers write, or the pass refuses with their message.
    if (!pdf_writer::analyze())
        return false;
    // A refused pass returns before this line and leaves the previous document's value here, so
    // analyzed has to be tested along with it.
    newest_is_stream = s.newest_is_stream;
    // A table's trailer is read as the dictionary it is, nested dictionaries
    // and all; such a document is still reported, the notice tells the user it is encrypted.
    if (!newest_is_stream && find_ignoring_case(s.trailer_object, "Encrypt") != std::string::npos)
        notice = "Encrypted File.\r\r";
    report = display_pages();
    analyzed = true;
    return true;
}


std::string info_reader::get_dimension(long n)
{
    std::string box = pdf_writer::get_dimension(n);
    std::string rotation = own_rotation(n);
    long turn = 0;
    if (!rotation.empty()) {
        // The place is taken before the text is appended: the first rotation found gets 1, because
        // place 0 holds the shared empty text.
        turn = static_cast<long>(measured_turns_.size());
        measured_turns_.push_back(std::move(rotation));
    }
    measured_.insert(n, turn, state.object_nos.size());
    return box;
}

std::string info_reader::own_rotation(long n)
{
    return resolved(own_page_value(n, "Rotate"), true).value_or(std::string());
}

void info_reader::get_pages(const std::string& root)
{
    auto& s = state;
    // Both notes are reset before the base call, which is when get_dimension fills them. The list
    // has to start with one empty text, since place 0 stands for "no rotation".
    measured_.clear();
    measured_turns_.assign(1, std::string());
    pdf_writer::get_pages(root);
    s.diff_size = false;
    diff_rot = false;
    page_rot.clear();
    page_rot.reserve(s.pages.size());
    min_wd = max_wd = min_ht = max_ht = 0;
    std::string first_width, first_height, first_rotation;
    std::string width, height;
    double w = 0, h = 0;
    for (std::size_t i = 0; i < s.pages.size(); ++i) {
        const long number = s.pages.number(i);
        const long k = measured_.find(number);
        // A negative place means get_dimension took no note of this page, so its rotation is read
        // now.
        const std::string rotation = k >= 0 ? measured_turns_[static_cast<std::size_t>(k)] : own_rotation(number);
        // Pages of one document mostly share their box: its texts serve the next page with the same.
        if (i == 0 || s.page_dim[i] != s.page_dim[i - 1]) {
            width = width_text(s.page_dim[i]);
            height = height_text(s.page_dim[i]);
            // The numbers are read back from the rounded texts, so the smallest and largest sizes
            // agree with the sizes printed per page.
            w = number_value(width);
            h = number_value(height);
        }
        if (i == 0) {
            first_width = width;
            first_height = height;
            first_rotation = rotation;
            min_wd = max_wd = w;
            min_ht = max_ht = h;
        } else {
            // Sizes are compared as printed: in inches, widths of 288 and 288.1 points both read
            // "4.00" and count as the same.
            if (width != first_width || height != first_height)
                s.diff_size = true;
            if (rotation != first_rotation)
                diff_rot = true;
            // Width and height are ranged separately, so pages of 4 x 6 and 6 x 4 report a minimum
            // of 4 x 4 and a maximum of 6 x 6.
            min_wd = std::min(min_wd, w);
            max_wd = std::max(max_wd, w);
            min_ht = std::min(min_ht, h);
            max_ht = std::max(max_ht, h);
        }
        page_rot.push_back(rotation);
    }
    measured_ = number_positions();
    // Swapping with an empty vector also gives the memory back, which clear would not promise.
    std::vector<std::string>().swap(measured_turns_);
}

// Uniform documents get one size and the count; as soon as a size or a rotation differs, a summary
// is followed by one row per page. Rows index page_dim and page_rot in parallel, which holds
// because get_pages adds one rotation per page.
std::string info_reader::display_pages()
{
    const auto& s = state;
    const std::size_t count = s.pages.size();
    report_left = false;
    std::string text;
    if (!s.diff_size && !diff_rot) {
        // A document without pages has no size to show.
        if (count > 0)
            text = "Page Size : " + size_text(width_text(s.page_dim[0]), height_text(s.page_dim[0])) + cr + cr;
        return text + "Page Count : " + std::to_string(count);
    }
    text = "Paper Size - Min. : " + size_text(two_decimals(min_wd), two_decimals(min_ht)) +
           "     Max. : " + size_text(two_decimals(max_wd), two_decimals(max_ht));
    text += cr;
    text += "Page Count : " + std::to_string(count);
    if (diff_rot)
        text += "     Different Page Orientation";
    report_left = true;
    text += cr;
    text += cr;
    text += "Page\tSize";
    text += cr;
    for (std::size_t k = 0; k < count; ++k) {
        text += std::to_string(k + 1) + '\t' + size_text(width_text(s.page_dim[k]), height_text(s.page_dim[k]));
        if (diff_rot)
            text.append("     Rotate ").append(page_rot[k]);
        text += cr;
    }
    return text;
}

} // namespace qv

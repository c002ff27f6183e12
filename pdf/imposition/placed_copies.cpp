#include "pdf/imposition/placed_copies.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "pdf/number_text.h"

namespace qv {
namespace {

// A copy may stand 0.5 point past the sheet's edge, the most that positions
// rounded to 0.01 point and summed over a row of a hundred copies drift.
constexpr double edge_slack = 0.5;

bool finite(const placed_copy& c)
{
    return std::isfinite(c.left) && std::isfinite(c.bottom) && std::isfinite(c.right) && std::isfinite(c.top);
}

bool overlap(const placed_copy& a, const placed_copy& b, double slack)
{
    return std::min(a.right, b.right) - std::max(a.left, b.left) > slack &&
           std::min(a.top, b.top) - std::max(a.bottom, b.bottom) > slack;
}

// Copies are put in square buckets as large as the largest copy, so each
// touches at most four and only neighbours in a bucket are compared: sheets
// of thousands of copies are judged in linear time.
bool any_overlap(const std::vector<placed_copy>& copies, double slack)
{
    double cell = 0;
    for (const placed_copy& c : copies)
        cell = std::max({cell, c.right - c.left, c.top - c.bottom});
    if (!(cell > 0))
        return false;
    std::unordered_map<long long, std::vector<std::size_t>> buckets;
    const auto key = [](long long i, long long j) { return i * 4'000'003LL + j; };
    for (std::size_t k = 0; k < copies.size(); ++k) {
        const placed_copy& c = copies[k];
        const auto i0 = static_cast<long long>(std::floor(c.left / cell));
        const auto i1 = static_cast<long long>(std::floor(c.right / cell));
        const auto j0 = static_cast<long long>(std::floor(c.bottom / cell));
        const auto j1 = static_cast<long long>(std::floor(c.top / cell));
        for (long long i = i0; i <= i1; ++i)
            for (long long j = j0; j <= j1; ++j) {
                std::vector<std::size_t>& bucket = buckets[key(i, j)];
                for (std::size_t other : bucket)
                    if (overlap(c, copies[other], slack))
                        return true;
                bucket.push_back(k);
            }
    }
    return false;
}

} // namespace

placed_copy turned_copy(double x, double y, double degrees, double w, double h, std::size_t page)
{
    // rotation_matrix(d) maps (u, v) to (u cos d + v sin d, v cos d - u sin d).
    const double r = degrees * 3.14159265358979323846 / 180;
    const double c = std::round(std::cos(r) * 1e4) / 1e4;
    const double s = std::round(std::sin(r) * 1e4) / 1e4;
    placed_copy out;
    out.page = page;
    out.left = out.bottom = HUGE_VAL;
    out.right = out.top = -HUGE_VAL;
    for (const double u : {0.0, w})
        for (const double v : {0.0, h}) {
            const double px = x + u * c + v * s;
            const double py = y + v * c - u * s;
            out.left = std::min(out.left, px);
            out.right = std::max(out.right, px);
            out.bottom = std::min(out.bottom, py);
            out.top = std::max(out.top, py);
        }
    return out;
}

placed_copy trimmed(placed_copy c, double b)
{
    c.left += b;
    c.bottom += b;
    c.right -= b;
    c.top -= b;
    return c;
}

double overlap_allowance(const std::string& unit)
{
    const double half_hundredth = unit == "in" ? 0.36 : unit == "cm" ? 0.142 : 0.0142;
    return std::max(0.05, half_hundredth + 0.01);
}

std::string placed_sheet_fault(const placed_sheet& sheet, double overlap)
{
    if (!(sheet.width > 0) || !(sheet.height > 0) || std::max(sheet.places, sheet.copies.size()) == 0)
        return sheet_too_small;
    // Every copy was checked to lie on the sheet, so the bucket numbers stay small.
    for (const placed_copy& c : sheet.copies)
        if (!finite(c) || !(c.right - c.left > 0) || !(c.top - c.bottom > 0) || c.left < -edge_slack ||
            c.bottom < -edge_slack || c.right > sheet.width + edge_slack || c.top > sheet.height + edge_slack)
            return sheet_too_small;
    if (any_overlap(sheet.copies, overlap))
        return "Copies would overlap on the sheet.";
    return {};
}

placed_copies_check::placed_copies_check(std::size_t pages, double overlap) : placed_(pages, false), overlap_(overlap)
{
}

bool placed_copies_check::add_sheet(const placed_sheet& sheet)
{
    if (!fault_.empty())
        return false;
    ++sheets_;
    fault_ = placed_sheet_fault(sheet, overlap_);
    if (fault_.empty())
        for (const placed_copy& c : sheet.copies) {
            if (c.page >= placed_.size()) {
                fault_ = "A copy shows a page the input does not have.";
                break;
            }
            placed_[c.page] = true;
        }
    return fault_.empty();
}

std::string placed_copies_check::finish()
{
    if (!fault_.empty())
        return fault_;
    if (sheets_ == 0 && !placed_.empty())
        return sheet_too_small;
    const auto missing = std::find(placed_.begin(), placed_.end(), false);
    if (missing != placed_.end())
        return "Page " + integer_text(missing - placed_.begin() + 1) + " would not be placed.";
    return {};
}

} // namespace qv

/*
 * Compares two imposed outputs in three steps: each "Offset" word must have a counterpart in the
 * twin, the corner mark must be dark at a spot worked out from that word, and finally whole pages
 * must render alike. The first failure is returned with its page.
 */
#include "support/offset_copies.h"

#include <cmath>

#include "support/content_check.h"
#include "support/render.h"
#include "support/text_boxes.h"

namespace qvtest {

::testing::AssertionResult imposed_like_twin(const std::string& output, const std::string& twin_output, int pages)
{
    const auto words = word_boxes(output);
    const auto twin_words = word_boxes(twin_output);
    int found = 0;
    for (const auto& w : words) {
        if (w.word != "Offset")
            continue;
        ++found;
        // Any twin word on the same page within half a point both ways will do, so the order of
        // the words does not matter.
        bool matched = false;
        for (const auto& t : twin_words)
            matched = matched || (t.page == w.page && t.word == w.word && std::abs(t.x_min - w.x_min) < 0.5 &&
                                  std::abs(t.y_min - w.y_min) < 0.5);
        if (!matched)
            return ::testing::AssertionFailure() << "the word on page " << w.page << " stands at " << w.x_min << ", "
                                                 << w.y_min << ", not where the twin's does";
        // The word sits 50 points in from the copy's left edge, its baseline
        // 300 points up; the black mark spans 30.6 to 306 across and 39.6 to
        // 198 up the copy.
        const auto image = render_page(output, w.page, 36);
        // At 36 dots per inch a pixel is 2 points, so 396 rows make a sheet 792 points high.
        const double sheet_h = image.height * 72.0 / 36;
        const double left = w.x_min - 50;
        const double baseline = sheet_h - w.y_max; // about 300 points above the copy's foot, less the descent
        // y_max runs down from the sheet's top; the 6 makes up for the descent. On a 792-point
        // sheet, y_max 498 gives 294 and so a foot at 0.
        const double foot = baseline - 300 + 6;
        // 168 and 119 are about the middle of the mark, well away from its edges.
        if (gray_at(image, left + 168, foot + 119, 36) > 60)
            return ::testing::AssertionFailure() << "the corner mark of the copy on page " << w.page
                                                 << " is not where the word places it";
    }
    // The total word counts must agree too, so extra or lost words other than "Offset" also fail.
    if (found != pages || twin_words.size() != words.size())
        return ::testing::AssertionFailure() << found << " copies of the word for " << pages << " pages";
    for (int page = 1; page <= pages; ++page) {
        auto alike = pages_render_alike(output, page, twin_output, page, 36);
        if (!alike)
            return alike << " (page " << page << ")";
    }
    return ::testing::AssertionSuccess();
}

} // namespace qvtest

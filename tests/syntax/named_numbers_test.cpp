// A page may name objects its file does not hold; readers take such a
// reference as null. Every writing engine keeps it so: no object the engine
// adds takes a number a page names, and the output looks as it looks for the
// same file with those references left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engines/engines.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/qt/byte_matches.h"
#include "support/recording_dialogs.h"
#include "support/render.h"

namespace {

using namespace qvtest;

// Two pages over objects 1 to 6. With `dangling`, page 1's resources are
// object 9 and page 2's thumbnail object 10 with an XObject 11 in its
// resources, none of which the file holds: the first numbers an engine
// hands out after the file's own and one per page. (Contents the file does
// not hold would leave a page without its drawing: every tool refuses that.)
pdf_builder two_pages(bool dangling)
{
    pdf_builder b = pdf_builder::simple(2, 300, 400);
    if (dangling) {
        b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 4 0 R /Resources 9 0 R>>");
        b.object(5, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Thumb 10 0 R "
                    "/Resources <</XObject <</X 11 0 R>>>>>>");
    } else {
        b.object(5, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Resources <<>>>>");
    }
    return b;
}

class NamedNumbers : public testing::TestWithParam<engine_param> {};

TEST_P(NamedNumbers, AreNotTakenByNewObjects)
{
    const writing_engine& engine = *GetParam().engine;
    if (!engine.for_classic_tables)
        GTEST_SKIP() << "writes nothing for a classic table";
    // Combine hands out no number above the input's: every object gets a new one of its own.
    if (engine.name.rfind("combine", 0) == 0)
        GTEST_SKIP() << "numbers every object anew";
    temp_dir dangling_dir, clean_dir;
    const std::string dangling = dangling_dir.file("in.pdf");
    const std::string clean = clean_dir.file("in.pdf");
    two_pages(true).write(dangling);
    two_pages(false).write(clean);
    ASSERT_EQ(qpdf_check(dangling).exit_code, 0) << qpdf_check(dangling).output;
    const std::string partner = dangling_dir.file("partner.pdf");
    pdf_builder::simple(1, 150, 150).write(partner);

    std::vector<std::string> outputs, twins;
    {
        recording_dialogs dialogs;
        outputs = engine.run(dangling, partner);
        twins = engine.run(clean, partner);
    }
    ASSERT_EQ(outputs.size(), twins.size());
    ASSERT_FALSE(outputs.empty());
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        const command_result checked = qpdf_check(outputs[k]);
        EXPECT_EQ(checked.exit_code, 0) << checked.output;
        // The input's objects keep their numbers, so the named ones stay free.
        const std::string bytes = read_file(outputs[k]);
        for (const char* n : {"9", "10", "11"})
            EXPECT_TRUE(byte_matches(bytes, std::string("(^|[\\r\\n])") + n + " 0 obj").empty())
                << "object " << n;
        const std::string pages = pdfinfo(outputs[k])["Pages"];
        ASSERT_EQ(pages, pdfinfo(twins[k])["Pages"]);
        for (int page = 1; page <= std::stoi(pages); ++page) {
            const gray_image drawn = render_page(outputs[k], page);
            const gray_image expected = render_page(twins[k], page);
            // A page with nothing on it (the second input page, an added blank) stays so.
            if (std::all_of(expected.pixels.begin(), expected.pixels.end(), [](unsigned char p) { return p == 255; }))
                EXPECT_EQ(drawn.pixels, expected.pixels) << "page " << page;
            else
                EXPECT_TRUE(images_alike(drawn, expected, "page " + std::to_string(page)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEngine, NamedNumbers, testing::ValuesIn(every_engine()),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace

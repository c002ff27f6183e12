// What the shapes output keeps of the pages it draws on: a page whose box
// does not start at 0,0 keeps its drawing, its words and its links where they
// were.
#include <gtest/gtest.h>

#include "pdf/settings.h"
#include "shapes_fixtures.h"
#include "support/content_check.h"
#include "support/page_fixtures.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/render.h"
#include "support/text_boxes.h"

namespace {

using qv::shapes::shape_settings;
using shapestest::red_box;
using shapestest::write_shapes;
using shapestest::written;

struct OverlaysKeep : ::testing::Test {
    void SetUp() override { shapestest::reset_settings(); }
    void TearDown() override { qv::reset_settings(); }
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
};

// The words of a file with their boxes, for comparing two files' words.
std::vector<std::string> placed_words(const std::string& path)
{
    std::vector<std::string> words;
    for (const auto& w : qvtest::word_boxes(path))
        words.push_back(std::to_string(w.page) + " " + w.word + " " + std::to_string(static_cast<int>(w.x_min)) +
                        " " + std::to_string(static_cast<int>(w.y_min)));
    return words;
}

TEST_F(OverlaysKeep, ShapesKeepAPageWhoseBoxIsOffTheOrigin)
{
    const std::string input = dir.file("offset.pdf");
    qvtest::offset_box_document().write(input);
    shape_settings f = red_box();
    f.sindex = qv::shapes::odd_pages;
    const written out = write_shapes(input, f);
    ASSERT_TRUE(out.ok);
    EXPECT_QPDF_OK(out.path);
    EXPECT_NE(out.bytes.find("/MediaBox [-200 -300 412.000 492.000]"), std::string::npos);

    // The page left alone shows what it showed; the drawn one has its words where they were.
    EXPECT_TRUE(qvtest::pages_render_alike(out.path, 2, input, 2, 36));
    EXPECT_EQ(placed_words(out.path), placed_words(input));
    const auto drawn = qvtest::render_page(out.path, 1, 72);
    EXPECT_NEAR(qvtest::gray_at(drawn, 306, 396, 72), 76, 14); // the box at the centre of the page seen
    EXPECT_LT(qvtest::gray_at(drawn, 0.05 * 612 + 5, 0.05 * 792 + 5, 72), 40); // the page's own corner mark
    // The link still lies over the word.
    EXPECT_EQ(qvtest::page_annotation_counts(out.path), (std::vector<int>{1, 0}));
}

} // namespace

namespace {

TEST_F(OverlaysKeep, LinksAndFieldsStayOnChosenAndUnchosenPages)
{
    const std::string input = dir.file("annotated.pdf");
    qvtest::annotated_document().write(input);
    shape_settings f = red_box();
    f.sindex = qv::shapes::odd_pages;
    const written out = write_shapes(input, f);
    ASSERT_TRUE(out.ok);
    EXPECT_QPDF_OK(out.path);
    EXPECT_EQ(qvtest::page_annotation_counts(input), (std::vector<int>{3, 4, 0}));
    EXPECT_EQ(qvtest::page_annotation_counts(out.path), qvtest::page_annotation_counts(input));
    // Each field's filled appearance still shows in its box, on the page with the shape and on the one without.
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const double* box = qvtest::annotated_field_boxes[page - 1];
        const auto image = qvtest::render_page(out.path, page, 72);
        EXPECT_NEAR(qvtest::gray_at(image, (box[0] + box[2]) / 2, (box[1] + box[3]) / 2, 72), 51, 14);
    }
}

TEST_F(OverlaysKeep, AFreePathOnOneLineIsToldItsLineIsThePlacementLine)
{
    const std::string input = dir.file("bands.pdf");
    shapestest::band_pages().write(input);
    qv::shapes::shapes_writer w;
    w.fields.lbc = qv::shapes::free_kind;
    w.fields.path_box = "100 100 m 200 200 l 150 250 l h";
    qv::shapes::run_shapes(w, {input});
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].find("placement line"), std::string::npos) << rec.messages[0];
    EXPECT_EQ(qvtest::folder_names(dir.path()), std::vector<std::string>{"bands.pdf"});
}

} // namespace

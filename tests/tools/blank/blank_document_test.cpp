// The blank-document writer and its run: every byte of the file, the page
// count read from the field, refused entries and the save dialog.
#include <gtest/gtest.h>

#include <filesystem>

#include "pdf/settings.h"
#include "support/output_frame.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "tools/blank/blank_document.h"

namespace {

namespace fs = std::filesystem;

struct blank_document : ::testing::Test {
    void SetUp() override { qv::reset_settings(); }
    void TearDown() override { qv::reset_settings(); }
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
};

qv::blank_document_settings fields(const std::string& width, const std::string& height, const std::string& pages)
{
    qv::blank_document_settings f;
    f.page_width = width;
    f.page_height = height;
    f.page_nos = pages;
    return f;
}

struct recording_captions : qv::reader_progress {
    std::vector<std::string> shown;
    void file_name(const std::string& name) override { shown.push_back("file:" + name); }
    void caption(const std::string& text) override { shown.push_back(text); }
    void progress_maximum(long) override { shown.push_back("progress"); }
};

TEST_F(blank_document, OnePageOfOneByTwoInchesByteForByte)
{
    const std::string path = dir.file("Untitled.pdf");
    rec.save_results.push_back(path);
    recording_captions captions;
    qv::pdf_writer w(&captions);
    qv::run_blank_document(w, fields("25.4", "50.8", "1"));

    const std::string expected = "%PDF-1.5\r"
                                 "1 0 obj\r<</Type /Catalog /Pages 2 0 R>>\rendobj\r"
                                 "2 0 obj\r<</Count 1/Type/Pages/Kids[3 0 R]>>\rendobj\r"
                                 "3 0 obj\r<</Parent 2 0 R/Contents []/MediaBox[0.0 0.0 72 144]/Type/Page>>\rendobj\r"
                                 "xref\r"
                                 "0 4\n"
                                 "0000000000 65535 f \r"
                                 "0000000009 00000 n \r"
                                 "0000000056 00000 n \r"
                                 "0000000107 00000 n \r"
                                 "trailer\r"
                                 "<</Size 4 /Root 1 0 R>>\r"
                                 "startxref\r"
                                 "187\r"
                                 "%%EOF";
    ASSERT_EQ(expected.size(), 327u);
    EXPECT_EQ(qvtest::read_file(path), expected);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"PDF Untitled.pdf file created."});
    EXPECT_EQ(captions.shown,
              (std::vector<std::string>{"Writing Cross Reference Table", "Create BLANK PDF", "file:"}));
    EXPECT_QPDF_OK(path);
    auto info = qvtest::pdfinfo(path);
    EXPECT_EQ(info["Pages"], "1");
    EXPECT_EQ(info["Page size"], "72 x 144 pts");
    EXPECT_TRUE(rec.opened_documents.empty());
}

TEST_F(blank_document, PageCountsAndSizes)
{
    const struct {
        qv::blank_document_settings fields;
        std::string pages_object;
        std::string page_box;
        std::string size;
    } cases[] = {
        {fields("25.4", "50.8", "3"), "<</Count 3/Type/Pages/Kids[3 0 R 4 0 R 5 0 R]>>", "[0.0 0.0 72 144]", "6"},
        {fields("12.7", "25.4", "2.5"), "<</Count 2/Type/Pages/Kids[3 0 R 4 0 R]>>", "[0.0 0.0 36 72]", "5"},
        {fields("320", "475", "1"), "<</Count 1/Type/Pages/Kids[3 0 R]>>", "[0.0 0.0 907.09 1346.46]", "4"},
        // The least size readers open, 3 points.
        {fields("1.06", "1.06", "12"), "", "[0.0 0.0 3 3]", "15"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file("doc.pdf");
        rec.save_results.push_back(path);
        qv::pdf_writer w;
        qv::run_blank_document(w, c.fields);
        const std::string bytes = qvtest::read_file(path);
        if (!c.pages_object.empty()) {
            EXPECT_NE(bytes.find("2 0 obj\r" + c.pages_object + "\rendobj\r"), std::string::npos) << bytes;
        }
        EXPECT_NE(bytes.find("/MediaBox" + c.page_box + "/Type/Page>>"), std::string::npos) << bytes;
        EXPECT_NE(bytes.find("<</Size " + c.size + " /Root 1 0 R>>"), std::string::npos);
        EXPECT_TRUE(qvtest::output_frame_ok(bytes, "%PDF-1.5"));
        EXPECT_QPDF_OK(path);
    }
    // Twelve pages: all kids on one line, every page alike but for its number.
    const std::string bytes = qvtest::read_file(dir.file("doc.pdf"));
    EXPECT_NE(bytes.find("Kids[3 0 R 4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R 11 0 R 12 0 R 13 0 R 14 0 R]"),
              std::string::npos);
    EXPECT_EQ(qvtest::pdfinfo(dir.file("doc.pdf"))["Pages"], "12");
}

TEST_F(blank_document, EntriesOutOfBoundsAreRefusedBeforeTheSaveDialog)
{
    rec.save_results.push_back(dir.file("never.pdf"));
    for (const auto& f : {fields("0.5", "50", "1"), fields("50", "", "1"), fields("max", "50", "1"),
                          fields("-2.54", "50", "1"), fields("50", "50", "0.9"), fields("50", "50", "abc"),
                          fields("50", "50", "")}) {
        qv::pdf_writer w;
        qv::run_blank_document(w, f);
    }
    const std::string width = "Width must be a number from 1.06 to 5080.00 mm.";
    const std::string height = "Height must be a number from 1.06 to 5080.00 mm.";
    const std::string pages = "Pages must be a number of at least 1.";
    EXPECT_EQ(rec.messages, (std::vector<std::string>{width, height, width, width, pages, pages, pages}));
    EXPECT_EQ(rec.save_results.size(), 1u); // the dialog was never shown
    EXPECT_FALSE(fs::exists(dir.file("never.pdf")));

    qv::pdf_writer w;
    qv::run_blank_document(w, fields("50", "50", "1e12"));
    EXPECT_EQ(rec.messages.back(), "Too many pages for one PDF file.");
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(blank_document, CancelledSaveWritesAndShowsNothing)
{
    qv::settings().open_when_done = true;
    recording_captions captions;
    qv::pdf_writer w(&captions);
    qv::run_blank_document(w, fields("25.4", "50.8", "1"));
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_TRUE(rec.opened_documents.empty());
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_EQ(captions.shown, (std::vector<std::string>{"Create BLANK PDF", "file:"}));
}

TEST_F(blank_document, AnExistingFileIsReplacedAndOpened)
{
    const std::string path = dir.file("old.pdf");
    qvtest::write_file(path, "old contents");
    rec.save_results.push_back(path);
    qv::settings().open_when_done = true;
    qv::pdf_writer w;
    qv::run_blank_document(w, fields("100", "100", "2"));
    EXPECT_EQ(rec.messages, std::vector<std::string>{"PDF old.pdf file created."});
    EXPECT_EQ(qvtest::pdfinfo(path)["Pages"], "2");
    EXPECT_EQ(rec.opened_documents, std::vector<std::string>{path});
    // Only the new file is left: no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

} // namespace

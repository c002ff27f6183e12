// The reader agrees with pdfinfo and qpdf on fixtures of every kind, with
// classic tables and after qpdf has turned them into cross-reference and
// object streams.
#include <gtest/gtest.h>

#include <cmath>

#include "pdf/reader.h"
#include "pdf/toolkit.h"
#include "reader_fixtures.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"

namespace {

// Checks the reader's results against what the command-line tools print for the same file. Each
// document is written to a temporary directory and repacked by qpdf, and both copies then go
// through expect_agreement. That function compares the page count, then each page's box, reference
// and content streams, then selected dictionary entries of sampled objects. The small helpers
// bring qpdf's text and the reader's strings into one form, so that spacing and list layout do not
// count as differences.
struct qpdf_page {
    std::string reference;
    std::vector<std::string> contents;
};

// `qpdf --show-pages`: each page's reference and its content streams.
std::vector<qpdf_page> qpdf_pages(const std::string& path)
{
    std::vector<qpdf_page> pages;
    const auto r = qvtest::run_command("qpdf --show-pages " + qvtest::shell_quote(path));
    std::size_t start = 0;
    // When the last line has no newline, end becomes the output's size and start moves one past
    // it, which ends the loop.
    while (start < r.output.size()) {
        std::size_t end = r.output.find('\n', start);
        if (end == std::string::npos)
            end = r.output.size();
        const std::string line = r.output.substr(start, end - start);
        start = end + 1;
        // A line such as "page 1: 3 0 R" opens a record with "3 0 R"; lines indented by four
        // blanks add to the latest record, and other lines are skipped.
        if (line.rfind("page ", 0) == 0)
            pages.push_back({line.substr(line.find(": ") + 2), {}});
        else if (line.rfind("    ", 0) == 0 && !pages.empty())
            pages.back().contents.push_back(qv::trim_white(line));
    }
    return pages;
}

std::string without_blanks(const std::string& text)
{
    std::string out;
    // Without the cast, bytes above 127 would be negative where char is signed, and would be
    // dropped as blanks.
    for (char c : text)
        if (static_cast<unsigned char>(c) > 32)
            out += c;
    return out;
}

// Gives the comma-separated form that cxstream is compared with: "4 0 R" and "5 0 R" become "4 0
// R,5 0 R".
std::string joined(const std::vector<std::string>& items)
{
    std::string out;
    for (const auto& item : items)
        out += (out.empty() ? "" : ",") + item;
    return out;
}

void expect_agreement(const std::string& path)
{
    SCOPED_TRACE(path);
    EXPECT_QPDF_OK(path);
    qvtest::recording_dialogs dialogs;
    qv::pdf_reader reader;
    reader.state.mb = qvtest::read_file(path);
    // A fatal assertion leaves only this function, so the caller still goes on to its next file.
    ASSERT_TRUE(reader.analyze());
    EXPECT_TRUE(dialogs.messages.empty());
    const auto& s = reader.state;

    const int pages = static_cast<int>(qv::integer_value(qvtest::pdfinfo(path)["Pages"]));
    EXPECT_EQ(static_cast<int>(s.pages.size()), pages);
    EXPECT_EQ(qv::integer_value(qvtest::run_command("qpdf --show-npages " + qvtest::shell_quote(path)).output), pages);

    const auto info = qvtest::pdfinfo_pages(path, pages);
    const auto shown = qpdf_pages(path);
    // Must be fatal, because the loop below uses the reader's page index on qpdf's list.
    ASSERT_EQ(shown.size(), s.pages.size());
    for (std::size_t i = 0; i < s.pages.size(); ++i) {
        const std::vector<double> expected = qvtest::expected_box(info[i]);
        // The box is one string of four numbers, such as "0 0 595 842"; they are compared as
        // numbers, so 595 and 595.00 agree.
        const std::vector<std::string> ours = qv::fields(s.page_dim[i]);
        ASSERT_EQ(ours.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(qv::number_value(ours[k]), expected[k], 0.01) << "page " << i + 1 << " " << s.page_dim[i];
        EXPECT_EQ(s.pages[i], shown[i].reference);
        EXPECT_EQ(s.cxstream[i], joined(shown[i].contents)) << "page " << i + 1;
    }

    // Sampled objects: the catalog, the page-tree root and every page.
    std::vector<long> sample = {qv::integer_value(qv::dict_value(s.trailer_object, "Root")),
                                qv::integer_value(qv::dict_value(s.root_object, "Pages"))};
    for (const auto& page : s.pages)
        sample.push_back(qv::integer_value(page));
    for (const long n : sample) {
        const std::string theirs =
            qvtest::run_command("qpdf --show-object=" + std::to_string(n) + " " + qvtest::shell_quote(path)).output;
        const std::string ours = reader.get_object(n);
        EXPECT_EQ(qv::field(ours, 1), std::to_string(n));
        for (const char* key : {"Type", "Parent", "Count", "Kids", "MediaBox", "CropBox", "BleedBox", "Rotate",
                                "Contents", "Resources"})
            EXPECT_EQ(without_blanks(qv::dict_value(ours, key)), without_blanks(qv::dict_value(theirs, key)))
                << "object " << n << " /" << key;
    }
}

TEST(ReaderConformance, AgreesWithPdfinfoAndQpdf)
{
    qvtest::temp_dir dir;
    qvtest::pdf_builder update_base = qvtest::pdf_builder::simple(3, 420, 595);
    update_base.object(20, "(old)");
    // The update writes object 5 anew as a rotated page whose crop box lies inside its media box.
    const std::string updated = qvtest::append_update(
        update_base.build(),
        {{5, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /CropBox [20 20 500 800] /Rotate 270 "
             "/Contents 6 0 R /Resources <<>>>>"}},
        {20});
    const std::map<std::string, std::string> documents = {
        {"simple.pdf", qvtest::pdf_builder::simple(3).build()},
        {"tree.pdf", qvtest::tree_document().build()},
        {"updated.pdf", updated},
    };
    for (const auto& [name, bytes] : documents) {
        const std::string plain = dir.file(name);
        const std::string packed = dir.file("packed_" + name);
        qvtest::write_file(plain, bytes);
        // The plain file must be on disk before this call, and the packed one must exist before it
        // is read back below.
        ASSERT_TRUE(qvtest::qpdf_convert(plain, packed, "--object-streams=generate"));
        qvtest::keep_for_fuzzing(name, bytes);
        qvtest::keep_for_fuzzing("packed_" + name, qvtest::read_file(packed));
        expect_agreement(plain);
        expect_agreement(packed);
    }
}

} // namespace

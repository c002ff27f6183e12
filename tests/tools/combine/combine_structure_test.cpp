// Combine joins the files' structure trees under one root: each page's
// marked content, and each annotation, is found under its own file's
// elements through the joined parent tree, in every mode, beside an
// untagged file too; and the joined tree names no object twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "pdf/output.h"
#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/structure_tree.h"
#include "support/unreached_objects.h"
#include "tools/combine/combine_engine.h"

namespace {

using namespace qvtest;
using qv::combine::combine_mode;

// A tagged document of `pages` pages (page i object 3 + 2i, its content
// 4 + 2i) whose page i draws the word "<mark>i" inside marked content
// (MCID 0) of an element titled the same, and carries a link whose
// element is titled "<mark>i link". The parent tree is split under
// /Kids, its keys from `first_key` (page i's /StructParents first_key +
// 2i, its link's /StructParent one more), the element of page 1 has an ID,
// and /RoleMap maps /Para.
std::string tagged_document(const std::string& mark, int pages, long first_key)
{
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R /StructTreeRoot 50 0 R /MarkInfo <</Marked true>>>>");
    std::string kids, elements, nums_low, nums_high;
    for (int i = 0; i < pages; ++i) {
        const int page = 3 + 2 * i;
        const int element = 60 + 2 * i, link_element = 61 + 2 * i, link = 80 + i;
        const long key = first_key + 2 * i;
        const std::string word = mark + std::to_string(i + 1);
        kids += std::to_string(page) + " 0 R ";
        b.object(page, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents " + std::to_string(page + 1) +
                           " 0 R /Resources <</Font <</F1 90 0 R>>>> /StructParents " + std::to_string(key) +
                           " /Annots [" + std::to_string(link) + " 0 R]>>");
        b.stream(page + 1, "", "/Para <</MCID 0>> BDC BT /F1 24 Tf 40 300 Td (" + word + ") Tj ET EMC");
        b.object(link, "<</Type /Annot /Subtype /Link /Rect [20 20 80 40] /Border [0 0 0] /A <</S /URI /URI (x)>> "
                       "/StructParent " + std::to_string(key + 1) + " /P " + std::to_string(page) + " 0 R>>");
        b.object(element, "<</Type /StructElem /S /Para /P 50 0 R /Pg " + std::to_string(page) + " 0 R /K 0 /T (" +
                              word + ")" + (i == 0 ? " /ID (id-" + mark + ")" : std::string()) + ">>");
        b.object(link_element, "<</Type /StructElem /S /Link /P 50 0 R /Pg " + std::to_string(page) +
                                   " 0 R /K <</Type /OBJR /Obj " + std::to_string(link) + " 0 R>> /T (" + word +
                                   " link)>>");
        elements += std::to_string(element) + " 0 R " + std::to_string(link_element) + " 0 R ";
        std::string& nums = i == 0 ? nums_low : nums_high;
        nums += std::to_string(key) + " [" + std::to_string(element) + " 0 R] " + std::to_string(key + 1) + " " +
                std::to_string(link_element) + " 0 R ";
    }
    b.object(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + ">>");
    b.object(50, "<</Type /StructTreeRoot /K [" + elements + "] /ParentTree 51 0 R /ParentTreeNextKey " +
                     std::to_string(first_key + 2 * pages) + " /RoleMap <</Para /P>> /IDTree 54 0 R>>");
    b.object(51, "<</Kids [52 0 R" + std::string(pages > 1 ? " 53 0 R" : "") + "]>>");
    b.object(52, "<</Nums [" + nums_low + "] /Limits [" + std::to_string(first_key) + " " +
                     std::to_string(first_key + 1) + "]>>");
    if (pages > 1)
        b.object(53, "<</Nums [" + nums_high + "] /Limits [" + std::to_string(first_key + 2) + " " +
                         std::to_string(first_key + 2 * pages - 1) + "]>>");
    b.object(54, "<</Names [(id-" + mark + ") 60 0 R]>>");
    b.object(90, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    return b.build();
}

// An untagged one-page document holding object 50, the number of a tagged
// document's structure root, as its page or as its form's one field: the
// numbers of one file must not be read through another's structure or reach.
std::string untagged_at_structure_root(bool field_there)
{
    pdf_builder b;
    const std::string page = field_there ? "3" : "50";
    b.object(1, std::string("<</Type /Catalog /Pages 2 0 R") +
                    (field_there ? " /AcroForm <</Fields [50 0 R] /DA (/Helv 0 Tf 0 g)>>" : "") + ">>");
    b.object(2, "<</Type /Pages /Kids [" + page + " 0 R] /Count 1>>");
    b.object(std::stoi(page), "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 4 0 R" +
                                  std::string(field_there ? " /Annots [50 0 R]" : "") + ">>");
    b.stream(4, "", "0 0 m 10 10 l S");
    if (field_there)
        b.object(50, "<</Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [20 20 120 40] /P 3 0 R>>");
    return b.build();
}

// What each page of a tagged document shows: its word's element, its link's.
std::vector<std::string> owners_of(const std::string& mark, int page)
{
    const std::string word = mark + std::to_string(page);
    return {word, word + " link"};
}

struct structure_case {
    const char* what;
    combine_mode mode;
    bool untagged_first, untagged_later;
    bool later_form; // the untagged later file holds a form
    // Per output page: the file ("a", "b", "" untagged) and its page.
    std::vector<std::pair<std::string, int>> pages;
};
void PrintTo(const structure_case& c, std::ostream* out) { *out << c.what; }

class CombinedStructure : public testing::TestWithParam<structure_case> {
protected:
    CombinedStructure() { qv::reset_settings(); }
    ~CombinedStructure() override { qv::reset_settings(); }
    temp_dir dir;
    recording_dialogs dialogs;
};

TEST_P(CombinedStructure, EachPageKeepsItsOwnFilesElements)
{
    const structure_case& c = GetParam();
    // Both tagged files use keys from 0: the later file's must move.
    const std::string a = written_fixture(
        dir, "a.pdf", c.untagged_first ? pdf_builder::simple(2, 300, 400).build() : tagged_document("a", 2, 0), "struct_");
    const std::string b = written_fixture(
        dir, "b.pdf", c.untagged_later ? untagged_at_structure_root(c.later_form) : tagged_document("b", 1, 0), "struct_");
    ASSERT_EQ(qpdf_check(a).exit_code, 0);
    ASSERT_EQ(qpdf_check(b).exit_code, 0);
    qv::combine::combine_settings settings;
    settings.mode = c.mode;
    settings.rows = {{"a.pdf", a}, {"b.pdf", b}};
    qv::combine::combine_view view;
    qv::combine::do_action(settings, view);
    const std::string out = qv::output_path(a, qv::combined_suffix);
    ASSERT_TRUE(std::filesystem::exists(out)) << testing::PrintToString(dialogs.messages);
    const command_result check = qpdf_check(out);
    ASSERT_EQ(check.exit_code, 0) << check.output;
    EXPECT_EQ(unreached_fault(out, {a, b}), "");
    EXPECT_EQ(widgets_off_form(out), 0);

    std::vector<std::vector<std::string>> expected;
    for (const auto& [file, page] : c.pages)
        expected.push_back(file.empty() ? std::vector<std::string>{} : owners_of(file, page));
    EXPECT_EQ(structure_owners(out), expected);
    const tagged_catalog tagging = tagging_of(out);
    EXPECT_TRUE(tagging.tree);
    EXPECT_TRUE(tagging.mark_info);
}

const structure_case structure_cases[] = {
    {"two tagged files", combine_mode::plain, false, false, false, {{"a", 1}, {"a", 2}, {"b", 1}}},
    // The first half of the pages alternates with the second: a1, a2, then b1 left over.
    {"two tagged files, odd and even", combine_mode::odd_even, false, false, false, {{"a", 1}, {"a", 2}, {"b", 1}}},
    {"two tagged files, the later shown after each page", combine_mode::interleave, false, false, false,
     {{"a", 1}, {"b", 1}, {"a", 2}, {"b", 1}}},
    {"a tagged file and an untagged one", combine_mode::plain, false, true, false, {{"a", 1}, {"a", 2}, {"", 0}}},
    {"an untagged file and a tagged one", combine_mode::plain, true, false, false, {{"", 0}, {"", 0}, {"b", 1}}},
    {"a tagged file and an untagged one, odd and even", combine_mode::odd_even, false, true, false,
     {{"a", 1}, {"a", 2}, {"", 0}}},
    {"a tagged file and an untagged one shown after each page", combine_mode::interleave, false, true, false,
     {{"a", 1}, {"", 0}, {"a", 2}, {"", 0}}},
    {"a tagged file and an untagged form", combine_mode::plain, false, true, true, {{"a", 1}, {"a", 2}, {"", 0}}},
    {"a tagged file and an untagged form shown after each page", combine_mode::interleave, false, true, true,
     {{"a", 1}, {"", 0}, {"a", 2}, {"", 0}}},
};

INSTANTIATE_TEST_SUITE_P(Modes, CombinedStructure, testing::ValuesIn(structure_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace

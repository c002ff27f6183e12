// The combine run on real files: every reader kind, every mode, the bytes of
// the finished output and the failures that must leave nothing behind.
#include <algorithm>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "combine_fixtures.h"
#include "pdf/arrays.h"
#include "pdf/settings.h"
#include "pdf/lexer.h"
#include "pdf/toolkit.h"
#include "support/destinations.h"
#include "support/form_fill.h"
#include "support/form_fixtures.h"
#include "support/output_frame.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/unreached_objects.h"
#include "support/render.h"
#include "support/text_boxes.h"

namespace {

using namespace combinetest;
using qv::combine::combine_mode;

class Combine : public testing::Test {
protected:
    Combine() { qv::reset_settings(); }
    ~Combine() override { qv::reset_settings(); }

    void run(const qv::combine::combine_settings& settings) { qv::combine::do_action(settings, view); }

    std::string fixture(const std::string& kind) { return write_fixture(dir.path(), kind); }
    std::string sized(const std::string& name, const std::vector<page_size>& sizes)
    {
        const std::string path = dir.file(name);
        sized_document(sizes).write(path);
        return path;
    }
    std::string output(const std::string& name) { return dir.file(name); }

    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
    recording_view view;
};

std::vector<page_info> unrotated(const std::vector<page_size>& sizes)
{
    std::vector<page_info> pages;
    for (const auto& [w, h] : sizes)
        pages.push_back({w, h, 0});
    return pages;
}

// The root page-tree node of a written output: the trailer's /Root, its /Pages.
std::string page_root(const std::string& bytes)
{
    const std::string trailer = bytes.substr(bytes.find("<<", bytes.rfind("trailer")));
    const long catalog = qv::integer_value(qv::dict_value(trailer, "Root"));
    auto object = [&](long n) {
        const std::string header = "\r" + std::to_string(n) + " 0 obj";
        const std::size_t at = bytes.find(header);
        return at == std::string::npos ? std::string() : bytes.substr(at + 1, bytes.find("endobj", at) - at - 1);
    };
    return object(qv::integer_value(qv::dict_value(object(catalog), "Pages")));
}

TEST_F(Combine, PlainJoinsEveryReaderKindInListOrder)
{
    const std::vector<std::string> kinds = {"classic", "incremental", "objstm", "inherited"};
    std::vector<std::string> inputs;
    std::vector<page_info> expected;
    for (const auto& kind : kinds) {
        inputs.push_back(fixture(kind));
        const auto pages = fixture_pages(kind);
        expected.insert(expected.end(), pages.begin(), pages.end());
    }
    run(listed(inputs));

    const std::string out = output("classic_combined.pdf");
    EXPECT_EQ(rec.messages, std::vector<std::string>{"4 PDF files combined as classic_combined.pdf"});
    EXPECT_QPDF_OK(out);
    EXPECT_EQ(qvtest::pdfinfo(out)["Pages"], "9");
    EXPECT_EQ(pages_of(out), expected);
    int page = 1;
    for (std::size_t i = 0; i < inputs.size(); ++i)
        for (int k = 1; k <= static_cast<int>(fixture_pages(kinds[i]).size()); ++k, ++page)
            EXPECT_TRUE(qvtest::pages_render_alike(inputs[i], k, out, page)) << kinds[i] << " page " << k;

    // The run's marks on the window: the caption, every row taken and
    // selected, the list emptied, the caption back at rest.
    EXPECT_EQ(view.captions.back(), "Combine PDF");
    EXPECT_EQ(std::count(view.captions.begin(), view.captions.end(), "Reading PDF"), 4);
    EXPECT_EQ(view.taken, (std::vector<std::pair<long, bool>>{{0, true}, {1, true}, {2, true}, {3, true}}));
    EXPECT_EQ(view.removals, 1);
}

TEST_F(Combine, PlainOutputBytes)
{
    // Two inputs of the same file: the second copy is numbered above the first.
    const std::string a = sized("a.pdf", {{200, 300}, {210, 310}});
    run(listed({a, a}));
    const std::string out = output("a_combined.pdf");
    const std::string bytes = qvtest::read_file(out);
    EXPECT_TRUE(qvtest::output_frame_ok(bytes));
    EXPECT_QPDF_OK(out);
    EXPECT_EQ(pages_of(out), unrotated({{200, 300}, {210, 310}, {200, 300}, {210, 310}}));

    // Input object n of the first copy is n + 1 (position 0 holds object 0),
    // so the number 1 stays free; the second copy (objects 0-6) starts above
    // the first, at 7 + 1 + n. Copied objects keep their own text. Neither
    // input's catalog is written: the output's own replaces them, and their
    // numbers (2 and 9) stay free.
    EXPECT_EQ(bytes.find("<</Type /Catalog /Pages 3 0 R>>"), std::string::npos);
    EXPECT_EQ(bytes.find("<</Type /Catalog /Pages 10 0 R>>"), std::string::npos);
    const std::size_t entries = bytes.rfind("xref\r0 17\n") + 10;
    for (const int free_number : {1, 2, 9})
        EXPECT_EQ(bytes.substr(entries + 20 * free_number, 20), "0000000000 00000 f \r") << free_number;
    // Each input root hangs under the new root, which lists them with the page count.
    EXPECT_NE(bytes.find("\r3 0 obj\n<</Parent 16 0 R/Type /Pages /Kids [4 0 R 6 0 R ] /Count 2>>"),
              std::string::npos);
    EXPECT_NE(bytes.find("\r10 0 obj\n<</Parent 16 0 R/Type /Pages /Kids [11 0 R 13 0 R ] /Count 2>>"),
              std::string::npos);
    EXPECT_NE(bytes.find("\r15 0 obj\r<</Type /Catalog /Pages 16 0 R>>\rendobj\r"), std::string::npos);
    EXPECT_NE(bytes.find("\r16 0 obj\r<</Count 4/Type /Pages /Kids [3 0 R 10 0 R ]>>\rendobj\r"),
              std::string::npos);
    EXPECT_NE(bytes.find("trailer\r<</Size 17 /Root 15 0 R>>\r"), std::string::npos);
}

TEST_F(Combine, ThreeCopiesOfOneFile)
{
    const std::string a = fixture("objstm");
    run(listed({a, a, a}));
    const std::string out = output("objstm_combined.pdf");
    EXPECT_QPDF_OK(out);
    EXPECT_EQ(pages_of(out), unrotated({{250, 350}, {260, 360}, {250, 350}, {260, 360}, {250, 350}, {260, 360}}));
    EXPECT_EQ(rec.messages, std::vector<std::string>{"3 PDF files combined as objstm_combined.pdf"});
}

struct mode_case {
    const char* name;
    combine_mode mode;
    std::vector<std::vector<page_size>> inputs;
    std::vector<page_size> expected;
};
// Test listings show the case's name, not its bytes.
void PrintTo(const mode_case& c, std::ostream* out) { *out << c.name; }

class CombineModes : public Combine, public testing::WithParamInterface<mode_case> {};

TEST_P(CombineModes, PageOrderAndValidTree)
{
    std::vector<std::string> inputs;
    for (std::size_t i = 0; i < GetParam().inputs.size(); ++i)
        inputs.push_back(sized(std::string(1, static_cast<char>('a' + i)) + ".pdf", GetParam().inputs[i]));
    run(listed(inputs, GetParam().mode));
    const std::string out = output("a_combined.pdf");
    EXPECT_QPDF_OK(out);
    EXPECT_EQ(qvtest::unreached_fault(out, inputs), "");
    EXPECT_EQ(pages_of(out), unrotated(GetParam().expected));
    // /Count equals the number of kids, and every kid is a page under object 1.
    const std::string root = page_root(qvtest::read_file(out));
    EXPECT_EQ(root.rfind("1 0 obj", 0), 0u);
    const long kids = static_cast<long>(qv::fields(qv::dict_value(root, "Kids")).size() - 1) / 3;
    EXPECT_EQ(qv::integer_value(qv::dict_value(root, "Count")), kids);
    EXPECT_EQ(kids, static_cast<long>(GetParam().expected.size()));
}

const page_size A1{200, 300}, A2{210, 310}, A3{220, 320}, A4{230, 330};
const page_size B1{400, 500}, B2{410, 510}, B3{420, 520};

// Every file's fields join the output's form: a later field whose full name
// is taken (compared as text), at its nearest named level, gets the first
// suffix on its partial name that no field of the files joined so far nor of
// its own file holds; the first file's form keeps its /DA for its own fields,
// a later form's /DA goes down to its own fields and its /DR resources join
// by name; /NeedAppearances is true when any form's is, and /XFA goes once a
// later file's fields join. Each output is compared with what qpdf gives
// for the same files (qpdf --empty --pages).
struct form_case {
    const char* name;
    std::vector<std::string> files;    // each a one-page document
    std::vector<std::string> names;    // the full names of the output's fields, sorted
    std::string da, need_appearances;  // of the output's form
    std::vector<std::string> fonts;    // the names of its /DR /Font, sorted
    std::map<std::string, std::string> field_fonts; // the font some fields' default appearance names, by full name
    bool xfa = false;                  // the output's form keeps the first file's /XFA
    // What qpdf names the fields where it names them otherwise (sorted):
    // it renames page by page, against the names of the pages before.
    std::vector<std::string> qpdf_names = {};
    bool earlier_combination = false; // a last file: the first combined with itself, by this tool
    // The fonts qpdf gives some fields (by full name) where it gives them otherwise.
    std::map<std::string, std::string> qpdf_fonts = {};
    bool needs_rendering = false; // the output's catalog asks for its XFA form to be drawn
    // Every full name is filled in mupdf with a value of its own, which
    // shows in its own widget, and is one field there.
    bool filled = false;
};
void PrintTo(const form_case& c, std::ostream* out) { *out << c.name; }

// One page whose text fields, each its own widget, are `fields` (the
// entries of each, its /T among them); the form holds `entries` besides
// /Fields (fonts 20 Helvetica, 21 ZapfDingbats, 22 Courier, 23 Times-Bold).
std::string field_document(const std::vector<std::string>& fields, const std::string& entries)
{
    std::vector<qvtest::text_field> listed;
    for (const std::string& f : fields)
        listed.push_back({f});
    return qvtest::text_field_form(listed, entries).build();
}

// One such field, named `name` (a literal string's text).
std::string one_field(const std::string& name, const std::string& entries)
{
    return field_document({"/T (" + name + ")"}, entries);
}

// A field "grp" holding the text field "k" as its kid, which /Fields lists as
// well, as some writers do.
std::string kid_at_the_top()
{
    qvtest::pdf_builder b = sized_document({A1});
    b.object(1, "<</Type /Catalog /Pages 2 0 R /AcroForm <</Fields [10 0 R 11 0 R]>>>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents 4 0 R /Resources <<>> /Annots [11 0 R]>>");
    b.object(10, "<</FT /Tx /T (grp) /Kids [11 0 R]>>");
    b.object(11, "<</Type /Annot /Subtype /Widget /Parent 10 0 R /T (k) /Rect [10 10 100 30] /P 3 0 R>>");
    return b.build();
}

// A text field "t" whose two kids "x" and "y" /Fields lists in its place,
// as some writers do; each kid is named "t.x" through its /Parent. Or the
// same form written soundly, /Fields listing "t".
std::string kids_of_t(bool kids_listed, const std::string& look)
{
    return qvtest::text_field_form({{"/T (t)", {"/T (x)", "/T (y)"}, kids_listed}}, look).build();
}

// The looks of the first and the later files: Courier and Times-Bold by names of their own.
const std::string courier_look = "/DA (/Cour 10 Tf 0 g) /DR <</Font <</Cour 22 0 R>>>>";
const std::string times_look = "/DA (/TiBo 9 Tf 0 0 1 rg) /DR <</Font <</TiBo 23 0 R>>>>";

// Every full name qpdf reads in a file's form, one per widget, sorted;
// `json` gets what qpdf said.
std::vector<std::string> qpdf_full_names(const std::string& path, std::string* json = nullptr)
{
    const qvtest::command_result r = qvtest::run_command("qpdf --json=2 --json-key=acroform " + qvtest::shell_quote(path) + " 2>&1");
    std::vector<std::string> names;
    for (std::size_t at = r.output.find("\"fullname\": \""); at != std::string::npos;
         at = r.output.find("\"fullname\": \"", at + 1)) {
        const std::size_t from = at + 13;
        names.push_back(r.output.substr(from, r.output.find('"', from) - from));
    }
    std::sort(names.begin(), names.end());
    if (json)
        *json = r.output;
    return names;
}

// A file's /AcroForm dictionary, as the reader resolves it.
std::string form_of(const std::string& path)
{
    qv::pdf_reader reader;
    if (!reader.read_input(path) || !reader.analyze())
        return "unreadable";
    return reader.resolved(qv::dict_value(reader.get_object(qv::integer_value(reader.state.root_object)), "AcroForm"))
        .value_or("");
}

class CombineForms : public Combine, public testing::WithParamInterface<form_case> {};

TEST_P(CombineForms, EveryFilesFieldsJoinTheForm)
{
    const form_case& c = GetParam();
    std::vector<std::string> inputs;
    for (std::size_t i = 0; i < c.files.size(); ++i) {
        inputs.push_back(dir.file(std::string(1, static_cast<char>('a' + i)) + ".pdf"));
        qvtest::write_file(inputs.back(), c.files[i]);
    }
    if (c.earlier_combination) {
        const std::string earlier = dir.file("earlier.pdf");
        qvtest::write_file(earlier, c.files[0]);
        run(listed({earlier, earlier}));
        inputs.push_back(output("earlier_combined.pdf"));
        EXPECT_QPDF_OK(inputs.back());
    }
    run(listed(inputs));
    const std::string out = output("a_combined.pdf");
    EXPECT_QPDF_OK(out);
    EXPECT_EQ(qvtest::unreached_fault(out, inputs), "");
    // qpdf reaches every widget through the form and reads each full name.
    std::string json;
    const std::vector<std::string> names = qpdf_full_names(out, &json);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(json.find("WARNING"), std::string::npos) << json;

    qv::pdf_reader reader;
    ASSERT_TRUE(reader.read_input(out));
    ASSERT_TRUE(reader.analyze());
    const std::string form = form_of(out);
    EXPECT_EQ(qv::dict_value(form, "DA"), c.da);
    EXPECT_EQ(qv::dict_value(form, "NeedAppearances"), c.need_appearances);
    EXPECT_EQ(!qv::dict_value(form, "XFA").empty(), c.xfa);
    EXPECT_EQ(qv::dict_value(reader.get_object(qv::integer_value(reader.state.root_object)), "NeedsRendering") == "true",
              c.needs_rendering);
    std::vector<std::string> fonts;
    const std::string font = reader.resolved(qv::dict_value(reader.resolved(qv::dict_value(form, "DR")).value_or(""), "Font")).value_or("");
    for (const qv::pdf_value_pair& entry : qv::value_pairs(font))
        fonts.push_back(font.substr(entry.name.begin, entry.name.end - entry.name.begin));
    std::sort(fonts.begin(), fonts.end());
    EXPECT_EQ(fonts, c.fonts);
    // No two fields share a full name, unless two of one file did.
    const qvtest::document_destinations read = qvtest::read_destinations(out);
    if (std::all_of(inputs.begin(), inputs.end(),
                    [](const std::string& in) { return qvtest::read_destinations(in).shared_field_name.empty(); })) {
        EXPECT_EQ(read.shared_field_name, "");
    }
    for (const auto& [field, font] : c.field_fonts) {
        const auto named = read.field_fonts.find(field);
        EXPECT_EQ(named == read.field_fonts.end() ? "no field" : named->second, font) << field;
    }

    // Beside qpdf on the same files: the same names (or those the case
    // gives for qpdf), appearances asked for alike, no /XFA, and a field of
    // one name in both is drawn in the same font.
    const std::string theirs = dir.file("qpdf.pdf");
    std::string command = "qpdf --empty --pages";
    for (const std::string& in : inputs)
        command += " " + qvtest::shell_quote(in);
    ASSERT_EQ(qvtest::run_command(command + " -- " + qvtest::shell_quote(theirs) + " 2>&1").exit_code, 0);
    const std::vector<std::string> their_names = qpdf_full_names(theirs);
    EXPECT_EQ(their_names, c.qpdf_names.empty() ? c.names : c.qpdf_names);
    const std::string their_form = form_of(theirs);
    EXPECT_EQ(qv::dict_value(their_form, "NeedAppearances") == "true", qv::dict_value(form, "NeedAppearances") == "true");
    EXPECT_EQ(qv::dict_value(their_form, "XFA"), "");
    const qvtest::document_destinations their_read = qvtest::read_destinations(theirs);
    for (const auto& [field, font] : read.field_fonts) {
        const auto once = [&name = field](const std::vector<std::string>& in) {
            return std::count(in.begin(), in.end(), name) == 1;
        };
        const auto their_font = their_read.field_fonts.find(field);
        const auto otherwise = c.qpdf_fonts.find(field);
        if (once(names) && once(their_names) && their_font != their_read.field_fonts.end()) {
            EXPECT_EQ(otherwise == c.qpdf_fonts.end() ? font : otherwise->second, their_font->second)
                << field << " beside qpdf's";
        }
    }

    if (!c.filled)
        return;
    if (!qvtest::mutool_runs_javascript())
        GTEST_SKIP() << "this mutool runs no JavaScript: the form cannot be filled";
    std::vector<std::string> actions;
    std::map<std::string, qvtest::field_shown> typed;
    for (const std::string& name : names) {
        const std::string value = "v" + std::to_string(typed.size() + 1);
        actions.insert(actions.end(), {"set", name, value});
        typed[name] = {1, value};
    }
    const qvtest::filled_form filled = qvtest::filled(out, actions);
    ASSERT_EQ(filled.failure, "");
    EXPECT_EQ(filled.reached, filled.widgets) << "widgets /AcroForm does not reach";
    EXPECT_EQ(filled.shown, typed);
    for (const auto& [name, fields] : filled.fields)
        EXPECT_EQ(fields.size(), 1u) << "fields named " << name << ": " << testing::PrintToString(fields);
}

const form_case form_cases[] = {
    {"ALaterFormJoinsAFirstFileWithoutOne",
     {sized_document({A1}).build(),
      one_field("x", "/DA (/Helv 0 Tf 0 g) /DR <</Font <</Helv 20 0 R>>>> /NeedAppearances true")},
     {"x"}, "", "true", {"/Helv"}, {{"x", "Helvetica"}}},
    // The later /Helv is another object (of the same font): it takes a name of its own, as qpdf gives it.
    {"WhatTheFirstFormLacksALaterOneGives",
     {one_field("x", "/DA (/Helv 9 Tf 0 g) /DR <</Font <</Helv 20 0 R>>>>"),
      one_field("y", "/DA (/ZaDb 0 Tf 0 g) /DR <</Font <</Helv 20 0 R /ZaDb 21 0 R>>>> /NeedAppearances true")},
     {"x", "y"}, "(/Helv 9 Tf 0 g)", "true", {"/Helv", "/Helv_1", "/ZaDb"}, {{"x", "Helvetica"}, {"y", "ZapfDingbats"}}},
    {"ATakenNameGetsTheNextFreeSuffix",
     {one_field("x", ""), one_field("x", ""), one_field("x+1", ""), one_field("x", "")},
     {"x", "x+1", "x+1+1", "x+2"}, "", "", {}, {}},
    // Both forms give /F1 to a font of their own; the later one's default
    // appearance, and a field's own, keep naming the later font. (qpdf
    // renames the later /F1 to /F1_1, a name the later form gives Helvetica.)
    {"ALaterFormKeepsItsFonts",
     {field_document({"/T (x)"}, "/DA (/F1 10 Tf 0 g) /DR <</Font <</F1 22 0 R /Helv 20 0 R>>>>"),
      field_document({"/T (plain)", "/T (sized) /DA (/F1 12 Tf 0 g)", "/T (other) /DA (/F1_1 8 Tf 0 g)"},
                     "/DA (/F1 9 Tf 0 0 1 rg) /DR <</Font <</F1 23 0 R /F1_1 20 0 R>>>>"),
      field_document({"/T (third)"}, "/DA (/F1 7 Tf 0 g) /DR <</Font <</F1 20 0 R>>>>")},
     {"other", "plain", "sized", "third", "x"}, "(/F1 10 Tf 0 g)", "", {"/F1", "/F1_1", "/F1_2", "/F1_3", "/Helv"},
     {{"x", "Courier"}, {"plain", "Times-Bold"}, {"sized", "Times-Bold"}, {"other", "Helvetica"}, {"third", "Helvetica"}},
     false, {}, false, {{"plain", "Helvetica"}, {"sized", "Helvetica"}}},
    // One name in PDFDocEncoding, UTF-16BE, UTF-8 with its byte-order mark.
    {"NamesAreComparedAsText",
     {field_document({"/T (name)", "/T (caf\\351)", "/T (\\200x)"}, ""),
      field_document({"/T <FEFF006E0061006D0065>", "/T <EFBBBF636166C3A9>", "/T <FEFF20220078>"}, "")},
     {"caf\xC3\xA9", "caf\xC3\xA9+1", "name", "name+1", "\xE2\x80\xA2x", "\xE2\x80\xA2x+1"}, "", "", {}, {}},
    // The later file's two fields of one name, written two ways, stay one
    // name, as qpdf keeps them; a name of its own stays as it is.
    {"ALaterFilesFieldsOfOneNameKeepOneName",
     {one_field("name", ""),
      field_document({"/T <FEFF006E0061006D0065>", "/T (n\\141me)", "/T (name+2)"}, "")},
     {"name", "name+1", "name+1", "name+2"}, "", "", {}, {}},
    {"AKidListedAtTheTopIsRenamedWithItsParentOnly",
     {kid_at_the_top(), kid_at_the_top()},
     {"grp+1.k", "grp.k"}, "", "", {}, {}},
    // The earlier combination holds "a" and "a+1": its "a" takes a suffix
    // that neither file holds, its "a+1" stays. qpdf renames the second
    // page's "a+1" after the first page's "a" took that name.
    {"AFormJoinsItsOwnEarlierCombination",
     {one_field("a", courier_look)},
     {"a", "a+1", "a+2"}, "(/Cour 10 Tf 0 g)", "", {"/Cour", "/Cour_1", "/Cour_2"},
     {{"a", "Courier"}, {"a+1", "Courier"}, {"a+2", "Courier"}}, false, {"a", "a+1", "a+1+1"}, true},
    // All of a later file's names are known before any is renamed, in
    // either order; qpdf, renaming one page at once, gives "t+1" twice.
    {"ALaterFileHoldsANameAndItsSuffix",
     {one_field("t", courier_look), field_document({"/T (t)", "/T (t+1)"}, times_look)},
     {"t", "t+1", "t+2"}, "(/Cour 10 Tf 0 g)", "", {"/Cour", "/TiBo"},
     {{"t", "Courier"}, {"t+1", "Times-Bold"}, {"t+2", "Times-Bold"}}, false, {"t", "t+1", "t+1"}},
    {"ALaterFileHoldsASuffixAndItsName",
     {one_field("t", courier_look), field_document({"/T (t+1)", "/T (t)"}, times_look)},
     {"t", "t+1", "t+2"}, "(/Cour 10 Tf 0 g)", "", {"/Cour", "/TiBo"},
     {{"t", "Courier"}, {"t+1", "Times-Bold"}, {"t+2", "Times-Bold"}}, false, {"t", "t+1", "t+1"}},
    // A top field without a name of its own: its kid is the name to rename.
    {"ALaterTopFieldWithoutANameRenamesItsKid",
     {one_field("t", courier_look), qvtest::text_field_form({{"", {"/T (t)"}}}, times_look).build()},
     {"t", "t+1"}, "(/Cour 10 Tf 0 g)", "", {"/Cour", "/TiBo"}, {{"t", "Courier"}, {"t+1", "Times-Bold"}}},
    {"AFirstFilesXFAGoesWhenALaterFilesFieldsJoin",
     {qvtest::text_field_form({{"/T (x)"}}, courier_look, true).build(), one_field("y", times_look)},
     {"x", "y"}, "(/Cour 10 Tf 0 g)", "", {"/Cour", "/TiBo"}, {{"x", "Courier"}, {"y", "Times-Bold"}}},
    // Nothing joins the first file's form: it stays as it was (qpdf, which
    // writes every form anew, writes none with an XFA form).
    // A first file that asks for its XFA form to be drawn: with the XFA
    // form gone, nothing asks for it.
    {"AFirstFileThatNeedsRenderingLosesItWithItsXFA",
     {qvtest::text_field_form({{"/T (x)"}}, courier_look, true, "/NeedsRendering true").build(), one_field("y", times_look)},
     {"x", "y"}, "(/Cour 10 Tf 0 g)", "", {"/Cour", "/TiBo"}, {{"x", "Courier"}, {"y", "Times-Bold"}},
     false, {}, false, {}, false, true},
    {"AFirstFileThatNeedsRenderingKeepsItWhenNoOtherFieldsJoin",
     {qvtest::text_field_form({{"/T (x)"}}, courier_look, true, "/NeedsRendering true").build(), sized_document({B1}).build()},
     {"x"}, "(/Cour 10 Tf 0 g)", "", {"/Cour"}, {{"x", "Courier"}}, true, {}, false, {}, true},
    // A kid that /Fields lists in its parent's place is named through its
    // /Parent: the parent "t" is renamed, once for both its kids, as qpdf
    // renames it, whichever file lists its kids so.
    {"KidsListedAloneInBothFiles",
     {kids_of_t(true, courier_look), kids_of_t(true, times_look)},
     {"t+1.x", "t+1.y", "t.x", "t.y"}, "(/Cour 10 Tf 0 g)", "", {"/Cour", "/TiBo"},
     {{"t.x", "Courier"}, {"t+1.y", "Times-Bold"}}, false, {}, false, {}, false, true},
    {"KidsListedAloneAfterASoundForm",
     {kids_of_t(false, courier_look), kids_of_t(true, times_look)},
     {"t+1.x", "t+1.y", "t.x", "t.y"}, "(/Cour 10 Tf 0 g)", "", {"/Cour", "/TiBo"},
     {{"t.x", "Courier"}, {"t+1.y", "Times-Bold"}}, false, {}, false, {}, false, true},
    {"ASoundFormAfterKidsListedAlone",
     {kids_of_t(true, courier_look), kids_of_t(false, times_look)},
     {"t+1.x", "t+1.y", "t.x", "t.y"}, "(/Cour 10 Tf 0 g)", "", {"/Cour", "/TiBo"},
     {{"t.x", "Courier"}, {"t+1.y", "Times-Bold"}}, false, {}, false, {}, false, true},
    {"AFirstFilesXFAStaysWhenNoOtherFieldsJoin",
     {qvtest::text_field_form({{"/T (x)"}}, courier_look, true).build(), sized_document({B1}).build()},
     {"x"}, "(/Cour 10 Tf 0 g)", "", {"/Cour"}, {{"x", "Courier"}}, true},
    // The first file's field has no look of its own and its form gives
    // none: it keeps none, and the later form's goes to the later field.
    {"AFirstFileWithoutAnyDefaultAppearance",
     {one_field("x", "/DR <</Font <</Cour 22 0 R>>>>"), one_field("y", times_look)},
     {"x", "y"}, "", "", {"/Cour", "/TiBo"}, {{"x", ""}, {"y", "Times-Bold"}}},
    {"ALaterFormAsksForAppearances",
     {one_field("x", courier_look + " /NeedAppearances false"), one_field("y", times_look + " /NeedAppearances true"),
      one_field("z", "/DA (/Helv 8 Tf 0 g) /DR <</Font <</Helv 20 0 R>>>>")},
     {"x", "y", "z"}, "(/Cour 10 Tf 0 g)", "true", {"/Cour", "/Helv", "/TiBo"},
     {{"x", "Courier"}, {"y", "Times-Bold"}, {"z", "Helvetica"}}},
};

INSTANTIATE_TEST_SUITE_P(Table, CombineForms, testing::ValuesIn(form_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Fields that hold each other through /Kids (a loop) both stay at the top,
// while a field they hold, listed at the top as well, goes below them; the
// merge reads each field once and ends.
TEST_F(Combine, FieldsThatHoldEachOtherStayAtTheTop)
{
    const std::string first = dir.file("a.pdf");
    qvtest::write_file(first, one_field("x", ""));
    qvtest::pdf_builder b = sized_document({B1});
    b.object(1, "<</Type /Catalog /Pages 2 0 R /AcroForm <</Fields [12 0 R 10 0 R 11 0 R]>>>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 400 500] /Contents 4 0 R /Resources <<>> /Annots [12 0 R]>>");
    b.object(10, "<</FT /Tx /T (p) /Kids [11 0 R 12 0 R]>>");
    b.object(11, "<</FT /Tx /T (q) /Kids [10 0 R]>>");
    b.object(12, "<</Type /Annot /Subtype /Widget /Parent 10 0 R /T (k) /Rect [10 10 100 30] /P 3 0 R>>");
    const std::string second = dir.file("b.pdf");
    b.write(second);
    run(listed({first, second}));
    const std::string out = output("a_combined.pdf");
    EXPECT_QPDF_OK(out);
    qv::pdf_reader reader;
    ASSERT_TRUE(reader.read_input(out));
    ASSERT_TRUE(reader.analyze());
    std::vector<std::string> tops;
    for (const qv::pdf_reference& r : qv::array_references(qv::dict_value(form_of(out), "Fields")))
        tops.push_back(qv::dict_value(reader.get_object(r.number), "T"));
    std::sort(tops.begin(), tops.end());
    EXPECT_EQ(tops, (std::vector<std::string>{"(p)", "(q)", "(x)"}));
}

// Two pages under a node of their own that lends them their resources, and
// a catalog that names what no page names: an outline, a names tree, a
// metadata stream, page labels, layers, a form with an XFA form and its
// /Fields and /DR in objects of their own, which the document asks viewers
// to draw; the trailer names an /Info dictionary.
std::string catalog_document(const page_size& size, const std::string& field_name)
{
    qvtest::pdf_builder b = sized_document({size, size});
    b.object(1, "<</Type /Catalog /Pages 2 0 R /Outlines 20 0 R /Names <</Dests 22 0 R>> /Metadata 23 0 R "
                "/PageLabels 24 0 R /OCProperties 25 0 R /AcroForm 27 0 R /NeedsRendering true>>");
    b.object(2, "<</Type /Pages /Kids [40 0 R] /Count 2>>");
    b.object(40, "<</Type /Pages /Parent 2 0 R /Kids [3 0 R 5 0 R] /Count 2 /Resources 41 0 R>>");
    b.object(41, "<</Font <</F9 42 0 R>>>>");
    b.object(42, "<</Type /Font /Subtype /Type1 /BaseFont /Courier>>");
    const auto [w, h] = size;
    const std::string box = "/MediaBox [0 0 " + std::to_string(w) + " " + std::to_string(h) + "]";
    b.object(3, "<</Type /Page /Parent 40 0 R " + box + " /Contents 4 0 R /Annots [30 0 R]>>");
    b.object(5, "<</Type /Page /Parent 40 0 R " + box + " /Contents 6 0 R /Properties <</L 26 0 R>>>>");
    b.object(20, "<</Type /Outlines /First 21 0 R /Last 21 0 R /Count 1>>");
    b.object(21, "<</Title (Two) /Parent 20 0 R /Dest [5 0 R /Fit]>>");
    b.object(22, "<</Names [(two) [5 0 R /Fit]]>>");
    b.stream(23, "/Type /Metadata /Subtype /XML", "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>");
    b.object(24, "<</Nums [0 <</S /r>>]>>");
    b.object(25, "<</OCGs [26 0 R] /D 43 0 R>>");
    b.object(43, "<</ON [26 0 R] /Order [26 0 R]>>");
    b.object(26, "<</Type /OCG /Name (Layer)>>");
    b.object(27, "<</Fields 28 0 R /DR 29 0 R /XFA 31 0 R /DA (/Cour 10 Tf 0 g)>>");
    b.object(28, "[30 0 R]");
    b.object(29, "<</Font <</Cour 42 0 R>>>>");
    b.object(30, "<</Type /Annot /Subtype /Widget /FT /Tx /T (" + field_name + ") /Rect [10 10 100 30] /P 3 0 R>>");
    b.stream(31, "", "<xdp:xdp xmlns:xdp=\"http://ns.adobe.com/xdp/\"></xdp:xdp>");
    b.object(32, "<</Title (Info)>>");
    b.trailer_extra("/Info 32 0 R");
    return b.build();
}

// The catalogs the output replaces are not written, nor what only they
// named, in every mode: qpdf reaches every object the output holds from its
// trailer, and the output has one catalog, its own.
class CombineCatalogs : public Combine, public testing::WithParamInterface<combine_mode> {};

TEST_P(CombineCatalogs, NoReplacedCatalogNorWhatOnlyItNamed)
{
    const std::vector<std::string> inputs = {dir.file("a.pdf"), dir.file("b.pdf")};
    qvtest::write_file(inputs[0], catalog_document(A1, "x"));
    qvtest::write_file(inputs[1], catalog_document(B1, "y"));
    run(listed(inputs, GetParam()));
    const std::string out = output("a_combined.pdf");
    EXPECT_QPDF_OK(out);
    EXPECT_EQ(qvtest::unreached_fault(out, inputs), "");
    const std::string json = qvtest::run_command("qpdf --json=2 --json-key=qpdf " + qvtest::shell_quote(out)).output;
    std::size_t catalogs = 0;
    for (std::size_t at = json.find("\"/Type\": \"/Catalog\""); at != std::string::npos; at = json.find("\"/Type\": \"/Catalog\"", at + 1))
        ++catalogs;
    EXPECT_EQ(catalogs, 1u);
    // The first file's outline, names and layers stay; its XFA form goes
    // with the later file's fields joining, and the rendering it asked for.
    EXPECT_EQ(qvtest::outline_targets(out).size(), 2u); // its one item: its target and its title
    EXPECT_EQ(qvtest::named_destinations(out).count("two"), 1u);
    EXPECT_EQ(qvtest::layer_groups_of(out).declared.size(), 2u);
    const std::string form = form_of(out);
    EXPECT_EQ(qv::dict_value(form, "XFA"), "");
    EXPECT_EQ(json.find("NeedsRendering"), std::string::npos);
    EXPECT_EQ(qpdf_full_names(out), (std::vector<std::string>{"x", "y"}));
}

INSTANTIATE_TEST_SUITE_P(Modes, CombineCatalogs,
                         testing::Values(combine_mode::plain, combine_mode::odd_even, combine_mode::interleave,
                                         combine_mode::each_with_last),
                         [](const auto& info) {
                             switch (info.param) {
                             case combine_mode::odd_even: return std::string("OddEven");
                             case combine_mode::interleave: return std::string("Interleave");
                             case combine_mode::each_with_last: return std::string("EachWithTheLast");
                             default: return std::string("Plain");
                             }
                         });

const mode_case mode_cases[] = {
    {"OddEvenTwoAndTwo", combine_mode::odd_even, {{A1, A2}, {B1, B2}}, {A1, B1, A2, B2}},
    {"OddEvenOneFileFirstHalfWithSecondHalf", combine_mode::odd_even, {{A1, A2, A3, A4}}, {A1, A3, A2, A4}},
    {"OddEvenOddCountLastPageAfterTheOthers", combine_mode::odd_even, {{A1, A2, A3}, {B1, B2}},
     {A1, A3, A2, B1, B2}},
    {"OddEvenSinglePage", combine_mode::odd_even, {{A1}}, {A1}},
    {"InterleaveOnePageAfterEveryPage", combine_mode::interleave, {{A1, A2, A3}, {B1}}, {A1, B1, A2, B1, A3, B1}},
    {"InterleaveLongerSecondFileLeftOversLast", combine_mode::interleave, {{A1, A2}, {B1, B2, B3}},
     {A1, B3, A2, B3, B1, B2}},
    {"InterleaveOneFile", combine_mode::interleave, {{A1, A2}}, {A1, A2}},
    {"InterleaveThreeFiles", combine_mode::interleave, {{A1, A2}, {B1}, {A3}}, {A1, A3, A2, A3, B1}},
};

INSTANTIATE_TEST_SUITE_P(Table, CombineModes, testing::ValuesIn(mode_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Combine, InterleaveOutputBytes)
{
    const std::string a = sized("a.pdf", {A1, A2, A3});
    const std::string b = sized("b.pdf", {B1});
    run(listed({a, b}, combine_mode::interleave));
    const std::string bytes = qvtest::read_file(output("a_combined.pdf"));
    EXPECT_TRUE(qvtest::output_frame_ok(bytes));
    // a: objects 0-8 become 2-10; b: objects 0-4 become 11-15, its page 14
    // the first showing; later showings 16-17; catalog 18. Object 1 is the
    // new root, which lists each page of a followed by a showing of b's.
    EXPECT_NE(bytes.find("\r1 0 obj\r<</Count 6/Type /Pages /Kids [5 0 R 14 0 R 7 0 R 16 0 R 9 0 R 17 0 R ]>>\rendobj"),
              std::string::npos);
    EXPECT_NE(bytes.find("\r18 0 obj\r<</Type /Catalog /Pages 1 0 R>>"), std::string::npos);
    EXPECT_NE(bytes.find("/Root 18 0 R"), std::string::npos);
    EXPECT_NE(bytes.find("\r16 0 obj\n<</Type /Page /Parent 1 0 R /MediaBox [0 0 400 500] /Contents 15 0 R"),
              std::string::npos);
}

TEST_F(Combine, AReferenceToWhatTheOutputLeavesOutIsNull)
{
    // A page whose /Parent is misspelt keeps the key, naming its file's page
    // root, which odd/even and interleave replace with a root of their own.
    const std::string a = dir.file("a.pdf");
    qvtest::write_file(a, sized_document({A1, A2})
                              .object(3, "<</Type /Page /Parnet 2 0 R /MediaBox [0 0 200 300] /Contents 4 0 R>>")
                              .build());
    const std::string b = sized("b.pdf", {B1});
    for (const auto mode : {combine_mode::plain, combine_mode::odd_even, combine_mode::interleave,
                            combine_mode::each_with_last}) {
        SCOPED_TRACE(static_cast<int>(mode));
        run(listed({a, b}, mode));
        const std::string out = output("a_combined.pdf");
        EXPECT_QPDF_OK(out);
        EXPECT_EQ(qvtest::read_destinations(out).missing_reference, "");
        qv::pdf_reader reader;
        ASSERT_TRUE(reader.read_input(out));
        ASSERT_TRUE(reader.analyze());
        std::vector<std::string> misspelt;
        for (const std::string& page : reader.state.pages)
            if (const std::string value = qv::dict_value(reader.get_object(qv::integer_value(page)), "Parnet");
                !value.empty())
                misspelt.push_back(value);
        // Plain outputs keep the input's page root under the new one.
        const std::string kept = mode == combine_mode::plain || mode == combine_mode::each_with_last ? "3 0 R" : "null";
        EXPECT_EQ(misspelt, std::vector<std::string>{kept});
    }
}

TEST_F(Combine, ReparentedPagesKeepWhatTheyInherited)
{
    // The inherited fixture draws through a form named in the root's
    // resources, on boxes and rotations held by the tree's nodes.
    const std::string a = fixture("inherited");
    const std::string b = sized("b.pdf", {B1, B2, B3});
    run(listed({a, b}, combine_mode::odd_even));
    const std::string out = output("inherited_combined.pdf");
    EXPECT_QPDF_OK(out);
    const auto pages = pages_of(out);
    ASSERT_EQ(pages.size(), 6u);
    EXPECT_EQ(pages[0], (page_info{270, 370, 0}));
    EXPECT_EQ(pages[2], (page_info{280, 380, 90}));
    EXPECT_EQ(pages[4], (page_info{290, 390, 90}));
    EXPECT_TRUE(qvtest::pages_render_alike(a, 1, out, 1));
    EXPECT_TRUE(qvtest::pages_render_alike(a, 2, out, 3));
    EXPECT_TRUE(qvtest::pages_render_alike(a, 3, out, 5));
    EXPECT_TRUE(qvtest::pages_render_alike(b, 1, out, 2));
}

TEST_F(Combine, EachWithTheLast)
{
    const std::string a = sized("A.pdf", {A1, A2});
    const std::string b = sized("B.pdf", {B1});
    const std::string c = fixture("inherited");
    run(listed({a, b, c}, combine_mode::each_with_last));
    const auto c_pages = fixture_pages("inherited");
    auto expected = unrotated({A1, A2});
    expected.insert(expected.end(), c_pages.begin(), c_pages.end());
    EXPECT_QPDF_OK(output("A_combined.pdf"));
    EXPECT_EQ(pages_of(output("A_combined.pdf")), expected);
    expected = unrotated({B1});
    expected.insert(expected.end(), c_pages.begin(), c_pages.end());
    EXPECT_QPDF_OK(output("B_combined.pdf"));
    EXPECT_EQ(pages_of(output("B_combined.pdf")), expected);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"2 PDF files combined with inherited.pdf"});
    EXPECT_EQ(view.taken, (std::vector<std::pair<long, bool>>{{0, false}, {1, false}}));
    EXPECT_TRUE(view.captions.empty() || view.captions == std::vector<std::string>{"Combine PDF"});
    EXPECT_EQ(view.removals, 1);
}

TEST_F(Combine, EachWithTheLastOnOneRowWritesAndOpensNothing)
{
    qv::settings().open_when_done = true;
    const std::string a = sized("A.pdf", {A1});
    run(listed({a}, combine_mode::each_with_last));
    EXPECT_EQ(qvtest::folder_names(dir.path()), std::vector<std::string>{"A.pdf"});
    EXPECT_EQ(rec.messages, std::vector<std::string>{"0 PDF files combined with A.pdf"});
    EXPECT_TRUE(rec.opened_documents.empty());
    EXPECT_EQ(view.removals, 1);
}

TEST_F(Combine, EmptyListDoesNothing)
{
    qv::settings().open_when_done = true;
    for (const auto mode : {combine_mode::plain, combine_mode::odd_even, combine_mode::each_with_last}) {
        run(listed({}, mode));
        EXPECT_TRUE(rec.messages.empty());
        EXPECT_TRUE(view.captions.empty());
        EXPECT_TRUE(rec.opened_documents.empty());
    }
}

TEST_F(Combine, InterleaveAndOddEvenRefuseAFirstFileWithoutPages)
{
    // Nothing would stand between the later file's pages: the run says so
    // and leaves no output, as a run of blank pages with nothing to add does.
    const std::string empty = sized("empty.pdf", {});
    const std::string b = sized("b.pdf", {B1, B2});
    const auto before = qvtest::folder_names(dir.path());
    for (const auto& [mode, message] :
         {std::pair{combine_mode::interleave, "empty.pdf has no pages to interleave with."},
          std::pair{combine_mode::odd_even, "empty.pdf has no pages to combine as odd and even pages."}}) {
        rec.messages.clear();
        view = recording_view{};
        run(listed({empty, b}, mode));
        EXPECT_EQ(rec.messages, std::vector<std::string>{message});
        EXPECT_EQ(qvtest::folder_names(dir.path()), before);
        EXPECT_EQ(view.removals, 0);
        EXPECT_EQ(view.captions.back(), "Combine PDF");
    }
}

TEST_F(Combine, OpensTheOutputWhenAsked)
{
    qv::settings().open_when_done = true;
    const std::string a = sized("a.pdf", {A1});
    run(listed({a}));
    EXPECT_EQ(rec.opened_documents, std::vector<std::string>{output("a_combined.pdf")});
}

TEST_F(Combine, AnExistingOutputIsReplaced)
{
    const std::string a = sized("a.pdf", {A1});
    qvtest::write_file(output("a_combined.pdf"), "old bytes");
    run(listed({a}));
    EXPECT_QPDF_OK(output("a_combined.pdf"));
    EXPECT_EQ(qvtest::folder_names(dir.path()), (std::vector<std::string>{"a.pdf", "a_combined.pdf"}));
}

// A content array that names an object the file does not hold reads it as
// null, as PDF does: the item is left out and the page combined with the rest.
TEST_F(Combine, AMissingContentItemIsLeftOut)
{
    const std::string a = sized("a.pdf", {A1});
    const std::string b = dir.file("b.pdf");
    for (const std::string& bytes :
         {sized_document({{200, 300}})
              .object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents [4 0 R 9 0 R]>>")
              .build(),
          sized_document({{200, 300}})
              .object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents 5 0 R>>")
              .object(5, "[4 0 R 9 0 R]")
              .build()}) {
        qvtest::write_file(b, bytes);
        rec.messages.clear();
        run(listed({a, b}));
        EXPECT_EQ(rec.messages, std::vector<std::string>{"2 PDF files combined as a_combined.pdf"});
        EXPECT_QPDF_OK(output("a_combined.pdf"));
        EXPECT_EQ(pages_of(output("a_combined.pdf")).size(), 2u);
    }
}

// An input that cannot be used stops the run: the message says why, no
// output is left (not even part of one), the rows stay for the user.
struct failure_case {
    std::string name;
    std::string second_input; // bytes of the second input; empty: the file is missing
    std::string message;      // empty: the missing file's path followed by " not found."
};
void PrintTo(const failure_case& c, std::ostream* out) { *out << c.name; }

class CombineFailures : public Combine, public testing::WithParamInterface<failure_case> {};

TEST_P(CombineFailures, NothingWrittenRowsKept)
{
    const std::string a = sized("a.pdf", {A1});
    const std::string b = dir.file("b.pdf");
    if (!GetParam().second_input.empty())
        qvtest::write_file(b, GetParam().second_input);
    const std::string message = GetParam().message.empty() ? b + " not found." : GetParam().message;
    for (const auto mode : {combine_mode::plain, combine_mode::odd_even, combine_mode::each_with_last}) {
        rec.messages.clear();
        view = recording_view{};
        const auto before = qvtest::folder_names(dir.path());
        run(listed({a, b}, mode));
        EXPECT_EQ(rec.messages, std::vector<std::string>{message});
        EXPECT_EQ(qvtest::folder_names(dir.path()), before);
        EXPECT_EQ(view.removals, 0);
        EXPECT_EQ(view.captions.back(), "Combine PDF");
        if (mode != combine_mode::each_with_last) {
            EXPECT_EQ(view.taken, (std::vector<std::pair<long, bool>>{{0, true}}));
        }
    }
}

const failure_case failure_cases[] = {
    {"NotAPdf", "Hello, this is text.\n", "Not a valid PDF."},
    {"Encrypted", sized_document({{200, 300}}).trailer_extra("/Encrypt 9 0 R").build(),
     "Cannot process this PDF file. It is encrypted."},
    {"Missing", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, CombineFailures, testing::ValuesIn(failure_cases),
                         [](const auto& info) { return info.param.name; });

// A table entry that is neither in use nor free, or that leads into its
// object's header, makes the table untrustworthy: its objects are found by
// their headers (as MuPDF and qpdf rebuild such a table), so the page keeps
// its content, and the output is the one the sound file gives, with the
// words MuPDF reads from the damaged file.
TEST_F(Combine, ADamagedTableEntryIsFoundByItsObjectsHeader)
{
    const std::string a = sized("a.pdf", {A1});
    const std::string b = dir.file("b.pdf");
    const std::string sound = qvtest::pdf_builder::boxes({"0 0 200 300"}).build();
    const std::pair<const char*, std::string> damaged[] = {
        {"the content's entry neither in use nor free", qvtest::with_damaged_entry(sound, 4)},
        {"the content's entry moved into its header", qvtest::with_shifted_entry(sound, 4, 2)},
    };
    for (const auto& [what, bytes] : damaged) {
        SCOPED_TRACE(what);
        qvtest::write_file(b, bytes);
        const auto mupdf = qvtest::page_words(b, qvtest::text_reader::mupdf);
        ASSERT_EQ(mupdf, (std::vector<std::vector<std::string>>{{"Page", "1"}}));
        for (const auto mode : {combine_mode::plain, combine_mode::odd_even, combine_mode::each_with_last}) {
            SCOPED_TRACE(static_cast<int>(mode));
            rec.messages.clear();
            qvtest::write_file(b, sound);
            run(listed({a, b}, mode));
            const std::string expected = qvtest::read_file(output("a_combined.pdf"));
            const std::vector<std::string> said = rec.messages;
            ASSERT_EQ(said.size(), 1u);
            rec.messages.clear();
            qvtest::write_file(b, bytes);
            run(listed({a, b}, mode));
            EXPECT_EQ(rec.messages, said);
            EXPECT_QPDF_OK(output("a_combined.pdf"));
            EXPECT_EQ(qvtest::read_file(output("a_combined.pdf")), expected);
            if (mode == combine_mode::plain) {
                EXPECT_EQ(pages_of(output("a_combined.pdf")), unrotated({A1, {200, 300}}));
                EXPECT_EQ(qvtest::page_words(output("a_combined.pdf"), qvtest::text_reader::poppler),
                          (std::vector<std::vector<std::string>>{{}, mupdf[0]}));
            }
        }
    }
}

TEST_F(Combine, NeverOverwritesAListedFile)
{
    // The output's name is that of the second row: nothing is written, the file stays.
    const std::string a = sized("a.pdf", {A1});
    const std::string listed_output = sized("a_combined.pdf", {B1});
    const std::string before = qvtest::read_file(listed_output);
    run(listed({a, listed_output}));
    EXPECT_EQ(rec.messages, std::vector<std::string>{"a_combined.pdf is an input file of this run and is not overwritten."});
    EXPECT_EQ(qvtest::read_file(listed_output), before);
    EXPECT_EQ(qvtest::folder_names(dir.path()), (std::vector<std::string>{"a.pdf", "a_combined.pdf"}));

    // Each with the last, where the last file would be written before it is read:
    // that pair is skipped, the others are written.
    rec.messages.clear();
    const std::string b = sized("b.pdf", {B2});
    run(listed({a, b, listed_output}, combine_mode::each_with_last));
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"a_combined.pdf is an input file of this run and is not overwritten.",
                                                      "1 PDF files combined with a_combined.pdf"}));
    EXPECT_EQ(qvtest::read_file(listed_output), before);
    EXPECT_EQ(pages_of(output("b_combined.pdf")), unrotated({B2, B1}));
}

// The output keeps the first file's catalog, and with it the first file's
// names: a later file's links that lead by name must still lead to its own pages.
struct link_case {
    const char* name;
    combine_mode mode;
    long (*second_page)(long p); // where the second file's page p stands in the output
};
void PrintTo(const link_case& c, std::ostream* out) { *out << c.name; }

class CombineLinks : public Combine, public testing::WithParamInterface<link_case> {};

TEST_P(CombineLinks, LaterFilesLinksLeadToTheirOwnPages)
{
    const std::string a = dir.file("a.pdf");
    const std::string b = dir.file("b.pdf");
    qvtest::write_file(a, qvtest::linked_document());
    qvtest::write_file(b, qvtest::linked_document());
    run(listed({a, b}, GetParam().mode));
    const std::string out = output("a_combined.pdf");
    EXPECT_QPDF_OK(out);
    const qvtest::document_destinations input = qvtest::read_destinations(a);
    const qvtest::document_destinations combined = qvtest::read_destinations(out);
    ASSERT_TRUE(combined.read);
    ASSERT_EQ(combined.links.size(), 6u);
    for (long p = 1; p <= 3; ++p) {
        std::vector<long> expected;
        for (const long target : input.links[p - 1])
            expected.push_back(target > 0 ? GetParam().second_page(target) : target);
        EXPECT_EQ(combined.links[GetParam().second_page(p) - 1], expected) << "page " << p << " of b.pdf";
    }
    EXPECT_TRUE(combined.annotation_fault.empty()) << combined.annotation_fault;
}

const link_case link_cases[] = {
    {"Plain", combine_mode::plain, [](long p) { return p + 3; }},
    {"EachWithTheLast", combine_mode::each_with_last, [](long p) { return p + 3; }},
    {"OddEven", combine_mode::odd_even, [](long p) { return 2 * p; }},
};

INSTANTIATE_TEST_SUITE_P(Table, CombineLinks, testing::ValuesIn(link_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Combine, AGoToAnotherFileKeepsItsName)
{
    // The name belongs to the other file (or names an article thread): the
    // second file's own destination of that name is no target.
    const std::string a = sized("a.pdf", {A1});
    qvtest::pdf_builder b = qvtest::pdf_builder::simple(1, 300, 400);
    b.object(1, "<</Type /Catalog /Pages 2 0 R /Names <</Dests 20 0 R>>>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 4 0 R /Resources <<>> "
                "/Annots [10 0 R 11 0 R 12 0 R]>>");
    b.object(10, "<</Type /Annot /Subtype /Link /Rect [10 10 60 30] /A <</S /GoToR /F (other.pdf) /D (intro)>>>>");
    b.object(11, "<</Type /Annot /Subtype /Link /Rect [10 40 60 60] /A <</D (intro) /S /GoTo>>>>");
    b.object(12, "<</Type /Annot /Subtype /Link /Rect [10 70 60 90] /A <</S /Thread /D (intro)>>>>");
    b.object(20, "<</Names [(intro) [3 0 R /Fit]]>>");
    const std::string second = dir.file("b.pdf");
    b.write(second);
    run(listed({a, second}));
    const std::string out = qvtest::read_file(output("a_combined.pdf"));
    EXPECT_NE(out.find("/S /GoToR /F (other.pdf) /D (intro)>>"), std::string::npos);
    EXPECT_NE(out.find("/S /Thread /D (intro)>>"), std::string::npos);
    EXPECT_EQ(out.find("/D (intro) /S /GoTo"), std::string::npos);
    EXPECT_EQ(qvtest::read_destinations(output("a_combined.pdf")).links[1].at(1), 2);
}


} // namespace


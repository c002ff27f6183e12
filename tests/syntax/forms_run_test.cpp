// A form is checked as its user meets it: every output that shows a form page
// again (quantity mode, interleave) or joins two forms (combine) is filled in
// mupdf, which runs the form's scripts (support/form_fill.h): a
// value typed or clicked on the last copy shows on every copy of its field,
// the calculated total follows what is typed into its input, and every file's
// fields are reached from /AcroForm and keep their values.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engines/engine_oracle.h"
#include "pdf/output.h"
#include "pdf/toolkit.h"
#include "support/destinations.h"
#include "support/form_fill.h"
#include "support/form_fixtures.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "syntax/tool_runs.h"

namespace {

using namespace qvtest;
using qv::combine::combine_mode;

// A form of `pages` pages on 300 x 400, the form on the last: a text field
// "name" that is its own widget (its value `name`), a check box "agreed<s>"
// whose one widget is its kid, a radio group "size<s>" of three widgets, a
// text field "qty<s>" and a total "total<s>" that is its own widget,
// calculated (/CO) as twice the quantity; the total also acts on focus.
std::string form_document(int pages, const std::string& s, const std::string& name)
{
    pdf_builder b = pdf_builder::simple(pages, 300, 400);
    const std::string page = std::to_string(3 + 2 * (pages - 1)) + " 0 R";
    const std::string widget = "/Type /Annot /Subtype /Widget /F 4 /P " + page + " ";
    const std::string text = "/FT /Tx /DA (/Helv 10 Tf 0 g) ";
    b.object(1, "<</Type /Catalog /Pages 2 0 R /AcroForm <</Fields [10 0 R 11 0 R 13 0 R 17 0 R 18 0 R] "
                "/CO [18 0 R] /DR <</Font <</Helv 21 0 R>>>> /DA (/Helv 10 Tf 0 g)>>>>");
    b.object(3 + 2 * (pages - 1), "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents " +
                                      std::to_string(4 + 2 * (pages - 1)) + " 0 R /Resources <<>> "
                                      "/Annots [10 0 R 12 0 R 14 0 R 15 0 R 16 0 R 17 0 R 18 0 R]>>");
    b.object(10, "<<" + widget + text + "/T (name) /V (" + name + ") /Rect [20 340 200 370] /AP <</N 30 0 R>>>>");
    b.object(11, "<</FT /Btn /T (agreed" + s + ") /V /Off /Kids [12 0 R]>>");
    b.object(12, "<<" + widget + "/Parent 11 0 R /Rect [20 300 40 320] /AS /Off /AP <</N <</Yes 31 0 R /Off 32 0 R>>>>>>");
    b.object(13, "<</FT /Btn /Ff 49152 /T (size" + s + ") /V /Off /Kids [14 0 R 15 0 R 16 0 R]>>");
    const char* states[] = {"S", "M", "L"};
    for (int k = 0; k < 3; ++k)
        b.object(14 + k, "<<" + widget + "/Parent 13 0 R /Rect [" + std::to_string(20 + 30 * k) + " 250 " +
                             std::to_string(40 + 30 * k) + " 270] /AS /Off /AP <</N <</" + states[k] +
                             " 31 0 R /Off 32 0 R>>>>>>");
    b.object(17, "<<" + widget + text + "/T (qty" + s + ") /V (0) /Rect [20 200 200 230] /AP <</N 33 0 R>>>>");
    b.object(18, "<<" + widget + text + "/T (total" + s + ") /V (0) /Ff 1 /Rect [20 150 200 180] "
                                         "/AA <</C 19 0 R /Fo 20 0 R>> /AP <</N 33 0 R>>>>");
    b.object(19, "<</S /JavaScript /JS (event.value = 2 * this.getField(\"qty" + s + "\").value;)>>");
    b.object(20, "<</S /JavaScript /JS (event.rc = true;)>>");
    b.object(21, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>");
    const std::string text_ap = "/Type /XObject /Subtype /Form /BBox [0 0 180 30] /Resources <</Font <</Helv 21 0 R>>>>";
    b.stream(30, text_ap, "/Tx BMC BT /Helv 10 Tf 0 g 2 10 Td (" + name + ") Tj ET EMC");
    b.stream(31, "/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "0 0 20 20 re f");
    b.stream(32, "/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "0 0 20 20 re S");
    b.stream(33, text_ap, "/Tx BMC BT /Helv 10 Tf 0 g 2 10 Td (0) Tj ET EMC");
    return b.build();
}

// A form on the last of `pages` pages of 300 x 400 whose /DA is `da` and
// whose /DR gives the name /F1 to the standard font `font`: a field "grp"
// holding the text field "k" as its kid, which /Fields lists as well, before
// it (as some writers do), and a text field for each of `fields`, its own widget,
// given by its /T as written and any entries of its own (a /DA).
std::string look_document(int pages, const std::string& font, const std::string& da,
                          const std::vector<std::string>& fields)
{
    pdf_builder b = pdf_builder::simple(pages, 300, 400);
    const std::string page = std::to_string(3 + 2 * (pages - 1)) + " 0 R";
    const std::string widget = "/Type /Annot /Subtype /Widget /F 4 /P " + page + " ";
    std::string listed = "11 0 R 10 0 R";
    std::string annots = "11 0 R";
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const std::string n = std::to_string(12 + k) + " 0 R";
        listed += " " + n;
        annots += " " + n;
        b.object(12 + static_cast<int>(k), "<<" + widget + "/FT /Tx " + fields[k] + " /Rect [20 " +
                                               std::to_string(300 - 40 * k) + " 200 " + std::to_string(330 - 40 * k) + "]>>");
    }
    b.object(1, "<</Type /Catalog /Pages 2 0 R /AcroForm <</Fields [" + listed + "] /DA (" + da +
                    ") /DR <</Font <</F1 30 0 R>>>>>>>>");
    b.object(3 + 2 * (pages - 1), "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents " +
                                      std::to_string(4 + 2 * (pages - 1)) + " 0 R /Resources <<>> /Annots [" + annots + "]>>");
    b.object(10, "<</FT /Tx /T (grp) /Kids [11 0 R]>>");
    b.object(11, "<<" + widget + "/Parent 10 0 R /T (k) /Rect [20 40 200 70]>>");
    b.object(30, "<</Type /Font /Subtype /Type1 /BaseFont /" + font + " /Encoding /WinAnsiEncoding>>");
    return b.build();
}

enum class forms_run { quantity, quantity_across_pages, interleave_after, interleave_itself, each_with_last, plain,
                       look_plain, look_each_with_last, look_interleave, own_combination, name_and_suffix,
                       suffix_and_name, nameless_top, first_xfa, first_without_da, later_appearances };

struct forms_case {
    const char* what;
    forms_run run;
    std::vector<std::string> actions; // for fill_form.js
    std::map<std::string, field_shown> shown;
    std::map<std::string, std::string> fonts; // the font some fields' default appearance names, by full name
    // Compared with qpdf's output of the same files (qpdf --empty --pages):
    // as many widgets, and a name that is one field in both drawn in one font.
    bool beside_qpdf = false;
};
void PrintTo(const forms_case& c, std::ostream* out) { *out << c.what; }

// The looks of a first and a later file: Courier and Times-Bold by names of their own.
const std::string courier_look = "/DA (/Cour 10 Tf 0 g) /DR <</Font <</Cour 22 0 R>>>>";
const std::string times_look = "/DA (/TiBo 9 Tf 0 0 1 rg) /DR <</Font <</TiBo 23 0 R>>>>";

// Each case over the same forms written each way a writer may hold them.
class FormsRun : public testing::TestWithParam<std::tuple<forms_case, form_way>> {
protected:
    temp_dir dir;
    recording_dialogs dialogs;

    std::string written(const std::string& name, const std::string& bytes)
    {
        return written_fixture(dir, name, form_written(bytes, std::get<1>(GetParam())), "forms_");
    }
    std::string written(const std::string& name, const pdf_builder& form) { return written(name, form.build()); }

    // Combines the files plainly; the inputs are kept for qpdf.
    std::string combined(const std::vector<std::string>& files)
    {
        inputs = files;
        run_combine(combine_mode::plain, files);
        return qv::output_path(files.front(), qv::combined_suffix);
    }

    std::vector<std::string> inputs; // of the last combine

    // The case's output.
    std::string output_of(forms_run run)
    {
        switch (run) {
        case forms_run::quantity:
            return run_variable_quantity(written("form.pdf", form_document(1, "", "Ann")));
        case forms_run::quantity_across_pages:
            return run_variable_quantity(written("form.pdf", form_across_pages(false)));
        case forms_run::interleave_after: {
            const std::string first = written("first.pdf", pdf_builder::simple(3, 300, 400).build());
            run_combine(combine_mode::interleave, {first, written("form.pdf", form_document(1, "", "Ann"))});
            return qv::output_path(first, qv::combined_suffix);
        }
        case forms_run::interleave_itself: {
            const std::string form = written("form.pdf", form_document(2, "", "Ann"));
            run_combine(combine_mode::interleave, {form, form});
            return qv::output_path(form, qv::combined_suffix);
        }
        case forms_run::each_with_last:
        case forms_run::plain: {
            const std::string a = written("a.pdf", form_document(1, "", "Ann"));
            const std::string b = written("b.pdf", form_document(1, "B", "Bob"));
            run_combine(run == forms_run::plain ? combine_mode::plain : combine_mode::each_with_last, {a, b});
            return qv::output_path(a, qv::combined_suffix);
        }
        case forms_run::look_plain:
        case forms_run::look_each_with_last:
        case forms_run::look_interleave: {
            // Both forms name their own font /F1; the later one also names
            // "name", in UTF-16BE, and lists a kid at the top likewise.
            const bool interleave = run == forms_run::look_interleave;
            const std::string a =
                written("a.pdf", look_document(interleave ? 2 : 1, "Courier", "/F1 10 Tf 0 g", {"/T (name)"}));
            const std::string b =
                written("b.pdf", look_document(1, "Times-Bold", "/F1 9 Tf 0 0 1 rg",
                                               {"/T <FEFF006E0061006D0065>", "/T (plain)", "/T (sized) /DA (/F1 12 Tf 0 g)"}));
            run_combine(run == forms_run::look_plain       ? combine_mode::plain
                        : run == forms_run::look_interleave ? combine_mode::interleave
                                                            : combine_mode::each_with_last,
                        {a, b});
            return qv::output_path(a, qv::combined_suffix);
        }
        case forms_run::own_combination: {
            // The later file is the first combined with itself, by this tool.
            const pdf_builder form = text_field_form({{"/T (a)"}}, courier_look);
            const std::string earlier = written("earlier.pdf", form);
            run_combine(combine_mode::plain, {earlier, earlier});
            return combined({written("a.pdf", form), qv::output_path(earlier, qv::combined_suffix)});
        }
        case forms_run::name_and_suffix:
        case forms_run::suffix_and_name: {
            const bool name_first = run == forms_run::name_and_suffix;
            return combined({written("a.pdf", text_field_form({{"/T (t)"}}, courier_look)),
                             written("b.pdf", text_field_form({{name_first ? "/T (t)" : "/T (t+1)"},
                                                               {name_first ? "/T (t+1)" : "/T (t)"}},
                                                              times_look))});
        }
        case forms_run::nameless_top:
            return combined({written("a.pdf", text_field_form({{"/T (t)"}}, courier_look)),
                             written("b.pdf", text_field_form({{"", {"/T (t)"}}}, times_look))});
        case forms_run::first_xfa:
            return combined({written("a.pdf", text_field_form({{"/T (x)"}}, courier_look, true)),
                             written("b.pdf", text_field_form({{"/T (y)"}}, times_look))});
        case forms_run::first_without_da:
            return combined({written("a.pdf", text_field_form({{"/T (x)"}}, "/DR <</Font <</Cour 22 0 R>>>>")),
                             written("b.pdf", text_field_form({{"/T (y)"}}, times_look))});
        case forms_run::later_appearances:
            return combined({written("a.pdf", text_field_form({{"/T (x)"}}, courier_look + " /NeedAppearances false")),
                             written("b.pdf", text_field_form({{"/T (y)"}}, times_look + " /NeedAppearances true"))});
        }
        return {};
    }
};

TEST_P(FormsRun, EveryCopyShowsTheValueAndTotalsFollow)
{
    if (!mutool_runs_javascript())
        GTEST_SKIP() << "this mutool runs no JavaScript: forms cannot be filled";
    const forms_case& c = std::get<0>(GetParam());
    const std::string out = output_of(c.run);
    const command_result check = qpdf_check(out);
    ASSERT_EQ(check.exit_code, 0) << check.output << testing::PrintToString(dialogs.messages);
    const filled_form form = filled(out, c.actions);
    ASSERT_EQ(form.failure, "");
    EXPECT_GT(form.widgets, 0);
    EXPECT_EQ(form.reached, form.widgets) << "widgets /AcroForm does not reach";
    EXPECT_EQ(widgets_off_form(out), 0) << "widgets qpdf's form reading does not reach";
    EXPECT_EQ(form.unplaced, 0) << "fields /AcroForm reaches that no page shows";
    // Quantity mode keeps a parent without /Kids as the input holds it, its
    // widgets' copies listed beside them in /Fields: mupdf shares no value
    // between such widgets, in the input alone either.
    const bool unshared = std::get<1>(GetParam()) == form_way::parent_without_kids &&
                          (c.run == forms_run::quantity || c.run == forms_run::quantity_across_pages);
    if (!unshared) {
        EXPECT_EQ(form.shown, c.shown);
    }
    // Every full name is read once: two fields of one name would be one field to the user.
    for (const auto& [name, fields] : form.fields)
        EXPECT_EQ(fields.size(), 1u) << "fields named " << name << ": " << testing::PrintToString(fields);
    for (const auto& [name, font] : c.fonts) {
        const auto named = form.fonts.find(name);
        EXPECT_EQ(named == form.fonts.end() ? "no field" : named->second, font) << name;
    }
    if (!c.beside_qpdf)
        return;
    const std::string theirs = dir.file("qpdf.pdf");
    std::string command = "qpdf --empty --pages";
    for (const std::string& in : inputs)
        command += " " + shell_quote(in);
    ASSERT_EQ(run_command(command + " -- " + shell_quote(theirs) + " 2>&1").exit_code, 0);
    const filled_form their_form = filled(theirs, {});
    ASSERT_EQ(their_form.failure, "");
    EXPECT_EQ(their_form.widgets, form.widgets);
    for (const auto& [name, font] : form.fonts) {
        const auto their_font = their_form.fonts.find(name);
        if (form.fields.at(name).size() == 1 && their_font != their_form.fonts.end() &&
            their_form.fields.at(name).size() == 1) {
            EXPECT_EQ(font, their_font->second) << name << " beside qpdf's";
        }
    }
}

const std::vector<std::string> fill_last_copy = {"set", "qty", "21", "click", "size", "2", "click", "agreed", "0"};

// One copy of the form's page as mupdf shows it after fill_last_copy.
std::map<std::string, field_shown> filled_copies(long pages)
{
    return {{"name", {pages, "Ann"}},         {"agreed", {pages, "Yes"}}, {"size", {pages, "Off Off L"}},
            {"qty", {pages, "21"}},           {"total", {pages, "42"}}};
}

const forms_case forms_cases[] = {
    {"quantity 3 of the form's page", forms_run::quantity, fill_last_copy, filled_copies(3), {}},
    // The fields of page 2 alone are gone, from /CO too; "grp" and "both"
    // keep the kids of page 1 and their copies.
    {"quantity 3 of page 1 of a form across two pages",
     forms_run::quantity_across_pages,
     {"set", "qty", "21", "set", "both", "7"},
     {{"qty", {3, "21"}}, {"total", {3, "42"}}, {"grp.a", {3, "0"}}, {"both", {3, "7"}}},
     {}},
    {"interleave, the form the later one-page file", forms_run::interleave_after, fill_last_copy, filled_copies(3), {}},
    // Pages: first 1, second 2, first 2, second 2, second 1. The second
    // file's fields are renamed apart from the first's; its total still
    // reads the quantity its script names, which is the first file's.
    {"interleave of a form with itself",
     forms_run::interleave_itself,
     {"set", "qty+1", "21", "click", "size+1", "2", "set", "qty", "5"},
     {{"name", {1, "Ann"}},
      {"agreed", {1, "Off"}},
      {"size", {1, "Off Off Off"}},
      {"qty", {1, "5"}},
      {"total", {1, "10"}},
      {"name+1", {2, "Ann"}},
      {"agreed+1", {2, "Off"}},
      {"size+1", {2, "Off Off L"}},
      {"qty+1", {2, "21"}},
      {"total+1", {2, "10"}}},
     {}},
};

// Two forms that share the field "name": the later one's is renamed, each
// keeps its value, each total follows its own quantity.
std::map<std::string, field_shown> joined_forms()
{
    return {{"name", {1, "Ann"}},   {"agreed", {1, "Off"}},  {"size", {1, "Off Off Off"}}, {"qty", {1, "3"}},
            {"total", {1, "6"}},    {"name+1", {1, "Bob"}},  {"agreedB", {1, "Yes"}},      {"sizeB", {1, "S Off Off"}},
            {"qtyB", {1, "4"}},     {"totalB", {1, "8"}}};
}
const std::vector<std::string> fill_both = {"set", "qty", "3", "set", "qtyB", "4", "click", "agreedB", "0",
                                            "click", "sizeB", "0"};

// The later form of two that give /F1 to fonts of their own: its fields keep
// its font, whether their /DA is their own or their form's, and its names
// stay apart from the first's, compared as text.
const std::vector<std::string> fill_looks = {"set", "name", "Ann", "set", "name+1", "Bob", "set", "plain", "P",
                                             "set", "sized", "S",   "set", "grp.k",  "G",   "set", "grp+1.k", "K"};
std::map<std::string, field_shown> filled_looks(long later_pages)
{
    return {{"name", {1, "Ann"}},   {"grp.k", {1, "G"}},           {"name+1", {later_pages, "Bob"}},
            {"plain", {later_pages, "P"}}, {"sized", {later_pages, "S"}}, {"grp+1.k", {later_pages, "K"}}};
}
const std::map<std::string, std::string> look_fonts = {{"name", "Courier"},     {"grp.k", "Courier"},
                                                       {"name+1", "Times-Bold"}, {"plain", "Times-Bold"},
                                                       {"sized", "Times-Bold"},  {"grp+1.k", "Times-Bold"}};

const forms_case joined_cases[] = {
    {"each with the last, two forms sharing a name", forms_run::each_with_last, fill_both, joined_forms(), {}},
    {"plain, two forms sharing a name", forms_run::plain, fill_both, joined_forms(), {}},
    {"plain, the later form's own fonts and names", forms_run::look_plain, fill_looks, filled_looks(1), look_fonts},
    {"each with the last, the later form's own fonts and names", forms_run::look_each_with_last, fill_looks,
     filled_looks(1), look_fonts},
    {"interleave, the later form's own fonts and names shown twice", forms_run::look_interleave, fill_looks,
     filled_looks(2), look_fonts},
};

// Every engine keeps the rule over a form across two pages, quantity mode
// among them, which shows page 1 alone; its lists in place or held.
TEST(FormsRunRule, HoldsForEveryEngineOverAFormAcrossPages)
{
    temp_dir dir;
    recording_dialogs dialogs;
    const std::string back = written_fixture(dir, "back.pdf", linked_back_page(), "forms_");
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held lists" : "lists in place");
        const std::string input = written_fixture(dir, held ? "held.pdf" : "across.pdf", form_across_pages(held), "forms_");
        ASSERT_EQ(qpdf_check(input).exit_code, 0);
        EXPECT_EQ(engine_rule_broken(input, back), "");
    }
}

// Every engine keeps the rule over the form across pages and the page shown
// after each page, both written each way a writer may hold a form.
class FormsRunRuleWays : public testing::TestWithParam<form_way> {};

TEST_P(FormsRunRuleWays, HoldsForEveryEngine)
{
    temp_dir dir;
    recording_dialogs dialogs;
    const std::string back = written_fixture(dir, "back.pdf", form_written(linked_back_page(), GetParam()), "forms_");
    const std::string input = written_fixture(dir, "across.pdf", form_written(form_across_pages(false), GetParam()), "forms_");
    ASSERT_EQ(qpdf_check(input).exit_code, 0);
    ASSERT_EQ(qpdf_check(back).exit_code, 0);
    EXPECT_EQ(engine_rule_broken(input, back), "");
}

INSTANTIATE_TEST_SUITE_P(Ways, FormsRunRuleWays, testing::ValuesIn(every_form_way),
                         [](const auto& info) { return "way" + std::to_string(info.index); });

// The rule finds what it is there for, in a file of another program: qpdf
// keeping page 1 of the form across pages keeps the kids and the /CO entry
// that stood on page 2 alone, with no page under them.
TEST(FormsRunRule, FindsFieldsOfPagesLeftOut)
{
    temp_dir dir;
    const std::string input = written_fixture(dir, "across.pdf", form_across_pages(false), "forms_");
    const std::string kept = dir.file("kept.pdf");
    ASSERT_EQ(run_command("qpdf " + shell_quote(input) + " --pages " + shell_quote(input) + " 1 -- " + shell_quote(kept))
                  .exit_code,
              0);
    const document_destinations before = read_destinations(input);
    const document_destinations after = read_destinations(kept);
    EXPECT_EQ(links_fault(before, before, {1, 2}), "");
    EXPECT_NE(links_fault(before, after, {1}), "");
    EXPECT_EQ(after.form_fault.rfind("/CO names object ", 0), 0u) << after.form_fault;
    EXPECT_EQ(after.field_widgets.at("grp.b").on_no_page, 1);
    EXPECT_EQ(after.field_widgets.at("both").on_no_page, 1);
}

// A later file's fields renamed apart from every name the files joined so
// far and its own file hold; each typed value shows in its own field only,
// drawn in its own file's font (a first file's field without a look of its
// own keeps none).
const forms_case renamed_cases[] = {
    {"a form joined with its own earlier combination",
     forms_run::own_combination,
     {"set", "a", "1", "set", "a+1", "2", "set", "a+2", "3"},
     {{"a", {1, "1"}}, {"a+1", {1, "2"}}, {"a+2", {1, "3"}}},
     {{"a", "Courier"}, {"a+1", "Courier"}, {"a+2", "Courier"}},
     true},
    {"a later file holding t and t+1",
     forms_run::name_and_suffix,
     {"set", "t", "1", "set", "t+1", "2", "set", "t+2", "3"},
     {{"t", {1, "1"}}, {"t+1", {1, "2"}}, {"t+2", {1, "3"}}},
     {{"t", "Courier"}, {"t+1", "Times-Bold"}, {"t+2", "Times-Bold"}},
     true},
    {"a later file holding t+1 and t",
     forms_run::suffix_and_name,
     {"set", "t", "1", "set", "t+1", "2", "set", "t+2", "3"},
     {{"t", {1, "1"}}, {"t+1", {1, "2"}}, {"t+2", {1, "3"}}},
     {{"t", "Courier"}, {"t+1", "Times-Bold"}, {"t+2", "Times-Bold"}},
     true},
    {"a later top field without a name over a kid t",
     forms_run::nameless_top,
     {"set", "t", "1", "set", "t+1", "2"},
     {{"t", {1, "1"}}, {"t+1", {1, "2"}}},
     {{"t", "Courier"}, {"t+1", "Times-Bold"}},
     true},
    {"a first file with an XFA form",
     forms_run::first_xfa,
     {"set", "x", "1", "set", "y", "2"},
     {{"x", {1, "1"}}, {"y", {1, "2"}}},
     {{"x", "Courier"}, {"y", "Times-Bold"}},
     true},
    {"a first file without any default appearance",
     forms_run::first_without_da,
     {"set", "x", "1", "set", "y", "2"},
     {{"x", {1, "1"}}, {"y", {1, "2"}}},
     {{"x", ""}, {"y", "Times-Bold"}},
     true},
    {"a later form asking for appearances",
     forms_run::later_appearances,
     {"set", "x", "1", "set", "y", "2"},
     {{"x", {1, "1"}}, {"y", {1, "2"}}},
     {{"x", "Courier"}, {"y", "Times-Bold"}},
     true},
};

INSTANTIATE_TEST_SUITE_P(Shown, FormsRun, testing::Combine(testing::ValuesIn(forms_cases), testing::ValuesIn(every_form_way)),
                         [](const auto& info) { return "case" + std::to_string(info.index); });
INSTANTIATE_TEST_SUITE_P(Joined, FormsRun, testing::Combine(testing::ValuesIn(joined_cases), testing::ValuesIn(every_form_way)),
                         [](const auto& info) { return "case" + std::to_string(info.index); });
INSTANTIATE_TEST_SUITE_P(Renamed, FormsRun, testing::Combine(testing::ValuesIn(renamed_cases), testing::ValuesIn(every_form_way)),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace

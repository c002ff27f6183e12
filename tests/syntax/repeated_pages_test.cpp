// A page shown more than once is a page each time: combine's interleave
// shows a one-page back after every page of the first document, variable
// data's quantity mode makes three pages of one template page. Every shown
// copy is listed by the page tree with annotations of its own, its links and
// notes lead within it, its widgets are widgets of the form's fields, and
// qpdf and mutool read the outputs without a word of complaint.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>
#include <ostream>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "engines/engine_oracle.h"
#include "pdf/output.h"
#include "support/destinations.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "syntax/tool_runs.h"

namespace {

using namespace qvtest;

// Three pages whose names hold (back) too, leading to its own page 2: a link
// of the back page by that name must keep to the back page.
std::string first_document()
{
    pdf_builder b = pdf_builder::simple(3, 300, 400);
    b.object(1, "<</Type /Catalog /Pages 2 0 R /Names <</Dests <</Names [(back) [5 0 R /Fit]]>>>>>>");
    return b.build();
}

// Two pages; page 1 carries a text field that is its own widget (with a
// field action and an annotation action), a check box field whose one widget
// is its kid, links to its own page (directly and through a destination
// array of its own) and links to page 2 (directly and through a go-to action
// of its own), which quantity mode does not produce.
std::string form_template()
{
    pdf_builder b = pdf_builder::simple(2, 300, 400);
    b.object(1, "<</Type /Catalog /Pages 2 0 R /AcroForm <</Fields [10 0 R 11 0 R] /DR <</Font <</Helv 15 0 R>>>> "
                "/DA (/Helv 10 Tf 0 g)>>>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 4 0 R /Resources <<>> "
                "/Annots [10 0 R 12 0 R 13 0 R 19 0 R 21 0 R 23 0 R]>>");
    b.object(10, "<</Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Ann) /DA (/Helv 10 Tf 0 g) /F 4 "
                 "/Rect [20 300 200 330] /P 3 0 R /AP <</N 16 0 R>> /AA <</K 18 0 R /Fo 18 0 R>>>>");
    b.object(11, "<</FT /Btn /T (agreed) /V /Off /Kids [12 0 R]>>");
    b.object(12, "<</Type /Annot /Subtype /Widget /Parent 11 0 R /F 4 /Rect [20 250 40 270] /P 3 0 R /AS /Off "
                 "/AP <</N <</Yes 17 0 R /Off 17 0 R>>>>>>");
    b.object(13, "<</Type /Annot /Subtype /Link /Rect [20 20 80 40] /Border [0 0 0] /Dest [3 0 R /Fit] /P 3 0 R>>");
    b.object(15, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>");
    b.stream(16, "/Type /XObject /Subtype /Form /BBox [0 0 180 30] /Resources <</Font <</Helv 15 0 R>>>>",
             "/Tx BMC BT /Helv 10 Tf 0 g 2 10 Td (Ann) Tj ET EMC");
    b.stream(17, "/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "0 0 20 20 re S");
    b.object(18, "<</S /JavaScript /JS (event.rc = true;)>>");
    b.object(19, "<</Type /Annot /Subtype /Link /Rect [100 20 140 40] /Border [0 0 0] /Dest [5 0 R /Fit] /P 3 0 R>>");
    b.object(20, "<</S /GoTo /D [5 0 R /Fit]>>");
    b.object(21, "<</Type /Annot /Subtype /Link /Rect [160 20 200 40] /Border [0 0 0] /Dest 22 0 R /P 3 0 R>>");
    b.object(22, "[3 0 R /FitH 400]");
    b.object(23, "<</Type /Annot /Subtype /Link /Rect [220 20 260 40] /Border [0 0 0] /A 20 0 R /P 3 0 R>>");
    return b.build();
}

// One widget of qpdf's form listing: its field's object (qpdf lists a widget
// without a name of its own under its parent), the full name, and the
// widget's object and page.
struct listed_field {
    std::string field, name, widget;
    long page = 0;
};

// What `qpdf --json=2` says of the form, and the warnings it gives reading it.
struct qpdf_form {
    std::vector<listed_field> fields;
    std::string warnings;
};

qpdf_form qpdf_form_of(const std::string& path)
{
    qpdf_form form;
    const command_result json = run_command("qpdf --json=2 --json-key=acroform --json-key=pages " + shell_quote(path) +
                                            " 2>" + shell_quote(path + ".warnings"));
    form.warnings = read_file(path + ".warnings");
    const QJsonObject top = QJsonDocument::fromJson(QByteArray::fromStdString(json.output)).object();
    for (const QJsonValue& f : top["acroform"].toObject()["fields"].toArray()) {
        const QJsonObject o = f.toObject();
        const QString field = o["partialname"].toString().isEmpty() ? o["parent"].toString() : o["object"].toString();
        form.fields.push_back({field.toStdString(), o["fullname"].toString().toStdString(),
                               o["annotation"].toObject()["object"].toString().toStdString(),
                               o["pageposfrom1"].toInteger()});
    }
    return form;
}

// What mutool prints drawing every page; "" when it draws them silently.
std::string mutool_complaints(const std::string& path)
{
    // A build without colour management says so whatever it draws.
    std::string said = run_command("mutool draw -q -o /dev/null " + shell_quote(path) + " 2>&1").output;
    const std::string no_icc = "warning: ICC support is not available\n";
    if (const std::size_t at = said.find(no_icc); at != std::string::npos)
        said.erase(at, no_icc.size());
    return said;
}

struct repeated_case {
    const char* what;
    bool interleave;                             // else quantity mode
    long pages;                                  // of the output
    std::vector<std::vector<long>> links;        // per output page, where each link leads
    std::map<std::string, std::set<long>> form;  // per field name, the pages of its widgets
};
void PrintTo(const repeated_case& c, std::ostream* out) { *out << c.what; }

class RepeatedPages : public testing::TestWithParam<repeated_case> {
protected:
    temp_dir dir;
    recording_dialogs dialogs;

    std::string written(const std::string& name, const std::string& bytes)
    {
        return written_fixture(dir, name, bytes, "repeated_");
    }

    // The case's output.
    std::string output_of(const repeated_case& c)
    {
        if (c.interleave) {
            const std::string first = written("first.pdf", first_document());
            run_combine(qv::combine::combine_mode::interleave, {first, written("back.pdf", linked_back_page())});
            return qv::output_path(first, qv::combined_suffix);
        }
        return run_variable_quantity(written("template.pdf", form_template()));
    }
};

TEST_P(RepeatedPages, EveryCopyIsAPageWithItsOwnAnnotations)
{
    const repeated_case& c = GetParam();
    const std::string out = output_of(c);
    const command_result check = qpdf_check(out);
    ASSERT_EQ(check.exit_code, 0) << check.output << testing::PrintToString(dialogs.messages);

    const document_destinations d = read_destinations(out);
    ASSERT_TRUE(d.read);
    EXPECT_EQ(static_cast<long>(d.links.size()), c.pages);
    EXPECT_EQ(d.links, c.links);
    EXPECT_EQ(d.annotation_fault, "");
    EXPECT_EQ(d.off_tree, "");
    EXPECT_EQ(d.shared_field_name, "");
    EXPECT_EQ(d.form_fault, "");
    EXPECT_EQ(d.missing_reference, "");
    // Each page's widgets: as many as the form reaches on it.
    const qpdf_form form = qpdf_form_of(out);
    EXPECT_EQ(form.warnings, "");
    std::map<std::string, std::set<long>> pages;
    std::map<std::string, std::set<std::string>> field_objects;
    std::set<std::string> widgets;
    for (const listed_field& f : form.fields) {
        pages[f.name].insert(f.page);
        field_objects[f.name].insert(f.field);
        EXPECT_TRUE(widgets.insert(f.widget).second) << f.widget << " listed twice";
    }
    EXPECT_EQ(pages, c.form);
    for (const auto& [name, objects] : field_objects)
        EXPECT_EQ(objects.size(), 1u) << name << " is " << objects.size() << " fields";
    EXPECT_EQ(mutool_complaints(out), "");
}

const repeated_case repeated_cases[] = {
    // Pages: first 1, back, first 2, back, first 3, back. The back's links
    // to itself, the one by its own name too (which the first document gives
    // another page), stay on their
    // copy, as do those through a destination or action of their own.
    {"interleave of a one-page back", true, 6, {{}, {2, 2, 2, 2}, {}, {4, 4, 4, 4}, {}, {6, 6, 6, 6}},
     {{"count", {2, 4, 6}}}},
    // The template's links to itself stay on each copy; those to page 2,
    // which no page shows, lead nowhere.
    {"quantity 3 of a template page with fields", false, 3, {{1, 0, 1, 0}, {2, 0, 2, 0}, {3, 0, 3, 0}},
     {{"name", {1, 2, 3}}, {"agreed", {1, 2, 3}}}},
};

// The engines' rule, which the engine fuzz target judges by, holds over
// both documents beside the back: every engine, interleave and quantity
// mode among them.
TEST(RepeatedPagesRule, HoldsForEveryEngine)
{
    temp_dir dir;
    recording_dialogs dialogs;
    const std::string back = dir.file("back.pdf");
    write_file(back, linked_back_page());
    for (const auto& [name, bytes] : {std::pair{"first.pdf", first_document()}, std::pair{"template.pdf", form_template()}}) {
        SCOPED_TRACE(name);
        const std::string input = dir.file(name);
        write_file(input, bytes);
        EXPECT_EQ(engine_rule_broken(input, back), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RepeatedPages, testing::ValuesIn(repeated_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace

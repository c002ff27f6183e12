// The variable-data writer and its run: messages, the output document, the
// exact objects it adds, and where its text lands.
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pdf/output.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "pdf/winansi.h"
#include "support/destinations.h"
#include "support/output_frame.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/render.h"
#include "support/structure_tree.h"
#include "support/text_boxes.h"
#include "tools/variable_data/variable_fonts.h"
#include "tools/variable_data/variable_writer.h"
#include "writer_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace qv::variable;
using vdtest::text_row;
using qv::dict_value;
using qv::field;
using qv::fields;
using qv::integer_value;
using qv::without_chars;

// Gives each test fresh settings, a temporary folder and a recorder for the run's messages. A test
// writes its PDFs with input(), calls run() and then examines the file at output_of(), which lies
// beside the input: in.pdf gives in_variable.pdf.
struct VariableWriter : ::testing::Test {
    void SetUp() override
    {
        qv::reset_settings();
        // Set after the reset, so that the filters are put on top of fresh settings.
        qv::settings().supported_filters = qv::start_filters;
    }
    void TearDown() override { qv::reset_settings(); }

    // Runs the job over the inputs; the messages of the run.
    std::vector<std::string> run(const variable_job& job, const std::vector<std::string>& inputs)
    {
        // Tests call run() several times; without this the second call would also return the first
        // one's messages.
        rec.messages.clear();
        variable_writer writer;
        run_variable_data(writer, job, inputs);
        return rec.messages;
    }
    std::string input(const std::string& name, const qvtest::pdf_builder& b)
    {
        const std::string path = dir.file(name);
        b.write(path);
        return path;
    }
    std::string output_of(const std::string& in) { return qv::output_path(in, qv::variable_suffix); }

    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
};

variable_job job_of(std::vector<variable_row> rows)
{
    variable_job job;
    job.rows = std::move(rows);
    return job;
}

// The width of a text in font n at size z, from the font's widths.
double width_of(const std::string& utf8, int font, double z)
{
    // Widths are in thousandths of the font size and looked up by WinAnsi byte, so the text is
    // converted first: ü is two bytes in UTF-8 but one character here. A width of 500 at 12 points
    // adds 6 points. The cast keeps bytes above 127 from becoming negative.
    double sum = 0;
    for (const char c : qv::to_winansi(utf8))
        sum += variable_font_metrics(font)->width(static_cast<unsigned char>(c));
    return sum * z / 1000;
}

// Rows give positions in millimetres, the PDF and poppler in points, 72 to the inch: mm(20) is
// 56.69.
double mm(double millimetres) { return millimetres / 25.4 * 72; }

// Gives the first match on the page, or records a failure and gives null. The failure does not
// stop the test, so callers assert the pointer before using it. It points into words, which must
// outlive it.
const qvtest::word_box* word(const std::vector<qvtest::word_box>& words, const std::string& text, int page = 1)
{
    for (const auto& w : words)
        if (w.word == text && w.page == page)
            return &w;
    ADD_FAILURE() << "no word " << text << " on page " << page;
    return nullptr;
}

// Compares the whole listing, so a leftover temporary file fails it as well as an output.
bool nothing_but_the_input(const std::string& folder, const std::vector<std::string>& names)
{
    return qvtest::folder_names(folder) == names;
}

// One way to spoil a good job: setup alters a job of one valid row, and message is the only one
// the run may then give.
struct refusal_case {
    const char* what;
    std::function<void(variable_job&)> setup;
    const char* message;
};

// Each case starts from one valid row and changes it, removes it or adds a second, so the message
// must also name the right row, counted from 1. The input file itself is sound, and a refused job
// must leave no output beside it.
TEST_F(VariableWriter, RefusalsBeforeAnyInputIsRead)
{
    const refusal_case cases[] = {
        {"no rows", [](variable_job& j) { j.rows.clear(); }, "No variables available."},
        {"a field without a quantity",
         [](variable_job& j) { j.rows.push_back(text_row("No. [$auto]")); }, "Please select a Variable Data file"},
        {"an unknown type", [](variable_job& j) { j.rows[0][col_type] = "QR"; }, "Row 1 has an invalid Type cell."},
        {"a font outside 1-8", [](variable_job& j) { j.rows.push_back(text_row("x", "0", "0", "Left", "9", "9")); },
         "Row 2 has an invalid Font cell."},
        {"an empty font", [](variable_job& j) { j.rows[0][col_font] = ""; }, "Row 1 has an invalid Font cell."},
        {"a colour name", [](variable_job& j) { j.rows[0][col_color] = "Black,None,.25,100,100"; },
         "Row 1 has an invalid Color cell."},
        {"a stroke of three numbers", [](variable_job& j) { j.rows[0][col_color] = "None,0 0 1,.25,100,100"; },
         "Row 1 has an invalid Color cell."},
        {"a gradient stop of None",
         [](variable_job& j) {
             j.rows[0][col_color] = "linear@1%gradient_box@None*$0 0 0 1*%stroke_col@None";
         },
         "Row 1 has an invalid Color cell."},
        {"gradient locations that do not rise",
         [](variable_job& j) {
             // The number after a stop's asterisk is its location, and the first and last stop
             // have none. Here 0.6 is followed by 0.4, so the bounds of the gradient's function
             // would fall instead of rise.
             j.rows[0][col_color] = "linear@1%gradient_box@0 0 0 1*$1 0 0 0*0.6$0 1 0 0*0.4$0 0 0 0*%stroke_col@None";
         },
         "Row 1 has an invalid Color cell."},
        {"a gradient location that is no number",
         [](variable_job& j) {
             j.rows[0][col_color] = "linear@1%gradient_box@0 0 0 1*$1 0 0 0*half$0 1 0 0*%stroke_col@None";
         },
         "Row 1 has an invalid Color cell."},
        // Numbers no reader takes: twenty digits, as a held key types them.
        {"a stroke width of twenty digits",
         [](variable_job& j) { j.rows[0][col_color] = "0 0 0 1,0 0 0 1,25000000000000000000,100,100"; },
         "Row 1 has an invalid Color cell."},
        {"a radial gradient's radius of 1e20",
         [](variable_job& j) {
             j.rows[0][col_color] = "linear@0%radial@1%ang_rad@1e20%gradient_box@1 0 0 0*$0 1 0 0*%stroke_col@None";
         },
         "Row 1 has an invalid Color cell."},
        {"a size growing by 1e20 a character", [](variable_job& j) { j.rows[0][col_size] = "12+1e20"; },
         "Row 1 Size must be a number from 0 to 1000 points."},
    };
    const std::string in = input("in.pdf", vdtest::three_pages());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, since setup changes it.
        variable_job job = job_of({text_row("fixed")});
        c.setup(job);
        EXPECT_EQ(run(job, {in}), std::vector<std::string>{c.message});
        EXPECT_TRUE(nothing_but_the_input(dir.path(), {"in.pdf"}));
    }
    // With a quantity the numbering in brackets needs no data file.
    variable_job numbered = job_of({text_row("No. [$auto]")});
    // The same row was refused in the table above; the quantity is the one thing added.
    numbered.pg_qty = "5";
    EXPECT_EQ(run(numbered, {in}), std::vector<std::string>{"in_variable.pdf file created."});
}

TEST_F(VariableWriter, ReportsOfARun)
{
    const variable_job job = job_of({text_row("Total")});
    const std::string report = input("report.pdf", vdtest::three_pages());
    // The file standing at the output's path must be replaced: this text would fail the qpdf check
    // below.
    qvtest::write_file(dir.file("report_variable.pdf"), "an older output");
    EXPECT_EQ(run(job, {report}), std::vector<std::string>{"report_variable.pdf file created."});
    EXPECT_QPDF_OK(output_of(report));

    const std::string a = input("a.pdf", vdtest::three_pages());
    const std::string b = dir.file("b.pdf");
    // The bad file stands between two good ones, so the run must go on after it. The count covers
    // written outputs, 2 of the 3 inputs, and with several inputs it takes the place of the
    // message that names the file.
    qvtest::write_file(b, "not a PDF at all");
    const std::string c = input("c.pdf", vdtest::three_pages());
    EXPECT_EQ(run(job, {a, b, c}), (std::vector<std::string>{"Not a valid PDF.", "Variable Data added to 2 files."}));
    EXPECT_TRUE(fs::exists(output_of(a)) && fs::exists(output_of(c)));
    EXPECT_FALSE(fs::exists(output_of(b)));

    const std::string locked = dir.file("locked.pdf");
    // Made from a sound PDF, so that encryption is the one reason to refuse it. The refusal is
    // then the whole report, with no count after it.
    ASSERT_TRUE(qvtest::qpdf_convert(a, locked, "--encrypt user owner 256 --"));
    EXPECT_EQ(run(job, {c, locked}), std::vector<std::string>{"Cannot process this PDF file. It is encrypted."});
    EXPECT_FALSE(fs::exists(output_of(locked)));
}

TEST_F(VariableWriter, AnInputIsNeverOverwritten)
{
    // a.pdf would be written to a_variable.pdf, which is itself an input of this run. That output
    // is refused with a message naming the file, while a_variable.pdf gets an output of its own
    // under a doubled suffix, so one file counts as done.
    const std::string a = input("a.pdf", vdtest::three_pages());
    const std::string a_out = input("a_variable.pdf", vdtest::three_pages());
    // The bytes are compared, since a PDF written again could still look the same.
    const std::string before = qvtest::read_file(a_out);
    const auto messages = run(job_of({text_row("x")}), {a, a_out});
    EXPECT_EQ(qvtest::read_file(a_out), before);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("a_variable.pdf"), std::string::npos);
    EXPECT_EQ(messages[1], "Variable Data added to 1 files.");
    EXPECT_QPDF_OK(dir.file("a_variable_variable.pdf"));
}

TEST_F(VariableWriter, ARecordPerPageAndOneWarning)
{
    const std::string in = input("in.pdf", vdtest::three_pages());
    variable_job job = job_of({text_row("[City]-[$auto]", "20", "20"), text_row("[Name]", "20", "40")});
    // No pages are selected, so the quantity does not cut the output to two: page 3 is still
    // produced and numbered 3, but has no record left, which is what the warning reports.
    job.pg_qty = "2";
    // Fields are looked up by these names, not by their order in the row: [City] takes the second
    // tab-separated value.
    job.head = {"Name", "City"};
    job.filedata = {"Ann\tOslo", "Bob\tRiga"};
    EXPECT_EQ(run(job, {in}),
              (std::vector<std::string>{"Warning : Not enough data available", "in_variable.pdf file created."}));
    const auto words = qvtest::word_boxes(output_of(in));
    std::vector<std::string> seen(3);
    for (const auto& w : words)
        seen[static_cast<std::size_t>(w.page - 1)] += w.word + " ";
    // The Name row stands higher, at 40 mm against 20, so its word comes first. On page 3 both
    // fields are empty, which leaves just the dash and the number.
    EXPECT_EQ(seen, (std::vector<std::string>{"Ann Oslo-1 ", "Bob Riga-2 ", "-3 "}));
}

// Damaged inputs that once broke the reader: the run never crashes, and an
// output it reports is no worse than its input.
TEST_F(VariableWriter, DamagedInputsGiveAMessageOrASoundOutput)
{
    const fs::path folder = fs::path(QV_SOURCE_DIR) / "tests/pdf/fuzz_regressions";
    // The quantity set below lets [$auto] pass without a data file. The second row measures from
    // the far edges, so placing it depends on the page size read from the damaged input.
    variable_job job = job_of({text_row("Stamp [$auto]"), text_row("x", "-10", "-10", "Right", "8", "5")});
    job.pg_qty = "1";
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".md")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string in = dir.file("damaged.pdf");
        // Each file is copied to the same name, so the expected message stays the same. The old
        // output is then removed, or it would pass for one written by this run.
        fs::copy_file(entry.path(), in, fs::copy_options::overwrite_existing);
        fs::remove(output_of(in));
        // Taken from the input as the measure for the output: a file that already fails the check
        // cannot be expected to give a faultless one.
        const int input_state = qvtest::qpdf_check(in).exit_code;
        const auto messages = run(job, {in});
        // Warnings may come before it, so the last message is the one that tells whether a file
        // was written.
        if (!messages.empty() && messages.back() == "damaged_variable.pdf file created.")
            EXPECT_QPDF_NO_WORSE(output_of(in), input_state);
        else
            EXPECT_FALSE(fs::exists(output_of(in)));
    }
}

TEST_F(VariableWriter, QuantityOfAPageTheInputLacks)
{
    const std::string in = input("in.pdf", vdtest::three_pages());
    variable_job job = job_of({text_row("x")});
    // The input has pages 1 to 3, so the job is well formed and page 9 can only be found missing
    // against this file. The message names the file, and no output is left.
    job.odd_even = page_choice::selected;
    job.pg_no = "9";
    job.pg_qty = "2";
    EXPECT_EQ(run(job, {in}), std::vector<std::string>{"Page 9 does not exist in in.pdf."});
    EXPECT_TRUE(nothing_but_the_input(dir.path(), {"in.pdf"}));
}

TEST_F(VariableWriter, EveryKindOfInputKeepsItsPages)
{
    const std::string plain = input("plain.pdf", vdtest::three_pages());
    // The same pages with objects packed into object streams, where they have no plain object
    // headers and must be read through the stream's index.
    const std::string packed = dir.file("packed.pdf");
    ASSERT_TRUE(qvtest::qpdf_convert(plain, packed, "--object-streams=generate"));
    const std::string outlined = input("outlined.pdf", vdtest::three_pages(true));

    // A row of size 0 draws nothing: the pages look as the input's.
    const variable_job job = job_of({text_row("invisible", "20", "20", "Left", "0")});
    for (const std::string& in : {plain, packed, outlined}) {
        SCOPED_TRACE(in);
        const auto messages = run(job, {in});
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], qv::file_name_of(output_of(in)) + " file created.");
        const std::string out = output_of(in);
        EXPECT_QPDF_OK(out);
        const std::string bytes = qvtest::read_file(out);
        EXPECT_TRUE(qvtest::output_frame_ok(bytes));
        const auto info = qvtest::pdfinfo(out);
        EXPECT_EQ(info.at("Pages"), "3");
        // The first 13 characters are the size itself; pdfinfo may add a paper name after it.
        EXPECT_EQ(info.at("Page size").substr(0, 13), "595 x 842 pts");
        for (int p = 1; p <= 3; ++p)
            EXPECT_TRUE(qvtest::pages_render_alike(in, p, out, p)) << "page " << p;
        // The pages keep their content and numbers: the structure tree stays.
        EXPECT_TRUE(qvtest::tagging_of(out).tree);
        // The fixture writes its bars uncompressed, so a stream taken over as it stands would show
        // these operators in the output's bytes.
        EXPECT_EQ(bytes.find(" 600 80 200 re f"), std::string::npos) << "an input content stream was copied";
    }

    // The produced pages take the input pages' numbers: outline items, a
    // named destination and both links lead where they led, copied as they stand.
    const std::string out = output_of(outlined);
    EXPECT_EQ(qvtest::outline_targets(out), qvtest::outline_targets(outlined));
    const std::string bytes = qvtest::read_file(out);
    // The page tree may get a new number, so it is found through the catalog's /Pages. Its /Kids
    // must still name the input's 3, 5 and 7.
    const std::string tree = vdtest::output_object(bytes, integer_value(field(dict_value(vdtest::output_object(bytes, 1), "Pages"), 1)));
    EXPECT_EQ(dict_value(tree, "Kids"), "[ 3 0 R 5 0 R 7 0 R]");
    // A link copied byte for byte still leads to the right page only because the pages kept their
    // numbers.
    EXPECT_EQ(vdtest::output_object(bytes, 20), vdtest::output_object(qvtest::read_file(outlined), 20));
    EXPECT_EQ(vdtest::output_object(bytes, 21), vdtest::output_object(qvtest::read_file(outlined), 21));
    // The list tells which input page each output page shows; here they are the same.
    EXPECT_EQ(qvtest::links_fault(qvtest::read_destinations(outlined), qvtest::read_destinations(out), {1, 2, 3}), "");
    EXPECT_NE(vdtest::output_object(bytes, 1).find("/Outlines"), std::string::npos);

    // In quantity mode, and when bookmarks are ignored, the outline goes.
    variable_job quantity = job;
    // Four copies of page 2, so the outline items for pages 1 and 3 would have no page to lead to.
    quantity.odd_even = page_choice::selected;
    quantity.pg_no = "2";
    quantity.pg_qty = "4";
    variable_job ignoring = job;
    ignoring.ignore_bookmarks = true;
    // Both jobs write to the same path as the run before, so out stands for the latest one.
    for (const variable_job& j : {quantity, ignoring}) {
        ASSERT_EQ(run(j, {outlined}).size(), 1u);
        EXPECT_QPDF_OK(out);
        EXPECT_EQ(vdtest::output_object(qvtest::read_file(out), 1).find("/Outlines"), std::string::npos);
        EXPECT_TRUE(qvtest::outline_targets(out).empty());
    }
    // The ignoring job ran last, so out has the input's three pages here. The quantity job then
    // runs again to bring back its four.
    EXPECT_EQ(qvtest::pdfinfo(out).at("Pages"), "3");
    run(quantity, {outlined});
    EXPECT_EQ(qvtest::pdfinfo(out).at("Pages"), "4");
    for (int p = 1; p <= 4; ++p)
        EXPECT_TRUE(qvtest::pages_render_alike(outlined, 2, out, p)) << "page " << p;
}

// Quantity mode shows one page of a form, and the fields that stood only on
// its other pages go with them: out of /AcroForm /Fields (the fields qpdf
// keeps of the same form for the same page, `qpdf in.pdf --pages in.pdf 1 --
// out.pdf`), and further than qpdf goes, out of their parents' /Kids and of
// /CO, so that what the form reaches stands on the pages.
struct across_pages_case {
    const char* what;
    bool held; // /AcroForm and its lists objects of their own
};
// Lets GoogleTest print a case by its text; without it a failure would show the bytes of the
// struct.
void PrintTo(const across_pages_case& c, std::ostream* out) { *out << c.what; }

// Runs the writer and qpdf on the same form for the same page, so that qpdf's result is the
// measure for which fields stay.
struct QuantityFields : VariableWriter, ::testing::WithParamInterface<across_pages_case> {
    // Three pages of page 1 of `in`.
    std::string quantity_of_page_one(const std::string& in)
    {
        variable_job job = job_of({text_row("x")});
        job.odd_even = page_choice::selected;
        job.pg_no = "1";
        job.pg_qty = "3";
        // A second message would be a warning or an error, so the recorded ones are printed to
        // show which.
        EXPECT_EQ(run(job, {in}).size(), 1u) << testing::PrintToString(rec.messages);
        return output_of(in);
    }
    // What qpdf writes keeping page 1 of `in` alone.
    std::string qpdf_page_one(const std::string& in)
    {
        const std::string out = dir.file("qpdf_page_one.pdf");
        const qvtest::command_result r = qvtest::run_command("qpdf " + qvtest::shell_quote(in) + " --pages " +
                                                             qvtest::shell_quote(in) + " 1 -- " + qvtest::shell_quote(out));
        // qpdf exits with 3 when it has warnings, so 0 also means it found nothing to complain of
        // in the form.
        EXPECT_EQ(r.exit_code, 0) << r.output;
        return out;
    }
};

// The full names of /AcroForm /Fields itself.
std::set<std::string> top_fields(const qvtest::document_destinations& d)
{
    // A full name joins parent and child with a period, so grp.a is a child, and of the two only
    // grp stands in /Fields.
    std::set<std::string> top;
    for (const auto& [name, widgets] : d.field_widgets)
        if (name.find('.') == std::string::npos)
            top.insert(name);
    return top;
}

TEST_P(QuantityFields, FieldsOfPagesNotProducedGoWithThem)
{
    const std::string in = dir.file("form.pdf");
    qvtest::write_file(in, qvtest::form_across_pages(GetParam().held));
    const std::string out = quantity_of_page_one(in);
    EXPECT_QPDF_OK(out);
    const qvtest::document_destinations before = qvtest::read_destinations(in);
    const qvtest::document_destinations after = qvtest::read_destinations(out);
    // The three output pages all show input page 1, so the links of each copy are compared with
    // that page's.
    EXPECT_EQ(qvtest::links_fault(before, after, {1, 1, 1}), "");
    EXPECT_EQ(after.form_fault, "");
    EXPECT_EQ(after.missing_reference, "");
    // Every field the form reaches has its widget on each copy of page 1, and no other.
    std::map<std::string, long> ends;
    for (const auto& [name, widgets] : after.field_widgets) {
        ends[name] = widgets.ends;
        EXPECT_EQ(widgets.on_no_page, 0) << name;
    }
    // Three copies of page 1 give 3 for each field. The whole map is compared, so a field that was
    // lost or one that should have gone fails as well as a wrong count.
    EXPECT_EQ(ends, (std::map<std::string, long>{{"qty", 3}, {"total", 3}, {"grp", 3}, {"grp.a", 3}, {"both", 3}}));
    // Only the top names are compared, because below them the writer drops kids that qpdf keeps.
    EXPECT_EQ(top_fields(after), top_fields(qvtest::read_destinations(qpdf_page_one(in))));
}

// Test names may hold only letters, digits and underscores, so the cases are numbered instead of
// taking their text, which has spaces.
INSTANTIATE_TEST_SUITE_P(Table, QuantityFields,
                         ::testing::Values(across_pages_case{"lists in place", false},
                                           across_pages_case{"lists held in objects", true}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// When page 1 shows no field, the form goes whole, as qpdf leaves it out.
TEST_F(QuantityFields, AFormWithNoFieldLeftGoesAsQpdfLeavesIt)
{
    // This test has no parameter, so GetParam() must not be called in it. The only field has its
    // widget on object 5, the second page, so keeping page 1 leaves nothing for /Fields.
    qvtest::pdf_builder b = qvtest::pdf_builder::simple(2, 300, 400);
    b.object(1, "<</Type /Catalog /Pages 2 0 R /AcroForm <</Fields [10 0 R] /DA (/Helv 10 Tf 0 g)>>>>");
    b.object(5, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] /Contents 6 0 R /Annots [10 0 R]>>");
    b.object(10, "<</Type /Annot /Subtype /Widget /FT /Tx /T (name) /P 5 0 R /Rect [20 20 200 40]>>");
    const std::string in = input("form.pdf", b);
    const std::string out = quantity_of_page_one(in);
    EXPECT_QPDF_OK(out);
    EXPECT_EQ(qvtest::read_destinations(out).missing_reference, "");
    // Returns qpdf's whole acroform report, so the last check compares everything in it and not
    // the flag alone.
    const auto has_form = [](const std::string& path) {
        return qvtest::run_command("qpdf --json=2 --json-key=acroform " + qvtest::shell_quote(path)).output;
    };
    // Checked on the input first: otherwise a form qpdf never recognised would pass for one that
    // was removed.
    EXPECT_NE(has_form(in).find("\"hasacroform\": true"), std::string::npos);
    EXPECT_NE(has_form(out).find("\"hasacroform\": false"), std::string::npos) << has_form(out);
    EXPECT_EQ(has_form(out), has_form(qpdf_page_one(in)));
}

TEST_F(VariableWriter, OpacityStatesFontsAndStreamsByNumber)
{
    // One page whose highest object is 35: the first new number is 37 (36 is
    // the page's reserved number), three rows take 37-39, 40 stays free.
    const std::string in = input("in.pdf", vdtest::one_page(35));
    // A colour cell holds fill, stroke, stroke width, fill opacity and stroke opacity, and the
    // later parts may be left out, as in the third row. So the first row's 50 must come out as ca
    // 0.5 and its 100 as CA 1.
    variable_job job = job_of({text_row("a", "10", "10", "Left", "12", "3", "0 0 0 1,None,.25,50,100"),
                               text_row("b", "10", "20", "Left", "12", "5", "0 0 0 1,0 0 0 1,.25,150,"),
                               text_row("c", "10", "30", "Left", "12", "1", "0 0 0 1")});
    ASSERT_EQ(run(job, {in}).size(), 1u);
    const std::string out = output_of(in);
    EXPECT_QPDF_OK(out);
    const std::string bytes = qvtest::read_file(out);
    // Compared byte for byte, including the bare carriage returns that end the lines.
    EXPECT_EQ(vdtest::output_object(bytes, 37),
              "37 0 obj\r<</OPM 1/BM/Normal/CA 1.00000/OP false/SMask/None/ca 0.50000/AIS false/op false/Type/"
              "ExtGState/SA true>>\rendobj");
    EXPECT_NE(vdtest::output_object(bytes, 38).find("/CA 1.00000/OP false/SMask/None/ca 1.00000/"), std::string::npos)
        << "150 is clamped; a missing opacity is 100";
    EXPECT_EQ(vdtest::output_object(bytes, 40), "");
    // An unused number still needs a cross-reference entry: a free one of generation 0, unlike the
    // usual 65535 of object 0.
    EXPECT_NE(bytes.find("\r0000000000 00000 f \r"), std::string::npos);
    // Fonts follow in the order in which the rows first use them, 3, 5 and 1, with three numbers
    // each, so they start at 41, 44 and 47. After 49 come q, Q, the page tree, the form and the
    // content as 50 to 54. Calling rfind at position 0 tests for a prefix.
    EXPECT_EQ(vdtest::output_object(bytes, 41).rfind("41 0 obj\r<</Subtype/TrueType/FontDescriptor 42 0 R", 0), 0u);
    EXPECT_NE(vdtest::output_object(bytes, 41).find("/BaseFont/OpenSans-Bold"), std::string::npos);
    EXPECT_NE(vdtest::output_object(bytes, 44).find("/BaseFont/"), std::string::npos);
    // Searched for apart from /BaseFont/, so that something may stand before the family name.
    EXPECT_NE(vdtest::output_object(bytes, 44).find("LiberationSerif/"), std::string::npos);
    EXPECT_NE(vdtest::output_object(bytes, 47).find("/BaseFont/OpenSans/"), std::string::npos);
    // The q and Q streams are written even though this page's /Contents lists only 54.
    EXPECT_EQ(vdtest::output_object(bytes, 50), "50 0 obj\r<</Length 1>>\rstream\r\nq\rendstream\rendobj");
    EXPECT_EQ(vdtest::output_object(bytes, 51), "51 0 obj\r<</Length 1>>\rstream\r\nQ\rendstream\rendobj");
    EXPECT_NE(vdtest::output_object(bytes, 1).find("/Pages 52 0 R"), std::string::npos);
    // The produced page takes the input page's number (3); its form the next free one.
    const std::string page = vdtest::output_object(bytes, 3);
    // The resource names count different things: /P53 has the form's object number, /Fpage3 the
    // font number from the row's cell, and /GST0 the row counted from 0.
    EXPECT_EQ(page, "3 0 obj\r<</Type /Page /Parent 52 0 R /MediaBox [0 0 595.000 842.000] /Resources <</XObject "
                    "<</P53 53 0 R >>/Font <</Fpage3 41 0 R /Fpage5 44 0 R /Fpage1 47 0 R >> /ExtGState<</GST0 37 0 R "
                    "/GST1 38 0 R /GST2 39 0 R >>>> /Contents [54 0 R ]>>\rendobj");
    EXPECT_EQ(dict_value(vdtest::output_object(bytes, 53), "Subtype"), "/Form");
    const std::string content = vdtest::output_object(bytes, 54);
    EXPECT_EQ(content.rfind("54 0 obj\r<</Length ", 0), 0u);
    // The input page is drawn first and the rows over it. 10 mm is 28.35 points, and 0 Tr fills
    // the letters without stroking them.
    EXPECT_NE(content.find(" >>\rstream\r\n/P53 Do\r/GST0 gs\r0 0 0 1 k \rq 1 0 0 1 28.35 28.35 cm\r1 0 0 1 0 0 cm\r"
                           "BT /Fpage3 12 Tf 0 Tc 0 Tw 0 Tr  0 0 Td (a)Tj ET\rQ\r/GST1 gs\r"),
              std::string::npos)
        << content;
    // With both colours given, the row sets k and K and uses 2 Tr, fill and stroke, with the line
    // width .25 from its cell. Its y of 20 mm is 56.69 points.
    EXPECT_NE(content.find("0 0 0 1 k 0 0 0 1 K\rq 1 0 0 1 28.35 56.69 cm\r1 0 0 1 0 0 cm\rBT /Fpage5 12 Tf 0 Tc 0 Tw "
                           "2 Tr 0.25 w  0 0 Td (b)Tj ET\rQ\r"),
              std::string::npos);
    EXPECT_EQ(vdtest::output_object(bytes, 52), "52 0 obj\r<</Type /Pages /Count 1 /Kids [\r3 0 R]>>\rendobj");
}

TEST_F(VariableWriter, GradientShadingsByNumber)
{
    // One page whose highest object is 35: the rows' opacity states are 37-39, the first shading 40.
    const std::string in = input("in.pdf", vdtest::one_page(35));
    // Three stops with the middle one at 0.50, and opacities of 50 that must not reach the row's
    // graphics state.
    const std::string three =
        "linear@1%radial@0%ang_menu@0%ang_rad@0%gradient_box@0 0 0 1*$1 0 0 0*0.50$0 1 0 0*%text_col@None%"
        "stroke_col@None%stroke_width@.25%fill_opacity@50%stroke_opacity@50";
    // Two stops, an empty radius and a stroke colour, so this row takes the radial and the
    // stroking path together.
    const std::string two = "linear@0%radial@1%ang_rad@%gradient_box@0 0 0 1*$0 0 0 0*%stroke_col@1 0 0 0";
    variable_job job = job_of({text_row("Ramp", "10", "10", "Left", "40", "3", three),
                               text_row("Plain", "10", "40", "Left", "12", "1"),
                               text_row("Round", "10", "70", "Left", "40", "3", two)});
    ASSERT_EQ(run(job, {in}).size(), 1u);
    const std::string out = output_of(in);
    EXPECT_QPDF_OK(out);
    const std::string bytes = qvtest::read_file(out);
    EXPECT_NE(vdtest::output_object(bytes, 37).find("/CA 1.00000/OP false/SMask/None/ca 1.00000/"), std::string::npos)
        << "a gradient row is opaque";
    // A linear gradient is an axial shading, type 2, along a line of length 1; the matrix in the
    // content stream stretches it over the text. With its functions the first row takes 40 to 43,
    // and the third row 44 to 46.
    EXPECT_EQ(vdtest::output_object(bytes, 40),
              "40 0 obj\r<</ColorSpace /DeviceCMYK/AntiAlias false/Coords[0.0 0.0 1.0 0.0]/Function 41 0 R/Extend[true "
              "true]/Domain[0.0 1.0]/ShadingType 2>>\rendobj");
    // Three stops need two functions, hence one bound between them and an /Encode pair for each.
    EXPECT_EQ(vdtest::output_object(bytes, 41),
              "41 0 obj\r<</FunctionType 3/Encode[ 0.0 1.0 0.0 1.0 ] /Domain[0.0 1.0]/Functions[ 42 0 R 43 0 R "
              "]/Bounds[ 0.50 ]>>\rendobj");
    EXPECT_EQ(vdtest::output_object(bytes, 42),
              "42 0 obj\r<</C0[0 0 0 1]/C1[1 0 0 0]/FunctionType 2/N 1.0/Domain[0.0 1.0]>>\rendobj");
    EXPECT_EQ(vdtest::output_object(bytes, 43),
              "43 0 obj\r<</C0[1 0 0 0]/C1[0 1 0 0]/FunctionType 2/N 1.0/Domain[0.0 1.0]>>\rendobj");
    // The radial kind is type 3. Its two stops need just one function, which leaves /Bounds empty.
    EXPECT_NE(vdtest::output_object(bytes, 44).find("/ShadingType 3>>"), std::string::npos);
    EXPECT_NE(vdtest::output_object(bytes, 45).find("/Functions[ 46 0 R ]/Bounds[ ]>>"), std::string::npos);
    EXPECT_EQ(vdtest::output_object(bytes, 47), "") << "the number before the fonts stays free";

    const std::string page = vdtest::output_object(bytes, 3);
    // Shadings are named by row, counted from 0: the second row has a plain colour, so there is no
    // /Grad1.
    EXPECT_NE(page.find(">> /Shading<</Grad0 40 0 R /Grad2 44 0 R >> /Font <<"), std::string::npos) << page;
    // 47 stays free and two fonts take 48 to 53, since the first and third row share one. Then q,
    // Q, the page tree and the form take 54 to 57, which leaves 58 for the content.
    const std::string content = vdtest::output_object(bytes, 58);
    // 7 Tr paints nothing and adds the letters to the clipping path; sh then fills what they leave
    // open. The Q has to follow the shading, or the clip would also hold for the next row.
    EXPECT_NE(content.find("BT /Fpage3 40 Tf 0 Tc 0 Tw 7 Tr  0 0 Td (Ramp)Tj ET\r\r1 0 0 1 0 "), std::string::npos);
    EXPECT_NE(content.find(" 0 20 cm BX /Grad0 sh EX\rQ\r"), std::string::npos) << content;
    EXPECT_NE(content.find("1 0 0 0 K\rq "), std::string::npos);
    // With a stroke colour the mode is 5 Tr, which strokes the letters and clips to them as well.
    EXPECT_NE(content.find("5 Tr 0.25 w  0 0 Td (Round)Tj ET\r\r1 0 0 1 "), std::string::npos);
    EXPECT_NE(content.find(" -0 cm "), std::string::npos);
}

TEST_F(VariableWriter, PaintsAsTheColourSpecSays)
{
    const std::string in = input("in.pdf", vdtest::three_pages());
    const double z = 150;
    // Five equal letters make the sample points easy to work out: the width of one tells where
    // each of them stands.
    const double stem = width_of("I", 3, z);
    const double base = mm(20);
    // The grey level (0 black, 255 white) at a point of the page, in points from its lower left corner.
    const auto grey_at = [&](const qvtest::gray_image& image, double x, double y) {
        // The image counts rows from the top and the page from the bottom, hence 842 - y. At 36
        // dots per inch the scale is about 0.5, so a point 100 from the left falls near column 50.
        const double scale = image.width / 595.0;
        const int px = static_cast<int>(x * scale);
        const int py = static_cast<int>((842 - y) * scale);
        return static_cast<int>(image.pixels[static_cast<std::size_t>(py * image.width + px)]);
    };
    // Runs one row with this colour spec and renders page 1. An empty x with Centre puts the line
    // in the middle of the page. Each call overwrites the output of the one before.
    const auto paint = [&](const std::string& spec) {
        const std::string out = output_of(in);
        EXPECT_EQ(run(job_of({text_row("IIIII", "", "20", "Centre", "150", "3", spec)}), {in}).size(), 1u);
        EXPECT_QPDF_OK(out);
        return qvtest::render_page(out, 1, 36);
    };
    // The line is five stems wide around 297.5, so stem_x(2), which is left plus 2.5 stems, falls
    // on the middle of the page and of the third letter.
    const double left = 595.0 / 2 - 2.5 * stem; // where the line starts
    const auto stem_x = [&](int k) { return left + (k + 0.5) * stem; };
    // 45 points above the baseline, which is inside the capitals at this size.
    const double y = base + 0.3 * z;

    const auto half = paint("0 0 0 1,None,.25,50,100");
    ASSERT_FALSE(half.pixels.empty());
    // Black at half opacity over white gives about 128; the margin of 30 leaves room for colour
    // conversion and smoothing.
    EXPECT_NEAR(grey_at(half, stem_x(2), y), 128, 30) << "half black";
    // 180 points above the baseline is clear of the letters and still far below the page's own
    // bar, which starts at 600.
    EXPECT_GT(grey_at(half, stem_x(2), base + 1.2 * z), 240) << "white above the line";

    // Runs from black, 0 0 0 1, to no ink, 0 0 0 0. Letters 0 and 4 stand at the two ends, so
    // their greys must lie more than 100 apart; the inner pair shows that the change is gradual.
    const auto ramp = paint("linear@1%radial@0%ang_rad@0%gradient_box@0 0 0 1*$0 0 0 0*%stroke_col@None");
    EXPECT_LT(grey_at(ramp, stem_x(0), y) + 100, grey_at(ramp, stem_x(4), y)) << "darker on the left";
    EXPECT_LT(grey_at(ramp, stem_x(1), y), grey_at(ramp, stem_x(3), y));

    // The first stop is now the centre, so both outer letters must be lighter than the middle one.
    // A linear ramp would fail one of the two checks.
    const auto round = paint("linear@0%radial@1%ang_rad@%gradient_box@0 0 0 1*$0 0 0 0*%stroke_col@None");
    EXPECT_LT(grey_at(round, stem_x(2), y) + 60, grey_at(round, stem_x(0), y)) << "darker in the middle";
    EXPECT_LT(grey_at(round, stem_x(2), y) + 60, grey_at(round, stem_x(4), y));

    // With neither fill nor stroke the text leaves no mark, so the page must look like the
    // input's.
    run(job_of({text_row("IIIII", "", "20", "Centre", "150", "3", "None,None,.25,100,100")}), {in});
    EXPECT_TRUE(qvtest::pages_render_alike(in, 1, output_of(in), 1));
}

TEST_F(VariableWriter, TextStandsWhereItsWidthsPutIt)
{
    const double W = 595, H = 842;
    const std::string in = input("in.pdf", vdtest::three_pages());
    variable_row kerned = text_row("XYZ", "100", "200");
    kerned[col_kern] = "5C";
    // The upright bar in the cell splits it into two lines. A leading of -8 mm puts the second
    // 22.68 points below the first.
    variable_row lines = text_row("Upper|Lower", "20", "250");
    lines[col_leading] = "-8";
    variable_row turned = text_row("Turned", "150", "100", "Left", "12");
    turned[col_angle] = "90";
    // A negative x counts from the right edge, and an empty x and y mean the middle of the page.
    // The tenth text holds brackets and a backslash, which have a meaning inside a PDF string, and
    // characters beyond ASCII.
    variable_job job = job_of({
        text_row("Reference", "20", "20", "Left", "12"),
        text_row("Centred", "100", "40", "Centre", "12"),
        text_row("Righted", "100", "60", "Right", "12"),
        text_row("FromRight", "-10", "80", "Right", "12"),
        text_row("Middle", "", "", "Centre", "12"),
        kerned,
        text_row("PQ", "20", "220", "Left", "10+2"),
        lines,
        turned,
        text_row("Zürich (1) \\ € a) Tj (x", "20", "270", "Left", "10", "5"),
        text_row("中", "150", "270", "Left", "10", "2"),
    });
    // "中" has no face in the fonts: it prints as "?" and is reported once, then counted.
    EXPECT_EQ(run(job, {in}), (std::vector<std::string>{
                                  "Row 11: the font cannot show \"中\"; the text is written with \"?\" in their place.",
                                  "2 more pages of row 11 were written with \"?\" for characters the font cannot show.",
                                  "in_variable.pdf file created."}));
    const std::string out = output_of(in);
    EXPECT_QPDF_OK(out);
    const auto words = qvtest::word_boxes(out);

    const auto* ref = word(words, "Reference");
    ASSERT_TRUE(ref);
    // How far poppler's box reaches below the baseline for font 1 at 12 points.
    const double below = ref->y_max - (H - mm(20));
    // Checks one line of font 1 against its computed ends and baseline. ASSERT_TRUE leaves just
    // this lambda, so the lines after a missing word are still checked.
    const auto expect_line = [&](const std::string& text, double x_min, double baseline, double z = 12) {
        SCOPED_TRACE(text);
        const auto* w = word(words, text);
        ASSERT_TRUE(w);
        EXPECT_NEAR(w->x_min, x_min, 0.5);
        EXPECT_NEAR(w->x_max, x_min + width_of(text, 1, z), 0.5);
        // Boxes count down from the top of the page, so y_max is the lower edge and H - baseline
        // the baseline seen from there. The depth below it was measured on one word and serves the
        // others of the same font and size.
        EXPECT_NEAR(w->y_max, H - baseline + below, 0.5);
    };
    expect_line("Reference", mm(20), mm(20));
    // x = 100 mm is the middle of a centred line and the right end of a right-aligned one, so half
    // the width is taken off here and the whole width below.
    expect_line("Centred", mm(100) - width_of("Centred", 1, 12) / 2, mm(40));
    expect_line("Righted", mm(100) - width_of("Righted", 1, 12), mm(60));
    expect_line("FromRight", W - mm(10) - width_of("FromRight", 1, 12), mm(80));
    expect_line("Middle", W / 2 - width_of("Middle", 1, 12) / 2, H / 2);
    expect_line("Upper", mm(20), mm(250));
    expect_line("Lower", mm(20), mm(250) - 22.68);

    // Kern 5C: the middles of the characters stand 5 mm apart from half a pitch on.
    const double pitch = 14.17;
    // (poppler may cut such a line into words of one character.)
    const auto* x = word(words, "X");
    const auto* z = word(words, "Z");
    ASSERT_TRUE(x && z);
    // 5 mm is 14.17 points, so X is centred 7.09 points from the start and Z, two pitches further
    // on, at 35.43. Half of each letter's own width then gives its outer edge.
    EXPECT_NEAR(x->x_min, mm(100) + pitch / 2 - width_of("X", 1, 12) / 2, 0.5);
    EXPECT_NEAR(z->x_max, mm(100) + 5 * pitch / 2 + width_of("Z", 1, 12) / 2, 0.5);
    // 10+2: P at 10 points, Q at 12 points.
    const auto* p = word(words, "P");
    const auto* q = word(words, "Q");
    ASSERT_TRUE(p && q);
    EXPECT_NEAR(p->x_min, mm(20), 0.5);
    EXPECT_NEAR(q->x_max, mm(20) + width_of("P", 1, 10) + width_of("Q", 1, 12), 0.5);
    // Q is set at 12 points against 10 for P, a ratio of 1.2; asking for 1.1 leaves room for
    // rounding.
    EXPECT_GT(q->y_max - q->y_min, (p->y_max - p->y_min) * 1.1);
    // Angle 90: the line runs up the page from its point.
    const auto* up = word(words, "Turned");
    ASSERT_TRUE(up);
    // The starting point is now the lower end of the word, and its length runs along y. The
    // letters rise to the left of x = 150 mm, so just the room below the baseline may reach past
    // it, here by less than 5 points.
    EXPECT_NEAR(up->y_max, H - mm(100), 0.5);
    EXPECT_NEAR(up->y_max - up->y_min, width_of("Turned", 1, 12), 0.5);
    EXPECT_LT(up->x_max, mm(150) + 5);

    // A bracket that was not escaped would end the string early and turn part of the text into
    // operators, so the text has to come back as it was typed.
    const auto text = qvtest::run_command("pdftotext -enc UTF-8 -f 1 -l 1 " + qvtest::shell_quote(out) + " -");
    EXPECT_NE(text.output.find("Zürich (1) \\ € a) Tj (x"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("?"), std::string::npos);

    const auto fonts = qvtest::run_command("pdffonts " + qvtest::shell_quote(out));
    // The eleven rows use three fonts between them. Counting the lines shows that a font is
    // written once and shared, since a copy for each row would give more of them.
    int listed = 0;
    std::istringstream rows(fonts.output);
    for (std::string line; std::getline(rows, line);)
        if (line.find("TrueType") != std::string::npos && line.find("WinAnsi") != std::string::npos &&
            line.find(" yes ") != std::string::npos)
            ++listed;
    EXPECT_EQ(listed, 3) << fonts.output; // fonts 1, 5 and 2
}

TEST_F(VariableWriter, MirroredPagesSwapTheEdges)
{
    const double W = 595;
    const std::string in = input("in.pdf", vdtest::three_pages());
    variable_job job = job_of({text_row("Edge", "10", "100", "Left"), text_row("Flush", "0", "120", "Left")});
    job.odd_even = page_choice::selected;
    // The two edges take turns: page 1 is laid out as the rows say, page 2 mirrored, and page 3 as
    // page 1 again.
    job.pg_no = "Right,Left";
    ASSERT_EQ(run(job, {in}).size(), 1u);
    const auto words = qvtest::word_boxes(output_of(in));
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const bool mirrored = page == 2;
        {
            // Mirrored, a left-aligned row at 10 mm ends 10 mm from the right edge instead of
            // starting 10 mm from the left.
            const auto* w = word(words, "Edge", page);
            ASSERT_TRUE(w);
            if (mirrored)
                EXPECT_NEAR(w->x_max, W - mm(10), 0.5);
            else
                EXPECT_NEAR(w->x_min, mm(10), 0.5);
        }
        {
            // At 0 the text must touch the edge itself, which on page 2 is the right one.
            const auto* w = word(words, "Flush", page);
            ASSERT_TRUE(w);
            if (mirrored)
                EXPECT_NEAR(w->x_max, W, 0.5);
            else
                EXPECT_NEAR(w->x_min, 0, 0.5);
        }
    }

    // "Bottom,Top": a row at "-0" stands on the top edge, on the second page on the bottom edge.
    variable_job vertical = job_of({text_row("Top", "20", "-0", "Left"), text_row("Foot", "60", "0", "Left")});
    vertical.odd_even = page_choice::selected;
    // Written in lower case here and with capitals above: both spellings are taken.
    vertical.pg_no = "bottom,top";
    ASSERT_EQ(run(vertical, {in}).size(), 1u);
    const auto flipped = qvtest::word_boxes(output_of(in));
    // Foot on page 1 is laid out unflipped at the bottom edge, so it serves as the measure for Top
    // on page 2, and the depth of poppler's box need not be known.
    const auto* foot = word(flipped, "Foot", 1);
    const auto* top = word(flipped, "Top", 2);
    ASSERT_TRUE(foot && top);
    EXPECT_NEAR(top->y_max, foot->y_max, 0.5) << "both on the bottom edge";
    // Swapping top and bottom must leave the distance from the left edge alone.
    EXPECT_NEAR(top->x_min, mm(20), 0.5);
}

} // namespace

// The copy of an input's objects into an output, page forms, and a whole
// writer built from these steps alone: every kind of input page becomes a
// form drawn on a new page that renders like the input page.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "pdf/filters.h"
#include "pdf/number_text.h"
#include "pdf/page_form.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"
#include "pdf/writer.h"
#include "reader_fixtures.h"
#include "support/content_check.h"
#include "support/output_frame.h"
#include "support/page_fixtures.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "support/render.h"
#include "support/stamp_writer.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> all_filters = {"FlateDecode", "ASCIIHexDecode", "ASCII85Decode", "LZWDecode"};

// Settings as the shell leaves them at start-up.
struct writer_test : ::testing::Test {
    void SetUp() override
    {
        qv::reset_settings();
        qv::settings().supported_filters = all_filters;
    }
    void TearDown() override { qv::reset_settings(); }
    qvtest::temp_dir dir;
    qvtest::recording_dialogs rec;
};

// The drawing a page form holds, decompressed.
std::string form_content(const std::string& form)
{
    const auto parts = qv::split_pdf_object(form);
    const auto data = parts.find("stream");
    return data == parts.end() ? std::string() : qv::flate_decode(data->second);
}

// Reads a fixture into a writer (full analysis pass).
void load(qvtest::stamp_writer& w, const std::string& path)
{
    ASSERT_TRUE(w.read_input(path));
    ASSERT_TRUE(w.analyze());
}

// Writes the input through the stamp writer and checks what every output must hold.
void expect_stamped_like_input(const std::string& input, const std::string& output, int pages, int blank_page = 0)
{
    EXPECT_QPDF_OK(output);
    EXPECT_TRUE(qvtest::output_frame_ok(qvtest::read_file(output)));
    EXPECT_EQ(qvtest::pdfinfo(output)["Pages"], std::to_string(pages));
    for (int p = 1; p <= pages; ++p) {
        if (p == blank_page)
            continue;
        EXPECT_TRUE(qvtest::pages_render_alike(input, p, output, p)) << input << " page " << p;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The copy pass and its hook

namespace {

// A rule that records what it was asked and answers with marked texts.
struct recording_rule : qv::copy_rule {
    std::vector<std::string> calls;
    long leave_out = -1;
    long fail_at = -1;
    std::optional<std::string> answer(const char* kind, long n)
    {
        calls.push_back(kind + std::string(" ") + std::to_string(n));
        if (n == fail_at)
            return std::nullopt;
        if (n == leave_out)
            return std::string();
        return std::to_string(n) + " 0 obj\r(" + kind + ")\rendobj";
    }
    std::optional<std::string> catalog(qv::pdf_writer&, long n) override { return answer("catalog", n); }
    std::optional<std::string> page(qv::pdf_writer&, long n) override { return answer("page", n); }
    std::optional<qv::copy_text> object(qv::pdf_writer&, long n) override { return answer("object", n); }
    // What the output reaches is read from the input: the marked texts name nothing.
    std::optional<std::string> names(qv::pdf_writer&, long) override { return std::nullopt; }
};

} // namespace

TEST_F(writer_test, CopyPassHandsEachObjectToItsRewrite)
{
    // Object 6 is freed by an update; 4 is an object of the update.
    qvtest::pdf_builder b = qvtest::pdf_builder::simple(1);
    b.object(6, "(to be freed)");
    const std::string base = b.build();
    qvtest::write_file(dir.file("in.pdf"), qvtest::append_update(base, {{5, "(info)"}}, {6}));

    qvtest::stamp_writer w;
    qvtest::recording_progress progress;
    w.set_progress(&progress);
    qv::output_run run;
    load(w, dir.file("in.pdf"));
    ASSERT_TRUE(w.open_output(qv::ups_suffix, run));
    recording_rule rule;
    rule.leave_out = 4; // the page's content stream
    ASSERT_TRUE(w.copy_objects(rule, {.names = w.listed_pages()}, "Writing objects"));
    ASSERT_TRUE(w.write_xref_table("1 0 R"));

    std::sort(rule.calls.begin(), rule.calls.end());
    EXPECT_EQ(rule.calls, (std::vector<std::string>{"catalog 1", "object 2", "object 4", "object 5", "page 3"}));
    EXPECT_EQ(progress.captions.back(), "Writing Cross Reference Table");
    EXPECT_NE(std::find(progress.captions.begin(), progress.captions.end(), "Writing objects"), progress.captions.end());
    const std::string out = qvtest::read_file(dir.file("in_ups.pdf"));
    EXPECT_TRUE(qvtest::output_frame_ok(out));
    EXPECT_NE(out.find("1 0 obj\r(catalog)\rendobj\r"), std::string::npos);
    EXPECT_NE(out.find("3 0 obj\r(page)\rendobj\r"), std::string::npos);
    EXPECT_EQ(out.find("4 0 obj"), std::string::npos);
    EXPECT_EQ(out.find("6 0 obj"), std::string::npos);
    EXPECT_NE(out.find("xref\r0 6\n"), std::string::npos); // /Size is the highest number written + 1

    // A rewrite that cannot be made stops the copy, and the output is never put in place.
    rule.calls.clear();
    rule.fail_at = 3;
    ASSERT_TRUE(w.open_output(qv::single_suffix, run));
    EXPECT_FALSE(w.copy_objects(rule, {.names = w.listed_pages()}));
    w.output.abandon();
    EXPECT_FALSE(fs::exists(dir.file("in_single.pdf")));
}

TEST_F(writer_test, ProgressOfTheCopyPass)
{
    qvtest::write_file(dir.file("many.pdf"), qvtest::pdf_builder::simple(60).build());
    qvtest::stamp_writer w;
    qvtest::recording_progress progress;
    w.set_progress(&progress);
    qv::output_run run;
    load(w, dir.file("many.pdf"));
    progress.values.clear();
    progress.maximums.clear();
    ASSERT_TRUE(w.open_output(qv::ups_suffix, run));
    qv::plain_copy rule;
    ASSERT_TRUE(w.copy_objects(rule, {.names = w.listed_pages()}));
    EXPECT_EQ(progress.captions.back(), "Writing Objects");
    EXPECT_EQ(progress.maximums, std::vector<long>{static_cast<long>(w.state.object_nos.size()) - 1});
    const std::vector<std::pair<long, bool>> steps = {{0, false}, {0, true}, {50, true}, {100, true}};
    EXPECT_EQ(progress.values, steps);
    ASSERT_TRUE(w.write_xref_table(qv::trailer_root_ref(w.state.trailer_object)));
    EXPECT_TRUE(qvtest::output_frame_ok(qvtest::read_file(dir.file("many_ups.pdf"))));
}

namespace {

// The shape of the tools' rewrites: the blank-pages tool gives each page a new
// parent; the imposition tools drop the outline from the catalog.
struct new_parent_copy : qv::plain_copy {
    std::optional<std::string> page(qv::pdf_writer& w, long n) override
    {
        return qv::dict_set_value(w.get_object(n), "Parent", " " + qv::integer_text(w.state.last_obj + 1) + " 0 R");
    }
};

struct no_outline_copy : qv::page_form_copy {
    std::optional<std::string> catalog(qv::pdf_writer& w, long n) override
    {
        return qv::dict_remove_key(w.new_root(n), "Outlines");
    }
};

} // namespace

TEST_F(writer_test, ToolRewritesPlugIntoTheCopy)
{
    // Pages kept as pages under a new page tree.
    const std::string input = dir.file("three.pdf");
    qvtest::pdf_builder b = qvtest::pdf_builder::simple(3);
    b.object(1, "<</Type /Catalog /Pages 2 0 R /Outlines 20 0 R>>");
    b.object(20, "<</Type /Outlines /First 21 0 R /Last 21 0 R /Count 1>>");
    b.object(21, "<</Title (One) /Parent 20 0 R /Dest [3 0 R /Fit]>>");
    b.write(input);
    qv::output_run run({input});
    qvtest::stamp_writer w;
    load(w, input);
    ASSERT_TRUE(w.open_output(qv::blank_suffix, run));
    new_parent_copy parent_rule;
    ASSERT_TRUE(w.copy_objects(parent_rule, {.names = w.listed_pages()}));
    const long tree = w.state.last_obj + 1;
    std::string kids;
    for (const auto& page : w.state.pages)
        kids += page + " ";
    w.output.put_object(tree, qv::integer_text(tree) + " 0 obj\r<</Type /Pages /Kids [" + kids + "] /Count 3>>\rendobj");
    ASSERT_TRUE(w.write_xref_table(qv::trailer_root_ref(w.state.trailer_object)));
    const std::string blank_out = dir.file("three_blank.pdf");
    EXPECT_QPDF_OK(blank_out);
    EXPECT_NE(qvtest::read_file(blank_out).find("/Parent " + qv::integer_text(tree) + " 0 R"), std::string::npos);
    for (int p = 1; p <= 3; ++p)
        EXPECT_TRUE(qvtest::pages_render_alike(input, p, blank_out, p));
    EXPECT_EQ(qvtest::outline_targets(blank_out), qvtest::outline_targets(input));

    // Pages as forms, without the outline.
    no_outline_copy form_rule;
    ASSERT_TRUE(w.write_pdf(input, run, form_rule));
    const std::string form_out = dir.file("three_shapes.pdf");
    EXPECT_QPDF_OK(form_out);
    EXPECT_TRUE(qvtest::outline_targets(form_out).empty());
    EXPECT_TRUE(qvtest::pages_render_alike(input, 2, form_out, 2));
    EXPECT_EQ(run.written_count(), 2);
}

// ---------------------------------------------------------------------------
// Page forms

TEST_F(writer_test, PageFormsOfEveryKindOfPage)
{
    qvtest::write_file(dir.file("kinds.pdf"), qvtest::page_kinds_document().build());
    qvtest::stamp_writer w;
    load(w, dir.file("kinds.pdf"));
    const std::string marks = qvtest::page_marks(0, 0, 300, 400);

    // Rotation 0: the content alone, then one CR.
    auto form = w.newc_xobj(3);
    ASSERT_TRUE(form);
    EXPECT_EQ(form_content(*form), marks + "\r");
    EXPECT_EQ(form->rfind("3 0 obj\r<</Type /XObject /Subtype /Form /FormType 1 /BBox [0 0 300 400] /Matrix [1 0 0 1 0 0] "
                          "/Resources<<>>/Filter /FlateDecode /Length ",
                          0),
              0u);

    // Two streams, A and B: A CR B CR after the prefix of the quarter turn.
    form = w.newc_xobj(4);
    ASSERT_TRUE(form);
    EXPECT_EQ(form_content(*form), "1 0 0 1 0 300 cm 0 -1 1 0 0 0 cm\rq 1 0 0 1 0 0 cm\r" +
                                       qvtest::page_marks(20, 30, 280, 380) + "\nQ\r");
    EXPECT_EQ(w.output.pg_dim, "30 20 380 280");
    EXPECT_DOUBLE_EQ(w.output.pg_width, 350);
    EXPECT_DOUBLE_EQ(w.output.pg_height, 260);
    EXPECT_NE(form->find("/Matrix [1 0 0 1 -30 -20]"), std::string::npos);

    // A chain decoded in order; the half turn.
    form = w.newc_xobj(5);
    ASSERT_TRUE(form);
    EXPECT_EQ(form_content(*form), "1 0 0 1 260 390 cm -1 0 0 -1 0 0 cm\r" + qvtest::page_marks(10, 20, 250, 370) + "\r");

    // LZW, with its notice once.
    form = w.newc_xobj(6);
    ASSERT_TRUE(form);
    EXPECT_EQ(form_content(*form), "1 0 0 1 400 0  cm 0 1 -1 0 0 0 cm\r" + marks + "\r");
    EXPECT_EQ(rec.messages.size(), 1u);

    // A rotation inherited from a Pages node turns the drawing like the box;
    // an indirect /Filter array is read from its object.
    form = w.newc_xobj(8);
    ASSERT_TRUE(form);
    EXPECT_EQ(form_content(*form), "1 0 0 1 0 300 cm 0 -1 1 0 0 0 cm\r" + marks + "\r");

    // No contents: the form without data, filter or resources.
    form = w.newc_xobj(10);
    ASSERT_TRUE(form);
    EXPECT_EQ(*form, "10 0 obj\r<</Type /XObject /Subtype /Form /FormType 1 /BBox [0 0 300 400] /Matrix [1 0 0 1 0 0]  "
                     "/Length 0>>\rstream\r\nendstream\rendobj");
    EXPECT_EQ(rec.messages.size(), 1u);
}

TEST_F(writer_test, PageFormResourcesAndDamagedStreams)
{
    qvtest::pdf_builder b = qvtest::pdf_builder::simple(1);
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [12.5 7 612.25 799] /Contents [4 0 R 5 0 R 6 0 R] "
                "/Resources <</Font <</F1 9 0 R>>>>>>");
    b.stream(5, "/Filter /FlateDecode", "");           // no data: adds nothing, not even a CR
    b.object(6, "<</Type /Metadata>>");                  // no stream at all: adds nothing
    b.object(9, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    qvtest::write_file(dir.file("res.pdf"), b.build());
    qvtest::stamp_writer w;
    load(w, dir.file("res.pdf"));
    const auto form = w.newc_xobj(3);
    ASSERT_TRUE(form);
    EXPECT_NE(form->find("/BBox [12.5 7 612.25 799] /Matrix [1 0 0 1 -12.5 -7] /Resources<</Font <</F1 9 0 R>>>>"
                         "/Filter /FlateDecode /Length "),
              std::string::npos);
    EXPECT_EQ(form_content(*form), "0 0 1 rg 10 10 20 20 re f\r");
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(writer_test, UndecodablePageContentSkipsTheInput)
{
    const std::string bad_row = qv::flate_encode(std::string("\x02q \x05Q ", 6));
    const struct {
        const char* name;
        std::string stream_object;
        std::vector<std::string> messages;
        int lost = 0; // an object whose table entry points past the end of the file
    } cases[] = {
        {"unsupported filter", "<</Filter /DCTDecode /Length 3>>stream\nabc\nendstream", {"DCTDecode is an unsupported Filter"}},
        {"unsupported in a chain", "<</Filter [/ASCII85Decode /DCTDecode] /Length 3>>stream\nabc\nendstream",
         {"DCTDecode is an unsupported Filter"}},
        // The entry that points past the end has the index rebuilt, which
        // finds the object: its filter is read, and its data cannot be decoded.
        {"filter reference whose entry leads past the end", "<</Filter 40 0 R /Length 3>>stream\nabc\nendstream",
         {"Object 4: its FlateDecode data cannot be decoded."}, 40},
        {"parameters whose entry leads past the end",
         "<</Filter /FlateDecode /DecodeParms 41 0 R /Length 3>>stream\nabc\nendstream",
         {"Object 4: its FlateDecode data cannot be decoded."}, 41},
        {"a predictor PDF does not define", "<</Filter /FlateDecode /DecodeParms <</Predictor 7 /Columns 4>> /Length 3>>"
                                             "stream\nabc\nendstream",
         {"FlateDecode is an unsupported Filter"}},
        {"a PNG row tag beyond Paeth",
         "<</Filter /FlateDecode /DecodeParms <</Predictor 12 /Columns 2>> /Length " + std::to_string(bad_row.size()) +
             ">>stream\n" + bad_row + "\nendstream",
         {"Object 4: its FlateDecode data cannot be decoded."}},
        {"damaged Flate data", "<</Filter /FlateDecode /Length 3>>stream\nabc\nendstream",
         {"Object 4: its FlateDecode data cannot be decoded."}},
    };
    for (const auto& c : cases) {
        qvtest::pdf_builder b = qvtest::pdf_builder::simple(1);
        b.object(4, c.stream_object);
        if (c.lost)
            b.object(c.lost, "/FlateDecode");
        const std::string input = dir.file(std::string(c.name) + ".pdf");
        qvtest::write_file(input, c.lost ? qvtest::with_shifted_entry(b.build(), c.lost, 1000000) : b.build());
        rec.messages.clear();
        qvtest::stamp_writer w;
        qv::output_run run({input});
        EXPECT_FALSE(w.write_pdf(input, run)) << c.name;
        EXPECT_EQ(rec.messages, c.messages) << c.name;
        EXPECT_EQ(run.written_count(), 0) << c.name;
        EXPECT_FALSE(fs::exists(qv::output_path(input, qv::shapes_suffix))) << c.name;
    }
    // Nothing but the inputs is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 7);

    // A predictor of 1 changes nothing, and decodes; so do parameters that
    // name an object the file does not hold, which PDF reads as null: plain Flate.
    for (const std::string entries : {"/Filter /FlateDecode /DecodeParms <</Predictor 1>>",
                                      "/Filter /FlateDecode /DecodeParms 41 0 R",
                                      "/Filter [/FlateDecode] /DecodeParms [41 0 R]"}) {
        qvtest::pdf_builder b = qvtest::pdf_builder::simple(1);
        b.stream(4, entries, qv::flate_encode("0 g 0 0 100 100 re f"));
        qvtest::write_file(dir.file("plain.pdf"), b.build());
        rec.messages.clear();
        qvtest::stamp_writer w;
        qv::output_run run;
        EXPECT_TRUE(w.write_pdf(dir.file("plain.pdf"), run)) << entries;
        EXPECT_TRUE(rec.messages.empty()) << entries;
        const auto form = w.newc_xobj(3);
        ASSERT_TRUE(form) << entries;
        EXPECT_EQ(form_content(*form), "0 g 0 0 100 100 re f\r") << entries;
    }
}

TEST_F(writer_test, TableOffsetThatMissesItsObjectHasTheIndexRebuilt)
{
    // Object 5's table entry moved a few bytes into its own header, and back
    // into the end of the object before it: the bytes there are no object 5,
    // and copying them would point the output's table at them. The table
    // does not hold together, and the index is rebuilt from the objects, as
    // MuPDF reads the file: object 5 is found where it stands and copied,
    // whether the page names it or not.
    for (const bool named : {true, false}) {
        for (const long shift : {2L, -3L}) {
            SCOPED_TRACE(std::to_string(shift) + (named ? ", named" : ", named by nothing"));
            qvtest::pdf_builder b = qvtest::pdf_builder::simple(1);
            if (named)
                b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                            "/Resources <</Font <</F1 5 0 R>>>>>>");
            b.object(5, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
            const std::string input = dir.file("shifted.pdf");
            qvtest::write_file(input, qvtest::with_shifted_entry(b.build(), 5, shift));

            rec.messages.clear();
            qvtest::stamp_writer w;
            qv::output_run run({input});
            const std::string output = qv::output_path(input, qv::shapes_suffix);
            EXPECT_TRUE(w.write_pdf(input, run));
            EXPECT_EQ(rec.messages, std::vector<std::string>{});
            EXPECT_EQ(run.written_count(), 1);
            EXPECT_QPDF_OK(output);
            EXPECT_NE(qvtest::written_object(qvtest::read_file(output), 5).find("/Helvetica"), std::string::npos);
            fs::remove(output);
        }
    }
}

// ---------------------------------------------------------------------------
// The whole writer over every kind of input

TEST_F(writer_test, EveryKindOfInputRendersLikeItsInput)
{
    const std::string classic = dir.file("classic.pdf");
    qvtest::write_file(classic, qvtest::page_kinds_document().build());

    // An update that draws page 1 anew and frees an object nothing uses.
    qvtest::pdf_builder base = qvtest::page_kinds_document();
    base.object(30, "(unused)");
    const std::string incremental = dir.file("incremental.pdf");
    const std::string redrawn = "0 g 100 200 150 150 re f";
    qvtest::write_file(incremental, qvtest::append_update(base.build(),
                                                          {{20, "<</Length " + std::to_string(redrawn.size()) +
                                                                    ">>\nstream\n" + redrawn + "\nendstream"}},
                                                          {30}));

    const std::string compressed = dir.file("objstm.pdf");
    ASSERT_TRUE(qvtest::qpdf_convert(classic, compressed, "--object-streams=generate --stream-data=preserve"));
    ASSERT_NE(qvtest::read_file(compressed).find("/ObjStm"), std::string::npos);

    qv::output_run run({classic, incremental, compressed});
    for (const auto& input : {classic, incremental, compressed}) {
        qvtest::stamp_writer w;
        ASSERT_TRUE(w.write_pdf(input, run)) << input;
        expect_stamped_like_input(input, qv::output_path(input, qv::shapes_suffix), qvtest::page_kinds_count,
                                  qvtest::page_kinds_blank_page);
    }
    EXPECT_EQ(run.written_count(), 3);
    // The updated page shows the update.
    EXPECT_FALSE(qvtest::pages_render_alike(classic, 1, incremental, 1));
    // One LZW notice for the whole run.
    EXPECT_EQ(rec.messages, std::vector<std::string>{"This PDF uses a filter that is supported but not fully tested.\r"
                                                     "Please check output."});
}

TEST_F(writer_test, RunOverInputsThatCollide)
{
    const std::string a = dir.file("a.pdf");
    const std::string a_out = dir.file("a_shapes.pdf");
    qvtest::write_file(a, qvtest::pdf_builder::simple(2).build());
    qvtest::write_file(a_out, qvtest::pdf_builder::simple(1, 200, 200).build());
    const std::string a_out_before = qvtest::read_file(a_out);
    fs::create_directory(dir.file("b_shapes.pdf"));
    const std::string b = dir.file("b.pdf");
    qvtest::write_file(b, qvtest::pdf_builder::simple(1).build());

    // a.pdf twice, then a later input that is a.pdf's output, then b.pdf whose output is a folder.
    const std::vector<std::string> inputs = {a, a, a_out, b};
    qv::output_run run(inputs);
    long done = 0;
    for (const auto& input : inputs) {
        qvtest::stamp_writer w;
        done += w.write_pdf(input, run) ? 1 : 0;
    }
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"a_shapes.pdf is an input file of this run and is not overwritten.",
                                                      "a_shapes.pdf is an input file of this run and is not overwritten.",
                                                      "Unable to delete existing b_shapes.pdf\rI/O Error Code : 21"}));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(run.written(), std::vector<std::string>{dir.file("a_shapes_shapes.pdf")});
    EXPECT_EQ(qvtest::read_file(a_out), a_out_before);
    EXPECT_TRUE(fs::is_directory(dir.file("b_shapes.pdf")));
    expect_stamped_like_input(a_out, dir.file("a_shapes_shapes.pdf"), 1);

    // The same input twice when no other input collides: written once, then refused.
    rec.messages.clear();
    qv::output_run twice({b, b});
    fs::remove(dir.file("b_shapes.pdf"));
    qvtest::stamp_writer w;
    EXPECT_TRUE(w.write_pdf(b, twice));
    EXPECT_FALSE(w.write_pdf(b, twice));
    EXPECT_EQ(rec.messages, std::vector<std::string>{"b_shapes.pdf was already written in this run and is not overwritten."});
    EXPECT_EQ(twice.written_count(), 1);
    EXPECT_QPDF_OK(dir.file("b_shapes.pdf"));
}

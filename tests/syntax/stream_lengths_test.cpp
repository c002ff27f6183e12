// A stream whose /Length does not tell its data (too short, too long,
// missing, or held in an object that holds a wrong number or in none) is read
// by its "endstream"; every engine then writes it with the true length: the
// output passes qpdf --check without a warning, renders like the input, and
// each such stream it copies holds the data qpdf reads from the input. Data
// that hold the word "endstream" themselves run to the one that ends their
// object, and come out whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engines/engines.h"
#include "pdf/fonts.h"
#include "pdf/lexer.h"
#include "pdf/toolkit.h"
#include "support/page_fixtures.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/raw_pdf.h"
#include "support/recording_dialogs.h"
#include "support/render.h"
#include "support/text_boxes.h"

namespace {

using namespace qvtest;

enum class fault { none, too_short, too_long, missing, held_wrong, held_nowhere, twice, twice_true_last };
enum class place { content, picture, font_file, object_stream };

const char* fault_name(fault f)
{
    switch (f) {
    case fault::none: return "a true /Length";
    case fault::too_short: return "a /Length 7 bytes short";
    case fault::too_long: return "a /Length 13 bytes long";
    case fault::missing: return "no /Length";
    case fault::held_wrong: return "a /Length held in an object with a wrong number";
    case fault::held_nowhere: return "a /Length held in an object the file lacks";
    case fault::twice: return "a true /Length, then a wrong one";
    case fault::twice_true_last: return "a wrong /Length, then a true one";
    }
    return "";
}

const char* place_name(place p)
{
    switch (p) {
    case place::content: return "on a page's content";
    case place::picture: return "on a picture";
    case place::font_file: return "on a font file";
    case place::object_stream: return "on an object stream";
    }
    return "";
}

// The object that holds a wrong length, and a number no object has.
constexpr long wrong_holder = 20;
constexpr long no_holder = 21;

// The broken stream carries this key, so that its copy is found in an
// output whatever number the engine gives it.
const std::string marker = "/QVBroken true ";

// A stream object's body: `dict` ("<<...>>" without /Length) with the
// length entry `f` gives, then the data.
std::string stream_body(const std::string& dict, const std::string& data, fault f, bool marked)
{
    const long size = static_cast<long>(data.size());
    std::string length;
    switch (f) {
    case fault::none: length = "/Length " + std::to_string(size) + " "; break;
    case fault::too_short: length = "/Length " + std::to_string(size - 7) + " "; break;
    case fault::too_long: length = "/Length " + std::to_string(size + 13) + " "; break;
    case fault::missing: break;
    case fault::held_wrong: length = "/Length " + std::to_string(wrong_holder) + " 0 R "; break;
    case fault::held_nowhere: length = "/Length " + std::to_string(no_holder) + " 0 R "; break;
    case fault::twice: length = "/Length " + std::to_string(size) + " /Length " + std::to_string(size + 13) + " "; break;
    case fault::twice_true_last:
        length = "/Length " + std::to_string(size + 13) + " /Length " + std::to_string(size) + " ";
        break;
    }
    return "<<" + length + (marked ? marker : "") + dict.substr(2) + "\nstream\n" + data + "\nendstream";
}

// An object text of the project's font ("N 0 obj" CR body CR "endobj") as a body.
std::string body_of(const std::string& object)
{
    const auto header = qv::read_object_header(object);
    const std::size_t end = object.rfind("endobj");
    return object.substr(header->end, end - header->end);
}

// A 6 x 6 RGB picture of coloured squares, no byte of it a letter of "endstream".
std::string picture_samples()
{
    std::string samples;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool dark = (x / 2 + y / 2) % 2 == 0;
            samples += static_cast<char>(dark ? 0x10 : 0xF0);
            samples += static_cast<char>(dark ? 0x20 + 8 * x : 0xE0);
            samples += static_cast<char>(dark ? 0x80 : 0x30 + 8 * y);
        }
    return samples;
}

struct family_member {
    place where;
    fault what;
    bool object_streams; // the catalog, page tree and font descriptor in an object stream, a cross-reference stream
};

// Two pages; the first draws marks, a picture and a word in an embedded
// TrueType font, the second marks only. The stream at `where` has the length `what` gives.
std::string fixture(const family_member& m)
{
    const std::array<std::string, 3> font = qv::font_objects(*qv::find_embedded_font(1), 10);
    const std::string font_file = font[2];
    const qv::pdf_object_layout file_layout = qv::read_object_layout(font_file);
    const std::string font_dict = qv::dict_remove_key(
        font_file.substr(file_layout.value.begin, file_layout.value.end - file_layout.value.begin), "Length");
    const std::string font_data =
        font_file.substr(file_layout.data.begin, file_layout.data.end - file_layout.data.begin);

    const std::string resources = "/Resources <</Font <</F1 10 0 R>> /XObject <</Im1 6 0 R>>>>";
    auto page = [&](int contents) {
        return "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] " + resources + " /Contents " +
               std::to_string(contents) + " 0 R>>";
    };
    auto length_of = [&](place p) { return p == m.where ? m.what : fault::none; };
    const std::string content = page_marks(0, 0, 200, 300) +
                                "\nq 80 0 0 80 60 110 cm /Im1 Do Q\nBT /F1 28 Tf 30 60 Td (Lengths) Tj ET";

    raw_pdf f = pdf_start("%PDF-1.5");
    f.add(3, page(4));
    f.add(4, stream_body("<<>>", content, length_of(place::content), m.where == place::content));
    f.add(5, page(7));
    f.add(6, stream_body("<</Type /XObject /Subtype /Image /Width 6 /Height 6 /ColorSpace /DeviceRGB "
                         "/BitsPerComponent 8>>",
                         picture_samples(), length_of(place::picture), m.where == place::picture));
    f.add(7, stream_body("<<>>", page_marks(0, 0, 200, 300) + "\n0 g 120 200 40 40 re f", fault::none, false));
    f.add(10, body_of(font[0]));
    f.add(12, stream_body(font_dict, font_data, length_of(place::font_file), m.where == place::font_file));
    if (m.what == fault::held_wrong)
        f.add(wrong_holder, "3");
    const std::string catalog = "<</Type /Catalog /Pages 2 0 R>>";
    const std::string tree = "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2>>";
    if (!m.object_streams) {
        f.add(1, catalog);
        f.add(2, tree);
        f.add(11, body_of(font[1]));
        std::vector<long> numbers = {1, 2, 3, 4, 5, 6, 7, 10, 11, 12};
        if (m.what == fault::held_wrong)
            numbers.push_back(wrong_holder);
        f.add_table(f.table_of(numbers), "<</Size " + std::to_string(numbers.back() + 1) + " /Root 1 0 R>>");
        return f.bytes;
    }
    // The object stream's own data, as the project's builder writes it, given the length asked for.
    const std::string packed_object =
        "30 0 obj\n" + object_stream_object({{1, catalog}, {2, tree}, {11, body_of(font[1])}}) + "\nendobj";
    const qv::pdf_object_layout packed_layout = qv::read_object_layout(packed_object);
    const std::string packed_dict = qv::dict_remove_key(
        packed_object.substr(packed_layout.value.begin, packed_layout.value.end - packed_layout.value.begin), "Length");
    f.add(30, stream_body(packed_dict,
                          packed_object.substr(packed_layout.data.begin, packed_layout.data.end - packed_layout.data.begin),
                          length_of(place::object_stream), m.where == place::object_stream));
    const long at = static_cast<long>(f.bytes.size());
    std::vector<xref_row> rows(41, xref_row{0, 0, 0});
    rows[0] = {0, 0, 65535};
    for (const long n : {3, 4, 5, 6, 7, 10, 12, 30})
        rows[static_cast<std::size_t>(n)] = {1, f.offset[n], 0};
    if (m.what == fault::held_wrong)
        rows[wrong_holder] = {1, f.offset[wrong_holder], 0};
    rows[1] = {2, 30, 0};
    rows[2] = {2, 30, 1};
    rows[11] = {2, 30, 2};
    rows[40] = {1, at, 0};
    f.add_xref_stream(40, xref_stream_object(rows, "1 4 2", nullptr, "/Size 41 /Root 1 0 R"));
    return f.bytes;
}

std::vector<family_member> family()
{
    std::vector<family_member> members;
    for (const fault what :
         {fault::too_short, fault::too_long, fault::missing, fault::held_wrong, fault::held_nowhere, fault::twice,
          fault::twice_true_last}) {
        for (const place where : {place::content, place::picture, place::font_file})
            for (const bool object_streams : {false, true})
                members.push_back({where, what, object_streams});
        members.push_back({place::object_stream, what, true});
    }
    return members;
}

std::string member_name(const family_member& m)
{
    return std::string(fault_name(m.what)) + " " + place_name(m.where) +
           (m.object_streams ? ", cross-reference stream" : ", classic table");
}

// Where a file's marked stream stands: its object number as qpdf lists the objects.
std::vector<long> marked_objects(const std::string& path)
{
    const command_result json = run_reading("{ qpdf --json=2 --json-key=qpdf", path, "2>/dev/null; }");
    std::vector<long> numbers;
    for (std::size_t at = json.output.find("\"/QVBroken\""); at != std::string::npos;
         at = json.output.find("\"/QVBroken\"", at + 1)) {
        const std::size_t key = json.output.rfind("\"obj:", at);
        if (key != std::string::npos)
            numbers.push_back(qv::integer_value(std::string_view(json.output).substr(key + 5)));
    }
    return numbers;
}

// A stream's data as qpdf reads them (repairing the file where it must).
std::string raw_data(const std::string& path, long number)
{
    return run_reading("{ qpdf --show-object=" + std::to_string(number) + " --raw-stream-data", path, "2>/dev/null; }")
        .output;
}

// How many /Length keys the dictionary of object n holds where the file
// writes it: a reader that takes the first of two would read a wrong one.
std::size_t length_keys(const std::string& file, long n)
{
    const std::string header = std::to_string(n) + " 0 obj";
    std::size_t at = file.find(header);
    while (at != std::string::npos && at > 0 && file[at - 1] != '\n' && file[at - 1] != '\r')
        at = file.find(header, at + 1);
    if (at == std::string::npos)
        return 0;
    const std::size_t data = file.find("stream", at);
    std::size_t keys = 0;
    static const std::string key = "/Length";
    for (std::size_t k = file.find(key, at); k < data; k = file.find(key, k + 1))
        if (k + key.size() < file.size() && !std::isalnum(static_cast<unsigned char>(file[k + key.size()])))
            ++keys;
    return keys;
}

// qpdf counts the end of line before "endstream" as data where it repairs a
// length; PDF counts it as no part of them.
std::string without_final_eol(std::string data)
{
    if (!data.empty() && data.back() == '\n')
        data.pop_back();
    if (!data.empty() && data.back() == '\r')
        data.pop_back();
    return data;
}

// The family's inputs, what qpdf reads of each marked stream and how each
// page renders, made once for every engine.
struct length_inputs {
    length_inputs();
    temp_dir dir;
    std::string partner;
    struct input {
        std::string path;
        std::string data; // the marked stream's data as qpdf reads them; empty when not found once
        std::vector<gray_image> pages;
    };
    std::vector<input> inputs; // by member
};

length_inputs::length_inputs() : partner(dir.file("partner.pdf"))
{
    pdf_builder::simple(1, 150, 150).write(partner);
    const std::vector<family_member> members = family();
    for (std::size_t i = 0; i < members.size(); ++i) {
        const family_member& m = members[i];
        input& in = inputs.emplace_back();
        in.path = written_fixture(dir, "in" + std::to_string(i) + ".pdf", fixture(m), "stream_lengths_");
        // The fixture is broken as asked, and its data read past the length
        // all the same; a true /Length last is broken only for a reader that
        // takes the first, which qpdf does not.
        if (m.what != fault::twice_true_last) {
            EXPECT_NE(qpdf_check(in.path).exit_code, 0) << member_name(m);
        }
        const std::vector<long> marked = marked_objects(in.path);
        EXPECT_EQ(marked.size(), 1u) << member_name(m);
        if (marked.size() == 1)
            in.data = without_final_eol(raw_data(in.path, marked.front()));
        for (int page = 1; page <= 2; ++page)
            in.pages.push_back(render_page(in.path, page));
    }
}

// Made at the first case that needs them, removed when the program ends.
const length_inputs& shared_length_inputs()
{
    static const length_inputs shared;
    return shared;
}

class StreamLengths : public testing::TestWithParam<engine_param> {};

TEST_P(StreamLengths, EveryOutputStreamCarriesTheLengthOfItsData)
{
    const writing_engine& engine = *GetParam().engine;
    const length_inputs& shared = shared_length_inputs();
    const std::string& partner = shared.partner;
    const std::vector<family_member> members = family();
    std::map<std::pair<place, bool>, std::vector<std::vector<gray_image>>> sound_sheets;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const family_member& m = members[i];
        SCOPED_TRACE(member_name(m));
        const std::string name = "in" + std::to_string(i) + ".pdf";
        const std::string& input = shared.inputs[i].path;
        const std::string& input_data = shared.inputs[i].data;
        ASSERT_FALSE(input_data.empty());
        const std::vector<gray_image>& input_pages = shared.inputs[i].pages;

        std::vector<std::string> outputs;
        {
            recording_dialogs dialogs;
            outputs = engine.run(input, partner);
            if (!m.object_streams && !engine.for_classic_tables) {
                EXPECT_TRUE(outputs.empty());
                continue;
            }
            EXPECT_FALSE(outputs.empty()) << testing::PrintToString(dialogs.messages);
        }
        for (const std::string& out : outputs) {
            const command_result check = qpdf_check(out);
            EXPECT_EQ(check.exit_code, 0) << check.output;
            EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
            // A picture and a font are copied by every engine; a page's content
            // and an object stream where the engine keeps them.
            const std::vector<long> copies = marked_objects(out);
            if (m.where == place::picture || m.where == place::font_file) {
                EXPECT_FALSE(copies.empty()) << out;
            }
            const std::string written = read_file(out);
            for (const long n : copies) {
                EXPECT_EQ(length_keys(written, n), 1u) << out << " object " << n;
                const std::string data = raw_data(out, n);
                EXPECT_TRUE(data == input_data) << out << " object " << n << ": " << data.size() << " bytes, "
                                                << input_data.size() << " read from the input";
            }
        }
        if (engine.pages) {
            ASSERT_EQ(outputs.size(), 1u);
            const std::vector<expected_page> pages = engine.pages(2);
            for (std::size_t k = 0; k < pages.size(); ++k)
                if (pages[k].source == page_source::input) {
                    EXPECT_TRUE(images_alike(input_pages[static_cast<std::size_t>(pages[k].page - 1)],
                                             render_page(outputs.front(), static_cast<int>(k + 1)),
                                             "output page " + std::to_string(k + 1)));
                }
            continue;
        }
        // Sheets and pages drawn on: page for page what the engine makes of
        // the same file with every length true, under the same name (run once
        // for each place and table).
        std::vector<std::vector<gray_image>>& sound = sound_sheets[{m.where, m.object_streams}];
        if (sound.empty()) {
            temp_dir sound_dir;
            const std::string sound_input = sound_dir.file(name);
            write_file(sound_input, fixture({m.where, fault::none, m.object_streams}));
            recording_dialogs dialogs;
            for (const std::string& out : engine.run(sound_input, partner)) {
                sound.emplace_back();
                const long count = qv::integer_value(pdfinfo(out)["Pages"]);
                for (int k = 1; k <= count; ++k)
                    sound.back().push_back(render_page(out, k));
            }
        }
        ASSERT_EQ(sound.size(), outputs.size());
        for (std::size_t o = 0; o < outputs.size(); ++o) {
            const long count = qv::integer_value(pdfinfo(outputs[o])["Pages"]);
            ASSERT_EQ(static_cast<std::size_t>(count), sound[o].size()) << outputs[o];
            for (int k = 1; k <= count; ++k)
                EXPECT_TRUE(images_alike(render_page(outputs[o], k), sound[o][static_cast<std::size_t>(k - 1)],
                                         outputs[o] + " page " + std::to_string(k)));
        }
    }
}

// A page's content whose data hold the word "endstream" (in a string, or as
// the bytes of an inline image) under a /Length that does not lead to the
// object's own "endstream", or a true /Length whose "endstream" is misspelt:
// the data run to the "endstream" that ends the object (before its "endobj",
// or before what follows where "endobj" is missing), whether the stream is
// the file's last object or one in the middle. Every engine writes it
// once, whole: the output is sound and shows the words of the same file
// with its stream written right.
enum class held_word { in_string, in_inline_image };

struct whole_data_member {
    held_word where;
    fault length;   // the /Length's fault (none: true)
    bool misspelt;  // "enxstream" in place of "endstream"
    bool last;      // the stream is the file's last object (else it stands between the pages)
    bool xref_stream;
    bool no_endobj = false; // the stream's object lacks its "endobj"
};

std::string member_name(const whole_data_member& m)
{
    std::string name =
        m.where == held_word::in_string ? "\"(endstream)\" in a string, " : "the bytes endstream in an inline image, ";
    name += m.misspelt ? "a true /Length before \"enxstream\"" : fault_name(m.length);
    name += m.last ? ", the last object" : ", a middle object";
    name += m.no_endobj ? " without endobj" : "";
    return name + (m.xref_stream ? ", cross-reference stream" : ", classic table");
}

std::vector<whole_data_member> whole_data_family()
{
    std::vector<whole_data_member> members;
    for (const bool xref_stream : {false, true})
        for (const bool last : {false, true}) {
            for (const fault length : {fault::too_short, fault::too_long, fault::missing})
                members.push_back({held_word::in_string, length, false, last, xref_stream});
            members.push_back({held_word::in_inline_image, fault::too_short, false, last, xref_stream});
            members.push_back({held_word::in_string, fault::none, true, last, xref_stream});
            members.push_back({held_word::in_string, fault::too_short, false, last, xref_stream, true});
        }
    return members;
}

// Two pages with words in Helvetica; page 1's content is the member's stream
// (with `sound`, its /Length true and its keyword right).
std::string whole_data_fixture(const whole_data_member& m, bool sound)
{
    const std::string held = m.where == held_word::in_string
                                 ? "BT /F1 14 Tf 20 150 Td (endstream) Tj ET"
                                 : "q 90 0 0 10 20 150 cm BI /W 9 /H 1 /BPC 8 /CS /G ID endstream EI Q";
    const std::string content = page_marks(0, 0, 200, 300) + "\nBT /F1 14 Tf 20 200 Td (Opening) Tj ET\n" + held +
                                "\nBT /F1 14 Tf 20 100 Td (Closing) Tj ET";
    std::string broken = stream_body("<<>>", content, sound ? fault::none : m.length, false);
    if (m.misspelt && !sound)
        broken.replace(broken.size() - 9, 9, "enxstream");
    auto page = [](int contents) {
        return "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Resources <</Font <</F1 8 0 R>>>> /Contents " +
               std::to_string(contents) + " 0 R>>";
    };
    raw_pdf f = pdf_start("%PDF-1.5");
    auto add_broken = [&] {
        f.add(4, broken);
        if (m.no_endobj && !sound)
            f.bytes.erase(f.bytes.size() - 7); // "endobj\n"
    };
    f.add(1, "<</Type /Catalog /Pages 2 0 R>>");
    f.add(2, "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 2>>");
    f.add(3, page(4));
    if (!m.last)
        add_broken();
    f.add(5, page(6));
    f.add(6, stream_body("<<>>", page_marks(0, 0, 200, 300) + "\nBT /F1 14 Tf 20 150 Td (Second) Tj ET", fault::none,
                         false));
    f.add(8, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    if (m.last)
        add_broken();
    if (!m.xref_stream) {
        f.add_table(f.table_of({1, 2, 3, 4, 5, 6, 8}), "<</Size 9 /Root 1 0 R>>");
        return f.bytes;
    }
    const long at = static_cast<long>(f.bytes.size());
    std::vector<xref_row> rows(10, xref_row{0, 0, 0});
    rows[0] = {0, 0, 65535};
    for (const long n : {1, 2, 3, 4, 5, 6, 8})
        rows[static_cast<std::size_t>(n)] = {1, f.offset[n], 0};
    rows[9] = {1, at, 0};
    f.add_xref_stream(9, xref_stream_object(rows, "1 4 2", nullptr, "/Size 10 /Root 1 0 R"));
    return f.bytes;
}

// The words of a file where pdftotext finds them: page, word and place.
std::vector<std::string> placed_words(const std::string& path)
{
    std::vector<std::string> words;
    for (const word_box& w : word_boxes(path))
        words.push_back(std::to_string(w.page) + " " + w.word + " " + std::to_string(std::lround(w.x_min)) + " " +
                        std::to_string(std::lround(w.y_min)));
    return words;
}

// The members' broken inputs and, for each kind of held word, the file
// written right, made and checked once for every engine: each in a folder of
// its own under one name, since a sheet's description names the file.
struct whole_data_inputs {
    whole_data_inputs();
    temp_dir dir;
    std::string partner;
    std::vector<std::string> inputs; // by member
    std::map<held_word, std::string> sound;
};

whole_data_inputs::whole_data_inputs() : partner(dir.file("partner.pdf"))
{
    pdf_builder::simple(1, 150, 150).write(partner);
    auto written = [&](const std::string& folder, const std::string& bytes) {
        std::filesystem::create_directory(dir.file(folder));
        const std::string path = dir.file(folder + "/whole.pdf");
        write_file(path, bytes);
        return path;
    };
    const std::vector<whole_data_member> members = whole_data_family();
    for (std::size_t i = 0; i < members.size(); ++i) {
        const whole_data_member& m = members[i];
        const std::string bytes = whole_data_fixture(m, false);
        keep_for_fuzzing("stream_lengths_whole" + std::to_string(i) + ".pdf", bytes);
        inputs.push_back(written("in" + std::to_string(i), bytes));
        EXPECT_NE(qpdf_check(inputs.back()).exit_code, 0) << member_name(m);
        // Written right in a cross-reference stream, which every engine reads.
        if (!sound.count(m.where)) {
            const whole_data_member right{m.where, fault::none, false, false, true};
            sound[m.where] = written(m.where == held_word::in_string ? "sound_string" : "sound_image",
                                     whole_data_fixture(right, true));
            EXPECT_QPDF_OK(sound[m.where]);
        }
    }
}

// Made at the first case that needs them, removed when the program ends.
const whole_data_inputs& shared_whole_data_inputs()
{
    static const whole_data_inputs shared;
    return shared;
}

TEST_P(StreamLengths, DataHoldingTheWordEndstreamComeOutWhole)
{
    const writing_engine& engine = *GetParam().engine;
    const whole_data_inputs& shared = shared_whole_data_inputs();
    // What the engine writes for each sound file: the words of each output, where they stand.
    std::map<held_word, std::vector<std::vector<std::string>>> sound_words;
    for (const auto& [where, path] : shared.sound) {
        recording_dialogs dialogs;
        std::vector<std::vector<std::string>>& sound = sound_words[where];
        for (const std::string& out : engine.run(path, shared.partner))
            sound.push_back(placed_words(out));
        EXPECT_FALSE(sound.empty()) << testing::PrintToString(dialogs.messages);
        for (const std::vector<std::string>& words : sound) {
            const bool closing = std::any_of(words.begin(), words.end(), [](const std::string& w) {
                return w.find(" Closing ") != std::string::npos;
            });
            EXPECT_TRUE(closing) << testing::PrintToString(words);
        }
    }
    const std::vector<whole_data_member> members = whole_data_family();
    for (std::size_t i = 0; i < members.size(); ++i) {
        const whole_data_member& m = members[i];
        SCOPED_TRACE(member_name(m));
        std::vector<std::string> outputs;
        {
            recording_dialogs dialogs;
            outputs = engine.run(shared.inputs[i], shared.partner);
            if (!m.xref_stream && !engine.for_classic_tables) {
                EXPECT_TRUE(outputs.empty());
                continue;
            }
            EXPECT_FALSE(outputs.empty()) << testing::PrintToString(dialogs.messages);
        }
        const std::vector<std::vector<std::string>>& sound = sound_words[m.where];
        ASSERT_EQ(outputs.size(), sound.size());
        for (std::size_t o = 0; o < outputs.size(); ++o) {
            const command_result check = qpdf_check(outputs[o]);
            EXPECT_EQ(check.exit_code, 0) << check.output;
            EXPECT_EQ(check.output.find("WARNING"), std::string::npos) << check.output;
            EXPECT_EQ(placed_words(outputs[o]), sound[o]) << outputs[o];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEngine, StreamLengths, testing::ValuesIn(every_engine()),
                         [](const auto& info) { return std::to_string(info.index); });

} // namespace

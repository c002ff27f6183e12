/*
 * Exercises functions that read and edit PDF objects as raw text: searching for tokens, reading
 * and changing dictionary values, splitting off stream data, intersecting boxes and parsing
 * numbers. Many tests walk a table and print the failing row, so a new case is one more row. The
 * editing tests read some results back with dict_value and split_pdf_object and so depend on those
 * too. Two rules recur: edits leave stream data unchanged, and damaged input still gives a defined
 * result.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <limits>

#include "pdf/settings.h"
#include "pdf/toolkit.h"

using namespace std::string_literals;

namespace {

struct search_case {
    const char* what;
    std::string buffer;
    std::string token;
    // The forward search takes this as the lowest offset a match may begin at, with negatives
    // counting as 0. The backward search takes it as the last byte a match may cover; there 0
    // means the end of the buffer and a negative finds nothing.
    long start;
    long expected;
};

TEST(FindToken, FindsTheFirstAcceptedCandidate)
{
    // A token of ordinary characters needs a delimiter or the buffer's edge on both sides: in the
    // first row the dictionary fills bytes 0 to 12, so stream at 13 follows a > and is taken.
    // Tokens that start with a delimiter, such as /Length and >>, match even when glued. After a
    // rejection the search moves on one byte: in "xa a a" the match at 1 fails on the x, and the
    // one at 3, which overlaps it, is accepted.
    const search_case cases[] = {
        search_case{"stream after >>, never the one in endstream", "<</Length 5>>stream\nabcde\nendstream", "stream", 0,
                    13},
        search_case{"only endstream holds stream", "<</Length 5>>\nabcde\nendstream", "stream", 0, -1},
        search_case{"/Length at the start of /Length1", "<</Length1 10>>", "/Length", 0, 2},
        search_case{">> at the first of three >", "<</A <b0>>>", ">>", 0, 8},
        search_case{"token after a TAB is rejected", "\tobj", "obj", 0, -1},
        search_case{"token before [ is rejected", " obj[", "obj", 0, -1},
        search_case{"token before ( is rejected", " obj(", "obj", 0, -1},
        search_case{"endobj as the last bytes", "x\nendobj", "endobj", 0, 2},
        search_case{"trailer at offset 0", "trailer\n<<>>", "trailer", 0, 0},
        search_case{"candidate at size - n reached directly", "ab obj", "obj", 3, 3},
        search_case{"candidate at size - n after passing others", "xobj obja obj", "obj", 0, 10},
        search_case{"overlapping candidates: rejected one passed by one byte", "aaa aa", "aa", 0, 4},
        search_case{"candidate overlapping a rejected one is examined", "xa a a", "a a", 0, 3},
        search_case{"0 obj needs a delimiter before the 0", "10 obj\n3 0 obj", "0 obj", 0, 9},
        search_case{"start beyond size - n", "endobj", "endobj", 1, -1},
        search_case{"buffer shorter than token", "end", "endobj", 0, -1},
        search_case{"empty buffer", "", "obj", 0, -1},
        search_case{"empty token", "abc", "", 0, -1},
        search_case{"negative start counts as 0", "obj x", "obj", -5, 0},
        search_case{"bytes above 127 are not delimiters", "\xE9obj\xE9 obj", "obj", 0, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(qv::find_token(c.buffer, c.token, c.start), c.expected) << c.what;
}

TEST(FindTokenBack, FindsTheNearestAcceptedCandidate)
{
    // Here a rejected candidate is skipped whole, unlike in the forward search: in "a a ax" the
    // match at 2 fails on the x, and the one at 0 shares the byte at 2, so the result is -1. With
    // "a obj b obj" a start of 10 just covers the last obj at 8, while a start of 8 leaves only
    // the one at 2.
    const search_case cases[] = {
        search_case{"last startxref of the file", "startxref\n1\n%%EOF\nstartxref\n22\n%%EOF", "startxref", 0, 18},
        search_case{"startxref in the first nine bytes", "startxref\n5\n%%EOF", "startxref", 0, 0},
        search_case{"endobj as the last bytes", "x\nendobj", "endobj", 0, 2},
        search_case{"glued endobj passed over", "1 0 obj\nendobj\nxendobj", "endobj", 0, 8},
        search_case{"start bounds the last byte", "a obj b obj", "obj", 8, 2},
        search_case{"start on the candidate's last byte", "a obj b obj", "obj", 10, 8},
        search_case{"overlap with a rejected candidate is not examined", "a a ax", "a a", 0, -1},
        search_case{"start past the last byte counts as the last byte", "x obj", "obj", 99, 2},
        search_case{"negative start", "x obj", "obj", -1, -1},
        search_case{"empty token", "abc", "", 0, -1},
        search_case{"buffer shorter than token", "ob", "obj", 0, -1},
        search_case{"token starting with a delimiter", "<<a>>b>>", ">>", 0, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(qv::find_token_back(c.buffer, c.token, c.start), c.expected) << c.what;
}

TEST(FindBytes, FindsGluedBytesAndStaysInBounds)
{
    // The literal is split because the e of endstream would otherwise be read as another hex digit
    // of \xFF. The match at 5 follows byte FF, which is no delimiter: this search accepts glued
    // bytes.
    const std::string s = "data\xFF" "endstream\nendobj";
    EXPECT_EQ(qv::find_bytes(s, "endstream", 0), 5);
    EXPECT_EQ(qv::find_bytes(s, "endstream", 6), -1);
    EXPECT_EQ(qv::find_bytes(s, "endstream", -3), 5);
    EXPECT_EQ(qv::find_bytes(s, "endobj", static_cast<long>(s.size())), -1);
    EXPECT_EQ(qv::find_bytes(s, "endobj", 1000), -1);
    EXPECT_EQ(qv::find_bytes(s, "", 0), -1);
}

TEST(TokenSearch, SetsTheSharedDelimiters)
{
    // The reset before each search keeps delimiters set by an earlier test from passing for its
    // own.
    qv::reset_settings();
    qv::find_bytes("abc", "b", 0);
    EXPECT_EQ(qv::settings().token_delimiters, "</> \n\r"s);
    qv::reset_settings();
    qv::find_token_back("abc", "b", 0);
    EXPECT_EQ(qv::settings().token_delimiters.size(), 6u);
    qv::reset_settings();
}

TEST(ObjectBody, CutsTheBodyOutOfAWholeObject)
{
    EXPECT_EQ(qv::object_body("12 0 obj\r<</Type /Catalog>>\rendobj"), "<</Type /Catalog>>");
    EXPECT_EQ(qv::object_body("5 0 obj\r\n  <</A 1>>  \r\nendobj"), "<</A 1>>");
    EXPECT_EQ(qv::object_body("5 0 obj\r\n   \r\nendobj"), "");
    EXPECT_EQ(qv::object_body("5 0 obj <</A 1>>"), "<</A 1>>");             // no endobj
    EXPECT_EQ(qv::object_body("5 2 obj <</A 2>> endobj"), "<</A 2>>");      // other generation
    EXPECT_EQ(qv::object_body(""), "");
    EXPECT_EQ(qv::object_body("endobj"), "");
}

TEST(CleanSpaces, NormalisesWhiteSpace)
{
    EXPECT_EQ(qv::clean_spaces(" a\t\tb \r\n c  "), "a b c");
    EXPECT_EQ(qv::clean_spaces("\r\n\t "), "");
    EXPECT_EQ(qv::clean_spaces("a     b"), "a b");
    EXPECT_EQ(qv::clean_spaces("\xE9  \xA0"), "\xE9 \xA0");
    EXPECT_EQ(qv::trim_white(" \t\r\na b\n "), "a b");
    EXPECT_EQ(qv::trim_white("\f"), "\f");
}

struct one_line_case {
    const char* what;
    std::string text;
    std::string expected;
};

void PrintTo(const one_line_case& c, std::ostream* os) { *os << c.what; }

class OneLineValue : public testing::TestWithParam<one_line_case> {};

// A value read from an object of its own may be written elsewhere: on one
// line, without comments, every string as it was.
TEST_P(OneLineValue, KeepsEveryTokenAsWritten)
{
    EXPECT_EQ(qv::one_line_value(GetParam().text), GetParam().expected);
}

// A comment shrinks to one blank together with the blanks and line end around it: in "[1 % one\r2
// %two\n]" the text between 1 and 2 becomes one space. Inside a string nothing changes, so its end
// must be found by matching parentheses and passing over escaped ones: the \) does not close "(a
// (b  c) \)  d)".
INSTANTIATE_TEST_SUITE_P(
    Cases, OneLineValue,
    testing::Values(
        one_line_case{"blanks between tokens", " [4 0 R\r\n  5 0 R]\t", "[4 0 R 5 0 R]"},
        one_line_case{"a string keeps its blanks and line ends", "<</Contents (two  spaces\rand\na line)  /T (a\tb)>>",
                      "<</Contents (two  spaces\rand\na line) /T (a\tb)>>"},
        one_line_case{"a comment between tokens", "[1 % one\r2 %two\n]", "[1 2 ]"},
        one_line_case{"a percent sign inside a string", "(100 % sure)  % said\n", "(100 % sure)"},
        one_line_case{"nested parentheses and escapes", "<< /V (a (b  c) \\)  d) >>", "<< /V (a (b  c) \\)  d) >>"},
        one_line_case{"tokens that touch stay touching", "<</A[1 2]/B(x  y)>>", "<</A[1 2]/B(x  y)>>"},
        one_line_case{"nothing", " \r\n ", ""}));

struct value_case {
    std::string object;
    std::string key;
    std::string expected;
};

TEST(DictValue, ReadsOneValueAsText)
{
    const std::string pages_dict = "<</Type /Pages /Kids [3 0 R\r4 0 R] /Count 2>>";
    const std::string stream_object = "<</Filter /FlateDecode/Length 9>>stream\n/Late 1\xFF\xFE";
    // Only keys at the dictionary's own level count: in "<</A <</Type /X>> /Type /Y>>" the inner
    // /Type belongs to the value of /A. The key obj stands for the whole body of an object.
    // Reading stops at the stream keyword, so /Late in the data gives an empty text, the same as
    // an absent key. An array that never closes runs to the end.
    const value_case cases[] = {
        value_case{pages_dict, "Type", "/Pages"}, value_case{pages_dict, "Kids", "[3 0 R 4 0 R]"},
        value_case{pages_dict, "Count", "2"}, value_case{pages_dict, "Parent", ""},
        value_case{"<</Resources <</Font <</F1 5 0 R>> >> /Contents 6 0 R>>", "Resources",
                   "<</Font <</F1 5 0 R>> >>"},
        value_case{"<</Resources <</Font <</F1 5 0 R>> >> /Contents 6 0 R>>", "Contents", "6 0 R"},
        value_case{stream_object, "Length", "9"}, value_case{stream_object, "Filter", "/FlateDecode"},
        value_case{stream_object, "Late", ""},
        value_case{"<</Name /STREAMER /Late 1>>", "Late", "1"}, // "stream" in a name is no keyword
        value_case{"7 0 obj\r[1 0 R 2 0 R]\rendobj", "obj", "[1 0 R 2 0 R]"},
        value_case{"7 0 obj\r<</A [1\r\n2]>>\rendobj", "obj", "<</A [1 2]>>"},
        value_case{"<</Length1 1234 /Length 567>>", "Length", "567"}, // a key is a whole name
        value_case{"<</Parent 3 0 R/Type /Page>>", "Parent", "3 0 R"},
        value_case{"<</A <</Type /X>> /Type /Y>>", "Type", "/Y"},       // only the own dictionary's keys
        value_case{"<</ID [<AB> <CD>]>>", "ID", "[<AB> <CD>]"},         // < inside [ is ordinary
        value_case{"<</K [[1 2] [3 [4]]] /N 1>>", "K", "[[1 2] [3 [4]]]"}, // nested arrays
        value_case{"<</K [1 2 /N 1", "K", "[1 2 /N 1"},                // never balanced
        value_case{"<</K    ", "K", ""},                                // only blanks follow
        value_case{"<</T (a/b)>>", "T", "(a/b)"},                       // a string is one value
        // A comment is white space: on one line it would swallow what follows.
        value_case{"<</Kids [ 3 0 R % first\n 4 0 R %second\r5 0 R ] /Count 3>>", "Kids", "[ 3 0 R 4 0 R 5 0 R ]"},
        value_case{"<</R << /F << /F1 7 0 R >> %ProcSet 8 0 R\n>>>>", "R", "<< /F << /F1 7 0 R >> >>"},
        value_case{"<</T (100% sure) % said so\n/U 1>>", "T", "(100% sure)"}, // a % in a string stays
        value_case{"<</K [1%\n2]>>", "K", "[1 2]"},
        value_case{"<</N \xE9t\xE9>>", "N", "\xE9t\xE9"}};
    for (const auto& c : cases)
        EXPECT_EQ(qv::dict_value(c.object, c.key), c.expected) << c.object << " / " << c.key;
}

// A stream object whose data holds bytes above 127, line ends and text that
// looks like dictionary syntax.
const std::string binary_data = "\x80\xFF\r\n/Parent 9 0 R >> \x00\xE9stream\x01"s;
// The data holds a false /Parent, a >> and the word stream, so an edit that strays beyond the
// dictionary shows up. binary_data has to stay defined above this line, since globals of one file
// are initialized in order of definition.
const std::string stream_obj = "4 0 obj\r<</Type /XObject /Parent 4 0 R /Length "s +
                               std::to_string(binary_data.size()) + ">>stream\r\n" + binary_data +
                               "\r\nendstream\rendobj";

// Starts at the first >>stream, which is the real keyword: in the data other bytes stand between
// >> and stream. An object without >>stream makes substr throw.
std::string tail_of(const std::string& object) { return object.substr(object.find(">>stream")); }

TEST(DictEditing, StreamDataComesOutByteIdentical)
{
    const std::string set = qv::dict_set_value(stream_obj, "Parent", " 12 0 R ");
    EXPECT_EQ(tail_of(set), tail_of(stream_obj));
    EXPECT_EQ(qv::dict_value(set, "Parent"), "12 0 R");
    EXPECT_EQ(qv::split_pdf_object(set).at("stream"), binary_data);

    const std::string removed = qv::dict_remove_key(stream_obj, "Type");
    EXPECT_EQ(removed.substr(0, removed.find(">>stream")),
              "4 0 obj\r<</Parent 4 0 R /Length " + std::to_string(binary_data.size()));
    EXPECT_EQ(tail_of(removed), tail_of(stream_obj));

    const std::string added = qv::dict_add_key(stream_obj, "Resources", "<<>>");
    // The new key goes right after the first <<: 8 bytes of "4 0 obj\r", 2 of <<, 10 of
    // /Resources, a blank, 4 of the value and 2 of /T make 27.
    EXPECT_EQ(added.substr(0, 27), "4 0 obj\r<</Resources <<>>/T");
    EXPECT_EQ(tail_of(added), tail_of(stream_obj));
    EXPECT_EQ(qv::split_pdf_object(added).at("stream"), binary_data);
}

TEST(DictEditing, SetValueCases)
{
    // The new value goes in as given, with its own blanks, over the old value and the blank before
    // it. After a reference the following blank is replaced too, so " 7 0 R" ends up touching
    // /Outlines; after an array it stays, as /Count shows. A number or reference therefore needs a
    // leading blank to stay apart from its key.
    EXPECT_EQ(qv::dict_set_value("<</Type /Page /Parent 4 0 R /MediaBox [0 0 612 792]>>", "Parent", " 1 0 R "),
              "<</Type /Page /Parent 1 0 R /MediaBox [0 0 612 792]>>");
    EXPECT_EQ(qv::dict_set_value("<</Pages 2 0 R /Outlines 5 0 R>>", "Pages", " 7 0 R"),
              "<</Pages 7 0 R/Outlines 5 0 R>>");
    EXPECT_EQ(qv::dict_set_value("<</Kids [3 0 R 4 0 R] /Count 2>>", "Kids", " [9 0 R]"),
              "<</Kids [9 0 R] /Count 2>>");
    EXPECT_EQ(qv::dict_set_value("<</Length1 99 /Length 5>>", "Length", " 10"), "<</Length1 99 /Length 10>>");
    // A missing key is added after the first "<<".
    EXPECT_EQ(qv::dict_set_value("<</Type /Page>>", "Parent", " 1 0 R"), "<</Parent  1 0 R/Type /Page>>");
    // A key that appears only in the stream data is not in the dictionary: it is added there.
    const std::string only_in_data = "<</Length 9>>stream\n/Parent 1\nendstream";
    // The two blanks are the one put after an added key and the one the value brings.
    EXPECT_EQ(qv::dict_set_value(only_in_data, "Parent", " 2 0 R"), "<</Parent  2 0 R/Length 9>>stream\n/Parent 1\nendstream");
    // A reference with a negative generation is one value, replaced whole, glued or not.
    EXPECT_EQ(qv::dict_set_value("<</Type /Page /Parent 2 -1 R /Rotate 90>>", "Parent", " 9 0 R "),
              "<</Type /Page /Parent 9 0 R /Rotate 90>>");
    EXPECT_EQ(qv::dict_set_value("<</Parent 2 -1 R/Rotate 90>>", "Parent", " 9 0 R"), "<</Parent 9 0 R/Rotate 90>>");
    EXPECT_EQ(qv::dict_remove_key("<</Parent 2 -1 R /Rotate 90>>", "Parent"), "<</Rotate 90>>");
    // Numbers that only look alike stay apart: "-1" after a number with a point, or two numbers.
    EXPECT_EQ(qv::dict_set_value("<</W 2.5 -1 R>>", "W", " 0 "), "<</W 0 -1 R>>");
    // The R here belongs to the name /R, so 2 -1 is no reference and only the 2 is replaced.
    EXPECT_EQ(qv::dict_set_value("<</W 2 -1 /R 3>>", "W", " 0 "), "<</W 0 -1 /R 3>>");
    // Unbalanced group: the old value runs to the end of the dictionary part.
    EXPECT_EQ(qv::dict_set_value("<</K [1 2 /N 3", "K", " []"), "<</K []");
    EXPECT_EQ(qv::dict_set_value("<</K [1 2 stream\nxx", "K", " []"), "<</K []");
}

TEST(DictEditing, RemoveAndAddCases)
{
    EXPECT_EQ(qv::dict_remove_key("<</Type /Catalog /Outlines 5 0 R /Pages 2 0 R>>", "Outlines"),
              "<</Type /Catalog /Pages 2 0 R>>");
    EXPECT_EQ(qv::dict_remove_key("<</Type /Catalog /StructTreeRoot <</K 1>> >>", "StructTreeRoot"),
              "<</Type /Catalog  >>");
    EXPECT_EQ(qv::dict_remove_key("<</Type /Catalog>>", "Outlines"), "<</Type /Catalog>>");
    EXPECT_EQ(qv::dict_add_key("<</Type /Page>>", "Parent", " 1 0 R"), "<</Parent  1 0 R/Type /Page>>");
    EXPECT_EQ(qv::dict_add_key("<</Type /Page>>", "obj", " x"), "<</Type /Page>>");
    EXPECT_EQ(qv::dict_add_key("<</Type /Page /ParentX 1>>", "Parent", " 2"), "<</Parent  2/Type /Page /ParentX 1>>");
    // A key that is already there keeps its value; dict_set_value is the one that replaces it.
    EXPECT_EQ(qv::dict_add_key("<</Type /Page /Parent 1 0 R>>", "Parent", " 2"), "<</Type /Page /Parent 1 0 R>>");
    EXPECT_EQ(qv::dict_add_key("[1 2 3]", "Parent", " 2"), "[1 2 3]"); // no dictionary to add to
    EXPECT_EQ(qv::dict_add_key("", "A", " 1"), "");
}

TEST(SplitPdfObject, DirectAndIndirectLengths)
{
    const std::string direct = "3 0 obj\r<</Length 5>>stream\r\n\x80\x01\xFF\x02x\r\nendstream\rendobj";
    auto parts = qv::split_pdf_object(direct);
    EXPECT_EQ(parts.at("prefix"), "3 0 obj\r<</Length 5>>");
    EXPECT_EQ(parts.at("stream"), "\x80\x01\xFF\x02x");

    // The length is in another object, which this call is not given, so the data ends at
    // endstream, less one line end; the LF inside stays.
    EXPECT_EQ(qv::split_pdf_object("<</Length 8 0 R>>stream\nabc\ndef\nendstream").at("stream"), "abc\ndef");
    EXPECT_EQ(qv::split_pdf_object("<</Length 8 0 R>>stream\r\nabc\r\nendstream").at("stream"), "abc");
    // Only the end of line after "stream" is skipped: data may begin with any byte.
    EXPECT_EQ(qv::split_pdf_object("<</Length 3>>stream\r\n\t\x00 \nendstream"s).at("stream"), "\t\x00 "s);
    // Without /Length the data runs up to "endstream".
    EXPECT_EQ(qv::split_pdf_object("<<>>stream\nabc\nendstream").at("stream"), "abc");

    // The stream in endstream and in xstream is glued to other letters, so no keyword is found and
    // the map is empty; at("stream") would throw on it.
    for (const std::string& none : {"<</Length 5>>\nendstream"s, "<</Length 5>>xstream\nabc"s, ""s})
        EXPECT_TRUE(qv::split_pdf_object(none).empty()) << none;
}

TEST(SplitPdfObject, DamagedLengthsStayInsideTheObject)
{
    // A length counts only if it fits: 500 runs past the text and 1 stops short of endstream. The
    // data then runs up to endstream, or to the end of the object where there is none.
    EXPECT_EQ(qv::split_pdf_object("<</Length 500>>stream\nabc").at("stream"), "abc");
    EXPECT_EQ(qv::split_pdf_object("<</Length -5>>stream\nabc").at("stream"), "abc");
    EXPECT_EQ(qv::split_pdf_object("<</Length 1>>stream\nabc\nendstream").at("stream"), "abc"); // too short
    EXPECT_EQ(qv::split_pdf_object("<</Length 99999999999999999999>>stream\nabc").at("stream"), "abc");
    EXPECT_EQ(qv::split_pdf_object("<</Length 4 0 R>>stream\nabc").at("stream"), "abc"); // no endstream
    EXPECT_EQ(qv::split_pdf_object("<</Length 4 0 R>>stream\nendstream").at("stream"), "");
    EXPECT_EQ(qv::split_pdf_object("<</Length 4>>stream").at("stream"), "");
}

TEST(IntersectBoxes, LargestLowerLeftAndSmallestUpperRight)
{
    // The row starting [10 10 500 500] gives x from 20 to 400 and y from 30 to 450. An empty text
    // sets no limit. The chosen numbers keep their spelling, so 0.0 and 612.00 survive a tie with
    // 0 and 612. Boxes that do not overlap give corners in reverse order, [200 200 100 100], not
    // an empty text.
    struct {
        std::string a, b, c, expected;
    } cases[] = {
        {"[0 0 1000 800]", "", "[50 50 900 700]", "[50 50 900 700]"},
        {"", "", "[0 0 612 792]", "[0 0 612 792]"},
        {"", "", "", "[0 0 9999999999 9999999999]"},
        {"", "", "[-10 -10 600 800]", "[-10 -10 600 800]"}, // a box below 0,0 keeps its corners
        {"", "[-200 -300 412 492]", "[-250 -350 400 500]", "[-200 -300 400 492]"},
        {"[-10 -10 600 800]", "", "[0 0 612 792]", "[0 0 600 792]"},
        {"[  0.0   0 \r\n 612.00 792 ]", "", "[0 0 612 792]", "[0.0 0 612.00 792]"},
        {"[0 0 100 100]", "", "[200 200 300 300]", "[200 200 100 100]"},
        {"[10 10 500 500]", "[20 5 400 600]", "[0 30 450 450]", "[20 30 400 450]"},
        {"[1 2]", "", "", "[1 2  ]"}, // missing fields stay empty
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::intersect_boxes(c.a, c.b, c.c), c.expected) << c.a << " | " << c.b << " | " << c.c;
}

TEST(NumberText, NumberAtTheStartOfAText)
{
    // Reading stops at the first character that cannot continue a number: 2e gives 2 and 0x1F
    // gives the 0 before the x. Text with no number at its start gives 0, as do inf, nan and
    // 1e999, which overflows a double, so a result of 0 does not tell a real zero from bad text.
    struct {
        const char* text;
        double expected;
    } cases[] = {{"12 0 R", 12},  {"  -3.5abc", -3.5}, {"+7", 7},      {".5", 0.5},   {"-.25]", -0.25},
                 {"612.", 612},    {"1e3", 1000},      {"2e", 2},      {"", 0},       {"abc", 0},
                 {"-", 0},         {".", 0},           {"inf", 0},     {"nan", 0},    {"0x1F", 0},
                 {"1e999", 0},     {"\xE9", 0},        {"0000000017", 17}};
    for (const auto& c : cases)
        EXPECT_EQ(qv::number_value(c.text), c.expected) << c.text;

    // Fractions are cut towards zero, not rounded down, and values beyond long stop at its limits.
    EXPECT_EQ(qv::integer_value("12.9"), 12);
    EXPECT_EQ(qv::integer_value("-12.9"), -12);
    EXPECT_EQ(qv::integer_value("99999999999999999999999"), std::numeric_limits<long>::max());
    EXPECT_EQ(qv::integer_value("-99999999999999999999999"), std::numeric_limits<long>::min());
    EXPECT_EQ(qv::integer_value("x"), 0);
}

TEST(NumberText, IgnoresTheLocale)
{
    // Copied at once, because the text setlocale returns may be overwritten by a later call.
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no comma locale on this machine";
    EXPECT_EQ(qv::number_value("2.83"), 2.83);
    EXPECT_EQ(qv::number_value("2,83"), 2);
    // The locale belongs to the whole process. EXPECT_EQ does not leave the test early, so this
    // line is reached after a mismatch too.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberText, FieldsCountedFromOne)
{
    EXPECT_EQ(qv::field("0000000017 00000 n", 1), "0000000017");
    EXPECT_EQ(qv::field("0000000017 00000 n", 3), "n");
    EXPECT_EQ(qv::field("0000000017 00000 n", 4), "");
    EXPECT_EQ(qv::field("  a \t b\r\n", 2), "b");
    // Numbers below one give an empty text, just like a number past the last field.
    EXPECT_EQ(qv::field("a b", 0), "");
    EXPECT_EQ(qv::field("a b", -1), "");
    EXPECT_EQ(qv::field("", 1), "");
    EXPECT_EQ(qv::fields(" 1 0\r\n2\t3 "), (std::vector<std::string>{"1", "0", "2", "3"}));
    EXPECT_TRUE(qv::fields(" \n ").empty());
}

} // namespace

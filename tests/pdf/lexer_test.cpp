// The lexer reads PDF syntax: what looks like a keyword, a key or a reference
// inside a string, a comment or stream data is never taken for one.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "pdf/lexer.h"
#include "pdf/toolkit.h"

using namespace std::string_literals;

namespace {

// Tokens as their texts joined by "|", and their kinds as one letter each:
// # number, N name, S string, H hex string, [ ], < >, K keyword, O other.
struct token_case {
    const char* what;
    // A std::string and not a const char*, because one of the texts holds a NUL, at which a C
    // string would end.
    std::string text;
    std::string tokens;
    std::string kinds;
};
void PrintTo(const token_case& c, std::ostream* out) { *out << c.what; }

// There is no default branch, so a compiler that checks switches over enums can report a kind that
// is added later. The end kind falls through to '?', which no row of the table expects and the
// loop below does not ask for.
char kind_letter(qv::pdf_token_kind kind)
{
    switch (kind) {
    case qv::pdf_token_kind::number: return '#';
    case qv::pdf_token_kind::name: return 'N';
    case qv::pdf_token_kind::literal_string: return 'S';
    case qv::pdf_token_kind::hex_string: return 'H';
    case qv::pdf_token_kind::array_open: return '[';
    case qv::pdf_token_kind::array_close: return ']';
    case qv::pdf_token_kind::dict_open: return '<';
    case qv::pdf_token_kind::dict_close: return '>';
    case qv::pdf_token_kind::keyword: return 'K';
    case qv::pdf_token_kind::other: return 'O';
    case qv::pdf_token_kind::end: break;
    }
    return '?';
}

class PdfLexer : public testing::TestWithParam<token_case> {};

TEST_P(PdfLexer, SplitsTextIntoTokens)
{
    qv::pdf_lexer lexer(GetParam().text);
    std::string tokens;
    std::string kinds;
    // The end token stops the loop and is not recorded, so the expected lists hold just the tokens
    // before it.
    for (qv::pdf_token t = lexer.next(); t.kind != qv::pdf_token_kind::end; t = lexer.next()) {
        // The text of a token is what the file holds, not its meaning: strings keep their
        // parentheses and escapes, and names keep their slash.
        tokens += (tokens.empty() ? "" : "|") + std::string(lexer.text(t));
        kinds += kind_letter(t.kind);
    }
    EXPECT_EQ(tokens, GetParam().tokens);
    EXPECT_EQ(kinds, GetParam().kinds);
}

// What fails to be a number is a keyword: 1.2.3 and a lone minus come out as K, as does the R of a
// reference. A string left open takes the rest of the text as one token. In the last row the
// literal is split because \x takes every hex digit that follows it, so an unsplit \x002 would be
// a single character; the s suffix keeps the NUL inside the string.
const token_case token_cases[] = {
    {"nested and escaped parentheses stay in one string", "(a(b)c\\)d) /K", "(a(b)c\\)d)|/K", "SN"},
    {"an escaped backslash before the closing parenthesis", "(x\\\\) y", "(x\\\\)|y", "SK"},
    {"endobj, stream, >> and /Kids inside a string", "(endobj stream >> /Kids [5 0 R]) endobj",
     "(endobj stream >> /Kids [5 0 R])|endobj", "SK"},
    {"a comment in front", "% /Kids [5 0 R] endobj\r/K 1", "/K|1", "N#"},
    {"a comment inside an array, ended by LF", "[1%c ] endobj\n2]", "[|1|2|]", "[##]"},
    {"a comment glued to a name", "/A%c\r\n/B", "/A|/B", "NN"},
    {"a comment at the very end", "1 %", "1", "#"},
    {"% inside a string is no comment", "(50% off) 1", "(50% off)|1", "S#"},
    {"hex strings beside dictionary marks", "<</A<4142>>>", "<<|/A|<4142>|>>", "<NH>"},
    {"a hex string holding white space", "< 41 42 >x", "< 41 42 >|x", "HK"},
    {"numbers, and what only looks like one", "-3.5 +.5 1.2.3 12 -", "-3.5|+.5|1.2.3|12|-", "##K#K"},
    {"names end at delimiters", "/Type/Page[/A(b)]", "/Type|/Page|[|/A|(b)|]", "NN[NS]"},
    {"a reference is three tokens", "12 0 R", "12|0|R", "##K"},
    {"stray closing bytes and braces", "{ } ) >", "{|}|)|>", "OOOO"},
    {"an unterminated string runs to the end", "(abc endobj", "(abc endobj", "S"},
    {"an unterminated hex string runs to the end", "<ab", "<ab", "H"},
    {"bytes above 127 are regular", "\xE9t\xE9 /N\xFF", "\xE9t\xE9|/N\xFF", "KN"},
    {"NUL and form feed are white space", "1\x00" "2\f3"s, "1|2|3", "###"},
};

// GoogleTest allows no blanks or punctuation in these names, so they use the row's index, and the
// words in `what` are shown through PrintTo. A row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, PdfLexer, testing::ValuesIn(token_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Whole objects: where the object ends, a top-level key's value and the stream data.
struct object_case {
    const char* what;
    std::string text; // the object, then the start of the next one
    std::string key;
    // Empty where the key does not stand at the top level of the object's own dictionary.
    std::string value;
    const char* data; // nullptr: no stream
};
void PrintTo(const object_case& c, std::ostream* out) { *out << c.what; }

class PdfLexerObjects : public testing::TestWithParam<object_case> {};

// A whole second object follows each text, so a read that runs past the first endobj finds another
// one and is caught by its wrong end.
const std::string next_object = "\r4 0 obj\r<<>>\rendobj";

TEST_P(PdfLexerObjects, EndAtTheirOwnEndobj)
{
    const object_case& c = GetParam();
    const std::string file = c.text + next_object;
    const qv::pdf_object_layout layout = qv::read_object_layout(file);
    ASSERT_TRUE(layout.endobj.has_value());
    // Each text closes with its own "endobj", and the end stands just past that word.
    EXPECT_EQ(layout.end, c.text.size());
    EXPECT_EQ(qv::dict_value(c.text, c.key), c.value);
    EXPECT_EQ(layout.stream, c.data != nullptr);
    if (c.data) {
        // The span's end is exclusive, and the line end before "endstream" is not part of the
        // data.
        EXPECT_EQ(file.substr(layout.data.begin, layout.data.end - layout.data.begin), c.data);
    }
}

// A /Length is followed when it leads to the closing endstream: 21 steps over "endobj endstream
// (x))", which is 21 bytes long. A /Length of 4 over "BT (endstream) Tj ET" also leads to the word
// endstream, but no endobj comes after it there, so the data run on to the last endstream. Where
// endstream is misspelt, the /Length of 3 still gives "abc". The key "obj" asks for the value of
// the object itself, as with the array [1 2].
const object_case object_cases[] = {
    {"endobj inside a string", "3 0 obj\r<</Title (a endobj b) /Count 1>>\rendobj", "Count", "1", nullptr},
    {">> inside a string does not end the dictionary", "3 0 obj <</Lang (en >> /Pages 9 0 R) /Pages 2 0 R>> endobj",
     "Pages", "2 0 R", nullptr},
    {"/Kids in a comment", "3 0 obj <</Type /Pages % old: /Kids [5 0 R] /Count 1\r/Kids [6 0 R 7 0 R] /Count 2>> endobj",
     "Kids", "[6 0 R 7 0 R]", nullptr},
    {"/Kids in a string is no key", "3 0 obj <</Type /Page /Info (no /Kids here)>> endobj", "Kids", "", nullptr},
    {"a key of a nested dictionary is not the object's", "3 0 obj <</A <</Parent 1 0 R>> /Parent 2 0 R>> endobj",
     "Parent", "2 0 R", nullptr},
    {"a key glued to its value and the next key", "3 0 obj<</A[1 2]/B<</C 1>>/D(x)/E 5>>endobj", "E", "5", nullptr},
    {"\"stream\" in a key and in a string", "3 0 obj <</StreamInfo 1 /S (mainstream) /MediaBox [0 0 9 9]>> endobj",
     "MediaBox", "[0 0 9 9]", nullptr},
    {"stream data holding endobj and endstream, skipped by /Length",
     "3 0 obj\r<</Length 21>>stream\r\nendobj endstream (x))\r\nendstream\rendobj", "Length", "21",
     "endobj endstream (x))"},
    {"a /Length too short: the data run up to endstream",
     "3 0 obj <</Length 2>> stream\nabc endobj\nendstream\nendobj", "Length", "2", "abc endobj"},
    {"a /Length past the end of the data", "3 0 obj <</Length 99>> stream\r\nabc\r\nendstream endobj", "Length", "99",
     "abc"},
    {"no /Length at all", "3 0 obj <</Filter /X>>stream\nab\nendstream\nendobj", "Filter", "/X", "ab"},
    {"a /Length too short over data holding endstream in a string: the data run to the last endstream",
     "3 0 obj <</Length 2>> stream\nBT (endstream) Tj ET\nendstream\nendobj", "Length", "2", "BT (endstream) Tj ET"},
    {"a /Length that leads to endstream in a string, which does not end the object",
     "3 0 obj <</Length 4>> stream\nBT (endstream) Tj ET\nendstream\nendobj", "Length", "4", "BT (endstream) Tj ET"},
    {"no /Length over an inline image of the bytes endstream",
     "3 0 obj <</Filter /X>> stream\nBI /W 9 /H 1 /BPC 8 /CS /G ID endstream EI\r\nendstream\r\nendobj", "Filter", "/X",
     "BI /W 9 /H 1 /BPC 8 /CS /G ID endstream EI"},
    {"a wrong /Length over data holding an object's header in a string, which is no line of its own",
     "3 0 obj <</Length 1>> stream\nBT (1 0 obj) Tj ET\nendstream\nendobj", "Length", "1", "BT (1 0 obj) Tj ET"},
    {"a wrong /Length over data holding endobj in a string",
     "3 0 obj <</Length 1>> stream\n(endobj) Tj\nendstream\nendobj", "Length", "1", "(endobj) Tj"},
    {"a true /Length and a misspelt endstream: the data the /Length tells",
     "3 0 obj <</Length 3>> stream\nabc\nenxstream\nendobj", "Length", "3", "abc"},
    {"a wrong /Length and no endstream: the data run to endobj", "3 0 obj <</Length 1>> stream\nabc def\nendobj",
     "Length", "1", "abc def"},
    {"a key after the stream keyword is not in the dictionary", "3 0 obj <</Length 9>>stream\n/Late 1 x\nendstream endobj",
     "Late", "", "/Late 1 x"},
    {"a /Length too long over an attached PDF of its own objects, whose endobj lines are theirs",
     "3 0 obj <</Length 199>> stream\n%PDF-1.4\n1 0 obj\n<</Type /Catalog>>\nendobj\n2 0 obj\n<</Length 2>>stream\nxy\n"
     "endstream\nendobj\ntrailer <</Root 1 0 R>>\n%%EOF\nendstream\nendobj",
     "Length", "199",
     "%PDF-1.4\n1 0 obj\n<</Type /Catalog>>\nendobj\n2 0 obj\n<</Length 2>>stream\nxy\nendstream\nendobj\ntrailer "
     "<</Root 1 0 R>>\n%%EOF"},
    {"any generation", "3 2 obj <</A 1>> endobj", "A", "1", nullptr},
    {"a comment between value and endobj", "3 0 obj [1 2] % endobj? no\rendobj", "obj", "[1 2]", nullptr},
    {"a key written with #xx escapes", "3 0 obj <</Typ#65 /Page>> endobj", "Type", "/Page", nullptr},
    {"the /Length of a nested dictionary is not the stream's",
     "3 0 obj <</DecodeParms <</Length 1>> /Note (/Length 2) /Length 3>> stream\nabc\nendstream endobj", "Length", "3",
     "abc"},
    {"a stray value before the /Length", "3 0 obj <<5 [6] /Length 3>> stream\nabc\nendstream endobj", "Length", "3",
     "abc"},
};

TEST(PdfLexerObjects, TheirValueIsTheOwnValue)
{
    // The layout reads a dictionary entry by entry; it ends where own_value's
    // bracket count ends it, however the brackets are mixed or left open.
    for (const std::string& text :
         {"3 0 obj <</A [1 2>> >> endobj"s, "3 0 obj <<5 /A 1>> endobj"s, "3 0 obj <</A>> endobj"s,
          "3 0 obj <</A <</B 1>> endobj"s, "3 0 obj <</A 1 0 R /B (x>>) ]endobj"s, "3 0 obj <</A 1 0>> endobj"s,
          "3 0 obj <</A [<</B 2 0 R>>]>>stream\nx\nendstream endobj"s, "3 0 obj <</A 1"s, "<</A 1>>"s}) {
        const qv::pdf_span own = qv::own_value(text);
        const qv::pdf_object_layout layout = qv::read_object_layout(text);
        // The texts are compared and not the spans, so two empty spans at different places count
        // as equal.
        EXPECT_EQ(std::string(layout.value.of(text)), std::string(own.of(text))) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PdfLexerObjects, testing::ValuesIn(object_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(PdfLexerObjects, IndirectLengthIsLookedUp)
{
    const std::string object = "3 0 obj <</Length 8 1 R>> stream\nab endstream cd\nendstream endobj";
    const qv::stream_length_lookup lengths = [](const qv::pdf_reference& r) -> std::optional<long> {
        // The generation has to match as well as the number. 15 is the length of "ab endstream
        // cd", 2 + 1 + 9 + 1 + 2, so the first endstream is stepped over as data.
        return r == qv::pdf_reference{8, 1} ? std::optional<long>(15) : std::nullopt;
    };
    // Reading starts at offset 0. The lookup is handed over by address, so it has to be a named
    // object; the long scans below pass nullptr to go without one.
    const qv::pdf_object_layout layout = qv::read_object_layout(object, 0, &lengths);
    EXPECT_EQ(object.substr(layout.data.begin, layout.data.end - layout.data.begin), "ab endstream cd");
    EXPECT_EQ(layout.end, object.size());
}

// Data holding "endstream endobj" under a wrong /Length cannot be told from
// an object that ends there: they are cut at that "endstream", as qpdf
// reads them, and the object ends at that "endobj".
TEST(PdfLexerObjects, DataHoldingEndstreamAndEndobjEndThere)
{
    const std::string file = "3 0 obj <</Length 1>> stream\nBT (endstream endobj) Tj ET\nendstream\nendobj";
    const qv::pdf_object_layout layout = qv::read_object_layout(file);
    // The first four data bytes are all that stands before the first "endstream". In the table
    // rows where that word stands alone in the string, the data run on instead.
    EXPECT_EQ(file.substr(layout.data.begin, layout.data.end - layout.data.begin), "BT (");
    ASSERT_TRUE(layout.endobj.has_value());
    // The rest of the string and the second pair of words fall outside the object.
    EXPECT_EQ(file.substr(0, layout.end), "3 0 obj <</Length 1>> stream\nBT (endstream endobj");
}

// A missing endobj shows as an empty optional, while `end` still gives a place from which reading
// can go on. Where that place lies depends on how much of the object is left.
TEST(PdfLexerObjects, DamagedObjectsStopBeforeTheNextHeader)
{
    // No endobj before the next object: reading stops after the value.
    const std::string file = "3 0 obj <</A 1>>\r4 0 obj <<>> endobj";
    const qv::pdf_object_layout layout = qv::read_object_layout(file);
    EXPECT_FALSE(layout.endobj.has_value());
    EXPECT_TRUE(layout.ended_without_endobj);
    // The CR before the next header is not counted to this object.
    EXPECT_EQ(file.substr(0, layout.end), "3 0 obj <</A 1>>");
    EXPECT_EQ(file.substr(layout.value.begin, layout.value.end - layout.value.begin), "<</A 1>>");
    // Stream data whose object lacks its endobj run to the last endstream
    // before the next header; the next part of the file follows.
    const std::string unclosed = "3 0 obj <</Length 1>> stream\nab (endstream) c\nendstream\r4 0 obj <<>> endobj";
    const qv::pdf_object_layout stream = qv::read_object_layout(unclosed);
    EXPECT_FALSE(stream.endobj.has_value());
    EXPECT_TRUE(stream.ended_without_endobj);
    EXPECT_EQ(unclosed.substr(stream.data.begin, stream.data.end - stream.data.begin), "ab (endstream) c");
    // The end stands right behind the last endstream ahead of "4 0 obj". Neither the /Length of 1
    // nor the endstream inside the string stops the data earlier.
    EXPECT_EQ(unclosed.substr(0, stream.end), "3 0 obj <</Length 1>> stream\nab (endstream) c\nendstream");
    // The same with the next header on the line of "endstream".
    const std::string same_line = "3 0 obj <</Length 1>> stream\nab (endstream) c\nendstream 4 0 obj <<>> endobj";
    const qv::pdf_object_layout on_line = qv::read_object_layout(same_line);
    EXPECT_FALSE(on_line.endobj.has_value());
    EXPECT_EQ(same_line.substr(on_line.data.begin, on_line.data.end - on_line.data.begin), "ab (endstream) c");
    EXPECT_EQ(same_line.substr(0, on_line.end), "3 0 obj <</Length 1>> stream\nab (endstream) c\nendstream");
    // Read alone, that text ends the object after its data.
    const qv::pdf_object_layout alone = qv::read_object_layout(unclosed.substr(0, stream.end));
    EXPECT_TRUE(alone.ended_without_endobj);
    // The header that follows is not needed to find the end of the data: without it the result is
    // the same.
    EXPECT_EQ(alone.data.end, stream.data.end);
    // Data without endstream or endobj whose next lines are objects end
    // before the first of them, also where those objects are whole.
    const std::string lost_end = "3 0 obj <</Length 50>> stream\nab\n4 0 obj <<>> endobj\n5 0 obj 1 endobj";
    // The /Length of 50 points past the end of the text, as only 39 bytes follow the line of
    // "stream". The header at the start of a line is what ends the data.
    const qv::pdf_object_layout lost = qv::read_object_layout(lost_end);
    EXPECT_FALSE(lost.endobj.has_value());
    EXPECT_EQ(lost_end.substr(lost.data.begin, lost.data.end - lost.data.begin), "ab");
    // Here the end stands on the first digit of the next header, past the line end that follows
    // the data.
    EXPECT_EQ(lost_end.substr(lost.end, 7), "4 0 obj");
    // Stream data without endstream runs to the end of the text.
    const qv::pdf_object_layout cut = qv::read_object_layout("3 0 obj <</Length 50>> stream\nabc");
    EXPECT_TRUE(cut.stream);
    EXPECT_FALSE(cut.endobj.has_value());
    // The text was a temporary that is gone after the call, so the length alone is checked and
    // nothing is read through the span.
    EXPECT_EQ(cut.data.end - cut.data.begin, 3u);
}

// Long scans of text that may change under them: each asks the watch about
// once a megabyte as it goes, within a single long token as well, reads the
// object as it does without a watch, and stops at the watch's first throw.
struct long_scan_case {
    const char* what;
    // The text is head, a long run of fill, and tail; made by the test, so
    // that listing the tests builds none of it.
    const char* head;
    // A single character repeated by count, which lets NUL be a fill as well.
    char fill;
    const char* tail;
};
void PrintTo(const long_scan_case& c, std::ostream* out) { *out << c.what; }

class LongScans : public testing::TestWithParam<long_scan_case> {};

// Half a megabyte past the third full one, so a read that asks about once a megabyte asks three
// times with some room to spare.
constexpr std::size_t long_run = (std::size_t{7} << 20) / 2; // 3.5 MB

// The rows put the long run in different parts of the read: white space before and inside the
// object, a string, a comment, a name, nested arrays, stream data and the blanks after the data.
// NUL counts as white space in PDF.
const long_scan_case long_scan_cases[] = {
    {"zeros where the header should be", "", '\0', "3 0 obj 1 endobj"},
    {"zeros after the header", "3 0 obj ", '\0', "1 endobj"},
    {"a string that never closes", "3 0 obj (", 'a', ""},
    {"a comment without an end of line", "3 0 obj 1 %", 'c', ""},
    {"a name that runs on", "3 0 obj /", 'n', " endobj"},
    {"brackets that never close", "3 0 obj ", '[', ""},
    {"stream data without endstream", "3 0 obj <</Length 5>> stream\n", 'x', ""},
    {"blanks between the data and endstream", "3 0 obj <</Length 3>> stream\nabc", ' ', "endstream endobj"},
};

TEST_P(LongScans, AskTheWatchAboutOnceAMegabyte)
{
    const long_scan_case& c = GetParam();
    const std::string text = c.head + std::string(long_run, c.fill) + c.tail;
    std::size_t asked = 0;
    // A call with nothing passed reports no progress and is left out, so `asked` counts the steps
    // forward.
    const qv::scan_watch watch = [&](std::size_t, std::size_t passed) {
        if (passed == 0)
            return;
        // This bounds how much is read between two questions, allowing a step to overrun the mark
        // by up to 16 bytes.
        EXPECT_LE(passed, qv::scan_watch_every + 16);
        ++asked;
    };
    const qv::pdf_object_layout watched = qv::read_object_layout(text, 0, nullptr, &watch);
    EXPECT_GE(asked, 3u);
    const qv::pdf_object_layout plain = qv::read_object_layout(text);
    // A watch must not change the result. The optionals are compared whole, so an endobj missing
    // from both reads counts as a match.
    EXPECT_EQ(watched.endobj, plain.endobj);
    EXPECT_EQ(watched.end, plain.end);
    EXPECT_EQ(watched.value.end, plain.value.end);
    EXPECT_EQ(watched.data.end, plain.data.end);

    // A watch that finds the text changed stops the read there.
    struct changed {
        // A type of its own, so that the catch below takes this throw and no other; it carries the
        // position the watch was given.
        std::size_t at;
    };
    const qv::scan_watch stop = [](std::size_t where, std::size_t passed) {
        if (passed > 0)
            throw changed{where};
    };
    try {
        qv::read_object_layout(text, 0, nullptr, &stop);
        // Reached when the watch was not asked or its throw did not come through.
        ADD_FAILURE() << "read to the end";
    } catch (const changed& c) {
        // The position counts from the start of the text, so the limit also has to cover the head,
        // at most 32 bytes in this table.
        EXPECT_LE(c.at, qv::scan_watch_every + 64);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LongScans, testing::ValuesIn(long_scan_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(PdfLexerReferences, AnyGenerationOutsideStringsAndComments)
{
    // Three references are left: 2 0 R stands in a string and 4 0 R in a comment, RG is another
    // keyword, 1.5 is no whole number and -6 is signed. The line ends inside 7 0 R are plain white
    // space.
    const std::string text = "[1 0 R (2 0 R) 3 12 R % 4 0 R\n 5 0 RG 1.5 0 R -6 0 R 7\r0\nR]";
    EXPECT_EQ(qv::references_in(text),
              (std::vector<qv::pdf_reference>{{1, 0}, {3, 12}, {7, 0}}));
    // Blanks around the reference do no harm, but a second reference, array brackets or a missing
    // R give no result.
    EXPECT_EQ(qv::single_reference(" 7 1 R "), (qv::pdf_reference{7, 1}));
    EXPECT_FALSE(qv::single_reference("7 1 R 8 0 R").has_value());
    EXPECT_FALSE(qv::single_reference("[7 1 R]").has_value());
    EXPECT_FALSE(qv::single_reference("7 1").has_value());
    EXPECT_EQ(qv::reference_text({7, 1}), "7 1 R");
}

// Headers and references are mostly written plainly and read byte by byte;
// every other spelling must read as its tokens tell.
struct header_case {
    const char* what;
    std::string text;
    long number; // -2: no header
    long generation;
    // The offset just past "obj", counted from the start of the text and so including blanks and
    // comments before the header.
    std::size_t end;
};
void PrintTo(const header_case& c, std::ostream* out) { *out << c.what; }

class ObjectHeaders : public testing::TestWithParam<header_case> {};

TEST_P(ObjectHeaders, ReadAsTheirTokensTell)
{
    const header_case& c = GetParam();
    const auto header = qv::read_object_header(c.text);
    // -2 marks the rows where no header may be found. -1 is another outcome: a header is found,
    // but its number is too large for a long.
    if (c.number == -2) {
        EXPECT_FALSE(header.has_value());
        return;
    }
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->number, c.number);
    EXPECT_EQ(header->generation, c.generation);
    EXPECT_EQ(header->end, c.end);
}

// The end counts every byte: "\r\n 12\t0\nobj" is 2 + 1 + 2 + 1 + 1 + 1 + 3 = 11. A number that
// overflows still has a true end, 26 for twenty digits followed by " 0 obj", so reading can go on
// behind it. The rows around 9223372036854775807 hold for a long of 64 bits.
const header_case header_cases[] = {
    {"plain", "12 0 obj<<>>", 12, 0, 8},
    {"blank lines and tabs before and between", "\r\n 12\t0\nobj\n<<>>", 12, 0, 11},
    {"a comment right after obj", "3 1 obj%c\n", 3, 1, 7},
    {"obj at the end of the text", "3 1 obj", 3, 1, 7},
    {"a comment between the numbers", "3 % note\n 1 obj", 3, 1, 15},
    {"a comment before the header", "% note\n3 1 obj", 3, 1, 14},
    {"objx is another keyword", "3 1 objx", -2, 0, 0},
    {"a signed number", "+3 1 obj", -2, 0, 0},
    {"a number with a point", "3.0 1 obj", -2, 0, 0},
    {"a negative generation", "3 -1 obj", -2, 0, 0},
    {"letters after the digits", "3a 1 obj", -2, 0, 0},
    {"no blank between the numbers", "3(1) obj", -2, 0, 0},
    {"leading zeros past what a long holds", "0000000000000000000000012 00 obj", 12, 0, 32},
    {"a number too large to hold", "99999999999999999999 0 obj", -1, 0, 26},
    {"the largest number a long holds", "9223372036854775807 0 obj", 9223372036854775807L, 0, 25},
    {"one past it", "9223372036854775808 0 obj", -1, 0, 25},
    {"nothing but blanks", " \n ", -2, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, ObjectHeaders, testing::ValuesIn(header_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

struct reference_case {
    const char* what;
    std::string text;
    std::string value;                          // the value next_value spans
    std::optional<qv::pdf_reference> reference; // what single_reference reads in it
};
void PrintTo(const reference_case& c, std::ostream* out) { *out << c.what; }

class NumberValues : public testing::TestWithParam<reference_case> {};

TEST_P(NumberValues, AreReferencesAsTheirTokensTell)
{
    const reference_case& c = GetParam();
    qv::pdf_lexer lexer(c.text);
    // After a number, the tokens that follow decide whether it begins a reference. Where they do
    // not, as in "7 0 RG", the value is the 7 alone and the lexer has to stand at offset 1, so
    // that the 0 is read next.
    const qv::pdf_span value = qv::next_value(lexer);
    EXPECT_EQ(std::string(value.of(c.text)), c.value);
    EXPECT_EQ(lexer.position(), value.end) << "the lexer stands after the value";
    EXPECT_EQ(qv::single_reference(c.value), c.reference);
    // Every reference of a value is one that the tokens' own search finds.
    EXPECT_EQ(qv::own_value_references(c.text), qv::references_in(value.of(c.text)));
}

// Two rows part the span from its meaning: 7 -1 R is taken as one value but is no reference, and a
// number too large to hold gives a reference with the number -1. By contrast, 7.0 0 R is cut after
// the 7.0.
const reference_case reference_cases[] = {
    {"plain", "7 0 R /Next", "7 0 R", qv::pdf_reference{7, 0}},
    {"at the end of the text", "7 12 R", "7 12 R", qv::pdf_reference{7, 12}},
    {"a delimiter right after R", "7 0 R/Type", "7 0 R", qv::pdf_reference{7, 0}},
    {"line ends between", "7\r\n0\nR>>", "7\r\n0\nR", qv::pdf_reference{7, 0}},
    {"a comment between", "7 % c\n0 R", "7 % c\n0 R", qv::pdf_reference{7, 0}},
    {"a comment before R", "7 0 % c\nR", "7 0 % c\nR", qv::pdf_reference{7, 0}},
    {"RG is another keyword", "7 0 RG", "7", std::nullopt},
    {"a number alone", "27 /Filter", "27", std::nullopt},
    {"two numbers", "0 0 612", "0", std::nullopt},
    {"a generation with a point", "7 0.5 R", "7", std::nullopt},
    {"a signed generation is one value but no reference", "7 -1 R", "7 -1 R", std::nullopt},
    {"letters after the generation", "7 0a R", "7", std::nullopt},
    {"a number too large to hold", "99999999999999999999 0 R", "99999999999999999999 0 R", qv::pdf_reference{-1, 0}},
    {"a number with a point", "7.0 0 R", "7.0", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Table, NumberValues, testing::ValuesIn(reference_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(OwnValueReferences, AreThoseOfTheOwnValue)
{
    // One pass over the tokens finds what a search of own_value's span finds.
    for (const std::string& text :
         {"1 0 obj\n<</Kids [2 0 R 3 0 R] /A (4 0 R) % 5 0 R\n /B <</C 6 1 R>>>> 7 0 R\nendobj"s,
          "1 0 obj [8 0 R [9 0 R] 1 2 3 R] endobj"s, "1 0 obj 8 0 R endobj"s, "1 0 obj 8 -1 R endobj"s,
          "1 0 obj <</A 8 0 R"s, "<</A 8 0 R"s, "[1 0 R 2 0 R] 3 0 R"s, "1 0 obj /Name endobj"s,
          "1 0 obj ] 2 0 R"s, "1 0 obj <</A 1 0 R R 2 0 R>>"s, "1 0 obj (unclosed 2 0 R"s, ""s,
          "1 0 obj <</A [1 0 R>> 2 0 R] 3 0 R>>"s}) {
        const qv::pdf_span value = qv::own_value(text);
        // In the first text this gives 2 0, 3 0 and 6 1: 4 0 R stands in a string, 5 0 R in a
        // comment, and 7 0 R follows the dictionary that is the object's value.
        EXPECT_EQ(qv::own_value_references(text), qv::references_in(value.of(text))) << text;
        // Read onto a list that holds references already: those stay, the
        // object's follow (none for a value left open).
        std::vector<qv::pdf_reference> onto = {{90, 0}, {91, 2}};
        // For "1 0 obj <</A 8 0 R" the list must still hold its two old entries and no more,
        // although 8 0 R is met before the end proves to be missing.
        qv::own_value_references(text, onto);
        std::vector<qv::pdf_reference> expected = {{90, 0}, {91, 2}};
        for (const qv::pdf_reference& r : qv::references_in(value.of(text)))
            expected.push_back(r);
        EXPECT_EQ(onto, expected) << text;
    }
}

} // namespace

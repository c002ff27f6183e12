// A widget that is a field of its own, split so that more widgets can join
// its field: the field's keys and its field actions go to the field, the
// annotation's keys and actions stay with each widget.
#include <map>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "pdf/annotation_copies.h"

namespace {

struct split_case {
    const char* what;
    const char* widget;
    const char* field;        // the field's entries
    const char* split_widget; // the widget as each copy holds it
};
void PrintTo(const split_case& c, std::ostream* out) { *out << c.what; }

// Object 30 holds calculate and format actions only, 31 a calculate and an
// enter action.
std::string held(long n)
{
    static const std::map<long, std::string> bodies = {{30, "<</C 40 0 R /F 41 0 R>>"}, {31, "<</C 40 0 R /E 42 0 R>>"}};
    const auto found = bodies.find(n);
    return found == bodies.end() ? std::string() : found->second;
}

class SplitOwnField : public testing::TestWithParam<split_case> {};

TEST_P(SplitOwnField, FieldKeysAndFieldActionsGoToTheField)
{
    const qv::split_field split = qv::split_own_field(GetParam().widget, 10, held);
    EXPECT_EQ(split.field, GetParam().field);
    EXPECT_EQ(split.widget, GetParam().split_widget);
}

const split_case split_cases[] = {
    {"field keys to the field, /A and the page's /P to the widget",
     "<</Type /Annot /Subtype /Widget /FT /Tx /T (total) /V (0) /Ff 1 /DA (/Helv 9 Tf 0 g) /P 3 0 R /A 20 0 R>>",
     "/FT /Tx /T (total) /V (0) /Ff 1 /DA (/Helv 9 Tf 0 g) ",
     "<</Parent  10 0 R/Type /Annot /Subtype /Widget /P 3 0 R /A 20 0 R>>"},
    {"actions in place, shared by what they act for",
     "<</Subtype /Widget /T (total) /AA <</K 43 0 R /C 40 0 R /Fo 44 0 R /Bl 45 0 R>>>>",
     "/T (total) /AA <</K 43 0 R /C 40 0 R >> ",
     "<</Parent  10 0 R/Subtype /Widget /AA <</Fo 44 0 R /Bl 45 0 R >>>>"},
    {"held field actions go whole to the field", "<</Subtype /Widget /T (total) /AA 30 0 R>>",
     "/T (total) /AA 30 0 R ", "<</Parent  10 0 R/Subtype /Widget >>"},
    {"held actions of both kinds are shared out", "<</Subtype /Widget /T (total) /AA 31 0 R>>",
     "/T (total) /AA <</C 40 0 R >> ", "<</Parent  10 0 R/Subtype /Widget /AA <</E 42 0 R >>>>"},
    {"annotation actions alone stay as they are", "<</Subtype /Widget /T (total) /AA <</E 42 0 R>>>>", "/T (total) ",
     "<</Parent  10 0 R/Subtype /Widget /AA <</E 42 0 R>>>>"},
};

INSTANTIATE_TEST_SUITE_P(Table, SplitOwnField, testing::ValuesIn(split_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// A string's bytes read as text, as a field's name is compared.
struct text_case {
    const char* what;
    std::string bytes;
    const char* text; // UTF-8
};
void PrintTo(const text_case& c, std::ostream* out) { *out << c.what; }

class TextString : public testing::TestWithParam<text_case> {};

TEST_P(TextString, ReadsEachEncodingAsItsText)
{
    EXPECT_EQ(qv::text_string_utf8(GetParam().bytes), GetParam().text);
}

const text_case text_cases[] = {
    {"ASCII is itself", "name", "name"},
    {"PDFDocEncoding where it is Latin-1", "caf\xE9", "caf\xC3\xA9"},
    {"PDFDocEncoding's own codes above 127", "\x80\x8D\x93\x9A\xA0", "\xE2\x80\xA2\xE2\x80\x9C\xEF\xAC\x81\xC4\xB1\xE2\x82\xAC"},
    {"PDFDocEncoding's accents below 32", "\x18\x1F", "\xCB\x98\xCB\x9C"},
    {"codes PDFDocEncoding leaves undefined", std::string("\x7F\x9F\xAD", 3), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"UTF-16BE after its mark", std::string("\xFE\xFF\x00n\x00\x61\x00m\x00\x65", 10), "name"},
    {"UTF-16BE beyond Latin-1", std::string("\xFE\xFF\x20\x22\x00x\x00\xE9", 8), "\xE2\x80\xA2x\xC3\xA9"},
    {"UTF-16BE surrogate pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), "\xF0\x9F\x98\x80"},
    {"UTF-16BE lone surrogates", std::string("\xFE\xFF\xDE\x00\xD8\x3D\x00x", 8), "\xEF\xBF\xBD\xEF\xBF\xBDx"},
    {"UTF-16BE with an odd last byte", std::string("\xFE\xFF\x00x\x00", 5), "x"},
    {"UTF-8 after its mark", "\xEF\xBB\xBF" "caf\xC3\xA9", "caf\xC3\xA9"},
    {"nothing", "", ""},
};

INSTANTIATE_TEST_SUITE_P(Table, TextString, testing::ValuesIn(text_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

} // namespace

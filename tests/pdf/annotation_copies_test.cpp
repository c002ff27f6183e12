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

} // namespace

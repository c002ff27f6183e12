/*
 * Pins small text helpers to fixed inputs and results: repeating and splitting text, digits as
 * booleans, braces in text, the date, questions to the user and file types. Some of these use
 * state shared by the whole program, so the tests set it up first: the settings are reset around
 * the variable test, and a recorder takes the dialogs for its own scope.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "support/recording_dialogs.h"

TEST(TextUtils, RepeatAndLines)
{
    EXPECT_EQ(qv::repeat_text("0", 3), "000");
    EXPECT_EQ(qv::repeat_text("0", 0), "");
    EXPECT_EQ(qv::repeat_text("0", -1), "");
    const std::vector<std::string> abc{"a", "b", "c"};
    EXPECT_EQ(qv::split_lines("a\rb\rc"), abc);
    EXPECT_EQ(qv::split_lines("a\nb\nc"), abc);
    EXPECT_EQ(qv::split_lines("a\r\nb\r\nc"), abc);
    EXPECT_EQ(qv::split_lines("a\r\rb"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(qv::split_lines("a\n"), (std::vector<std::string>{"a", ""}));
    // CRLF is one line end and the CR after it another, hence two LFs; the byte above 127 passes
    // through.
    EXPECT_EQ(qv::to_lf_endings("x\r\n\ry\xE9"), "x\n\ny\xE9");
}

TEST(TextUtils, DigitsAndBooleans)
{
    EXPECT_TRUE(qv::digit_to_bool(1));
    EXPECT_TRUE(qv::digit_to_bool("1"));
    for (const char* text : {"0", "", "yes", "true", " 1"})
        EXPECT_FALSE(qv::digit_to_bool(text)) << text;
    EXPECT_FALSE(qv::digit_to_bool(0));
    EXPECT_EQ(qv::bool_to_digit(true), "1");
    EXPECT_EQ(qv::bool_to_digit(false), "0");
}

TEST(TextUtils, ScriptVariablesDisappear)
{
    qv::reset_settings();
    EXPECT_EQ(qv::expand_script_variables("plain"), "plain");
    EXPECT_EQ(qv::expand_script_variables("a{b}c{d}e"), "ace");
    EXPECT_EQ(qv::expand_script_variables("A{x}B"), "AB");
    // Without a closing brace only the brace itself goes and the text after it stays.
    EXPECT_EQ(qv::expand_script_variables("a{bc"), "abc");
    // Names and values are parallel lists: the value at a name's index replaces it.
    qv::settings().script_variable_names = {"n"};
    qv::settings().script_variable_values = {"7"};
    EXPECT_EQ(qv::expand_script_variables("no.{n}"), "no.7");
    qv::reset_settings();
}

TEST(TextUtils, TodayTextShape)
{
    const std::string text = qv::today_text();
    ASSERT_EQ(text.size(), 10u) << text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 2 || i == 5)
            EXPECT_EQ(text[i], '-') << text;
        else
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(text[i]))) << text;
    }
}

TEST(TextUtils, AskYesNoGoesThroughTheDialogService)
{
    qvtest::recording_dialogs rec;
    rec.answers = {true, false};
    EXPECT_TRUE(qv::ask_yes_no("Save changes?"));
    EXPECT_FALSE(qv::ask_yes_no("Delete?"));
    EXPECT_EQ(rec.questions, (std::vector<std::string>{"Save changes?", "Delete?"}));
}

TEST(TextUtils, FileTypes)
{
    qv::init_file_types();
    EXPECT_EQ(qv::all_file_types(), "application/pdf;text/plain;template;script;image/jpeg;");
    const auto& t = qv::known_file_types();
    EXPECT_TRUE(t.pdf.matches("/tmp/Job 12.PDF"));
    EXPECT_FALSE(t.pdf.matches("/tmp/notes.txt"));
    EXPECT_TRUE(t.text.matches("data.txt"));
    EXPECT_TRUE(t.jpeg.matches("photo.jpeg"));
    EXPECT_EQ(t.text.extensions.size(), 17u);
}

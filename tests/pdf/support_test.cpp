// The fixtures every other test builds on must themselves be sound PDFs.
#include <gtest/gtest.h>

#include "pdf/dialogs.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"

TEST(TestSupport, BuilderWritesADocumentQpdfAccepts)
{
    qvtest::temp_dir dir;
    const std::string path = dir.file("three.pdf");
    qvtest::pdf_builder::simple(3, 595, 842).write(path);
    EXPECT_QPDF_OK(path);
    const auto info = qvtest::pdfinfo(path);
    EXPECT_EQ(info.at("Pages"), "3");
}

TEST(TestSupport, RecordingDialogsAnswerAndRestore)
{
    {
        qvtest::recording_dialogs rec;
        rec.answers.push_back(true);
        EXPECT_TRUE(qv::ask_yes_no("Proceed?"));
        EXPECT_FALSE(qv::ask_yes_no("Again?"));
        qv::show_message("done");
        EXPECT_EQ(rec.questions.size(), 2u);
        EXPECT_EQ(rec.messages, std::vector<std::string>{"done"});
    }
    // The console fallback answers No once the recorder is gone.
    EXPECT_FALSE(qv::ask_yes_no("Proceed?"));
}

// The checking programs run without a shell where the line needs none: each
// line gives what the shell gives for it.
struct command_case {
    const char* what;
    std::string line;
};
void PrintTo(const command_case& c, std::ostream* out) { *out << c.what; }

class CommandLines : public testing::TestWithParam<command_case> {};

TEST_P(CommandLines, RunAsTheShellRunsThem)
{
    const command_case& c = GetParam();
    // What the shell makes of the line: the same line behind a command that
    // no plain line holds, so it always goes through the shell.
    const qvtest::command_result shell = qvtest::run_command("true; " + c.line);
    const qvtest::command_result run = qvtest::run_command(c.line);
    EXPECT_EQ(run.exit_code, shell.exit_code);
    // A missing program is reported in the shell's own words.
    if (shell.exit_code != 127) {
        EXPECT_EQ(run.output, shell.output);
    }
}

const command_case command_cases[] = {
    {"words quoted, one with a quote in it",
     "printf %s/ " + qvtest::shell_quote("a b") + " " + qvtest::shell_quote("it's") + " x" + qvtest::shell_quote("y")},
    {"an empty quoted word", "printf [%s] ''"},
    {"a failing program", "false"},
    {"errors read with the output", "ls /qv-nowhere"},
    {"errors read all the same behind 2>/dev/null", "ls /qv-nowhere 2>/dev/null"},
    {"a missing program's status", "qv-no-such-program"},
    {"errors read all the same behind 2>&1", "ls /qv-nowhere 2>&1"},
    {"errors dropped behind 2>/dev/null in braces", "{ ls / /qv-nowhere 2>/dev/null; }"},
    {"errors read in braces without it", "{ ls /qv-nowhere; }"},
};

INSTANTIATE_TEST_SUITE_P(Lines, CommandLines, testing::ValuesIn(command_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// A checking program's answer is remembered for the bytes it read, never
// for the name alone: the same bytes under another name give that name in
// its text, other bytes under the same name a new answer.
TEST(TestSupport, CheckAnswersFollowTheBytes)
{
    qvtest::temp_dir dir;
    const std::string first = dir.file("first.pdf");
    const std::string copy = dir.file("copy.pdf");
    qvtest::pdf_builder::simple(2, 200, 300).write(first);
    qvtest::write_file(copy, qvtest::read_file(first));
    const qvtest::command_result sound = qvtest::qpdf_check(first);
    ASSERT_EQ(sound.exit_code, 0) << sound.output;
    EXPECT_NE(sound.output.find("checking " + first), std::string::npos) << sound.output;
    const qvtest::command_result again = qvtest::qpdf_check(copy);
    EXPECT_EQ(again.exit_code, 0);
    EXPECT_NE(again.output.find("checking " + copy), std::string::npos) << again.output;
    EXPECT_EQ(again.output.find(first), std::string::npos) << again.output;

    std::string damaged = qvtest::read_file(first);
    damaged.replace(damaged.find("/Pages"), 6, "/Pagez");
    qvtest::write_file(first, damaged);
    EXPECT_NE(qvtest::qpdf_check(first).exit_code, 0);
    EXPECT_EQ(qvtest::pdfinfo(copy).at("Pages"), "2");
    qvtest::pdf_builder::simple(3, 200, 300).write(copy);
    EXPECT_EQ(qvtest::pdfinfo(copy).at("Pages"), "3");
}

TEST(MessageHold, ShowsOnlyWhatItReleasesInOrder)
{
    qvtest::recording_dialogs rec;
    {
        qv::message_hold dropped;
        qv::show_message("first reading");
    }
    EXPECT_TRUE(rec.messages.empty());
    {
        qv::message_hold kept;
        qv::show_message("one");
        {
            qv::message_hold inner;
            qv::show_message("inner");
        }
        qv::show_message("two");
        EXPECT_TRUE(rec.messages.empty());
        kept.release();
        EXPECT_EQ(rec.messages, (std::vector<std::string>{"one", "two"}));
        qv::show_message("after");
    }
    // Said after the release and never released: dropped with the hold.
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"one", "two"}));
    qv::show_message("free");
    EXPECT_EQ(rec.messages.back(), "free");
}

TEST(SharedSettings, StartValues)
{
    qv::reset_settings();
    const auto& s = qv::settings();
    EXPECT_EQ(s.progress_step, 50);
    EXPECT_TRUE(s.pref_unit.empty());
    EXPECT_FALSE(s.open_when_done);
    EXPECT_FALSE(s.lzw_warned);
    EXPECT_TRUE(s.open_tools.empty());
    EXPECT_TRUE(s.supported_filters.empty());
    EXPECT_TRUE(s.script_variable_names.empty());
}

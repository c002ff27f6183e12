// The fixtures every other test builds on must themselves be sound PDFs.
#include <gtest/gtest.h>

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

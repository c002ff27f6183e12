// Every input kept from fuzzing is given to every writing engine again, and
// the engines' rule holds for it, and every tool gives it one answer.
#include <filesystem>
#include <gtest/gtest.h>

#include "engines/engine_oracle.h"
#include "support/destinations.h"
#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"

TEST(EngineFuzzRegressions, EveryStoredInputKeepsTheRule)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(QV_SOURCE_DIR) / "tests/pdf/fuzz_regressions";
    qvtest::temp_dir dir;
    const std::string partner = dir.file("partner.pdf");
    qvtest::write_file(partner, qvtest::linked_back_page());
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        qvtest::recording_dialogs dialogs;
        const std::string input = dir.file("input.pdf");
        fs::copy_file(entry.path(), input, fs::copy_options::overwrite_existing);
        EXPECT_EQ(qvtest::engine_rule_broken(input, partner), "");
        EXPECT_EQ(qvtest::one_answer_broken(input, partner), "");
    }
}

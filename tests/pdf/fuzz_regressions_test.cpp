// Every input the fuzzer ever made the reader fail on stays here and is read again.
#include <filesystem>
#include <gtest/gtest.h>

#include "support/pdf_builder.h"
#include "support/reader_exercise.h"
#include "support/recording_dialogs.h"

TEST(FuzzRegressions, EveryStoredInputIsReadWithoutFault)
{
    const std::filesystem::path folder = std::filesystem::path(QV_SOURCE_DIR) / "tests/pdf/fuzz_regressions";
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        qvtest::recording_dialogs dialogs;
        qvtest::exercise_reader(qvtest::read_file(entry.path().string()));
        ++inputs;
    }
    EXPECT_GT(inputs, 0);
}

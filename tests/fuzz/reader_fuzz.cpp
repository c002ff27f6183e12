// libFuzzer target: the reader on arbitrary bytes, as the writers use it.
// Messages are recorded and dropped.
#include <cstddef>
#include <cstdint>
#include <string>

#include "support/reader_exercise.h"
#include "support/recording_dialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static qvtest::recording_dialogs dialogs;
    dialogs.messages.clear();
    qvtest::exercise_reader(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}

// libFuzzer target: the analysis pass on arbitrary bytes, then every object of
// the index fetched and every page's resources and contents read again, as
// the writers do. Messages are recorded and dropped.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pdf/reader.h"
#include "pdf/toolkit.h"
#include "support/recording_dialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static qvtest::recording_dialogs dialogs;
    dialogs.messages.clear();

    qv::pdf_reader reader;
    reader.state.mb.assign(reinterpret_cast<const char*>(data), size);
    if (!reader.analyze())
        return 0;
    const std::vector<long> numbers = reader.state.object_nos;
    for (const long n : numbers)
        reader.get_object(n);
    for (const std::string& page : reader.state.pages) {
        const std::string text = reader.get_object(qv::integer_value(page));
        reader.get_resource(text);
        reader.get_contents(text);
    }
    reader.new_root(1);
    return 0;
}

// libFuzzer target: every writing engine over a mutated input, beside a
// one-page partner whose links, note, name and form field a repeated page must keep,
// judged by the engines' rule (tests/engines/engine_oracle.h); among the
// mutations, values made indirect (support/indirect_values.h). A broken rule
// aborts, so the input is kept as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engines/engine_oracle.h"
#include "support/destinations.h"
#include "support/indirect_values.h"
#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"

namespace {

// Messages of the engines and of the mutator's reading go here, never to a window.
qvtest::recording_dialogs& dialogs()
{
    static qvtest::recording_dialogs recorded;
    return recorded;
}

} // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

// One mutation in four gives the document with its values held in objects of
// their own (the same document to every reader); the rest are libFuzzer's.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                               unsigned int seed)
{
    if (seed % 4 == 0) {
        dialogs();
        const std::string input(reinterpret_cast<const char*>(data), size);
        const std::string twin = qvtest::with_values_indirect(input);
        if (twin != input && twin.size() <= max_size) {
            std::memcpy(data, twin.data(), twin.size());
            return twin.size();
        }
    }
    return LLVMFuzzerMutate(data, size, max_size);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qvtest::recording_dialogs& recorded = dialogs();
    static qvtest::temp_dir dir;
    static const std::string partner = [] {
        const std::string path = dir.file("partner.pdf");
        qvtest::write_file(path, qvtest::linked_back_page());
        return path;
    }();
    recorded.messages.clear();
    recorded.questions.clear();
    const std::string input = dir.file("input.pdf");
    qvtest::write_file(input, std::string(reinterpret_cast<const char*>(data), size));
    const std::string broken = qvtest::engine_rule_broken(input, partner);
    if (!broken.empty()) {
        std::fprintf(stderr, "%s\n", broken.c_str());
        std::abort();
    }
    return 0;
}

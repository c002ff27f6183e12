// libFuzzer target: every writing engine over a mutated input, beside a
// one-page partner whose links, note and name a repeated page must keep,
// judged by the engines' rule (tests/engines/engine_oracle.h). A broken rule
// aborts, so the input is kept as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engines/engine_oracle.h"
#include "support/destinations.h"
#include "support/pdf_builder.h"
#include "support/recording_dialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static qvtest::recording_dialogs dialogs;
    static qvtest::temp_dir dir;
    static const std::string partner = [] {
        const std::string path = dir.file("partner.pdf");
        qvtest::write_file(path, qvtest::linked_back_page());
        return path;
    }();
    dialogs.messages.clear();
    dialogs.questions.clear();
    const std::string input = dir.file("input.pdf");
    qvtest::write_file(input, std::string(reinterpret_cast<const char*>(data), size));
    const std::string broken = qvtest::engine_rule_broken(input, partner);
    if (!broken.empty()) {
        std::fprintf(stderr, "%s\n", broken.c_str());
        std::abort();
    }
    return 0;
}

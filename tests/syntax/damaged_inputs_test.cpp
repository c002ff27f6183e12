// Inputs no tool can use whole: every writing engine refuses them with a
// message and writes nothing (no output, no temporary file); and inputs at
// the edges of what the format allows, which every engine writes soundly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "engines/engine_oracle.h"
#include "engines/engines.h"
#include "pdf/output.h"
#include "support/high_numbers.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"

namespace {

using qvtest::pdf_builder;

// The caller's /Kids and /Count go into root node 2, over a fixed set of objects: 3 is a sound
// page, 4 its content stream, 5 a nested node leading back to 2. A case does its damage only
// through the numbers it lists, and 9 is free to stand for an object that does not exist.
std::string page_tree(const std::string& kids, int count)
{
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    b.object(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + ">>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents 4 0 R /Resources <<>>>>");
    b.stream(4, "", "0 g 10 10 50 80 re f");
    // A walk that enters 5 goes 2, 5, 2 and so on without end unless it remembers the nodes it has
    // visited.
    b.object(5, "<</Type /Pages /Parent 2 0 R /Kids [3 0 R 2 0 R] /Count 2>>");
    return b.build();
}

std::string missing_root()
{
    pdf_builder b;
    b.object(2, "<</Type /Pages /Kids [3 0 R] /Count 1>>");
    b.object(3, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Resources <<>>>>");
    b.root(9);
    return b.build();
}

std::string missing_kid() { return page_tree("3 0 R 9 0 R", 2); }
// /Count is 3 so that the numbers agree: one for page 3 and the two that node 5 claims. The loop
// is then the only damage.
std::string kids_loop() { return page_tree("3 0 R 5 0 R", 3); }
std::string kid_is_no_dictionary() { return page_tree("3 0 R 4 0 R", 2); }

// A customer's file locked with an owner password only (it opens without
// one): its strings and streams are enciphered, so copying them as they stand
// would give pages of noise.
std::string encrypted(const std::string& options)
{
    // A folder of its own keeps plain.pdf and locked.pdf out of the test's folder, whose listing
    // must show two names only.
    qvtest::temp_dir dir;
    pdf_builder::boxes({"0 0 300 400", "0 0 300 400"}).write(dir.file("plain.pdf"));
    // An empty result stops the test at its first assertion, so a failed conversion is not taken
    // for a refused input.
    if (!qvtest::qpdf_convert(dir.file("plain.pdf"), dir.file("locked.pdf"), options))
        return {};
    return qvtest::read_file(dir.file("locked.pdf"));
}
std::string encrypted_rc4() { return encrypted("--allow-weak-crypto --encrypt '' owner 128 --use-aes=n --"); }
std::string encrypted_aes() { return encrypted("--encrypt '' owner 256 --"); }
// Dictionaries packed into object streams are enciphered with them, whereas in the two cases above
// they stay readable.
std::string encrypted_packed() { return encrypted("--object-streams=generate --encrypt '' owner 256 --"); }

struct damaged_case {
    const char* what;
    // A function, not the bytes, so that qpdf runs inside the test and not while the table is set
    // up.
    std::string (*build)();
};
void PrintTo(const damaged_case& c, std::ostream* out) { *out << c.what; }

class DamagedInputs : public testing::TestWithParam<damaged_case> {
protected:
    qvtest::temp_dir dir;
    qvtest::recording_dialogs dialogs;
};

TEST_P(DamagedInputs, EveryEngineRefusesAndWritesNothing)
{
    const std::string input = dir.file("in.pdf");
    const std::string partner = dir.file("partner.pdf");
    const std::string bytes = GetParam().build();
    ASSERT_FALSE(bytes.empty());
    qvtest::write_file(input, bytes);
    pdf_builder::simple(1, 150, 150).write(partner);
    for (const qvtest::writing_engine& engine : qvtest::writing_engines()) {
        SCOPED_TRACE(engine.name);
        // Cleared for each engine, so that a message from the one before cannot count for this
        // one.
        dialogs.messages.clear();
        EXPECT_EQ(engine.run(input, partner), std::vector<std::string>{});
        // Only engines marked for classic tables must give a message here; the others must still
        // write nothing.
        if (engine.for_classic_tables) {
            EXPECT_FALSE(dialogs.messages.empty());
        }
        EXPECT_EQ(qvtest::folder_names(dir.path()), (std::vector<std::string>{"in.pdf", "partner.pdf"}));
    }
    EXPECT_EQ(qvtest::one_answer_broken(input, partner), "");
}

const damaged_case damaged_cases[] = {
    {"the catalog is missing", missing_root},
    {"a kid is missing", missing_kid},
    {"the page tree holds a loop", kids_loop},
    {"a kid is a stream, not a dictionary", kid_is_no_dictionary},
    {"encrypted with RC4 and an owner password only", encrypted_rc4},
    {"encrypted with AES-256 and an owner password only", encrypted_aes},
    {"encrypted, its objects in object streams", encrypted_packed},
};

// Tests are named by index because the descriptions hold spaces and commas, which googletest names
// may not. A row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, DamagedInputs, testing::ValuesIn(damaged_cases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// A FIFO is never waited on: every engine says it cannot open it.
TEST(DamagedInputs, FifoIsRefusedAtOnce)
{
    qvtest::temp_dir dir;
    qvtest::recording_dialogs dialogs;
    const std::string fifo = dir.file("pipe.pdf");
    // Nothing opens the other end, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string partner = dir.file("partner.pdf");
    pdf_builder::simple(1, 150, 150).write(partner);
    for (const qvtest::writing_engine& engine : qvtest::writing_engines()) {
        SCOPED_TRACE(engine.name);
        dialogs.messages.clear();
        EXPECT_EQ(engine.run(fifo, partner), std::vector<std::string>{});
        EXPECT_FALSE(dialogs.messages.empty());
    }
}

// One object numbered near the largest number the format allows: the
// outputs stay small and sound, with the page.
TEST(EdgeInputs, ObjectNumberNearTheLimit)
{
    qvtest::temp_dir dir;
    qvtest::recording_dialogs dialogs;
    const std::string input = dir.file("in.pdf");
    // This is 7 below 2147483647: an eighth number counted on from it no longer fits a signed
    // 32-bit integer.
    qvtest::write_file(input, qvtest::document_with_high_number(2147483640, "0 g 10 10 50 80 re f"));
    const std::string partner = dir.file("partner.pdf");
    pdf_builder::simple(1, 150, 150).write(partner);
    EXPECT_EQ(qvtest::engine_rule_broken(input, partner), "");
    for (const std::string& name : qvtest::folder_names(dir.path())) {
        struct stat info {};
        ASSERT_EQ(::stat(dir.file(name).c_str(), &info), 0);
        // A classic table with a 20-byte entry for every number up to this one would take about 43
        // GB.
        EXPECT_LT(info.st_size, 100000) << name;
    }
}

// An output name longer than the folder allows is refused before writing.
TEST(DamagedInputs, OutputNameTooLong)
{
    qvtest::temp_dir dir;
    qvtest::recording_dialogs dialogs;
    // The name has 254 bytes, within the usual Linux limit of 255, so the input can be created
    // while a longer output name cannot.
    const std::string name = std::string(250, 'a') + ".pdf";
    const std::string input = dir.file(name);
    pdf_builder::simple(2, 200, 300).write(input);
    for (const qvtest::writing_engine& engine : qvtest::writing_engines()) {
        if (engine.name != "blank pages")
            continue;
        EXPECT_EQ(engine.run(input, input), std::vector<std::string>{});
        ASSERT_FALSE(dialogs.messages.empty());
        // Error 36 is ENAMETOOLONG on Linux. The message gives the name without its folder.
        EXPECT_EQ(dialogs.messages.back(),
                  "Unable to create " + qv::output_path(name, qv::blank_suffix) + "\rI/O Error Code : 36");
    }
    EXPECT_EQ(qvtest::folder_names(dir.path()), std::vector<std::string>{name});
}

} // namespace

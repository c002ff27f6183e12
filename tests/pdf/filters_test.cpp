#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <map>
#include <thread>
#include <vector>

#include "pdf/filters.h"
#include "pdf/settings.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/encoders.h"
#include "support/recording_dialogs.h"

namespace {

using qvtest::ascii85_encode;
using qvtest::lzw_encode;
using qvtest::lzw_encoded;
using qvtest::pack_codes;

std::string pseudo_random_bytes(std::size_t n, unsigned seed)
{
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        out += static_cast<char>(seed >> 16);
    }
    return out;
}

std::vector<std::pair<int, int>> at9(const std::vector<int>& codes)
{
    std::vector<std::pair<int, int>> out;
    for (int c : codes)
        out.emplace_back(c, 9);
    return out;
}

// What qpdf makes of a stream with the given filter, as an independent reader.
std::string qpdf_decoded(const std::string& filter, const std::string& data, const std::string& parms = "")
{
    qvtest::temp_dir dir;
    qvtest::pdf_builder b = qvtest::pdf_builder::simple(1);
    b.stream(9, "/Filter /" + filter + (parms.empty() ? "" : " /DecodeParms " + parms), data);
    b.write(dir.file("in.pdf"));
    qvtest::run_command("qpdf --show-object=9 --filtered-stream-data " + qvtest::shell_quote(dir.file("in.pdf")) +
                        " > " + qvtest::shell_quote(dir.file("out.bin")));
    return qvtest::read_file(dir.file("out.bin"));
}

} // namespace

TEST(Flate, RoundTripOfBinaryBytes)
{
    std::string data;
    for (int i = 0; i < 3000; ++i)
        data += static_cast<char>((i * 7) & 0xFF);
    const std::string packed = qv::flate_encode(data);
    ASSERT_FALSE(packed.empty());
    EXPECT_EQ(static_cast<unsigned char>(packed[0]), 0x78); // zlib header
    EXPECT_EQ(qv::flate_decode(packed), data);
}

TEST(Flate, DamagedInputs)
{
    EXPECT_FALSE(qv::flate_inflate("not zlib data").has_value());
    std::string text;
    unsigned seed = 1;
    for (int i = 0; i < 10000; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += static_cast<char>('a' + (seed >> 16) % 26);
    }
    const std::string packed = qv::flate_encode(text);
    // Cut short: what inflated so far is kept, nothing crashes.
    const auto partial = qv::flate_inflate(packed.substr(0, packed.size() / 2));
    ASSERT_TRUE(partial.has_value());
    EXPECT_GT(partial->size(), 0u);
    EXPECT_EQ(*partial, text.substr(0, partial->size()));
    EXPECT_EQ(qv::flate_decode(""), "");
}

// The deflate state is kept between streams: each stream must still come out
// as zlib's one-call compression at level 9 makes it, whatever came before it
// and on whichever thread.
TEST(Flate, EachStreamIsCompressedOnItsOwn)
{
    const auto fresh = [](const std::string& data) {
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        std::string out(size, '\0');
        EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                            static_cast<uLong>(data.size()), 9),
                  Z_OK);
        out.resize(size);
        return out;
    };
    const std::vector<std::string> streams = {pseudo_random_bytes(300000, 7), "0 0 1 rg 10 10 100 100 re f",
                                              std::string(), std::string(70000, 'q'), "0 0 1 rg 10 10 100 100 re f"};
    for (const std::string& data : streams)
        EXPECT_EQ(qv::flate_encode(data), fresh(data)) << data.size() << " bytes";
    std::string on_thread;
    std::thread([&] { on_thread = qv::flate_encode(streams[1]); }).join();
    EXPECT_EQ(on_thread, fresh(streams[1]));
}

TEST(Flate, OutputBeyondTheLimitIsRefused)
{
    const std::string packed = qv::flate_encode(std::string(200000, 'x'));
    EXPECT_FALSE(qv::flate_inflate(packed, 100000).has_value());
    EXPECT_EQ(qv::flate_inflate(packed, 200000).value_or(""), std::string(200000, 'x'));
}

TEST(DecodeStream, DispatchesOnTheFilterNameIgnoringCase)
{
    qvtest::recording_dialogs rec;
    qv::reset_settings();
    const std::string hello = "Hello";
    struct row {
        const char* name;
        std::string data;
    };
    const std::vector<row> rows = {
        {"FlateDecode", qv::flate_encode(hello)},
        {"flatedecode", qv::flate_encode(hello)},
        {"FLATEDECODE", qv::flate_encode(hello)},
        {"ASCIIHexDecode", "48656C6C6F>"},
        {"asciihexdecode", "48656c6c6f>"},
        {"ASCII85Decode", "<~87cURDZ~>"},
        {"Ascii85Decode", "87cURDZ"},
        {"LZWDecode", pack_codes(at9({256, 'H', 'e', 'l', 'l', 'o', 257}))},
        {"lzwdecode", pack_codes(at9({256, 'H', 'e', 'l', 'l', 'o', 257}))},
    };
    for (const auto& r : rows) {
        const auto out = qv::decode_stream(r.data, r.name);
        ASSERT_TRUE(out.has_value()) << r.name;
        EXPECT_EQ(*out, hello) << r.name;
    }
    for (const char* unknown : {"", "DCTDecode", "RunLengthDecode", "Flate", "FlateDecodeX", "/FlateDecode"})
        EXPECT_FALSE(qv::decode_stream("abc", unknown).has_value()) << unknown;
    // Damaged Flate data is no unknown filter: it decodes to what inflated, here nothing.
    EXPECT_EQ(qv::decode_stream("not zlib", "FlateDecode"), std::optional<std::string>(""));
    // Unknown names never speak; only the LZW rows gave the one notice.
    EXPECT_EQ(rec.messages.size(), 1u);
}

TEST(DecodeStream, LzwNoticeOncePerToolOpening)
{
    qvtest::recording_dialogs rec;
    qv::reset_settings();
    const std::string data = pack_codes(at9({256, 'A', 257}));
    qv::decode_stream(qv::flate_encode("x"), "FlateDecode");
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_FALSE(qv::settings().lzw_warned);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(qv::decode_stream(data, "LZWDecode").value_or(""), "A");
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "This PDF uses a filter that is supported but not fully tested.\rPlease check output.");
    EXPECT_TRUE(qv::settings().lzw_warned);
    // A tool button in the main menu clears the flag: the next LZW stream warns again.
    qv::settings().lzw_warned = false;
    qv::decode_stream(data, "LZWDecode");
    EXPECT_EQ(rec.messages.size(), 2u);
}

TEST(AsciiHex, Cases)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"48656C6C6F>", "Hello"},
        {"48 65\r\n6c\t6C 6f >", "Hello"}, // white space between digits, either case
        {"414>", std::string("A@")},        // an odd last digit counts as followed by 0
        {"41", "A"},                        // no closing ">"
        {"4142>4344", "AB"},                // nothing after ">"
        {"41G42", "A"},                     // a character that is no digit ends the data
        {"FF80>", "\xFF\x80"},
        {"", ""},
        {">", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(qv::ascii_hex_decode(in), out) << in;
}

TEST(Ascii85, Cases)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"87cURD]i,\"Ebo80", "Hello World!"},
        {"<~87cURD]i,\"Ebo80~>", "Hello World!"},
        {"87cUR\rD]i,\"\nEbo\r\n80", "Hello World!"}, // CR, LF and CR LF breaks
        {"<~87cURD]i,\"Ebo80~>\r\n", "Hello World!"},   // a line break after the end marker
        {"87 cUR\tD]i,\"Ebo80", "Hello World!"},        // blanks and tabs are skipped
        {"87cURD]i,\"Ebo80~>garbage", "Hello World!"},  // nothing after the end marker
        {"s8W-!", std::string(4, '\xFF')},             // the largest group value
        {"9jqo^", "Man "},
        {"9jqo", "Man"},     // a last group of 4 gives 3 bytes
        {"9jq", "Ma"},       // of 3 gives 2
        {"9j", "M"},         // of 2 gives 1
        {"9jqo^9", "Man "},  // of 1 gives none
        {"", ""},
        {"<~~>", ""},
        {"z", std::string(4, '\0')},
        {"9jqo^zz9jqo^", "Man " + std::string(8, '\0') + "Man "},
        {"9jzqo^", "M"},     // "z" inside a group is damage: the group so far is the last one
        {"9jqo^\x7F" "9jqo^", "Man "},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(qv::ascii85_decode(in), out) << in;
}

TEST(Ascii85, HighBytesAndAllLengthsAgreeWithQpdf)
{
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 255u, 1000u}) {
        std::string data = pseudo_random_bytes(n, static_cast<unsigned>(n) + 3);
        if (n >= 8)
            data.replace(4, 4, std::string(4, '\0')); // a "z" group
        const std::string encoded = ascii85_encode(data) + "~>";
        EXPECT_EQ(qv::ascii85_decode(encoded), data) << n;
        if (n == 1000) {
            EXPECT_EQ(qpdf_decoded("ASCII85Decode", encoded), data);
        }
    }
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += static_cast<char>(i);
    EXPECT_EQ(qv::ascii85_decode(ascii85_encode(all)), all);
}

TEST(Lzw, PublishedExample)
{
    const std::string data = pack_codes(at9({256, 45, 258, 258, 65, 259, 66, 257}));
    EXPECT_EQ(qv::lzw_decode(data), "-----A---B");
    EXPECT_EQ(qv::lzw_decode(data + "trailing bytes after the end code"), "-----A---B");
}

TEST(Lzw, DamagedAndUnusualData)
{
    const std::vector<std::pair<std::vector<int>, std::string>> cases = {
        {{256, 45, 258, 258, 65}, "-----A"},         // no end code: up to the last complete code
        {{45, 258, 257}, "---"},                      // no leading clear code: read as if there were one
        {{256, 256, 'A', 257}, "A"},                  // two clear codes
        {{256, 300, 'A', 257}, ""},                   // a table code right after a clear code
        {{256, 'A', 'B', 256, 'C', 258, 257}, "ABCCC"}, // a clear code mid-stream starts a fresh table
        {{256, 'A', 400, 257}, "AAA"},                // a code far beyond the table: previous plus its first byte
        {{256, 257}, ""},
    };
    for (const auto& [codes, out] : cases)
        EXPECT_EQ(qv::lzw_decode(pack_codes(at9(codes))), out);
    EXPECT_EQ(qv::lzw_decode(""), "");
    EXPECT_EQ(qv::lzw_decode("\x80"), ""); // fewer bits than a code
}

TEST(Lzw, WidthChangesAndFullTableAgreeWithQpdf)
{
    // Enough varied data to fill the table twice, with 12-bit codes sent after it is full.
    std::string text;
    unsigned seed = 7;
    for (int i = 0; i < 60000; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += static_cast<char>("abcdefgh \xE9\xFF"[(seed >> 16) % 10]);
    }
    // Cleared as soon as the table is full, as encoders do: qpdf reads the same.
    const lzw_encoded enc = lzw_encode(text, 0);
    EXPECT_GT(enc.codes_per_width.at(10), 0);
    EXPECT_GT(enc.codes_per_width.at(11), 0);
    EXPECT_GT(enc.codes_per_width.at(12), 0);
    EXPECT_TRUE(qv::lzw_decode(enc.bytes) == text);
    EXPECT_TRUE(qpdf_decoded("LZWDecode", enc.bytes) == text);
    // 12-bit codes go on after the table is full, adding nothing (qpdf refuses these).
    const lzw_encoded frozen = lzw_encode(text, 500);
    EXPECT_GT(frozen.codes_per_width.at(12), enc.codes_per_width.at(12) + 500);
    EXPECT_TRUE(qv::lzw_decode(frozen.bytes) == text);
}

TEST(Lzw, OutputBeyondTheLimitIsRefused)
{
    const std::string data = lzw_encode(std::string(50000, 'a'), 0).bytes;
    EXPECT_EQ(qv::lzw_inflate(data).value_or(""), std::string(50000, 'a'));
    EXPECT_FALSE(qv::lzw_inflate(data, 49999).has_value());
}

TEST(Decoders, ArbitraryBytesNeverBreakThem)
{
    qvtest::recording_dialogs rec;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        const std::string junk = pseudo_random_bytes(seed * 7, seed);
        for (const char* name : {"FlateDecode", "ASCIIHexDecode", "ASCII85Decode", "LZWDecode"})
            EXPECT_TRUE(qv::decode_stream(junk, name).has_value());
    }
}

// ---------------------------------------------------------------------------
// Predictors

struct predictor_case {
    const char* what;
    qvtest::predictor_form form;
};
void PrintTo(const predictor_case& c, std::ostream* out) { *out << c.what; }

class Predictor : public testing::TestWithParam<predictor_case> {};

// Rows written by the encoder of the tests come back as they were, a last
// row cut short included; for 8 bits a row, qpdf reads the same bytes.
TEST_P(Predictor, UndoesWhatTheEncoderWrote)
{
    const qvtest::predictor_form& form = GetParam().form;
    const qv::predictor_parms parms{form.predictor, form.colors, form.bits, form.columns};
    const std::size_t row = static_cast<std::size_t>((form.colors * form.bits * form.columns + 7) / 8);
    const std::string data = pseudo_random_bytes(row * 7, static_cast<unsigned>(row));
    const std::string coded = qvtest::predicted(data, form);
    const qv::unpredicted back = qv::undo_predictor(coded, parms);
    EXPECT_EQ(back.bad_row, 0);
    EXPECT_EQ(back.data, data);
    // Cut within the last row: what stands before the cut is read (a
    // 16-bit sample cut in two cannot be).
    const std::size_t cut = coded.size() - row / 2 - 1;
    const std::size_t whole = form.predictor == 2 ? cut - (form.bits == 16 ? cut % 2 : 0) : cut - 7;
    EXPECT_EQ(qv::undo_predictor(coded.substr(0, cut), parms).data.substr(0, whole), data.substr(0, whole));
    if (form.bits == 8) {
        const std::string dict = "<</Predictor " + std::to_string(form.predictor) + " /Colors " +
                                 std::to_string(form.colors) + " /Columns " + std::to_string(form.columns) + ">>";
        EXPECT_EQ(qpdf_decoded("FlateDecode", qv::flate_encode(coded), dict), data);
    }
}

qvtest::predictor_form form(int predictor, int colors, int bits, long columns, std::vector<int> tags = {})
{
    return {predictor, colors, bits, columns, std::move(tags)};
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Predictor,
    testing::Values(predictor_case{"TIFF, 8 bits, one colour", form(2, 1, 8, 11)},
                    predictor_case{"TIFF, 8 bits, three colours", form(2, 3, 8, 5)},
                    predictor_case{"TIFF, 16 bits, two colours", form(2, 2, 16, 3)},
                    predictor_case{"TIFF, 4 bits, three colours", form(2, 3, 4, 5)},
                    predictor_case{"TIFF, 2 bits, one colour", form(2, 1, 2, 13)},
                    predictor_case{"TIFF, 1 bit, one colour", form(2, 1, 1, 21)},
                    predictor_case{"PNG None", form(12, 1, 8, 5, {0})},
                    predictor_case{"PNG Sub, three colours", form(12, 3, 8, 4, {1})},
                    predictor_case{"PNG Up", form(12, 1, 8, 55, {2})},
                    predictor_case{"PNG Average, two colours", form(12, 2, 8, 6, {3})},
                    predictor_case{"PNG Paeth, three colours", form(12, 3, 8, 5, {4})},
                    predictor_case{"PNG, every tag by turns, 16 bits", form(15, 1, 16, 4, {4, 0, 3, 1, 2})},
                    predictor_case{"PNG, every tag by turns, 2 bits", form(10, 3, 2, 9, {1, 4, 3, 2, 0})}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Predictor, WorkedRows)
{
    // Sub adds the byte one pixel back, Up the byte above, Average half
    // their sum, Paeth the nearest of left, above and upper left to their sum
    // less the upper left; TIFF adds the sample `colors` back.
    const auto png = [](const std::string& data, long colors, long columns) {
        return qv::undo_predictor(data, {12, colors, 8, columns});
    };
    EXPECT_EQ(png(std::string("\x01\x01\x01\x01", 4), 1, 3).data, std::string("\x01\x02\x03", 3));
    EXPECT_EQ(png(std::string("\x00\x0a\x14\x02\x01\x01", 6), 1, 2).data, std::string("\x0a\x14\x0b\x15", 4));
    EXPECT_EQ(png(std::string("\x00\x0a\x14\x03\x01\x01", 6), 1, 2).data, std::string("\x0a\x14\x06\x0e", 4));
    EXPECT_EQ(png(std::string("\x00\x0a\x14\x04\x01\x01", 6), 1, 2).data, std::string("\x0a\x14\x0b\x15", 4));
    EXPECT_EQ(qv::undo_predictor(std::string("\x01\x02\x03\x01\x01\x01", 6), {2, 3, 8, 2}).data,
              std::string("\x01\x02\x03\x02\x03\x04", 6));
    // A tag beyond 4 ends the data; the rows before it stand.
    const qv::unpredicted bad = png(std::string("\x02\x07\x05\x07", 4), 1, 1);
    EXPECT_EQ(bad.bad_row, 2);
    EXPECT_EQ(bad.data, "\x07");
    // Parameters PDF does not define are refused; absent ones take their defaults.
    EXPECT_FALSE(qv::read_predictor_parms("<</Predictor 3>>"));
    EXPECT_FALSE(qv::read_predictor_parms("<</Predictor 12 /BitsPerComponent 3>>"));
    EXPECT_FALSE(qv::read_predictor_parms("<</Predictor 12 /Columns 0>>"));
    const auto defaults = qv::read_predictor_parms("<</Predictor 12>>");
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->colors * 100 + defaults->bits * 10 + defaults->columns, 181);
    // A damaged /Columns asks for far more than the data: nothing is read past it.
    EXPECT_EQ(qv::undo_predictor(std::string("\x01\x01\x01", 3), {12, 1 << 30, 16, 1L << 40}).data, "\x01\x01");
}

TEST(BinaryDigits, Cases)
{
    EXPECT_EQ(qv::binary_digits(5, 8), "00000101");
    EXPECT_EQ(qv::binary_digits(300, 8), "100101100");
    EXPECT_EQ(qv::binary_digits(0, 0), "0");
    EXPECT_EQ(qv::binary_digits(0, 3), "000");
    EXPECT_EQ(qv::binary_digits(255, 8), "11111111");
    EXPECT_EQ(qv::binary_digits(-1, 8), std::string(32, '1'));
}

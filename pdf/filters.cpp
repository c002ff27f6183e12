#include "pdf/filters.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "pdf/dialogs.h"
#include "pdf/lexer.h"
#include "pdf/settings.h"
#include "pdf/toolkit.h"

namespace qv {
namespace {

enum class inflate_status { ok, invalid, too_large };

inflate_status inflate_into(const std::string& data, std::size_t limit, std::string& out)
{
    out.clear();
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return inflate_status::invalid;
    char chunk[65536];
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    int rc = Z_OK;
    bool produced_any = false;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<Bytef*>(chunk);
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        const std::size_t n = sizeof chunk - zs.avail_out;
        if (n) {
            produced_any = true;
            if (n > limit - out.size()) {
                inflateEnd(&zs);
                out.clear();
                return inflate_status::too_large;
            }
            out.append(chunk, n);
        }
        if (rc == Z_BUF_ERROR && zs.avail_in == 0)
            break; // truncated input: keep what inflated
        if (rc == Z_OK && n == 0 && zs.avail_in == 0)
            break;
    }
    inflateEnd(&zs);
    if (rc == Z_STREAM_END || ((rc == Z_BUF_ERROR || rc == Z_OK) && produced_any))
        return inflate_status::ok;
    if (rc == Z_DATA_ERROR && produced_any)
        return inflate_status::ok; // a damaged tail (a bad checksum, for instance) keeps the data before it
    out.clear();
    return inflate_status::invalid;
}


bool equals_ignoring_case(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return i == a.size() && !b[i];
}

void show_lzw_notice_once()
{
    if (settings().lzw_warned)
        return;
    show_message("This PDF uses a filter that is supported but not fully tested.\rPlease check output.");
    settings().lzw_warned = true;
}

} // namespace

std::optional<std::string> flate_inflate(const std::string& data, std::size_t limit)
{
    std::string out;
    if (inflate_into(data, limit, out) != inflate_status::ok)
        return std::nullopt;
    return out;
}

std::string flate_decode(const std::string& data) { return flate_inflate(data).value_or(std::string{}); }

namespace {

// A level-9 deflate state kept for the thread's next stream. A fresh one is
// some 270 KB of newly zeroed memory, which the allocator hands back to the
// system between two page forms: for a page's small drawing that cost most
// of the run. Reset, it compresses exactly as a fresh one does.
struct deflater {
    z_stream zs{};
    bool ready = false;
    deflater() { ready = deflateInit(&zs, 9) == Z_OK; }
    ~deflater()
    {
        if (ready)
            deflateEnd(&zs);
    }
    deflater(const deflater&) = delete;
    deflater& operator=(const deflater&) = delete;
};

} // namespace

std::string flate_encode(const std::string& content)
{
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    std::string out(size, '\0');
    thread_local deflater d;
    if (d.ready && content.size() <= std::numeric_limits<uInt>::max() && size <= std::numeric_limits<uInt>::max() &&
        deflateReset(&d.zs) == Z_OK) {
        d.zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
        d.zs.avail_in = static_cast<uInt>(content.size());
        d.zs.next_out = reinterpret_cast<Bytef*>(out.data());
        d.zs.avail_out = static_cast<uInt>(size);
        if (deflate(&d.zs, Z_FINISH) != Z_STREAM_END)
            return {};
        out.resize(d.zs.total_out);
        return out;
    }
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(content.data()),
                  static_cast<uLong>(content.size()), 9) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

std::optional<std::string> decode_stream(const std::string& data, const std::string& filter_name)
{
    if (equals_ignoring_case(filter_name, "FlateDecode")) {
        std::string out;
        // Damaged data gives what inflated (possibly nothing); only an oversized stream is refused.
        if (inflate_into(data, max_decoded_size, out) == inflate_status::too_large)
            return std::nullopt;
        return out;
    }
    if (equals_ignoring_case(filter_name, "ASCIIHexDecode"))
        return ascii_hex_decode(data);
    if (equals_ignoring_case(filter_name, "ASCII85Decode"))
        return ascii85_decode(data);
    if (equals_ignoring_case(filter_name, "LZWDecode")) {
        show_lzw_notice_once();
        return lzw_inflate(data);
    }
    return std::nullopt;
}

std::string ascii_hex_decode(const std::string& data)
{
    std::string out;
    out.reserve(data.size() / 2 + 1);
    int high = -1;
    for (const char ch : data) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (is_pdf_white(c))
            continue;
        const int v = hex_digit_value(c);
        if (v < 0)
            break; // ">" closes the data; anything else is damage, and nothing after it is trusted
        if (high < 0) {
            high = v;
        } else {
            out += static_cast<char>(high * 16 + v);
            high = -1;
        }
    }
    if (high >= 0)
        out += static_cast<char>(high * 16);
    return out;
}

std::string ascii85_decode(const std::string& data)
{
    std::string out;
    out.reserve(data.size() / 5 * 4 + 4);
    std::size_t i = 0;
    if (data.size() >= 2 && data[0] == '<' && data[1] == '~')
        i = 2;
    std::uint32_t digits[5];
    int count = 0;
    auto flush_group = [&](int n) {
        // Missing digits count as "u" (84); the group gives n - 1 bytes.
        for (int k = n; k < 5; ++k)
            digits[k] = 84;
        std::uint32_t value = 0; // wraps modulo 2^32 for out-of-range groups, as the decoder always did
        for (int k = 0; k < 5; ++k)
            value = value * 85u + digits[k];
        const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                               static_cast<char>(value >> 8), static_cast<char>(value)};
        out.append(bytes, static_cast<std::size_t>(n - 1));
    };
    for (; i < data.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (is_pdf_white(c))
            continue;
        if (c >= '!' && c <= 'u') {
            digits[count++] = c - 33u;
            if (count == 5) {
                flush_group(5);
                count = 0;
            }
            continue;
        }
        if (c == 'z' && count == 0) {
            out.append(4, '\0');
            continue;
        }
        break; // "~" ends the data; any other character is damage and ends it as well
    }
    if (count > 1)
        flush_group(count);
    return out;
}

std::optional<std::string> lzw_inflate(const std::string& data, std::size_t limit)
{
    constexpr int clear_code = 256;
    constexpr int end_code = 257;
    constexpr int last_entry = 4094;

    // Every table entry above 257 is a run of bytes that already stands in the
    // output, so it is kept as the run's offset and length there.
    struct entry {
        std::size_t offset;
        std::size_t length;
    };
    std::vector<entry> table;
    table.reserve(last_entry + 1);

    std::string out;
    const std::size_t total_bits = data.size() * 8;
    std::size_t bit = 0;
    auto read_code = [&](int width, int& code) {
        if (total_bits - bit < static_cast<std::size_t>(width))
            return false;
        int value = 0;
        for (int k = 0; k < width; ++k, ++bit) {
            const unsigned char byte = static_cast<unsigned char>(data[bit >> 3]);
            value = (value << 1) | ((byte >> (7 - (bit & 7))) & 1);
        }
        code = value;
        return true;
    };

    int width = 9;
    bool adding = true;
    bool have_previous = false; // false right after a clear code
    entry previous{0, 0};
    auto reset = [&] {
        table.assign(258, entry{0, 0});
        width = 9;
        adding = true;
        have_previous = false;
    };
    reset(); // data without a leading clear code is read as if it had one

    int code = 0;
    while (read_code(width, code)) {
        if (code == clear_code) {
            reset();
            continue;
        }
        if (code == end_code)
            break;
        const std::size_t start = out.size();
        if (code < 256) {
            if (out.size() + 1 > limit)
                return std::nullopt;
            out += static_cast<char>(code);
        } else if (!have_previous) {
            break; // a table code right after a clear code: the data is damaged
        } else {
            // A known entry, or (any code beyond the table) the previous run plus its first byte.
            const bool known = code < static_cast<int>(table.size());
            const entry run = known ? table[static_cast<std::size_t>(code)] : entry{previous.offset, previous.length};
            const std::size_t length = known ? run.length : run.length + 1;
            if (length > limit - out.size())
                return std::nullopt;
            // Appending byte by byte keeps the source valid while the output grows.
            for (std::size_t k = 0; k < run.length; ++k)
                out += out[run.offset + k];
            if (!known)
                out += out[previous.offset];
        }
        if (have_previous && adding) {
            // The previous run is followed in the output by the first byte of this one.
            table.push_back(entry{previous.offset, previous.length + 1});
            const int last = static_cast<int>(table.size()) - 1;
            if (last >= last_entry)
                adding = false;
            else if (last >= 2046)
                width = 12;
            else if (last >= 1022)
                width = 11;
            else if (last >= 510)
                width = 10;
        }
        previous = entry{start, out.size() - start};
        have_previous = true;
    }
    return out;
}

std::string lzw_decode(const std::string& data) { return lzw_inflate(data).value_or(std::string{}); }

std::optional<predictor_parms> read_predictor_parms(const std::string& parms, const value_lookup& value_of)
{
    predictor_parms p;
    bool readable = true;
    auto read = [&](const char* key, long& value) {
        std::optional<std::string> text = dict_value(parms, key);
        if (text->empty())
            return;
        if (value_of)
            text = value_of(*text);
        if (text && *text == "null")
            return;
        // Only a whole number: "6 0 R" read as it stands would give 6 (rows of
        // a wrong width decode to garbage that nothing tells from a drawing).
        if (!text) {
            readable = false;
            return;
        }
        pdf_lexer lexer(*text);
        const pdf_token number = lexer.next();
        if (!lexer.is_integer(number) || lexer.next().kind != pdf_token_kind::end) {
            readable = false;
            return;
        }
        value = integer_value(*text);
    };
    read("Predictor", p.predictor);
    read("Colors", p.colors);
    read("BitsPerComponent", p.bits);
    read("Columns", p.columns);
    if (!readable)
        return std::nullopt;
    const bool known_predictor = p.predictor == 1 || p.predictor == 2 || (p.predictor >= 10 && p.predictor <= 15);
    const bool known_bits = p.bits == 1 || p.bits == 2 || p.bits == 4 || p.bits == 8 || p.bits == 16;
    if (!known_predictor || !known_bits || p.colors < 1 || p.columns < 1)
        return std::nullopt;
    return p;
}

namespace {

// Bytes a row holds, at most `cap` (a damaged /Columns may ask for far more than the data).
std::size_t row_bytes(const predictor_parms& p, std::size_t cap)
{
    // Held to 2^16 colours, 2^40 columns and 16 bits: the product fits 64 bits.
    const auto colors = static_cast<std::uint64_t>(std::min(p.colors, 1L << 16));
    const auto columns = static_cast<std::uint64_t>(std::min(p.columns, 1L << 40));
    const std::uint64_t bits = colors * columns * static_cast<std::uint64_t>(p.bits);
    const std::uint64_t bytes = (bits + 7) / 8;
    return static_cast<std::size_t>(std::min<std::uint64_t>(bytes, cap));
}

unsigned char paeth(unsigned char a, unsigned char b, unsigned char c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// One TIFF row in place: each sample plus the sample `colors` before it, modulo its width.
void undo_tiff_row(unsigned char* row, std::size_t length, const predictor_parms& p)
{
    const auto colors = static_cast<std::size_t>(std::min(p.colors, 1L << 16));
    if (p.bits == 8) {
        for (std::size_t c = colors; c < length; ++c)
            row[c] = static_cast<unsigned char>(row[c] + row[c - colors]);
        return;
    }
    if (p.bits == 16) {
        const std::size_t step = 2 * colors;
        for (std::size_t c = step; c + 1 < length; c += 2) {
            const unsigned sum = ((row[c] << 8 | row[c + 1]) + (row[c - step] << 8 | row[c - step + 1])) & 0xFFFF;
            row[c] = static_cast<unsigned char>(sum >> 8);
            row[c + 1] = static_cast<unsigned char>(sum);
        }
        return;
    }
    // 1, 2 or 4 bits: samples packed from the high bit down.
    const auto bits = static_cast<std::size_t>(p.bits);
    const unsigned mask = (1u << bits) - 1;
    auto sample = [&](std::size_t i) {
        const std::size_t bit = i * bits;
        return (row[bit / 8] >> (8 - bits - bit % 8)) & mask;
    };
    const std::size_t samples = length * 8 / bits;
    for (std::size_t i = colors; i < samples; ++i) {
        const unsigned value = (sample(i) + sample(i - colors)) & mask;
        const std::size_t bit = i * bits;
        const unsigned shift = static_cast<unsigned>(8 - bits - bit % 8);
        row[bit / 8] = static_cast<unsigned char>((row[bit / 8] & ~(mask << shift)) | (value << shift));
    }
}

} // namespace

unpredicted undo_predictor(std::string_view data, const predictor_parms& p)
{
    unpredicted out;
    if (p.predictor == 1) {
        out.data.assign(data);
        return out;
    }
    const std::size_t width = std::max<std::size_t>(1, row_bytes(p, data.size()));
    if (p.predictor == 2) {
        out.data.assign(data);
        auto* bytes = reinterpret_cast<unsigned char*>(out.data.data());
        for (std::size_t at = 0; at < out.data.size(); at += width)
            undo_tiff_row(bytes + at, std::min(width, out.data.size() - at), p);
        return out;
    }
    // PNG: a tag byte, then the row; `a` is the byte one pixel back, `b` the byte above.
    const auto pixel = static_cast<std::size_t>(std::max(1L, (std::min(p.colors, 1L << 16) * p.bits + 7) / 8));
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    std::vector<unsigned char> above(width, 0);
    std::vector<unsigned char> row(width, 0);
    out.data.reserve(data.size() - data.size() / (width + 1));
    long number = 0;
    for (std::size_t at = 0; at < data.size(); at += width + 1) {
        ++number;
        const unsigned char tag = in[at];
        if (tag > 4) {
            out.bad_row = number;
            return out;
        }
        const std::size_t length = std::min(width, data.size() - at - 1);
        const unsigned char* raw = in + at + 1;
        for (std::size_t c = 0; c < length; ++c) {
            const unsigned char a = c >= pixel ? row[c - pixel] : 0;
            const unsigned char b = above[c];
            const unsigned char ul = c >= pixel ? above[c - pixel] : 0;
            unsigned char guess = 0;
            switch (tag) {
            case 1: guess = a; break;
            case 2: guess = b; break;
            case 3: guess = static_cast<unsigned char>((a + b) / 2); break;
            case 4: guess = paeth(a, b, ul); break;
            default: break;
            }
            row[c] = static_cast<unsigned char>(raw[c] + guess);
        }
        out.data.append(reinterpret_cast<const char*>(row.data()), length);
        std::swap(above, row);
    }
    return out;
}

std::string binary_digits(std::int32_t value, std::int32_t width)
{
    std::uint32_t v = static_cast<std::uint32_t>(value);
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + (v & 1)));
        v >>= 1;
    } while (v);
    if (width > 0 && digits.size() < static_cast<std::size_t>(width))
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

} // namespace qv

/*
 * Turns plain bytes into coded streams for filter tests. The LZW side first gathers pairs of code
 * and width and then hands the whole list to the bit packer, so each width is settled before a bit
 * is written. ASCII85 and the predictors work straight from bytes to bytes, in groups of four and
 * in rows. The functions share no state, so a test can chain them, for example a predictor and
 * then LZW.
 */
#include "support/encoders.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace qvtest {

std::string pack_codes(const std::vector<std::pair<int, int>>& codes_and_widths)
{
    // At most 7 bits wait in acc between codes, so widths up to 25 fit its 32 bits. A code must
    // fit its width, or it would spill into the bits before it. Codes 256 and 257 at 9 bits give
    // the bytes 80 40 40 in hex, the last one filled up with zero bits.
    std::string out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (const auto& [code, width] : codes_and_widths) {
        acc = (acc << width) | static_cast<std::uint32_t>(code);
        bits += width;
        while (bits >= 8) {
            out += static_cast<char>(acc >> (bits - 8));
            bits -= 8;
        }
        acc &= (1u << bits) - 1;
    }
    if (bits > 0)
        out += static_cast<char>(acc << (8 - bits));
    return out;
}

lzw_encoded lzw_encode(const std::string& data, int frozen_codes)
{
    std::vector<std::pair<int, int>> codes;
    std::map<std::string, int> dict;
    int next = 258;
    int width = 9;
    // The decoder's newest entry, which runs one behind the encoder's: the first code after a
    // clear adds nothing there, since an entry needs a previous code. The width follows this
    // count, so the 254th code after a clear brings it to 510 and the next code takes 10 bits.
    int decoder_last = 257;
    bool decoder_has_previous = false;
    int frozen_sent = 0;
    auto reset = [&] {
        dict.clear();
        for (int i = 0; i < 256; ++i)
            dict[std::string(1, static_cast<char>(i))] = i;
        next = 258;
        width = 9;
        decoder_last = 257;
        decoder_has_previous = false;
        frozen_sent = 0;
    };
    auto emit = [&](int code) {
        codes.emplace_back(code, width);
        if (decoder_has_previous && decoder_last < 4094)
            ++decoder_last;
        decoder_has_previous = true;
        width = decoder_last >= 2046 ? 12 : decoder_last >= 1022 ? 11 : decoder_last >= 510 ? 10 : 9;
    };
    reset();
    // Clear codes bypass emit because they make no table entry in the decoder.
    codes.emplace_back(256, 9);
    std::string w;
    for (const char c : data) {
        std::string wc = w + c;
        if (dict.count(wc)) {
            w = wc;
            continue;
        }
        emit(dict[w]);
        if (next <= 4094) {
            // The last entry made is 4094; from then on each code sent counts towards
            // frozen_codes. With 0 or 1 the clear follows the first such code, at the width still
            // in force, and reset then returns to 9 bits.
            dict[wc] = next++;
        } else if (++frozen_sent >= frozen_codes) {
            codes.emplace_back(256, width);
            reset();
        }
        w = std::string(1, c);
    }
    // Empty data leave w empty, and the stream is then just a clear and an end code.
    if (!w.empty())
        emit(dict[w]);
    codes.emplace_back(257, width);
    lzw_encoded result;
    result.bytes = pack_codes(codes);
    for (const auto& [code, wd] : codes)
        ++result.codes_per_width[wd];
    return result;
}

std::string ascii85_encode(const std::string& data)
{
    std::string out;
    for (std::size_t i = 0; i < data.size(); i += 4) {
        const std::size_t n = std::min<std::size_t>(4, data.size() - i);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k)
            v = v << 8 | (k < n ? static_cast<unsigned char>(data[i + k]) : 0u);
        // Only a full group of zeros becomes z. A short one is spelled out, since its length tells
        // how many bytes it holds: one zero byte gives two exclamation marks, and the byte A gives
        // 5l.
        if (n == 4 && v == 0) {
            out += 'z';
            continue;
        }
        char group[5];
        for (int k = 4; k >= 0; --k) {
            group[k] = static_cast<char>('!' + v % 85);
            v /= 85;
        }
        out.append(group, n + 1);
    }
    return out;
}

std::string predicted(const std::string& data, const predictor_form& form)
{
    const std::size_t row = static_cast<std::size_t>((form.colors * form.bits * form.columns + 7) / 8);
    std::string out;
    std::string above(row, '\0');
    for (std::size_t at = 0, r = 0; at < data.size(); at += row, ++r) {
        std::string raw = data.substr(at, row);
        raw.resize(row, '\0');
        // The padding bits at a row's end are coded as samples too. Differences wrap within the
        // sample's bits: with 8 bits, 10 after 250 is stored as 16.
        if (form.predictor == 2) {
            // Samples of `bits` bits, read and written from the high bit down.
            const std::size_t count = row * 8 / static_cast<std::size_t>(form.bits);
            auto sample = [&](const std::string& bytes, std::size_t i) {
                unsigned value = 0;
                for (int b = 0; b < form.bits; ++b) {
                    const std::size_t bit = i * static_cast<std::size_t>(form.bits) + static_cast<std::size_t>(b);
                    value = (value << 1) | ((static_cast<unsigned char>(bytes[bit / 8]) >> (7 - bit % 8)) & 1u);
                }
                return value;
            };
            std::string coded(row, '\0');
            const unsigned mask = (1u << form.bits) - 1;
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t back = static_cast<std::size_t>(form.colors);
                const unsigned value = (sample(raw, i) - (i >= back ? sample(raw, i - back) : 0)) & mask;
                for (int b = 0; b < form.bits; ++b) {
                    const std::size_t bit = i * static_cast<std::size_t>(form.bits) + static_cast<std::size_t>(b);
                    if ((value >> (form.bits - 1 - b)) & 1u)
                        coded[bit / 8] = static_cast<char>(static_cast<unsigned char>(coded[bit / 8]) | (0x80u >> (bit % 8)));
                }
            }
            out += coded;
            continue;
        }
        // Every predictor other than 2 comes here, and the tags alone choose how a row is coded.
        const int tag = form.tags.empty() ? 2 : form.tags[r % form.tags.size()];
        out += static_cast<char>(tag);
        const std::size_t pixel = static_cast<std::size_t>(std::max(1, form.colors * form.bits / 8));
        for (std::size_t c = 0; c < row; ++c) {
            // Neighbours come from the raw rows, which is what a decoder has restored by then.
            // Left of the row and above the first row they count as 0.
            const int a = c >= pixel ? static_cast<unsigned char>(raw[c - pixel]) : 0;
            const int b = static_cast<unsigned char>(above[c]);
            const int ul = c >= pixel ? static_cast<unsigned char>(above[c - pixel]) : 0;
            int guess = 0;
            if (tag == 1)
                guess = a;
            else if (tag == 2)
                guess = b;
            else if (tag == 3)
                guess = (a + b) / 2;
            else if (tag == 4) {
                const int p = a + b - ul;
                const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - ul);
                // Ties go to the left byte, then the one above, as the decoder must also choose.
                // Left 10, above 20 and upper left 12 give p = 18 with distances 8, 2 and 6, so
                // the guess is 20.
                guess = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : ul);
            }
            out += static_cast<char>(static_cast<unsigned char>(raw[c]) - guess);
        }
        above = raw;
    }
    return out;
}

} // namespace qvtest

#include "support/encoders.h"

#include <algorithm>
#include <cstdint>

namespace qvtest {

std::string pack_codes(const std::vector<std::pair<int, int>>& codes_and_widths)
{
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
            dict[wc] = next++;
        } else if (++frozen_sent >= frozen_codes) {
            codes.emplace_back(256, width);
            reset();
        }
        w = std::string(1, c);
    }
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

} // namespace qvtest

#include "pdf/filters.h"

#include <zlib.h>

namespace qv {

std::optional<std::string> flate_inflate(const std::string& data)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return std::nullopt;
    std::string out;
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
            out.append(chunk, n);
        }
        if (out.size() > max_decoded_size) {
            inflateEnd(&zs);
            return std::nullopt;
        }
        if (rc == Z_BUF_ERROR && zs.avail_in == 0)
            break; // truncated input: keep what inflated
        if (rc == Z_OK && n == 0 && zs.avail_in == 0)
            break;
    }
    inflateEnd(&zs);
    if (rc == Z_STREAM_END || ((rc == Z_BUF_ERROR || rc == Z_OK) && produced_any))
        return out;
    if (rc == Z_DATA_ERROR && produced_any)
        return out; // a damaged tail (a bad checksum, for instance) keeps the data before it
    return std::nullopt;
}

std::string flate_decode(const std::string& data) { return flate_inflate(data).value_or(std::string{}); }

std::string flate_encode(const std::string& content)
{
    uLongf size = compressBound(static_cast<uLong>(content.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(content.data()),
                  static_cast<uLong>(content.size()), 9) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

} // namespace qv

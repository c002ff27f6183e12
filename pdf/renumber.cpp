#include "pdf/renumber.h"

#include "pdf/arrays.h"
#include "pdf/lexer.h"

namespace qv {
namespace {

// Appends text from `from` on with each reference renumbered, up to the end
// or a stream keyword (which stays with its data as it is); gives where the
// copy stopped, so that the caller appends the rest as it stands.
std::size_t append_renumbered(std::string_view text, std::size_t from, number_map& map, std::string& out)
{
    std::size_t copied = from;
    each_value_reference(text, from, [&](const placed_reference& r) {
        out.append(text, copied, r.where.begin - copied);
        // No object has a negative generation: such a reference names nothing.
        const long m = r.names_object ? map.new_number(r.reference.number) : -1;
        out += m < 0 ? std::string("null") : std::to_string(m) + " 0 R";
        copied = r.where.end;
    });
    return copied;
}

} // namespace

std::optional<std::string> renumbered_head(std::string_view object, long number, number_map& map, std::size_t& rest)
{
    const std::optional<pdf_object_header> header = read_object_header(object);
    if (!header)
        return std::nullopt;
    std::string out = std::to_string(number) + " 0 obj";
    rest = append_renumbered(object, header->end, map, out);
    return out;
}

std::optional<std::string> renumber_object(std::string_view object, long number, number_map& map)
{
    std::size_t rest = 0;
    std::optional<std::string> out = renumbered_head(object, number, map, rest);
    if (out)
        out->append(object.substr(rest));
    return out;
}

std::string renumber_value(const std::string& value, number_map& map)
{
    std::string out;
    const std::size_t rest = append_renumbered(value, 0, map, out);
    out.append(value, rest, std::string::npos);
    return out;
}

} // namespace qv

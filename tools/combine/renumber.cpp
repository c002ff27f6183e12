#include "tools/combine/renumber.h"

#include "pdf/lexer.h"

namespace qv::combine {
namespace {

// Appends text from `from` on with each reference renumbered, up to the end
// or a stream keyword (which stays with its data as it is); gives where the
// copy stopped, so that the caller appends the rest as it stands.
std::size_t append_renumbered(std::string_view text, std::size_t from, number_map& map, std::string& out)
{
    std::size_t copied = from;
    pdf_lexer lexer(text, from);
    pdf_token older;
    pdf_token old;
    while (true) {
        const pdf_token t = lexer.next();
        if (t.kind == pdf_token_kind::end || lexer.is_keyword(t, "stream"))
            break; // the stream keyword and its data stay as they are
        if (lexer.is_keyword(t, "R") && lexer.is_whole_number(older) && lexer.is_whole_number(old)) {
            out.append(text, copied, older.begin - copied);
            const long m = map.new_number(lexer.whole_value(older));
            out += m < 0 ? std::string("null") : std::to_string(m) + " 0 R";
            copied = t.end;
            old = older = pdf_token{};
            continue;
        }
        // No object has a negative generation: such a reference names nothing.
        if (lexer.is_keyword(t, "R") && lexer.is_whole_number(older) && lexer.is_integer(old)) {
            out.append(text, copied, older.begin - copied);
            out += "null";
            copied = t.end;
            old = older = pdf_token{};
            continue;
        }
        older = old;
        old = t;
    }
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

} // namespace qv::combine

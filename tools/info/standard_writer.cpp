// The standard conversion: the document of the last pass rewritten with one
// classic cross-reference table in place of its cross-reference streams.
#include <algorithm>
#include <optional>
#include <string>
#include <unordered_set>

#include "pdf/dialogs.h"
#include "pdf/input_run.h"
#include "pdf/lexer.h"
#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "tools/info/info_reader.h"

namespace qv {
namespace {

constexpr char cr = '\r';
constexpr std::size_t table_piece = std::size_t{1} << 16;

std::string zero_padded(long value, std::size_t width)
{
    const std::string digits = integer_text(value);
    return std::string(digits.size() < width ? width - digits.size() : 0, '0') + digits;
}

// Every object as it stands, compressed ones as the plain objects the reader
// builds for them. The object streams and the cross-reference streams are
// left out: once every object is plain, nothing needs them, and a reader of
// the result would otherwise find compressed objects the table does not list.
// Objects go to the output from where they lie in the input, not through a
// copy: a picture's data goes file to file.
class standard_copy final : public copy_rule {
public:
    explicit standard_copy(const std::vector<long>& object_streams)
        : object_streams_(object_streams.begin(), object_streams.end())
    {
    }
    std::optional<std::string> catalog(pdf_writer& writer, long n) override { return own_text(writer, n); }
    std::optional<std::string> page(pdf_writer& writer, long n) override { return own_text(writer, n); }
    // Every object stays as it stands; the object streams, which nothing
    // names, are left out by object() alone. Asked nothing here, the reach
    // shows no message of object()'s before the copy comes to it.
    std::optional<std::string> names(pdf_writer&, long) override { return std::nullopt; }
    std::optional<copy_text> object(pdf_writer& writer, long n) override
    {
        if (object_streams_.count(n))
            return copy_text();
        const std::string_view text = writer.object_bytes(n, true);
        // An object the index lists but the file does not hold: the lookup has
        // said which; the output is not written without it.
        if (text.empty())
            return std::nullopt;
        const pdf_object_layout layout = writer.layout_with_lengths(text);
        // A value cut short (a dictionary, array or string that never closes)
        // would run on into the objects written after it, where the input's
        // object stream or damaged text kept it apart: the copy would lose them.
        // A stream that the next object follows without "endobj", and a whole
        // value that the next part of the file follows, are written with
        // their keywords by the copy.
        const std::string_view value = text.substr(layout.value.begin, layout.value.end - layout.value.begin);
        const bool dictionary = value.substr(0, 2) == "<<";
        const bool value_whole = !layout.stream && !value.empty() && (!dictionary || value.ends_with(">>")) &&
                                 (value.front() != '[' || value.back() == ']') &&
                                 (value.front() != '(' || value.back() == ')');
        if (!layout.endobj && !(layout.stream && layout.ended_without_endobj) && !value_whole) {
            show_message("Object " + integer_text(n) + " cannot be read.");
            return std::nullopt;
        }
        if (layout.stream) {
            const std::string type = dict_value(text, "Type");
            if (equals_ignoring_case(type, "/XRef") || equals_ignoring_case(type, "/ObjStm"))
                return copy_text();
        }
        return copy_text::as_stored(text);
    }

private:
    std::optional<std::string> own_text(pdf_writer& writer, long n)
    {
        const std::optional<copy_text> text = object(writer, n);
        if (!text)
            return std::nullopt;
        return std::string(text->bytes());
    }

    std::unordered_set<long> object_streams_;
};

} // namespace

bool info_reader::write_pdf(output_run& run)
{
    return run_reading_pass(output, [&] { return write_standard(run); });
}

bool info_reader::write_standard(output_run& run)
{
    const auto& s = state;
    // The input's header line: its first 8 bytes, never past a line end.
    std::string header = s.mb.substr(static_cast<std::size_t>(s.header_at), 8);
    header = header.substr(0, header.find_first_of("\r\n"));
    // An input read without its header line gets one its objects allow.
    if (header.compare(0, 5, "%PDF-") != 0)
        header = "%PDF-1.7";
    if (!open_output(std_suffix, run, header))
        return false;

    standard_copy rule(s.cobjects);
    output.reserve_rows(s.object_nos.size());
    const std::string root = trailer_root_ref(s.trailer_object);
    const std::optional<pdf_reference> catalog = single_reference(root);
    const bool copied = copy_objects(rule, {}, {});
    output.sort_by_number();
    // A file whose trailer names no catalog it holds is no document: it is not written.
    if (!copied || !catalog || !std::binary_search(output.obj_no.begin(), output.obj_no.end(), catalog->number)) {
        output.abandon();
        show_message("Standard version " + output_name() + " not created.");
        return false;
    }

    // One subsection per run of consecutive numbers; entries only for the
    // objects written, each with its own generation. The table goes out in
    // pieces: a document of many objects needs no copy of it whole.
    const long xref_offset = output.position();
    std::string table = "xref";
    table += cr;
    const std::size_t rows = output.obj_no.size();
    for (std::size_t first = 0; first < rows;) {
        std::size_t last = first;
        while (last + 1 < rows && output.obj_no[last + 1] == output.obj_no[last] + 1)
            ++last;
        table += integer_text(output.obj_no[first]) + " " + integer_text(static_cast<long>(last - first + 1)) + cr;
        for (std::size_t k = first; k <= last; ++k) {
            table += zero_padded(output.obj_loc[k], 10);
            table += output.obj_no[k] == 0 ? " 65535 f " : " " + zero_padded(output.obj_gen[k], 5) + " n ";
            table += cr;
            if (table.size() >= table_piece) {
                output.write_bytes(table);
                table.clear();
            }
        }
        first = last + 1;
    }
    table += "trailer";
    table += cr;
    table += "<</Size " + integer_text(output.obj_no.back() + 1) + " /Root " + root +
             ">>" + cr;
    table += "startxref";
    table += cr;
    table += integer_text(xref_offset) + cr;
    table += "%%EOF";
    output.write_bytes(table);
    return output.finish();
}

std::string info_reader::output_name() const
{
    const std::size_t slash = output.pdf_out.find_last_of('/');
    return slash == std::string::npos ? output.pdf_out : output.pdf_out.substr(slash + 1);
}

} // namespace qv

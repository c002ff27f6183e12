#include "support/unreached_objects.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>

#include "support/pdf_check.h"

namespace qvtest {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// qpdf prints every object, and the trailer, as a key of its own six
// blanks in: "obj:N G R" or "trailer"; its value runs to the next such key.
json_objects qpdf_json_objects(const std::string& path)
{
    json_objects read;
    const command_result r = run_reading("qpdf --json=2 --json-key=qpdf", path, "2>/dev/null");
    if (r.exit_code != 0 && r.exit_code != 3)
        return read;
    const std::string& text = r.output;
    std::string* current = nullptr;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (line.rfind("      \"obj:", 0) == 0) {
            const std::size_t from = 11;
            current = &read.objects[std::string(line.substr(from, line.find('"', from) - from))];
        } else if (line.rfind("      \"trailer\":", 0) == 0) {
            current = &read.trailer;
        } else if (line.rfind("      ", 0) != 0) {
            current = nullptr; // the end of the list of objects
        } else if (current) {
            *current += line;
            *current += '\n';
        }
    }
    return read;
}

namespace {

// Whether a JSON string's text is a reference "N G R": in qpdf's JSON 2
// every other string begins "u:" or "b:", a name "/".
bool is_reference(std::string_view s)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && is_digit(s[i]))
            ++i;
        return i > from;
    };
    if (!digits() || i >= s.size() || s[i++] != ' ' || !digits())
        return false;
    return s.substr(i) == " R";
}

// The references of a value's JSON text, and the text with each of them
// written as "R" (what a renumbered copy has in common with its source).
std::string references_of(const std::string& json, std::vector<std::string>* references)
{
    std::string shape;
    for (std::size_t i = 0; i < json.size(); ++i) {
        if (json[i] != '"') {
            if (json[i] != ' ' && json[i] != '\n')
                shape += json[i];
            continue;
        }
        std::size_t end = i + 1;
        while (end < json.size() && json[end] != '"')
            end += json[end] == '\\' ? 2 : 1;
        const std::string_view s(json.data() + i + 1, std::min(end, json.size()) - i - 1);
        if (is_reference(s)) {
            if (references)
                references->emplace_back(s);
            shape += "R";
        } else {
            shape += '"';
            shape += s;
            shape += '"';
        }
        i = end;
    }
    return shape;
}

// The objects of a file its trailer does not reach, by reference (and, in
// `reached`, those it does).
std::vector<std::string> unreached_of(const json_objects& file, std::set<std::string>* reached_out = nullptr)
{
    std::set<std::string> reached;
    std::vector<std::string> pending;
    references_of(file.trailer, &pending);
    while (!pending.empty()) {
        const std::string r = pending.back();
        pending.pop_back();
        if (!reached.insert(r).second)
            continue;
        if (const auto object = file.objects.find(r); object != file.objects.end())
            references_of(object->second, &pending);
    }
    std::vector<std::string> unreached;
    for (const auto& [reference, value] : file.objects)
        if (!reached.count(reference))
            unreached.push_back(reference);
    if (reached_out)
        *reached_out = std::move(reached);
    return unreached;
}

// A test's fault: "" for no items, else `head` and the items.
std::string listed_fault(const char* head, const std::vector<std::string>& items)
{
    std::string fault;
    for (const std::string& item : items)
        fault += (fault.empty() ? head : "; ") + item;
    return fault;
}

} // namespace

std::vector<std::string> unreached_objects(const std::string& output, const std::vector<std::string>& inputs)
{
    const json_objects out = qpdf_json_objects(output);
    const std::vector<std::string> unreached = unreached_of(out);
    if (unreached.empty())
        return {};
    std::set<std::string> came; // the shapes of what the inputs reached
    std::set<std::string> excused; // the shapes of what the inputs held unreached
    for (const std::string& input : inputs) {
        const json_objects in = qpdf_json_objects(input);
        std::set<std::string> reached;
        for (const std::string& reference : unreached_of(in, &reached))
            excused.insert(references_of(in.objects.at(reference), nullptr));
        for (const std::string& reference : reached)
            if (const auto object = in.objects.find(reference); object != in.objects.end())
                came.insert(references_of(object->second, nullptr));
    }
    std::vector<std::string> found;
    for (const std::string& reference : unreached) {
        const std::string shape = references_of(out.objects.at(reference), nullptr);
        if (came.count(shape) && !excused.count(shape))
            found.push_back(reference + ": " + shape.substr(0, 200));
    }
    return found;
}

std::string unreached_fault(const std::string& output, const std::vector<std::string>& inputs)
{
    return listed_fault("objects nothing in the output leads to: ", unreached_objects(output, inputs));
}

} // namespace qvtest

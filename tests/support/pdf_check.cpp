#include "support/pdf_check.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cctype>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>
#include <optional>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "pdf/lexer.h"
#include "pdf/toolkit.h"
#include "pdf/writer.h"
#include "support/pdf_builder.h"

namespace qvtest {

std::string shell_quote(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

namespace {

// The words of a command line that a shell would run as one program with
// nothing of its own (no pipe, redirection but "2>/dev/null" or "2>&1",
// variable or pattern): plain words and words quoted as shell_quote quotes
// them, the whole perhaps in braces ("{ ... 2>/dev/null; }"), where
// "2>/dev/null" drops the program's messages. Empty where the line needs a shell.
struct plain_command {
    std::vector<std::string> words;
    bool messages_dropped = false;
};

std::optional<plain_command> plain_words(std::string_view line)
{
    plain_command command;
    // Braces around the line keep its own "2>/dev/null" from the "2>&1" that
    // run_command puts after it; without them that "2>&1" overrides it.
    const bool braced = line.starts_with("{ ") && line.ends_with("; }");
    if (braced)
        line = line.substr(2, line.size() - 5);
    std::string word;
    bool in_word = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        const auto redirection = [&](std::string_view text) {
            return !in_word && line.substr(i, text.size()) == text &&
                   (i + text.size() == line.size() || line[i + text.size()] == ' ');
        };
        if (c == ' ') {
            if (in_word)
                command.words.push_back(std::move(word));
            word.clear();
            in_word = false;
        } else if (c == '\'') {
            const std::size_t end = line.find('\'', i + 1);
            if (end == std::string::npos)
                return std::nullopt;
            word.append(line, i + 1, end - i - 1);
            i = end;
            in_word = true;
        } else if (c == '\\' && i + 1 < line.size() && line[i + 1] == '\'') {
            word += '\'';
            ++i;
            in_word = true;
        } else if (redirection("2>/dev/null")) {
            command.messages_dropped = braced;
            i += 10;
        } else if (redirection("2>&1")) {
            // What run_command does to every line.
            i += 3;
        } else if (std::isalnum(static_cast<unsigned char>(c)) ||
                   std::string_view("_./=:,+%@-").find(c) != std::string_view::npos) {
            word += c;
            in_word = true;
        } else {
            return std::nullopt;
        }
    }
    if (in_word)
        command.words.push_back(std::move(word));
    if (command.words.empty())
        return std::nullopt;
    return command;
}

// What a command writes into the pipe, to its end. A signal (the fuzzer's
// timer) can cut a read short: read on, or the text is lost and the command
// dies writing into a closed pipe.
std::string read_to_end(int fd)
{
    std::string text;
    std::array<char, 4096> buffer{};
    while (true) {
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n > 0)
            text.append(buffer.data(), static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    return text;
}

// Runs a plain command without a shell: each test starts thousands of
// checking programs, and a shell before each one was a tenth of what the
// tests cost.
command_result run_plain(const plain_command& command)
{
    command_result result;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (command.messages_dropped)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& word : command.words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        // As a shell reports a program it cannot find.
        result.output = command.words.front() + ": not found\n";
        result.exit_code = 127;
        return result;
    }
    result.output = read_to_end(out[0]);
    close(out[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace

command_result run_command(const std::string& command_line)
{
    if (const std::optional<plain_command> plain = plain_words(command_line))
        return run_plain(*plain);
    command_result result;
    FILE* pipe = popen((command_line + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    result.output = read_to_end(fileno(pipe));
    const int status = pclose(pipe);
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

command_result run_reading(const std::string& command, const std::string& path, const std::string& after)
{
    const std::string line = command + " " + shell_quote(path) + (after.empty() ? "" : " " + after);
    // A file that is not there is the program's to report.
    std::error_code missing;
    if (!std::filesystem::is_regular_file(path, missing))
        return run_command(line);
    const std::string bytes = read_file(path);
    // The path stands in the remembered text as a mark, and the path asked
    // with in what is given back: the same bytes under another name are the
    // same file to every checking program.
    static const std::string mark = "\x01path\x01";
    const auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        if (from.empty())
            return text;
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    };
    const std::string key = command + '\n' + after + '\n' + std::to_string(bytes.size()) + ' ' +
                            std::to_string(std::hash<std::string>{}(bytes));
    static std::mutex guard;
    static std::map<std::string, command_result> known;
    {
        const std::lock_guard<std::mutex> lock(guard);
        if (const auto at = known.find(key); at != known.end())
            return {at->second.exit_code, replaced(at->second.output, mark, path)};
    }
    const command_result result = run_command(line);
    // A program that did not run to its end (a signal, or no such program) is asked again.
    if (result.exit_code < 0 || result.exit_code > 125)
        return result;
    const std::lock_guard<std::mutex> lock(guard);
    known[key] = {result.exit_code, replaced(result.output, path, mark)};
    return result;
}

command_result qpdf_check(const std::string& path) { return run_reading("qpdf --check", path); }

std::map<std::string, std::string> pdfinfo(const std::string& path)
{
    std::map<std::string, std::string> fields;
    const auto r = run_reading("pdfinfo", path);
    if (r.exit_code != 0)
        return fields;
    size_t start = 0;
    while (start < r.output.size()) {
        size_t end = r.output.find('\n', start);
        if (end == std::string::npos)
            end = r.output.size();
        const std::string line = r.output.substr(start, end - start);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            size_t v = colon + 1;
            while (v < line.size() && line[v] == ' ')
                ++v;
            fields[line.substr(0, colon)] = line.substr(v);
        }
        start = end + 1;
    }
    return fields;
}

std::vector<std::string> outline_targets(const std::string& path)
{
    std::vector<std::string> lines;
    const auto r = run_reading("qpdf --json --json-key=outlines", path);
    if (r.exit_code != 0)
        return lines;
    std::size_t start = 0;
    while (start < r.output.size()) {
        std::size_t end = r.output.find('\n', start);
        if (end == std::string::npos)
            end = r.output.size();
        std::string line = r.output.substr(start, end - start);
        start = end + 1;
        const std::size_t b = line.find_first_not_of(' ');
        if (b == std::string::npos)
            continue;
        line.erase(0, b);
        if (line.rfind("\"destpageposfrom1\"", 0) == 0 || line.rfind("\"title\"", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

std::map<std::string, int> named_destinations(const std::string& path)
{
    std::map<std::string, int> dests;
    const auto r = run_reading("pdfinfo -dests", path);
    std::size_t start = 0;
    while (start < r.output.size()) {
        std::size_t end = r.output.find('\n', start);
        if (end == std::string::npos)
            end = r.output.size();
        const std::string line = r.output.substr(start, end - start);
        start = end + 1;
        // Lines read: page number, the destination in brackets, the name in quotes.
        const std::size_t open = line.find('"');
        const std::size_t close = line.rfind('"');
        if (open == std::string::npos || close <= open || line.find(']') == std::string::npos)
            continue;
        dests[line.substr(open + 1, close - open - 1)] = std::atoi(line.c_str());
    }
    return dests;
}

namespace {

std::size_t indent_of(const std::string& line) { return line.find_first_not_of(' '); }

// The text of a JSON string line's first quoted item ("\"3 0 R\"," gives "3 0 R").
std::string first_quoted(const std::string& line)
{
    const std::size_t open = line.find('"');
    const std::size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    return close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
}

// The references in the array that follows the first "/Annots" of an object
// as `qpdf --show-object` prints it; -1 when the value is a reference itself,
// whose number goes to `array_object`.
int annots_in(const std::string& object, std::string& array_object)
{
    std::size_t at = object.find("/Annots");
    if (at == std::string::npos)
        return 0;
    at = object.find_first_not_of(' ', at + 7);
    if (at == std::string::npos)
        return 0;
    if (object[at] != '[') {
        array_object = object.substr(at, object.find(' ', at) - at);
        return -1;
    }
    const std::size_t close = object.find(']', at);
    int count = 0;
    for (std::size_t r = object.find(" R", at); r < close; r = object.find(" R", r + 2))
        ++count;
    return count;
}

std::string shown_object(const std::string& path, const std::string& number)
{
    return run_reading("qpdf --show-object=" + number, path).output;
}

} // namespace

layer_groups layer_groups_of(const std::string& path)
{
    layer_groups groups;
    const auto r = run_reading("qpdf --json=1 --json-key=objects", path);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < r.output.size();) {
        std::size_t end = r.output.find('\n', start);
        if (end == std::string::npos)
            end = r.output.size();
        lines.push_back(r.output.substr(start, end - start));
        start = end + 1;
    }
    // Objects stand at indent 4, their keys at 6; a direct value's keys two further in.
    std::string object;
    std::map<std::string, std::size_t> object_line;
    std::string catalog;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::size_t indent = indent_of(line);
        if (indent == 4 && line.find("\": {") != std::string::npos) {
            object = first_quoted(line);
            object_line[object] = i;
        } else if (indent == 6 && line.find("\"/Type\": \"/OCG\"") != std::string::npos) {
            groups.held.insert(object);
        } else if (indent == 6 && line.find("\"/Type\": \"/Catalog\"") != std::string::npos) {
            catalog = object;
        }
    }
    // The /OCGs array of a dictionary whose keys stand at `keys`, from line `from` on.
    auto read_groups = [&](std::size_t from, std::size_t keys) {
        for (std::size_t i = from; i < lines.size() && indent_of(lines[i]) >= keys; ++i) {
            if (indent_of(lines[i]) != keys || lines[i].find("\"/OCGs\": [") == std::string::npos)
                continue;
            for (std::size_t k = i + 1; k < lines.size() && indent_of(lines[k]) > keys; ++k)
                groups.declared.insert(first_quoted(lines[k]));
            return;
        }
    };
    if (catalog.empty())
        return groups;
    for (std::size_t i = object_line[catalog] + 1; i < lines.size() && indent_of(lines[i]) >= 6; ++i) {
        if (indent_of(lines[i]) != 6 || lines[i].find("\"/OCProperties\":") == std::string::npos)
            continue;
        if (lines[i].find('{') != std::string::npos) {
            read_groups(i + 1, 8);
        } else {
            const std::string held = first_quoted(lines[i].substr(lines[i].find(':') + 1));
            if (object_line.count(held))
                read_groups(object_line[held] + 1, 6);
        }
        break;
    }
    return groups;
}

std::vector<int> page_annotation_counts(const std::string& path)
{
    std::vector<int> counts;
    const auto r = run_reading("qpdf --json --json-key=pages", path);
    if (r.exit_code != 0)
        return counts;
    // The page's own entry; its pictures and outline items are listed deeper.
    const std::string key = "\n      \"object\": \"";
    for (std::size_t at = r.output.find(key); at != std::string::npos; at = r.output.find(key, at + 1)) {
        const std::size_t start = at + key.size();
        const std::string number = r.output.substr(start, r.output.find(' ', start) - start);
        std::string array_object;
        int count = annots_in(shown_object(path, number), array_object);
        if (count < 0) {
            // An indirect array: "[ 4 0 R ]" is what it shows.
            std::string none;
            count = annots_in("/Annots " + shown_object(path, array_object), none);
        }
        counts.push_back(std::max(count, 0));
    }
    return counts;
}

long widgets_off_form(const std::string& path)
{
    const command_result r = run_reading("qpdf --json --json-key=acroform", path);
    if (r.exit_code != 0 && r.exit_code != 3)
        return -1;
    long warnings = 0;
    for (std::size_t at = r.output.find("not reachable from /AcroForm"); at != std::string::npos;
         at = r.output.find("not reachable from /AcroForm", at + 1))
        ++warnings;
    return warnings;
}

bool qpdf_convert(const std::string& in, const std::string& out, const std::string& options)
{
    const auto r = run_command("qpdf " + options + " " + shell_quote(in) + " " + shell_quote(out));
    return r.exit_code == 0 || r.exit_code == 3;
}

std::vector<std::vector<long>> link_target_pages(const std::string& path)
{
    std::vector<std::vector<long>> targets;
    qv::pdf_writer reader;
    if (!reader.read_input(path) || !reader.analyze())
        return targets;
    // A value in place, or the body of the object a lone reference names.
    const auto resolved = [&reader](const std::string& value) {
        const auto one = qv::single_reference(value);
        return one ? qv::object_body(reader.get_object(one->number)) : value;
    };
    for (const std::string& listed : reader.state.pages) {
        const std::string page = reader.get_object(qv::integer_value(qv::field(listed, 1)));
        std::vector<long>& leads = targets.emplace_back();
        for (const qv::pdf_reference& a : qv::references_in(resolved(qv::dict_value(page, "Annots")))) {
            const std::string annotation = reader.get_object(a.number);
            if (!qv::equals_ignoring_case(qv::dict_value(annotation, "Subtype"), "/Link"))
                continue;
            std::string dest = qv::dict_value(annotation, "Dest");
            if (dest.empty())
                dest = qv::dict_value(resolved(qv::dict_value(annotation, "A")), "D");
            const auto target = qv::first_reference(resolved(dest));
            leads.push_back(target ? reader.page_position(target->number) + 1 : 0);
        }
    }
    return targets;
}

} // namespace qvtest

/*
 * Assembles PDF bytes from numbered object bodies, noting each object's offset as it is appended
 * so that the cross-reference table can be printed after them. Static factories fill a builder
 * with common page layouts. The helpers that damage a table entry work on the finished bytes and
 * find the entry by arithmetic, so they depend on the exact table layout build() prints. The
 * remaining functions handle whole files and a temporary folder, and fixtures and fuzzing seeds
 * are both saved through the same throwing file writer.
 */
#include "support/pdf_builder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "pdf/toolkit.h"

namespace qvtest {

pdf_builder& pdf_builder::object(int number, const std::string& body, int generation)
{
    objects_[number] = entry{generation, body};
    return *this;
}

pdf_builder& pdf_builder::stream(int number, const std::string& dict_entries, const std::string& data)
{
    // /Length counts only the data; the newline before endstream is outside it. The data must
    // already be encoded for any /Filter named in the entries.
    std::string body = "<<" + dict_entries + " /Length " + std::to_string(data.size()) + ">>\nstream\n" + data +
                       "\nendstream";
    return object(number, body);
}

pdf_builder& pdf_builder::trailer_extra(const std::string& entries)
{
    // Replaces what an earlier call set, so several entries have to be passed in one string.
    trailer_extra_ = entries;
    return *this;
}

pdf_builder& pdf_builder::root(int number)
{
    root_ = number;
    return *this;
}

pdf_builder& pdf_builder::header(const std::string& line)
{
    header_ = line;
    return *this;
}

std::string pdf_builder::build() const
{
    // The four bytes above 127 in the comment line mark the file as binary for programs that guess
    // from its start.
    std::string out = header_ + "\n%\xE2\xE3\xCF\xD3\n";
    // The table runs from 0 to the highest number, which is the map's last key; with no objects it
    // holds entry 0 alone.
    int size = objects_.empty() ? 1 : objects_.rbegin()->first + 1;
    // -1 marks a number that has no object. With objects 1, 2 and 5 the size is 6, and 3 and 4
    // keep -1.
    std::vector<long> offsets(size, -1);
    std::vector<int> generations(size, 0);
    for (const auto& [number, e] : objects_) {
        offsets[number] = static_cast<long>(out.size());
        generations[number] = e.generation;
        out += std::to_string(number) + " " + std::to_string(e.generation) + " obj\n" + e.body + "\nendobj\n";
    }
    // Taken before the table is appended, so startxref points at the x of "xref".
    const long xref = static_cast<long>(out.size());
    out += "xref\n0 " + std::to_string(size) + "\n";
    char line[32];
    for (int i = 0; i < size; ++i) {
        // Each form prints exactly 20 bytes: 10 digits, blank, 5 digits, blank, letter, blank,
        // newline. Entry 0 heads the free list, and gaps are free entries that point back to 0.
        if (i == 0)
            std::snprintf(line, sizeof line, "%010d %05d f \n", 0, 65535);
        else if (offsets[i] < 0)
            std::snprintf(line, sizeof line, "%010d %05d f \n", 0, 1);
        else
            std::snprintf(line, sizeof line, "%010ld %05d n \n", offsets[i], generations[i]);
        out += line;
    }
    out += "trailer\n<</Size " + std::to_string(size) + " /Root " + std::to_string(root_) + " 0 R" +
           (trailer_extra_.empty() ? "" : " " + trailer_extra_) + ">>\nstartxref\n" + std::to_string(xref) +
           "\n%%EOF\n";
    return out;
}

void pdf_builder::write(const std::string& path) const { write_file(path, build()); }


pdf_builder pdf_builder::simple(int pages, double width, double height)
{
    pdf_builder b;
    std::ostringstream size;
    // The classic locale keeps a decimal point and no digit grouping, whatever the global locale
    // is.
    size.imbue(std::locale::classic());
    size << width << " " << height;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    std::string kids;
    for (int i = 0; i < pages; ++i) {
        const int page = 3 + 2 * i;
        const int content = page + 1;
        kids += (i ? " " : "") + std::to_string(page) + " 0 R";
        b.object(page, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 " + size.str() + "] /Contents " +
                           std::to_string(content) + " 0 R /Resources <<>>>>");
        // The rectangle is one unit wider on each page (20, 21, 22 ...), so pages can be told
        // apart by their content.
        b.stream(content, "", "0 0 1 rg 10 10 " + std::to_string(20 + i) + " 20 re f");
    }
    // Set last because /Kids is complete only now; build() still writes it in number order.
    b.object(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + ">>");
    return b;
}

pdf_builder pdf_builder::boxes(const std::vector<std::string>& media_boxes)
{
    pdf_builder b;
    b.object(1, "<</Type /Catalog /Pages 2 0 R>>");
    // The font takes the first number after the page and content pairs: two boxes use 3 to 6, so
    // it is 7.
    b.object(3 + 2 * static_cast<int>(media_boxes.size()), "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    const std::string font = std::to_string(3 + 2 * media_boxes.size()) + " 0 R";
    std::string kids;
    for (std::size_t i = 0; i < media_boxes.size(); ++i) {
        const int page = 3 + 2 * static_cast<int>(i);
        kids += (i ? " " : "") + std::to_string(page) + " 0 R";
        b.object(page, "<</Type /Page /Parent 2 0 R /MediaBox [" + media_boxes[i] + "] /Contents " +
                           std::to_string(page + 1) + " 0 R /Resources <</Font <</F1 " + font + ">>>>>>");
        std::istringstream in(media_boxes[i]);
        in.imbue(std::locale::classic());
        // A number missing from the box text counts as 0. The marks assume the lower-left corner
        // comes first: 0 0 100 200 puts them at 2 2 and 90 190, each 2 units inside the box.
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        in >> x1 >> y1 >> x2 >> y2;
        std::ostringstream draw;
        draw.imbue(std::locale::classic());
        draw << "0 g " << x1 + 2 << " " << y1 + 2 << " 8 8 re f " << x2 - 10 << " " << y2 - 10 << " 8 8 re f "
             << "BT /F1 12 Tf " << x1 + 15 << " " << y1 + 15 << " Td (Page " << i + 1 << ") Tj ET";
        b.stream(page + 1, "", draw.str());
    }
    b.object(2, "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(media_boxes.size()) + ">>");
    return b;
}

namespace {

// Where the table entry of object `number` begins in a file built by pdf_builder.
std::size_t entry_position(const std::string& bytes, int number)
{
    // The newline in front keeps "startxref" from matching, and searching from the end passes over
    // the same text inside an earlier stream.
    const std::size_t table = bytes.rfind("\nxref\n") + 1;
    // Skips the "xref" line and the "0 N" line to reach entry 0, then 20 bytes per entry.
    return bytes.find('\n', bytes.find('\n', table) + 1) + 1 + static_cast<std::size_t>(number) * 20;
}

} // namespace

std::string with_shifted_entry(std::string bytes, int number, long shift)
{
    const std::size_t entry = entry_position(bytes, number);
    // The sum must stay between 0 and 9999999999 to fit the ten digits. Zero padding keeps the
    // file's length, so nothing else moves: 0000000015 shifted by 3 becomes 0000000018.
    const std::string digits = std::to_string(std::stol(bytes.substr(entry, 10)) + shift);
    bytes.replace(entry, 10, std::string(10 - digits.size(), '0') + digits);
    return bytes;
}

std::string with_damaged_entry(std::string bytes, int number)
{
    bytes[entry_position(bytes, number) + 10] = ';';
    return bytes;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    // An empty file sets the fail bit of s, not an exception, and the result is an empty string.
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> folder_names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order, so sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool write_over(const std::string& path, const std::string& piece)
{
    // Opened without O_CREAT or O_TRUNC: a missing file gives false, and an existing one keeps its
    // length.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    struct stat info {};
    // An empty piece is refused because the loop below would never advance.
    if (fd < 0 || ::fstat(fd, &info) != 0 || piece.empty()) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    bool ok = true;
    for (std::size_t at = 0; ok && at < size; at += piece.size()) {
        // The last piece is cut to fit: 10 bytes and a piece of 4 give writes of 4, 4 and 2. A
        // short write counts as failure.
        const std::size_t length = std::min(piece.size(), size - at);
        ok = ::pwrite(fd, piece.data(), length, static_cast<off_t>(at)) == static_cast<ssize_t>(length);
    }
    // close comes first so that it also runs after a failed write.
    return ::close(fd) == 0 && ok;
}

void keep_for_fuzzing(const std::string& name, const std::string& bytes)
{
    // An unset or empty variable does nothing. The folder must exist already, as write_file does
    // not create it and throws.
    if (const char* folder = std::getenv("QV_FUZZ_CORPUS"); folder && *folder)
        write_file(std::string(folder) + "/" + name, bytes);
}

std::string written_fixture(const temp_dir& dir, const std::string& name, const std::string& bytes,
                            const std::string& prefix)
{
    const std::string path = dir.file(name);
    write_file(path, bytes);
    keep_for_fuzzing(prefix + name, bytes);
    return path;
}

temp_dir::temp_dir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
    // mkdtemp replaces the X's inside the buffer it is given, so pattern holds the real name only
    // after this call.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

temp_dir::~temp_dir()
{
    // With an error code, a failed removal is ignored rather than thrown out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

} // namespace qvtest

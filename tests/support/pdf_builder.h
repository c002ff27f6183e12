#pragma once
// Writes small, valid PDFs for tests: objects are given as their bodies (the
// text between "N G obj" and "endobj"); offsets and the classic
// cross-reference table are computed.
#include <map>
#include <string>
#include <vector>

namespace qvtest {

class pdf_builder {
public:
    // Sets object `number` (generation `generation`) to `body`; replaces an earlier one.
    pdf_builder& object(int number, const std::string& body, int generation = 0);
    // A stream object: dictionary entries (without << >>), /Length is added.
    pdf_builder& stream(int number, const std::string& dict_entries, const std::string& data);
    // Extra trailer entries besides /Size and /Root, e.g. "/Info 9 0 R".
    pdf_builder& trailer_extra(const std::string& entries);
    pdf_builder& root(int number);
    pdf_builder& header(const std::string& line);

    // The whole file: header, objects in number order, table, trailer, startxref, %%EOF.
    std::string build() const;
    // Writes build() to `path`.
    void write(const std::string& path) const;

    // A document of `pages` pages of the given size: catalog 1, page tree 2,
    // pages 3.. with one content stream each drawing a rectangle.
    static pdf_builder simple(int pages, double width = 612, double height = 792);
    // The same with one page per media box ("x1 y1 x2 y2"), page i (from 0)
    // object 3 + 2i, each drawing a dark mark near its box's lower-left and
    // upper-right corners and "Page i+1" in Helvetica.
    static pdf_builder boxes(const std::vector<std::string>& media_boxes);

private:
    struct entry {
        int generation;
        std::string body;
    };
    std::map<int, entry> objects_;
    std::string header_ = "%PDF-1.4";
    std::string trailer_extra_;
    int root_ = 1;
};

// The bytes of a file built by pdf_builder with the table entry of object
// `number` moved by `shift` bytes: an offset that misses its object.
std::string with_shifted_entry(std::string bytes, int number, long shift);
// ... with the blank between the offset and the generation of that entry
// turned into ";": an entry that is neither in use nor free.
std::string with_damaged_entry(std::string bytes, int number);

// Reads / writes a whole file as bytes.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
// Writes `piece` again and again over the whole file in place, keeping its
// length, as another program saving over it would; false when it cannot.
bool write_over(const std::string& path, const std::string& piece);
// With QV_FUZZ_CORPUS set, writes the fixture into that folder as a fuzzing seed.
void keep_for_fuzzing(const std::string& name, const std::string& bytes);
// The names of the entries of a folder, sorted: a test sees that no temporary file is left.
std::vector<std::string> folder_names(const std::string& folder);

// A fresh, empty folder under the system's temporary folder, removed by the destructor.
class temp_dir {
public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Writes a fixture as `name` in `dir`, kept as the fuzzing seed `prefix` +
// `name` (keep_for_fuzzing); gives its path.
std::string written_fixture(const temp_dir& dir, const std::string& name, const std::string& bytes,
                            const std::string& prefix);

} // namespace qvtest

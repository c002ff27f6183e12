#pragma once
// A list of byte texts kept in large shared blocks: an entry costs its bytes
// and one place (pointer and length), not a string object and a heap block of
// its own. The reader keeps several texts for every page of a document of
// 100,000 pages; most of them repeat the page before (one box for every page,
// one resources text for every stream of a page), and a repeat shares the
// earlier entry's bytes.
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/indexed_iterator.h"

namespace qv {

class text_list {
public:
    text_list() = default;
    text_list(const text_list& other);
    text_list& operator=(const text_list& other);
    text_list(text_list&&) noexcept = default;
    text_list& operator=(text_list&&) noexcept = default;

    std::size_t size() const { return places_.size(); }
    bool empty() const { return places_.empty(); }
    // Entry i; the view stays valid until the list is cleared or assigned.
    std::string_view operator[](std::size_t i) const { return {places_[i].data, places_[i].length}; }
    std::string_view at(std::size_t i) const; // std::out_of_range past the end
    std::string_view front() const { return (*this)[0]; }
    std::string_view back() const { return (*this)[size() - 1]; }

    // Appends a copy of `text` (which may be an entry of this list).
    void push_back(std::string_view text);
    void emplace_back() { push_back({}); }
    // Room for `entries` places; the bytes grow block by block.
    void reserve(std::size_t entries) { places_.reserve(entries); }
    void clear();

    using const_iterator = indexed_iterator<text_list, std::string_view>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    struct place {
        const char* data;
        std::size_t length;
    };
    static constexpr std::size_t block_size = 64 * 1024;
    std::vector<place> places_;
    // Blocks never move once made, so a place keeps pointing at its bytes.
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t block_free_ = 0; // bytes left at the end of the last ordinary block
    char* block_end_ = nullptr;  // where they begin
};

bool operator==(const text_list& list, const std::vector<std::string>& texts);
bool operator==(const text_list& a, const text_list& b);
void PrintTo(const text_list& list,
             std::ostream* out); // how a failing test shows the list

} // namespace qv

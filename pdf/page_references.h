#pragma once
// The pages of a document in order, each as the reference its page tree
// gives: 16 bytes a page, where a "N G R" text kept per page would take a
// string's 32. An entry reads as that text, made when asked.
#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "pdf/indexed_iterator.h"
#include "pdf/lexer.h"

namespace qv {

class page_references {
public:
    std::size_t size() const { return pages_.size(); }
    bool empty() const { return pages_.empty(); }
    // Page i's reference as text: "N G R".
    std::string operator[](std::size_t i) const { return reference_text(pages_[i]); }
    std::string front() const { return (*this)[0]; }
    std::string back() const { return (*this)[size() - 1]; }
    // Page i's object number, read without making its text.
    long number(std::size_t i) const { return pages_[i].number; }
    const pdf_reference& reference(std::size_t i) const { return pages_[i]; }
    // The length of page i's text, counted without making it.
    std::size_t text_size(std::size_t i) const;

    void push_back(const pdf_reference& page) { pages_.push_back(page); }
    void reserve(std::size_t pages) { pages_.reserve(pages); }
    void clear() { pages_.clear(); }

    using const_iterator = indexed_iterator<page_references, std::string>;
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    std::vector<pdf_reference> pages_;
};

bool operator==(const page_references& list, const std::vector<std::string>& texts);
void PrintTo(const page_references& list, std::ostream* out); // how a failing test shows the list

} // namespace qv

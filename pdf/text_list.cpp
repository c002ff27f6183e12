/*
 * Stores each entry as a pointer and length over character blocks that the list owns. push_back
 * decides where the bytes go: nowhere for an empty text, the last entry's bytes for a repeat,
 * otherwise the current block or a new one. Copying replays push_back entry by entry, so a copy
 * fills blocks of its own and shares none with its source.
 */
#include "pdf/text_list.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <stdexcept>

namespace qv {

text_list::text_list(const text_list& other)
{
    *this = other;
}

text_list& text_list::operator=(const text_list& other)
{
    // Assigning a list to itself must stop here, since clear() would empty the source as well.
    if (this == &other)
        return *this;
    clear();
    places_.reserve(other.size());
    for (const std::string_view text : other)
        push_back(text);
    return *this;
}

std::string_view text_list::at(std::size_t i) const
{
    if (i >= size())
        throw std::out_of_range("text_list::at");
    return (*this)[i];
}

void text_list::push_back(std::string_view text)
{
    if (text.empty()) {
        places_.push_back({nullptr, 0});
        return;
    }
    // Only the last entry is compared, so the entries a, b, a store the bytes of a twice.
    if (!places_.empty() && back() == text) {
        places_.push_back(places_.back());
        return;
    }
    // `text` may lie in a block of this list: blocks never move, so it stays
    // readable while a new block is made.
    char* at = nullptr;
    // Room in the current block is tried first: a text of 20000 bytes still goes there if it fits,
    // though it is above the 16384 (block_size / 4) that otherwise earns a block of its own.
    if (text.size() <= block_free_) {
        at = block_end_;
        block_end_ += text.size();
        block_free_ -= text.size();
    } else if (text.size() > block_size / 4) {
        // A long text gets a block of its own; the ordinary block goes on being
        // filled.
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
        at = blocks_.back().get();
    } else {
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(block_size));
        at = blocks_.back().get();
        block_end_ = at + text.size();
        block_free_ = block_size - text.size();
    }
    std::memcpy(at, text.data(), text.size());
    places_.push_back({at, text.size()});
}

void text_list::clear()
{
    places_.clear();
    blocks_.clear();
    // With no room left, the next text that isn't empty has to make a new block.
    block_free_ = 0;
    block_end_ = nullptr;
}

bool operator==(const text_list& list, const std::vector<std::string>& texts)
{
    return std::equal(list.begin(), list.end(), texts.begin(), texts.end());
}

bool operator==(const text_list& a, const text_list& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

void PrintTo(const text_list& list, std::ostream* out)
{
    *out << '{';
    for (std::size_t i = 0; i < list.size(); ++i)
        *out << (i ? ", \"" : "\"") << list[i] << '"';
    *out << '}';
}

} // namespace qv

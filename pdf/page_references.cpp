/*
 * Measures, compares and prints page references without storing their "N G R" texts.
 */
#include "pdf/page_references.h"

#include <algorithm>
#include <ostream>

namespace qv {

namespace {

std::size_t digits(long value)
{
    std::size_t count = value < 0 ? 2 : 1;
    // Negating as unsigned keeps the most negative long from overflowing.
    for (unsigned long rest = value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
         rest >= 10; rest /= 10)
        ++count;
    return count;
}

} // namespace

std::size_t page_references::text_size(std::size_t i) const
{
    // For "12 0 R": 2 digits, a space, 1 digit, then " R", 6 in all.
    return digits(pages_[i].number) + 1 + digits(pages_[i].generation) + 2;
}

bool operator==(const page_references& list, const std::vector<std::string>& texts)
{
    // Given both ends, std::equal also finds unequal lengths.
    return std::equal(list.begin(), list.end(), texts.begin(), texts.end());
}

void PrintTo(const page_references& list, std::ostream* out)
{
    *out << '{';
    for (std::size_t i = 0; i < list.size(); ++i)
        *out << (i ? ", \"" : "\"") << list[i] << '"';
    *out << '}';
}

} // namespace qv

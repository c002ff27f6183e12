#include "pdf/page_references.h"

#include <algorithm>
#include <ostream>

namespace qv {

bool operator==(const page_references& list, const std::vector<std::string>& texts)
{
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

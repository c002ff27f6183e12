#pragma once
// Judges an imposed output of pages whose box does not start at 0,0 against
// the output of the same pages with their box at the origin, imposed the
// same way: the copies must keep their words and drawing where the twin's are.
#include <gtest/gtest.h>

#include <string>

namespace qvtest {

// Both outputs have `pages` pages; each shows the word "Offset" at the same
// place, renders alike, and the black corner mark of offset_box_document()
// is dark where the word places the copy.
::testing::AssertionResult imposed_like_twin(const std::string& output, const std::string& twin_output, int pages);

} // namespace qvtest

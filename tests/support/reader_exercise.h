#pragma once
// Runs the reader over arbitrary bytes the way the writers use it: the
// analysis pass, every object of the index, every page's resources and
// contents, the catalog rewrite. Shared by the fuzz target and the replay of
// the inputs it once crashed on.
#include <string>

namespace qvtest {

void exercise_reader(const std::string& bytes);

} // namespace qvtest

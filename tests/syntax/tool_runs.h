#pragma once
// The writing tools run over a list of inputs the way their windows start
// them (their run frames, typical settings), for tests of what a whole run
// says and leaves behind. `input_done` is called after each input, as the
// window's is, while the tool's writer still stands.
#include <functional>
#include <string>
#include <vector>

#include "tools/combine/combine_settings.h"

namespace qvtest {

using inputs = std::vector<std::string>;

void run_shapes(const inputs& files, const std::function<void()>& input_done = {});
void run_variable(const inputs& files, const std::function<void()>& input_done = {});
// Variable data's quantity mode: three pages made from page 1 of `file`, a
// text row on each; gives the output's path.
std::string run_variable_quantity(const std::string& file);
void run_ups(const inputs& files, const std::function<void()>& input_done = {});
void run_idcards(const inputs& files, const std::function<void()>& input_done = {});
void run_blank(const inputs& files, const std::function<void()>& input_done = {});
// The files as the rows of the combine list, in the given mode.
void run_combine(qv::combine::combine_mode mode, const inputs& files);
// The information window's pass over one file and, when `convert` is set
// and the report was made, its standard conversion; true when what the
// window would show or write was made.
bool run_information(const std::string& file, bool convert);

} // namespace qvtest

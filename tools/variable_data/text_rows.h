#pragma once
// Content of the lines of a text row (and the readable line of a barcode):
// each line in a frame of its own, "q" ... "Q", moved to its start point and
// turned about it, written as one string, one string per character growing
// in size, or one string per character at a fixed pitch, and painted through
// the row's shading when it has one.
#include <string>

#include "tools/variable_data/row_state.h"

namespace qv::variable {

// The row's colour operators, then "q", the move to (x, y) and the turn by
// the row's angle. Closed by write_text_line.
void write_line_frame(std::string& content, const row_settings& row, double x, double y);

// One line of a text row inside its frame, the gradient through its letters,
// and the "Q" that closes the frame. The bytes are escaped here, character by
// character where each character is a string of its own.
void write_text_line(std::string& content, const row_settings& row, const line_measure& line);

// The readable line under a Code 39, Code 128 or Interleaved 2 of 5 symbol,
// moved by `shift` across and one size down, and the "Q" of the frame.
void write_readable_line(std::string& content, const row_settings& row, const line_measure& line, double shift);

} // namespace qv::variable

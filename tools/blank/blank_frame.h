#pragma once
// What the two blank windows share: the frame of every tool window, and their
// labels and one-line fields made at their design places.
#include "ui/form_controls.h"

namespace qv {

using blank_frame = tool_frame;

inline blank_frame build_blank_frame(tool_window* window, const QString& title, const QString& tab)
{
    return build_tool_frame(window, title, tab);
}

} // namespace qv

/*
 * Maps a settings record to one sheet method and builds the default record.
 */
#include "tools/multiup/ups_settings.h"

namespace qv::multiup {

sheet_method method_of(const ups_settings& settings)
{
    if (settings.back_side)
        return sheet_method::back;
    // With both tumble and turn ticked, tumble wins.
    if (settings.tumble)
        return sheet_method::tumble;
    if (settings.turn)
        return sheet_method::turn;
    return sheet_method::step_repeat;
}

ups_settings default_ups_settings()
{
    ups_settings settings;
    // If the lookup returns null, mark_font keeps its default-constructed value.
    if (const embedded_font* font = find_embedded_font(3))
        settings.mark_font = read_font_metrics(font->dictionary, font->descriptor);
    return settings;
}

} // namespace qv::multiup

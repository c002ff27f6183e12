/*
 * Checks the window's settings before a run and translates them into the record the sheet writer
 * draws marks from. Texts that stand for numbers are converted here, while colours, descriptions
 * and their sizes pass on as texts.
 */
#include "tools/idcards/idcard_settings.h"

#include "pdf/imposition/sheet_fields.h"
#include "pdf/toolkit.h"

namespace qv::idcards {

std::optional<std::string> run_refusal(const idcard_settings& s)
{
    if (s.auto_size && (number_value(s.rows) == 0 || number_value(s.columns) == 0))
        return "Auto Page Size requires both rows and columns to be specified.";
    // Auto Sheet Size works the sheet and print sizes out from the cards.
    if (auto refusal = typed_value_refusal(sheet_typed_values(s, !s.auto_size), s.unit))
        return refusal;
    return check_mark_colors(mark_settings_of(s));
}

sheet_mark_settings mark_settings_of(const idcard_settings& s)
{
    // The sheet and grid fields keep their defaults here; idcard_writer::mark_settings fills them
    // from the layout afterwards.
    sheet_mark_settings m;
    m.unit = s.unit;
    // An empty popup text (no row chosen) is no plate either.
    m.plate = !s.plate_names.empty() && !equals_ignoring_case(s.plate_names, "None");
    m.pl_x = s.pl_x;
    m.pl_y = s.pl_y;
    m.pl_o = s.pl_o;
    m.pl_g = s.pl_g;
    m.cut_marks = s.cut_marks;
    m.inner = s.inner;
    m.fold_h = number_value(s.fold_h);
    m.fold_v = number_value(s.fold_v);
    m.side_lay = s.side_lay;
    m.sheet_outline = s.sheet_outline;
    m.r_mark = s.r_mark;
    m.top_strip = s.top_strip;
    m.sheet_centre = s.sheet_centre;
    m.opa = s.opa;
    m.cut_mark_color = s.cut_mark_color;
    // The picker's row decides, not the colour text, which stays filled: the default row "None"
    // with job_color "0 0 0 1" must still give "None".
    m.job_color = equals_ignoring_case(s.job_color_picker, "None") ? "None" : s.job_color;
    m.s_margin = number_value(s.s_margin);
    m.t_margin = number_value(s.t_margin);
    m.w_margin = number_value(s.w_margin);
    m.plate_desc = s.plate_desc;
    m.plate_desc_size = s.plate_desc_size;
    m.job_desc = s.job_desc;
    m.job_desc_size = s.job_desc_size;
    m.metrics = s.metrics;
    return m;
}

} // namespace qv::idcards

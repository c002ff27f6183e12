#pragma once
// Both imposition windows hand their runs a settings record with fields of
// the same names for the controls that presets and the shared sizing rules
// touch; this fills those fields once for either record.
#include <QCheckBox>
#include <QComboBox>

#include "ui/length_field.h"
#include "ui/size_preset_controls.h"

namespace qv {

template <class Record>
void read_preset_controls(const size_preset_controls& p, Record& s)
{
    const auto text = [](const QLineEdit* field) { return field->text().toStdString(); };
    s.sh_wd = text(p.sh_wd);
    s.sh_ht = text(p.sh_ht);
    s.prt_wd = text(p.prt_wd);
    s.prt_ht = text(p.prt_ht);
    s.left_margin = text(p.left_margin);
    s.top_margin = text(p.top_margin);
    s.bleed = text(p.bleed);
    s.bleed_length = text(p.bleed_length);
    s.bleed_offset = text(p.bleed_offset);
    s.rows = text(p.rows);
    s.columns = text(p.columns);
    s.fit_page = p.fit_page->isChecked();
    s.auto_rotate = p.auto_rotate->isChecked();
    s.plate_names = p.plate_names->currentText().toStdString();
    s.pl_x = p.pl_x;
    s.pl_y = p.pl_y;
    s.pl_o = p.pl_o;
    s.pl_g = p.pl_g;
    s.plate_desc = text(p.plate_desc);
    s.plate_desc_size = text(p.plate_desc_size);
    s.r_mark = p.r_mark->isChecked();
    s.side_lay = p.side_lay->isChecked();
    s.sheet_outline = p.sheet_outline->isChecked();
}

} // namespace qv

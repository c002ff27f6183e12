#pragma once
// The ID-card output writer: for one analysed input, "<name>_single.pdf"
// beside it, holding the input's objects (every page as a page form, the
// catalog pointing at a new page tree), the mark font, one page per sheet
// side with its cards and marks, then the table and trailer. The layout and
// the card order come first, so a refused input or a declined question
// leaves no file. No widget here: captions and progress go through the
// view, messages and the blanks question through the dialog service.
//
// A window runs it as: idcard_writer writer(settings, &view); then, for
// each input, read_input, analyze, and write_pdf(run).
#include <functional>
#include <string>
#include <unordered_set>

#include "pdf/imposition/placed_copies.h"
#include "pdf/imposition/sheet_sides.h"
#include "pdf/output.h"
#include "pdf/text_utils.h"
#include "pdf/writer.h"
#include "tools/idcards/idcard_layout.h"
#include "tools/idcards/idcard_order.h"
#include "tools/idcards/idcard_settings.h"

namespace qv::idcards {

inline constexpr const char* idle_caption = "Impose ID Cards";

// What a run shows on its window: the reader's file name, captions and
// progress, and the sheet and print texts that Auto Sheet Size rewrote.
class idcard_view : public reader_progress {
public:
    // The record's sheet and print texts changed: the window shows them.
    virtual void settings_changed(const idcard_settings& settings);
};

class idcard_writer : public pdf_writer {
public:
    explicit idcard_writer(idcard_settings& settings, idcard_view* view = nullptr);

    idcard_settings& settings;
    // Today's date as the job description shows it; tests fix it.
    std::function<std::string()> date_text = today_text;

    // What the last input left: its layout, its card order, the mark font's
    // number and the message of a written output.
    id_card_layout layout;
    card_order order;
    long font_object = 0;
    std::string mess;

    // Writes the output of the input in hand (read and analysed). False
    // after a message when the input was refused or the output failed; an
    // earlier output of the same name then stays as it was.
    bool write_pdf(output_run& run);

    // The earlier writer of the same document: the earlier layout, whose
    // turned grid describes the sheet turned, drawn by write_pages_old.
    // Declined blanks only set `mess` to "Please add n blanks."; nothing is
    // shown for them.
    bool write_pdf_old(output_run& run);

    // The sheet-side writer that the page tree step calls.
    using sheet_writer = void (idcard_writer::*)();
    // The page tree (last_obj + 1, kids last_obj + 2, + 4 ...), then the sides.
    void write_impose_object(sheet_writer sheets = &idcard_writer::write_pages);
    // Every sheet side: page object and content, cards and marks.
    void write_pages();
    // The sides as the earlier writer draws them: "/Rotate 90" for a turned
    // sheet, no job colour block and no centre marks, descriptions without
    // "[pageof]", the earlier card placement.
    void write_pages_old();

    // The mark library's settings for this input: the record's options with
    // the layout's sheet and grid.
    sheet_mark_settings mark_settings() const;

    // Reports every side of the layout and card order in hand, as the
    // writer of `rules` would place its cards, without writing.
    void report_sides(layout_rules rules, const std::function<void(const placed_sheet&)>& side) const;

private:
    // "" when every card would stand on its sheet in a cell of its own and
    // every page would be placed; else why not.
    std::string placement_fault(layout_rules rules) const;
    bool write_document(output_run& run, layout_rules rules, sheet_writer sheets);
    sheet_sides_job sides_job() const;

    idcard_view* view_;
};

} // namespace qv::idcards

#pragma once
// Imposed sheets for tests of the mark library: a slot writer that places
// upright cards in a grid (or at manual positions) the way the ID-card sheets
// do, and a writer of whole documents whose sides carry every mark.
#include <string>
#include <vector>

#include "pdf/imposition/sheet_sides.h"

namespace qvtest {

// Cards w x h points in a grid walked from (plm, pbm) upwards, row by row,
// each followed by its grid marks; with `manual` every card stands at the
// next of `manual_at` (x, y in the settings' unit) and gets the eight cut
// marks round it instead.
class test_cards : public qv::slot_writer {
public:
    double card_w = 0;
    double card_h = 0;
    double gutter_x = 0; // between grid columns, in the settings' unit
    bool manual = false;
    std::vector<std::pair<double, double>> manual_at;

    void begin_side(const qv::sheet_side& side, const qv::sheet_mark_settings& s) override;
    void write_slot(const qv::sheet_side& side, long slot, long form, const qv::sheet_mark_settings& s,
                    std::string& content) override;

private:
    double x_ = 0;
    double y_ = 0;
    long column_ = 1;
    long row_ = 1;
};

// Writes a document at `path`: catalog 1, the card forms 2 .. cards + 1 (a
// light grey card w x h points with "ID" in the mark font's default black),
// the mark font, the page tree and the sides of `ipage` (form numbers), all
// marks as `s` says. `s` gets the grid geometry of `cards_writer` filled by
// the caller. True when the file was written.
bool write_marked_sheets(const std::string& path, qv::sheet_mark_settings& s, int cards,
                         const std::vector<std::vector<long>>& ipage, long stacks, test_cards& cards_writer);

// True when every "q" of the content has its "Q" and no "Q" comes first
// (operators only: the tokens "q" and "Q").
bool q_balanced(const std::string& content);

} // namespace qvtest

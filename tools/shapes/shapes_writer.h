#pragma once
// The shapes tool without its window: every input document is written beside
// itself as "<name>_shapes.pdf", each page turned into a page form drawn by a
// new page that takes the input page's number (so that whatever led to the
// page leads to the new one), under a new page tree; the new pages add the
// shape on the chosen pages. What the run shows goes through reader_progress (captions,
// progress) and qv::show_message.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pdf/output.h"
#include "pdf/shape_content.h"
#include "pdf/writer.h"
#include "tools/shapes/shape_settings.h"

namespace qv::shapes {

inline constexpr const char* idle_caption = "Add Lines, Boxes or Circles";

// The values of a run that stay the same on every page, worked out once from
// the settings and checked before anything is written.
struct shape_plan {
    shape_paint paint;           // colours, clip mask and gradient of every copy
    std::string graphics_state;  // line width, dash and colours, ahead of the copies
    std::string stroke_alpha;    // "0.00" texts of the clamped opacities
    std::string fill_alpha;
    double p_r = 0;              // corner radius, points
    double corner = 0;           // the corner curves' handle length
    long repeats = 0;            // copies after the first; none at all below 0
    std::string step;            // the translation after each copy
    free_path free;              // the free path, read once
};

// The plan of a run; nothing, after a message, when the settings refuse it.
std::optional<shape_plan> plan_shapes(const shape_settings& fields);

// The shape's position and size on one page, in points, with blank fields at
// the page's centre and negative ones measured from its right or top edge.
struct shape_place {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
};
shape_place place_shape(const shape_settings& fields, double page_width, double page_height);

// The input pages (from 0) that get the shape, for a document of `count` pages.
std::vector<bool> page_selection(const shape_settings& fields, long count);

class shapes_writer : public pdf_writer {
public:
    explicit shapes_writer(reader_progress* progress = nullptr);

    shape_settings fields;   // the window's controls for this run
    long sobj = 0;           // first number of the gradient objects

    // Works out the plan from `fields`; false after a message when they refuse the run.
    bool prepare();

    // Writes the output of the input in hand. False after a message when nothing was written.
    bool write_pdf(output_run& run);
    // The new root page-tree object, whose kids are the input pages' numbers;
    // sets last_obj and sobj.
    void write_shape_objects();
    // Per input page its form (last_obj + 1 + 2i), its new page under the
    // page's own number and the page's content stream (last_obj + 2 + 2i),
    // then the gradient objects. False after a message when a page's drawing
    // cannot be decoded.
    bool shape_objects();

    // The copies of the shape (with their repeat steps) on one page.
    std::string shape_copies(const shape_place& at) const;
    // The text after the copies: the repeats' restore and, under Back Ground
    // or Clip Mask, the page form drawn at full opacity.
    std::string content_tail(const shape_place& at, const std::string& form_draw) const;

private:
    std::string one_copy(const shape_place& at) const;
    // The kind draws a path that the clip mask leaves open (every kind but
    // the line, and a circle part that names no piece).
    bool leaves_open_path() const;
    // The kind translates to its centre in a save that Clip Mask leaves open.
    bool moves_to_centre() const;
    bool has_own_save() const;

    shape_plan plan_;
};

// Runs the tool over the inputs, in order: a settings refusal stops the run
// before any input; a message for every input that cannot be used; one
// report at the end; the last output opened when the user asked for it.
// `input_done` puts the window's caption and progress bar back after each input.
void run_shapes(shapes_writer& writer, const std::vector<std::string>& inputs,
                const std::function<void()>& input_done = {});

} // namespace qv::shapes

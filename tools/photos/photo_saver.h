#pragma once
// A press of "Save": the current photo, or every photo from the current entry
// of the list on, made into prepared pictures in the destination folder, with
// the photos' names in the index file. No widget here: what a press reads
// from its window and shows on it goes through save_view, messages through
// qv::show_message, so the press runs on a worker or with no window at all.
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QSize>

#include "pdf/output.h"
#include "tools/photos/crop.h"
#include "tools/photos/photo_walk.h"
#include "tools/photos/prepared_photo.h"

namespace qv::photos {

// Where a press of "Save" writes a photo, and in what format.
struct output_plan {
    picture_format format = picture_format::png;
    std::string path;
};

// The print size and resolution fields as typed.
struct print_fields {
    std::string width_mm;
    std::string height_mm;
    std::string resolution;
};

// What a press reads from its window, read again for every photo it saves,
// and what it shows there. Called from the press's own thread.
class save_view {
public:
    virtual ~save_view() = default;
    virtual print_fields typed_print_size() = 0;
    // The selected item of the format control: 0 "ORG", 1 "JPEG", 2 "PNG"; -1 when none is.
    virtual int selected_format() = 0;
    // The crop of the preview's last drawing of the working picture.
    virtual std::optional<crop_rect> drawn_crop() = 0;
    // A photo of that size is about to be saved from its file: pan, zoom and
    // brightness go back to 0 for it; the crop settings the controls then give.
    virtual crop_settings fresh_crop_settings(QSize size) = 0;
    // What was saved of a photo read from its file: the preview shows it,
    // with its depth and the photo's resolution.
    virtual void show_saved(const QImage&, int /*resolution*/) {}
    // A single save has made the next photo of the list current.
    virtual void photo_advanced() {}
    // The all-photos run has made its last photo current, read whole.
    virtual void last_photo_read() {}
};

class photo_saver {
public:
    explicit photo_saver(photo_walk& walk) : walk_(walk) {}

    std::string destinationfolder;
    // The format choice of the last save: pict_ext the format written (1
    // JPEG, 2 PNG; 3, PNG, when no item was selected), seg_item the item selected.
    int pict_ext = 0;
    int seg_item = 0;
    // The lines of the index file being written and where it is; empty when none is open.
    std::vector<std::string> index_lines;
    std::string index_path;

    // Saves the current photo with the crop the preview shows, puts its
    // backup back and moves on to the next photo; with_index: its name goes
    // to the index file. A photo that is not saved stays current with its backup.
    void save_one(save_view& view, bool with_index);
    // Saves every photo from the current entry of the list to its end, each
    // as read from its file at zoom 0 without pan; one that fails is named and
    // the run goes on. The last stays current; no backups are made or put back.
    void save_all(save_view& view, bool with_index);

private:
    output_plan plan_output(save_view& view, const std::string& photo_path);
    // The output run of a press, with protected_files_ filled for it.
    output_run start_press();
    std::vector<std::string> protected_paths() const;
    bool ensure_destination();
    // The index file's path for a press that writes `outputs`; empty, after a message, when the name is refused.
    std::string checked_index_path(const std::vector<std::string>& outputs);
    bool add_index_line(const std::string& line);
    bool save_current(save_view& view, output_run& run);
    // Saves a photo of the all-photos run straight from its file, only its
    // crop read, and shows that crop; the working picture stays as it is.
    bool save_from_file(save_view& view, output_run& run, const std::string& path);
    // Where a save of the photo writes, once the picture can be made, there
    // is a crop, and the run may write there; nothing, after a message, otherwise.
    std::optional<output_plan> checked_plan(save_view& view, output_run& run, const std::string& photo_path,
                                            const std::optional<output_size>& size,
                                            const std::optional<crop_rect>& photo_crop);

    photo_walk& walk_;
    // The files a press must not write over, by identity: a name that differs
    // from a photo's only in case is that photo on a case-insensitive card.
    std::set<std::pair<unsigned long long, unsigned long long>> protected_files_;
};

} // namespace qv::photos

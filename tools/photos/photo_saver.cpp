/*
 * Saves the current photo, or the rest of the list, as prepared pictures in the destination
 * folder, with an index of the saved photos when asked. Both ways check the index name first, then
 * the folder, then call start_press, which collects the input files that no output may replace.
 * Each picture must pass checked_plan before it is written and is recorded in the run only after
 * the write succeeded. Saving one photo then gives back its backup and steps on; saving all moves
 * the walk's own position through the list.
 */
#include "tools/photos/photo_saver.h"

#include <algorithm>
#include <filesystem>

#include "pdf/dialogs.h"
#include "pdf/file_replacing.h"
#include "pdf/settings.h"
#include "tools/photos/backup_ledger.h"
#include "tools/photos/photo_folders.h"
#include "tools/photos/picture_loading.h"

namespace qv::photos {
namespace {

namespace fs = std::filesystem;

std::string file_name(const std::string& path) { return fs::path(path).filename().string(); }

// "Job completed." with the folder the photos went to below it.
std::string saved_in(const std::string& folder) { return std::string(job_completed) + "\nSaved in " + folder; }

// An index name is a plain file name in the destination folder.
bool plain_file_name(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::optional<output_size> typed_output_size(save_view& view)
{
    const print_fields fields = view.typed_print_size();
    return output_picture_size(fields.width_mm, fields.height_mm, fields.resolution);
}

// Names a prepared photo that was not written; true when it was.
bool saved(prepared_outcome outcome, const std::string& path, int code)
{
    switch (outcome) {
    case prepared_outcome::written:
        return true;
    case prepared_outcome::not_made:
        show_message(file_name(path) + " could not be made.");
        return false;
    case prepared_outcome::not_written:
        show_message(io_error("Unable to write ", path, code));
        return false;
    }
    return false;
}

} // namespace

output_plan photo_saver::plan_output(save_view& view, const std::string& photo_path)
{
    // pict_ext: the selected item of pict_type (3 when none), then for "ORG" the name's choice.
    const int selected = view.selected_format();
    pict_ext = selected < 0 ? 3 : selected;
    // seg_item keeps the selection itself: for 0 it stays 0, although pict_ext becomes 1 or 2
    // below. With nothing selected it keeps its earlier value.
    if (pict_ext <= 2)
        seg_item = pict_ext;
    output_plan plan;
    plan.format = output_format(pict_ext, file_name(photo_path));
    // The selection is read afresh on each call, so this value does not carry over to the next
    // photo's format.
    if (pict_ext == 0)
        pict_ext = plan.format == picture_format::jpeg ? 1 : 2;
    plan.path = (fs::path(destinationfolder) / output_name(file_name(photo_path), plan.format)).string();
    return plan;
}

output_run photo_saver::start_press()
{
    const std::vector<std::string> paths = protected_paths();
    // The set belongs to one press. Identities are taken before the run writes anything; a path
    // that names no file has none and is skipped.
    protected_files_.clear();
    for (const auto& path : paths)
        if (const auto id = file_identity(path))
            protected_files_.insert(*id);
    return output_run(paths);
}

std::vector<std::string> photo_saver::protected_paths() const
{
    std::vector<std::string> paths = walk_.photos;
    // Added apart from the list, so the current photo is covered whether or not the list names it.
    if (!walk_.photo.isNull())
        paths.push_back(walk_.photofolder);
    for (const auto& backup : walk_.backups.backups())
        paths.push_back(backup);
    return paths;
}

bool photo_saver::ensure_destination()
{
    std::error_code ec;
    if (fs::is_directory(destinationfolder, ec))
        return true;
    // Makes only the last folder of the path: a missing parent, or a file of that name, ends in
    // the message.
    if (fs::create_directory(destinationfolder, ec) && !ec)
        return true;
    show_message("The destination folder " + folder_name(destinationfolder) + " cannot be created.");
    return false;
}

// Gives the index path, or an empty string after a message. The index may be neither an input file
// nor one of the planned outputs, or one would replace the other.
std::string photo_saver::checked_index_path(const std::vector<std::string>& outputs)
{
    const std::string& name = settings().index_file_name;
    if (plain_file_name(name)) {
        const std::string path = (fs::path(destinationfolder) / name).string();
        std::vector<std::string> taken = protected_paths();
        taken.insert(taken.end(), outputs.begin(), outputs.end());
        // same_file compares names as well as identities, so it also catches an output that does
        // not exist yet.
        if (std::none_of(taken.begin(), taken.end(), [&](const std::string& t) { return same_file(t, path); }))
            return path;
    }
    show_message("Please type a plain file name for the index.");
    return {};
}

bool photo_saver::add_index_line(const std::string& line)
{
    // The line stays in the list even when the write fails, so the next successful write includes
    // it.
    index_lines.push_back(line);
    // The file is written whole after each line: it is complete whenever the run stops.
    std::string text;
    for (const auto& l : index_lines)
        text += l + "\n";
    const int code = write_file_replacing(index_path, {text});
    if (code == 0)
        return true;
    show_message(io_error("Unable to write ", index_path, code));
    return false;
}

bool photo_saver::save_current(save_view& view, output_run& run)
{
    const std::optional<output_size> size = typed_output_size(view);
    const std::optional<crop_rect> crop = view.drawn_crop();
    const std::optional<output_plan> plan = checked_plan(view, run, walk_.photofolder, size, crop);
    // A plan comes back only when size and crop both hold values, so both may be dereferenced from
    // here on.
    if (!plan)
        return false;
    int code = 0;
    // The working picture serves unless it is held more shrunk than the crop
    // is read at (a zoom or a print size changed since it was read); an
    // unedited photo is then saved from its file, as "All" saves it.
    const bool from_file = !walk_.edited && walk_.shrink > decoder_shrink(*crop, *size);
    // A picture held 4 times smaller whose crop is to be read at 2 is taken from the file. An
    // edited one is taken from memory, because the file would give it without its colour change.
    const prepared_outcome outcome =
        from_file ? write_prepared_photo(walk_.photofolder, *crop, *size, plan->format, plan->path, &code)
                  : write_prepared_photo(walk_.photo, walk_.shrink, *crop, *size, plan->format, plan->path, &code);
    if (!saved(outcome, plan->path, code))
        return false;
    run.record_written(plan->path);
    return true;
}

// Shared by both ways of saving; an empty result means that the photo must not be written. Size
// and crop are tested before plan_output, so a photo that cannot be made is never put to the run.
std::optional<output_plan> photo_saver::checked_plan(save_view& view, output_run& run, const std::string& photo_path,
                                                     const std::optional<output_size>& size,
                                                     const std::optional<crop_rect>& photo_crop)
{
    const std::string name = file_name(photo_path);
    if (!size || !makeable(*size)) {
        show_message(name + " was not saved: the print size and resolution give no picture that can be made.");
        return std::nullopt;
    }
    if (!photo_crop) {
        show_message(name + " was not saved: the preview shows no part of it.");
        return std::nullopt;
    }
    const output_plan plan = plan_output(view, photo_path);
    if (!run.may_write(plan.path))
        return std::nullopt;
    // Compared by device and inode, links followed, so an output path that reaches an input under
    // another name is refused too. A path with no file yet has no identity and passes.
    if (const auto id = file_identity(plan.path); id && protected_files_.count(*id)) {
        show_message(file_name(plan.path) + " is an input file of this run and is not overwritten.");
        return std::nullopt;
    }
    return plan;
}

bool photo_saver::save_from_file(save_view& view, output_run& run, const std::string& path)
{
    const std::string name = file_name(path);
    if (refused_as_too_large(path, name))
        return false;
    // Only the size is needed to place the crop, and the plan is checked before read_crop, so a
    // refused photo is not read for nothing.
    const std::optional<QSize> shown = picture_size(path);
    if (!shown) {
        show_message(unreadable_picture_message(name));
        return false;
    }
    const std::optional<crop_rect> part_crop = crop_rectangle(view.fresh_crop_settings(*shown));
    const std::optional<output_size> size = typed_output_size(view);
    const std::optional<output_plan> plan = checked_plan(view, run, path, size, part_crop);
    if (!plan)
        return false;
    const std::optional<picture_piece> part = read_crop(path, *part_crop, *size);
    if (!part) {
        show_message(unreadable_picture_message(name));
        return false;
    }
    // Taken from the piece as read, not from the prepared picture made of it.
    const int resolution = horizontal_resolution(part->picture);
    const QImage picture = picture_of_part(*part, *part_crop, *size);
    // Called before the write, so the view gets the picture even when writing then fails.
    view.show_saved(picture, resolution);
    int code = 0;
    const prepared_outcome outcome = write_prepared_picture(picture, size->R, plan->format, plan->path, &code);
    if (!saved(outcome, plan->path, code))
        return false;
    run.record_written(plan->path);
    return true;
}

void photo_saver::save_one(save_view& view, bool with_index)
{
    if (walk_.photo.isNull()) {
        show_message("There is no photo to save.");
        return;
    }
    std::string index;
    if (with_index) {
        // Planned here only to compare the path with the index; save_current makes its own plan.
        // Checking first means that a bad index name creates no folder.
        index = checked_index_path({plan_output(view, walk_.photofolder).path});
        if (index.empty())
            return;
    }
    if (!ensure_destination())
        return;
    output_run run = start_press();
    // A photo that is not saved stays current with its backup.
    if (!save_current(view, run))
        return;
    // Must follow save_current, which may read the photo's file and would otherwise miss a turn,
    // and must precede next_photo, which moves the walk on.
    walk_.backups.put_backup_back(walk_.photofolder);
    if (!index.empty()) {
        // Single saves under one index name share a file: a.jpg and then b.jpg give two lines. If
        // the name changes in between, the second index holds only b.jpg.
        if (index != index_path) {
            index_lines.clear();
            index_path = index;
        }
        add_index_line(walk_.photoname);
    }
    if (next_photo(walk_, saved_in(destinationfolder)) == walk_step::ended)
        index_lines.clear(); // the index is closed with the list
    else
        view.photo_advanced();
}

void photo_saver::save_all(save_view& view, bool with_index)
{
    const int count = static_cast<int>(walk_.photos.size());
    // A reference, so the loop moves the walk's own position, which stands at the end of the list
    // afterwards.
    int& photonumber = walk_.photonumber;
    std::string index;
    if (with_index) {
        std::vector<std::string> outputs;
        // All remaining outputs are planned, so the index cannot clash with a picture written
        // later in the run: at position 2 of 5 photos, those at 2, 3 and 4 are planned.
        for (int i = std::max(photonumber, 0); i < count; ++i)
            outputs.push_back(plan_output(view, walk_.photos[i]).path);
        index = checked_index_path(outputs);
        if (index.empty())
            return;
    }
    if (!ensure_destination())
        return;
    output_run run = start_press();
    if (!index.empty()) {
        // Unlike save_one, every run starts its index anew, even under the same name.
        index_lines.clear();
        index_path = index;
        // Written before the first photo, so an index that cannot be written ends the run with
        // nothing saved.
        if (const int code = write_file_replacing(index_path, {}); code != 0) {
            show_message(io_error("Unable to write ", index_path, code));
            return;
        }
    }
    // Each photo is read again from its file, saved at zoom 0 without pan; one
    // that fails is named and the run goes on.
    for (; photonumber < count; ++photonumber) {
        const std::string& path = walk_.photos[photonumber];
        // All but the last are saved straight from their files, only their
        // crops read; the last is read whole and stays the working picture.
        if (photonumber < count - 1) {
            // The save comes first in the condition, so it runs with or without an index, and only
            // saved photos get a line.
            if (save_from_file(view, run, path) && !index.empty())
                add_index_line(file_name(path));
            continue;
        }
        // Read again from its file; the run makes no backups.
        if (!show_photo(walk_, path, show_form::home_folder))
            continue;
        // save_current takes its crop from the view, so the view must hear of the new photo first.
        view.last_photo_read();
        if (save_current(view, run) && !index.empty())
            add_index_line(walk_.photoname);
    }
    // index_path stays set; left-over lines would otherwise reappear in a later single save under
    // the same index name.
    index_lines.clear();
    // The folder is named only when at least one picture was written.
    show_message(run.written_count() > 0 ? saved_in(destinationfolder) : std::string(job_completed));
}

} // namespace qv::photos

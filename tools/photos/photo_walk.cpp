#include "tools/photos/photo_walk.h"

#include <filesystem>

#include "pdf/dialogs.h"
#include "tools/photos/photo_list.h"
#include "tools/photos/picture_loading.h"

namespace qv::photos {
namespace {

// The photo in the file, read once at the shrink wanted for its size (the
// decoder shrinks while it decodes), or whole; its size as shown goes to `shown`.
std::optional<picture_piece> working_picture(const std::string& path, const std::function<int(QSize)>& wanted_shrink,
                                             QSize& shown)
{
    const std::optional<QSize> size = wanted_shrink ? picture_size(path) : std::nullopt;
    const int shrink = size ? wanted_shrink(*size) : 1;
    if (shrink > 1) {
        shown = *size;
        return open_picture(path, picture_part{QRect(QPoint(0, 0), *size), shrink});
    }
    std::optional<QImage> picture = open_picture(path);
    if (!picture)
        return std::nullopt;
    const QRect area = picture->rect();
    return picture_piece{std::move(*picture), area};
}

} // namespace

bool show_photo(photo_walk& walk, const std::string& path, show_form form)
{
    const std::string name = std::filesystem::path(path).filename().string();
    // Judged by its header's size before anything of it is decoded.
    if (refused_as_too_large(path, name))
        return false;
    // Read first: only a file that loads becomes current and gets a backup.
    QSize shown;
    std::optional<picture_piece> piece = working_picture(path, walk.wanted_shrink, shown);
    if (!piece) {
        show_message(unreadable_picture_message(name));
        return false;
    }
    if (form == show_form::advance)
        walk.backups.make_backup(path);
    walk.photofolder = path;
    walk.photoname = name;
    walk.shrink = piece->area.width() / piece->picture.width();
    walk.shrunk_from = shown;
    walk.photo = std::move(piece->picture);
    walk.edited = false;
    return true;
}

QSize photo_size(const photo_walk& walk) { return walk.shrink == 1 ? walk.photo.size() : walk.shrunk_from; }

bool whole_photo(photo_walk& walk)
{
    if (walk.shrink == 1)
        return true;
    std::optional<QImage> picture = open_picture(walk.photofolder);
    if (!picture) {
        show_message(unreadable_picture_message(walk.photoname));
        return false;
    }
    walk.photo = std::move(*picture);
    walk.shrink = 1;
    return true;
}

bool open_photo_list(photo_walk& walk, const std::string& folder)
{
    walk.photos = list_photos(folder);
    show_message(pictures_available_message(walk.photos.size()));
    walk.photonumber = 0;
    const int last = static_cast<int>(walk.photos.size()) - 1;
    for (int& n = walk.photonumber; n <= last; ++n) {
        if (show_photo(walk, walk.photos[n], show_form::home_folder))
            return true;
        if (n == last)
            break; // a list none of which loads ends on its last entry
    }
    return false;
}

void leave_photo(photo_walk& walk)
{
    if (!walk.photo.isNull())
        walk.backups.put_backup_back(walk.photofolder);
}

walk_step next_photo(photo_walk& walk, const std::string& end_message)
{
    while (walk.photonumber < static_cast<int>(walk.photos.size()) - 1) {
        ++walk.photonumber;
        if (show_photo(walk, walk.photos[walk.photonumber], show_form::advance))
            return walk_step::shown;
    }
    show_message(end_message);
    return walk_step::ended;
}

} // namespace qv::photos

#include "tools/photos/photo_walk.h"

#include <filesystem>

#include "pdf/dialogs.h"
#include "tools/photos/picture_loading.h"

namespace qv::photos {

bool show_photo(photo_walk& walk, const std::string& path, show_form form)
{
    const std::string name = std::filesystem::path(path).filename().string();
    // Judged by its header's size before anything of it is decoded.
    if (refused_as_too_large(path, name))
        return false;
    // Read first: only a file that loads becomes current and gets a backup.
    std::optional<QImage> picture = open_picture(path);
    if (!picture) {
        show_message(unreadable_picture_message(name));
        return false;
    }
    if (form == show_form::advance)
        walk.backups.make_backup(path);
    walk.photofolder = path;
    walk.photoname = name;
    walk.photo = std::move(*picture);
    return true;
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

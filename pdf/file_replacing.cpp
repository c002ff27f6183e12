/*
 * Writes the chunks to a temporary file, syncs it and renames it over the target, carrying one
 * error number through the steps so that the first failure is the one returned. Write, sync and
 * rename go through a replaceable object behind one process-wide pointer, which the free sync
 * functions use too.
 */
#include "pdf/file_replacing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "pdf/output.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

file_writing& default_file_writing()
{
    static file_writing instance;
    return instance;
}

file_writing* current_file_writing = nullptr;

file_writing& writing_steps() { return current_file_writing ? *current_file_writing : default_file_writing(); }

} // namespace

int file_writing::write(std::FILE* file, const std::string& bytes)
{
    if (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size())
        return 0;
    return errno ? errno : EIO;
}

int file_writing::rename(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int file_writing::sync(std::FILE* file)
{
    return ::fsync(fileno(file)) == 0 ? 0 : errno;
}

void file_writing::start_sync(std::FILE* file, long from, long length)
{
    ::sync_file_range(fileno(file), from, length, SYNC_FILE_RANGE_WRITE);
}

int sync_to_disk(std::FILE* file) { return writing_steps().sync(file); }

void start_sync_to_disk(std::FILE* file, long from, long length) { writing_steps().start_sync(file, from, length); }

file_writing* set_file_writing(file_writing* steps)
{
    file_writing* previous = current_file_writing;
    current_file_writing = steps;
    return previous;
}

int write_file_replacing(const std::string& path, const std::vector<std::string>& chunks)
{
    if (path.empty())
        return ENOENT;
    // A target that does not exist yet is no directory, so it passes. A symbolic link is judged as
    // itself, and the rename replaces the link.
    std::error_code ec;
    // A folder at the path would take the file inside it on some systems; never write there.
    if (fs::is_directory(fs::symlink_status(path, ec)))
        return EISDIR;
    std::string temp_path;
    std::FILE* file = create_temporary_beside(path, temp_path);
    if (!file)
        return errno ? errno : EIO;
    file_writing& steps = writing_steps();
    int code = 0;
    for (const std::string& chunk : chunks) {
        code = steps.write(file, chunk);
        if (code)
            break;
    }
    // fsync sees only what has left the stdio buffer, so the flush comes first. It runs even after
    // a failed write, but `!code` keeps the earlier error number.
    if (std::fflush(file) != 0 && !code)
        code = errno ? errno : EIO;
    if (!code)
        code = steps.sync(file);
    if (std::fclose(file) != 0 && !code)
        code = errno ? errno : EIO;
    if (!code)
        code = steps.rename(temp_path, path);
    // A failed rename ends here too, with the complete temporary still in the folder.
    if (code)
        ::unlink(temp_path.c_str());
    return code;
}

} // namespace qv

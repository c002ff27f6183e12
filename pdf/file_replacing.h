#pragma once
// Putting a small file (a settings file) in place whole: written beside its
// target and renamed over it only when complete, so that a failure never
// leaves a half-written file or loses the one that stood there.
#include <cstdio>
#include <string>
#include <vector>

namespace qv {

// Puts `chunks` in place as the file at `path`: they are written to a new
// temporary file in the same folder, which is flushed to disk and renamed over
// the target only when complete. On any failure the temporary file is removed
// and a file that stood at the path is untouched. 0, or the error number.
int write_file_replacing(const std::string& path, const std::vector<std::string>& chunks);

// The steps of write_file_replacing that can fail part-way; tests install
// their own to make one of them fail, timing programs to time the sync. Each
// answers 0 or an error number.
class file_writing {
public:
    virtual ~file_writing() = default;
    virtual int write(std::FILE* file, const std::string& bytes);
    virtual int rename(const std::string& from, const std::string& to);
    // Puts the bytes written to the file, and what is needed to read them
    // back, on the disk: after a crash the renamed file is whole, never empty
    // or cut short.
    virtual int sync(std::FILE* file);
    // Starts putting `length` bytes from `from` of the file on the disk, and
    // returns: what sync waits for later is only what is left.
    virtual void start_sync(std::FILE* file, long from, long length);
};

// The sync steps in use, for the PDF output frame, which writes its own bytes.
int sync_to_disk(std::FILE* file);
void start_sync_to_disk(std::FILE* file, long from, long length);

// Installs the steps in use and returns those it replaces; nullptr puts back the real ones.
file_writing* set_file_writing(file_writing* steps);

} // namespace qv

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
// their own to make one of them fail. Each answers 0 or an error number.
class file_writing {
public:
    virtual ~file_writing() = default;
    virtual int write(std::FILE* file, const std::string& bytes);
    virtual int rename(const std::string& from, const std::string& to);
};

// Installs the steps in use and returns those it replaces; nullptr puts back the real ones.
file_writing* set_file_writing(file_writing* steps);

} // namespace qv

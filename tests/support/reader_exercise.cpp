/*
 * Feeds one set of bytes through the reader's calls in sequence and drops the results; when the
 * analysis fails, nothing after it runs.
 */
#include "support/reader_exercise.h"

#include <vector>

#include "pdf/reader.h"
#include "pdf/toolkit.h"

namespace qvtest {

void exercise_reader(const std::string& bytes)
{
    qv::pdf_reader reader;
    reader.state.mb = bytes;
    if (!reader.analyze())
        return;
    // Copied, so the loop walks a list of its own while get_object works on the reader.
    const std::vector<long> numbers = reader.state.object_nos;
    for (const long n : numbers)
        reader.get_object(n);
    for (const std::string& page : reader.state.pages) {
        const std::string text = reader.get_object(qv::integer_value(page));
        reader.get_resource(text);
        reader.get_contents(text);
    }
    reader.new_root(1);
}

} // namespace qvtest

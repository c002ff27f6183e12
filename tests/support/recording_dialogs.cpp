/*
 * Stands in for the dialog service during a test: a call is first logged in a public list, then
 * answered from a queue or, for file and folder dialogs, by file_dialogs when that is set. Queued
 * results are used up front to back, so a test fills them in the order it expects the dialogs to
 * appear.
 */
#include "support/recording_dialogs.h"

namespace qvtest {

// Nested instances must be destroyed in reverse order, because each one puts back the service it
// found here.
recording_dialogs::recording_dialogs() : previous_(qv::set_dialogs(this)) {}

recording_dialogs::~recording_dialogs() { qv::set_dialogs(previous_); }

void recording_dialogs::message(const std::string& text, const qv::dialog_context& context)
{
    messages.push_back(text);
    message_contexts.push_back(context);
}

bool recording_dialogs::ask_yes_no(const std::string& question, const qv::dialog_context& context)
{
    questions.push_back(question);
    question_contexts.push_back(context);
    // An empty queue means No, but the question is already logged, so a test can still see that it
    // was asked.
    if (answers.empty())
        return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

std::vector<std::string> recording_dialogs::open_files(const std::string& title,
                                                       const std::vector<std::string>& extensions, bool multiple)
{
    open_requests.push_back({title, extensions, multiple, {}});
    // A forwarded request leaves open_results untouched; queued results serve only while
    // file_dialogs is null.
    if (file_dialogs)
        return file_dialogs->open_files(title, extensions, multiple);
    if (open_results.empty())
        return {};
    auto result = open_results.front();
    open_results.pop_front();
    return result;
}

std::string recording_dialogs::save_file(const std::string& title, const std::vector<std::string>& extensions,
                                         const std::string& proposed_name)
{
    // The false only fills the field that matters to open dialogs.
    save_requests.push_back({title, extensions, false, proposed_name});
    if (file_dialogs)
        return file_dialogs->save_file(title, extensions, proposed_name);
    if (save_results.empty())
        return {};
    auto result = save_results.front();
    save_results.pop_front();
    return result;
}

std::string recording_dialogs::select_folder(const std::string& title, const std::string& start,
                                             const std::string& accept_caption)
{
    folder_requests.push_back({title, start, accept_caption});
    if (file_dialogs)
        return file_dialogs->select_folder(title, start, accept_caption);
    if (folder_results.empty())
        return {};
    auto result = folder_results.front();
    folder_results.pop_front();
    return result;
}

bool recording_dialogs::open_document(const std::string& path)
{
    opened_documents.push_back(path);
    return true;
}

} // namespace qvtest

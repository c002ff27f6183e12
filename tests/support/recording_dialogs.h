#pragma once
// A dialog service for tests: records every message and question and answers
// from queues the test fills, so no window ever blocks. Beside each message
// and question it keeps the context it was raised in (owning window, title,
// input file), so a test can check where a box would have stood.
#include <deque>
#include <string>
#include <vector>

#include "pdf/dialogs.h"

namespace qvtest {

class recording_dialogs final : public qv::dialog_service {
public:
    recording_dialogs();  // installs itself
    ~recording_dialogs() override; // puts back the service it replaced

    void message(const std::string& text, const qv::dialog_context& context) override;
    bool ask_yes_no(const std::string& question, const qv::dialog_context& context) override;
    std::vector<std::string> open_files(const std::string& title, const std::vector<std::string>& extensions,
                                        bool multiple) override;
    std::string save_file(const std::string& title, const std::vector<std::string>& extensions,
                          const std::string& proposed_name) override;
    std::string select_folder(const std::string& title, const std::string& start,
                              const std::string& accept_caption) override;
    bool open_document(const std::string& path) override;

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<qv::dialog_context> message_contexts;  // one per entry of messages
    std::vector<qv::dialog_context> question_contexts; // one per entry of questions
    std::vector<std::string> opened_documents;
    struct file_request {
        std::string title;
        std::vector<std::string> extensions;
        bool multiple = false;      // open dialogs
        std::string proposed_name;  // save dialogs
    };
    std::vector<file_request> open_requests; // each open dialog asked for
    std::vector<file_request> save_requests; // each save dialog asked for
    std::deque<bool> answers;                          // Yes/No answers; No when empty
    std::deque<std::vector<std::string>> open_results; // open dialog results; cancelled when empty
    std::deque<std::string> save_results;              // save dialog results; cancelled when empty
    std::deque<std::string> folder_results;            // folder dialog results; cancelled when empty
    struct folder_request {
        std::string title, start, accept_caption;
    };
    std::vector<folder_request> folder_requests;       // each folder dialog asked for
    // When set, file and folder dialogs are shown by this service (the
    // desktop's) instead: recorded still, but answered there.
    qv::dialog_service* file_dialogs = nullptr;

private:
    qv::dialog_service* previous_;
};

} // namespace qvtest

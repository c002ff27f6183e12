#pragma once
// The desktop implementation of the dialog service: Qt message boxes and file
// dialogs, and QDesktopServices for opening a finished output.
#include "pdf/dialogs.h"

namespace qv {

class qt_dialogs final : public dialog_service {
public:
    void message(const std::string& text) override;
    bool ask_yes_no(const std::string& question) override;
    std::vector<std::string> open_files(const std::string& title, const std::vector<std::string>& extensions,
                                        bool multiple, const std::string& start_folder) override;
    std::string save_file(const std::string& title, const std::string& suggested_path) override;
    std::string select_folder(const std::string& title, const std::string& start) override;
    bool open_document(const std::string& path) override;
};

} // namespace qv

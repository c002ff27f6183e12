#pragma once
// The information tool's window: one document at a time, chosen with
// "Select" or dropped on the drop box, is analysed and its report shown; a
// document whose newest cross-reference section is a stream can be rewritten
// with a classic table ("Create Standard PDF"). The pass and the rewrite
// work beside the window (worker_run.h).
#include <string>
#include <vector>

#include "tools/info/info_reader.h"
#include "ui/tool_window.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace qv {

class action_button;

class pdf_info_window final : public tool_window {
    Q_OBJECT
public:
    pdf_info_window();

    // The handlers, also for tests.
    void PushButton16_Action();
    void opa_button_DropObject(const std::vector<std::string>& files);
    void std_pdf_Action();

    info_reader& reader() { return reader_; }
    QLineEdit* pdf_file() const { return pdf_file_; }
    QPushButton* PushButton16() const { return select_button_; }
    action_button* opa_button() const { return opa_button_; }
    QPushButton* std_pdf() const { return std_pdf_; }
    QTextEdit* content() const { return content_; }
    QPushButton* help_button() const { return help_button_; }

protected:
    void Event_Open() override;

private:
    // Reads the file in hand and shows its report; the conversion is offered
    // only when this document's pass succeeds.
    void take_document(const std::string& path);
    void show_report();

    info_reader reader_;
    QTabWidget* tab_panel_;
    QPushButton* help_button_;
    QLabel* copyright_label_;
    QLineEdit* pdf_file_;
    QPushButton* select_button_;
    action_button* opa_button_;
    QPushButton* std_pdf_;
    QTextEdit* content_;
};

} // namespace qv

#pragma once
// The window of the blank-document tool: page width and height in
// millimetres, a number of pages, and the button that asks where to save.
#include <QLineEdit>

#include "pdf/writer.h"
#include "tools/blank/blank_document.h"
#include "ui/action_progress.h"
#include "ui/tool_window.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace qv {

class action_button;
class measure;

class blank_pdf_window final : public tool_window {
    Q_OBJECT
public:
    blank_pdf_window();

    qv::measure* page_width() const { return page_width_; }
    qv::measure* page_height() const { return page_height_; }
    QLineEdit* page_nos() const { return page_nos_; }
    QLineEdit* pdf_file() const { return pdf_file_; }
    qv::action_button* action_button() const { return action_button_; }
    QPushButton* help_button() const { return help_button_; }
    QLabel* copyright_label() const { return copyright_label_; }

    // The run: save dialog, document, report.
    void do_action();

    blank_document_settings fields() const;

protected:
    void Event_Open() override;
    void return_to_ready() override;

private:
    QPushButton* help_button_;
    QLabel* copyright_label_;
    QTabWidget* TabPanel1_;
    qv::measure* page_width_;
    qv::measure* page_height_;
    QLineEdit* page_nos_;
    QLineEdit* pdf_file_;
    qv::action_button* action_button_;

    action_progress progress_;
    pdf_writer writer_;
};

} // namespace qv

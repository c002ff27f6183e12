#pragma once
// The window of the blank-pages tool: four rows of option fields that say
// where blank pages go, and the action button that takes the input files.
#include <QLineEdit>

#include "tools/blank/blank_pages.h"
#include "ui/action_progress.h"
#include "ui/tool_window.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace qv {

class action_button;

class blank_page_window final : public tool_window {
    Q_OBJECT
public:
    blank_page_window();

    QLineEdit* fblanks() const { return fblanks_; }
    QLineEdit* lblanks() const { return lblanks_; }
    QLineEdit* ablanks() const { return ablanks_; }
    QLineEdit* pg_after() const { return pg_after_; }
    QLineEdit* vblanks() const { return vblanks_; }
    QLineEdit* vpage() const { return vpage_; }
    QLabel* vlabel1() const { return vlabel1_; }
    QLabel* vlabel2() const { return vlabel2_; }
    QLineEdit* pdf_file() const { return pdf_file_; }
    qv::action_button* action_button() const { return action_button_; }
    QPushButton* help_button() const { return help_button_; }
    QLabel* copyright_label() const { return copyright_label_; }

    // The open dialog, then the run over the chosen files.
    void action_button_Action();
    // The run over settings().input_files.
    void do_action();

    // What the writer reads from the option fields.
    blank_pages_settings option_fields() const;

protected:
    void Event_Open() override;
    void return_to_ready() override;

private:
    // The field rules: the every-so-many-pages row excludes the other three.
    void fblanks_TextChange();
    void lblanks_TextChange();
    void ablanks_TextChange();
    void vblanks_TextChange();
    void vpage_TextChange();

    QPushButton* help_button_;
    QLabel* copyright_label_;
    QTabWidget* TabPanel1_;
    QLineEdit* fblanks_;
    QLineEdit* lblanks_;
    QLineEdit* ablanks_;
    QLineEdit* pg_after_;
    QLineEdit* vblanks_;
    QLineEdit* vpage_;
    QLabel* vlabel1_;
    QLabel* vlabel2_;
    QLineEdit* pdf_file_;
    qv::action_button* action_button_;

    action_progress progress_;
    blank_pages_writer writer_;
};

} // namespace qv

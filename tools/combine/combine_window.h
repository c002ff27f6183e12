#pragma once
// The combine window: an ordered list of PDF files, built by dropping files on
// it or choosing them in an open dialog, three mode boxes and the action
// button that combines the listed files.
#include <string>
#include <vector>

#include <QTreeWidget>

#include "tools/combine/combine_engine.h"
#include "ui/action_button.h"
#include "ui/tool_window.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace qv::combine {

// The file list: two columns (name, full path) and drops of PDF files.
class file_list_box : public QTreeWidget {
    Q_OBJECT
public:
    explicit file_list_box(QWidget* parent);
    // Receives the PDF files of a drop, in drop order.
    std::function<void(const std::vector<std::string>&)> on_drop;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class combine_window : public tool_window, private combine_view {
    Q_OBJECT
public:
    combine_window();

    // Controls, named as in the window's design.
    QTabWidget* TabPanel1 = nullptr;
    QPushButton* help_button = nullptr;
    QLabel* copyright_label = nullptr;
    QCheckBox* name_sort = nullptr;
    QPushButton* PushButton4 = nullptr; // "Select files to combine"
    QPushButton* PushButton5 = nullptr; // "C"
    file_list_box* file_list = nullptr;
    QPushButton* PushButton1 = nullptr; // "-"
    QPushButton* PushButton2 = nullptr; // "^"
    QPushButton* PushButton3 = nullptr; // "v"
    QCheckBox* odd_even = nullptr;
    QCheckBox* last_interleave = nullptr;
    QCheckBox* last_pdf = nullptr;
    qv::action_button* action_button = nullptr;

    // The row that "-", "^" and "v" act on.
    int crow = 0;

    // Handlers.
    void file_list_DropObject(const std::vector<std::string>& files);
    bool file_list_CellClick(int row, int column);
    void PushButton4_Action();
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void PushButton5_Action();
    void last_pdf_Action();
    void odd_even_Action();
    void last_interleave_Action();
    void action_button_Action();

    // The run over the list.
    void do_action();

    // What the list and the mode boxes hand to the run.
    combine_settings current_settings() const;
    // Whether the row's name is shown in bold.
    bool row_is_bold(int row) const;

protected:
    void Event_Open() override;
    void return_to_ready() override;

private:
    void add_rows(const std::vector<std::string>& paths);
    void sort_if_asked();
    void swap_rows(int a, int b);
    void two_file_mode_ticked(QCheckBox* box, QCheckBox* other);

    // combine_view
    void caption(const std::string& text) override;
    void row_taken(long row, bool select) override;
    void remove_all_rows() override;
};

} // namespace qv::combine

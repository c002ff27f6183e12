#pragma once
// The main menu window: one button per tool, the unit choice, the two hidden
// option boxes and QUIT. Its start-up finds the data folder and reads the
// settings files; it keeps the registry of open tools and quits cleanly.
#include <map>
#include <string>
#include <vector>

#include <QMainWindow>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace qv {

// One tool button of the main menu.
struct tool_button {
    int index;
    const char* caption; // "&&" shows as "&"
    int left;
    int top;
    const char* tool_name;
};

// The ten tool buttons.
const std::vector<tool_button>& tool_buttons();

// The row of unit_menu for a unit ("mm" 0, "in" 1, "cm" 2, ignoring case); -1 for any other.
int unit_row(const std::string& unit);

// What a choice in unit_menu does.
struct unit_change {
    bool accepted;     // the chosen unit becomes the shared unit
    int restore_row;   // when refused: the row to show again, -1 to leave the popup as it is
};
// The unit lock: the unit cannot change while a tool window is open.
unit_change decide_unit_change(const std::string& chosen, const std::string& current, bool tools_open);

class main_menu final : public QMainWindow {
    Q_OBJECT
public:
    // version and release: the build's version text and whether it is a release.
    main_menu(std::string version, bool release);
    // The build's own version and stage.
    main_menu();

    // The start-up (Event_Open); false when the program must end because the
    // data folder cannot be had.
    bool Event_Open();

    void menu_Action(int index);
    void unit_menu_Change();
    void view_imposed_pdf_Action();
    void ignore_bookmarks_Action();
    void PushButton1_Action();
    // True when quitting is to stop (the user answered No).
    bool close_app();

    // Controls, for the shell's own use and for tests.
    QTabWidget* menu_panel() const { return menu_panel_; }
    QPushButton* menu(int index) const;
    QLabel* Canvas1() const { return canvas_; }
    QComboBox* unit_menu() const { return unit_menu_; }
    QLabel* Label1() const { return label1_; }
    QCheckBox* view_imposed_pdf() const { return view_imposed_pdf_; }
    QCheckBox* ignore_bookmarks() const { return ignore_bookmarks_; }
    QLabel* build_date() const { return build_date_; }
    QPushButton* PushButton1() const { return quit_button_; }
    QLabel* copyright_label() const { return copyright_label_; }
    QWidget* client() const { return client_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Fits the captions to the desktop's font the first time the window shows.
    void showEvent(QShowEvent* event) override;

private:
    void do_variant();

    std::string version_;
    bool release_;
    QWidget* client_;
    bool fitted_ = false;
    QTabWidget* menu_panel_;
    std::map<int, QPushButton*> menu_;
    QLabel* canvas_;
    QComboBox* unit_menu_;
    QLabel* label1_;
    QCheckBox* view_imposed_pdf_;
    QCheckBox* ignore_bookmarks_;
    QPushButton* quit_button_;
    QLabel* build_date_;
    QLabel* copyright_label_;
};

} // namespace qv

#pragma once
// The help windows of the tools: a fixed text on how to use the tool, with the
// maker's notice below it, and the Edit menu above (to select and copy the text). Each help window has one instance at a time; its
// owner opens it and closes it again when the owner closes.
#include <string>
#include <vector>

#include <QWidget>

class QLabel;
class QMenuBar;
class QPlainTextEdit;

namespace qv {

struct help_text {
    std::string name;  // the window's class name, e.g. "help_combine"
    std::string title; // e.g. "COMBINE - Help"
    int text_top;      // top of the text area
    std::string text;  // "USES :" and "HOW TO" lists, lines ended by LF
};

// The nine help texts.
const std::vector<help_text>& help_texts();
// The help text of a window name; nullptr for an unknown name.
const help_text* find_help_text(const std::string& name);

class help_window final : public QWidget {
    Q_OBJECT
public:
    explicit help_window(const help_text& help);

    const std::string& name() const { return name_; }
    QPlainTextEdit* TextArea1() const { return text_area_; }
    QLabel* copyright_label() const { return copyright_label_; }
    // The area the design's coordinates are taken in, below the menu bar.
    QWidget* client() const { return client_; }
    QMenuBar* menu_bar() const { return menu_bar_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::string name_;
    QMenuBar* menu_bar_;
    QWidget* client_;
    QPlainTextEdit* text_area_;
    QLabel* copyright_label_;
};

// Shows the help window of that name, bringing the open one forward when it is
// already shown; nullptr for an unknown name.
help_window* show_help(const std::string& name);
// The open help window of that name, or nullptr.
help_window* find_help(const std::string& name);
// Closes the help window of that name when it is open.
void close_help(const std::string& name);

} // namespace qv

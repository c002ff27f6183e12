#pragma once
// The text-input dialog: edits settings().input_text in a larger box than the
// field or cell it comes from. OK stores the text (optionally only when its
// parentheses balance); CANCEL and the close button leave the setting alone.
#include <QDialog>
#include <string>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace qv {

// As many "(" as ")"; their order does not matter and no other bracket counts.
bool brackets_balanced(const std::string& text);

class get_input : public QDialog {
    Q_OBJECT
public:
    explicit get_input(QWidget* parent = nullptr);

    QPlainTextEdit* text_area() const { return text_; }
    QPushButton* ok_button() const { return ok_; }
    QPushButton* cancel_button() const { return cancel_; }
    QCheckBox* brackets() const { return brackets_; }
    QPushButton* file_path_button() const { return file_path_; }

public slots:
    void ok();
    void cancel();
    void file_path();

private:
    QPlainTextEdit* text_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QCheckBox* brackets_ = nullptr;
    QPushButton* file_path_ = nullptr;
};

} // namespace qv

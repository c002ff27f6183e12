#pragma once
// The large button that drives a tool window. Files dropped on it, or chosen
// in its open dialog, become settings().input_files and the window's run
// starts. Its caption names the tool and, during a run, the current phase; a
// progress bar lies across its lower part; while files are dragged over it
// the caption turns green for a PDF document and red for anything else.
#include <QColor>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "pdf/text_utils.h"

class QMimeData;
class QProgressBar;

namespace qv {

// Starts a run once the event loop has closed the dialog or drop that asked
// for it and redrawn the windows (a zero-delay timer), and once no other
// run works. Nothing starts when the widget is gone by then, or when its
// window was shown and has been closed since.
void start_after_redraw(QWidget* widget, std::function<void()> start);
// The starts that wait for the event loop; tests let it run until none does.
int waiting_starts();

// The local files of a drag that are of the given type, in drag order; folders never.
std::vector<std::string> dropped_files(const QMimeData* data, const file_type& type);

// The caption colours: at rest, over a PDF document, over any other file.
inline const QColor caption_black{0x00, 0x00, 0x00};
inline const QColor caption_green{0x00, 0xFF, 0x00};
inline const QColor caption_red{0xFF, 0x00, 0x00};

class action_button : public QPushButton {
    Q_OBJECT
public:
    explicit action_button(const QString& caption = {}, QWidget* parent = nullptr);

    // The window's run over settings().input_files.
    void set_do_action(std::function<void()> do_action);
    // Files of this type may be dropped on the button; the windows set the PDF type when they open.
    void accept_file_drops(const file_type& type);
    // The title of the open dialog of choose_files.
    void set_open_title(const std::string& title) { open_title_ = title; }
    // A window with a drop handler of its own; it receives the dropped files of the accepted type.
    void set_drop_handler(std::function<void(const std::vector<std::string>&)> handler);

    // The progress bar inside the button; hidden until a run shows it.
    QProgressBar* progress() const { return progress_; }
    // A new phase caption, drawn at once.
    void show_phase(const std::string& caption);
    // A new progress value, drawn at once.
    void show_progress(int value);

    QColor caption_color() const { return caption_color_; }
    void set_caption_color(const QColor& color);

    // The shared handlers, also for tests.
    // A drag enters: the first file's name decides the caption colour.
    void drag_enter(const std::vector<std::string>& files);
    // A drag leaves without a drop.
    void drag_exit();
    // Files dropped: they replace input_files and the run starts; no files, no
    // run. The run (or the window's drop handler) starts after a redraw.
    void drop(const std::vector<std::string>& files);

public slots:
    // The multi-selection open dialog, starting on the desktop; the chosen files run as a drop does,
    // once the dialog has gone.
    void choose_files();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void run(const std::vector<std::string>& files);
    void start_run(const std::vector<std::string>& files);
    void recover(const QString& caption, const std::string& error);

    std::function<void()> do_action_;
    std::function<void(const std::vector<std::string>&)> drop_handler_;
    file_type accepted_;
    std::string open_title_ = "Select PDF files to add text";
    QProgressBar* progress_ = nullptr;
    QColor caption_color_ = caption_black;
};

} // namespace qv

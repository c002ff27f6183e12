#include "ui/action_button.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QUrl>
#include <exception>
#include <memory>

#include "pdf/dialogs.h"
#include "pdf/settings.h"
#include "ui/qt_dialogs.h"
#include "ui/worker_run.h"

namespace qv {
namespace {

int waiting = 0;

// Counts a start from its scheduling until its timer call is done or dropped.
struct waiting_start {
    waiting_start() { ++waiting; }
    ~waiting_start() { --waiting; }
    waiting_start(const waiting_start&) = delete;
    waiting_start& operator=(const waiting_start&) = delete;
};

// The local files a drag carries, in drag order.
std::vector<std::string> dragged_files(const QMimeData* data)
{
    std::vector<std::string> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    return files;
}

// The name of a dragged file or folder: the path's last part.
std::string file_name(const std::string& path)
{
    std::string name = path;
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

namespace {

void start_when_free(QWidget* widget, const QPointer<QWidget>& window, bool shown,
                     const std::shared_ptr<waiting_start>& token, std::function<void()> start, int delay)
{
    // With the widget as context the call is dropped when the widget goes first.
    QTimer::singleShot(delay, widget, [widget, window, shown, token, start = std::move(start)]() mutable {
        if (shown && (!window || !window->isVisible()))
            return;
        // Another window's run works: this one starts once that has ended.
        if (run_working()) {
            start_when_free(widget, window, shown, token, std::move(start), 50);
            return;
        }
        start();
    });
}

} // namespace

void start_after_redraw(QWidget* widget, std::function<void()> start)
{
    const QPointer<QWidget> window = widget->window();
    start_when_free(widget, window, window->isVisible(), std::make_shared<waiting_start>(), std::move(start), 0);
}

int waiting_starts() { return waiting; }

std::vector<std::string> dropped_files(const QMimeData* data, const file_type& type)
{
    // Only files of the accepted type are dropped; folders never are.
    std::vector<std::string> files;
    for (const auto& path : dragged_files(data))
        if (type.matches(path) && !QFileInfo(QString::fromStdString(path)).isDir())
            files.push_back(path);
    return files;
}

action_button::action_button(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    progress_->setAttribute(Qt::WA_TransparentForMouseEvents);
    progress_->hide();
    set_caption_color(caption_black);
}

void action_button::set_do_action(std::function<void()> do_action) { do_action_ = std::move(do_action); }

void action_button::accept_file_drops(const file_type& type)
{
    accepted_ = type;
    setAcceptDrops(true);
}

void action_button::set_drop_handler(std::function<void(const std::vector<std::string>&)> handler)
{
    drop_handler_ = std::move(handler);
}

void action_button::show_phase(const std::string& caption)
{
    setText(QString::fromStdString(caption));
    repaint();
}

void action_button::show_progress(int value)
{
    progress_->setValue(value);
    progress_->repaint();
}

void action_button::set_caption_color(const QColor& color)
{
    caption_color_ = color;
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, color);
    setPalette(p);
}

void action_button::drag_enter(const std::vector<std::string>& files)
{
    if (files.empty())
        return;
    // The extension of the first file's name decides, whatever else the drag carries.
    const bool pdf = known_file_types().pdf.matches(file_name(files.front()));
    set_caption_color(pdf ? caption_green : caption_red);
}

void action_button::drag_exit() { set_caption_color(caption_black); }

void action_button::drop(const std::vector<std::string>& files)
{
    set_caption_color(caption_black);
    if (drop_handler_) {
        start_after_redraw(this, [this, files] { drop_handler_(files); });
        return;
    }
    if (files.empty())
        return;
    run(files);
}

void action_button::choose_files()
{
    const auto chosen = dialogs().open_files(open_title_, known_file_types().pdf.extensions, true);
    if (chosen.empty())
        return;
    run(chosen);
}

void action_button::run(const std::vector<std::string>& files)
{
    start_after_redraw(this, [this, files] { start_run(files); });
}

void action_button::start_run(const std::vector<std::string>& files)
{
    // The boxes of the run stand over this button's window, also when the drop came from elsewhere.
    window_dialogs_scope owner(this);
    settings().input_files = files;
    if (!do_action_)
        return;
    const QString caption = text();
    try {
        do_action_();
    } catch (const std::exception& e) {
        recover(caption, e.what());
    } catch (...) {
        recover(caption, "The run stopped on an unexpected error.");
    }
}

void action_button::recover(const QString& caption, const std::string& error)
{
    // Nothing may escape into the event loop: report it and make the window ready again.
    show_message(error);
    setText(caption);
    progress_->setValue(0);
    progress_->hide();
}

void action_button::dragEnterEvent(QDragEnterEvent* event)
{
    const auto files = dragged_files(event->mimeData());
    if (files.empty()) {
        event->ignore();
        return;
    }
    drag_enter(files);
    // Red only warns: the drag is accepted either way.
    event->acceptProposedAction();
}

void action_button::dragLeaveEvent(QDragLeaveEvent* event)
{
    drag_exit();
    event->accept();
}

void action_button::dropEvent(QDropEvent* event)
{
    const auto files = dropped_files(event->mimeData(), accepted_);
    event->acceptProposedAction();
    drop(files);
}

void action_button::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    const int margin = 6;
    const int bar = 10;
    progress_->setGeometry(margin, height() - bar - margin, width() - 2 * margin, bar);
}

} // namespace qv

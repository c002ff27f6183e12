#include "ui/qt_dialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

#include "pdf/text_utils.h"

namespace qv {
namespace {

// Makes a message box wide enough for its whole title: a narrow box would
// cut the title of the tool it speaks for to "PD... on". Qt sizes a box from
// its layout when it is shown, places it over its window from that size, and
// sizes it again whenever the layout is asked for; a box resized after it is
// shown hands the window manager a stale position (its title bar can land
// above the screen). So the room goes into the layout itself, once the box
// holds its title, text and buttons: Qt's own sizing then holds it, before
// the box is placed and every time after, and the box never changes size.
void make_room_for_title(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    const QMargins margins = box.contentsMargins() + grid->contentsMargins();
    const int room = title_bar_width(&box) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// The window a box or file dialog goes over: the one that claims it, else the active one.
QWidget* parent_window(const dialog_context& context = current_dialog_context())
{
    return context.owner ? static_cast<QWidget*>(context.owner) : QApplication::activeWindow();
}

// A message box over its window, titled like it, naming the file in hand below the text.
void prepare_box(QMessageBox& box, const std::string& text, const dialog_context& context)
{
    const QWidget* parent = box.parentWidget();
    box.setWindowTitle(context.owner || !parent ? QString::fromStdString(context.title) : parent->windowTitle());
    box.setText(QString::fromUtf8(text));
    if (!context.file.empty())
        box.setInformativeText(QString::fromStdString(context.file));
}

// Qt takes a start that is no folder for a file to select in its parent: it
// would open the home folder with "Desktop" typed.
QString start_folder() { return QString::fromStdString(desktop_folder()); }

QString filter_text(const std::vector<std::string>& extensions)
{
    if (extensions.empty())
        return {};
    QStringList patterns;
    for (const auto& ext : extensions)
        patterns << QStringLiteral("*") + QString::fromStdString(ext);
    return patterns.join(QLatin1Char(' '));
}

} // namespace

std::string desktop_folder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return desktop.toStdString();
    return QDir::homePath().toStdString();
}

int title_bar_width(const QWidget* window)
{
    // Window managers draw titles in a bold font of their own, commonly a
    // little larger than the application's (openbox, xfwm, KWin, Mutter).
    QFont font = window->font();
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    else
        font.setPixelSize(font.pixelSize() * 5 / 4);
    const QFontMetrics metrics(font);
    // Beside the title: the icon and three buttons, each about as wide as the
    // bar is high, and the bar's edges.
    const int bar = metrics.height() + 8;
    return metrics.horizontalAdvance(window->windowTitle()) + 5 * bar;
}

void qt_dialogs::message(const std::string& text, const dialog_context& context)
{
    QMessageBox box(parent_window(context));
    prepare_box(box, text, context);
    box.setStandardButtons(QMessageBox::Ok);
    make_room_for_title(box);
    box.exec();
}

bool qt_dialogs::ask_yes_no(const std::string& question, const dialog_context& context)
{
    QMessageBox box(parent_window(context));
    prepare_box(box, question, context);
    QPushButton* yes = box.addButton(QStringLiteral("Yes"), QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    make_room_for_title(box);
    box.exec();
    return box.clickedButton() == yes;
}

std::vector<std::string> qt_dialogs::open_files(const std::string& title, const std::vector<std::string>& extensions,
                                                bool multiple)
{
    std::vector<std::string> result;
    const QString start = start_folder();
    const QString filter = filter_text(extensions);
    if (multiple) {
        for (const QString& path : QFileDialog::getOpenFileNames(parent_window(), QString::fromUtf8(title), start, filter))
            result.push_back(path.toStdString());
    } else {
        const QString path = QFileDialog::getOpenFileName(parent_window(), QString::fromUtf8(title), start, filter);
        if (!path.isEmpty())
            result.push_back(path.toStdString());
    }
    return result;
}

std::string qt_dialogs::save_file(const std::string& title, const std::vector<std::string>& extensions,
                                  const std::string& proposed_name)
{
    QFileDialog dialog(parent_window(), QString::fromUtf8(title), start_folder(), filter_text(extensions));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(QString::fromStdString(proposed_name));
    // Whether to replace a file is asked below, of the name the file will
    // have: Qt would ask of the name as typed, without its extension.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QString suffix = QFileInfo(QString::fromStdString(proposed_name)).suffix();
    file_type type;
    type.extensions = extensions;
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        QString path = dialog.selectedFiles().constFirst();
        if (!suffix.isEmpty() && !type.matches(path.toStdString()))
            path += QLatin1Char('.') + suffix;
        const QFileInfo chosen(path);
        if (!chosen.exists() ||
            qv::ask_yes_no(chosen.fileName().toStdString() + " already exists.\nDo you want to replace it?"))
            return path.toStdString();
    }
    return {};
}

std::string qt_dialogs::select_folder(const std::string& title, const std::string& start,
                                      const std::string& accept_caption)
{
    const QString folder = QString::fromStdString(start);
    QFileDialog dialog(parent_window(), QString::fromUtf8(title), QFileInfo(folder).isDir() ? folder : start_folder());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8(accept_caption));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst().toStdString();
}

window_dialogs_scope::window_dialogs_scope(QWidget* widget)
    : dialog_owner_scope(widget->window(), widget->window()->windowTitle().toStdString())
{
}

bool qt_dialogs::open_document(const std::string& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

} // namespace qv

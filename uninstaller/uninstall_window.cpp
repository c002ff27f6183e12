/*
 * Builds a fixed-position confirmation window and turns its YES button into one call that deletes
 * the files and reports the outcome. The constructor creates the controls first and then fills in
 * the product name, which supplies both the visible texts and the name passed to uninstall_files.
 * Both buttons end in close(), so closeEvent is the shared way out.
 */
#include "uninstaller/uninstall_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPalette>
#include <QPixmap>

#include "uninstaller/uninstall.h"
#include "uninstaller/uninstall_messages.h"

namespace qvu {
namespace {

const QPixmap& logo_picture()
{
    // Built on the first call, from the window's constructor, because a QPixmap needs the
    // application object to exist; a namespace-level pixmap would be created too early.
    static const QPixmap picture(QStringLiteral(":/QivVornSmall.png"));
    return picture;
}

QLabel* question_label(QWidget* parent, const QString& text, int top)
{
    auto* label = new QLabel(text, parent);
    // Centred in the initial 600-pixel width: 80 + 440 leaves 80 on the right.
    label->setGeometry(80, top, 440, 33);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(false);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont font = label->font();
    font.setPointSize(20);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label->setPalette(palette);
    return label;
}

QPushButton* bold_button(QWidget* parent, const QString& text, int left)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(left, 221, 80, 44);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    // Neither Return nor Escape may press a button: the user has to choose one.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

uninstall_window::uninstall_window(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Qiv Vorn Uninstaller"));
    resize(600, 400);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    CreateControls();
    // The texts and the data folder's name must be set before a button can be pressed.
    Event_Open();
}

void uninstall_window::CreateControls()
{
    // No layout: the controls keep their places when the window is resized.
    Canvas1 = new QLabel(this);
    Canvas1->setGeometry(275, 22, 50, 50);
    Canvas1->setAttribute(Qt::WA_TranslucentBackground);
    Label1 = question_label(this, QStringLiteral("Are you sure you wish to delete"), 119);
    Label2 = question_label(this, QStringLiteral("Qiv Vorn Installation files ?"), 164);
    // YES stands to the right of QUIT, which spans 207 to 287, yet comes first in the tab order.
    PushButton1 = bold_button(this, QStringLiteral("YES"), 314);
    PushButton2 = bold_button(this, QStringLiteral("QUIT"), 207);
    setTabOrder(PushButton1, PushButton2);
    connect(PushButton1, &QPushButton::clicked, this, &uninstall_window::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &uninstall_window::PushButton2_Action);
}

void uninstall_window::Event_Open()
{
    product_variant = QString();
    // Trimming drops the space left at the end when product_variant is empty; kept, it would make
    // the name point to a different data folder.
    actual_product_name = (QStringLiteral("Qiv Vorn ") + product_variant).trimmed();
    Label2->setText(actual_product_name + QStringLiteral(" installation files ?"));
    Canvas1->setPixmap(logo_picture());
    setWindowTitle(actual_product_name + QStringLiteral(" Uninstaller"));
}

void uninstall_window::PushButton1_Action()
{
    // The deletion finishes before the box opens, and the window stays until the user dismisses
    // the result.
    messages().message(uninstall_files(application_data_folder(), actual_product_name));
    close();
}

void uninstall_window::PushButton2_Action() { close(); }

void uninstall_window::closeEvent(QCloseEvent* event)
{
    // Runs before the close is accepted, so that Qt's check for the last closed window already
    // sees the setting and ends the event loop.
    Event_Close();
    event->accept();
}

void uninstall_window::Event_Close() { QApplication::setQuitOnLastWindowClosed(true); }

} // namespace qvu

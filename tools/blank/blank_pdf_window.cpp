/*
 * Lays out the window that makes a new blank PDF and starts its run. The constructor places the
 * fields at fixed positions with preset values, then ties the button and file name to the progress
 * display. A click goes through run_guarded to do_action, which takes the field texts and has a
 * worker build the document with the window's one writer. return_to_ready puts the button text
 * back, empties the file name and drops the writer's output.
 */
#include "tools/blank/blank_pdf_window.h"

#include <QLabel>
#include <QPushButton>

#include "pdf/settings.h"
#include "tools/blank/blank_frame.h"
#include "ui/action_button.h"
#include "ui/length_field.h"
#include "ui/worker_run.h"

namespace qv {
namespace {

constexpr const char* action_caption = "Create BLANK PDF";

} // namespace

static const tool_window_registration registration("blank_pdf", [] { return new blank_pdf_window; });

// The widgets do not exist yet, so progress_ starts on null ones; writer_ can take its address
// because progress_ is declared, and so constructed, before it.
blank_pdf_window::blank_pdf_window()
    : tool_window("blank_pdf", "help_blank_pdf"), progress_(nullptr, nullptr), writer_(&progress_)
{
    const blank_frame frame = build_blank_frame(this, QStringLiteral("BLANK PDF"), QStringLiteral("BLANK PDF"));
    TabPanel1_ = frame.TabPanel1;
    help_button_ = frame.help_button;
    copyright_label_ = frame.copyright_label;
    // Its lengths are millimetres whatever unit the other windows show.
    hold_unit("mm");
    // Its help window may stay open after it closes.
    keep_help_open_on_close();

    const Qt::Alignment right = Qt::AlignRight;
    make_label(this, "Label13", QRect(307, 236, 45, 20), "Width", right);
    page_width_ = make_field<qv::measure>(this, "page_width", QRect(359, 236, 50, 22), right);
    page_width_->setText(QStringLiteral("320"));
    make_label(this, "Label16", QRect(413, 236, 32, 20), "mm");

    make_label(this, "Label14", QRect(450, 236, 51, 20), "Height", right);
    page_height_ = make_field<qv::measure>(this, "page_height", QRect(509, 236, 50, 22), right);
    page_height_->setText(QStringLiteral("475"));
    make_label(this, "Label17", QRect(562, 236, 32, 20), "mm");

    make_label(this, "Label15", QRect(307, 271, 45, 20), "Pages", right);
    page_nos_ = make_field(this, "page_nos", QRect(359, 271, 50, 22), right);
    page_nos_->setText(QStringLiteral("1"));
    QWidget::setTabOrder(page_width_, page_height_);
    QWidget::setTabOrder(page_height_, page_nos_);

    make_label(this, "Label1", QRect(238, 341, 100, 20), "PDF Filename", right);
    pdf_file_ = make_field(this, "pdf_file", QRect(349, 340, 299, 22), Qt::AlignLeft);
    pdf_file_->setEnabled(false);

    // Not a drop target: the document is new, there is no input.
    action_button_ = new qv::action_button(QString::fromLatin1(action_caption), this);
    action_button_->setObjectName(QStringLiteral("action_button"));
    action_button_->setGeometry(252, 372, 396, 78);

    // Assigned into the object whose address writer_ was given, so the writer needs no second
    // setup; both widgets must exist by now.
    progress_ = action_progress(action_button_, pdf_file_);

    connect(help_button_, &QPushButton::clicked, this, [this] { help_button_Action(); });
    connect(action_button_, &QPushButton::clicked, this, [this] { run_guarded([this] { do_action(); }); });
}

void blank_pdf_window::Event_Open()
{
    copyright_label_->setText(QString::fromStdString(settings().copyright_text));
    tool_window::Event_Open();
}

void blank_pdf_window::return_to_ready()
{
    action_button_->setText(QString::fromLatin1(action_caption));
    pdf_file_->clear();
    writer_.output.abandon();
}

// The texts pass on as typed, with no number or range check here.
blank_document_settings blank_pdf_window::fields() const
{
    blank_document_settings fields;
    fields.page_width = page_width_->text().toStdString();
    fields.page_height = page_height_->text().toStdString();
    fields.page_nos = page_nos_->text().toStdString();
    return fields;
}

void blank_pdf_window::do_action()
{
    // Read before the worker starts, because widgets may be touched only on the GUI thread. The
    // job borrows values by reference, so it must end before this function returns.
    const auto values = fields();
    run_on_worker(this, [&] { run_blank_document(writer_, values); });
}

} // namespace qv

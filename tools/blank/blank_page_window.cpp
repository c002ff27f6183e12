/*
 * Builds the window for adding blank pages to existing PDF files and passes its fields to the run.
 * Of the four rows, the first three can be combined, while the fourth excludes them; the
 * text-change handlers keep this rule as the user types. The action button has files chosen or
 * dropped and then calls do_action inside run_guarded, which copies the fields into the writer and
 * does the work on a worker. After a failed run return_to_ready brings the window back to its
 * starting state.
 */
#include "tools/blank/blank_page_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"
#include "tools/blank/blank_frame.h"
#include "ui/action_button.h"
#include "ui/worker_run.h"

namespace qv {
namespace {

constexpr const char* action_caption = "Add Blank Pages";

double field_value(const QLineEdit* field) { return number_value(field->text().toStdString()); }

} // namespace

// Runs at program start and makes the window available by name. The name has to equal the one the
// constructor gives to the base.
static const tool_window_registration registration("blank_page", [] { return new blank_page_window; });

// The writer is given the address of progress_ before the button and the file label exist. That
// member therefore starts with null pointers and gets its real value later in the body.
blank_page_window::blank_page_window()
    : tool_window("blank_page", "help_blank"), progress_(nullptr, nullptr), writer_(&progress_)
{
    const blank_frame frame = build_blank_frame(this, QStringLiteral("Blank Pages"), QStringLiteral("BLANK PAGES"));
    TabPanel1_ = frame.TabPanel1;
    help_button_ = frame.help_button;
    copyright_label_ = frame.copyright_label;

    // The rows read as sentences: "Add" [field] "blank pages at the beginning", ...
    const Qt::Alignment right = Qt::AlignRight;
    make_label(this, "Label12", QRect(170, 135, 40, 22), "Add", right);
    fblanks_ = make_field(this, "fblanks", QRect(216, 135, 50, 22), right);
    make_label(this, "Label13", QRect(272, 135, 250, 22), "blank pages at the beginning");

    make_label(this, "Label15", QRect(170, 175, 40, 22), "Add", right);
    lblanks_ = make_field(this, "lblanks", QRect(216, 175, 50, 22), right);
    make_label(this, "Label14", QRect(272, 175, 250, 22), "pages at the end");

    make_label(this, "Label17", QRect(170, 215, 40, 22), "Add", right);
    ablanks_ = make_field(this, "ablanks", QRect(216, 215, 50, 22), right);
    make_label(this, "Label16", QRect(272, 215, 80, 22), "pages after");
    pg_after_ = make_field(this, "pg_after", QRect(356, 215, 250, 22), Qt::AlignLeft);
    QLabel* hint = make_label(this, "Label20", QRect(612, 215, 120, 22), "e.g. 10,20,25");
    QFont small = hint->font();
    small.setPointSize(10);
    hint->setFont(small);

    make_label(this, "Label19", QRect(170, 255, 40, 22), "Add", right);
    vblanks_ = make_field(this, "vblanks", QRect(216, 255, 50, 22), right);
    vlabel1_ = make_label(this, "vlabel1", QRect(272, 255, 120, 22), "pages after every");
    vpage_ = make_field(this, "vpage", QRect(396, 255, 36, 22), right);
    vlabel2_ = make_label(this, "vlabel2", QRect(438, 255, 60, 22), "pages");

    const input_area inputs = build_input_area(this, QRect(238, 341, 100, 20), QRect(349, 340, 299, 22),
                                               QRect(252, 372, 396, 76), QRect(150, 456, 600, 20), action_caption);
    pdf_file_ = inputs.pdf_file;
    action_button_ = inputs.action_button;

    // Assigns to the existing member, so the address the writer took in the initializer list stays
    // valid and now leads to the real controls.
    progress_ = action_progress(action_button_, pdf_file_);

    // The handlers are attached once the controls hold their design values.
    connect(help_button_, &QPushButton::clicked, this, [this] { help_button_Action(); });
    connect(action_button_, &QPushButton::clicked, this, [this] { action_button_Action(); });
    // The guard turns an exception from the run into a message and calls return_to_ready, so
    // nothing is thrown into Qt's event handling.
    action_button_->set_do_action([this] { run_guarded([this] { do_action(); }); });
    action_button_->set_open_title("Select PDF files to insert blank pages");
    connect(fblanks_, &QLineEdit::textChanged, this, [this] { fblanks_TextChange(); });
    connect(lblanks_, &QLineEdit::textChanged, this, [this] { lblanks_TextChange(); });
    connect(ablanks_, &QLineEdit::textChanged, this, [this] { ablanks_TextChange(); });
    connect(vblanks_, &QLineEdit::textChanged, this, [this] { vblanks_TextChange(); });
    connect(vpage_, &QLineEdit::textChanged, this, [this] { vpage_TextChange(); });
}

void blank_page_window::Event_Open()
{
    copyright_label_->setText(QString::fromStdString(settings().copyright_text));
    tool_window::Event_Open();
    action_button_->accept_file_drops(known_file_types().pdf);
    action_button_->progress()->hide();
}

// Clears what a run leaves behind: the button's caption, the progress display, the file name and
// the writer's state. The option fields are kept, so the user can try again with the same numbers.
void blank_page_window::return_to_ready()
{
    action_button_->setText(QString::fromLatin1(action_caption));
    progress_.hide_progress();
    pdf_file_->clear();
    writer_.blank();
}

// A positive count in any of the first three rows clears the fourth.
void blank_page_window::fblanks_TextChange()
{
    // Clearing vblanks fires its own handler, which returns at once because an empty field is no
    // positive count. The chain of handlers ends there.
    if (field_value(fblanks_) > 0)
        vblanks_->clear();
}

void blank_page_window::lblanks_TextChange()
{
    if (field_value(lblanks_) > 0)
        vblanks_->clear();
}

void blank_page_window::ablanks_TextChange()
{
    // The list of page numbers means something only together with a count, so it goes when the
    // count is emptied or is not positive.
    if (field_value(ablanks_) > 0)
        vblanks_->clear();
    else
        pg_after_->clear();
}

// A positive count in the fourth row clears the other three and starts the interval at 1.
void blank_page_window::vblanks_TextChange()
{
    // Written as a negated comparison so that a value that is not a number also ends here. The
    // other rows and the label are then left as they are.
    const double value = field_value(vblanks_);
    if (!(value > 0))
        return;
    vlabel1_->setText(value > 1 ? QStringLiteral("pages after every") : QStringLiteral("page after every"));
    // Each clear fires that row's handler, which finds no positive count and so does not clear
    // this row in return.
    fblanks_->clear();
    lblanks_->clear();
    ablanks_->clear();
    pg_after_->clear();
    // Happens at each change to a positive count: typing "12" sets the interval to 1 twice. The
    // count is therefore to be typed first and the interval after it. A changed interval also
    // fires vpage_TextChange, which turns the last label into "page".
    vpage_->setText(QStringLiteral("1"));
}

void blank_page_window::vpage_TextChange()
{
    vlabel2_->setText(field_value(vpage_) == 1 ? QStringLiteral("page") : QStringLiteral("pages"));
}

// Only opens the file choice; the work itself starts from the action that was set on the button in
// the constructor.
void blank_page_window::action_button_Action() { action_button_->choose_files(); }

blank_pages_settings blank_page_window::option_fields() const
{
    blank_pages_settings fields;
    fields.fblanks = fblanks_->text().toStdString();
    fields.lblanks = lblanks_->text().toStdString();
    fields.ablanks = ablanks_->text().toStdString();
    fields.pg_after = pg_after_->text().toStdString();
    fields.vblanks = vblanks_->text().toStdString();
    fields.vpage = vpage_->text().toStdString();
    return fields;
}

void blank_page_window::do_action()
{
    // The fields are read before the run; they are disabled while it works.
    writer_.fields = option_fields();
    // A copy, so the run keeps its list even if the settings change meanwhile. The lambda below
    // refers to this local by reference, so run_on_worker must not return before the work is over.
    const std::vector<std::string> files = settings().input_files;
    run_on_worker(this, [&] { run_blank_pages(writer_, files, [this] { progress_.hide_progress(); }); });
}

} // namespace qv

/*
 * Shows the page report of one PDF file and offers to rewrite it in standard form. A file arrives
 * through the Select dialog or a drop, and both ways end in take_document, which runs the reader
 * on a worker and passes a good result to show_report. The reader member keeps the analysed
 * document between events, so a later click on the conversion button works on what the last pass
 * left. That button is hidden at every new intake and shown again only by show_report.
 */
#include "tools/info/pdf_info_window.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTextOption>

#include "pdf/dialogs.h"
#include "pdf/output.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "ui/action_button.h"
#include "ui/logo.h"
#include "ui/worker_run.h"

namespace qv {
namespace {

// Being a namespace-scope object, it registers the window during program start-up, before anything
// asks for it by name. The name is the same one the constructor passes to tool_window.
const tool_window_registration registration("pdf_info", [] { return new pdf_info_window; });

// The extensions of the five file types the Select dialog offers.
std::vector<std::string> all_type_extensions()
{
    const file_types& types = known_file_types();
    std::vector<std::string> extensions;
    for (const file_type* type : {&types.pdf, &types.text, &types.templ, &types.script, &types.jpeg})
        extensions.insert(extensions.end(), type->extensions.begin(), type->extensions.end());
    return extensions;
}

// The parent owns the label, so callers may ignore the returned pointer. A point size of 0 keeps
// the default font, and vertical centring is added to whatever alignment is given.
QLabel* make_label(QWidget* parent, const char* name, const QRect& geometry, const QString& text,
                   Qt::Alignment alignment, int point_size = 0)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setAlignment(alignment | Qt::AlignVCenter);
    if (point_size > 0) {
        QFont font = label->font();
        font.setPointSize(point_size);
        label->setFont(font);
    }
    return label;
}

} // namespace

pdf_info_window::pdf_info_window() : tool_window("pdf_info", "help_pdf_info")
{
    // With CustomizeWindowHint only the listed title bar parts appear; there is no maximize
    // button, in keeping with the fixed size below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("PDF Information"));
    // The controls sit at absolute coordinates without a layout, so a resized window would not
    // rearrange them.
    setFixedSize(900, 600);

    // Made before the controls that lie on it: Qt stacks later siblings above earlier ones, and a
    // control created ahead of the panel would end up underneath.
    tab_panel_ = new QTabWidget(this);
    tab_panel_->setObjectName(QStringLiteral("TabPanel1"));
    tab_panel_->setGeometry(50, 29, 800, 525);
    tab_panel_->addTab(new QWidget, QStringLiteral("PDF INFO"));

    // The controls on the tab are placed in window coordinates above the panel.
    help_button_ = new QPushButton(QStringLiteral("HELP"), this);
    help_button_->setObjectName(QStringLiteral("help_button"));
    help_button_->setGeometry(785, 19, 50, 20);
    connect(help_button_, &QPushButton::clicked, this, [this] { help_button_Action(); });

    copyright_label_ = make_copyright_label(this, 705, 560);

    make_label(this, "Label1", QRect(231, 116, 100, 20), QStringLiteral("PDF Filename"), Qt::AlignRight);
    pdf_file_ = new QLineEdit(this);
    pdf_file_->setObjectName(QStringLiteral("pdf_file"));
    pdf_file_->setGeometry(349, 116, 203, 22);
    // Disabled because it only displays the file name; the path itself is kept by the reader.
    pdf_file_->setEnabled(false);

    select_button_ = new QPushButton(QStringLiteral("Select"), this);
    select_button_->setObjectName(QStringLiteral("PushButton16"));
    select_button_->setGeometry(571, 116, 80, 20);
    connect(select_button_, &QPushButton::clicked, this, [this] { PushButton16_Action(); });

    // The drop box: clicking it does nothing.
    opa_button_ = new action_button(QStringLiteral("Analyze PDF"), this);
    opa_button_->setObjectName(QStringLiteral("opa_button"));
    opa_button_->setGeometry(252, 156, 396, 78);
    opa_button_->set_drop_handler([this](const std::vector<std::string>& files) { opa_button_DropObject(files); });

    make_label(this, "Label11", QRect(252, 237, 396, 20),
               QStringLiteral("Drop pdf files in the above box or Select pdf files"), Qt::AlignHCenter, 10);

    std_pdf_ = new QPushButton(QStringLiteral("Create Standard PDF"), this);
    std_pdf_->setObjectName(QStringLiteral("std_pdf"));
    std_pdf_->setGeometry(381, 273, 139, 49);
    std_pdf_->hide();
    connect(std_pdf_, &QPushButton::clicked, this, [this] { std_pdf_Action(); });

    make_label(this, "Label14", QRect(252, 341, 396, 20), QStringLiteral("PDF Properties"), Qt::AlignHCenter, 10);

    content_ = new QTextEdit(this);
    content_->setObjectName(QStringLiteral("content"));
    content_->setGeometry(200, 373, 500, 165);
    content_->setReadOnly(true);
    content_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    content_->setFocusPolicy(Qt::ClickFocus);
    // Centred text is only the starting state, as show_report sets the alignment anew for each
    // report.
    content_->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));

    Canvas1()->move(785, 60);
    // The point 785, 60 lies within the panel's area (50 to 850 across, 29 to 554 down), so the
    // canvas has to be raised to stay visible.
    Canvas1()->raise();
}

void pdf_info_window::Event_Open()
{
    copyright_label_->setText(QString::fromStdString(settings().copyright_text));
    do_variant();
    // The drop box is set up with the PDF type alone, while the Select dialog offers all five
    // types.
    opa_button_->accept_file_drops(known_file_types().pdf);
    std_pdf_->hide();
}

void pdf_info_window::PushButton16_Action()
{
    run_guarded([this] {
        // A new intake: the conversion waits for this document's pass.
        std_pdf_->hide();
        const std::vector<std::string> chosen = dialogs().open_files("", all_type_extensions(), false);
        pdf_file_->clear();
        // A cancelled dialog also lets go of the earlier document: with analyzed false,
        // std_pdf_Action does nothing.
        if (chosen.empty()) {
            reader_.state.pdf_in.clear();
            reader_.analyzed = false;
            return;
        }
        // The analysis starts once the dialog has gone from the screen.
        const std::string path = chosen.front();
        // The path is captured by value because this function has returned, and its locals are
        // gone, by the time the delayed call runs.
        start_after_redraw(this, [this, path] { run_guarded([&] { take_document(path); }); });
    });
}

void pdf_info_window::opa_button_DropObject(const std::vector<std::string>& files)
{
    run_guarded([&] {
        opa_button_->set_caption_color(caption_black);
        // A drop without files leaves the name, the report and the button as they were; of several
        // files only the first is taken.
        if (files.empty())
            return;
        pdf_file_->clear();
        take_document(files.front());
        opa_button_->set_caption_color(caption_black);
    });
}

void pdf_info_window::take_document(const std::string& path)
{
    // No earlier report stands beside this file's name, whatever becomes of it.
    std_pdf_->hide();
    content_->clear();
    pdf_file_->setText(QString::fromStdString(file_name_of(path)));
    const dialog_file_scope in_hand(path);
    // Reset here as well as in the reader's pass, because a failing read_input means analyze is
    // not reached and the earlier document's true would remain.
    reader_.analyzed = false;
    // The pass works beside the window, which stays drawn and answers meanwhile.
    bool made = false;
    // The lambda writes to a local by reference, and the result is used right after the call, so
    // the work must have ended when run_on_worker returns. The three steps stop at the first
    // failure, and the wholeness check has to come last to cover everything read before it.
    run_on_worker(this, [&] {
        // A report read from an input cut short meanwhile could be made of zeros.
        made = reader_.read_input(path) && reader_.analyze() && reader_.input_whole();
    });
    // After a failure the report area stays empty and the conversion button hidden, as set above.
    if (made)
        show_report();
}

void pdf_info_window::show_report()
{
    // The page list is left-aligned so that its tabbed columns line up; the short report is
    // centred. The option is set before the text that it is to govern.
    content_->document()->setDefaultTextOption(
        QTextOption(reader_.report_left ? Qt::AlignLeft : Qt::AlignHCenter));
    // The report's line ends are carriage returns; the text area breaks lines at line feeds.
    content_->setPlainText(QString::fromStdString(to_lf_endings(reader_.notice + reader_.report)));
    // Only a document whose newest cross-reference section is a stream is offered for conversion;
    // one with a classic table keeps the button hidden.
    std_pdf_->setVisible(reader_.newest_is_stream);
}

void pdf_info_window::std_pdf_Action()
{
    run_guarded([this] {
        // Both flags are needed, since newest_is_stream alone may still describe an earlier
        // document.
        if (!reader_.analyzed || !reader_.newest_is_stream)
            return;
        output_run run({reader_.state.pdf_in});
        bool written = false;
        run_on_worker(this, [&] { written = reader_.write_pdf(run); });
        // write_pdf has already told the user about the failure, so no second message follows, and
        // the button stays visible for another try.
        if (!written)
            return;
        show_message("Standard version " + reader_.output_name() + " created.");
        std_pdf_->hide();
    });
}

} // namespace qv

/*
 * Builds the ID-card window, keeps its dependent controls consistent and starts the run. The
 * constructor creates the controls, hides some and connects the signals last; Event_Open then sets
 * the opening state, and do_variant reveals part of what was hidden. A start copies the control
 * values into one settings record, which the writer uses inside the worker call. Sizes the writer
 * changes come back to the fields through window_view. Lengths are held as texts in the window's
 * current unit, so the unit and the texts have to change together.
 */
#include "tools/idcards/single_copy_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cctype>
#include <tuple>

#include "pdf/dialogs.h"
#include "pdf/number_text.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "pdf/toolkit.h"
#include "pdf/units.h"
#include "tools/idcards/idcard_run.h"
#include "tools/idcards/idcard_writer.h"
#include "ui/action_button.h"
#include "ui/action_view.h"
#include "ui/color_picker.h"
#include "ui/form_controls.h"
#include "ui/imposition_form.h"
#include "ui/length_field.h"
#include "ui/link_label.h"
#include "ui/preset_record.h"
#include "ui/worker_run.h"

namespace qv {
namespace {

// Serves both as the form's button caption and as the text restored by return_to_ready. The same
// words stand separately in idcard_run.cpp and in idle_caption, so a new wording has to be made in
// all three places.
constexpr const char* action_caption = "Impose ID Cards";

// Sets the tick and the lock together. setChecked also works on a disabled box, which lets a rule
// force a value that the user cannot change.
void check(QCheckBox* box, bool checked, bool enabled)
{
    box->setChecked(checked);
    box->setEnabled(enabled);
}

} // namespace

// Constructed during static initialisation, so the window is registered without other code naming
// its class. The factory makes a new window at each call, under the same key the constructor
// passes to tool_window.
static const tool_window_registration registration("single_copy", [] { return new single_copy_window; });

// Widgets created here take this window as parent, so Qt deletes them with it, and the pointers
// kept in members must not be deleted separately.
single_copy_window::single_copy_window() : tool_window("single_copy", "help_single")
{
    const tool_frame frame =
        build_tool_frame(this, QStringLiteral("Impose ID Cards"), QStringLiteral("IMPOSE ID CARDS"));
    TabPanel1_ = frame.TabPanel1;
    help_button_ = frame.help_button;
    copyright_label_ = frame.copyright_label;
    size_preset_controls& p = presets_;
    const imposition_form form = build_imposition_form(
        this, p,
        {"Label35", "Label34", "Label32", "Label30", "Label28", "Label41", "Label39", "Label40", "Label42",
         "[filename], [page], [pageof], [date] for substitution", action_caption, true});
    BevelButton1_ = form.BevelButton1;
    xg_ = form.xg;
    yg_ = form.yg;
    cut_marks_ = form.cut_marks;
    inner_ = form.inner;
    cut_mark_color_ = form.cut_mark_color;
    Label40_ = form.job_label;
    job_desc_ = form.job_desc;
    job_desc_size_ = form.job_desc_size;
    pdf_file_ = form.pdf_file;
    action_button_ = form.action_button;
    unit_labels_ = form.unit_labels;
    // Makes room for the three OPA unit labels, stored at 6, 7 and 8 below. Event_Open and
    // load_units write to each entry without a null test, so the list must be complete before
    // either runs.
    unit_labels_.resize(9, nullptr);
    QPalette plate_colour = form.plate_desc_label->palette();
    plate_colour.setColor(QPalette::WindowText, QColor(0, 121, 54));
    form.plate_desc_label->setPalette(plate_colour);

    const Qt::Alignment right = Qt::AlignRight;
    Label36_ = make_label(this, "Label36", QRect(52, 322, 124, 22), "Manual Layout", right);
    layout_ = make_field(this, "layout", QRect(182, 322, 250, 22), Qt::AlignLeft);

    // Sides, page order and folds, OPA marks: the right column, under Auto Rotate.
    duplex_ = make_check_box(this, "duplex", QRect(470, 96, 160, 22), "Duplex", true);
    repeat_ = make_check_box(this, "repeat", QRect(634, 96, 146, 22), "Repeat Pages", false);
    dir_label_ = make_label(this, "dir_label", QRect(470, 124, 160, 22), "Text Direction");
    page_wise_ = make_check_box(this, "page_wise", QRect(634, 124, 146, 22), "Page Wise", false);
    hor_ver_group_ = new QButtonGroup(this);
    // The index is the radio's id in the group, its position in hor_ver_ and the value of its
    // text_direction. duplex_Action and current_settings rely on 0 being horizontal and 1
    // vertical, so the order must stay.
    for (const auto& [index, caption, left, on] : {std::tuple{0, "Horizontal", 470, true},
                                                  std::tuple{1, "Vertical", 634, false}}) {
        auto* radio = new QRadioButton(QString::fromLatin1(caption), this);
        radio->setObjectName(QStringLiteral("hor_ver%1").arg(index));
        radio->setGeometry(left, 148, 146, 22);
        radio->setChecked(on);
        hor_ver_group_->addButton(radio, index);
        hor_ver_.push_back(radio);
    }
    make_label(this, "Label37", QRect(470, 180, 70, 22), "Folds H");
    fold_h_ = make_field(this, "fold_h", QRect(546, 180, 40, 22), Qt::AlignRight);
    fold_h_->setText(QStringLiteral("0"));
    make_label(this, "Label38", QRect(590, 180, 24, 22), "V", Qt::AlignHCenter);
    fold_v_ = make_field(this, "fold_v", QRect(618, 180, 40, 22), Qt::AlignRight);
    fold_v_->setText(QStringLiteral("0"));
    opa_ = make_check_box(this, "opa", QRect(470, 214, 160, 22), "OPA Marks", false);
    opalabel1_ = make_label(this, "opalabel1", QRect(470, 242, 110, 22), "Side Margin", right);
    s_margin_ = make_length(this, "s_margin", 586, 242, "3");
    unit_labels_[6] = make_unit_label(this, 6, 658, 242);
    opalabel2_ = make_label(this, "opalabel2", QRect(470, 270, 110, 22), "Top Margin", right);
    t_margin_ = make_length(this, "t_margin", 586, 270, "13.5");
    unit_labels_[7] = make_unit_label(this, 7, 658, 270);
    opalabel3_ = make_label(this, "opalabel3", QRect(470, 298, 110, 22), "White Margin", right);
    w_margin_ = make_length(this, "w_margin", 586, 298, "2");
    unit_labels_[8] = make_unit_label(this, 8, 658, 298);

    // Controls that no rule shows; they hold the values the run reads.
    unit_ = new QComboBox(this);
    unit_->setObjectName(QStringLiteral("unit"));
    unit_->setGeometry(470, 330, 150, 24);
    // Row 0 is a prompt, not a unit; unit_Change ignores it and returns to it after each
    // conversion.
    unit_->addItems({QStringLiteral("Change Units to"), QStringLiteral("mm"), QStringLiteral("in"), QStringLiteral("cm")});
    // Several of the hidden controls from here on share the position 440, 330. Showing more than
    // one of them would need new geometry.
    centre_page_ = make_check_box(this, "centre_page", QRect(440, 330, 200, 22), "Center Individual page", false);
    equal_margins_ = make_check_box(this, "equal_margins", QRect(640, 330, 140, 22), "Equal Margins", false);
    // Qt reads a single ampersand in a caption as a shortcut mark, so it is doubled to appear as
    // one.
    cut_stack_ = make_check_box(this, "cut_stack", QRect(440, 330, 160, 22), "Cut && Stack", true);
    sheet_centre_ = make_check_box(this, "sheet_centre", QRect(440, 330, 160, 22), "Sheet Centre Mark", false);
    top_strip_ = make_check_box(this, "top_strip", QRect(620, 330, 160, 22), "Top Color Strip", false);
    QLabel* Label43 = make_label(this, "Label43", QRect(440, 330, 100, 22), "Job ID Color", right);
    job_color_picker_ = new color_picker(this);
    job_color_picker_->setObjectName(QStringLiteral("job_color_picker"));
    job_color_picker_->setGeometry(546, 330, 140, 24);
    job_color_ = make_field(this, "job_color", QRect(546, 330, 150, 22), Qt::AlignLeft);
    job_color_->setText(QStringLiteral("0 0 0 1"));
    // Hiding is not final for all of these: do_variant shows the OPA controls and the manual
    // layout field again, and repeat_Action shows page_wise_. Hidden controls still supply their
    // values to current_settings.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             unit_, centre_page_, equal_margins_, page_wise_, cut_stack_, sheet_centre_, top_strip_, Label43,
             job_color_picker_, job_color_, p.plate_desc, p.plate_desc_size, opa_, opalabel1_, opalabel2_,
             opalabel3_, s_margin_, t_margin_, w_margin_, unit_labels_[6], unit_labels_[7], unit_labels_[8],
             Label36_, layout_})
        hidden->hide();
    for (QWidget* locked : std::initializer_list<QWidget*>{p.plate_desc, p.plate_desc_size, p.side_lay,
                                                           p.sheet_outline})
        locked->setEnabled(false);

    // The rules are attached once the controls hold their design values. Every
    // change, by the user or by code, runs them.
    connect(help_button_, &QPushButton::clicked, this, [this] { help_button_Action(); });
    connect(action_button_, &QPushButton::clicked, this, [this] { action_button_Action(); });
    // This handler is the way into the run. The inner do_action is the window's own method, and
    // run_guarded wraps the whole of it.
    action_button_->set_do_action([this] { run_guarded([this] { do_action(); }); });
    action_button_->set_open_title("Select PDF files to be imposed as ID Cards");
    connect_size_rules(this, presets_, cut_mark_color_, BevelButton1_, true);
    connect(duplex_, &QCheckBox::toggled, this, [this] { duplex_Action(); });
    connect(cut_marks_, &QCheckBox::toggled, this, [this] { cut_marks_Action(); });
    connect(repeat_, &QCheckBox::toggled, this, [this] { repeat_Action(); });
    connect(layout_, &QLineEdit::textChanged, this, [this] { layout_TextChange(); });
    connect(Label40_, &link_label::pressed, this, [this] { Label40_MouseDown(); });
    connect(job_color_picker_, &color_picker::change, this, [this] { job_color_picker_Change(); });
    connect(unit_, &QComboBox::currentIndexChanged, this, [this] { unit_Change(); });
}

void single_copy_window::Event_Open()
{
    copyright_label_->setText(QString::fromStdString(settings().copyright_text));
    do_variant();
    action_button_->accept_file_drops(known_file_types().pdf);
    // toggled fires only when a state changes, so a box that already holds the value set here does
    // not run its rule.
    repeat_->setChecked(false);
    duplex_->setChecked(true);
    job_color_picker_->open_rows();
    open_imposition_form(presets_, xg_, yg_, fold_h_, fold_v_);
    action_button_->progress()->hide();
    job_color_picker_->set_color("None");
    const std::string window_unit = tool_window::unit();
    for (QLabel* label : unit_labels_)
        label->setText(QString::fromStdString(window_unit));
    // The OPA margins are millimetres in the design: in another unit they open converted.
    if (window_unit != "mm") {
        // Converts fixed texts rather than the fields' contents, so opening again cannot convert a
        // value twice. In cm, 13.5mm becomes 1.35; in mm this block is skipped and the fields are
        // left alone.
        for (const auto& [field, mm] : {std::pair{s_margin_, "3mm"}, std::pair{t_margin_, "13.5mm"},
                                        std::pair{w_margin_, "2mm"}})
            field->setText(QString::fromStdString(parse_length(mm, window_unit)));
    }
    const embedded_font* font = find_embedded_font(3);
    // Kept in the window so that current_settings can copy the measures into each run's record.
    mark_font_ = read_font_metrics(font->dictionary, font->descriptor);
}

// Undoes part of the constructor's hiding, so it has to run after it; Event_Open calls it before
// setting the opening values.
void single_copy_window::do_variant()
{
    for (QWidget* control : std::initializer_list<QWidget*>{opa_, s_margin_, t_margin_, w_margin_, opalabel1_,
                                                            opalabel2_, opalabel3_, unit_labels_[6],
                                                            unit_labels_[7], unit_labels_[8], Label36_, layout_})
        control->show();
    tool_window::do_variant();
}

void single_copy_window::return_to_ready()
{
    put_action_button_at_rest(action_button_, action_caption);
}

// ---- Field rules.

void single_copy_window::cut_marks_Action()
{
    if (!cut_marks_->isChecked())
        check(inner_, false, false);
    else if (!layout_->text().isEmpty())
        check(inner_, true, false);
    else
        inner_->setEnabled(true);
}

// Runs at each change of the text, so the first character typed already locks inner_ as ticked.
// Unlike cut_marks_Action, emptying the field also clears the tick, because that tick was forced
// by the layout and not chosen by the user.
void single_copy_window::layout_TextChange()
{
    if (!cut_marks_->isChecked())
        check(inner_, false, false);
    else if (!layout_->text().isEmpty())
        check(inner_, true, false);
    else
        check(inner_, false, true);
}

void single_copy_window::duplex_Action()
{
    const bool on = duplex_->isChecked();
    dir_label_->setVisible(on);
    // The group is exclusive, so this also clears "Vertical". It happens on switching duplex
    // either way: a vertical choice does not survive turning duplex off and on again.
    hor_ver_[0]->setChecked(true);
    hor_ver_[0]->setVisible(on);
    hor_ver_[1]->setVisible(on);
    // Duplex forces cut-and-stack order and locks it. Switching duplex off only lifts the lock,
    // and the tick stays on.
    if (on)
        check(cut_stack_, true, false);
    else
        cut_stack_->setEnabled(true);
}

void single_copy_window::repeat_Action()
{
    if (repeat_->isChecked()) {
        page_wise_->show();
    } else {
        // Cleared before hiding, since current_settings reads the box whether or not it is
        // visible.
        page_wise_->setChecked(false);
        page_wise_->hide();
    }
}

void single_copy_window::job_color_picker_Change()
{
    // Copies the chosen row's colour text into the hidden field that current_settings reads. The
    // row's own text is passed along too, because mark_settings_of recognises "None" by it.
    job_color_->setText(QString::fromStdString(job_color_picker_->color_value(job_color_picker_->currentIndex())));
}

bool single_copy_window::Label40_MouseDown()
{
    edit_description(job_desc_);
    return false;
}

void single_copy_window::unit_Change()
{
    // Stops both the prompt row and the index -1 of an empty selection. It also ends the nested
    // call that setCurrentIndex(0) below causes.
    if (unit_->currentIndex() <= 0)
        return;
    load_units();
    // Must follow load_units, which reads the target unit from the current row. Going back to the
    // prompt also lets the same unit be picked again, since the signal needs a change of index.
    unit_->setCurrentIndex(0);
}

// Converts every length and the plate values from the window's unit into the
// chosen one; the window then holds that unit. Texts that are no number
// ("Auto", an empty margin) stay as they are.
void single_copy_window::load_units()
{
    const std::string from = tool_window::unit();
    const std::string to = unit_->currentText().toStdString();
    for (QLabel* label : unit_labels_)
        label->setText(QString::fromStdString(to));
    size_preset_controls& p = presets_;
    // The plate values are numbers, not fields, so each is written out with its unit, converted
    // and read back: 20 in mm is parsed as 20mm and becomes 2 in cm.
    for (double* value : {&p.pl_x, &p.pl_y, &p.pl_o, &p.pl_g})
        *value = number_value(parse_length(rounded_number_text(*value) + from, to));
    for (QLineEdit* field : std::initializer_list<QLineEdit*>{p.sh_wd, p.sh_ht, p.prt_wd, p.prt_ht, p.left_margin,
                                                             p.top_margin, p.bleed, p.bleed_length, p.bleed_offset,
                                                             xg_, yg_, s_margin_, t_margin_, w_margin_}) {
        const std::string text = field->text().toStdString();
        // Only the first character is tested: a digit, sign or point counts as a number. "Auto"
        // and an empty text fail the test and are left alone.
        const bool number = !text.empty() && (std::isdigit(static_cast<unsigned char>(text[0])) ||
                                              text[0] == '-' || text[0] == '.' || text[0] == '+');
        if (number)
            field->setText(QString::fromStdString(parse_length(text + from, to)));
    }
    // current_settings pairs this unit with the field texts. Without the change, a width of 320 mm
    // shown as 32 after converting to cm would be read as 32 mm.
    hold_unit(to);
}

// Does not start the run itself; that goes through the handler given to set_do_action in the
// constructor.
void single_copy_window::action_button_Action() { action_button_->choose_files(); }

// Takes a snapshot of the controls without changing them, so later edits in the window do not
// reach a run already started. Fields not assigned below come from read_preset_controls or keep
// the record's defaults.
idcards::idcard_settings single_copy_window::current_settings() const
{
    const auto text = [](const QLineEdit* field) { return field->text().toStdString(); };
    idcards::idcard_settings s;
    s.unit = tool_window::unit();
    read_preset_controls(presets_, s);
    s.xg = text(xg_);
    s.yg = text(yg_);
    s.cut_marks = cut_marks_->isChecked();
    s.inner = inner_->isChecked();
    s.cut_mark_color = text(cut_mark_color_);
    s.fold_h = text(fold_h_);
    s.fold_v = text(fold_v_);
    s.auto_size = presets_.auto_->isChecked();
    s.centre_page = centre_page_->isChecked();
    s.equal_margins = equal_margins_->isChecked();
    s.layout = text(layout_);
    s.duplex = duplex_->isChecked();
    // One radio is enough to test because the group is exclusive; anything but a ticked "Vertical"
    // means horizontal.
    s.hor_ver = hor_ver_[1]->isChecked() ? idcards::text_direction::vertical : idcards::text_direction::horizontal;
    s.repeat = repeat_->isChecked();
    s.page_wise = page_wise_->isChecked();
    s.cut_stack = cut_stack_->isChecked();
    s.job_desc = text(job_desc_);
    s.job_desc_size = text(job_desc_size_);
    s.top_strip = top_strip_->isChecked();
    s.sheet_centre = sheet_centre_->isChecked();
    s.job_color_picker = job_color_picker_->currentText().toStdString();
    s.job_color = text(job_color_);
    s.opa = opa_->isChecked();
    s.s_margin = text(s_margin_);
    s.t_margin = text(t_margin_);
    s.w_margin = text(w_margin_);
    s.metrics = mark_font_;
    return s;
}

// Writes back the same four texts that write_document compares before it reports a change. The
// next current_settings then starts from the sizes shown.
void single_copy_window::apply_run_changes(const idcards::idcard_settings& run)
{
    const size_preset_controls& p = presets_;
    p.sh_wd->setText(QString::fromStdString(run.sh_wd));
    p.sh_ht->setText(QString::fromStdString(run.sh_ht));
    p.prt_wd->setText(QString::fromStdString(run.prt_wd));
    p.prt_ht->setText(QString::fromStdString(run.prt_ht));
}

namespace {

// The run drawn on the window; the sizes Auto Sheet Size worked out are shown
// as soon as the writer has them.
class window_view final : public action_view<idcards::idcard_view> {
public:
    explicit window_view(single_copy_window& window)
        : action_view(window.action_button(), window.pdf_file()), window_(window)
    {
    }
    void settings_changed(const idcards::idcard_settings& settings) override
    {
        // The writer calls this from inside the worker's lambda, while Qt widgets belong to the
        // GUI thread, so the fields are changed through window_step and not directly.
        window_step([&] { window_.apply_run_changes(settings); });
    }

private:
    single_copy_window& window_;
};

} // namespace

void single_copy_window::do_action()
{
    // Read before the worker starts, because it touches widgets. It is not const: the writer keeps
    // a reference and may rewrite the sheet and print sizes, which the next input of the same run
    // then starts from.
    idcards::idcard_settings run = current_settings();
    window_view view(*this);
    // Declared after run and view, both of which it refers to, so it is destroyed before them.
    idcards::idcard_writer writer(run, &view);
    // A copy, so the list stays fixed for this run even if the stored selection changes.
    const std::vector<std::string> files = settings().input_files;
    // The lambda captures these locals by reference, so run_on_worker must not return before the
    // lambda has finished.
    run_on_worker(this, [&] {
        // The qualifier is needed: inside this class a plain do_action would find the member
        // without parameters instead of the free function. The refusal is worked out first, as an
        // argument, so a refused run reads no input.
        qv::do_action(
            writer, [&writer](output_run& out) { return writer.write_pdf(out); }, files, idcards::run_refusal(run),
            [&view] { view.hide_progress(); });
    });
}

} // namespace qv

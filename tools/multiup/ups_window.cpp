/*
 * Builds the imposition window, keeps its printing-method boxes consistent while the user clicks,
 * and hands the controls' values to the engine as one settings record. The constructor creates and
 * wires the controls, and Event_Open puts them in their starting state. A run begins with the file
 * choice, after which do_action takes a snapshot through current_settings and passes it to the
 * worker. When the engine changes the method settings during a run, window_view writes them back
 * to the boxes and reads the whole window again for the inputs that follow. Hidden controls are
 * read like visible ones, so what a handler leaves in them matters.
 */
#include "tools/multiup/ups_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

#include "pdf/dialogs.h"
#include "pdf/settings.h"
#include "pdf/text_utils.h"
#include "tools/multiup/ups_writer.h"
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

// Shared by the form builder and return_to_ready, so the button shows the same words when first
// built and after a run.
constexpr const char* action_caption = "Impose Pages";

// Sets the tick and the enabled state together. setChecked does not emit clicked, so the box's own
// handler stays quiet.
void check(QCheckBox* box, bool checked, bool enabled)
{
    box->setChecked(checked);
    box->setEnabled(enabled);
}

} // namespace

static const tool_window_registration registration("ups", [] { return new ups_window; });

ups_window::ups_window() : tool_window("ups", "help_ups")
{
    const tool_frame frame = build_tool_frame(this, QStringLiteral("IMPOSE"), QStringLiteral("IMPOSE"));
    TabPanel1_ = frame.TabPanel1;
    help_button_ = frame.help_button;
    copyright_label_ = frame.copyright_label;
    size_preset_controls& p = presets_;
    // Set before the form builder and the size rules receive the presets, so both already find it
    // in place.
    p.plate_stays_none = true;
    const imposition_form form = build_imposition_form(
        this, p,
        {"Label33", "Label32", "Label30", "Label28", "Label26", "Label36", "Label37", "Label38", "Label39",
         "[filename], [page], [date] for substitution", action_caption, false});
    BevelButton1_ = form.BevelButton1;
    // With no focus policy, a click leaves the keyboard focus in the field being edited.
    BevelButton1_->setFocusPolicy(Qt::NoFocus);
    xg_ = form.xg;
    yg_ = form.yg;
    cut_marks_ = form.cut_marks;
    inner_ = form.inner;
    cut_mark_color_ = form.cut_mark_color;
    Label37_ = form.plate_desc_label;
    Label38_ = form.job_label;
    job_desc_ = form.job_desc;
    job_desc_size_ = form.job_desc_size;
    pdf_file_ = form.pdf_file;
    action_button_ = form.action_button;
    action_button_->setFocusPolicy(Qt::NoFocus);
    unit_labels_ = form.unit_labels;
    // Slots 6 to 9 are filled further down; the form has to supply 0 to 5. Event_Open writes to
    // all ten labels without a null test, so no slot may stay empty.
    unit_labels_.resize(10, nullptr);
    // The cast gives both list entries one type, without which the braced list would not compile.
    for (QLabel* link : {Label37_, static_cast<QLabel*>(Label38_)}) {
        QPalette colours = link->palette();
        colours.setColor(QPalette::WindowText, QColor(0, 138, 57));
        link->setPalette(colours);
    }

    const Qt::Alignment right = Qt::AlignRight;
    sheet_centre_ = make_check_box(this, "sheet_centre", QRect(182, 318, 240, 22), "Sheet Centre Mark", false);

    // The printing methods: the right column, under Auto Rotate.
    mixed_ = make_check_box(this, "mixed", QRect(470, 96, 160, 22), "Mixed Layout", false);
    back_side_ = make_check_box(this, "back_side", QRect(634, 96, 146, 22), "Back Side", false);
    head_ = make_check_box(this, "head", QRect(470, 126, 160, 22), "Head-Head", false);
    // Qt shows a doubled ampersand as one; a single one would turn the next character into a
    // shortcut.
    front_back_ = make_check_box(this, "front_back", QRect(634, 126, 146, 22), "Front && Back", false);
    turn_ = make_check_box(this, "turn", QRect(470, 156, 160, 22), "Work && Turn", false);
    tumble_ = make_check_box(this, "tumble", QRect(634, 156, 146, 22), "Work && Tumble", false);
    orientation_ = make_check_box(this, "orientation", QRect(470, 186, 160, 22), "Hor. Orientation", false);
    fill_blanks_ = make_check_box(this, "fill_blanks", QRect(634, 186, 146, 22), "Fill Blanks", false);
    cm_label_ = make_label(this, "cm_label", QRect(470, 218, 120, 22), "Centre Margin");
    c_margin_ = make_length(this, "c_margin", 594, 218, "0");
    unit_labels_[6] = make_unit_label(this, 6, 668, 218);
    cmb_label_ = make_hint(this, "cmb_label", QRect(594, 242, 186, 16), "Leave blank to centre", 10);
    // Hidden here because neither do_variant nor Event_Open touches it. It appears only while work
    // and turn or work and tumble is ticked.
    cmb_label_->hide();

    // Controls that no step shows; they hold the values the run reads.
    QLabel* Label2 = make_label(this, "Label2", QRect(440, 270, 80, 22), "Units", right);
    unit_ = new QComboBox(this);
    unit_->setObjectName(QStringLiteral("unit"));
    unit_->setGeometry(526, 270, 150, 24);
    // The first entry is a prompt, so the real units start at index 1. Runs do not read this box:
    // current_settings takes the unit from the base class.
    unit_->addItems({QStringLiteral("Change Units to"), QStringLiteral("mm"), QStringLiteral("in"), QStringLiteral("cm")});
    centre_page_ = make_check_box(this, "centre_page", QRect(440, 298, 200, 22), "Center Individual page", false);
    equal_margins_ = make_check_box(this, "equal_margins", QRect(640, 298, 140, 22), "Equal Margins", false);
    QLabel* Label34 = make_label(this, "Label34", QRect(440, 270, 80, 22), "Folds H", right);
    fold_h_ = make_field(this, "fold_h", QRect(526, 270, 40, 22), Qt::AlignRight);
    fold_h_->setText(QStringLiteral("0"));
    QLabel* Label35 = make_label(this, "Label35", QRect(570, 270, 24, 22), "V", Qt::AlignHCenter);
    fold_v_ = make_field(this, "fold_v", QRect(598, 270, 40, 22), Qt::AlignRight);
    fold_v_->setText(QStringLiteral("0"));
    top_strip_ = make_check_box(this, "top_strip", QRect(620, 298, 160, 22), "Top Color Strip", false);
    opa_ = make_check_box(this, "opa", QRect(440, 270, 160, 22), "OPA Marks", false);
    opalabel1_ = make_label(this, "opalabel1", QRect(440, 298, 100, 22), "Side Margin", right);
    s_margin_ = make_length(this, "s_margin", 546, 298, "12");
    unit_labels_[7] = make_unit_label(this, 7, 618, 298);
    opalabel2_ = make_label(this, "opalabel2", QRect(440, 326, 100, 22), "Top Margin", right);
    t_margin_ = make_length(this, "t_margin", 546, 326, "12.5");
    unit_labels_[8] = make_unit_label(this, 8, 618, 326);
    opalabel3_ = make_label(this, "opalabel3", QRect(440, 270, 100, 22), "White Margin", right);
    w_margin_ = make_length(this, "w_margin", 546, 270, "0");
    unit_labels_[9] = make_unit_label(this, 9, 618, 270);
    // The OPA controls are absent from this list because do_variant hides them. The list type is
    // spelled out since the pointers are of different classes.
    for (QWidget* hidden : std::initializer_list<QWidget*>{Label2, unit_, centre_page_, equal_margins_, Label34,
                                                           fold_h_, Label35, fold_v_, top_strip_})
        hidden->hide();

    // Keyboard focus in the design's order (height before width in each pair).
    const std::vector<QWidget*> focus_order = {
        p.rows, p.columns, xg_, yg_, p.left_margin, p.top_margin, p.bleed, p.bleed_length, p.bleed_offset,
        cut_mark_color_, pdf_file_, centre_page_, p.prt_ht, p.prt_wd, p.sh_ht, p.sh_wd, cut_marks_, p.auto_rotate,
        inner_, p.set_names, unit_, p.cut_color_picker, mixed_, back_side_, turn_, p.plate_desc,
        p.plate_desc_size, tumble_, c_margin_, head_, equal_margins_, orientation_, p.auto_, p.fit_page, fold_h_,
        fold_v_, front_back_, fill_blanks_, p.plate_names, job_desc_, p.r_mark, top_strip_, p.side_lay, opa_,
        s_margin_, t_margin_, w_margin_, job_desc_size_, p.sheet_outline, sheet_centre_, help_button_};
    // Each call links one pair, so the calls must run from front to back: the second widget of one
    // pair is the first of the next.
    for (std::size_t i = 1; i < focus_order.size(); ++i)
        setTabOrder(focus_order[i - 1], focus_order[i]);

    // The handlers are attached once the controls hold their design values.
    connect(help_button_, &QPushButton::clicked, this, [this] { help_button_Action(); });
    connect(action_button_, &QPushButton::clicked, this, [this] { action_button_Action(); });
    // The run is installed as a callback on the button; the click itself only opens the file
    // choice, through action_button_Action.
    action_button_->set_do_action([this] { run_guarded([this] { do_action(); }); });
    action_button_->set_open_title("Select PDF files to be modified");
    connect_size_rules(this, presets_, cut_mark_color_, BevelButton1_, false);
    // These connections use clicked, not toggled. toggled would also fire on setChecked, and the
    // handlers, which untick each other's boxes, would then set one another off.
    connect(centre_page_, &QCheckBox::clicked, this, [this] { centre_page_Action(); });
    connect(equal_margins_, &QCheckBox::clicked, this, [this] { equal_margins_Action(); });
    connect(mixed_, &QCheckBox::clicked, this, [this] { mixed_Action(); });
    connect(turn_, &QCheckBox::clicked, this, [this] { turn_Action(); });
    connect(tumble_, &QCheckBox::clicked, this, [this] { tumble_Action(); });
    connect(head_, &QCheckBox::clicked, this, [this] { head_Action(); });
    connect(Label38_, &link_label::pressed, this, [this] { Label38_MouseDown(); });
}

void ups_window::Event_Open()
{
    copyright_label_->setText(QString::fromStdString(settings().copyright_text));
    // Has to come before the hiding below, because do_variant shows the centre margin controls
    // that this method then hides.
    do_variant();
    action_button_->accept_file_drops(known_file_types().pdf);
    open_imposition_form(presets_, xg_, yg_, fold_h_, fold_v_);
    mixed_->setChecked(false);
    // Back Side has a meaning only with Mixed Layout, so it starts locked and mixed_Action
    // releases it.
    check(back_side_, false, false);
    presets_.auto_rotate->setChecked(true);
    // These belong to work and turn and work and tumble, neither of which is ticked by this
    // method; work_and_turn_ticked brings them back.
    for (QWidget* control : std::initializer_list<QWidget*>{orientation_, cm_label_, c_margin_, unit_labels_[6]})
        control->hide();
    fill_blanks_->setChecked(false);
    fill_blanks_->hide();
    action_button_->progress()->hide();
    // The qualification is needed: this class has its own unit(), which returns the combo box and
    // hides the base class's function.
    const QString shown_unit = QString::fromStdString(tool_window::unit());
    for (QLabel* label : unit_labels_)
        label->setText(shown_unit);
    const embedded_font* font = find_embedded_font(3);
    // Kept for as long as the window is open; current_settings puts a copy into each snapshot.
    mark_font_ = read_font_metrics(font->dictionary, font->descriptor);
}

void ups_window::do_variant()
{
    for (QWidget* control : std::initializer_list<QWidget*>{opa_, opalabel1_, opalabel2_, opalabel3_, s_margin_,
                                                            t_margin_, w_margin_, unit_labels_[7], unit_labels_[8],
                                                            unit_labels_[9]})
        control->hide();
    tool_window::do_variant();
    // Runs after the base class's version, so these controls end up shown whatever the base did
    // with them.
    for (QWidget* control : std::initializer_list<QWidget*>{
             mixed_, back_side_, turn_, tumble_, head_, cm_label_, c_margin_, unit_labels_[6], presets_.plate_desc,
             presets_.plate_desc_size, job_desc_, job_desc_size_})
        control->show();
}

void ups_window::return_to_ready()
{
    put_action_button_at_rest(action_button_, action_caption);
}

// ---- The printing methods. The handlers run on the user's clicks only; a
// value set here runs no handler.

void ups_window::mixed_Action()
{
    // Mixed layout excludes the other methods: their boxes are cleared as well as locked, so no
    // stale tick reaches a run. Only Back Side is opened up.
    if (mixed_->isChecked()) {
        back_side_->setEnabled(true);
        for (QCheckBox* box : {turn_, tumble_, presets_.auto_rotate, head_, front_back_})
            check(box, false, false);
        return;
    }
    if (!head_->isChecked()) {
        check(back_side_, false, false);
        turn_->setEnabled(true);
        tumble_->setEnabled(true);
        presets_.auto_rotate->setEnabled(true);
        // Auto Rotate returns to its starting tick, not to what the user had before. Front & Back
        // is merely unlocked and stays unticked.
        presets_.auto_rotate->setChecked(true);
        front_back_->setEnabled(true);
    }
    if (!turn_->isChecked() && !tumble_->isChecked())
        head_->setEnabled(true);
}

void ups_window::turn_Action()
{
    // At most one of the two boxes stays ticked. If Tumble is on and the user ticks Turn,
    // work_and_turn_ticked clears Tumble without running tumble_Action, so the controls both
    // methods share stay visible. Unticking Turn then finds both off and restores the step and
    // repeat state.
    if (turn_->isChecked())
        work_and_turn_ticked(tumble_);
    else if (!tumble_->isChecked())
        work_and_turn_unticked(tumble_);
}

void ups_window::tumble_Action()
{
    if (tumble_->isChecked())
        work_and_turn_ticked(turn_);
    else if (!turn_->isChecked())
        work_and_turn_unticked(turn_);
}

void ups_window::work_and_turn_ticked(QCheckBox* other)
{
    mixed_->setChecked(false);
    back_side_->setChecked(false);
    mixed_->setEnabled(false);
    back_side_->setEnabled(false);
    check(presets_.auto_rotate, false, false);
    check(head_, false, false);
    // The other box is cleared but stays enabled, so the user can go straight from one method to
    // the other.
    other->setChecked(false);
    orientation_->show();
    cm_label_->show();
    c_margin_->show();
    // Empty and zero differ here: read_numbers turns an empty text into no value, which means
    // centre, while "0" is a margin of exactly 0. The field is built with "0", so it has to be
    // cleared.
    c_margin_->clear();
    cmb_label_->show();
    sheet_centre_->show();
    sheet_centre_->setChecked(true);
    unit_labels_[6]->show();
    fill_blanks_->show();
    // Both methods force Front & Back on; the lock lasts until work_and_turn_unticked.
    front_back_->setChecked(true);
    front_back_->setEnabled(false);
}

// The other box is not needed, as the callers come here only when both are off.
void ups_window::work_and_turn_unticked(QCheckBox*)
{
    presets_.auto_rotate->setEnabled(true);
    presets_.auto_rotate->setChecked(true);
    head_->setEnabled(true);
    mixed_->setEnabled(true);
    // Unticked but left disabled: it becomes available again only when the user ticks Mixed
    // Layout, which the line above has just made possible.
    back_side_->setChecked(false);
    orientation_->hide();
    cm_label_->hide();
    // Cleared as well as hidden, since current_settings reads hidden fields too and a typed margin
    // would otherwise carry over into the next method.
    c_margin_->clear();
    c_margin_->hide();
    cmb_label_->hide();
    sheet_centre_->hide();
    sheet_centre_->setChecked(false);
    unit_labels_[6]->hide();
    fill_blanks_->hide();
    front_back_->setChecked(false);
    front_back_->setEnabled(true);
}

void ups_window::head_Action()
{
    // Head-Head locks out the three other method boxes but leaves Auto Rotate and Front & Back as
    // they are.
    if (head_->isChecked()) {
        for (QCheckBox* box : {turn_, tumble_, mixed_})
            check(box, false, false);
        return;
    }
    if (!mixed_->isChecked()) {
        turn_->setEnabled(true);
        tumble_->setEnabled(true);
    }
    // Mixed Layout opens only when no work and turn method is active, the same condition
    // mixed_Action applies to Head-Head.
    if (!turn_->isChecked() && !tumble_->isChecked())
        mixed_->setEnabled(true);
}

// The same routine serves both boxes; swapping the arguments makes each one clear the other.
void ups_window::centre_page_Action() { centring_Action(centre_page_, equal_margins_); }
void ups_window::equal_margins_Action() { centring_Action(equal_margins_, centre_page_); }

// Centring clears and locks the gutters and margins; the other centring box goes off.
void ups_window::centring_Action(QCheckBox* box, QCheckBox* other)
{
    QLineEdit* const fields[] = {xg_, yg_, presets_.left_margin, presets_.top_margin};
    if (box->isChecked()) {
        for (QLineEdit* field : fields)
            field->clear();
        for (QLineEdit* field : fields)
            field->setEnabled(false);
        inner_->setChecked(true);
        // Runs no handler. If it did, the other box's untick branch would put zeros in the gutters
        // and unlock the fields just locked.
        other->setChecked(false);
        return;
    }
    // Only the gutters get a number back. The margins stay empty, which read_numbers treats as not
    // given, whereas a gutter is always converted to a number.
    xg_->setText(QStringLiteral("0"));
    yg_->setText(QStringLiteral("0"));
    for (QLineEdit* field : fields)
        field->setEnabled(true);
    // Inner marks go off with centring, even if the user had ticked them beforehand.
    inner_->setChecked(false);
}

void ups_window::do_switch() { presets_.BevelButton1_Action(); }

void ups_window::plate_names_Change() { presets_.plate_names_Change(); }

bool ups_window::Label38_MouseDown()
{
    edit_description(job_desc_);
    return false;
}

multiup::ups_settings ups_window::current_settings() const
{
    // Lengths and counts travel as typed text; the engine checks and converts them, so nothing is
    // rejected here.
    const auto text = [](const QLineEdit* field) { return field->text().toStdString(); };
    multiup::ups_settings s;
    s.unit = tool_window::unit();
    read_preset_controls(presets_, s);
    s.auto_sheet = presets_.auto_->isChecked();
    s.xg = text(xg_);
    s.yg = text(yg_);
    s.c_margin = text(c_margin_);
    s.centre_page = centre_page_->isChecked();
    s.equal_margins = equal_margins_->isChecked();
    s.cut_marks = cut_marks_->isChecked();
    s.inner = inner_->isChecked();
    s.cut_mark_color = text(cut_mark_color_);
    s.fold_h = text(fold_h_);
    s.fold_v = text(fold_v_);
    s.sheet_centre = sheet_centre_->isChecked();
    s.top_strip = top_strip_->isChecked();
    s.opa = opa_->isChecked();
    s.s_margin = text(s_margin_);
    s.t_margin = text(t_margin_);
    s.w_margin = text(w_margin_);
    s.mixed = mixed_->isChecked();
    s.back_side = back_side_->isChecked();
    // The enabled state is part of the record because a run can change it: the engine compares it
    // to decide whether to report back, and apply_run_changes restores it.
    s.back_side_enabled = back_side_->isEnabled();
    s.head = head_->isChecked();
    s.front_back = front_back_->isChecked();
    s.turn = turn_->isChecked();
    s.tumble = tumble_->isChecked();
    s.orientation = orientation_->isChecked();
    s.fill_blanks = fill_blanks_->isChecked();
    s.job_desc = text(job_desc_);
    s.job_desc_size = text(job_desc_size_);
    s.mark_font = mark_font_;
    return s;
}

void ups_window::apply_run_changes(const multiup::ups_settings& run)
{
    // Worked out first, because the next line overwrites the tick it depends on.
    const bool mixed_unticked = mixed_->isChecked() && !run.mixed;
    mixed_->setChecked(run.mixed);
    back_side_->setChecked(run.back_side);
    back_side_->setEnabled(run.back_side_enabled);
    // setChecked ran no handler, so the untick branch is called by hand. If a run drops mixed, the
    // record holds false for mixed, back_side and back_side_enabled; mixed_Action then unlocks
    // Turn, Tumble, Head-Head and Front & Back and ticks Auto Rotate.
    if (mixed_unticked)
        mixed_Action();
}

void ups_window::action_button_Action() { action_button_->choose_files(); }

namespace {

// The run drawn on the window: file name, captions and progress on its
// controls; a record the writers changed goes back to the boxes, and the run
// goes on with the controls' values as they then stand.
class window_view final : public action_view<multiup::ups_view> {
public:
    explicit window_view(ups_window& window)
        : action_view(window.action_button(), window.pdf_file()), window_(window)
    {
    }
    // Called after each input, whether or not it was written.
    void input_done() override { hide_progress(); }
    void settings_changed(multiup::ups_settings& settings) override
    {
        window_step([&] {
            // The order matters: the boxes are updated first, then read again. A mixed run starts
            // with auto_rotate false; once mixed is dropped, mixed_Action ticks Auto Rotate, and
            // the second line brings that true into the record the engine uses for the next input.
            window_.apply_run_changes(settings);
            settings = window_.current_settings();
        });
    }

private:
    ups_window& window_;
};

} // namespace

void ups_window::do_action()
{
    // The controls are read here, before the worker starts, because Qt widgets may be used only
    // from the GUI thread.
    multiup::ups_settings run = current_settings();
    window_view view(*this);
    // A copy, so a later change to the shared list does not alter the files of a run in progress.
    const std::vector<std::string> files = settings().input_files;
    // The lambda holds run, files and view by reference, so this relies on run_on_worker returning
    // only once the work is finished.
    run_on_worker(this, [&] { multiup::do_action(run, files, view); });
}

} // namespace qv

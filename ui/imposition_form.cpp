/*
 * Lays out the controls of an imposition window, gives them their opening values and wires their
 * size rules. build_imposition_form() hands its widgets out in two places: size_preset_controls
 * takes those the preset rules work on, and the returned imposition_form takes others the window
 * needs. connect_size_rules() routes signals to the rule methods of size_preset_controls, and
 * open_imposition_form() resets fields before the defaults are loaded. Both use the pointers in p
 * without a test, so these must be filled first.
 */
#include "ui/imposition_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <string>

#include "ui/action_button.h"
#include "ui/color_picker.h"
#include "ui/form_controls.h"
#include "ui/length_field.h"
#include "ui/link_label.h"
#include "ui/size_preset_controls.h"
#include "ui/tool_window.h"

namespace qv {
namespace {

QComboBox* make_popup(QWidget* parent, const char* name, const QRect& place)
{
    auto* popup = new QComboBox(parent);
    popup->setObjectName(QString::fromLatin1(name));
    popup->setGeometry(place);
    return popup;
}

void colour_text(QLabel* label, const QColor& colour)
{
    // The change is made on a copy of the label's palette and set back, so only the role that a
    // QLabel draws its text in differs.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

// Length fields share one size, 70 by 22, and differ only in name, place and starting text. The
// callers' column positions count on that width.
measure* make_length(QWidget* parent, const char* name, int left, int top, const char* text)
{
    auto* field = make_field<measure>(parent, name, QRect(left, top, 70, 22), Qt::AlignRight);
    field->setText(QString::fromLatin1(text));
    return field;
}

// The object name is built from index, so 4 gives "unit_label4". build_imposition_form() stores
// the label at the same index of unit_labels, and the two must stay in step.
QLabel* make_unit_label(QWidget* parent, int index, int left, int top)
{
    const std::string name = "unit_label" + std::to_string(index);
    // Left-aligned: a unit that needs more room at a larger font grows away from its field.
    return make_label(parent, name.c_str(), QRect(left, top, 30, 22), "mm", Qt::AlignLeft);
}

// design supplies what differs between windows: object names of some labels, the hint, the action
// caption and the starting state of side_lay. Positions and the other starting values are fixed
// here. The controls take window as their parent, so it owns them; p and the result hold bare
// pointers that are good only while it lives.
imposition_form build_imposition_form(tool_window* window, size_preset_controls& p,
                                      const imposition_form_design& design)
{
    const Qt::Alignment right = Qt::AlignRight;
    imposition_form f;
    // The places are filled by subject and not in order of creation: 0 sheet size, 1 print size, 2
    // bleed, 3 cut mark, 4 gutters, 5 margins. Code that picks a label by index depends on this
    // numbering.
    f.unit_labels.assign(6, nullptr);
    p.window = window;

    // Sheet and print size, gutters, bleed and cut marks: the left column.
    make_label(window, design.sheet_preset_label, QRect(60, 66, 116, 22), "Sheet Size", right);
    p.set_names = make_popup(window, "set_names", QRect(182, 65, 250, 24));
    make_label(window, design.sheet_label, QRect(60, 98, 116, 22), "Sheet Size", right);
    p.sh_wd = make_length(window, "sh_wd", 182, 98, "320.00");
    // One unit label serves both fields of the row and stands between them: the width field ends
    // at 182 + 70 = 252, the label takes 254 to 284, and the height field starts at 286. The
    // two-field rows below use the same places.
    f.unit_labels[0] = make_unit_label(window, 0, 254, 98);
    p.sh_ht = make_length(window, "sh_ht", 286, 98, "475.00");
    f.BevelButton1 = new QPushButton(QStringLiteral("Switch"), window);
    f.BevelButton1->setObjectName(QStringLiteral("BevelButton1"));
    f.BevelButton1->setGeometry(362, 97, 70, 24);
    make_label(window, design.print_label, QRect(60, 130, 116, 22), "Print Size", right);
    p.prt_wd = make_length(window, "prt_wd", 182, 130, "315.00");
    f.unit_labels[1] = make_unit_label(window, 1, 254, 130);
    p.prt_ht = make_length(window, "prt_ht", 286, 130, "450.00");
    make_label(window, "Label18", QRect(60, 162, 116, 22), "Gutter X", right);
    f.xg = make_length(window, "xg", 182, 162, "0");
    f.unit_labels[4] = make_unit_label(window, 4, 254, 162);
    f.yg = make_length(window, "yg", 286, 162, "0");
    make_label(window, "Label16", QRect(362, 162, 30, 22), "Y");
    make_label(window, design.bleed_label, QRect(60, 194, 116, 22), "Bleed", right);
    p.bleed = make_length(window, "bleed", 182, 194, "0.00");
    f.unit_labels[2] = make_unit_label(window, 2, 254, 194);
    make_label(window, design.cut_mark_label, QRect(60, 226, 116, 22), "Cut Mark", right);
    p.bleed_length = make_length(window, "bleed_length", 182, 226, "1.00");
    f.unit_labels[3] = make_unit_label(window, 3, 254, 226);
    // This field is a measure_n, which make_length() cannot make, so the common size and alignment
    // are repeated here. A change of size in make_length() has to be made here too.
    p.bleed_offset = make_field<measure_n>(window, "bleed_offset", QRect(286, 226, 70, 22), Qt::AlignRight);
    p.bleed_offset->setText(QStringLiteral("1.00"));
    make_label(window, "Label24", QRect(362, 226, 70, 22), "offset");
    make_label(window, "Label23", QRect(52, 258, 124, 22), "Cut Mark Color", right);
    p.cut_color_picker = new color_picker(window);
    p.cut_color_picker->setObjectName(QStringLiteral("cut_color_picker"));
    p.cut_color_picker->setGeometry(182, 257, 140, 24);
    f.cut_marks = make_check_box(window, "cut_marks", QRect(182, 290, 140, 22), "Cut Marks", true);
    f.inner = make_check_box(window, "inner", QRect(326, 290, 100, 22), "Inner", false);
    p.auto_rotate = make_check_box(window, "auto_rotate", QRect(470, 66, 160, 22), "Auto Rotate", true);

    // Plate and job descriptions.
    f.plate_desc_label = make_label(window, design.plate_label, QRect(110, 352, 66, 22), "Plate", right);
    p.plate_desc = make_field(window, "plate_desc", QRect(182, 352, 420, 22), Qt::AlignLeft);
    p.plate_desc_size = make_field(window, "plate_desc_size", QRect(608, 352, 40, 22), Qt::AlignRight);
    p.plate_desc_size->setText(QStringLiteral("36"));
    // The hand cursor and the green text make it look like a link. What a click does is left to
    // the window, which gets the label through f.
    f.job_label = new link_label(QStringLiteral("Job"), window);
    f.job_label->setObjectName(QString::fromLatin1(design.job_label));
    f.job_label->setGeometry(110, 380, 66, 22);
    f.job_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.job_label->setCursor(Qt::PointingHandCursor);
    colour_text(f.job_label, QColor(0, 138, 57));
    f.job_desc = make_field(window, "job_desc", QRect(182, 380, 420, 22), Qt::AlignLeft);
    f.job_desc_size = make_field(window, "job_desc_size", QRect(608, 380, 40, 22), Qt::AlignRight);
    f.job_desc_size->setText(QStringLiteral("10"));
    make_hint(window, design.hint_label, QRect(182, 403, 420, 16), design.hint_text, 10);

    // The input and the run.
    const input_area inputs = build_input_area(window, QRect(213, 425, 130, 22), QRect(349, 425, 299, 22),
                                               QRect(252, 452, 396, 78), QRect(150, 532, 600, 18),
                                               design.action_caption);
    f.pdf_file = inputs.pdf_file;
    f.action_button = inputs.action_button;
    f.action_button->progress()->setGeometry(11, 52, 374, 20);

    // Preset controls that no rule shows; they hold the values a run reads.
    std::vector<QWidget*> hidden = {
        f.plate_desc_label,
        make_label(window, design.plate_size_label, QRect(440, 330, 80, 22), "Plate Size", right),
        make_label(window, "Label20", QRect(440, 330, 80, 22), "Rows", right),
        make_label(window, "Label19", QRect(580, 330, 40, 22), "Cols", Qt::AlignHCenter),
        make_hint(window, "Label21", QRect(526, 314, 150, 16), "Leave blank to maximize", 10),
        make_label(window, "Label15", QRect(440, 330, 80, 22), "Margin Left", right),
        make_label(window, "Label13", QRect(704, 330, 40, 22), "Top"),
        make_hint(window, "Label12", QRect(526, 314, 180, 16), "Leave blank to centre", 10),
    };
    // From here on the controls overlap one another around y = 330, which does not show because
    // the loop below hides them. One that is to be shown needs a place of its own first.
    p.plate_names = make_popup(window, "plate_names", QRect(526, 330, 150, 24));
    p.plate_label = make_label(window, "plate_label", QRect(680, 330, 100, 22), "");
    p.rows = make_field(window, "rows", QRect(526, 330, 50, 22), Qt::AlignRight);
    p.columns = make_field(window, "columns", QRect(624, 330, 50, 22), Qt::AlignRight);
    p.left_margin = make_length(window, "left_margin", 526, 330, "");
    f.unit_labels[5] = make_unit_label(window, 5, 598, 330);
    p.top_margin = make_length(window, "top_margin", 630, 330, "");
    p.auto_ = make_check_box(window, "auto", QRect(440, 330, 160, 22), "Auto Sheet Size", false);
    p.fit_page = make_check_box(window, "fit_page", QRect(620, 330, 140, 22), "Fit to Page", false);
    f.cut_mark_color = make_field(window, "cut_mark_color", QRect(526, 330, 150, 22), Qt::AlignLeft);
    f.cut_mark_color->setText(QStringLiteral("0 0 0 1"));
    p.sheet_outline = make_check_box(window, "sheet_outline", QRect(440, 330, 160, 22), "Sheet Outline", false);
    p.side_lay =
        make_check_box(window, "side_lay", QRect(620, 330, 160, 22), "Side Lay Marks", design.side_lay_checked);
    p.r_mark = make_check_box(window, "r_mark", QRect(440, 330, 160, 22), "Side Reg. Mark", false);
    // The captions were put in the list as they were made; the controls that p and f keep are
    // added here. One made in this block but left out of the list would appear on top of the form.
    hidden.insert(hidden.end(), {p.plate_names, p.plate_label, p.rows, p.columns, p.left_margin, f.unit_labels[5],
                                 p.top_margin, p.auto_, p.fit_page, f.cut_mark_color, p.sheet_outline, p.side_lay,
                                 p.r_mark});
    // Qt shows child widgets together with their parent unless they were hidden explicitly, so
    // each needs its own hide() before the window is first shown.
    for (QWidget* control : hidden)
        control->hide();
    return f;
}

void open_imposition_form(size_preset_controls& p, QLineEdit* xg, QLineEdit* yg, QLineEdit* fold_h,
                          QLineEdit* fold_v)
{
    // clear() emits textChanged only when there was text to remove. Once connect_size_rules() has
    // run, emptying a filled rows or columns field therefore also runs its rule. xg and yg hold
    // "0" after the build and are emptied here with the rest.
    for (QLineEdit* field : std::initializer_list<QLineEdit*>{p.rows, p.columns, xg, yg, p.left_margin, p.top_margin})
        field->clear();
    // These two fields are not made by build_imposition_form(); the caller passes its own. They
    // open at "0" and not blank.
    fold_h->setText(QStringLiteral("0"));
    fold_v->setText(QStringLiteral("0"));
    p.r_mark->setChecked(false);
    p.cut_color_picker->open_rows();
    // Comes last, so that nothing it sets is wiped by the clearing above and the colour picker's
    // rows have already been opened.
    p.init_defaults();
}

// Resets caption, caption colour and progress together, so the button shows nothing of an earlier
// run. caption is read as Latin-1.
void put_action_button_at_rest(qv::action_button* button, const char* caption)
{
    button->setText(QString::fromLatin1(caption));
    button->set_caption_color(caption_black);
    // Set back to 0 as well as hidden, so that the bar does not reappear with the old amount.
    button->progress()->setValue(0);
    button->progress()->hide();
}

// window is the context object of each connection, so the connections end when it is destroyed.
// The lambdas keep a reference to p and the bare pointer cut_mark_color, and both must live as
// long as window does. Call this once per window: a second call would run each rule twice per
// signal.
void connect_size_rules(QWidget* window, size_preset_controls& p, QLineEdit* cut_mark_color,
                        QPushButton* BevelButton1, bool code_changes_run_rules)
{
    // currentIndexChanged also fires when code selects another item, and textChanged below when
    // code sets another text. These rules therefore run for changes made by the program as well as
    // by the user.
    QObject::connect(p.set_names, &QComboBox::currentIndexChanged, window, [&p] { p.set_names_Change(); });
    QObject::connect(p.plate_names, &QComboBox::currentIndexChanged, window, [&p] { p.plate_names_Change(); });
    QObject::connect(p.cut_color_picker, &color_picker::change, window,
                     [&p, cut_mark_color] { cut_color_picker_change(*p.cut_color_picker, *cut_mark_color); });
    QObject::connect(BevelButton1, &QPushButton::clicked, window, [&p] { p.BevelButton1_Action(); });
    QObject::connect(p.rows, &QLineEdit::textChanged, window, [&p] { p.rows_TextChange(); });
    QObject::connect(p.columns, &QLineEdit::textChanged, window, [&p] { p.columns_TextChange(); });
    // toggled fires on each change of the tick, including setChecked() from code, while clicked
    // does not react to setChecked(). With true, setChecked(true) on an unticked auto_ runs
    // auto_Action(); with false it does not. In both cases the box already has its new state when
    // the rule runs.
    if (code_changes_run_rules) {
        QObject::connect(p.auto_, &QCheckBox::toggled, window, [&p] { p.auto_Action(); });
        QObject::connect(p.fit_page, &QCheckBox::toggled, window, [&p] { p.fit_page_Action(); });
    } else {
        QObject::connect(p.auto_, &QCheckBox::clicked, window, [&p] { p.auto_Action(); });
        QObject::connect(p.fit_page, &QCheckBox::clicked, window, [&p] { p.fit_page_Action(); });
    }
}

} // namespace qv

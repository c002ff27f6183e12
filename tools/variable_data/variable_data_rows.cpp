// The row table: its cells and editors, the clicks on it and the row buttons.
#include "tools/variable_data/variable_data_window.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>

#include "pdf/dialogs.h"
#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "tools/variable_data/variable_fonts.h"
#include "ui/color_picker.h"
#include "ui/qt_dialogs.h"

namespace qv::variable {

// The row table's editors are opened from code; the delegate reports every
// keystroke (the EAN/UPC size rule reads the editor's text) and the end of
// each edit to the window.
class cell_delegate final : public QStyledItemDelegate {
public:
    // The window is passed on as the QObject parent, so the delegate is destroyed along with the
    // window it reports to.
    explicit cell_delegate(variable_data_window* window) : QStyledItemDelegate(window), window_(window)
    {
        // Runs when finish() closes an editor and also when Qt closes one itself, for example on
        // Enter, Escape or loss of focus. Escape closes without a commit, so the window then reads
        // the cell's old text.
        connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* editor) {
            // The signal carries only the editor widget, so its cell is read back from the
            // property set in createEditor. A persistent index follows its row when rows are
            // inserted or removed, and turns invalid once the row is gone, in which case nothing
            // is reported.
            const QPersistentModelIndex index = editor->property("cell").value<QPersistentModelIndex>();
            if (editor == open_editor_)
                open_editor_ = nullptr;
            if (index.isValid())
                window_->variable_box_CellLostFocus(index.row(), index.column());
        });
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        editor->setProperty("cell", QVariant::fromValue(QPersistentModelIndex(index)));
        // textEdited fires for typing but not for setText, so filling the editor with the cell's
        // present text does not count as a change.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const int row = index.row();
            const int column = index.column();
            connect(line, &QLineEdit::textEdited, window_, [this, row, column](const QString& text) {
                window_->variable_box_CellTextChange(row, column, text.toStdString());
            });
        }
        // Recorded here so that finish() can close the editor from code. createEditor is const in
        // Qt's interface, which is why the member is mutable.
        open_editor_ = editor;
        return editor;
    }

    // Keeps the edited text and closes the editor, as leaving it does.
    void finish()
    {
        // The pointer is cleared before the signals go out, so a nested call to finish() finds
        // nothing to close. The commit has to come before the close: the close handler leads to
        // variable_box_CellLostFocus, which reads the new text from the cell and not from the
        // editor.
        if (QWidget* editor = open_editor_) {
            open_editor_ = nullptr;
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

    QWidget* open_editor() const { return open_editor_; }

protected:
    // Tab and Backtab end the edit only: the next cell opens by a click, never
    // by the keyboard (the Type, Align and Font cells take no typing).
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && object == open_editor_) {
                finish();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    variable_data_window* window_;
    // A QPointer turns null when the view deletes the editor, so finish() cannot reach a destroyed
    // widget.
    mutable QPointer<QWidget> open_editor_;
};

namespace {

// "Left" gives "L". A popup with no current entry has empty text and gives an empty string,
// because substr(0, 1) is valid there.
std::string first_letter(const QComboBox* popup) { return popup->currentText().toStdString().substr(0, 1); }

} // namespace

void variable_data_window::install_cell_delegate()
{
    delegate_ = new cell_delegate(this);
    // setItemDelegate does not take ownership; the table only uses the delegate that the window
    // owns.
    variable_box_->setItemDelegate(delegate_);
}

// ---------------------------------------------------------------------------
// The row table

std::string variable_data_window::cell(int row, int column) const
{
    // A table position has no item until one is set, so a missing item reads as empty text.
    const QTableWidgetItem* item = variable_box_->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

void variable_data_window::set_cell(int row, int column, const std::string& text)
{
    QTableWidgetItem* item = variable_box_->item(row, column);
    // The item is created on first use and then belongs to the table. Alignment is decided only at
    // that moment: columns col_x to col_leading are right-aligned, and later calls change just the
    // text.
    if (!item) {
        item = new QTableWidgetItem;
        if (column >= col_x && column <= col_leading)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        variable_box_->setItem(row, column, item);
    }
    item->setText(QString::fromStdString(text));
}

int variable_data_window::row_count() const { return variable_box_->rowCount(); }

variable_row variable_data_window::row_at(int row) const
{
    variable_row r;
    for (int c = 0; c < column_count; ++c)
        r[c] = cell(row, c);
    return r;
}

int variable_data_window::append_row(const variable_row& row)
{
    const int index = row_count();
    variable_box_->insertRow(index);
    // Each column gets an item, even for empty text, because edit_cell opens nothing where the
    // item is missing.
    for (int c = 0; c < column_count; ++c)
        set_cell(index, c, row[c]);
    return index;
}

void variable_data_window::set_headings(row_kind kind, bool from_button)
{
    QStringList labels;
    // A string_view need not end in a null character, so its length is passed along.
    for (const std::string_view heading : row_headings(kind, from_button))
        labels.append(QString::fromLatin1(heading.data(), static_cast<qsizetype>(heading.size())));
    variable_box_->setHorizontalHeaderLabels(labels);
}

void variable_data_window::select_row(int row)
{
    // A row out of range, such as -1, leaves nothing selected. crow is not changed here; callers
    // set it themselves.
    variable_box_->clearSelection();
    if (row >= 0 && row < row_count())
        variable_box_->selectRow(row);
}

void variable_data_window::edit_cell(int row, int column)
{
    // The delegate tracks one editor at a time, so the open one is committed and closed before
    // another is opened.
    finish_cell_edit();
    QTableWidgetItem* item = variable_box_->item(row, column);
    if (!item)
        return;
    variable_box_->setCurrentItem(item);
    variable_box_->editItem(item);
}

void variable_data_window::finish_cell_edit() { delegate_->finish(); }

void variable_data_window::show_row(int row)
{
    if (!row_exists(row))
        return;
    // var_add is raised while the controls are filled from the row, which keeps font_name_Change
    // from writing back into the current row. The former value is restored at the end, because
    // callers may already have raised it.
    const bool was = var_add;
    var_add = true;
    disp_color(cell(row, col_color));
    // Raised again so that the font popup changes under the flag whatever disp_color did to it.
    var_add = true;
    // A font number outside the list (only a settings file holds one) leaves the popup alone.
    const long font = integer_value(cell(row, col_font));
    // Font numbers start at 1 and popup indexes at 0, so "3" selects index 2. The two readings of
    // the text must agree, which rejects a fractional number.
    if (font >= 1 && font <= font_name_->count() && number_value(cell(row, col_font)) == static_cast<double>(font))
        font_name_->setCurrentIndex(static_cast<int>(font - 1));
    const row_kind kind = shown_kind(cell(row, col_type));
    stroke_label_->setText(kind == row_kind::barcode ? QStringLiteral("Barcode Color") : QStringLiteral("Stroke Color"));
    var_add = was;
}

std::string variable_data_window::picture_alignment() const
{
    // The letter from mtext_align_ comes first: "Left" and "Top" give "LT".
    return first_letter(mtext_align_) + first_letter(vtext_align_);
}

void variable_data_window::variable_box_CellClick(int row, int column)
{
    if (!row_exists(row))
        return;
    // The clicked row becomes current before its values are shown, so later control changes apply
    // to it.
    crow = row;
    const bool was = var_add;
    var_add = true;
    show_row(row);
    const row_kind kind = shown_kind(cell(row, col_type));
    vtext_align_->hide();
    set_headings(kind, false);
    if (kind == row_kind::picture)
        vtext_align_->show();

    switch (column) {
    case col_type:
        break;
    case col_align:
        set_cell(row, col_align, kind == row_kind::picture ? picture_alignment() : text_of(mtext_align_));
        break;
    case col_text:
        // Index 0 is the "Select Field" entry, so 1 and up are real fields. With "Name" chosen,
        // the text "Dear " becomes "Dear [Name]". The popup then returns to 0, so the next click
        // opens the editor instead of adding the field twice.
        if (field_names_->currentIndex() >= 1) {
            set_cell(row, col_text, cell(row, col_text) + "[" + text_of(field_names_) + "]");
            field_names_->setCurrentIndex(0);
        } else {
            edit_cell(row, column);
        }
        break;
    case col_font: {
        const window_dialogs_scope owner(this);
        const int index = font_name_->currentIndex();
        show_message("Font : " + (index >= 0 && index < static_cast<int>(fonts.size()) ? fonts[static_cast<std::size_t>(index)]
                                                                                         : std::string()));
        break;
    }
    case col_color:
        // A barcode's colour is not typed: each click works out the next text from the cell and
        // the two colour fields.
        if (kind == row_kind::barcode) {
            set_cell(row, col_color, clicked_barcode_colour(cell(row, col_color), text_of(text_col_), text_of(stroke_col_)));
        } else {
            edit_cell(row, column);
        }
        break;
    default:
        edit_cell(row, column);
        break;
    }
    var_add = was;
}

void variable_data_window::variable_box_CellLostFocus(int row, int column)
{
    if (!row_exists(row))
        return;
    const bool picture = shown_kind(cell(row, col_type)) == row_kind::picture;
    if (column == col_x) {
        // The popup is set first because the align cell is then filled from it. The row comes from
        // the finished edit and not from crow, which may already have moved on.
        mtext_align_->setCurrentIndex(static_cast<int>(alignment_after_edit(cell(row, col_x))));
        set_cell(row, col_align, picture ? picture_alignment() : text_of(mtext_align_));
    } else if (column == col_y && picture) {
        vtext_align_->setCurrentIndex(static_cast<int>(alignment_after_edit(cell(row, col_y))));
        set_cell(row, col_align, picture_alignment());
    }
}

void variable_data_window::variable_box_CellTextChange(int row, int column, const std::string& text)
{
    if (!row_exists(row) || column != col_width)
        return;
    // The editor's text is passed in because the width cell still holds the old value until the
    // edit is committed.
    if (size_follows_width(cell(row, col_type)))
        set_cell(row, col_size, digits_size_text(text));
}

// ---------------------------------------------------------------------------
// Row buttons

row_controls variable_data_window::new_row_controls() const
{
    row_controls c;
    // Stored counting from 1, as show_row expects: popup index 2 is written as "3".
    c.font = integer_text(font_name_->currentIndex() + 1);
    c.align = text_of(mtext_align_);
    c.picture_align = picture_alignment();
    c.colours = plain_colours();
    // With an empty gradient list the field keeps its default value.
    if (gradient_box_->topLevelItemCount() > 0)
        c.gradient = get_gradient();
    return c;
}

void variable_data_window::PushButton1_Action()
{
    finish_cell_edit();
    vtext_align_->hide();
    stroke_width_->hide();
    // The resets below must not change the row that is still current, so the flag goes up first.
    var_add = true;
    const std::string type = text_of(variable_type_);
    const row_kind kind = shown_kind(type);
    stroke_label_->setText(kind == row_kind::barcode ? QStringLiteral("Barcode Color") : QStringLiteral("Stroke Color"));
    clear_gradient();
    set_headings(kind, true);
    constexpr int black = 0;
    // The last picker entry stands for no colour. A picture starts with none for both colours, a
    // barcode with black for both, and other kinds with black text and no stroke.
    const int none = stroke_color_picker_->count() - 1;
    text_color_picker_->setCurrentIndex(kind == row_kind::picture ? none : black);
    stroke_color_picker_->setCurrentIndex(kind == row_kind::barcode ? black : none);
    stroke_width_->setText(QStringLiteral(".25"));
    fill_opacity_->setText(QStringLiteral("100"));
    stroke_opacity_->setText(QStringLiteral("100"));

    // Read only after the controls are reset, so the new row starts from the defaults and not from
    // the previous row's settings.
    const row_controls controls = new_row_controls();
    variable_row row = new_row(type, controls);
    row[col_color] = colour_spec_text(controls.colours);
    if (kind != row_kind::barcode)
        stroke_width_->show();
    if (kind == row_kind::picture)
        vtext_align_->show();
    crow = append_row(row);
    // The new row is already current when its X cell opens for typing.
    edit_cell(static_cast<int>(crow), col_x);
    var_add = false;
}

void variable_data_window::PushButton2_Action()
{
    finish_cell_edit();
    if (!row_exists(crow))
        return;
    variable_box_->removeRow(static_cast<int>(crow));
    // The same index now names the row that followed. Of rows 0 to 4, removing 2 leaves the old 3
    // at index 2; removing 4 leaves no row there, and crow becomes -1.
    if (row_exists(crow)) {
        // The row that moved up is the one the controls now edit: show it.
        select_row(static_cast<int>(crow));
        show_row(static_cast<int>(crow));
    } else {
        crow = -1;
        variable_box_->clearSelection();
    }
}

void variable_data_window::PushButton3_Action()
{
    finish_cell_edit();
    variable_box_->setRowCount(0);
    // -1 means no current row. It is set before the pickers are reset, so no row counts as current
    // while they change.
    crow = -1;
    stroke_label_->setText(QStringLiteral("Stroke Color"));
    clear_gradient();
    set_headings(row_kind::text, true);
    text_color_picker_->setCurrentIndex(0);
    stroke_color_picker_->setCurrentIndex(stroke_color_picker_->count() - 1);
    stroke_width_->setText(QStringLiteral(".25"));
    fill_opacity_->setText(QStringLiteral("100"));
    stroke_opacity_->setText(QStringLiteral("100"));
    stroke_width_->show();
}

void variable_data_window::PushButton4_Action()
{
    finish_cell_edit();
    var_add = true;
    vtext_align_->hide();
    stroke_width_->hide();
    const std::string type = text_of(variable_type_);
    const row_kind kind = shown_kind(type);
    stroke_label_->setText(kind == row_kind::barcode ? QStringLiteral("Barcode Color") : QStringLiteral("Stroke Color"));
    set_headings(kind, true);
    // With no current row there is nothing to copy: the new row starts as in an empty table.
    const bool copy = row_exists(crow);
    // The row is copied by value before the append. The new row's type comes from variable_type_
    // and not from the copied row, and the controls keep their settings here.
    const variable_row current = copy ? row_at(static_cast<int>(crow)) : variable_row{};
    if (kind == row_kind::picture) {
        vtext_align_->show();
        stroke_width_->show();
    }
    crow = append_row(copied_row(type, copy ? &current : nullptr, new_row_controls()));
    edit_cell(static_cast<int>(crow), col_x);
    var_add = false;
}

void variable_data_window::move_current_row(int step)
{
    finish_cell_edit();
    // A step of -1 from row 2 aims at row 1. At either end of the table the target does not exist
    // and nothing moves.
    const long to = crow + step;
    if (!row_exists(crow) || !row_exists(to))
        return;
    // Both rows are read before either is written, or the first write would destroy the text the
    // other row needs.
    const variable_row here = row_at(static_cast<int>(crow));
    const variable_row there = row_at(static_cast<int>(to));
    for (int c = 0; c < column_count; ++c) {
        set_cell(static_cast<int>(crow), c, there[c]);
        set_cell(static_cast<int>(to), c, here[c]);
    }
    select_row(static_cast<int>(to));
    // crow follows the moved content, so the controls still match the current row and need no
    // refresh.
    crow = to;
}

void variable_data_window::UpDownArrows1_Down() { move_current_row(1); }

void variable_data_window::UpDownArrows1_Up() { move_current_row(-1); }

void variable_data_window::font_name_Change()
{
    const int index = font_name_->currentIndex();
    // The lookup takes the number counted from 1; when it returns null, the previous metrics stay
    // in use.
    if (const font_metrics* chosen = variable_font_metrics(index + 1))
        metrics = chosen;
    // Only a change made while var_add is down reaches the row; changes made by code while a row
    // is shown or added do not.
    if (!var_add && row_exists(crow) && index >= 0)
        set_cell(static_cast<int>(crow), col_font, integer_text(index + 1));
}

} // namespace qv::variable

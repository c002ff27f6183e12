/*
 * Turns the placeholders of settings().variable_text into a two-column form and puts the typed
 * values back into the text. The constructor reads the title and the text from the settings, so
 * both must be set before the form is built. One scanner serves both ends: placeholder_names()
 * uses it to fill v_ and the rows, and replace_placeholders() uses it when ok() writes the result.
 * Row i must stay paired with v_[i], because ok() collects the values by row.
 */
#include "ui/get_variables.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "pdf/settings.h"
#include "ui/shared_dialogs.h"

namespace qv {
namespace {

struct placeholder {
    qsizetype open;  // position of "{"
    qsizetype close; // position of "}"
};

// Calls visit for each placeholder: a "{" up to the first "}" after it. A "{"
// with no "}" after it ends the scan; that "{" and the rest are plain text.
template <typename Visit>
qsizetype scan_placeholders(const QString& text, Visit visit)
{
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), pos);
        if (open < 0)
            return pos;
        // The search takes the first "}" and does not look for another "{", so "{a{b}" is one
        // placeholder with the name "a{b".
        const qsizetype close = text.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0)
            return pos;
        // visit also gets pos, the start of the plain text before this placeholder, so that a
        // caller can copy what lies between two placeholders.
        visit(placeholder{open, close}, pos);
        // In "a{b}c{d" the first pass reports open 1 and close 3 and sets pos to 4. The next finds
        // "{" at 5 with no "}" after it and returns 4, which leaves "c{d" for the caller to copy.
        pos = close + 1;
    }
}

// The characters strictly between the braces, blanks included. For "{}" the length is 0, and the
// empty name counts as a name like any other.
QString name_of(const QString& text, placeholder p) { return text.mid(p.open + 1, p.close - p.open - 1); }

// Both placeholder_names() and replace_placeholders() search through this function, so they agree
// on which spellings are one name. Changing the comparison changes both together.
qsizetype index_of_name(const QStringList& names, const QString& name)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

QStringList placeholder_names(const QString& text)
{
    QStringList names;
    scan_placeholders(text, [&](placeholder p, qsizetype) {
        const QString name = name_of(text, p);
        if (index_of_name(names, name) < 0)
            names << name;
    });
    return names;
}

QString replace_placeholders(const QString& text, const QStringList& names, const QStringList& values)
{
    // The result grows in a string of its own and is not scanned again, so a value that contains
    // "{x}" stays as typed.
    QString result;
    const qsizetype rest = scan_placeholders(text, [&](placeholder p, qsizetype from) {
        result += text.mid(from, p.open - from);
        // A name that is not in names, or whose index lies beyond the end of values, adds nothing,
        // so its placeholder disappears from the result.
        const qsizetype i = index_of_name(names, name_of(text, p));
        if (i >= 0 && i < values.size())
            result += values[i];
    });
    result += text.mid(rest);
    return result;
}

get_variables::get_variables(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)
{
    setWindowTitle(QStringLiteral("Variable Input Form"));
    resize(600, 294);
    setModal(true);

    list_ = new QTableWidget(0, 2, this);
    list_->setGeometry(107, 96, 387, 146);
    list_->setHorizontalHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
    list_->setColumnWidth(0, 80);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->verticalHeader()->hide();
    list_->setGridStyle(Qt::DotLine);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // No click or key opens an editor by itself. cell_click() decides by column and calls
    // editItem(), which works whatever the triggers are.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text_ = new QPlainTextEdit(this);
    text_->setGeometry(107, 20, 387, 64);
    text_->setReadOnly(true);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setGeometry(414, 254, 80, 20);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setGeometry(322, 254, 80, 20);
    for (QPushButton* button : {ok_, cancel_})
        button->setAutoDefault(false);
    setTabOrder(list_, text_);
    setTabOrder(text_, ok_);
    setTabOrder(ok_, cancel_);

    connect(list_, &QTableWidget::cellClicked, this, &get_variables::cell_click);
    connect(ok_, &QPushButton::clicked, this, &get_variables::ok);
    connect(cancel_, &QPushButton::clicked, this, &get_variables::cancel);

    setWindowTitle(QString::fromStdString(settings().variable_form_title));
    const QString text = QString::fromStdString(settings().variable_text);
    text_->setPlainText(text);
    v_ = placeholder_names(text);
    list_->setRowCount(static_cast<int>(v_.size()));
    for (int row = 0; row < v_.size(); ++row) {
        auto* key = new QTableWidgetItem(v_[row]);
        key->setFlags(key->flags() & ~Qt::ItemIsEditable);
        list_->setItem(row, 0, key);
        // The cell needs an item even while it is empty: set_value() and cell_click() do nothing
        // on a value cell without one.
        list_->setItem(row, 1, new QTableWidgetItem(QString()));
    }
}

QString get_variables::value(int row) const
{
    const QTableWidgetItem* item = list_->item(row, 1);
    return item ? item->text() : QString();
}

void get_variables::set_value(int row, const QString& value)
{
    if (QTableWidgetItem* item = list_->item(row, 1))
        item->setText(value);
}

void get_variables::cell_click(int row, int column)
{
    if (row < 0 || row >= list_->rowCount())
        return;
    if (column == 0) {
        // The key cell opens the larger text box for the row's value.
        settings().input_text = value(row).toStdString();
        shared_dialogs().show_get_input();
        // input_text was loaded with the row's value before the dialog was shown, so if the dialog
        // leaves the setting alone the row keeps its value.
        set_value(row, QString::fromStdString(settings().input_text));
    } else if (QTableWidgetItem* item = list_->item(row, column)) {
        list_->editItem(item);
    }
}

void get_variables::ok()
{
    QStringList values;
    for (int row = 0; row < list_->rowCount(); ++row)
        values << value(row);
    // A row left empty removes its placeholder from the text.
    settings().variable_text =
        replace_placeholders(QString::fromStdString(settings().variable_text), v_, values).toStdString();
    accept();
}

void get_variables::cancel() { reject(); }

} // namespace qv

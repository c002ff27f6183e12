/*
 * Fills a combo box with colour names and translates the selected row into colour text. Row
 * changes are passed on as change(), and a handler such as cut_color_picker_change() then asks
 * color_value() for the text, which for the Custom row first opens the CMYK dialog.
 */
#include "ui/color_picker.h"

#include <QLineEdit>

#include "pdf/settings.h"
#include "ui/shared_dialogs.h"

namespace qv {

color_picker::color_picker(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, &color_picker::change);
    // Choosing the row that is already selected is no change to the combo box.
    connect(this, &QComboBox::activated, this, [this](int index) {
        // With ten rows, count() - 2 is 8, the Custom row. Clearing the remembered row keeps it
        // from matching a later activation made without opening the popup.
        const bool same_row = index == index_at_popup_;
        index_at_popup_ = -1;
        if (same_row && index >= 0 && index == count() - 2)
            emit change(index);
    });
    open_rows();
}

void color_picker::open_rows()
{
    cname = {"Black", "White", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow", "Custom", "None"};
    cvalue = {"0 0 0 1", "0 0 0 0", "0 1 1 0", "1 0 1 0", "1 1 0 0",
              "1 0 0 0", "0 1 0 0", "0 0 1 0", "0 0 0 0", "None"};
    // On a rebuild, clear() and the first addItem() already change the selection and so emit
    // change(); both lists must be filled before that.
    clear();
    for (const auto& name : cname)
        addItem(QString::fromStdString(name));
    setCurrentIndex(0);
}

std::string color_picker::color_value(int index)
{
    // The check for index >= 0 matters while rows are being added: with one row, count() - 2 is
    // -1, which would match "no row".
    if (index >= 0 && index == count() - 2) {
        shared_dialogs().show_cmyk_values();
        return settings().custom_cmyk;
    }
    if (index >= 0 && static_cast<std::size_t>(index) < cvalue.size())
        return cvalue[static_cast<std::size_t>(index)];
    // No row selected: the writers place this text before a colour operator.
    return "0 0 0 1";
}

void color_picker::set_color(const std::string& name)
{
    const QString wanted = QString::fromStdString(name);
    for (int row = 0; row < count(); ++row) {
        if (itemText(row).compare(wanted, Qt::CaseInsensitive) == 0) {
            setCurrentIndex(row);
            return;
        }
    }
    setCurrentIndex(-1);
}

void color_picker::showPopup()
{
    // Noted before the list opens, for the comparison made when a row is activated.
    index_at_popup_ = currentIndex();
    QComboBox::showPopup();
}

void cut_color_picker_change(color_picker& popup, QLineEdit& cut_mark_color)
{
    cut_mark_color.setText(QString::fromStdString(popup.color_value(popup.currentIndex())));
}

} // namespace qv

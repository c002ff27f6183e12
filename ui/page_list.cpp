/*
 * A line edit that swaps a released shortcut letter for a whole keyword and leaves the expansion
 * of its text into pages to expand_page_list.
 */
#include "ui/page_list.h"

#include <QKeyEvent>

#include "pdf/toolkit.h"

namespace qv {
std::optional<std::string> page_list_key_text(const std::string& key)
{
    if (equals_ignoring_case(key, "o"))
        return "Odd";
    if (equals_ignoring_case(key, "e"))
        return "Even";
    if (equals_ignoring_case(key, "r"))
        return "Right,Left";
    if (equals_ignoring_case(key, "b"))
        return "Bottom,Top";
    // Other keys, digits and commas among them, give no text, so keyReleaseEvent leaves what was
    // typed alone.
    return std::nullopt;
}

page_list::page_list(QWidget* parent) : QLineEdit(parent) {}

std::string page_list::pages(long long page_count) const
{
    return expand_page_list(text().toStdString(), page_count);
}

void page_list::keyReleaseEvent(QKeyEvent* event)
{
    QLineEdit::keyReleaseEvent(event);
    // The letter is already in the text; the keyword replaces everything typed.
    if (const auto replacement = page_list_key_text(event->text().toStdString()))
        setText(QString::fromStdString(*replacement));
}

} // namespace qv

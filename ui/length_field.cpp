#include "ui/length_field.h"
#include "ui/tool_window.h"

#include <QFocusEvent>

#include "pdf/number_text.h"
#include "pdf/toolkit.h"
#include "pdf/settings.h"
#include "pdf/units.h"

namespace qv {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(const std::string& text, const char* word)
{
    std::size_t i = 0;
    for (; i < text.size() && word[i] != '\0'; ++i)
        if (lower(text[i]) != word[i])
            return false;
    return i == text.size() && word[i] == '\0';
}

bool ends_with_unit_word(const std::string& text)
{
    if (text.size() < 2)
        return false;
    const std::string tail = text.substr(text.size() - 2);
    return equals_ignoring_case(tail, "mm") || equals_ignoring_case(tail, "cm") || equals_ignoring_case(tail, "in");
}

} // namespace

bool is_length_keyword(const std::string& text)
{
    return equals_ignoring_case(text, "max") || equals_ignoring_case(text, "min");
}

std::string length_text_after_change(const std::string& text, const std::string& unit)
{
    // The keyword test comes first: "min" ends with the unit word "in".
    if (is_length_keyword(text) || !ends_with_unit_word(text))
        return text;
    return parse_length(text, unit);
}

std::string measure_text_after_leaving(const std::string& text)
{
    if (is_length_keyword(text))
        return text;
    const double value = number_value(text);
    return value != 0 ? fixed_number_text(value, 2) : text;
}

std::string measure_n_text_after_leaving(const std::string& text)
{
    if (is_length_keyword(text) || text.empty())
        return text;
    const double value = number_value(text);
    if (value != 0)
        return fixed_number_text(value, 2);
    return text.front() == '-' ? "-0.00" : "0.00";
}

measure::measure(QWidget* parent) : select_all_field(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Also for text the window sets: presets arrive as "210.00mm".
    connect(this, &QLineEdit::textChanged, this, &measure::text_changed);
}

void measure::set_unit(const std::string& unit) { unit_ = unit; }

std::string measure::unit() const { return unit_.empty() ? window_unit(this) : unit_; }

void measure::text_changed()
{
    const std::string current = text().toStdString();
    const std::string changed = length_text_after_change(current, unit());
    // The new text is empty or ends with a digit, so the change it raises leaves it alone.
    if (changed != current)
        setText(QString::fromStdString(changed));
}

void measure::focusOutEvent(QFocusEvent* event)
{
    select_all_field::focusOutEvent(event);
    // A context menu takes the focus for a moment; the user has not left the field.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    const std::string current = text().toStdString();
    const std::string left = text_after_leaving(current);
    if (left != current)
        setText(QString::fromStdString(left));
}

std::string measure::text_after_leaving(const std::string& text) const { return measure_text_after_leaving(text); }

std::string measure_n::text_after_leaving(const std::string& text) const { return measure_n_text_after_leaving(text); }

} // namespace qv

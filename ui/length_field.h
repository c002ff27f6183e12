#pragma once
// Length fields: one-line fields for sheet sizes, margins, bleeds and shape
// coordinates. They take a number in the window's unit, a number with a unit
// word ("mm", "cm", "in") that is converted the moment the word is complete,
// or the words "max" and "min", and show two decimals once the user leaves.
#include <string>

#include "ui/select_all_field.h"

namespace qv {

// "max" or "min" as the whole text, in any case.
bool is_length_keyword(const std::string& text);

// The text a field holds after a change to `text`: an entry ending with a unit
// word is converted into `unit`; anything else, keywords first, stays as it is.
std::string length_text_after_change(const std::string& text, const std::string& unit);

// The text a `measure` field holds once the user leaves it: a non-zero value
// with two decimals; keywords and zero values (empty, "0", "abc") as typed.
std::string measure_text_after_leaving(const std::string& text);

// The same for `measure_n`: an empty text stays empty, a zero value becomes
// "0.00", or "-0.00" when the text starts with "-".
std::string measure_n_text_after_leaving(const std::string& text);

class measure : public select_all_field {
    Q_OBJECT
public:
    explicit measure(QWidget* parent = nullptr);

    // A unit of the field's own; empty (the default) follows the unit of its tool window.
    void set_unit(const std::string& unit);
    std::string unit() const;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    virtual std::string text_after_leaving(const std::string& text) const;

private:
    void text_changed();

    std::string unit_;
};

class measure_n : public measure {
    Q_OBJECT
public:
    using measure::measure;

protected:
    std::string text_after_leaving(const std::string& text) const override;
};

} // namespace qv

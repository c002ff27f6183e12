/*
 * Checks how letter keys fill a page list: releasing o, e, r or b, in either case, replaces the
 * whole text with a keyword, and the other keys tried leave it alone. pages() then lists the page
 * numbers for a given page count.
 */
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include "ui/page_list.h"

namespace {

void release_key(QWidget& widget, int key, const QString& text)
{
    QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

TEST(PageList, LetterKeys)
{
    const struct {
        const char* key;
        const char* text; // "" when the key changes nothing
    } cases[] = {
        {"o", "Odd"},        {"O", "Odd"},        {"e", "Even"}, {"E", "Even"}, {"r", "Right,Left"},
        {"R", "Right,Left"}, {"b", "Bottom,Top"}, {"B", "Bottom,Top"}, {"a", ""}, {"l", ""},
        {"1", ""},           {"-", ""},           {"", ""},
    };
    for (const auto& c : cases) {
        const auto text = qv::page_list_key_text(c.key);
        EXPECT_EQ(text.value_or(""), c.text) << "'" << c.key << "'";
    }

    qv::page_list field;
    // A typed letter is already in the text when its key is released.
    field.setText("1-4e");
    release_key(field, Qt::Key_E, "e");
    EXPECT_EQ(field.text(), "Even");
    EXPECT_EQ(field.pages(5), ",2,4,");
    field.setText("1-42");
    release_key(field, Qt::Key_2, "2");
    EXPECT_EQ(field.text(), "1-42");
    // Pages past the last are dropped: 1-42 with 3 pages gives 1 to 3.
    EXPECT_EQ(field.pages(3), ",1,2,3,");
    // The field's text is not changed by asking for its pages.
    EXPECT_EQ(field.text(), "1-42");
}

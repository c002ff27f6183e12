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

TEST(PageList, Expansion)
{
    const struct {
        const char* text;
        long long page_count;
        const char* pages;
    } cases[] = {
        {"", 5, ""},
        {"Odd", 5, ",1,3,5,"},
        {"even", 5, ",2,4,"},
        {"All", 3, ",1,2,3,"},
        {"Right,Left", 3, ",1,2,3,"},
        {"Bottom,Top", 3, ",1,2,3,"},
        {"1,3-4", 5, ",1,3,4,"},
        {"1, 3 - 4", 5, ",1,3,4,"},
        {"ODD", 5, ",1,3,5,"},
        {"Odd", 0, ","},
        {"12", 5, ",12,"},
        {"3,1,3", 5, ",3,1,3,"},
        {"7-5", 5, ","},
        {"-3", 5, ",0,1,2,3,"},
        {"2-", 5, ","},
        {"1-3-9", 5, ",1,2,3,"},
        {"1,,2", 5, ",1,,2,"},
        {"1,", 5, ",1,,"},
        {"a,b", 5, ",a,b,"},
        {"Odd,2", 5, ",Odd,2,"},
        {"  Odd  ", 5, ",1,3,5,"},
        {"right , LEFT", 2, ",1,2,"},
        {" ", 5, ""},
        // A range stops at the last page of the document.
        {"1-500", 5, ",1,2,3,4,5,"},
        {"1-999999999", 3, ",1,2,3,"},
        {"4-999999999999999999999", 5, ",4,5,"},
        {"6-9", 5, ","},
        {"2.5-4", 5, ",2,3,4,"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::expand_page_list(c.text, c.page_count), c.pages) << "'" << c.text << "' of " << c.page_count;
}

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
    field.setText("1-4e");
    release_key(field, Qt::Key_E, "e");
    EXPECT_EQ(field.text(), "Even");
    EXPECT_EQ(field.pages(5), ",2,4,");
    field.setText("1-42");
    release_key(field, Qt::Key_2, "2");
    EXPECT_EQ(field.text(), "1-42");
    EXPECT_EQ(field.pages(3), ",1,2,3,");
    // The field's text is not changed by asking for its pages.
    EXPECT_EQ(field.text(), "1-42");
}

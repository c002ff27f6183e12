// The nine help windows and the logo.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "pdf/settings.h"
#include "ui/help_window.h"
#include "ui/logo.h"

TEST(HelpWindows, TitlesTextsAndLayout)
{
    qv::reset_settings();
    // Set before the first window opens, as each label is compared with it. The escapes spell out
    // UTF-8 bytes, the encoding toStdString gives back.
    qv::settings().copyright_text = "\xC2\xA9 Qiv Vorn";
    struct row {
        const char* name;
        const char* title;
        int text_top;
        std::vector<const char*> says; // sentences each text holds word for word
    };
    const row rows[] = {
        {"help_single", "SINGLE COPY - Help", 14,
         {"\"Single Copy\"", "Print a single copy of all the pages in a PDF file.",
          "You may enter values in millimeters, centimeters or inches.", "\"C L6 L6 P4\"", "\"R P6 P6 L4\"",
          "\"Repeat Pages\"", "\"Center Individual Page\"", "\"Duplex\"", "\"Auto Rotate\"", "\"Cut Marks\"",
          "13. ", "\"_single\""}},
        {"help_ups", "MULTIPLE COPIES - Help", 20,
         {"Create Multiple copies for every page of a PDF file.",
          "Create imposition for multiple copies of a perfect bound book.", "\"Head-Head\"", "\"Work & Turn\"",
          "\"Work & Tumble\"", "15. ", "\"_ups\""}},
        {"help_blank", "BLANK PAGE - Help", 14,
         {"Insert blank pages at different places in the PDF file.", "\"Add Blank Pages\"", "\"_blank\""}},
        {"help_combine", "COMBINE - Help", 14, {"\"Files to Combine\"", "\"Combine PDF\"", "\"_combined\""}},
        {"help_pdf_info", "HELP PDF INFO - Help", 14, {"\"Create Standard PDF\"", "\"_std\""}},
        {"help_defaults", "DEFAULTS - Help", 14,
         {"Create different Paper sizes", "Enter a name for the paper size setting", "\"Add/Update Setting\"",
          "Finally press the Save Defaults button to permanently store all the changes.", "11. "}},
        {"help_shapes", "SHAPES - Help", 14, {" 7. ", "\"_shapes\""}},
        {"help_variable_data", "VARIABLE DATA - Help", 14,
         {"Leading zeroes will be added to the number",
          "Leaving the X value blank will choose the center point in the page\n    horizontally",
          "Negative value will indicate the distance from the right or top edge of\n    the page",
          "When a single page is selected and quantity is entered, the selected page is", "\"Right,Left\"",
          "\"Bottom,Top\"", "\"Variable Data\"", "12. ", "\"_variable\""}},
        {"help_blank_pdf", "BLANK PDF - Help", 14,
         {"Create pdf of specified size and required number of blank pages.",
          "Click on the Create BLANK PDF button and select the pdf file name and location",
          "The output PDF file will be created."}},
    };
    // A help text added without a row here fails at this point.
    ASSERT_EQ(qv::help_texts().size(), std::size(rows));
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        qv::help_window* window = qv::show_help(r.name);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle().toStdString(), r.title);
        window->adjustSize();
        EXPECT_EQ(window->client()->size(), QSize(600, 400));
        EXPECT_EQ(window->client()->y(), window->menu_bar()->height());
        // The menu bar's height depends on the platform's style, so it is measured and added to
        // the 400. Equal minimum and maximum sizes below mean that the window cannot be resized.
        EXPECT_EQ(window->size(), QSize(600, 400 + window->menu_bar()->height()));
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        EXPECT_EQ(window->TextArea1()->geometry(), QRect(20, r.text_top, 560, 366));
        EXPECT_TRUE(window->TextArea1()->isReadOnly());
        // The right edge lines up with the text area's: 439 + 141 and 20 + 560 are both 580.
        EXPECT_EQ(window->copyright_label()->geometry(), QRect(439, 380, 141, 20));
        EXPECT_EQ(window->copyright_label()->text().toStdString(), qv::settings().copyright_text);
        const std::string text = window->TextArea1()->toPlainText().toStdString();
        // A backward search from position 0 can only match at the start, so this checks what the
        // text begins with.
        EXPECT_EQ(text.rfind("USES :\n", 0), 0u);
        EXPECT_NE(text.find("\nHOW TO\n 1. "), std::string::npos);
        for (const char* sentence : r.says)
            EXPECT_NE(text.find(sentence), std::string::npos) << sentence;
        EXPECT_EQ(qv::show_help(r.name), window); // shown again: the same window
        qv::close_help(r.name);
    }
    // An unknown name gives null.
    EXPECT_EQ(qv::show_help("help_photos"), nullptr);
    // Deletions put off with deleteLater wait for an event loop, and none runs here, so this
    // carries them out before the test ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qv::reset_settings();
}

// The Edit items act on the widget that has the focus, so the window is activated and the text
// area focused before any item is triggered.
TEST(EditMenu, SelectsAndCopiesAHelpText)
{
    qv::help_window* window = qv::show_help("help_combine");
    ASSERT_NE(window, nullptr);
    const auto item = [&](const char* name) {
        return window->menu_bar()->findChild<QAction*>(QString::fromLatin1(name));
    };
    window->activateWindow();
    // Lets the activation arrive: a widget gets the application's focus only while its window is
    // active.
    QApplication::processEvents();
    window->TextArea1()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window->TextArea1());
    // Emptied first, so that a match below can only come from EditCopy.
    QApplication::clipboard()->clear();
    const QString text = window->TextArea1()->toPlainText();
    item("EditSelectAll")->trigger();
    item("EditCopy")->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    item("EditClear")->trigger(); // read-only: the text stays
    item("EditPaste")->trigger();
    EXPECT_EQ(window->TextArea1()->toPlainText(), text);
    qv::close_help("help_combine");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(Logo, ASmallPictureOfTheProgramsOwn)
{
    const QPixmap& logo = qv::logo_picture();
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(50, 50));
    EXPECT_EQ(&qv::logo_picture(), &logo); // loaded once, shared
    QWidget window;
    QLabel* canvas = qv::make_logo_canvas(&window, 425, 85);
    EXPECT_EQ(canvas->geometry(), QRect(425, 85, 50, 50));
    qv::show_logo(canvas);
    // Equal cache keys mean that the label holds the same picture data, not a redrawn copy.
    EXPECT_EQ(canvas->pixmap().cacheKey(), logo.cacheKey());

    // At a scale factor of 2 the same 50 x 50 is drawn with twice the pixels, not enlarged.
    const QPixmap& sharp = qv::logo_picture(2);
    // size() counts real pixels; divided by the scale factor of 2 they give the 50 x 50 that a
    // layout works with.
    EXPECT_EQ(sharp.size(), QSize(100, 100));
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(50, 50));
    // Both pictures show the same mark: the centre is white, the lower right disc black.
    const QImage small = logo.toImage();
    const QImage large = sharp.toImage();
    EXPECT_EQ(small.pixelColor(25, 25), large.pixelColor(50, 50));
    // This point is (35, 35) in the small picture. Lightness runs from 0 to 255, so the limit of
    // 60 accepts a near-black as well as pure black.
    EXPECT_LT(large.pixelColor(70, 70).lightness(), 60);
}

// Captions that grow to fit: a fitting control keeps its designed place, one
// that does not grows on its caption's side, around its neighbours, and the
// window grows where a control reaches past its edge.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "support/qt/caption_faults.h"
#include "ui/caption_fit.h"
#include "ui/tool_window.h"

namespace {

QLabel* label(QWidget* parent, const char* text, const QRect& geometry, Qt::Alignment alignment = Qt::AlignLeft)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    l->setObjectName(QString::fromLatin1(text));
    l->setAlignment(alignment | Qt::AlignVCenter);
    l->setGeometry(geometry);
    return l;
}

QLineEdit* field(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(geometry);
    return f;
}

class CaptionFit : public testing::Test {
protected:
    CaptionFit() { window.setFixedSize(400, 100); }
    void fit()
    {
        qv::fit_captions(&window);
        window.show();
    }
    QWidget window;
};

} // namespace

TEST_F(CaptionFit, ACaptionThatFitsKeepsItsDesign)
{
    auto* name = label(&window, "Name", QRect(10, 10, 200, 20), Qt::AlignRight);
    auto* help = new QPushButton(QStringLiteral("HELP"), &window);
    help->setGeometry(250, 10, 120, 20);
    fit();
    EXPECT_EQ(name->geometry(), QRect(10, 10, 200, 20));
    EXPECT_EQ(help->geometry(), QRect(250, 10, 120, 20));
    EXPECT_EQ(window.width(), 400);
}

TEST_F(CaptionFit, ACaptionGrowsOnItsOwnSide)
{
    // "[field] PDF Filename [field]": the right-aligned label grows to the left,
    // the check box to the right, the centred button both ways.
    auto* right = label(&window, "PDF Filename of the job", QRect(200, 10, 20, 20), Qt::AlignRight);
    auto* box = new QCheckBox(QStringLiteral("Combine as Odd && Even pages"), &window);
    box->setGeometry(10, 40, 30, 20);
    auto* button = new QPushButton(QStringLiteral("Create Standard PDF"), &window);
    button->setGeometry(180, 70, 20, 20);
    fit();
    EXPECT_EQ(right->geometry().right(), 219);
    EXPECT_EQ(box->geometry().left(), 10);
    EXPECT_NEAR(button->geometry().center().x(), 189, 1);
    EXPECT_EQ(qvtest::caption_faults(&window), std::vector<std::string>{});
}

TEST_F(CaptionFit, ACaptionWithoutRoomMovesTheRestOfItsRowAndTheWindowGrows)
{
    // "Add [n] pages after every [m] pages" with no room for the middle caption.
    field(&window, "vblanks", QRect(10, 10, 50, 22));
    auto* every = label(&window, "pages after every", QRect(64, 10, 30, 22));
    auto* vpage = field(&window, "vpage", QRect(98, 10, 36, 22));
    auto* pages = label(&window, "pages", QRect(138, 10, 250, 22));
    auto* below = field(&window, "below", QRect(98, 50, 36, 22)); // another row: stays
    fit();
    EXPECT_EQ(every->geometry().left(), 64);
    const int moved = vpage->x() - 98;
    EXPECT_GT(moved, 0);
    EXPECT_EQ(vpage->x(), every->geometry().right() + 1 + 4); // the designed gap is kept
    EXPECT_EQ(pages->x(), 138 + moved);
    EXPECT_EQ(below->geometry(), QRect(98, 50, 36, 22));
    EXPECT_GE(window.width(), pages->geometry().right() + 1);
    EXPECT_EQ(qvtest::caption_faults(&window), std::vector<std::string>{});
}

TEST_F(CaptionFit, ADesignedLabelUnderItsNeighbourGivesUpTheCoveredPart)
{
    field(&window, "bleed_length", QRect(10, 10, 65, 22));
    auto* unit = label(&window, "mm", QRect(79, 10, 31, 20));
    field(&window, "bleed_offset", QRect(109, 10, 65, 22));
    fit();
    EXPECT_EQ(unit->geometry(), QRect(79, 10, 30, 20));
    EXPECT_EQ(qvtest::caption_faults(&window), std::vector<std::string>{});
}

TEST_F(CaptionFit, APopupShowsItsChosenRowWhole)
{
    auto* popup = new QComboBox(&window);
    popup->addItems({QStringLiteral("Add Standard Size"), QStringLiteral("A4")});
    popup->setGeometry(10, 10, 40, 22);
    auto* units = new QComboBox(&window);
    units->addItem(QStringLiteral("mm"));
    units->setGeometry(10, 50, 200, 22);
    // A neighbour the grown popup does not reach stays where it was designed.
    auto* logo = label(&window, "logo", QRect(300, 0, 50, 50));
    fit();
    EXPECT_EQ(logo->geometry(), QRect(300, 0, 50, 50));
    EXPECT_EQ(popup->x(), 10);
    EXPECT_GE(popup->width(), popup->fontMetrics().horizontalAdvance(QStringLiteral("Add Standard Size")) + 20);
    EXPECT_EQ(units->geometry(), QRect(10, 50, 200, 22));
}

TEST_F(CaptionFit, ASmallerFontGivesTheDesignBack)
{
    auto* box = new QCheckBox(QStringLiteral("Interleave Second PDF"), &window);
    box->setGeometry(10, 10, 60, 20);
    fit();
    ASSERT_GT(box->width(), 60);
    box->setText(QStringLiteral("Odd")); // as if the font had shrunk
    qv::fit_captions(&window);
    EXPECT_EQ(box->geometry(), QRect(10, 10, 60, 20));

    // A control its window moved keeps the new place as its design.
    box->move(30, 40);
    qv::fit_captions(&window);
    EXPECT_EQ(box->geometry(), QRect(30, 40, 60, 20));
}

TEST_F(CaptionFit, AColumnHeadingTakesRoomFromTheColumnWithMostToSpare)
{
    auto* table = new QTableWidget(1, 4, &window);
    table->setGeometry(10, 10, 300, 60);
    table->setHorizontalHeaderLabels({"Leading", "Text", "X", "Color"});
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    const int designed[] = {40, 150, 60};
    for (int c = 0; c < 3; ++c)
        table->setColumnWidth(c, designed[c]);
    table->selectRow(0); // every column selected: headings drawn bold
    fit();
    EXPECT_EQ(table->geometry(), QRect(10, 10, 300, 60));
    EXPECT_GE(table->columnWidth(0), qv::heading_width(table->horizontalHeader(), 0));
    EXPECT_EQ(table->columnWidth(2), 60); // room came from "Text", which had most to spare
    EXPECT_LT(table->columnWidth(1), 150);
    // The columns together end at the view's edge: nothing to scroll sideways.
    EXPECT_EQ(table->horizontalHeader()->length(), table->viewport()->width());
    EXPECT_EQ(qvtest::caption_faults(&window), std::vector<std::string>{});

    table->setHorizontalHeaderLabels({"", "Text", "X", "Color"}); // as if the font had shrunk to nothing
    qv::fit_captions(&window);
    EXPECT_EQ(table->columnWidth(0), 40);
    EXPECT_EQ(table->columnWidth(2), 60);
    EXPECT_EQ(qvtest::caption_faults(&window), std::vector<std::string>{});
}

TEST_F(CaptionFit, AViewWhoseColumnsCannotHoldTheirHeadingsGrows)
{
    auto* list = new QTableWidget(0, 3, &window);
    list->setGeometry(10, 10, 60, 60);
    list->setHorizontalHeaderLabels({"Leading", "Kerning", "Opacity"});
    list->horizontalHeader()->setStretchLastSection(true);
    auto* beside = new QPushButton(QStringLiteral("C"), &window);
    beside->setGeometry(74, 10, 30, 20);
    fit();
    EXPECT_EQ(list->pos(), QPoint(10, 10));
    EXPECT_GT(list->width(), 60);
    EXPECT_EQ(beside->x(), list->geometry().right() + 1 + 4); // the designed gap is kept
    EXPECT_EQ(qvtest::caption_faults(&window), std::vector<std::string>{});
}

TEST(CaptionFitInToolWindows, ACaptionChangedLaterIsFittedToo)
{
    class window_with_caption final : public qv::tool_window {
    public:
        window_with_caption() : tool_window("caption_sample")
        {
            setFixedSize(400, 100);
            origin = new QLabel(QStringLiteral("X"), this);
            origin->setGeometry(60, 10, 20, 22); // beside the logo
        }
        QLabel* origin;
    } window;
    window.show();
    EXPECT_EQ(window.origin->geometry(), QRect(60, 10, 20, 22));
    window.origin->setText(QStringLiteral("Center of the circle X")); // the shape changed
    QCoreApplication::processEvents();
    EXPECT_GE(window.origin->width(), qv::caption_width(window.origin));
    window.origin->setText(QStringLiteral("X"));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.origin->geometry(), QRect(60, 10, 20, 22));
    window.close();
}

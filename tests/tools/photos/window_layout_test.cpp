// The photo window at the desktop fonts and scales it is opened with: every
// control stands clear of its neighbours, so none covers another's edge or
// caption, and the framed controls show their every edge.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "photo_fixtures.h"
#include "ui/tool_window.h"

namespace {

using namespace phototest;

// The application's font when the window is made: its default, a size in
// points, or the default scaled as a font DPI of 120 scales it (1.25). A
// scale factor of 2 doubles every length alike, fonts and places, so the
// window's layout in its own pixels is the default's.
struct font_case {
    const char* what;
    double points = 0; // 0: the default's size
    double scale = 1;
};
void PrintTo(const font_case& c, std::ostream* out) { *out << c.what; }

class PhotoWindowLayout : public photo_window_test, public testing::WithParamInterface<font_case> {
protected:
    PhotoWindowLayout() : default_font_(QApplication::font()) {}
    ~PhotoWindowLayout() override { QApplication::setFont(default_font_); }

    // The window made again under the case's font.
    void reopen_with_font()
    {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFont font = default_font_;
        font.setPointSizeF((GetParam().points > 0 ? GetParam().points : font.pointSizeF()) * GetParam().scale);
        QApplication::setFont(font);
        window = static_cast<qv::photos::resize_photos_window*>(qv::make_tool_window("resize_photos"));
        window->show();
    }

private:
    QFont default_font_;
};

// The named controls among a widget's children that are shown; the tab
// panel is the ground every control of the window lies on.
std::vector<QWidget*> shown_controls(QWidget* parent, const QWidget* ground)
{
    std::vector<QWidget*> controls;
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget == ground || !widget->isVisible() || widget->objectName().isEmpty() ||
            widget->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        controls.push_back(widget);
    }
    return controls;
}

// Every pair of overlapping siblings under `parent`, and under each of them.
void collect_overlaps(QWidget* parent, const QWidget* ground, std::vector<std::string>& overlaps)
{
    const std::vector<QWidget*> controls = shown_controls(parent, ground);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            if (controls[i]->geometry().intersects(controls[j]->geometry()))
                overlaps.push_back(controls[i]->objectName().toStdString() + " and " +
                                   controls[j]->objectName().toStdString());
        collect_overlaps(controls[i], ground, overlaps);
    }
}

TEST_P(PhotoWindowLayout, NoTwoShownControlsOverlap)
{
    reopen_with_font();
    std::vector<std::string> overlaps;
    collect_overlaps(window->client(), window->TabPanel1, overlaps);
    EXPECT_EQ(overlaps, std::vector<std::string>{});
    // The check sees the controls it is about.
    EXPECT_GT(shown_controls(window->client(), window->TabPanel1).size(), 40u);
}

const font_case font_cases[] = {
    {"the default font"},
    {"11 pt", 11},
    {"12 pt", 12},
    {"a font scale of 1.25", 0, 1.25},
    {"12 pt at a font scale of 1.25", 12, 1.25},
};
INSTANTIATE_TEST_SUITE_P(Fonts, PhotoWindowLayout, testing::ValuesIn(font_cases));

// The preview's frame and the colour swatch drawn at a scale of 1.25 (a
// font DPI of 120), 1.5 and 2, at places that fall between device pixels
// and on them: coming from outside toward its middle from each side, the
// first device pixel of it met is its black border.
TEST(PhotoWindowFrame, ShowsEveryEdgeAtEveryScale)
{
    const QRgb ground = qRgb(255, 0, 0);
    for (const double scale : {1.0, 1.25, 1.5, 2.0})
        for (const QPoint at : {QPoint(0, 0), QPoint(1, 1), QPoint(3, 2), QPoint(5, 7)}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " at " << at.x() << "," << at.y());
            qv::photos::filled_rectangle swatch(nullptr);
            swatch.resize(25, 25);
            swatch.set_fill(Qt::white);
            const int side = static_cast<int>(std::ceil(40 * scale));
            QImage canvas(side, side, QImage::Format_RGB32);
            canvas.setDevicePixelRatio(scale);
            canvas.fill(ground);
            swatch.render(&canvas, at);
            const int mid_x = static_cast<int>((at.x() + 12.5) * scale), mid_y = static_cast<int>((at.y() + 12.5) * scale);
            ASSERT_EQ(canvas.pixel(mid_x, mid_y), qRgb(255, 255, 255)) << "inside";
            // The first pixel not of the ground from each side, along the middle.
            const auto met = [&](int x, int y, int dx, int dy) {
                while (canvas.pixel(x, y) == ground && canvas.valid(x + dx, y + dy)) {
                    x += dx;
                    y += dy;
                }
                return canvas.pixel(x, y);
            };
            EXPECT_EQ(met(mid_x, 0, 0, 1), qRgb(0, 0, 0)) << "top";
            EXPECT_EQ(met(mid_x, side - 1, 0, -1), qRgb(0, 0, 0)) << "bottom";
            EXPECT_EQ(met(0, mid_y, 1, 0), qRgb(0, 0, 0)) << "left";
            EXPECT_EQ(met(side - 1, mid_y, -1, 0), qRgb(0, 0, 0)) << "right";
        }
}

} // namespace

// A photo held whole is shrunk in blocks as its decoder shrinks it: every
// pixel of the piece is the rounded mean of its block, on each channel, to
// the level, whatever the shrink, the pixels' values and where the area lies;
// at a side that does not divide, of the pixels its last block holds.
#include <cstdint>
#include <ostream>

#include <QImage>
#include <gtest/gtest.h>

#include "tools/photos/resampling.h"

namespace {

struct block_case {
    const char* what;
    QSize picture;
    QRect area;
    int shrink;
    bool white; // every sample 255, which fills each block's sums the most; otherwise noise
};

void PrintTo(const block_case& c, std::ostream* os) { *os << c.what; }

QImage test_picture(QSize size, bool white)
{
    QImage picture(size, QImage::Format_RGB32);
    std::uint32_t state = 2024;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            line[x] = white ? qRgb(255, 255, 255) : (0xFF000000u | (state >> 8));
        }
    }
    return picture;
}

// The rounded mean of each block of `shrink` x `shrink` pixels of `area`,
// over the pixels of the block that lie on the picture.
QImage block_means(const QImage& picture, const QRect& area, int shrink)
{
    QImage means(area.size() / shrink, QImage::Format_RGB32);
    for (int y = 0; y < means.height(); ++y)
        for (int x = 0; x < means.width(); ++x) {
            int r = 0, g = 0, b = 0, cells = 0;
            for (int dy = 0; dy < shrink; ++dy)
                for (int dx = 0; dx < shrink; ++dx) {
                    const QPoint at(area.left() + x * shrink + dx, area.top() + y * shrink + dy);
                    if (!picture.rect().contains(at))
                        continue;
                    const QRgb p = picture.pixel(at);
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                    ++cells;
                }
            means.setPixel(x, y, qRgb((r + cells / 2) / cells, (g + cells / 2) / cells, (b + cells / 2) / cells));
        }
    return means;
}

class BoxShrink : public testing::TestWithParam<block_case> {};

TEST_P(BoxShrink, EveryPixelIsTheRoundedMeanOfItsBlock)
{
    const block_case& c = GetParam();
    const QImage picture = test_picture(c.picture, c.white);
    int shrink = c.shrink;
    const QRect grown = qv::grown_to_steps(c.area, c.picture, shrink);
    ASSERT_EQ(shrink, c.shrink) << "every side is shrunk as asked";
    const qv::picture_piece piece = qv::photos::box_shrunk(picture, c.area, c.shrink);
    ASSERT_EQ(piece.area, grown);
    ASSERT_TRUE(grown.contains(c.area & picture.rect()));
    const QImage expected = block_means(picture, grown, shrink);
    ASSERT_EQ(piece.picture.size(), expected.size());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            ASSERT_EQ(piece.picture.pixel(x, y) & 0xFFFFFFu, expected.pixel(x, y) & 0xFFFFFFu)
                << "at " << x << "," << y;
}

const block_case block_cases[] = {
    {"2 to 1 inside the picture", {64, 48}, {6, 4, 40, 30}, 2, false},
    {"4 to 1 off the grid, grown to whole blocks", {64, 48}, {5, 3, 41, 29}, 4, false},
    {"8 to 1 of white, each block's sums at their fullest", {64, 48}, {0, 0, 64, 48}, 8, true},
    {"8 to 1 of noise", {96, 80}, {8, 16, 80, 56}, 8, false},
    {"both sides at the picture's edge that do not divide: the last blocks are averaged over what they hold",
     {62, 46}, {9, 9, 53, 34}, 8, false},
    {"an odd side of white by 4: a last block of one column", {61, 48}, {0, 0, 61, 48}, 4, true},
    {"odd sides of noise by 2, the whole picture", {33, 27}, {0, 0, 33, 27}, 2, false},
};

INSTANTIATE_TEST_SUITE_P(Blocks, BoxShrink, testing::ValuesIn(block_cases));

} // namespace

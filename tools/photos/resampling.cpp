#include "tools/photos/resampling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <QPainter>

namespace qv::photos {
namespace {

// Weights are fixed-point with 14 bits: every output pixel's weights, white's
// included, add up to exactly one.
constexpr int weight_bits = 14;
constexpr int weight_one = 1 << weight_bits;
// Between the passes a sample is held with 8 more bits than it has.
constexpr int across_shift = weight_bits - 8;
constexpr std::uint32_t white_between = 255u << 8;

// What each output pixel of one axis takes from the picture's pixels along
// it: `count[i]` pixels from `first[i]` on with their weights, and white for
// the part of it that lies past the picture.
struct axis_weights {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<int> offset; // where pixel i's weights start in `weights`
    std::vector<std::int32_t> weights;
    std::vector<std::int32_t> white;
    int most_count = 0;
};

// Rounds the weights of one output pixel to fixed point so that they add up
// to exactly one; what rounding lost goes to the largest.
void add_rounded(axis_weights& axis, const std::vector<double>& w, double white)
{
    const auto start = static_cast<std::ptrdiff_t>(axis.weights.size());
    int sum = 0;
    for (double v : w) {
        const auto q = static_cast<std::int32_t>(std::lround(v * weight_one));
        axis.weights.push_back(q);
        sum += q;
    }
    auto q_white = static_cast<std::int32_t>(std::lround(white * weight_one));
    sum += q_white;
    const int rest = weight_one - sum;
    if (rest != 0) {
        const auto begin = axis.weights.begin() + start;
        const auto largest = std::max_element(begin, axis.weights.end());
        if (largest != axis.weights.end() && (q_white == 0 || *largest >= q_white))
            *largest += rest;
        else
            q_white += rest;
    }
    axis.white.push_back(q_white);
}

// Output pixel i covers [from + i * step, from + (i + 1) * step) of an axis
// of `pixels` picture pixels. Shrinking (a step of one or more), its weights
// are the parts of each pixel it covers; enlarging, the picture is
// interpolated linearly at its centre, and white takes the part of it that
// lies past the picture.
axis_weights weights_along(double from, double length, int outputs, int pixels)
{
    axis_weights axis;
    const double step = length / outputs;
    std::vector<double> w;
    for (int i = 0; i < outputs; ++i) {
        const double lo = from + i * step, hi = lo + step;
        const double on_picture = std::max(0.0, std::min(hi, double(pixels)) - std::max(lo, 0.0));
        w.clear();
        int first = 0;
        if (on_picture > 0 && step >= 1) {
            first = static_cast<int>(std::floor(std::max(lo, 0.0)));
            const int last = static_cast<int>(std::ceil(std::min(hi, double(pixels)))) - 1;
            for (int j = first; j <= last; ++j)
                w.push_back(std::max(0.0, std::min(hi, j + 1.0) - std::max(lo, double(j))) / step);
        } else if (on_picture > 0) {
            const double covered = on_picture / step;
            const double centre = std::clamp(lo + step / 2 - 0.5, 0.0, pixels - 1.0);
            first = std::min(static_cast<int>(std::floor(centre)), pixels - 1);
            const double f = centre - first;
            w.push_back((1 - f) * covered);
            if (first + 1 < pixels)
                w.push_back(f * covered);
        }
        double sum = 0;
        for (double v : w)
            sum += v;
        axis.first.push_back(first);
        axis.count.push_back(static_cast<int>(w.size()));
        axis.offset.push_back(static_cast<int>(axis.weights.size()));
        axis.most_count = std::max(axis.most_count, static_cast<int>(w.size()));
        add_rounded(axis, w, std::max(0.0, 1 - sum));
    }
    return axis;
}

// The picture as drawn over white, for one with alpha.
QImage over_white(const QImage& picture)
{
    QImage flat(picture.size(), QImage::Format_RGB32);
    if (flat.isNull())
        return flat;
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, picture);
    return flat;
}

// One picture row through the across weights: three samples per output
// pixel, each with 8 more bits.
void across(const QRgb* row, const axis_weights& x, std::uint16_t* out)
{
    const int outputs = static_cast<int>(x.first.size());
    for (int i = 0; i < outputs; ++i) {
        const std::uint32_t white = static_cast<std::uint32_t>(x.white[i]) * 255u;
        std::uint32_t r = white, g = white, b = white;
        const QRgb* p = row + x.first[i];
        const std::int32_t* w = x.weights.data() + x.offset[i];
        for (int t = 0; t < x.count[i]; ++t) {
            const auto wt = static_cast<std::uint32_t>(w[t]);
            r += wt * ((p[t] >> 16) & 0xFFu);
            g += wt * ((p[t] >> 8) & 0xFFu);
            b += wt * (p[t] & 0xFFu);
        }
        constexpr std::uint32_t half = 1u << (across_shift - 1);
        out[3 * i] = static_cast<std::uint16_t>((r + half) >> across_shift);
        out[3 * i + 1] = static_cast<std::uint16_t>((g + half) >> across_shift);
        out[3 * i + 2] = static_cast<std::uint16_t>((b + half) >> across_shift);
    }
}

// Adds each block of Shrink pixels of a picture row into the sums of its
// output pixel: red and blue side by side in one word, green in another.
template <int Shrink>
void add_blocks(const QRgb* row, int outputs, std::uint32_t* red_blue, std::uint32_t* green)
{
    for (int x = 0; x < outputs; ++x) {
        const QRgb* block = row + x * Shrink;
        std::uint32_t rb = 0, g = 0;
        for (int dx = 0; dx < Shrink; ++dx) {
            rb += block[dx] & 0x00FF00FFu;
            g += block[dx] & 0x0000FF00u;
        }
        red_blue[x] += rb;
        green[x] += g;
    }
}

} // namespace

QImage resampled(const QImage& picture, const QRectF& area, QSize size)
{
    if (size.isEmpty() || area.isEmpty() || !std::isfinite(area.width()) || !std::isfinite(area.height()))
        return QImage();
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    QImage flat;
    if (picture.hasAlphaChannel())
        flat = over_white(picture);
    else if (picture.format() != QImage::Format_RGB32)
        flat = picture.convertToFormat(QImage::Format_RGB32);
    const QImage& source = flat.isNull() ? picture : flat;
    const int W = source.isNull() ? 0 : source.width();
    const int H = source.isNull() ? 0 : source.height();
    const axis_weights x = weights_along(area.left(), area.width(), size.width(), W);
    const axis_weights y = weights_along(area.top(), area.height(), size.height(), H);

    // Rows through the across weights, kept in a ring as long as an output
    // row needs them: an output row takes rows from where the one before did.
    const int stride = 3 * size.width();
    const int ring = std::max(1, y.most_count);
    std::vector<std::uint16_t> rows(static_cast<std::size_t>(ring) * stride);
    const auto row_of = [&](int r) { return rows.data() + static_cast<std::size_t>(r % ring) * stride; };
    int next = 0;
    std::vector<std::uint32_t> sum(stride);
    for (int i = 0; i < size.height(); ++i) {
        const int first = y.first[i], count = y.count[i];
        next = std::max(next, first);
        for (; next < first + count; ++next)
            across(reinterpret_cast<const QRgb*>(source.constScanLine(next)), x, row_of(next));
        std::fill(sum.begin(), sum.end(), static_cast<std::uint32_t>(y.white[i]) * white_between);
        const std::int32_t* w = y.weights.data() + y.offset[i];
        for (int t = 0; t < count; ++t) {
            const auto wt = static_cast<std::uint32_t>(w[t]);
            const std::uint16_t* row = row_of(first + t);
            for (int k = 0; k < stride; ++k)
                sum[k] += wt * row[k];
        }
        constexpr int shift = weight_bits + 8;
        constexpr std::uint32_t half = 1u << (shift - 1);
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(i));
        for (int k = 0; k < size.width(); ++k)
            line[k] = qRgb(static_cast<int>((sum[3 * k] + half) >> shift),
                           static_cast<int>((sum[3 * k + 1] + half) >> shift),
                           static_cast<int>((sum[3 * k + 2] + half) >> shift));
    }
    return out;
}

int shrink_for(const QSizeF& area, QSize size)
{
    if (size.isEmpty())
        return 1;
    const double most = std::min(area.width() / size.width(), area.height() / size.height());
    int shrink = 1;
    while (shrink < 8 && shrink * 2 <= most)
        shrink *= 2;
    return shrink;
}

picture_piece box_shrunk(const QImage& picture, const QRect& area, int shrink)
{
    const QRect grown = grown_to_steps(area, picture.size(), shrink);
    if (grown.isEmpty())
        return {QImage(), QRect()};
    if (shrink == 1)
        return {picture, picture.rect()};
    const QRect on_picture = grown & picture.rect();
    const QImage flat = picture.hasAlphaChannel() ? over_white(picture) : picture.convertToFormat(QImage::Format_RGB32);
    QImage out(grown.size() / shrink, QImage::Format_RGB32);
    if (flat.isNull() || out.isNull())
        return {QImage(), QRect()};
    // A block of at most 8 x 8 adds up to less than 2^16 in each lane of the
    // sums. Where a side of the picture does not divide, its last block holds
    // fewer pixels and is averaged over them.
    const int w = out.width();
    const int whole_blocks = on_picture.width() / shrink;
    const int edge_width = on_picture.width() - whole_blocks * shrink;
    std::vector<std::uint32_t> red_blue(static_cast<std::size_t>(w));
    std::vector<std::uint32_t> green(static_cast<std::size_t>(w));
    for (int y = 0; y < out.height(); ++y) {
        std::fill(red_blue.begin(), red_blue.end(), 0u);
        std::fill(green.begin(), green.end(), 0u);
        const int top = on_picture.top() + y * shrink;
        const int rows = std::min(shrink, on_picture.bottom() + 1 - top);
        for (int dy = 0; dy < rows; ++dy) {
            const auto* row = reinterpret_cast<const QRgb*>(flat.constScanLine(top + dy)) + on_picture.left();
            switch (shrink) {
            case 2: add_blocks<2>(row, whole_blocks, red_blue.data(), green.data()); break;
            case 4: add_blocks<4>(row, whole_blocks, red_blue.data(), green.data()); break;
            default: add_blocks<8>(row, whole_blocks, red_blue.data(), green.data()); break;
            }
            for (int dx = 0; dx < edge_width; ++dx) {
                const QRgb p = row[whole_blocks * shrink + dx];
                red_blue[static_cast<std::size_t>(whole_blocks)] += p & 0x00FF00FFu;
                green[static_cast<std::size_t>(whole_blocks)] += p & 0x0000FF00u;
            }
        }
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const std::uint32_t count = static_cast<std::uint32_t>((x < whole_blocks ? shrink : edge_width) * rows);
            const auto mean = [&](std::uint32_t sum) { return static_cast<int>((sum + count / 2) / count); };
            line[x] = qRgb(mean(red_blue[x] >> 16), mean(green[x] >> 8), mean(red_blue[x] & 0xFFFFu));
        }
    }
    return {out, grown};
}

QImage resampled_part(const picture_piece& piece, const QRectF& crop, QSize size)
{
    if (piece.area.isEmpty() || piece.picture.isNull())
        return resampled(QImage(), QRectF(0, 0, crop.width(), crop.height()), size);
    // Pixels of the piece per pixel of the picture it comes from.
    const double sx = static_cast<double>(piece.picture.width()) / piece.area.width();
    const double sy = static_cast<double>(piece.picture.height()) / piece.area.height();
    const QRectF area((crop.left() - piece.area.left()) * sx, (crop.top() - piece.area.top()) * sy,
                      crop.width() * sx, crop.height() * sy);
    return resampled(piece.picture, area, size);
}

} // namespace qv::photos

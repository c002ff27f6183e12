#include "ui/tiff_samples.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <tiffio.h>

#include "ui/picture_loader.h"

namespace qv {

struct tiff_file::source {
    int fd = -1;
    std::int64_t size = 0;
    std::int64_t at = 0;
    bool failed = false; // libtiff reported an error, or a warning that it read samples it had to guess at
};

namespace {

using source = tiff_file::source;

source& source_of(thandle_t handle) { return *static_cast<source*>(handle); }

tmsize_t read_piece(thandle_t handle, void* into, tmsize_t count)
{
    source& s = source_of(handle);
    if (count <= 0 || s.at < 0 || s.at >= s.size)
        return 0;
    const ssize_t got = ::pread(s.fd, into, static_cast<std::size_t>(std::min<std::int64_t>(count, s.size - s.at)), s.at);
    if (got > 0)
        s.at += got;
    return got;
}

tmsize_t write_nothing(thandle_t, void*, tmsize_t) { return 0; }

toff_t seek_to(thandle_t handle, toff_t offset, int whence)
{
    source& s = source_of(handle);
    const auto by = static_cast<std::int64_t>(offset);
    const std::int64_t from = whence == SEEK_CUR ? s.at : whence == SEEK_END ? s.size : 0;
    // An offset past the largest file cannot be reached.
    if (offset > static_cast<toff_t>(INT64_MAX) || by > INT64_MAX - from)
        return static_cast<toff_t>(-1);
    s.at = from + by;
    return static_cast<toff_t>(s.at);
}

int close_nothing(thandle_t) { return 0; }

toff_t size_of(thandle_t handle) { return static_cast<toff_t>(source_of(handle).size); }

int map_nothing(thandle_t, void**, toff_t*) { return 0; }

void unmap_nothing(thandle_t, void*, toff_t) {}

int note_error(TIFF*, void* user_data, const char*, const char*, va_list)
{
    static_cast<source*>(user_data)->failed = true;
    return 1;
}

// Whether libtiff's warning, once formatted, is more than a harmless one.
bool damaging(const char* format, va_list arguments)
{
    char text[512];
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    return length < 0 || !harmless_tiff_warning(std::string_view(text, std::min<std::size_t>(length, sizeof text - 1)));
}

int note_warning(TIFF*, void* user_data, const char*, const char* format, va_list arguments)
{
    if (damaging(format, arguments))
        static_cast<source*>(user_data)->failed = true;
    return 1;
}

// libtiff's messages for handles that have no handlers of their own (Qt's
// TIFF reader opens its files so), noted while this thread watches.
thread_local int watching = 0;
thread_local bool watched_damage = false;
TIFFErrorHandler earlier_warning_handler = nullptr;
TIFFErrorHandler earlier_error_handler = nullptr;

void note_watched_warning(const char* module, const char* format, va_list arguments)
{
    if (watching == 0) {
        if (earlier_warning_handler)
            earlier_warning_handler(module, format, arguments);
        return;
    }
    if (damaging(format, arguments))
        watched_damage = true;
}

void note_watched_error(const char* module, const char* format, va_list arguments)
{
    if (watching == 0) {
        if (earlier_error_handler)
            earlier_error_handler(module, format, arguments);
        return;
    }
    watched_damage = true;
}

TIFF* tiff_of(void* handle) { return static_cast<TIFF*>(handle); }

constexpr std::uint64_t most_buffer_bytes = std::uint64_t{picture_memory_limit_mb} << 20;

// CIELab samples coded anew as the ICC codes Lab (lab8, lab16), in place:
// a and b signed become 128 (32768) for 0, and a 16-bit L of 0 to 100 over
// 0 to 65535 becomes one over 0 to 65280.
void code_as_icc_lab(unsigned char* samples, int count, int bits)
{
    if (bits == 8) {
        for (int i = 0; i < count; ++i, samples += 3) {
            samples[1] ^= 0x80;
            samples[2] ^= 0x80;
        }
        return;
    }
    for (int i = 0; i < count; ++i, samples += 6) {
        std::uint16_t lab[3];
        std::memcpy(lab, samples, sizeof lab);
        lab[0] = static_cast<std::uint16_t>((lab[0] * 65280u + 32767u) / 65535u);
        lab[1] ^= 0x8000;
        lab[2] ^= 0x8000;
        std::memcpy(samples, lab, sizeof lab);
    }
}

// The samples of `shrink` rows averaged in blocks of shrink x shrink pixels,
// channel by channel, rounded to the samples' own depth. A row of `pixels`
// that does not divide ends in a narrower block, and the last block row may
// hold fewer rows: each block is averaged over the pixels it has.
class block_average {
public:
    block_average(int pixels, int channels, int shrink, int bits)
        : outputs_((pixels + shrink - 1) / shrink), last_width_(pixels - (outputs_ - 1) * shrink),
          channels_(channels), shrink_(shrink), wide_(bits == 16),
          sums_(static_cast<std::size_t>(outputs_) * channels), averaged_(sums_.size() * (wide_ ? 2 : 1))
    {
    }

    // Adds a row of `pixels`; after every shrink-th row, and after the
    // `last` row, the averaged samples of the block row (valid until the
    // next call), else null.
    const unsigned char* add_row(const unsigned char* samples, bool last)
    {
        // The channel counts and the shrink as constants: the sums then run
        // without loops of their own.
        if (wide_)
            channels_ == 4 ? add<std::uint16_t, 4>(samples) : add<std::uint16_t, 3>(samples);
        else
            channels_ == 4 ? add<std::uint8_t, 4>(samples) : add<std::uint8_t, 3>(samples);
        if (++rows_ < shrink_ && !last)
            return nullptr;
        wide_ ? average<std::uint16_t>() : average<std::uint8_t>();
        rows_ = 0;
        return averaged_.data();
    }

private:
    template <typename Sample, int Channels>
    void add(const unsigned char* samples)
    {
        switch (shrink_) {
        case 2: add_blocks<Sample, Channels, 2>(samples); break;
        case 4: add_blocks<Sample, Channels, 4>(samples); break;
        case 8: add_blocks<Sample, Channels, 8>(samples); break;
        default: add_blocks<Sample, Channels, 1>(samples); break;
        }
    }

    template <typename Sample, int Channels, int Shrink>
    void add_blocks(const unsigned char* samples)
    {
        std::uint32_t* sum = sums_.data();
        const auto add_pixels = [&](int width) {
            for (int i = 0; i < width * Channels; ++i, samples += sizeof(Sample)) {
                Sample sample;
                std::memcpy(&sample, samples, sizeof sample);
                sum[i % Channels] += sample;
            }
            sum += Channels;
        };
        // Every block but a narrower last one, Shrink pixels wide.
        const int whole_blocks = last_width_ == Shrink ? outputs_ : outputs_ - 1;
        for (int x = 0; x < whole_blocks; ++x)
            add_pixels(Shrink);
        if (whole_blocks < outputs_)
            add_pixels(last_width_);
    }

    // The sums divided by the pixels each block holds, rounded, into
    // `averaged_`; the sums start again.
    template <typename Sample>
    void average()
    {
        const auto cells = [&](int width) { return static_cast<std::uint32_t>(width * rows_); };
        const std::uint32_t whole = cells(shrink_), edge = cells(last_width_);
        const std::size_t edge_from = static_cast<std::size_t>(outputs_ - 1) * channels_;
        const auto put = [&](std::size_t i, std::uint32_t mean) {
            const auto sample = static_cast<Sample>(mean);
            std::memcpy(averaged_.data() + i * sizeof sample, &sample, sizeof sample);
        };
        // A whole block holds a power of two pixels but in the last block
        // row: a shift in place of a division for each sample.
        if (std::has_single_bit(whole)) {
            const int shift = std::countr_zero(whole);
            for (std::size_t i = 0; i < edge_from; ++i)
                put(i, (sums_[i] + whole / 2) >> shift);
        } else {
            for (std::size_t i = 0; i < edge_from; ++i)
                put(i, (sums_[i] + whole / 2) / whole);
        }
        for (std::size_t i = edge_from; i < sums_.size(); ++i)
            put(i, (sums_[i] + edge / 2) / edge);
        std::fill(sums_.begin(), sums_.end(), 0);
    }

    int outputs_, last_width_, channels_, shrink_;
    bool wide_;
    int rows_ = 0;
    std::vector<std::uint32_t> sums_;       // a block of at most 8 x 8 16-bit samples fits
    std::vector<unsigned char> averaged_;
};

} // namespace

bool harmless_tiff_warning(std::string_view warning)
{
    // A tag libtiff does not know: it is kept aside and no decoder reads it.
    if (warning.starts_with("Unknown field with tag "))
        return true;
    // Entries out of order: libtiff still takes each by its tag.
    if (warning == "Invalid TIFF directory; tags are not sorted in ascending order")
        return true;
    // A CMYK file with a spot channel and no ExtraSamples tag: libtiff only
    // names the extra channel, every sample stays where the file put it.
    if (warning.find("Defining non-color channels as ExtraSamples") != std::string_view::npos)
        return true;
    // A text tag without its closing null, which libtiff adds.
    static constexpr std::string_view text_tags[] = {"DocumentName", "ImageDescription", "Make", "Model",
                                                     "PageName", "Software", "DateTime", "Artist",
                                                     "HostComputer", "Copyright"};
    constexpr std::string_view ascii = "ASCII value for tag \"";
    if (const std::size_t at = warning.find(ascii); at != std::string_view::npos) {
        const std::string_view rest = warning.substr(at + ascii.size());
        const std::string_view tag = rest.substr(0, rest.find('"'));
        return std::find(std::begin(text_tags), std::end(text_tags), tag) != std::end(text_tags);
    }
    return false;
}

tiff_damage_watch::tiff_damage_watch()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        earlier_warning_handler = TIFFSetWarningHandler(note_watched_warning);
        earlier_error_handler = TIFFSetErrorHandler(note_watched_error);
    });
    if (watching++ == 0)
        watched_damage = false;
}

tiff_damage_watch::~tiff_damage_watch() { --watching; }

bool tiff_damage_watch::damage_seen() const { return watched_damage; }

std::unique_ptr<tiff_file> tiff_file::open(int fd, std::int64_t size)
{
    std::unique_ptr<tiff_file> file(new tiff_file);
    file->source_ = std::make_unique<source>();
    source& s = *file->source_;
    s.fd = fd;
    s.size = size;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options, note_error, &s);
    TIFFOpenOptionsSetWarningHandlerExtR(options, note_warning, &s);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(most_buffer_bytes));
    // "m": no mapping; the file is read with pread through the source.
    TIFF* tiff = TIFFClientOpenExt("picture", "rm", &s, read_piece, write_nothing, seek_to, close_nothing, size_of,
                                   map_nothing, unmap_nothing, options);
    TIFFOpenOptionsFree(options);
    if (!tiff)
        return nullptr;
    file->tiff_ = tiff;

    std::uint32_t profile_size = 0;
    void* profile = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profile_size, &profile) && profile && profile_size > 0)
        file->icc_profile_.assign(static_cast<const char*>(profile), profile_size);

    std::uint16_t photometric = 0, bits = 0, samples = 0, ink_set = 0, sample_format = 0, extra_count = 0;
    std::uint16_t* extra = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) &&
        TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits) &&
        TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples) &&
        TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &ink_set) &&
        TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sample_format) &&
        TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extra_count, &extra)) {
        const int colours = samples >= extra_count ? samples - extra_count : 0;
        if ((bits == 8 || bits == 16) && sample_format == SAMPLEFORMAT_UINT) {
            if (photometric == PHOTOMETRIC_SEPARATED && ink_set == INKSET_CMYK && colours == 4)
                file->kind_ = kind::cmyk;
            else if (photometric == PHOTOMETRIC_CIELAB && colours == 3)
                file->kind_ = kind::cie_lab;
            else if (photometric == PHOTOMETRIC_ICCLAB && colours == 3)
                file->kind_ = kind::icc_lab;
        }
        file->bits_ = bits;
    }
    return file;
}

tiff_file::~tiff_file()
{
    if (tiff_)
        TIFFClose(tiff_of(tiff_));
}

bool tiff_file::damaged() const { return source_->failed; }

sample_layout tiff_file::layout() const
{
    const bool wide = bits_ == 16;
    if (lab())
        return wide ? sample_layout::lab16 : sample_layout::lab8;
    return wide ? sample_layout::cmyk16 : sample_layout::cmyk8;
}

QImage tiff_file::read_part(const srgb_conversion& colours, const QRect& clip, int shrink,
                            const std::function<QImage(QSize)>& new_picture)
{
    if (shrink != 1 && shrink != 2 && shrink != 4 && shrink != 8)
        return {};
    if (!cmyk() && !lab())
        return {};
    TIFF* tiff = tiff_of(tiff_);
    std::uint32_t width = 0, height = 0;
    std::uint16_t samples = 0, planar = 0, unit = 0;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) ||
        !TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples) ||
        !TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar) ||
        !TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit))
        return {};
    if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX)
        return {};
    const QRect whole(0, 0, static_cast<int>(width), static_cast<int>(height));
    const QRect area = clip.isNull() ? whole : clip & whole;
    // A side that does not divide must end at the picture's edge.
    if (area.isEmpty() || area.left() % shrink || area.top() % shrink ||
        (area.width() % shrink && area.right() != whole.right()) ||
        (area.height() % shrink && area.bottom() != whole.bottom()))
        return {};
    QImage picture = new_picture(QSize((area.width() + shrink - 1) / shrink, (area.height() + shrink - 1) / shrink));
    if (picture.isNull())
        return {};
    // The resolution as Qt's reader takes it.
    float x_resolution = 0, y_resolution = 0;
    if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x_resolution) &&
        TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y_resolution) &&
        (unit == RESUNIT_INCH || unit == RESUNIT_CENTIMETER)) {
        const double per_metre = unit == RESUNIT_INCH ? 100.0 / 2.54 : 100.0;
        const auto dots = [&](float r) {
            const double d = per_metre * r;
            return d >= 1 && d < INT32_MAX ? static_cast<int>(std::lround(d)) : 0;
        };
        if (dots(x_resolution) && dots(y_resolution)) {
            picture.setDotsPerMeterX(dots(x_resolution));
            picture.setDotsPerMeterY(dots(y_resolution));
        }
    }

    // The samples come a band of rows at a time (a strip's or a row of
    // tiles' height; one row where an interleaved strip is too large to
    // hold, read row by row), each ink or Lab sample from its own plane
    // when they lie apart. A compressed strip decodes only from its start,
    // so reading starts at the first row of the strip or tile that holds
    // the part's top.
    const std::uint64_t bytes = bits_ / 8;
    const bool apart = planar == PLANARCONFIG_SEPARATE;
    const bool tiled = TIFFIsTiled(tiff);
    // libtiff decodes a Deflate strip asked for whole with libdeflate, in
    // about half the time zlib takes row by row; a strip above this (a
    // picture stored in one strip) is read row by row, so that what is held
    // stays a row.
    constexpr std::uint64_t most_strip_bytes = std::uint64_t{4} << 20;
    const bool whole_strips = apart || TIFFStripSize64(tiff) <= most_strip_bytes;
    std::uint32_t band_rows = 1, piece_width = width, first_row = 0;
    if (tiled) {
        std::uint32_t tile_width = 0, tile_rows = 0;
        if (!TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tile_width) || !TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tile_rows) ||
            tile_width == 0 || tile_rows == 0)
            return {};
        band_rows = tile_rows;
        piece_width = tile_width;
        first_row = static_cast<std::uint32_t>(area.top()) / band_rows * band_rows;
    } else {
        std::uint32_t strip_rows = 0;
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &strip_rows);
        strip_rows = std::clamp<std::uint32_t>(strip_rows, 1, height);
        if (whole_strips)
            band_rows = strip_rows;
        first_row = static_cast<std::uint32_t>(area.top()) / strip_rows * strip_rows;
    }
    const int channels = cmyk() ? 4 : 3;
    const int planes = apart ? channels : 1;
    // Each buffer within the loader's memory limit, judged step by step so
    // that no product of the tags' numbers overflows.
    const std::uint64_t pixel_bytes = (apart ? 1 : samples) * bytes; // of one plane
    const std::uint64_t band_width = (width + std::uint64_t{piece_width} - 1) / piece_width * piece_width;
    const std::uint64_t band_line = band_width * pixel_bytes;
    const std::uint64_t tile_bytes = tiled ? TIFFTileSize64(tiff) : 0;
    if (band_line > most_buffer_bytes || band_rows > most_buffer_bytes / band_line / planes ||
        tile_bytes > most_buffer_bytes || (tiled && tile_bytes < std::uint64_t{piece_width} * band_rows * pixel_bytes))
        return {};
    const std::uint64_t band_bytes = band_line * band_rows;
    std::vector<std::vector<unsigned char>> band(static_cast<std::size_t>(planes),
                                                 std::vector<unsigned char>(static_cast<std::size_t>(band_bytes)));
    std::vector<unsigned char> tile(static_cast<std::size_t>(tile_bytes));
    std::vector<unsigned char> line_samples(static_cast<std::size_t>(area.width()) * channels * bytes);
    block_average blocks(area.width(), channels, shrink, bits_);

    // Reads the band that starts at `top` into `band`.
    const auto read_band = [&](std::uint32_t top) {
        for (int plane = 0; plane < planes; ++plane) {
            unsigned char* into = band[static_cast<std::size_t>(plane)].data();
            const auto sample = static_cast<std::uint16_t>(plane);
            if (!tiled && !whole_strips) {
                if (TIFFReadScanline(tiff, into, top, 0) < 0)
                    return false;
                continue;
            }
            if (!tiled) {
                if (TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, top, sample), into,
                                         static_cast<tmsize_t>(band_bytes)) < 0)
                    return false;
                continue;
            }
            // Only the tiles under the part.
            const std::uint64_t tile_line = std::uint64_t{piece_width} * pixel_bytes;
            for (std::uint32_t x = static_cast<std::uint32_t>(area.left()) / piece_width * piece_width;
                 x <= static_cast<std::uint32_t>(area.right()); x += piece_width) {
                if (TIFFReadTile(tiff, tile.data(), x, top, 0, sample) < 0)
                    return false;
                for (std::uint32_t row = 0; row < band_rows; ++row)
                    std::memcpy(into + row * band_line + x * pixel_bytes, tile.data() + row * tile_line, tile_line);
            }
        }
        return !source_->failed;
    };

    const std::uint64_t left = static_cast<std::uint64_t>(area.left());
    for (std::uint32_t top = first_row; top <= static_cast<std::uint32_t>(area.bottom()); top += band_rows) {
        if (!read_band(top))
            return {};
        const std::uint32_t last = std::min<std::uint64_t>(top + std::uint64_t{band_rows}, area.bottom() + 1ull) - 1;
        for (std::uint32_t y = std::max<std::uint32_t>(top, static_cast<std::uint32_t>(area.top())); y <= last; ++y) {
            const std::uint64_t line = (y - top) * band_line;
            unsigned char* sample = line_samples.data();
            if (!apart && samples == channels) {
                std::memcpy(sample, band[0].data() + line + left * pixel_bytes, line_samples.size());
            } else {
                for (std::uint64_t x = left; x < left + static_cast<std::uint64_t>(area.width()); ++x)
                    for (int c = 0; c < channels; ++c, sample += bytes) {
                        const unsigned char* from =
                            apart ? band[static_cast<std::size_t>(c)].data() + line + x * bytes
                                  : band[0].data() + line + x * pixel_bytes + static_cast<std::uint64_t>(c) * bytes;
                        std::memcpy(sample, from, bytes);
                    }
            }
            // Coded as the ICC codes Lab before any averaging: CIELab's a and b are signed.
            if (kind_ == kind::cie_lab)
                code_as_icc_lab(line_samples.data(), area.width(), bits_);
            const int row = static_cast<int>(y) - area.top();
            if (shrink == 1) {
                colours.convert(line_samples.data(), reinterpret_cast<QRgb*>(picture.scanLine(row)), area.width());
            } else if (const unsigned char* averaged =
                           blocks.add_row(line_samples.data(), static_cast<int>(y) == area.bottom())) {
                colours.convert(averaged, reinterpret_cast<QRgb*>(picture.scanLine(row / shrink)), picture.width());
            }
        }
    }
    return picture;
}

} // namespace qv

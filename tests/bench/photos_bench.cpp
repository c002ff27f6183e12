// Times what a press of Save costs in the photo tool, on twenty generated
// 24-megapixel JPEGs printed at 100 x 150 mm and 300 dpi (1181 x 1771 pixels,
// the preview's centred crop), beside vipsthumbnail and ImageMagick's convert
// on the same crops:
//   vipsthumbnail in.jpg... -s 1181x1771 -m centre -o folder/%s.jpg[Q=100]
//   convert in.jpg -crop WxH+X+Y +repage -filter Triangle -resize 1181x1771! -quality 100 out.jpg
// Our side is timed three ways. The window's path is what a user runs: the
// photo folder opened as the home folder (timed apart: it reads the first
// photo before any press), then Save pressed once for every photo, through
// photo_saver with a save_view that shows nothing; each press saves the
// working picture (the photo read once, shrunk while it is decoded to what
// its crop needs, as the window reads it) with the crop the preview computes
// from the photo's size, the print size and the controls' start values, puts
// its backup back and makes the next photo current, reading it. Beside
// it, one press with "All" ticked, which saves every photo but the last from
// its file. The direct call saves each photo from its file, only the crop
// decoded, shrunk while it is decoded. The paths and their ratios are printed.
// Two sets of photos: grain smoothed over neighbouring pixels, as a lens and a
// sensor's colour filter leave it, and grain independent from pixel to pixel
// (a high-ISO shot, fabric; 12 MB files whose entropy decoding dominates).
// Every side runs in child processes on one core (VIPS_CONCURRENCY=1,
// MAGICK_THREAD_LIMIT=1 and a one-core affinity), so that its wall-clock
// time, CPU time and peak memory are its own; ours and vipsthumbnail run
// three times in turn and the run with the least CPU time counts; the
// ratios compare CPU time.
// Every saved photo is compared with convert's averaging resample (its
// triangle filter), which is no path of ours: the peak signal-to-noise ratio,
// and the grain left (the RMS difference from a 3 x 3 mean) beside the grain
// convert leaves; and the window's pictures with the direct call's, which
// must give the same pixels.
// Then one 24-megapixel photo saved by the window's path as an RGB JPEG and
// as the same picture in a CMYK JPEG with a press profile (decoded by the
// loader itself, through the profile): their peak memory side by side.
// Last, the same picture as a CMYK TIFF of 8 and of 16 bits a sample, of
// an even and an odd height (Deflate strips, with the press profile), saved
// by the window's path (the folder's opening included) beside
//   vipsthumbnail in.tif -s 1181x1771 --smartcrop centre -o folder/%s.jpg[Q=100]
// on the same file: CPU time at most 0.45 of vipsthumbnail's, peak memory at
// most its own, and the two pictures' PSNR; a table of the four ends it.
// Run by hand (cmyk-tiff: only the CMYK TIFF beside vipsthumbnail):
//   photos_bench [folder [cmyk-tiff]]
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

#include <jpeglib.h>
#include <tiffio.h>

#include "support/icc_profiles.h"
#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/recording_dialogs.h"
#include "timing.h"
#include "tools/photos/crop.h"
#include "tools/photos/photo_list.h"
#include "tools/photos/photo_saver.h"
#include "tools/photos/photo_walk.h"
#include "tools/photos/prepared_photo.h"
#include "tools/photos/print_size.h"

namespace {

namespace fs = std::filesystem;

constexpr int photo_count = 20;
constexpr int photo_width = 6000;
constexpr int photo_height = 4000;

// A step a child takes before what is timed (the window's opening of its
// folder): its wall-clock and CPU time, which the child writes into memory
// shared with the parent and in_child takes off the child's figures.
struct set_aside {
    double seconds = 0;
    double cpu_seconds = 0;
};

set_aside& shared_set_aside()
{
    static auto* shared = static_cast<set_aside*>(
        mmap(nullptr, sizeof(set_aside), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    return *shared;
}

double own_cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qvbench::seconds_of(usage.ru_utime) + qvbench::seconds_of(usage.ru_stime);
}

struct measure {
    double seconds = 0;
    double cpu_seconds = 0;
    long peak_kb = 0;
    bool ok = false;
    set_aside untimed; // already taken off seconds and cpu_seconds
};

void on_one_core()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(sched_getcpu(), &set);
    sched_setaffinity(0, sizeof set, &set);
}

// Runs `work` in a child process on one core: wall-clock time, CPU time and peak memory.
template <typename Work>
measure in_child(Work work)
{
    measure m;
    shared_set_aside() = set_aside{};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        on_one_core();
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    m.seconds = qvbench::seconds_since(start);
    m.cpu_seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    m.peak_kb = usage.ru_maxrss;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    m.untimed = shared_set_aside();
    m.seconds -= m.untimed.seconds;
    m.cpu_seconds -= m.untimed.cpu_seconds;
    return m;
}

// A photo-like picture: smooth colour gradients with a camera's grain, so
// that the JPEG carries a realistic amount of data. Grain of +-32, smoothed
// by 1 2 1 twice across and twice down (about 5 levels of standard
// deviation, a camera's at a middling sensitivity), or left independent from
// pixel to pixel.
QImage grainy_picture(int seed, bool smoothed)
{
    std::vector<std::int16_t> grain(static_cast<std::size_t>(photo_width) * photo_height);
    unsigned noise = 12345u + static_cast<unsigned>(seed);
    for (auto& g : grain) {
        noise = noise * 1103515245u + 12345u;
        g = static_cast<std::int16_t>(static_cast<int>((noise >> 16) % 65) - 32);
    }
    std::vector<std::int16_t> line(std::max(photo_width, photo_height));
    for (int pass = 0; smoothed && pass < 2; ++pass) {
        for (int y = 0; y < photo_height; ++y) {
            std::int16_t* row = &grain[static_cast<std::size_t>(y) * photo_width];
            for (int x = 0; x < photo_width; ++x)
                line[x] = static_cast<std::int16_t>(
                    (row[std::max(x - 1, 0)] + 2 * row[x] + row[std::min(x + 1, photo_width - 1)]) / 4);
            std::copy(line.begin(), line.begin() + photo_width, row);
        }
        for (int x = 0; x < photo_width; ++x) {
            const auto at = [&](int y) { return grain[static_cast<std::size_t>(y) * photo_width + x]; };
            for (int y = 0; y < photo_height; ++y)
                line[y] = static_cast<std::int16_t>(
                    (at(std::max(y - 1, 0)) + 2 * at(y) + at(std::min(y + 1, photo_height - 1))) / 4);
            for (int y = 0; y < photo_height; ++y)
                grain[static_cast<std::size_t>(y) * photo_width + x] = line[y];
        }
    }
    QImage picture(photo_width, photo_height, QImage::Format_RGB32);
    for (int y = 0; y < photo_height; ++y) {
        auto* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const std::int16_t* row = &grain[static_cast<std::size_t>(y) * photo_width];
        for (int x = 0; x < photo_width; ++x) {
            const int n = row[x];
            const int r = std::clamp(x * 255 / photo_width + seed * 11 % 64 + n, 0, 255);
            const int g = std::clamp(y * 255 / photo_height + n, 0, 255);
            const int b = std::clamp((x + y) * 255 / (photo_width + photo_height) + 2 * n, 0, 255);
            out[x] = qRgb(r, g, b);
        }
    }
    picture.setDotsPerMeterX(2835);
    picture.setDotsPerMeterY(2835);
    return picture;
}

bool generate_photo(const std::string& path, int seed, bool smoothed)
{
    QImageWriter writer(QString::fromStdString(path), "jpeg");
    writer.setQuality(90);
    return writer.write(grainy_picture(seed, smoothed));
}

// The same picture as a CMYK JPEG from a prepress program: its inks by a
// plain black generation (black takes what the three colours share), stored
// inverted under an Adobe segment as Photoshop writes them, at quality 90,
// with a FOGRA39-like press profile.
bool generate_cmyk_photo(const std::string& path, int seed)
{
    const QImage picture = grainy_picture(seed, true);
    const std::string profile = qvtest::offset_press_icc_profile();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = photo_width;
    info.image_height = photo_height;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.write_Adobe_marker = TRUE;
    jpeg_start_compress(&info, TRUE);
    jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(profile.data()),
                           static_cast<unsigned>(profile.size()));
    std::vector<JSAMPLE> row(static_cast<std::size_t>(photo_width) * 4);
    for (int y = 0; y < photo_height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < photo_width; ++x) {
            const int r = qRed(in[x]), g = qGreen(in[x]), b = qBlue(in[x]);
            const int k = 255 - std::max({r, g, b});
            const auto ink = [&](int v) { return k == 255 ? 0 : (255 - v - k) * 255 / (255 - k); };
            JSAMPLE* out = &row[static_cast<std::size_t>(x) * 4];
            out[0] = static_cast<JSAMPLE>(255 - ink(r));
            out[1] = static_cast<JSAMPLE>(255 - ink(g));
            out[2] = static_cast<JSAMPLE>(255 - ink(b));
            out[3] = static_cast<JSAMPLE>(255 - k);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

// The same picture as a CMYK TIFF of `bits` a sample, its inks by the same
// black generation, in Deflate strips of about 64 KB with the press
// profile, as a prepress program exports it; `height` rows of it (an odd
// number leaves the last block of each column short).
bool generate_cmyk_tiff(const std::string& path, int seed, int bits, int height)
{
    const QImage picture = grainy_picture(seed, true).copy(0, 0, photo_width, height);
    const std::string profile = qvtest::offset_press_icc_profile();
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(photo_width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(bits));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(4));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
    TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tiff, 65536 / (photo_width * bits / 2)));
    TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(profile.size()), profile.data());
    std::vector<std::uint16_t> row(static_cast<std::size_t>(photo_width) * 4);
    std::vector<unsigned char> bytes(row.size() * static_cast<std::size_t>(bits / 8));
    bool written = true;
    for (int y = 0; y < height && written; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < photo_width; ++x) {
            const int r = qRed(in[x]), g = qGreen(in[x]), b = qBlue(in[x]);
            const int k = 255 - std::max({r, g, b});
            const auto ink = [&](int v) { return k == 255 ? 0 : (255 - v - k) * 255 / (255 - k); };
            const int inks[4] = {ink(r), ink(g), ink(b), k};
            for (int c = 0; c < 4; ++c)
                row[static_cast<std::size_t>(x) * 4 + c] = static_cast<std::uint16_t>(inks[c] * (bits == 16 ? 257 : 1));
        }
        if (bits == 16)
            std::memcpy(bytes.data(), row.data(), bytes.size());
        else
            std::copy(row.begin(), row.end(), bytes.begin());
        written = TIFFWriteScanline(tiff, bytes.data(), static_cast<std::uint32_t>(y), 0) >= 0;
    }
    TIFFClose(tiff);
    return written;
}

// The print size as typed, and what "Change" makes of it: the print's
// proportions, which the crop takes.
const qv::photos::print_fields typed_print = {"100", "150", "300"};

// The crop settings the window's controls give for a photo of that size at
// their start values: fitted automatically, anchored in the middle, no zoom
// or pan (crop_settings' own defaults).
qv::photos::crop_settings window_crop_settings(QSize size)
{
    const auto frame = qv::photos::print_frame_of(typed_print.width_mm, typed_print.height_mm);
    qv::photos::crop_settings s;
    s.W = size.width();
    s.H = size.height();
    s.ow = frame->width_mm;
    s.oh = frame->height_mm;
    return s;
}

qv::photos::crop_rect centred_crop(int height = photo_height)
{
    return *qv::photos::crop_rectangle(window_crop_settings(QSize(photo_width, height)));
}

// The photo window with no widget: its controls at their start values with
// the print size typed, "JPEG" chosen, the preview's crop drawn from the
// working picture as the window draws it when a photo becomes current.
class unseen_window final : public qv::photos::save_view {
public:
    explicit unseen_window(const qv::photos::photo_walk& walk) : walk_(walk) {}
    qv::photos::print_fields typed_print_size() override { return typed_print; }
    int selected_format() override { return 1; }
    std::optional<qv::photos::crop_rect> drawn_crop() override
    {
        return qv::photos::crop_rectangle(window_crop_settings(qv::photos::photo_size(walk_)));
    }
    qv::photos::crop_settings fresh_crop_settings(QSize size) override { return window_crop_settings(size); }

private:
    const qv::photos::photo_walk& walk_;
};

void start_gui()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "photos_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// The direct call: every input saved into `out` from its file.
bool save_direct(const std::vector<std::string>& inputs, const fs::path& out)
{
    start_gui();
    const auto size = qv::photos::output_picture_size(typed_print.width_mm, typed_print.height_mm,
                                                      typed_print.resolution);
    const auto crop = centred_crop();
    for (const auto& input : inputs) {
        const std::string target = (out / (fs::path(input).stem().string() + ".jpg")).string();
        if (qv::photos::write_prepared_photo(input, crop, *size, qv::photos::picture_format::jpeg, target) !=
            qv::photos::prepared_outcome::written)
            return false;
    }
    return true;
}

// The window's path: the folder opened as the home folder, then Save pressed
// once for each photo, or once with "All" ticked, into `out`. Only the list's
// count and the end may be told.
bool save_by_window(const fs::path& folder, int count, const fs::path& out, bool all)
{
    start_gui();
    qvtest::recording_dialogs rec;
    qv::photos::photo_walk walk;
    qv::photos::photo_saver saver(walk);
    saver.destinationfolder = out.string();
    unseen_window view(walk);
    // As the window reads a photo that becomes current: shrunk while it is
    // decoded to what its crop at the controls' start values needs.
    const auto size = qv::photos::output_picture_size(typed_print.width_mm, typed_print.height_mm,
                                                      typed_print.resolution);
    walk.wanted_shrink = [&](QSize shown) {
        const auto crop = qv::photos::crop_rectangle(window_crop_settings(shown));
        return crop ? qv::photos::decoder_shrink(*crop, *size) : 1;
    };
    // Opening the folder reads its first photo; the presses start from there.
    const auto opening = std::chrono::steady_clock::now();
    const double opening_cpu = own_cpu_seconds();
    if (!qv::photos::open_photo_list(walk, folder.string()))
        return false;
    shared_set_aside() = {qvbench::seconds_since(opening), own_cpu_seconds() - opening_cpu};
    if (all)
        saver.save_all(view, false);
    else
        for (int press = 0; press < count; ++press)
            saver.save_one(view, false);
    const bool told_only_the_ends = rec.messages.size() == 2 &&
                                    rec.messages[0] == qv::photos::pictures_available_message(count) &&
                                    rec.messages[1].starts_with(qv::photos::job_completed);
    if (!told_only_the_ends)
        for (const auto& m : rec.messages)
            std::cerr << "told: " << m << "\n";
    return told_only_the_ends;
}

measure convert_one(const std::string& input, const std::string& output, const qv::photos::crop_rect& crop)
{
    const std::string geometry = std::to_string(crop.cpw) + "x" + std::to_string(crop.cph) + "+" +
                                 std::to_string(crop.cpl) + "+" + std::to_string(crop.cpt);
    return in_child([&] {
        setenv("MAGICK_THREAD_LIMIT", "1", 1);
        // The real convert, never a wrapper earlier on the path.
        execl("/usr/bin/convert", "convert", input.c_str(), "-crop", geometry.c_str(), "+repage", "-filter",
              "Triangle", "-resize", "1181x1771!", "-quality", "100", output.c_str(), nullptr);
        return false;
    });
}

// vipsthumbnail's "centre" crop of a 6000 x 4000 photo filled to 1181 x 1771 is
// the preview's centred crop; one run takes all twenty, as it is used.
measure vipsthumbnail_all(const std::vector<std::string>& inputs, const fs::path& out)
{
    return in_child([&] {
        setenv("VIPS_CONCURRENCY", "1", 1);
        const std::string output = (out / "%s.jpg[Q=100]").string();
        std::vector<const char*> args{"vipsthumbnail"};
        for (const auto& input : inputs)
            args.push_back(input.c_str());
        for (const char* a : {"-s", "1181x1771", "-m", "centre", "-o"})
            args.push_back(a);
        args.push_back(output.c_str());
        args.push_back(nullptr);
        execvp("vipsthumbnail", const_cast<char* const*>(args.data()));
        return false;
    });
}

// Keeps in `best` the run of a side with the least CPU time, from its first
// run on; a failed run fails the side.
void least_cpu(measure& best, const measure& run, bool first)
{
    if (first || (best.ok && (!run.ok || run.cpu_seconds < best.cpu_seconds)))
        best = run;
}

// The peak signal-to-noise ratio of two pictures of one size, in dB over
// their red, green and blue samples; -1 when their sizes differ.
double psnr(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double squares = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int dr = qRed(p[col]) - qRed(q[col]);
            const int dg = qGreen(p[col]) - qGreen(q[col]);
            const int db = qBlue(p[col]) - qBlue(q[col]);
            squares += dr * dr + dg * dg + db * db;
        }
    }
    const double mean = squares / (3.0 * x.width() * x.height());
    return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

// The grain a picture shows: the RMS difference of its green samples from
// their 3 x 3 mean.
double grain_of(const QImage& picture)
{
    const QImage x = picture.convertToFormat(QImage::Format_RGB32);
    double squares = 0;
    long count = 0;
    for (int row = 1; row + 1 < x.height(); ++row) {
        const QRgb* lines[3] = {reinterpret_cast<const QRgb*>(x.constScanLine(row - 1)),
                                reinterpret_cast<const QRgb*>(x.constScanLine(row)),
                                reinterpret_cast<const QRgb*>(x.constScanLine(row + 1))};
        for (int col = 1; col + 1 < x.width(); ++col) {
            int sum = 0;
            for (const QRgb* line : lines)
                sum += qGreen(line[col - 1]) + qGreen(line[col]) + qGreen(line[col + 1]);
            const double d = qGreen(lines[1][col]) - sum / 9.0;
            squares += d * d;
            ++count;
        }
    }
    return count ? std::sqrt(squares / static_cast<double>(count)) : 0;
}

void print(const char* who, const measure& m)
{
    std::printf("%-52s %7.2f s (%6.2f s CPU) %5ld MB peak\n", who, m.seconds, m.cpu_seconds, m.peak_kb / 1024);
}

// "CPU time window / name: 0.23x (at most 0.3)", and OVER past it.
void ratio_line(const char* ours_name, const measure& ours, const char* name, const measure& theirs, double at_most)
{
    const double ratio = ours.cpu_seconds / std::max(theirs.cpu_seconds, 1e-6);
    std::printf("  CPU time %s / %s: %.2fx (at most %.2f; wall %.2fx)%s\n", ours_name, name, ratio, at_most,
                ours.seconds / std::max(theirs.seconds, 1e-6), ratio <= at_most ? "" : " OVER");
}

struct photo_set {
    const char* name;
    bool smoothed;
    double cpu_against_vips; // the most CPU time ours may take beside vipsthumbnail's
};

// The most CPU time the window's path may take beside the direct call's.
constexpr double window_against_direct = 1.1;

// Times and judges one set; false when a side failed.
bool run_set(const fs::path& folder, const photo_set& set)
{
    for (const char* side : {"window", "all", "direct", "convert", "vipsthumbnail"})
        fs::create_directories(folder / side);
    std::vector<std::string> inputs;
    for (int i = 0; i < photo_count; ++i) {
        const std::string path = (folder / ("camera" + std::to_string(i) + ".jpg")).string();
        if (!fs::exists(path) && !in_child([&] { return generate_photo(path, i, set.smoothed); }).ok) {
            std::cerr << "could not generate " << path << "\n";
            return false;
        }
        inputs.push_back(path);
    }
    const auto crop = centred_crop();
    std::printf("\n%s: twenty %d x %d JPEGs (%.1f MB each), crop %d x %d at %d,%d to 1181 x 1771, quality 100, "
                "one core each\n",
                set.name, photo_width, photo_height, static_cast<double>(fs::file_size(inputs[0])) / 1e6, crop.cpw,
                crop.cph, crop.cpl, crop.cpt);

    // Each of ours, and vipsthumbnail, run three times in turn; the run with
    // the least CPU time counts, as the least disturbed by other work.
    measure window, all, direct, vips;
    for (int round = 0; round < 3; ++round) {
        const bool first = round == 0;
        least_cpu(window, in_child([&] { return save_by_window(folder, photo_count, folder / "window", false); }),
                  first);
        least_cpu(all, in_child([&] { return save_by_window(folder, photo_count, folder / "all", true); }), first);
        least_cpu(direct, in_child([&] { return save_direct(inputs, folder / "direct"); }), first);
        least_cpu(vips, vipsthumbnail_all(inputs, folder / "vipsthumbnail"), first);
    }
    measure theirs;
    theirs.ok = true;
    for (const auto& input : inputs) {
        const measure one = convert_one(input, (folder / "convert" / fs::path(input).filename()).string(), crop);
        theirs.seconds += one.seconds;
        theirs.cpu_seconds += one.cpu_seconds;
        theirs.peak_kb = std::max(theirs.peak_kb, one.peak_kb);
        theirs.ok = theirs.ok && one.ok;
    }
    if (!window.ok || !all.ok || !direct.ok || !theirs.ok) {
        std::cerr << (!window.ok ? "the window's saves"
                      : !all.ok  ? "the window's save of all"
                      : !direct.ok ? "the direct saves"
                                   : "convert")
                  << " failed\n";
        return false;
    }
    // Only the window's path opens its folder before the presses: a side
    // that set no opening aside timed no press of Save.
    if (window.untimed.cpu_seconds <= 0 || all.untimed.cpu_seconds <= 0) {
        std::cerr << "the window's path opened no folder: it timed no press of Save\n";
        return false;
    }
    print("ours, the window's Save (20 presses)", window);
    print("ours, the window's Save with All ticked (one press)", all);
    std::printf("  (before the presses, opening the folder read its first photo: %.2f s, %.2f s CPU)\n",
                window.untimed.seconds, window.untimed.cpu_seconds);
    print("ours, the direct call (the crop decoded shrunk)", direct);
    print("convert", theirs);
    if (vips.ok)
        print("vipsthumbnail", vips);
    else
        std::printf("vipsthumbnail: not run (Debian's libvips-tools)\n");
    ratio_line("window", window, "direct call", direct, window_against_direct);
    ratio_line("window's All", all, "direct call", direct, window_against_direct);
    ratio_line("window", window, "convert", theirs, 0.2);
    if (vips.ok) {
        ratio_line("window", window, "vipsthumbnail", vips, set.cpu_against_vips);
        ratio_line("direct call", direct, "vipsthumbnail", vips, set.cpu_against_vips);
    }

    // Each saved photo beside convert's averaging resample, and the window's
    // (a press a photo, and All) beside the direct call's.
    double lowest = 99, lowest_paths = 99, most_grain = 0;
    bool same_size = true;
    for (const auto& input : inputs) {
        const std::string name = fs::path(input).stem().string() + ".jpg";
        const QImage by_window((folder / "window" / name).string().c_str());
        const QImage by_all((folder / "all" / name).string().c_str());
        const QImage direct_picture((folder / "direct" / name).string().c_str());
        const QImage averaged((folder / "convert" / name).string().c_str());
        same_size = same_size && !by_window.isNull() && by_window.size() == direct_picture.size() &&
                    by_all.size() == direct_picture.size() && by_window.size() == averaged.size();
        lowest = std::min({lowest, psnr(by_window, averaged), psnr(direct_picture, averaged)});
        lowest_paths = std::min({lowest_paths, psnr(by_window, direct_picture), psnr(by_all, direct_picture)});
        most_grain = std::max({most_grain, grain_of(by_window) / std::max(grain_of(averaged), 1e-6),
                               grain_of(direct_picture) / std::max(grain_of(averaged), 1e-6)});
    }
    if (!same_size)
        std::printf("  saved photos NOT all of one size OVER\n");
    std::printf("  lowest PSNR to convert's averaging resample %.1f dB%s\n", lowest,
                set.smoothed ? (lowest >= 40 ? " (at least 40)" : " (at least 40) OVER") : "");
    std::printf("  lowest PSNR between the window's saves and the direct call %.1f dB%s\n", lowest_paths,
                lowest_paths >= 45 ? " (at least 45)" : " (at least 45) OVER");
    std::printf("  grain left, at most %.2fx convert's (at most 1.25)%s\n", most_grain,
                most_grain <= 1.25 ? "" : " OVER");
    return true;
}

// One 24-megapixel photo saved by the window's path (its folder opened, Save
// pressed once), as an RGB JPEG and as the same picture in a CMYK JPEG with
// its profile, whose samples the loader decodes itself, reading the file as
// the decoder asks, and turns into sRGB through the profile: the peak memory
// of each beside the other, and the time.
bool run_cmyk_beside_rgb(const fs::path& folder)
{
    const fs::path rgb = folder / "rgb", cmyk = folder / "cmyk";
    for (const fs::path& side : {rgb, cmyk, folder / "rgb-saved", folder / "cmyk-saved"})
        fs::create_directories(side);
    const std::string rgb_photo = (rgb / "camera.jpg").string(), cmyk_photo = (cmyk / "press.jpg").string();
    if ((!fs::exists(rgb_photo) && !in_child([&] { return generate_photo(rgb_photo, 0, true); }).ok) ||
        (!fs::exists(cmyk_photo) && !in_child([&] { return generate_cmyk_photo(cmyk_photo, 0); }).ok)) {
        std::cerr << "could not generate the photos of " << folder << "\n";
        return false;
    }
    measure by_rgb, by_cmyk;
    for (int round = 0; round < 3; ++round) {
        least_cpu(by_rgb, in_child([&] { return save_by_window(rgb, 1, folder / "rgb-saved", false); }), round == 0);
        least_cpu(by_cmyk, in_child([&] { return save_by_window(cmyk, 1, folder / "cmyk-saved", false); }),
                  round == 0);
    }
    if (!by_rgb.ok || !by_cmyk.ok) {
        std::cerr << (by_rgb.ok ? "the CMYK photo's" : "the RGB photo's") << " save failed\n";
        return false;
    }
    std::printf("\none %d x %d photo saved by the window's Save (one press, the folder's opening included), "
                "one core\n",
                photo_width, photo_height);
    measure opened_rgb = by_rgb, opened_cmyk = by_cmyk;
    for (measure* m : {&opened_rgb, &opened_cmyk}) {
        m->seconds += m->untimed.seconds;
        m->cpu_seconds += m->untimed.cpu_seconds;
    }
    char rgb_name[96], cmyk_name[96];
    std::snprintf(rgb_name, sizeof rgb_name, "RGB JPEG (%.1f MB)", static_cast<double>(fs::file_size(rgb_photo)) / 1e6);
    std::snprintf(cmyk_name, sizeof cmyk_name, "CMYK JPEG with its press profile (%.1f MB)",
                  static_cast<double>(fs::file_size(cmyk_photo)) / 1e6);
    print(rgb_name, opened_rgb);
    print(cmyk_name, opened_cmyk);
    std::printf("  peak memory CMYK / RGB: %.2fx (%+ld MB)\n",
                static_cast<double>(by_cmyk.peak_kb) / static_cast<double>(std::max(by_rgb.peak_kb, 1L)),
                (by_cmyk.peak_kb - by_rgb.peak_kb) / 1024);
    return true;
}

// vipsthumbnail on one file, its colours through its profile into sRGB:
// vips converts a CMYK picture with a profile into sRGB before it shrinks it.
// (With "-e srgb" as well it would try the CMYK profile on the sRGB picture
// it has made, warn that the profile does not fit it, and give the same
// picture.)
measure vipsthumbnail_to_srgb(const std::string& input, const fs::path& out)
{
    return in_child([&] {
        setenv("VIPS_CONCURRENCY", "1", 1);
        const std::string output = (out / "%s.jpg[Q=100]").string();
        execlp("vipsthumbnail", "vipsthumbnail", input.c_str(), "-s", "1181x1771", "--smartcrop", "centre", "-o",
               output.c_str(), nullptr);
        return false;
    });
}

// The 24-megapixel picture as a CMYK TIFF of 8 and of 16 bits with its
// press profile, of an even and of an odd height (6000 x 4000 and 6000 x
// 3999: the crop's every column then ends in a short block), saved by the
// window's path (its folder opened, Save pressed once) beside vipsthumbnail
// through the profile; false when a side failed.
bool run_cmyk_tiff_beside_vips(const fs::path& folder)
{
    std::printf("\none 24-megapixel CMYK TIFF (Deflate strips, press profile) saved by the window's Save (one press, "
                "the folder's opening included) beside vipsthumbnail --smartcrop centre, one core\n");
    constexpr double most_cpu = 0.45;
    bool judged = true;
    std::vector<std::string> table;
    for (const int height : {photo_height, photo_height - 1})
        for (const int bits : {8, 16}) {
            const std::string kind = std::to_string(photo_width) + "x" + std::to_string(height) + "-" +
                                     std::to_string(bits);
            const fs::path photos = folder / ("tiff" + kind);
            const fs::path saved = folder / ("tiff" + kind + "-saved");
            const fs::path by_vips = folder / ("tiff" + kind + "-vips");
            for (const fs::path& side : {photos, saved, by_vips})
                fs::create_directories(side);
            const std::string photo = (photos / "press.tif").string();
            if (!fs::exists(photo) && !in_child([&] { return generate_cmyk_tiff(photo, 0, bits, height); }).ok) {
                std::cerr << "could not generate " << photo << "\n";
                return false;
            }
            measure ours, vips;
            for (int round = 0; round < 3; ++round) {
                least_cpu(ours, in_child([&] { return save_by_window(photos, 1, saved, false); }), round == 0);
                least_cpu(vips, vipsthumbnail_to_srgb(photo, by_vips), round == 0);
            }
            if (!ours.ok) {
                std::cerr << "the " << kind << " TIFF's save failed\n";
                return false;
            }
            ours.seconds += ours.untimed.seconds;
            ours.cpu_seconds += ours.untimed.cpu_seconds;
            char name[96];
            std::snprintf(name, sizeof name, "ours, %d x %d %d-bit CMYK TIFF (%.1f MB)", photo_width, height, bits,
                          static_cast<double>(fs::file_size(photo)) / 1e6);
            print(name, ours);
            if (!vips.ok) {
                std::printf("vipsthumbnail: not run (Debian's libvips-tools)\n");
                continue;
            }
            print("vipsthumbnail", vips);
            ratio_line("window", ours, "vipsthumbnail", vips, most_cpu);
            const bool lighter = ours.peak_kb <= vips.peak_kb;
            std::printf("  peak memory window / vipsthumbnail: %.2fx (at most 1.0)%s\n",
                        static_cast<double>(ours.peak_kb) / static_cast<double>(std::max(vips.peak_kb, 1L)),
                        lighter ? "" : " OVER");
            judged = judged && lighter && ours.cpu_seconds <= most_cpu * vips.cpu_seconds;
            char row[200];
            std::snprintf(row, sizeof row, "| %d x %d, %2d-bit | %6.3f s | %6.3f s | %.2fx | %4ld MB | %4ld MB |",
                          photo_width, height, bits, ours.cpu_seconds, vips.cpu_seconds,
                          ours.cpu_seconds / std::max(vips.cpu_seconds, 1e-9), ours.peak_kb / 1024,
                          vips.peak_kb / 1024);
            table.push_back(row);
            // Beside convert's picture, which works out every pixel's colour
            // through the profile before its averaging resample.
            const std::string srgb = (folder / "sRGB.icc").string(), by_convert = (folder / "convert.png").string();
            qvtest::write_file(srgb, qvtest::srgb_icc_profile());
            const auto crop = centred_crop(height);
            const auto r = qvtest::run_command(
                "convert " + qvtest::shell_quote(photo) + " -intent Perceptual -black-point-compensation -profile " +
                qvtest::shell_quote(srgb) + " -crop " + std::to_string(crop.cpw) + "x" + std::to_string(crop.cph) +
                "+" + std::to_string(crop.cpl) + "+" + std::to_string(crop.cpt) +
                " +repage -filter Triangle -resize 1181x1771! -colorspace sRGB -strip " +
                qvtest::shell_quote("PNG24:" + by_convert));
            const QImage mine((saved / "press.jpg").string().c_str()), converted(by_convert.c_str());
            std::printf("  PSNR to convert's profile conversion, then averaging resample: %.1f dB%s\n",
                        r.exit_code == 0 ? psnr(mine, converted) : -1.0, r.exit_code == 0 ? "" : " (convert failed)");
        }
    std::printf("\n| CMYK TIFF | ours CPU | vips CPU | ratio | ours peak | vips peak |\n|---|---|---|---|---|---|\n");
    for (const std::string& row : table)
        std::printf("%s\n", row.c_str());
    if (!judged)
        std::printf("  a CMYK TIFF's save is OVER its bounds\n");
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "photos_bench";
    if (argc > 2 && std::string(argv[2]) == "cmyk-tiff")
        return run_cmyk_tiff_beside_vips(folder / "cmyk-tiff") ? 0 : 1;
    const photo_set sets[] = {
        {"smoothed grain", true, 0.3},
        // Both sides are bound by the entropy decoding of 12 MB files there.
        {"independent grain", false, 1.1},
    };
    for (const photo_set& set : sets)
        if (!run_set(folder / (set.smoothed ? "smoothed" : "independent"), set))
            return 1;
    if (!run_cmyk_beside_rgb(folder / "cmyk-beside-rgb"))
        return 1;
    return run_cmyk_tiff_beside_vips(folder / "cmyk-tiff") ? 0 : 1;
}

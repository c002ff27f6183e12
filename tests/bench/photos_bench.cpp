// Times the photo tool's save of twenty generated 24-megapixel JPEGs at
// 100 x 150 mm and 300 dpi (1181 x 1771 pixels, the preview's centred crop),
// each read from its file, beside vipsthumbnail and ImageMagick's convert on
// the same crops:
//   vipsthumbnail in.jpg... -s 1181x1771 -m centre -o folder/%s.jpg[Q=100]
//   convert in.jpg -crop WxH+X+Y +repage -filter Triangle -resize 1181x1771! -quality 100 out.jpg
// Every side runs in child processes on one core (VIPS_CONCURRENCY=1,
// MAGICK_THREAD_LIMIT=1 and a one-core affinity), so that its time and peak
// memory are its own. The save decodes only the crop, scaled while it is
// decoded; the path of an edited photo (the whole photo decoded, its crop
// drawn) is timed beside it, and every saved photo is compared with that
// path's picture: the same size, and the peak signal-to-noise ratio shown.
// Run by hand:
//   photos_bench [folder]
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

#include "timing.h"
#include "tools/photos/crop.h"
#include "tools/photos/picture_loading.h"
#include "tools/photos/prepared_photo.h"

namespace {

namespace fs = std::filesystem;

constexpr int photo_count = 20;
constexpr int photo_width = 6000;
constexpr int photo_height = 4000;

struct measure {
    double seconds = 0;
    double cpu_seconds = 0;
    long peak_kb = 0;
    bool ok = false;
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
    return m;
}

// A photo-like picture: smooth colour gradients with a camera's grain, so
// that the JPEG carries a realistic amount of data. The grain is noise
// smoothed over neighbouring pixels, as a lens and a sensor's colour filter
// leave it: noise independent from pixel to pixel would make any scaling
// that averages (the decoder's, convert's, vipsthumbnail's) differ from the
// drawing of an edited photo, which samples it, by its aliasing.
bool generate_photo(const std::string& path, int seed)
{
    // Grain of +-32, then smoothed by 1 2 1 twice across and twice down: about
    // 5 levels of standard deviation, a camera's at a middling sensitivity.
    std::vector<std::int16_t> grain(static_cast<std::size_t>(photo_width) * photo_height);
    unsigned noise = 12345u + static_cast<unsigned>(seed);
    for (auto& g : grain) {
        noise = noise * 1103515245u + 12345u;
        g = static_cast<std::int16_t>(static_cast<int>((noise >> 16) % 65) - 32);
    }
    std::vector<std::int16_t> line(std::max(photo_width, photo_height));
    for (int pass = 0; pass < 2; ++pass) {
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
    QImageWriter writer(QString::fromStdString(path), "jpeg");
    writer.setQuality(90);
    return writer.write(picture);
}

qv::photos::crop_rect centred_crop()
{
    // The preview canvas "Change" gives a 100 x 150 print: 166 x 250.
    qv::photos::crop_settings s;
    s.W = photo_width;
    s.H = photo_height;
    s.CW = 166;
    s.CH = 250;
    s.ow = 100;
    s.oh = 150;
    return *qv::photos::crop_rectangle(s);
}

// The save of every input into `out`: from its file (what the tool saves of a
// photo as read), or from the whole photo decoded (an edited photo's path).
bool save_ours(const std::vector<std::string>& inputs, const fs::path& out, bool whole)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "photos_bench";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    const auto size = qv::photos::output_picture_size("100", "150", "300");
    const auto crop = centred_crop();
    for (const auto& input : inputs) {
        const std::string target = (out / (fs::path(input).stem().string() + ".jpg")).string();
        auto outcome = qv::photos::prepared_outcome::not_made;
        if (!whole) {
            outcome = qv::photos::write_prepared_photo(input, crop, *size, qv::photos::picture_format::jpeg, target);
        } else if (const auto photo = qv::photos::open_picture(input)) {
            outcome = qv::photos::write_prepared_photo(*photo, crop, *size, qv::photos::picture_format::jpeg, target);
        }
        if (outcome != qv::photos::prepared_outcome::written)
            return false;
    }
    return true;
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

void print(const char* who, const measure& m)
{
    std::printf("%-44s %7.2f s (%6.2f s CPU) %5ld MB peak\n", who, m.seconds, m.cpu_seconds, m.peak_kb / 1024);
}

// "name 0.23x (at most 0.8)", and OVER past it.
void ratio_line(const char* name, double ours, double theirs, double at_most)
{
    const double ratio = ours / std::max(theirs, 1e-6);
    std::printf("  time ours / %s: %.2fx (at most %.1f)%s\n", name, ratio, at_most, ratio <= at_most ? "" : " OVER");
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "photos_bench";
    for (const char* side : {"ours", "whole", "convert", "vipsthumbnail"})
        fs::create_directories(folder / side);
    std::vector<std::string> inputs;
    for (int i = 0; i < photo_count; ++i) {
        const std::string path = (folder / ("camera" + std::to_string(i) + ".jpg")).string();
        if (!fs::exists(path) && !in_child([&] { return generate_photo(path, i); }).ok) {
            std::cerr << "could not generate " << path << "\n";
            return 1;
        }
        inputs.push_back(path);
    }
    const auto crop = centred_crop();
    std::printf("twenty %d x %d JPEGs, crop %d x %d at %d,%d to 1181 x 1771, quality 100, one core each\n",
                photo_width, photo_height, crop.cpw, crop.cph, crop.cpl, crop.cpt);

    const measure ours = in_child([&] { return save_ours(inputs, folder / "ours", false); });
    const measure whole = in_child([&] { return save_ours(inputs, folder / "whole", true); });
    measure theirs;
    theirs.ok = true;
    for (const auto& input : inputs) {
        const measure one =
            convert_one(input, (folder / "convert" / fs::path(input).filename()).string(), crop);
        theirs.seconds += one.seconds;
        theirs.cpu_seconds += one.cpu_seconds;
        theirs.peak_kb = std::max(theirs.peak_kb, one.peak_kb);
        theirs.ok = theirs.ok && one.ok;
    }
    const measure vips = vipsthumbnail_all(inputs, folder / "vipsthumbnail");
    if (!ours.ok || !whole.ok || !theirs.ok) {
        std::cerr << (!ours.ok ? "our save" : !whole.ok ? "our save of the whole photos" : "convert") << " failed\n";
        return 1;
    }
    print("ours (the crop decoded at the print's scale)", ours);
    print("ours, whole photo decoded (an edited photo)", whole);
    print("convert", theirs);
    if (vips.ok)
        print("vipsthumbnail", vips);
    else
        std::printf("vipsthumbnail: not run (Debian's libvips-tools)\n");
    ratio_line("convert", ours.seconds, theirs.seconds, 0.2);
    if (vips.ok)
        ratio_line("vipsthumbnail", ours.seconds, vips.seconds, 0.8);

    // Each saved photo beside the edited photo's path: the same size, and how near.
    double lowest = 99;
    bool same_size = true;
    for (const auto& input : inputs) {
        const std::string name = fs::path(input).stem().string() + ".jpg";
        const QImage saved((folder / "ours" / name).string().c_str());
        const QImage drawn((folder / "whole" / name).string().c_str());
        same_size = same_size && !saved.isNull() && saved.size() == drawn.size();
        lowest = std::min(lowest, psnr(saved, drawn));
    }
    std::printf("  saved photos %s the whole-photo path's size; lowest PSNR to its pictures %.1f dB (at least "
                "40)%s\n",
                same_size ? "all of" : "NOT all of", lowest, same_size && lowest >= 40 ? "" : " OVER");
    return 0;
}

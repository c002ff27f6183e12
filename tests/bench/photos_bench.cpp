// Times the photo tool's save of twenty generated 24-megapixel JPEGs at
// 100 x 150 mm and 300 dpi (1181 x 1771 pixels, the preview's centred crop),
// beside ImageMagick's convert on the same crops:
//   convert in.jpg -crop WxH+X+Y +repage -filter Triangle -resize 1181x1771! -quality 100 out.jpg
// Both sides decode at full size, run on one processor (MAGICK_THREAD_LIMIT=1
// and a one-core affinity) and scale bilinearly. Each side runs in child
// processes, so that its peak memory is its own. Run by hand:
//   photos_bench [folder]
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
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

// A photo-like picture: smooth colour gradients with fine detail, so that the
// JPEG carries a realistic amount of data.
bool generate_photo(const std::string& path, int seed)
{
    QImage picture(photo_width, photo_height, QImage::Format_RGB32);
    unsigned noise = 12345u + static_cast<unsigned>(seed);
    for (int y = 0; y < photo_height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < photo_width; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int n = static_cast<int>((noise >> 16) & 31) - 16;
            const int r = (x * 255 / photo_width + seed * 11 + n) & 255;
            const int g = (y * 255 / photo_height + n) & 255;
            const int b = ((x + y) * 255 / (photo_width + photo_height) + 2 * n) & 255;
            line[x] = qRgb(r, g, b);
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

bool save_ours(const std::vector<std::string>& inputs, const fs::path& out)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "photos_bench";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    const auto size = qv::photos::output_picture_size("100", "150", "300");
    const auto crop = centred_crop();
    for (const auto& input : inputs) {
        const auto photo = qv::photos::open_picture(input);
        if (!photo)
            return false;
        const std::string target = (out / (fs::path(input).stem().string() + ".jpg")).string();
        if (qv::photos::write_prepared_photo(*photo, crop, *size, qv::photos::picture_format::jpeg, target) !=
            qv::photos::prepared_outcome::written)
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
        execlp("convert", "convert", input.c_str(), "-crop", geometry.c_str(), "+repage", "-filter", "Triangle",
               "-resize", "1181x1771!", "-quality", "100", output.c_str(), nullptr);
        return false;
    });
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "photos_bench";
    fs::create_directories(folder / "ours");
    fs::create_directories(folder / "convert");
    std::vector<std::string> inputs;
    for (int i = 0; i < photo_count; ++i) {
        const std::string path = (folder / ("photo" + std::to_string(i) + ".jpg")).string();
        if (!fs::exists(path) && !in_child([&] { return generate_photo(path, i); }).ok) {
            std::cerr << "could not generate " << path << "\n";
            return 1;
        }
        inputs.push_back(path);
    }
    const auto crop = centred_crop();
    std::cout << "twenty " << photo_width << " x " << photo_height << " JPEGs, crop " << crop.cpw << " x "
              << crop.cph << " at " << crop.cpl << "," << crop.cpt << " to 1181 x 1771, one core\n";

    const measure ours = in_child([&] { return save_ours(inputs, folder / "ours"); });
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
    if (!ours.ok || !theirs.ok) {
        std::cerr << (ours.ok ? "convert" : "our save") << " failed\n";
        return 1;
    }
    std::cout << "ours: " << ours.seconds << " s (" << ours.cpu_seconds << " s CPU), " << ours.peak_kb / 1024
              << " MB peak\n"
              << "convert: " << theirs.seconds << " s (" << theirs.cpu_seconds << " s CPU), "
              << theirs.peak_kb / 1024 << " MB peak\n"
              << "time ratio ours / convert: " << ours.seconds / theirs.seconds << "\n";
    return 0;
}

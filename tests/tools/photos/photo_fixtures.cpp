/*
 * Draws test photos by running ImageMagick, compares files and pictures, and drives the photo
 * window from a temporary home. The free functions keep no state, while the fixture shares one
 * folder tree, one window and one recording dialog service among its methods. A test usually
 * writes a photo with photo_file, hands its path to drop, then looks at card_pixel or at the files
 * left in the photo folder. The fixture changes process-wide settings and environment variables,
 * so its constructor and destructor must stay matched.
 */
#include "photo_fixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include "pdf/settings.h"

#include "support/pdf_check.h"

namespace phototest {

using qvtest::run_command;
using qvtest::shell_quote;

void make_photo(const std::string& path, int w, int h, const std::string& options, const std::string& format)
{
    // Halves round down, so an odd size gives the spare column or row to the right or bottom
    // quarters: a width of 5 splits into columns 0-1 and 2-4.
    const int hw = w / 2, hh = h / 2;
    auto fill = [](const QColor& c, int x0, int y0, int x1, int y1) {
        return "-fill " + shell_quote(c.name().toStdString()) + " -draw " +
               shell_quote("rectangle " + std::to_string(x0) + "," + std::to_string(y0) + " " + std::to_string(x1) +
                           "," + std::to_string(y1)) +
               " ";
    };
    // Rectangle corners are inclusive, hence the -1 on each far edge. The options follow the
    // drawing, so an operator among them acts on the finished picture.
    const std::string command = "convert -size " + std::to_string(w) + "x" + std::to_string(h) + " xc:white " +
                                fill(quarter_colours[0], 0, 0, hw - 1, hh - 1) +
                                fill(quarter_colours[1], hw, 0, w - 1, hh - 1) +
                                fill(quarter_colours[2], 0, hh, hw - 1, h - 1) +
                                fill(quarter_colours[3], hw, hh, w - 1, h - 1) + options + " " +
                                shell_quote(format + path);
    const auto r = run_command(command);
    // A fatal assertion returns from this function only; the caller carries on after a failed
    // convert.
    ASSERT_EQ(r.exit_code, 0) << command << "\n" << r.output;
}

std::string sha256_of(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    // An unreadable file gives an empty string, whereas a readable file of zero bytes still gives
    // 64 hex digits.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex().toStdString();
}

unsigned long long inode_of(const std::string& path)
{
    struct stat st {};
    // stat follows symbolic links, so a link reports its target's inode. Numbers are comparable
    // only within one file system.
    return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0;
}

std::string identify(const std::string& path, const std::string& format)
{
    return run_command("identify -format " + shell_quote(format) + " " + shell_quote(path)).output;
}

std::string with_exif_orientation(const std::string& jpeg, int orientation)
{
    // APP1 "Exif": a little-endian TIFF header and one IFD entry, 0x0112 SHORT 1.
    const std::string tiff = std::string("II*\0\x08\0\0\0", 8) + std::string("\x01\0", 2) +
                             std::string("\x12\x01\x03\0\x01\0\0\0", 8) +
                             std::string(1, static_cast<char>(orientation)) + std::string("\0\0\0", 3) +
                             std::string("\0\0\0\0", 4);
    // Explicit lengths keep the embedded zero bytes, at which a plain literal would be cut short.
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    // The length field counts its own two bytes but not the marker: 26 TIFF bytes and 6 of "Exif"
    // make 32, so 34 is stored, high byte first, as 00 22.
    const size_t length = payload.size() + 2;
    const std::string segment = std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) +
                                static_cast<char>(length & 0xFF) + payload;
    // The input needs at least the two bytes of the start marker; the segments already in it
    // follow unchanged.
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

double psnr(const QImage& a, const QImage& b)
{
    // The loops follow the size of a, so b must match it. If every sample differs by 1, the mean
    // is 1 and the result about 48.1 dB.
    double squares = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                squares += d * d;
        }
    const double mean = squares / (3.0 * a.width() * a.height());
    return mean == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mean);
}

void expect_same_picture(const QImage& other, const QImage& drawn)
{
    ASSERT_EQ(other.size(), drawn.size());
    // Counts the pixels compared, so that a picture with hardly any flat areas cannot pass
    // unexamined. Four flat quarters at 60x40 give 52 x 32 = 1664 probes, against the 600
    // required.
    int probes = 0;
    for (int y = 2; y + 2 < drawn.height(); ++y) {
        for (int x = 2; x + 2 < drawn.width(); ++x) {
            const QColor centre = drawn.pixelColor(x, y);
            bool uniform = true;
            for (int dy = -2; dy <= 2 && uniform; ++dy)
                for (int dx = -2; dx <= 2 && uniform; ++dx)
                    uniform = near(drawn.pixelColor(x + dx, y + dy), centre, 6);
            if (!uniform)
                continue;
            ++probes;
            // The limit is looser than the 6 used for flatness, since the two pictures may be
            // scaled or compressed differently.
            ASSERT_TRUE(near(other.pixelColor(x, y), centre, 24))
                << "at " << x << "," << y << ": " << other.pixelColor(x, y).name().toStdString() << " for "
                << centre.name().toStdString();
        }
    }
    EXPECT_GT(probes, drawn.width() * drawn.height() / 4);
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    // The bound is inclusive, and alpha is not compared.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

photo_window_test::photo_window_test()
{
    qv::reset_settings();
    qv::settings().copyright_text = "notice";
    // The desktop is a folder of the test's own.
    old_home = qgetenv("HOME");
    // Both old values must be read before the qputenv calls below replace them.
    old_config = qgetenv("XDG_CONFIG_HOME");
    std::filesystem::create_directories(desktop);
    std::filesystem::create_directories(photos);
    qputenv("HOME", QByteArray::fromStdString(dir.path()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(dir.file("config")));
    // Created last, so the window starts with the settings and folders prepared above. The cast is
    // unchecked and relies on this tool name yielding that class.
    window = static_cast<qv::photos::resize_photos_window*>(qv::make_tool_window("resize_photos"));
    window->show();
}

photo_window_test::~photo_window_test()
{
    QApplication::closeAllWindows();
    // Delivers deletions posted by the closing windows now, while the temporary folder, the
    // dialogs and the test environment still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qputenv("HOME", old_home);
    qputenv("XDG_CONFIG_HOME", old_config);
    qv::reset_settings();
}

std::string photo_window_test::photo_file(const std::string& name, int w, int h, const std::string& options)
{
    const std::string path = photos + "/" + name;
    make_photo(path, w, h, options);
    return path;
}

bool photo_window_test::drop(const std::vector<std::string>& paths)
{
    QMimeData data;
    QList<QUrl> urls;
    for (const auto& path : paths)
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
    data.setUrls(urls);
    // A drop must follow an accepted enter event, as in a real drag. Both events only point to
    // data, which therefore has to outlive them.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->card, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->card, &event);
    settle();
    return true;
}

void photo_window_test::settle() { QCoreApplication::processEvents(); }

QColor photo_window_test::card_pixel(int x, int y)
{
    // Maps the card's corner into window coordinates for the grab; x and y stay relative to the
    // card.
    const QRect place(window->card->mapTo(window, QPoint(0, 0)), window->card->size());
    return window->grab(place).toImage().pixelColor(x, y);
}

std::vector<std::string> photo_window_test::copies() const
{
    std::vector<std::string> names;
    for (const auto& name : qvtest::folder_names(photos))
        if (name.rfind("Copy of ", 0) == 0)
            names.push_back(name);
    return names;
}

void photo_window_test::choose_home(const std::string& folder)
{
    // The answer is queued first because the click handler asks for the folder.
    rec.folder_results.push_back(folder);
    window->homebox_MouseDown();
}

} // namespace phototest

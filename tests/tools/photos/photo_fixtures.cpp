#include "photo_fixtures.h"

#include <cstdlib>

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

#include "support/pdf_check.h"

namespace phototest {

using qvtest::run_command;
using qvtest::shell_quote;

void make_photo(const std::string& path, int w, int h, const std::string& options, const std::string& format)
{
    const int hw = w / 2, hh = h / 2;
    auto fill = [](const QColor& c, int x0, int y0, int x1, int y1) {
        return "-fill " + shell_quote(c.name().toStdString()) + " -draw " +
               shell_quote("rectangle " + std::to_string(x0) + "," + std::to_string(y0) + " " + std::to_string(x1) +
                           "," + std::to_string(y1)) +
               " ";
    };
    const std::string command = "convert -size " + std::to_string(w) + "x" + std::to_string(h) + " xc:white " +
                                fill(quarter_colours[0], 0, 0, hw - 1, hh - 1) +
                                fill(quarter_colours[1], hw, 0, w - 1, hh - 1) +
                                fill(quarter_colours[2], 0, hh, hw - 1, h - 1) +
                                fill(quarter_colours[3], hw, hh, w - 1, h - 1) + options + " " +
                                shell_quote(format + path);
    const auto r = run_command(command);
    ASSERT_EQ(r.exit_code, 0) << command << "\n" << r.output;
}

std::string sha256_of(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex().toStdString();
}

unsigned long long inode_of(const std::string& path)
{
    struct stat st {};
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
    const std::string payload = std::string("Exif\0\0", 6) + tiff;
    const size_t length = payload.size() + 2;
    const std::string segment = std::string("\xFF\xE1", 2) + static_cast<char>(length >> 8) +
                                static_cast<char>(length & 0xFF) + payload;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace phototest

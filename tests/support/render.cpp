#include "support/render.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "support/pdf_builder.h"
#include "support/pdf_check.h"

namespace qvtest {

bool read_netpbm(const std::string& bytes, const std::string& magic, int channels, int& width, int& height,
                 std::vector<unsigned char>& pixels)
{
    std::size_t at = 0;
    auto token = [&]() {
        while (at < bytes.size()) {
            if (bytes[at] == '#') {
                while (at < bytes.size() && bytes[at] != '\n')
                    ++at;
            } else if (std::isspace(static_cast<unsigned char>(bytes[at]))) {
                ++at;
            } else {
                break;
            }
        }
        const std::size_t begin = at;
        while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        return bytes.substr(begin, at - begin);
    };
    if (token() != magic)
        return false;
    const int w = std::atoi(token().c_str());
    const int h = std::atoi(token().c_str());
    const int maximum = std::atoi(token().c_str());
    ++at; // the single white-space byte before the pixels
    if (maximum != 255 || w <= 0 || h <= 0)
        return false;
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * static_cast<std::size_t>(channels);
    if (at + count > bytes.size())
        return false;
    width = w;
    height = h;
    pixels.assign(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + count));
    return true;
}


gray_image render_page(const std::string& path, int page, int dpi)
{
    temp_dir dir;
    const std::string prefix = dir.file("page");
    const std::string p = std::to_string(page);
    const auto r = run_command("pdftoppm -cropbox -gray -singlefile -r " + std::to_string(dpi) + " -f " + p + " -l " + p + " " +
                               shell_quote(path) + " " + shell_quote(prefix));
    if (r.exit_code != 0 || !std::filesystem::exists(prefix + ".pgm"))
        return {};
    gray_image image;
    if (!read_netpbm(read_file(prefix + ".pgm"), "P5", 1, image.width, image.height, image.pixels))
        return {};
    return image;
}

::testing::AssertionResult pages_render_alike(const std::string& first, int first_page, const std::string& second,
                                              int second_page, int dpi)
{
    const gray_image a = render_page(first, first_page, dpi);
    const gray_image b = render_page(second, second_page, dpi);
    if (a.pixels.empty() || b.pixels.empty())
        return ::testing::AssertionFailure() << "pdftoppm could not render " << (a.pixels.empty() ? first : second);
    if (a.width != b.width || a.height != b.height)
        return ::testing::AssertionFailure() << "page sizes differ: " << a.width << "x" << a.height << " and "
                                             << b.width << "x" << b.height;
    std::size_t off = 0;
    bool any_ink = false;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        if (std::abs(int(a.pixels[i]) - int(b.pixels[i])) > 48)
            ++off;
        any_ink = any_ink || a.pixels[i] < 200;
    }
    if (!any_ink)
        return ::testing::AssertionFailure() << "page " << first_page << " of " << first << " renders blank";
    if (off * 200 > a.pixels.size())
        return ::testing::AssertionFailure() << off << " of " << a.pixels.size() << " pixels differ";
    return ::testing::AssertionSuccess();
}

} // namespace qvtest

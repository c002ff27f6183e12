/*
 * Turns PDF pages into gray pictures by reading pdftoppm's output, and judges whether two pictures
 * show the same thing. The pictures arrive as one run of bytes, which read_netpbm cuts up by
 * telling how many bytes each one took. The comparison allows for small differences in shade but
 * insists on equal sizes and on visible ink.
 */
#include "support/render.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "support/pdf_check.h"

namespace qvtest {

std::size_t read_netpbm(std::string_view bytes, const std::string& magic, int channels, int& width, int& height,
                        std::vector<unsigned char>& pixels)
{
    std::size_t at = 0;
    // Reads the next header word, passing over white space and "#" comments that run to the end of
    // their line. At the end of the bytes it gives an empty string, which fails the magic test or
    // becomes 0 through atoi.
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
        return std::string(bytes.substr(begin, at - begin));
    };
    if (token() != magic)
        return 0;
    const int w = std::atoi(token().c_str());
    const int h = std::atoi(token().c_str());
    const int maximum = std::atoi(token().c_str());
    // Exactly one byte is passed, not a run of white space, since a pixel may itself have the
    // value of a space or line break.
    ++at; // the single white-space byte before the pixels
    if (maximum != 255 || w <= 0 || h <= 0)
        return 0;
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * static_cast<std::size_t>(channels);
    // The width, height and pixels of the caller are set only after this check, so a failed read
    // leaves them as they were.
    if (at + count > bytes.size())
        return 0;
    width = w;
    height = h;
    pixels.assign(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + count));
    return at + count;
}

std::vector<gray_image> render_pages(const std::string& path, int dpi)
{
    // One pdftoppm for every page, each picture after the last on its
    // standard output: starting the program is most of what a page costs.
    const auto r = run_reading("{ pdftoppm -cropbox -gray -r " + std::to_string(dpi), path, "2>/dev/null; }");
    std::vector<gray_image> pages;
    if (r.exit_code != 0)
        return pages;
    std::size_t at = 0;
    while (at < r.output.size()) {
        gray_image& image = pages.emplace_back();
        const std::size_t used = read_netpbm(std::string_view(r.output).substr(at), "P5", 1, image.width, image.height,
                                             image.pixels);
        // What remains is no whole picture: the entry added for it is removed, and the pages read
        // before it are kept.
        if (used == 0) {
            pages.pop_back();
            break;
        }
        at += used;
    }
    return pages;
}

gray_image render_page(const std::string& path, int page, int dpi)
{
    const std::vector<gray_image> pages = render_pages(path, dpi);
    if (page < 1 || static_cast<std::size_t>(page) > pages.size())
        return {};
    return pages[static_cast<std::size_t>(page - 1)];
}

::testing::AssertionResult pages_render_alike(const std::string& first, int first_page, const std::string& second,
                                              int second_page, int dpi)
{
    const gray_image a = render_page(first, first_page, dpi);
    const gray_image b = render_page(second, second_page, dpi);
    if (a.pixels.empty() || b.pixels.empty())
        return ::testing::AssertionFailure() << "pdftoppm could not render " << (a.pixels.empty() ? first : second);
    return images_alike(a, b, "page " + std::to_string(first_page) + " of " + first);
}

::testing::AssertionResult images_alike(const gray_image& a, const gray_image& b, const std::string& what)
{
    if (a.pixels.empty() || b.pixels.empty())
        return ::testing::AssertionFailure() << "a picture is missing";
    if (a.width != b.width || a.height != b.height)
        return ::testing::AssertionFailure() << "page sizes differ: " << a.width << "x" << a.height << " and "
                                             << b.width << "x" << b.height;
    std::size_t off = 0;
    bool any_ink = false;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        // Gray values 200 and 248 differ by 48 and still match; 200 and 249 count as different.
        if (std::abs(int(a.pixels[i]) - int(b.pixels[i])) > 48)
            ++off;
        // Without the ink test two blank pages would pass as alike. Only the first picture needs
        // it, as the second must resemble it anyway.
        any_ink = any_ink || a.pixels[i] < 200;
    }
    if (!any_ink)
        return ::testing::AssertionFailure() << what << " renders blank";
    // For a picture of 170 by 220, which is 37400 pixels, 187 differing pixels pass (187 * 200 =
    // 37400) and 188 fail.
    if (off * 200 > a.pixels.size())
        return ::testing::AssertionFailure() << off << " of " << a.pixels.size() << " pixels differ";
    return ::testing::AssertionSuccess();
}

} // namespace qvtest

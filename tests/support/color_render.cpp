/*
 * Renders a page with pdftoppm and tells what colour it shows at places given in PDF points. Each
 * probe turns points into a pixel with the dpi kept beside the picture, and flips the vertical
 * axis because picture rows run from the top down. The colour tests then sort a probed value by
 * wide bounds.
 */
#include "support/color_render.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "support/pdf_builder.h"
#include "support/pdf_check.h"
#include "support/render.h"

namespace qvtest {

rgb page_render::at(double x, double y) const
{
    // floor, not a bare cast: a cast would turn -0.5 into column 0 instead of a place outside. At
    // 144 dpi, x = 10.2 gives 20.4 and so column 20.
    const int column = static_cast<int>(std::floor(x * dpi / 72));
    const int row = image.height - 1 - static_cast<int>(std::floor(y * dpi / 72));
    if (column < 0 || row < 0 || column >= image.width || row >= image.height)
        return {};
    const std::size_t i = (static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width) +
                           static_cast<std::size_t>(column)) * 3;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

int page_render::darkest_near(double x, double y, double radius) const
{
    int darkest = 255;
    // One pixel in points, 0.5 at 144 dpi, so the scan skips no pixel between two probes.
    const double step = 72.0 / dpi;
    for (double dx = -radius; dx <= radius; dx += step)
        for (double dy = -radius; dy <= radius; dy += step) {
            const rgb c = at(x + dx, y + dy);
            darkest = std::min(darkest, (c.r + c.g + c.b) / 3);
        }
    return darkest;
}

page_render render_for_probes(const std::string& path, int page, int dpi)
{
    temp_dir dir;
    const std::string prefix = dir.file("page");
    const std::string p = std::to_string(page);
    const auto r = run_command("pdftoppm -cropbox -singlefile -r " + std::to_string(dpi) + " -f " + p + " -l " + p + " " +
                               shell_quote(path) + " " + shell_quote(prefix));
    page_render render;
    render.dpi = dpi;
    render.errors = r.output;
    auto& image = render.image;
    if (r.exit_code != 0 || !std::filesystem::exists(prefix + ".ppm") ||
        !read_netpbm(read_file(prefix + ".ppm"), "P6", 3, image.width, image.height, image.pixels))
        return {};
    return render;
}

// The bounds leave room for different conversions: both 0, 255, 255 and 0, 174, 239 pass as cyan.
bool looks_cyan(const rgb& c) { return c.r < 100 && c.g > 120 && c.b > 170; }
bool looks_magenta(const rgb& c) { return c.g < 100 && c.r > 170 && c.b > 60; }
bool looks_yellow(const rgb& c) { return c.b < 100 && c.r > 200 && c.g > 200; }
bool looks_black(const rgb& c) { return c.r < 80 && c.g < 80 && c.b < 80; }
bool looks_white(const rgb& c) { return c.r > 235 && c.g > 235 && c.b > 235; }

} // namespace qvtest

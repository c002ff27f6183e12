/*
 * Renders one page of a PDF with pdftoppm into a temporary folder and reads the picture back,
 * either as the barcode values zbarimg finds in it or as raw colour samples. Both paths hand
 * pdftoppm a prefix, and -singlefile makes it add just the extension: .pgm for grey, .ppm for
 * colour. When a program fails, the caller gets an empty result and no message.
 */
#include "support/barcode_scan.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/pdf_builder.h"
#include "support/pdf_check.h"

namespace qvtest {

std::vector<std::string> scan_barcodes(const std::string& path, int page)
{
    temp_dir dir;
    const std::string prefix = dir.file("page");
    const std::string p = std::to_string(page);
    const auto rendered = run_command("pdftoppm -gray -singlefile -r 300 -f " + p + " -l " + p + " " +
                                      shell_quote(path) + " " + shell_quote(prefix));
    std::vector<std::string> values;
    if (rendered.exit_code != 0)
        return values;
    // The XML form keeps the values apart from anything else the program prints.
    const auto scanned =
        run_command("zbarimg --quiet --xml -Supca.enable " + shell_quote(prefix + ".pgm") + " 2>/dev/null");
    const std::string& xml = scanned.output;
    const std::string open = "<data><![CDATA[";
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const std::size_t start = at + open.size();
        const std::size_t end = xml.find("]]></data>", start);
        if (end == std::string::npos)
            break;
        values.push_back(xml.substr(start, end - start));
    }
    // Sorted so that a comparison need not know in which order zbarimg met the symbols; equal
    // values stay as separate entries.
    std::sort(values.begin(), values.end());
    return values;
}

rgb_image render_page_rgb(const std::string& path, int page, int dpi)
{
    temp_dir dir;
    const std::string prefix = dir.file("page");
    const std::string p = std::to_string(page);
    const auto r = run_command("pdftoppm -cropbox -singlefile -r " + std::to_string(dpi) + " -f " + p + " -l " + p +
                               " " + shell_quote(path) + " " + shell_quote(prefix));
    rgb_image image;
    if (r.exit_code != 0 || !std::filesystem::exists(prefix + ".ppm"))
        return image;
    const std::string bytes = read_file(prefix + ".ppm");
    // "P6" width height 255, then the samples.
    std::istringstream head(bytes);
    std::string magic;
    int maximum = 0;
    head >> magic >> image.width >> image.height >> maximum;
    // Exactly one blank byte parts the maximum from the samples. In "P6\n2 1\n255\n" the stream
    // stops at 10, so the samples start at 11.
    const auto start = static_cast<std::size_t>(head.tellg()) + 1;
    const std::size_t count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3;
    // A short or foreign picture gives a fresh image, which also drops the width and height
    // already read.
    if (magic != "P6" || maximum != 255 || start + count > bytes.size())
        return {};
    image.pixels.assign(bytes.begin() + static_cast<long>(start), bytes.begin() + static_cast<long>(start + count));
    return image;
}

} // namespace qvtest

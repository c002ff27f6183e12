#include "ui/cmyk_jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <QImageReader>

#include <jpeglib.h>

namespace qv {
namespace {

// libjpeg's error manager, which gives up by a jump back to the call that
// failed, and notes warnings instead of printing them.
struct error_manager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool warned = false;
};

[[noreturn]] void give_up(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<error_manager*>(info->err)->jump, 1);
}

void note_message(j_common_ptr info, int level)
{
    if (level < 0)
        reinterpret_cast<error_manager*>(info->err)->warned = true;
}

// Runs one libjpeg call; false when libjpeg gave up in it. The call owns
// nothing that the jump would leave undestroyed.
template <class call_type>
bool guarded(error_manager& errors, call_type&& call)
{
    if (setjmp(errors.jump))
        return false;
    call();
    return true;
}

struct decompressor {
    jpeg_decompress_struct info{};
    error_manager errors;
    bool created = false;
    ~decompressor()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

} // namespace

QImage read_cmyk_jpeg(const QByteArray& data, const srgb_conversion& colours, const QRect& clip, int shrink,
                      bool& warned)
{
    warned = false;
    decompressor d;
    d.info.err = jpeg_std_error(&d.errors.base);
    d.errors.base.error_exit = give_up;
    d.errors.base.emit_message = note_message;
    if (!guarded(d.errors, [&] { jpeg_create_decompress(&d.info); }))
        return {};
    d.created = true;
    jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    if (!guarded(d.errors, [&] { jpeg_read_header(&d.info, TRUE); }) || d.info.num_components != 4)
        return {};
    d.info.out_color_space = JCS_CMYK;
    d.info.scale_num = 1;
    d.info.scale_denom = static_cast<unsigned>(shrink);
    if (!guarded(d.errors, [&] { jpeg_start_decompress(&d.info); }) || d.info.output_components != 4)
        return {};
    const int width = static_cast<int>(d.info.output_width), height = static_cast<int>(d.info.output_height);
    const QRect shown(0, 0, width, height);
    const QRect area = clip.isNull() ? shown
                                     : QRect(clip.x() / shrink, clip.y() / shrink, clip.width() / shrink,
                                             clip.height() / shrink) & shown;
    if (area.isEmpty())
        return {};
    if (4.0 * area.width() * area.height() > QImageReader::allocationLimit() * 1024.0 * 1024.0)
        return {};
    QImage picture(area.size(), QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    // The resolution as Qt's reader takes it from the JFIF segment.
    if (d.info.density_unit == 1 || d.info.density_unit == 2) {
        const double per_metre = d.info.density_unit == 1 ? 100.0 / 2.54 : 100.0;
        picture.setDotsPerMeterX(static_cast<int>(per_metre * d.info.X_density));
        picture.setDotsPerMeterY(static_cast<int>(per_metre * d.info.Y_density));
    }
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 4);
    JSAMPROW rows[] = {row.data()};
    // Rows below the part are not decoded, as Qt's reader leaves them.
    while (static_cast<int>(d.info.output_scanline) <= area.bottom()) {
        const int y = static_cast<int>(d.info.output_scanline);
        if (!guarded(d.errors, [&] { jpeg_read_scanlines(&d.info, rows, 1); }))
            return {};
        if (y >= area.top())
            colours.convert(row.data() + static_cast<std::size_t>(area.left()) * 4,
                            reinterpret_cast<QRgb*>(picture.scanLine(y - area.top())), area.width());
    }
    if (area == shown && !guarded(d.errors, [&] { jpeg_finish_decompress(&d.info); }))
        return {};
    warned = d.errors.warned;
    return picture;
}

} // namespace qv

#include "ui/cmyk_jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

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

// libjpeg's source of data: the file, read with pread a piece at a time as
// the decoder asks (so that the file position stays where its owner left it).
struct file_source {
    jpeg_source_mgr base{};
    int fd = -1;
    std::int64_t size = 0;
    std::int64_t next = 0; // where the next piece starts
    JOCTET piece[64 * 1024];
};

file_source& source_of(j_decompress_ptr info) { return *reinterpret_cast<file_source*>(info->src); }

void no_step(j_decompress_ptr) {}

boolean next_piece(j_decompress_ptr info)
{
    file_source& s = source_of(info);
    ssize_t got = 0;
    if (s.next < s.size)
        got = ::pread(s.fd, s.piece, static_cast<std::size_t>(std::min<std::int64_t>(sizeof s.piece, s.size - s.next)),
                      s.next);
    if (got <= 0) {
        // As libjpeg's own file source does: a warning, and an end marker in
        // place of the data that are not there.
        WARNMS(info, JWRN_JPEG_EOF);
        s.piece[0] = 0xFF;
        s.piece[1] = JPEG_EOI;
        got = 2;
    } else {
        s.next += got;
    }
    s.base.next_input_byte = s.piece;
    s.base.bytes_in_buffer = static_cast<std::size_t>(got);
    return TRUE;
}

void skip_bytes(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    file_source& s = source_of(info);
    const auto n = static_cast<std::size_t>(count);
    if (n <= s.base.bytes_in_buffer) {
        s.base.next_input_byte += n;
        s.base.bytes_in_buffer -= n;
        return;
    }
    s.next += static_cast<std::int64_t>(n - s.base.bytes_in_buffer);
    s.base.bytes_in_buffer = 0;
}

struct decompressor {
    jpeg_decompress_struct info{};
    error_manager errors;
    std::unique_ptr<file_source> source = std::make_unique<file_source>();
    bool created = false;
    ~decompressor()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

} // namespace

QImage read_jpeg_part(int fd, std::int64_t size, const srgb_conversion* colours, const QRect& clip, int shrink,
                      const std::function<QImage(QSize, QImage::Format)>& new_picture, bool& warned)
{
    warned = false;
    decompressor d;
    d.info.err = jpeg_std_error(&d.errors.base);
    d.errors.base.error_exit = give_up;
    d.errors.base.emit_message = note_message;
    if (!guarded(d.errors, [&] { jpeg_create_decompress(&d.info); }))
        return {};
    d.created = true;
    file_source& source = *d.source;
    source.fd = fd;
    source.size = size;
    source.base.init_source = no_step;
    source.base.fill_input_buffer = next_piece;
    source.base.skip_input_data = skip_bytes;
    source.base.resync_to_restart = jpeg_resync_to_restart;
    source.base.term_source = no_step;
    d.info.src = &source.base;
    if (!guarded(d.errors, [&] { jpeg_read_header(&d.info, TRUE); }))
        return {};
    const int components = d.info.num_components;
    if ((components != 1 && components != 3 && components != 4) || (components == 4 && !colours))
        return {};
    d.info.out_color_space = components == 4 ? JCS_CMYK : components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    d.info.scale_num = 1;
    d.info.scale_denom = static_cast<unsigned>(shrink);
    if (!guarded(d.errors, [&] { jpeg_start_decompress(&d.info); }) || d.info.output_components != components)
        return {};
    const int width = static_cast<int>(d.info.output_width), height = static_cast<int>(d.info.output_height);
    const QRect shown(0, 0, width, height);
    // A clip's last step may hold fewer pixels (the picture's side does not
    // divide): libjpeg gives it a pixel of its own, as for the picture's edge.
    const auto up = [&](int v) { return (v + shrink - 1) / shrink; };
    const QRect area = clip.isNull() ? shown
                                     : QRect(QPoint(clip.x() / shrink, clip.y() / shrink),
                                             QPoint(up(clip.x() + clip.width()) - 1, up(clip.y() + clip.height()) - 1)) &
                                           shown;
    if (area.isEmpty())
        return {};
    QImage picture = new_picture(area.size(), components == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (picture.isNull())
        return {};
    // The resolution as Qt's reader takes it from the JFIF segment.
    if (d.info.density_unit == 1 || d.info.density_unit == 2) {
        const double per_metre = d.info.density_unit == 1 ? 100.0 / 2.54 : 100.0;
        picture.setDotsPerMeterX(static_cast<int>(per_metre * d.info.X_density));
        picture.setDotsPerMeterY(static_cast<int>(per_metre * d.info.Y_density));
    }
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * static_cast<std::size_t>(components));
    JSAMPROW rows[] = {row.data()};
    // Rows below the part are not decoded, as Qt's reader leaves them.
    while (static_cast<int>(d.info.output_scanline) <= area.bottom()) {
        const int y = static_cast<int>(d.info.output_scanline);
        if (!guarded(d.errors, [&] { jpeg_read_scanlines(&d.info, rows, 1); }))
            return {};
        if (y < area.top())
            continue;
        const JSAMPLE* samples = row.data() + static_cast<std::size_t>(area.left()) * components;
        uchar* line = picture.scanLine(y - area.top());
        if (components == 4) {
            colours->convert(samples, reinterpret_cast<QRgb*>(line), area.width());
        } else if (components == 1) {
            std::copy(samples, samples + area.width(), line);
        } else {
            auto* out = reinterpret_cast<QRgb*>(line);
            for (int x = 0; x < area.width(); ++x, samples += 3)
                out[x] = qRgb(samples[0], samples[1], samples[2]);
        }
    }
    if (area == shown && !guarded(d.errors, [&] { jpeg_finish_decompress(&d.info); }))
        return {};
    warned = d.errors.warned;
    return picture;
}

} // namespace qv

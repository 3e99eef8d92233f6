#include "preview.h"

#include <csetjmp>
#include <cstdint>

#include "platform/imagekit/ikjpegrules.h"

namespace {

// The decoding itself, apart from any object with a destructor (longjmp leaves it).
bool decodeAll(jpeg_decompress_struct* cinfo, ik::JpegErrors* err, jpeg_progress_mgr* progress,
               const unsigned char* data, size_t size, QSize* out)
{
    if (setjmp(err->jump))
        return false;
    jpeg_create_decompress(cinfo);
    cinfo->progress = progress;
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    const uint64_t pixels = uint64_t(cinfo->image_width) * cinfo->image_height;
    if (pixels == 0 || pixels > uint64_t(IK_MAX_PIXELS) || !ik::jpegSizeFitsData(cinfo, size))
        return false;
    if (cinfo->num_components != 1 && cinfo->num_components != 3 && cinfo->num_components != 4)
        return false;
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    cinfo->dct_method = JDCT_ISLOW;
    jpeg_start_decompress(cinfo);
    JSAMPARRAY row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                                   cinfo->output_width * 4, 1);
    while (cinfo->output_scanline < cinfo->output_height)
        if (jpeg_read_scanlines(cinfo, row, 1) != 1)
            return false;
    *out = QSize(int(cinfo->output_width), int(cinfo->output_height));
    jpeg_finish_decompress(cinfo);
    return true;
}

} // namespace

QSize previewSize(const QByteArray& jpeg)
{
    const auto* data = reinterpret_cast<const unsigned char*>(jpeg.constData());
    const size_t size = size_t(jpeg.size());
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF)
        return QSize();
    jpeg_decompress_struct cinfo;
    ik::JpegErrors err;
    jpeg_progress_mgr progress;
    ik::jpegGuard(&cinfo, &err, &progress);
    QSize out;
    const bool ok = decodeAll(&cinfo, &err, &progress, data, size, &out);
    jpeg_destroy_decompress(&cinfo);
    return ok ? out : QSize();
}

#include "preview.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "platform/imagekit/ikapi.h"

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void onErrorExit(j_common_ptr cinfo) { longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1); }

void onEmitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)  // a warning: the data is damaged
        longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

void onOutputMessage(j_common_ptr) {}

constexpr int kMaxScans = 1000;

void onProgress(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans)
        longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

bool sizeFitsData(j_decompress_ptr cinfo, size_t size)
{
    if (cinfo->arith_code)
        return true;
    uint64_t minBlocks = UINT64_MAX;
    for (int i = 0; i < cinfo->num_components; ++i) {
        const jpeg_component_info& c = cinfo->comp_info[i];
        minBlocks = std::min<uint64_t>(minBlocks, uint64_t(c.width_in_blocks) * c.height_in_blocks);
    }
    return uint64_t(size) * 8 >= minBlocks;
}

// The decoding itself, apart from any object with a destructor (longjmp leaves it).
bool decodeAll(jpeg_decompress_struct* cinfo, ErrorManager* err, const unsigned char* data, size_t size, QSize* out)
{
    if (setjmp(err->jump))
        return false;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(cinfo, TRUE);
    const uint64_t pixels = uint64_t(cinfo->image_width) * cinfo->image_height;
    if (pixels == 0 || pixels > uint64_t(IK_MAX_PIXELS) || !sizeFitsData(cinfo, size))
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
    ErrorManager err;
    jpeg_progress_mgr progress;
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&err, 0, sizeof err);
    std::memset(&progress, 0, sizeof progress);
    progress.progress_monitor = onProgress;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onErrorExit;
    err.pub.emit_message = onEmitMessage;
    err.pub.output_message = onOutputMessage;
    cinfo.progress = &progress;
    QSize out;
    const bool ok = decodeAll(&cinfo, &err, data, size, &out);
    jpeg_destroy_decompress(&cinfo);
    return ok ? out : QSize();
}

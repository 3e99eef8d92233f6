#pragma once
// The kit's rules of a readable JPEG, as libjpeg calls them: errors leave through longjmp with the
// kit's code; a libjpeg warning (truncated data, corrupt entropy data, ...) counts as an error, so a
// damaged file never becomes a grey-filled picture; a progressive file of very many scans is refused;
// nothing is printed. libjpeg and the kit's codes only, so that a tool without the GUI library reads
// JPEG data under the same rules.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "platform/imagekit/ikapi.h"

namespace ik {

struct JpegErrors {
    jpeg_error_mgr pub;
    jmp_buf jump;
    int code;
};

inline int jpegErrorCode(int msgCode)
{
    switch (msgCode) {
    case JERR_BAD_PRECISION:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_NOT_COMPILED:
    case JERR_NOTIMPL:
    case JERR_SOF_UNSUPPORTED:
    case JERR_BAD_J_COLORSPACE:
        return IK_ERR_JPEG_VARIANT;
    case JERR_OUT_OF_MEMORY:
    case JERR_VIRTUAL_BUG:
    case JERR_NO_BACKING_STORE:
        return IK_ERR_NO_MEMORY;
    case JERR_NO_SOI:
        return IK_ERR_UNKNOWN_FORMAT;
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
        return IK_ERR_TOO_LARGE;
    default:
        return IK_ERR_DAMAGED;
    }
}

[[noreturn]] inline void jpegLeave(j_common_ptr cinfo, int code)
{
    auto* err = reinterpret_cast<JpegErrors*>(cinfo->err);
    err->code = code;
    longjmp(err->jump, 1);
}

inline void jpegOnErrorExit(j_common_ptr cinfo) { jpegLeave(cinfo, jpegErrorCode(cinfo->err->msg_code)); }

inline void jpegOnEmitMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)  // a warning: the data is damaged
        jpegLeave(cinfo, IK_ERR_DAMAGED);
}

inline void jpegOnOutputMessage(j_common_ptr) {}

// A progressive file may hold any number of scans; real ones have about ten. A file with very many
// is refused before its decoding takes minutes.
inline constexpr int kJpegMaxScans = 1000;

inline void jpegOnProgress(j_common_ptr cinfo)
{
    if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kJpegMaxScans)
        jpegLeave(cinfo, IK_ERR_DAMAGED);
}

// A decompressor with the kit's error handling, not yet created, and the progress record of the
// scan limit. jpeg_create_decompress clears all but the error handling: the caller attaches the
// progress record (cinfo->progress) after it.
inline void jpegGuard(jpeg_decompress_struct* cinfo, JpegErrors* err, jpeg_progress_mgr* progress)
{
    std::memset(cinfo, 0, sizeof *cinfo);
    std::memset(err, 0, sizeof *err);
    std::memset(progress, 0, sizeof *progress);
    progress->progress_monitor = jpegOnProgress;
    cinfo->err = jpeg_std_error(&err->pub);
    err->pub.error_exit = jpegOnErrorExit;
    err->pub.emit_message = jpegOnEmitMessage;
    err->pub.output_message = jpegOnOutputMessage;
}

// The smallest number of bits that the entropy-coded data of this frame can take: every block of a
// component carries at least one Huffman-coded DC difference of one bit or more. A file shorter
// than that cannot hold the picture its header claims.
inline bool jpegSizeFitsData(j_decompress_ptr cinfo, size_t size)
{
    if (cinfo->arith_code)
        return true;  // arithmetic coding has no such lower bound
    uint64_t minBlocks = UINT64_MAX;
    for (int i = 0; i < cinfo->num_components; ++i) {
        const jpeg_component_info& c = cinfo->comp_info[i];
        minBlocks = std::min<uint64_t>(minBlocks, uint64_t(c.width_in_blocks) * c.height_in_blocks);
    }
    return uint64_t(size) * 8 >= minBlocks;
}

} // namespace ik

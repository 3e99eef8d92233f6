/*
 * Encodes a QImage into an in-memory JPEG with libjpeg, and writes an export picture together with
 * its "_S" thumbnail. EncodeJpeg converts the image to 24-bit RGB and passes it to compress.
 * compress sends libjpeg errors back to its own setjmp point through a longjmp. EncodeJpeg then
 * copies the buffer that libjpeg allocated into a QByteArray and frees it. WriteExportFiles writes
 * both files to save files and commits them only once both writes have succeeded.
 */
#include "mainwindow/commands/jpegexport.h"

#include <QFileInfo>
#include <QSaveFile>

#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "platform/savefile.h"

namespace {

// pub must stay the first member: libjpeg holds only a jpeg_error_mgr pointer, which onError casts
// back to the whole struct.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Takes the place of libjpeg's default error_exit, which would end the process; it jumps back to
// compress and never returns.
void onError(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(err->jump, 1);
}

// Warnings and trace messages are dropped rather than printed.
void onMessage(j_common_ptr) {}

// Kept apart from EncodeJpeg so that no object with a destructor lives across setjmp.
bool compress(const QImage& rgb, int quality, int dpi, unsigned char** buffer, unsigned long* size)
{
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.output_message = onMessage;
    // setjmp gives nonzero after onError jumps; destroying the struct releases libjpeg's working
    // memory, while *buffer is left for the caller to free.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    // Format_RGB888 stores R, G, B bytes per pixel, matching JCS_RGB with 3 components, so each
    // scan line is passed unchanged.
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Must follow in_color_space, which it reads; the JFIF fields are set after it so its defaults
    // do not replace them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1;  // dots per inch
    cinfo.X_density = static_cast<UINT16>(dpi);
    cinfo.Y_density = static_cast<UINT16>(dpi);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg's row type is non-const but it only reads input rows.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

bool EncodeJpeg(const QImage& image, int quality, int dpi, QByteArray* out)
{
    // The range is what the 16-bit density fields hold.
    if (image.isNull() || !out || dpi < 1 || dpi > 65535)
        return false;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        return false;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool ok = compress(rgb, quality, dpi, &buffer, &size);
    if (ok && buffer && size > 0)
        *out = QByteArray(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    // Freed even when compress failed after allocating; free(nullptr) does nothing.
    std::free(buffer);
    return ok && size > 0;
}

QString ExportThumbName(const QString& target)
{
    const QFileInfo fi(target);
    const QString suffix = fi.suffix();
    // "/a/b.tar.gz" has suffix "gz", so the stem is "/a/b.tar" and the result is "/a/b.tar_S.gz";
    // "/a/plain" gives "/a/plain_S".
    const QString stem = suffix.isEmpty() ? target : target.left(target.size() - suffix.size() - 1);
    return stem + QStringLiteral("_S") + (suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix);
}

bool WriteExportFiles(const QString& target, const QByteArray& picture, const QByteArray& thumbnail, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Each QSaveFile writes to a temporary file; one destroyed without commit discards it, so
    // early returns leave the targets untouched.
    QSaveFile main(target);
    QSaveFile thumb(ExportThumbName(target));
    if (!main.open(QIODevice::WriteOnly))
        return fail(main.errorString());
    if (!thumb.open(QIODevice::WriteOnly))
        return fail(thumb.errorString());
    QString why;
    // Both are written and flushed before either replaces its file.
    if (!savefile::writeAndFlush(main, picture, &why) || !savefile::writeAndFlush(thumb, thumbnail, &why)) {
        main.cancelWriting();
        thumb.cancelWriting();
        return fail(why);
    }
    // Both are complete: the picture first, then its thumbnail.
    if (!main.commit())
        return fail(main.errorString());
    // When this fails the picture is already replaced, and the old thumbnail stays.
    if (!thumb.commit())
        return fail(thumb.errorString());
    return true;
}

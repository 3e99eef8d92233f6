#pragma once
// Inside of the imaging kit: decoders, picture operations and the handle table. The exported
// entry points (ikexports.cpp) are thin wrappers over these; tests, the fuzz target and the bench
// link this core directly.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "platform/imagekit/ikapi.h"

namespace ik {

// What the header of a picture says.
struct Probe {
    int kind = IK_KIND_NONE;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;
    bool grey = false;       // decodes to one grey channel (a JPEG with one component)
};

// Reads a whole file (error 3 when it cannot be opened or read, 6 when it is over 1 GiB). With
// limit > 0 only the first limit bytes are read and *fileSize (when given) receives the full size.
int readFile(const QString& path, QByteArray* out, qint64 limit = 0, qint64* fileSize = nullptr);

// The start of a picture file: its first bytes, for a JPEG every marker segment up to and including
// the first scan's header (read from marker to marker by the segment lengths), else a fixed first
// part. Heads of recently asked files are kept (the bytes are shared, not copied) while the file
// keeps its identity, size and modification time, so that the calls a photo goes through read its
// start once; probe keeps what IKFileType made of it.
struct FileHead {
    QByteArray bytes;
    qint64 fileSize = 0;
    bool headersComplete = false;  // a JPEG's headers are all in bytes, or bytes is the whole file
    bool probed = false;
    int probeRc = 0;
    bool whole() const { return bytes.size() >= fileSize; }
    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(bytes.constData()); }
    size_t size() const { return size_t(bytes.size()); }
    Probe probe;  // what IKFileType found (valid when probed)
};
// Regular files only (error 3 otherwise, or when it cannot be read; 6 over 1 GiB). With fdOut, the
// open file is handed over on success (the caller closes it). useKept false reads the file even
// when its head is kept (and keeps the new one). Files changed in the last two seconds are not kept.
int readHead(const QString& path, FileHead* out, int* fdOut = nullptr, bool useKept = true);
// Keeps the probe of a head read by readHead for the following calls about the same file.
void rememberProbe(const QString& path, const FileHead& head, int rc, const Probe& p);
// Drops every kept head (tests).
void forgetHeads();

// Kind and size from the first bytes of a picture; 0 or an error code.
int probe(const uint8_t* data, size_t size, Probe* out);
// Decodes a picture. With fitLongSide > 0 a JPEG larger than that is decoded at the smallest DCT
// scale not below the fitted size and resampled, row by row as it is decoded, to fitSize(). The
// result is Format_RGB32, or Format_ARGB32_Premultiplied for a TIFF with an alpha channel. 0 or an
// error code; on error *out is left null.
int decode(const uint8_t* data, size_t size, int fitLongSide, QImage* out, Probe* probeOut = nullptr);

// The size of a width x height picture brought to longSide pixels on its long side, aspect kept,
// each computed side truncated (and at least 1).
QSize fitSize(int width, int height, int longSide);

// JPEG
bool isJpeg(const uint8_t* data, size_t size);
// fileSize: the size of the whole file when data is only its beginning (the headers).
int jpegProbe(const uint8_t* data, size_t size, Probe* out, size_t fileSize = 0);
// The same, reading the file's entropy-coded data from fd after the head (the file is never copied
// whole). A file of several scans (progressive) is read whole and decoded from memory, since its
// scans are counted before any is decoded.
int jpegDecodeFile(const FileHead& head, int fd, int fitLongSide, QImage* out, Probe* probeOut);
// exactFit false: stop at the DCT-scaled size (no resampling).
int jpegDecode(const uint8_t* data, size_t size, int fitLongSide, QImage* out, Probe* probeOut,
               bool exactFit = true);

// TIFF
bool isTiff(const uint8_t* data, size_t size);
// Walks the header and every directory of the chain (up to where it loops back) and refuses files
// whose structure is damaged (directories, or values the picture needs, outside the file; doubled
// tags; overlapping data; bad text values; contradicting colour tags) or whose picture data cannot
// hold the picture the size fields claim. Entries the picture does not need that are of an unknown
// type or lie outside the file are dropped, as libtiff drops them. 0 or an error code.
int tiffCheckStructure(const uint8_t* data, size_t size);
int tiffProbe(const uint8_t* data, size_t size, Probe* out);
// fitLongSide > 0: a reduced-resolution image of the file (a later directory marked as such) whose
// long side is not below it is decoded instead of the full picture, when there is one; the probe
// still describes the full picture.
int tiffDecode(const uint8_t* data, size_t size, QImage* out, Probe* probeOut, int fitLongSide = 0);

// Exif block of a JPEG: where it is and where its embedded JPEG thumbnail is.
struct ExifBlock {
    size_t tiffOffset = 0;
    size_t tiffLength = 0;
    size_t thumbOffset = 0;  // 0 when there is no thumbnail
    size_t thumbLength = 0;
};
// 0, IK_ERR_NO_EXIF, or IK_ERR_DAMAGED when the Exif block's directories are damaged.
int jpegExif(const uint8_t* data, size_t size, ExifBlock* out);

// Resampling of 32-bit rows from sw x sh to the dw x dh rows of dst, fed one source row at a time
// in order: area-averaging along an axis that shrinks, linear interpolation along one that grows.
class RowResampler {
public:
    RowResampler(int sw, int sh, QImage* dst);
    ~RowResampler();
    RowResampler(const RowResampler&) = delete;
    RowResampler& operator=(const RowResampler&) = delete;
    // Source row sy (in order, 4 bytes per pixel); writes every output row that it completes.
    void push(const uint8_t* row);

private:
    struct State;
    State* d;
};

// Picture operations. Each returns a null image when memory runs out.
QImage resized(const QImage& src, int width, int height);
// angle in 1/100 degree counter-clockwise; the mirrors are applied before the turn.
QImage rotated(const QImage& src, int angle, bool mirrorLeftRight, bool mirrorTopBottom);
QImage sharpened(const QImage& src, int amountPercent, int radiusTenths, int threshold);

// The 8-bit RGB pixels of an image, row by row without padding (alpha dropped).
QByteArray rgbBytes(const QImage& image);

// A new uninitialised image. Large ones sit on memory that the kernel may back with huge pages,
// so that filling a picture of many megabytes costs few page faults. Null when memory runs out.
QImage newImage(int width, int height, QImage::Format format);

// Memory for picture buffers and the decoders' own large buffers. Every such buffer is admitted
// here before it is allocated: with a limit set (0: none but the built-in ones), a buffer over it
// is refused and the call fails with IK_ERR_NO_MEMORY. largestAdmitted() is the largest buffer
// admitted since the last reset: tests and tools read it to see what a file cost.
void setMemoryLimit(size_t bytes);
size_t memoryLimit();
bool admitBuffer(uint64_t bytes);
size_t largestAdmitted();
void resetLargestAdmitted();

// Handle table: non-zero 32-bit ids.
uint32_t storeImage(QImage image);
bool lookupImage(uint32_t handle, QImage* out);
bool releaseImage(uint32_t handle);
int liveImageCount();

// The error status of the calling thread's last call.
void setError(int code);
int lastError();

} // namespace ik

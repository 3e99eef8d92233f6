#pragma once
// The imaging kit: a shared module (lib/velmora/libvelmora_imagekit.so) that decodes, resizes,
// rotates, sharpens, draws and captures pictures. The program binds it at run time by name
// (common/imagekit6.h); this header fixes the entry points, their records and the codes.
//
// Every argument and result is 32 bits wide except the path and pointer arguments. Paths are
// zero-terminated UTF-8. An image is a non-zero 32-bit handle into a table inside the module, owned
// by whoever received it and released with IKFreeMemory. A "device context" is a QPainter*.
#include <cstddef>
#include <cstdint>

extern "C" {

// Error codes of IKGetErrorStatus (0 = the last call succeeded; IKFreeMemory changes the status only
// when it fails).
enum IkError : int32_t {
    IK_OK = 0,
    IK_ERR_CANCELLED = 1,        // cancelled, nothing to do
    IK_ERR_NO_MEMORY = 2,        // not enough memory
    IK_ERR_FILE_READ = 3,        // the file could not be opened or read
    IK_ERR_UNKNOWN_FORMAT = 4,   // not a picture that can be read
    IK_ERR_DAMAGED = 5,          // picture data damaged or cut short
    IK_ERR_TOO_LARGE = 6,        // over the pixel limit, or size fields disagree with the data
    IK_ERR_BAD_HANDLE = 7,       // invalid image handle
    IK_ERR_BAD_ARGUMENT = 8,     // invalid argument
    IK_ERR_FILE_WRITE = 9,       // the file could not be written
    IK_ERR_DRAW = 10,            // drawing failed
    IK_ERR_CAPTURE = 11,         // capture from a device context failed
    IK_ERR_JPEG_VARIANT = 14,    // unsupported JPEG variant (12-bit, lossless, ...)
    IK_ERR_TIFF_VARIANT = 15,    // unsupported TIFF compression or layout
    IK_ERR_NO_EXIF = 16,         // no Exif information
    IK_ERR_INTERNAL = 17,        // internal error
};

// File kinds of IKFILEINFO::fileKind.
enum IkFileKind : int16_t {
    IK_KIND_NONE = 0,
    IK_KIND_JPEG = 4,             // baseline / extended sequential JPEG (JFIF or plain)
    IK_KIND_JPEG_PROGRESSIVE = 5, // progressive JPEG
    IK_KIND_TIFF_NONE = 8,        // TIFF, uncompressed
    IK_KIND_TIFF_PACKBITS = 9,    // TIFF, PackBits
    IK_KIND_TIFF_LZW = 10,        // TIFF, LZW
    IK_KIND_TIFF_DEFLATE = 11,    // TIFF, Deflate (Adobe or old)
    IK_KIND_TIFF_JPEG = 12,       // TIFF, JPEG (old or new style)
    IK_KIND_TIFF_CCITT = 13,      // TIFF, CCITT RLE / Group 3 / Group 4
    IK_KIND_TIFF_OTHER = 14,      // TIFF, any other compression libtiff decodes
    IK_KIND_JPEG_EXIF = 23,       // JPEG carrying Exif data (APP1 "Exif")
};

// The largest picture the kit accepts, in pixels.
constexpr int64_t IK_MAX_PIXELS = 200000000;

// File information of IKFileType.
struct IKFILEINFO {
    int16_t status;        // 0 on success, else the error code
    int16_t reserved0;
    int32_t bitsPerPixel;  // of the decoded picture: 8 (grey) or 24
    int32_t reserved1;
    int32_t width;         // offset 12
    int32_t height;        // offset 16
    int32_t reserved2[2];
    int16_t fileKind;      // offset 28, IkFileKind
    int16_t reserved3;
    uint32_t fileSize;     // offset 32, in bytes
    int32_t reserved4;
};

// Image information of IKGetImageType.
struct IKIMAGEINFO {
    int32_t reserved0[4];
    int32_t width;         // offset 16
    int32_t height;        // offset 20
    int32_t bitsPerPixel;  // 24, or 32 for a picture with an alpha channel
    int32_t reserved1;
};

// Exif information of IKJpegExifInfo. The thumbnail handle, when not 0, belongs to the caller.
struct IKEXIFINFO {
    int32_t hasExif;        // 1 when the file carries an Exif block
    int32_t tiffOffset;     // file offset of the Exif block's TIFF header
    int32_t tiffLength;     // its length in bytes
    int32_t thumbOffset;    // file offset of the embedded JPEG thumbnail, 0 when there is none
    int32_t thumbLength;
    uint8_t reserved[12388 - 20];
    uint32_t thumbnail;     // offset 12388: image handle of the decoded thumbnail, or 0
    int32_t thumbWidth;
    int32_t thumbHeight;
};

// Source and destination of IKResizeEx / IKRotationEx: two 32-bit words (handle, 0).
struct IKIMAGEREC {
    uint32_t handle;
    uint32_t reserved;
};

// Options of IKSharp (one unsharp-mask pass). A null pointer takes the defaults (80, 10, 2).
struct IKSHARPOPTIONS {
    int32_t amountPercent;  // strength, 1..500
    int32_t radiusTenths;   // blur radius in 1/10 pixel, 1..100
    int32_t threshold;      // smallest difference (0..255) that is sharpened
};

int32_t IKFileType(const char* path, int32_t reserved, IKFILEINFO* info);
// fitLongSide: 0 loads the full picture. A positive value says the caller will bring the picture
// to that long side; a JPEG is then decoded at the smallest DCT scale not below it.
uint32_t IKFileLoad(const char* path, int32_t fitLongSide, int32_t r1, int32_t r2, int32_t r3,
                    const char* p1, const char* p2, const char* p3);
int32_t IKJpegExifInfo(const char* path, IKEXIFINFO* info);
int32_t IKGetImageType(uint32_t image, IKIMAGEINFO* info);
uint32_t IKCopyImage(uint32_t image, int32_t reserved, const char* p1, const char* p2, const char* p3);
// mode -1: area-averaging when shrinking, smooth interpolation when enlarging.
int32_t IKResizeEx(IKIMAGEREC* src, IKIMAGEREC* dst, int32_t width, int32_t height, int32_t mode,
                   int32_t reserved, const char* p1, const char* p2, const char* p3);
// angle in 1/100 degree counter-clockwise; mirror flags: 0 false, non-zero (-1) true.
int32_t IKRotationEx(IKIMAGEREC* src, IKIMAGEREC* dst, int32_t angle, int32_t mirrorLeftRight,
                     int32_t mirrorTopBottom, int32_t mode, int32_t r1, int32_t r2, int32_t r3,
                     int32_t r4, int32_t r5, const char* p1, const char* p2, const char* p3);
uint32_t IKSharp(IKIMAGEREC* src, const IKSHARPOPTIONS* options, const char* p1, const char* p2,
                 const char* p3);
// Draws the image scaled into (left, top, right, bottom) of the painter (right/bottom exclusive).
int32_t IKImageOut(void* dc, uint32_t image, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   int32_t mode, int32_t r1, int32_t r2);
// A 24-bit image of the top-left width x height pixels of what the painter's device holds: a
// QImage, a QPixmap or a QWidget (a widget is rendered anew, so not from its own paint event).
uint32_t IKGetImageFromHdc(void* dc, int32_t width, int32_t height, int32_t bits);
int32_t IKFreeMemory(uint32_t image);
int32_t IKGetErrorStatus(void);

} // extern "C"

static_assert(offsetof(IKFILEINFO, status) == 0);
static_assert(offsetof(IKFILEINFO, width) == 12);
static_assert(offsetof(IKFILEINFO, height) == 16);
static_assert(offsetof(IKFILEINFO, fileKind) == 28);
static_assert(offsetof(IKFILEINFO, fileSize) == 32);
static_assert(offsetof(IKIMAGEINFO, width) == 16);
static_assert(offsetof(IKIMAGEINFO, height) == 20);
static_assert(offsetof(IKEXIFINFO, thumbnail) == 12388);
static_assert(sizeof(IKIMAGEREC) == 8);

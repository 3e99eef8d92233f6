#pragma once
// Small pictures made by the tests: JPEG (through Qt's writer), JPEG with an Exif block and an
// embedded thumbnail, and uncompressed TIFF with knobs to damage their structure.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <cstdint>

namespace fixtures {

// A w x h picture with a colour gradient and a few sharp edges.
QImage pattern(int w, int h);
QByteArray jpeg(const QImage& image, int quality = 90, bool progressive = false);

struct ExifOptions {
    QByteArray thumbnail;              // JPEG bytes of the embedded thumbnail, or empty
    uint32_t thumbLengthOverride = 0;  // non-zero: the length written into the directory
    uint32_t ifd0CountOverride = 0;    // non-zero: the value count of IFD0's entry
    uint16_t ifd0TypeOverride = 0;     // non-zero: the field type of IFD0's entry
    bool ifd1InsideIfd0 = false;       // the second directory's offset points into the first
};
// The JPEG with an APP1 Exif block inserted after SOI.
QByteArray withExif(const QByteArray& jpegBytes, const ExifOptions& options = {});

struct TiffOptions {
    int width = 4, height = 3;
    int declaredWidth = 0, declaredHeight = 0;  // non-zero: written instead of the real size
    int64_t stripByteCountDelta = 0;            // added to the written strip byte count
    bool loopToSelf = false;                    // the next-directory offset points to the first
    bool duplicateTag = false;                  // the width entry is written twice
    QByteArray dateTime;                        // when set, a DateTime entry (20 bytes incl. NUL)
    int reducedWidth = 0, reducedHeight = 0;    // non-zero: a second directory, a reduced image of
    QRgb reducedColour = 0xFF00FF00;            // this one colour, marked as reduced resolution
};
// An uncompressed 8-bit RGB TIFF (little-endian) of pattern(width, height).
QByteArray tiff(const TiffOptions& options = {});
QByteArray tiff(int width, int height);

// Writes bytes to a new file in the test's temporary folder and returns its path.
QString writeTemp(const QString& name, const QByteArray& bytes);

} // namespace fixtures

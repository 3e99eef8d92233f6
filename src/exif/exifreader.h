#pragma once
// Reading the Exif data of one photo into ExifData and the titles of its maker list into ExifTitles,
// or into the records of a picture.
#include <QByteArray>
#include <QString>

#include <functional>

#include "exif/exiftypes.h"

// How the reader treats a file: by the imaging kit's file kind (JPEG kinds 4, 5, 23; TIFF kinds
// 8 to 14), or, when the kit is not bound, by the file's first bytes.
enum class ExifFileClass { Other, Jpeg, Tiff };
ExifFileClass exifClassOfKitKind(int kitFileKind);
// Recognises FF D8 FF (JPEG), "II*\0" and "MM\0*" (TIFF) at the start of the bytes.
ExifFileClass exifClassOfBytes(const QByteArray& head);
// The file kind comes from IKFileType of the bound imaging kit. A function set here answers in its
// place (-1: as if the kit were not bound); nullptr goes back to the kit.
using ExifKitFileKindFn = std::function<int(const QString& path)>;
void setExifKitFileKind(ExifKitFileKindFn fn);
// The class of a file: the kit's file kind when the kit is bound, else its first bytes.
ExifFileClass exifFileClass(const QString& path);

// Reads the photo at path: ExifData is reset and filled, ExifTitles loaded for the maker group.
// Returns 1 when a TIFF header was read and IFD0 walked, else 0. Damaged data gives what could be
// read; nothing outside the data is ever read.
int ReadExifFile(const QString& path);
// The same into the given records (a picture's own); ExifData and ExifTitles are not touched.
int ReadExifFileInto(const QString& path, TExif& exif, TExifTitle& titles);
// The same over a whole file held in memory (fileSize for the file-size text; path for FILENM).
int ReadExifBytes(const QByteArray& fileBytes, ExifFileClass cls, const QString& path);

// The TIFF data of a JPEG: the APP1 bodies joined in file order. False when the file does not start
// with SOI or no start of scan follows the segments.
bool CopyJpegSegments(const QByteArray& file, QByteArray* out, uint8_t wantedMarker = 0xE1);

// Text helpers of the reader (also used by the tests).
QString ExposureTimeToText(uint32_t num, uint32_t den);  // throws ExifReadError for den 0
QString ColorSpaceToText(const QString& code);
QString GpsCoordToText(const uint32_t nums[3], const uint32_t dens[3]);
QString GpsTimeToText(const uint32_t nums[3], const uint32_t dens[3]);

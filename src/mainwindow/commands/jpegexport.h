#pragma once
// JPEG files of the page: the export picture and its small "_S" thumbnail, written with libjpeg.
#include <QByteArray>
#include <QImage>
#include <QString>

// The quality of exported pictures (the class library's default JPEG quality).
inline constexpr int kExportJpegQuality = 90;
// The long side of the thumbnail written beside an export.
inline constexpr int kExportThumbLongSide = 160;

// Compresses image as a baseline JFIF JPEG whose density is dpi dots per inch. False (out untouched)
// when image is null, dpi is outside 1..65535 or compression fails.
bool EncodeJpeg(const QImage& image, int quality, int dpi, QByteArray* out);

// The thumbnail's name for an export target: the target without its extension, "_S", then the
// target's extension ("/a/page.JPG" -> "/a/page_S.JPG").
QString ExportThumbName(const QString& target);

// Writes the export picture and its thumbnail. Each file is written under a temporary name in its
// folder and renamed over the old one only when complete, so a failed export leaves the files that
// were there. False (with *error set to a short reason for the log) when anything fails.
bool WriteExportFiles(const QString& target, const QByteArray& picture, const QByteArray& thumbnail,
                      QString* error = nullptr);

#pragma once
// Helpers shared by the Exif tests.
#include <QDir>
#include <QFile>
#include <QString>

#include "exif/exifreader.h"
#include "exif/exiftexts.h"
#include "platform/textvault.h"
#include "testenv.h"
#include "tiffwriter.h"

namespace exiftest {

// Fresh user folders with the default title and value-text working copies in the data folder.
inline void freshDefaults()
{
    testenv::resetUserFolders();
    QDir().mkpath(exifDataFolder());
    textvault::Write_Title(exifTitleFilePath());
    textvault::Write_Kubun(exifKubunFilePath());
    resetExifTextCache();
}

inline QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString dir = testenv::root() + QStringLiteral("/photos");
    QDir().mkpath(dir);
    const QString path = dir + u'/' + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    f.close();
    return path;
}

// Reads a TIFF structure wrapped in a JPEG file.
inline int readJpeg(const QByteArray& tiffData, const QString& name = QStringLiteral("t.jpg"))
{
    return ReadExifFile(writeFile(name, tiffw::jpegWithExif(tiffData)));
}

// Camera basics that give IFD0 a Make and a Model and point to an Exif IFD.
inline tiffw::Ifd camera(const QByteArray& make, tiffw::Ifd exif, const QByteArray& model = "Model X")
{
    tiffw::Ifd ifd0;
    ifd0.add(tiffw::ascii(0x010F, make)).add(tiffw::ascii(0x0110, model)).add(tiffw::subIfd(0x8769, std::move(exif)));
    return ifd0;
}

} // namespace exiftest

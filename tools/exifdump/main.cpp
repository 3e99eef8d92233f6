// exifdump: reads photos with the program's Exif reader and prints what it found, one item a line.
//
//   exifdump [--codes] FILE...
//   exifdump --missing FILE...
//
// Per file: "FILE=<path>", "GROUP=<maker group>", then every non-empty field as "<item key>=<value>"
// (line breaks inside a value shown as \n). With --codes every value-text lookup prints
// "SECTION[key]" in place of its text, so that decoded codes can be compared with other readers.
// With --missing only the value-text lookups that found no text are printed, one
// "<path>: SECTION[key]" line each (a file whose every code has its text prints nothing).
// The default title and value-text files are used, from a private data folder.
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

#include "exif/exifreader.h"
#include "exif/exiftexts.h"
#include "exif/exiftypes.h"
#include "platform/textvault.h"

namespace {
QString oneLine(QString v)
{
    v.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
    v.replace(u'\n', QLatin1String("\\n"));
    v.replace(u'\r', QLatin1String("\\n"));
    return v;
}
} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir data(QDir::tempPath() + QStringLiteral("/exifdump-XXXXXX"));
    if (!data.isValid()) {
        std::fprintf(stderr, "exifdump: cannot make a temporary folder\n");
        return 2;
    }
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QCoreApplication app(argc, argv);

    QStringList files;
    bool codes = false;
    bool missing = false;
    for (const QString& a : app.arguments().mid(1)) {
        if (a == QLatin1String("--codes"))
            codes = true;
        else if (a == QLatin1String("--missing"))
            missing = true;
        else
            files << a;
    }
    if (files.isEmpty() || (codes && missing)) {
        std::fprintf(stderr, "usage: exifdump [--codes | --missing] FILE...\n");
        return 2;
    }
    QDir().mkpath(exifDataFolder());
    textvault::Write_Title(exifTitleFilePath());
    textvault::Write_Kubun(exifKubunFilePath());
    setExifKubunCodeMode(codes);

    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    int status = 0;
    for (const QString& path : files) {
        if (!QFileInfo::exists(path)) {
            std::fprintf(stderr, "exifdump: %s: no such file\n", qPrintable(path));
            status = 1;
            continue;
        }
        QStringList misses;
        setExifKubunMissSink(missing ? &misses : nullptr);
        ReadExifFile(path);
        setExifKubunMissSink(nullptr);
        if (missing) {
            misses.removeDuplicates();
            for (const QString& m : misses)
                out << path << ": " << m << '\n';
            continue;
        }
        out << "FILE=" << path << '\n';
        out << "GROUP=" << ExifData.MakerGroup << '\n';
        for (const ExifFieldDef& f : kExifFields) {
            const QString& v = ExifData.*(f.member);
            if (!v.isEmpty() && qstrcmp(f.key, "MakerGroup") != 0)
                out << f.key << '=' << oneLine(v) << '\n';
        }
        if (ExifData.GpsAltitudeRef != 99)
            out << "GpsAltitudeRef=" << ExifData.GpsAltitudeRef << '\n';
    }
    return status;
}

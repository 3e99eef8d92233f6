/*
 * Reads and writes the main window's settings as text in an IniStore, parsing integers with
 * IniFile::parseInteger and falling back to the caller's default when a value is missing or not an
 * integer. The zoom percent is stored in section "Env" and converted to and from the zoom combo's
 * index. The first-start check uses a base key given by the caller rather than the product key.
 */
#include "mainwindow/window/mwsettings.h"


#include "platform/inifile.h"
#include "platform/inistore.h"

namespace mwenv {
namespace {
IniStore store() { return IniStore(kProductKey); }
const QString kEnv = QStringLiteral("Env");
const QString kExif = QStringLiteral("Exif");
} // namespace

// A missing value or one that is no integer gives def; any other integer but 0 reads as true, so
// "2" is true.
bool readBool(const QString& section, const QString& name, bool def)
{
    QString v;
    int n = 0;
    if (!store().read(section, name, &v) || !IniFile::parseInteger(v.trimmed(), &n))
        return def;
    return n != 0;
}

int readInt(const QString& section, const QString& name, int def)
{
    QString v;
    int n = 0;
    if (!store().read(section, name, &v) || !IniFile::parseInteger(v.trimmed(), &n))
        return def;
    return n;
}

namespace {
void writeInt(const QString& section, const QString& name, int v) { store().write(section, name, QString::number(v)); }
} // namespace

int ReadKavideskScale()
{
    const int v = readInt(kEnv, QStringLiteral("Scale"), 100);
    return v < 50 ? 100 : v;
}

void WrightKavideskScale(int zoom) { writeInt(kEnv, QStringLiteral("Scale"), zoom < 50 ? 75 : zoom); }

int zoomComboIndex(int zoom)
{
    switch (zoom) {
    case 125: return 0;
    case 100: return 1;
    case 75: return 2;
    case 50: return 3;
    default: return -1;
    }
}

int zoomFromComboIndex(int index)
{
    static const int z[] = {125, 100, 75, 50};
    // Indexes outside 0..3, including the -1 that zoomComboIndex gives for an unknown zoom, map
    // back to 100.
    return index >= 0 && index < 4 ? z[index] : 100;
}

void Inst2CntInc(const QString& baseKey, const QString& name, const QString& text)
{
    IniStore(baseKey).write(kEnv, name, text);
}

void FirstTimeCheck(const QString& baseKey)
{
    QString v;
    // A missing or empty marker counts as "0", so only an exact "1" skips the reset; the marker is
    // written afterwards, so the reset runs once per base key.
    if (!IniStore(baseKey).read(kEnv, QStringLiteral("Ver7.02"), &v) || v.isEmpty())
        v = QStringLiteral("0");
    if (v != QLatin1String("1")) {
        IniStore(baseKey).write(kEnv, QStringLiteral("ImageReadPath"), QString());
        Inst2CntInc(baseKey, QStringLiteral("Ver7.02"), QStringLiteral("1"));
    }
}

} // namespace mwenv

/*
 * Reads and writes the main window's values in the settings store, each call opening a fresh
 * IniStore on the product key or on a given base key. Whole numbers and flags are stored as text;
 * a flag is any whole number, with non-zero meaning true, and a missing or non-numeric value gives
 * the caller's default. Several width getters and setters apply the same floor on both sides. The
 * window placement is kept as ten comma-separated numbers, built by placementText and applied
 * back, clamped to the primary screen, by applyPlacementText.
 */
#include "mainwindow/mwsettings.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/inifile.h"
#include "platform/inistore.h"
#include "platform/specialfolders.h"

namespace mwenv {
namespace {
IniStore store() { return IniStore(kProductKey); }
const QString kEnv = QStringLiteral("Env");
const QString kExif = QStringLiteral("Exif");
} // namespace

bool readBool(const QString& section, const QString& name, bool def)
{
    QString v;
    int n = 0;
    // The text is trimmed first, so " 0 " reads as false, while "yes" falls back to def.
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

void writeBool(const QString& section, const QString& name, bool v)
{
    store().write(section, name, v ? QStringLiteral("1") : QStringLiteral("0"));
}

void writeInt(const QString& section, const QString& name, int v) { store().write(section, name, QString::number(v)); }

int ReadKavideskScale()
{
    const int v = readInt(kEnv, QStringLiteral("Scale"), 100);
    // Values under 50 count as unset, so a stored 30 reads back as 100.
    return v < 50 ? 100 : v;
}

// A zoom under 50 is stored as 75, not the 100 that the reader falls back to.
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
    // Any index outside 0..3, including the -1 from zoomComboIndex, gives 100.
    return index >= 0 && index < 4 ? z[index] : 100;
}

void Inst2CntInc(const QString& baseKey, const QString& name, const QString& text)
{
    IniStore(baseKey).write(kEnv, name, text);
}

void FirstTimeCheck(const QString& baseKey)
{
    QString v;
    // A missing or empty marker counts as "0", so only an exact "1" skips the reset.
    if (!IniStore(baseKey).read(kEnv, QStringLiteral("Ver7.02"), &v) || v.isEmpty())
        v = QStringLiteral("0");
    if (v != QLatin1String("1")) {
        // Clears the folder so that ReadEnvImageReadPath picks its default again, then writes the
        // marker so the reset happens once per base key.
        IniStore(baseKey).write(kEnv, QStringLiteral("ImageReadPath"), QString());
        Inst2CntInc(baseKey, QStringLiteral("Ver7.02"), QStringLiteral("1"));
    }
}

bool ReadEnvExifPanelSize() { return readBool(kEnv, QStringLiteral("ExifPanelSize"), true); }
void WriteEnvExifPanelSize(bool v) { writeBool(kEnv, QStringLiteral("ExifPanelSize"), v); }
// The width never goes below 230, on reading or writing; a stored 100 reads as 230.
int ReadEnvExifPnlWidth() { return std::max(230, readInt(kEnv, QStringLiteral("ExifPnlWidth"), 230)); }
void WriteEnvExifPnlWidth(int v) { writeInt(kEnv, QStringLiteral("ExifPnlWidth"), std::max(230, v)); }
bool ReadEnvToolPanelSize() { return readBool(kEnv, QStringLiteral("ToolPanelSize"), true); }
void WriteEnvToolPanelSize(bool v) { writeBool(kEnv, QStringLiteral("ToolPanelSize"), v); }
int ReadEnvToolPnlWidth()
{
    const int v = readInt(kEnv, QStringLiteral("ToolPnlWidth"), 236);
    // 235 or less becomes 236, so 236 is the smallest width kept.
    return v <= 235 ? 236 : v;
}
void WriteEnvToolPnlWidth(int v) { writeInt(kEnv, QStringLiteral("ToolPnlWidth"), v <= 235 ? 236 : v); }
bool ReadEnvPnlImageListSize() { return readBool(kEnv, QStringLiteral("PnlImageListSize"), true); }
void WriteEnvPnlImageListSize(bool v) { writeBool(kEnv, QStringLiteral("PnlImageListSize"), v); }
bool ReadEnvKantanDesign() { return readBool(kEnv, QStringLiteral("KantanDesign"), true); }
unsigned ReadEnvPaperWakuColor() { return static_cast<unsigned>(readInt(kEnv, QStringLiteral("PaperWakuColor"), 0xA0F3F3)); }

QString ReadEnvImageReadPath(const QString& baseKey)
{
    const IniStore s(baseKey);
    QString v;
    s.read(kEnv, QStringLiteral("ImageReadPath"), &v);
    // toUpper makes the check case-insensitive, so a stored "c:\" also counts as unset.
    if (!v.isEmpty() && v.toUpper() != QLatin1String("C:\\"))
        return v;
    // Uses SampleImage under the program folder, or else creates Velmora/Image under My Documents.
    // The chosen folder is written back so later reads return it.
    QString folder = SpecialFolders::programFolder() + QStringLiteral("SampleImage/");
    if (!QDir(folder).exists()) {
        folder = SpecialFolders::myDocuments() + QStringLiteral("Velmora/Image/");
        QDir().mkpath(folder);
    }
    s.write(kEnv, QStringLiteral("ImageReadPath"), folder);
    return folder;
}

int ReadExifTitleWidth()
{
    const int v = readInt(kExif, QStringLiteral("TitleWidth"), 29);
    // Under 10 reads as 29, and the writer maps the same way.
    return v < 10 ? 29 : v;
}
void WriteExifTitleWidth(int v) { writeInt(kExif, QStringLiteral("TitleWidth"), v < 10 ? 29 : v); }
int ReadExifKoumokuWidth()
{
    const int v = readInt(kExif, QStringLiteral("KoumokuWidth"), 38);
    return v < 10 ? 38 : v;
}
void WriteExifKoumokuWidth(int v) { writeInt(kExif, QStringLiteral("KoumokuWidth"), v < 10 ? 38 : v); }
bool ReadExifTitleOn() { return readBool(kExif, QStringLiteral("Title"), true); }
bool ReadExifULine() { return readBool(kExif, QStringLiteral("ULine"), true); }
bool ReadExif1Gyou() { return readBool(kExif, QStringLiteral("1Gyou"), false); }
bool ReadExifWidthAuto() { return readBool(kExif, QStringLiteral("Width_Auto"), false); }

QString placementText(const QWidget* w)
{
    // Uses normalGeometry so that a maximized window keeps its restored size, and geometry when
    // that rect is invalid.
    const QRect r = w->normalGeometry().isValid() ? w->normalGeometry() : w->geometry();
    // Show state 3 is maximized, 2 minimized and 1 otherwise. The last four fields are left, top,
    // right and bottom, with right and bottom one past the edge. An 800x600 window at (10,20)
    // gives "0,1,-1,-1,-1,-1,10,20,810,620".
    const int show = w->isMaximized() ? 3 : (w->isMinimized() ? 2 : 1);
    return QStringLiteral("0,%1,-1,-1,-1,-1,%2,%3,%4,%5")
        .arg(show).arg(r.left()).arg(r.top()).arg(r.left() + r.width()).arg(r.top() + r.height());
}

bool applyPlacementText(QWidget* w, const QString& text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() != 10)
        return false;
    int n[10];
    for (int i = 0; i < 10; ++i)
        if (!IniFile::parseInteger(parts[i].trimmed(), &n[i]))
            return false;
    // QRect corners are inclusive, so 1 is taken off right and bottom: 10,20,810,620 gives an 800
    // by 600 rect.
    QRect r(QPoint(n[6], n[7]), QPoint(n[8] - 1, n[9] - 1));
    // Keep the window on a screen of this desktop, at its minimum size or more.
    if (QScreen* sc = QGuiApplication::primaryScreen()) {
        const QRect avail = sc->availableGeometry();
        // The size is raised to the window's minimum and capped at the available area, unless the
        // minimum is larger.
        r.setWidth(std::min(std::max(r.width(), w->minimumWidth()), std::max(avail.width(), w->minimumWidth())));
        r.setHeight(std::min(std::max(r.height(), w->minimumHeight()), std::max(avail.height(), w->minimumHeight())));
        // Right and bottom are moved in before left and top, so a rect still wider than the screen
        // keeps its left edge on screen.
        if (r.right() > avail.right()) r.moveRight(avail.right());
        if (r.bottom() > avail.bottom()) r.moveBottom(avail.bottom());
        if (r.left() < avail.left()) r.moveLeft(avail.left());
        if (r.top() < avail.top()) r.moveTop(avail.top());
    }
    w->setGeometry(r);
    // Only maximized is restored; a stored 2 (minimized) opens as a normal window.
    if (n[1] == 3)
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
    return true;
}

void SaveWindowPlacement(const QWidget* w)
{
    store().write(QStringLiteral("Windows"), QStringLiteral("Velmora"), placementText(w));
}

void LoadWindowPlacement(QWidget* w)
{
    QString v;
    store().read(QStringLiteral("Windows"), QStringLiteral("Velmora"), &v);
    if (v.isEmpty())
        v = QStringLiteral("0,1,-1,-1,-1,-1,-3,0,1770,959");
    // Only the first 300 characters of the stored text are parsed.
    applyPlacementText(w, v.left(300));
}

} // namespace mwenv

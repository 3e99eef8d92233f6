/*
 * Manages the text files the program reads from a folder. Each .txt name has a protected .dat form
 * and a .tmp working copy, both named from it by textvault::withExtension. MakeDatFiles rebuilds a
 * missing .dat from a built-in default writer, opens each .dat and checks its .tmp. When the .dat
 * cannot be used, it writes the default text straight into the .tmp. The other functions list the
 * file sets and delete the .dat or .tmp files named by them.
 */
#include "mainwindow/window/textfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/inifile.h"
#include "platform/textvault.h"

namespace textfiles {

QStringList mainTextFiles()
{
    return {QStringLiteral("ER.txt"), QStringLiteral("CH.txt"), QStringLiteral("EXT01.txt"), QStringLiteral("EXK01.txt")};
}

QStringList itemSetFiles()
{
    QStringList l{QStringLiteral("EXE01.txt"), QStringLiteral("EXE99.txt")};
    // Zero padding to two digits gives EXE02.txt up to EXE08.txt, after EXE01 and EXE99: nine
    // names in all.
    for (int i = 2; i <= 8; ++i)
        l << QStringLiteral("EXE%1.txt").arg(i, 2, 10, QLatin1Char('0'));
    return l;
}

// The four main files plus the nine item-set files, 13 names.
QStringList rebuildSet()
{
    return QStringList{QStringLiteral("CH.txt"), QStringLiteral("ER.txt"), QStringLiteral("EXT01.txt"),
                       QStringLiteral("EXK01.txt")} + itemSetFiles();
}

QString datPath(const QString& folder, const QString& txtName)
{
    return textvault::withExtension(folder + txtName, QStringLiteral(".dat"));
}

QString tmpPath(const QString& folder, const QString& txtName)
{
    return textvault::withExtension(folder + txtName, QStringLiteral(".tmp"));
}

namespace {
// An empty writer fails before touching any file. The plain .txt is removed whether or not writing
// and protecting it succeeded, so only the protected form is left.
bool rebuildDat(const QString& folder, const QString& txtName, const DefaultWriter& writer)
{
    if (!writer)
        return false;
    const QString txt = folder + txtName;
    bool ok = writer(txt) && textvault::ParamFileSec(txt);
    QFile::remove(txt);
    return ok;
}

// Only the four main files have a default text. Any other name, such as an item-set file, gets an
// empty writer, which makes rebuilding and the fallback fail.
DefaultWriter writerFor(const QString& name)
{
    if (name == QLatin1String("ER.txt")) return &textvault::Write_ErrorMsg;
    if (name == QLatin1String("CH.txt")) return &textvault::Write_Caption_Hin;
    if (name == QLatin1String("EXT01.txt")) return &textvault::Write_Title;
    if (name == QLatin1String("EXK01.txt")) return &textvault::Write_Kubun;
    return {};
}
} // namespace

// A symlink counts as present even when its target is gone, so it is not rebuilt over. The
// rebuild's result is not checked: whether the .dat opens afterwards decides the outcome. kept is
// only ever set to true, so the caller starts it at false.
bool prepareWorkingCopy(const QString& folder, const QString& txtName, const DefaultWriter& writer, bool* kept)
{
    const QString dat = datPath(folder, txtName);
    const QFileInfo there(dat);
    if (!there.exists() && !there.isSymLink())
        rebuildDat(folder, txtName, writer);
    if (textvault::ParamFileDeSec(dat)) {
        // Text in any code the reader decodes without loss is read as it is; text that is not (invalid
        // bytes, cut short, binary) is damaged like a protected file that cannot be opened.
        if (IniFile(tmpPath(folder, txtName)).decodedWithoutLoss())
            return true;
    } else if (!QFileInfo::exists(dat) && !QFileInfo(dat).isSymLink()) {
        // The .dat is still absent after the rebuild, so there is nothing to keep and no fallback
        // is tried.
        return false;
    }
    // The protected file is damaged or no file to read: it stays as it is (the user may still want
    // it), and this run reads the default text.
    if (kept)
        *kept = true;
    return writer && writer(tmpPath(folder, txtName));
}

bool MakeDatFiles(const QString& folder, QStringList* kept)
{
    QDir().mkpath(folder);
    bool all = true;
    for (const QString& name : mainTextFiles()) {
        bool k = false;
        // The call comes before && so that every file is prepared even after an earlier one
        // failed.
        all = prepareWorkingCopy(folder, name, writerFor(name), &k) && all;
        if (k && kept)
            kept->append(name);
    }
    return all;
}

void DeleteDatFiles(const QString& folder)
{
    QDir().mkpath(folder);
    for (const QString& name : rebuildSet())
        QFile::remove(datPath(folder, name));
}

// Matching against the folder listing without regard to case finds a working copy whose letter
// case differs. Hidden and system files count too.
bool TempFileExist(const QString& folder)
{
    const QDir d(folder);
    const QStringList entries = d.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : rebuildSet()) {
        const QString tmp = QFileInfo(tmpPath(folder, name)).fileName();
        for (const QString& e : entries)
            if (e.compare(tmp, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

// The name deleted is the one in the listing, so a differently cased copy found by TempFileExist
// is removed as it stands.
void CaptionHintReSet(const QString& folder)
{
    if (!TempFileExist(folder))
        return;
    const QDir d(folder);
    const QStringList entries = d.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : rebuildSet()) {
        const QString tmp = QFileInfo(tmpPath(folder, name)).fileName();
        for (const QString& e : entries)
            if (e.compare(tmp, Qt::CaseInsensitive) == 0)
                QFile::remove(folder + e);
    }
}

// Only the caption and error-message working copies go; their .dat files stay.
void CaptionHintDelete(const QString& folder)
{
    for (const char* n : {"CH.txt", "ER.txt"})
        QFile::remove(tmpPath(folder, QLatin1String(n)));
}

// Removes the title, category and item-set working copies and leaves their .dat files in place.
void ExifWorkingCopiesDelete(const QString& folder)
{
    QStringList names{QStringLiteral("EXT01.txt"), QStringLiteral("EXK01.txt")};
    names += itemSetFiles();
    for (const QString& n : names)
        QFile::remove(tmpPath(folder, n));
}

} // namespace textfiles

/*
 * Resolves the program's folders from the platform's special folders, builds temporary and
 * numbered folder names, and picks apart '/'-separated paths by scanning back from their end,
 * where any part that holds a dot counts as a file name. Upper-casing keeps each character's
 * length, so extensions compare in any letter case. GetSpecialFolderPath is the base of the data
 * and documents folders, and MakeUniqueFolderName repeats MakeNumberedName until the file system
 * reports no such folder. Nothing reports errors: an unknown id, a month or day out of range, or
 * no private temporary folder gives an empty text.
 */
#include "common/files.h"

#include "platform/specialfolders.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>

#include <cstdint>

namespace {

// Appended both to the data root and to the documents folder, and it carries its own trailing '/'.
const QString kProductFolder = QStringLiteral("Velmora/");

// A drive letter followed by ':' at the start of a path (paths stored on Windows).
bool isDriveColon(const QString& path, qsizetype i)
{
    // Only index 1 after an ASCII letter counts, so "C:" marks a drive, while a ':' anywhere else
    // is kept as an ordinary character of a name.
    return i == 1 && path.size() >= 2 && path[0].isLetter() && path[0].unicode() < 128;
}

QString stripOneSlash(const QString& path)
{
    // Removes at most one trailing '/', so "a//" becomes "a/".
    return path.endsWith(u'/') ? path.left(path.size() - 1) : path;
}

} // namespace

QString GetSpecialFolderPath(int id, bool create)
{
    QString path;
    // Masks off the create flag so that an id carrying it still matches its case; the flag is
    // checked again before creating.
    switch (id & ~CSIDL_FLAG_CREATE) {
    case CSIDL_PERSONAL:
        path = SpecialFolders::myDocuments();
        break;
    case CSIDL_COMMON_DOCUMENTS: {
        // The data folder is "<this folder>/Velmora/"; it lies per user in the XDG data folder.
        const QString data = SpecialFolders::dataFolder();
        // The data folder ends with the product folder, so dropping its slash and taking the
        // parent gives the folder above it: "/x/Velmora/" gives "/x".
        path = QFileInfo(stripOneSlash(data)).path();
        break;
    }
    default:
        return QString();
    }
    // Both cases come back without a trailing '/', which callers such as GetCommonDataFolder add
    // back themselves.
    path = stripOneSlash(path);
    // The result of mkpath is not checked: a folder that could not be made still yields its path.
    if (create || (id & CSIDL_FLAG_CREATE))
        QDir().mkpath(path);
    return path;
}

// Adds the product folder back onto the parent found above, giving the data folder itself with its
// trailing '/'.
QString GetCommonDataFolder() { return GetSpecialFolderPath(CSIDL_COMMON_DOCUMENTS, false) + u'/' + kProductFolder; }

static QString documentsSubFolder(const char* sub)
{
    const QString docs = GetSpecialFolderPath(CSIDL_PERSONAL, false);
    return docs + u'/' + kProductFolder + QLatin1String(sub) + u'/';
}

QString GetSnapShotFolder() { return documentsSubFolder("SnapShot"); }
QString GetLayoutFolder() { return documentsSubFolder("Layout"); }
QString GetImageFolder() { return documentsSubFolder("Image"); }

QString GetSampleLayoutFolder() { return SpecialFolders::programFolder() + QStringLiteral("SampleLayOut/"); }
QString GetSampleImageFolder() { return SpecialFolders::programFolder() + QStringLiteral("SampleImage/"); }
QString GetPaperFolder() { return SpecialFolders::programFolder() + QStringLiteral("Paper/"); }

QString ExtractFileExt(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot before the last '/' lies in a folder name, so "/a.b/c" has no extension, while
    // "/a/.cfg" gives ".cfg".
    if (dot < 0 || dot < slash)
        return QString();
    return path.mid(dot);
}

QString MakeTempFileName(const QString& name)
{
    // Only the private folder will do: a fixed name in the shared temporary folder could be taken
    // over by another user before this process writes it.
    const QString folder = SpecialFolders::tempFolder();
    // Having no private folder and having one that is the shared temporary folder are both
    // refused.
    if (folder.isEmpty() || QDir(folder) == QDir(QDir::tempPath()))
        return QString();
    // Keeps the last part of name and cuts it at its last dot: "/x/photo.jpg" gives "photo", so
    // the result is the folder followed by "photo.tmp".
    QString file = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = file.lastIndexOf(u'.');
    if (dot >= 0)
        file.truncate(dot);
    return folder + file + QStringLiteral(".tmp");
}

bool IsTmpFileExt(const QString& name)
{
    // Upper-casing the extension lets ".tmp", ".Tmp" and ".TMP" all match.
    return UpperCaseMbcs(ExtractFileExt(name)) == QLatin1String(".TMP");
}

bool IsJpegOrTiffFile(const QString& name)
{
    const QString ext = UpperCaseMbcs(ExtractFileExt(name));
    // ".TIFF" and ".JPE" match none of these and give false.
    return ext == QLatin1String(".JPG") || ext == QLatin1String(".JPEG") || ext == QLatin1String(".TIF");
}

QString AddTrailingBackslash(const QString& path)
{
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

QString GetLastFolderName(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QString p = stripOneSlash(path);
    if (p.size() < 2)
        return QString();
    QString name;
    bool hasDot = false;
    // Scans backwards collecting characters; dots set hasDot but are never kept. At each '/' a
    // dotted part is thrown away as a file name, while an undotted one ends the scan, so
    // "/a/b/pic.jpg" gives "b".
    for (qsizetype i = p.size() - 1; i >= 0; --i) {
        const QChar c = p[i];
        if (c == u'.') {
            hasDot = true;
        } else if (c == u':' && isDriveColon(p, i)) {
            // A drive colon reached before any undotted part means there is no folder below the
            // drive: "C:/" and "C:/x.jpg" both give an empty text.
            return QString();
        } else if (c == u'/') {
            if (!hasDot)
                break;
            name.clear();
            hasDot = false;
        } else {
            name.prepend(c);
        }
    }
    return name;
}

QString GetUpperFolderPath(const QString& path)
{
    const QString p = stripOneSlash(path);
    if (p.size() < 2)
        return QString();
    QString name;
    bool hasDot = false;
    // Same backward scan as GetLastFolderName: the '/' in front of the first undotted part is
    // where the parent ends, so "/a/b/pic.jpg" and "/a/b/" both give "/a/".
    for (qsizetype i = p.size() - 1; i >= 0; --i) {
        const QChar c = p[i];
        if (c == u'.') {
            hasDot = true;
        } else if (c == u'/') {
            if (!hasDot)
                return p.left(i) + u'/';
            name.clear();
            hasDot = false;
        } else {
            name.prepend(c);
        }
    }
    return name;
}

QString MakeNumberedName(const QString& name)
{
    if (name.isEmpty())
        return QString();
    const QString n = stripOneSlash(name);
    // Only the last "(" and the last ")" are looked at, and only when the "(" comes first.
    const qsizetype close = n.lastIndexOf(u')');
    const qsizetype open = n.lastIndexOf(u'(');
    if (close >= 0 && open >= 0 && open < close) {
        const QString between = n.mid(open + 1, close - open - 1);
        bool ok = false;
        const qlonglong number = between.toLongLong(&ok, 10);
        // The INT64_MAX test keeps number + 1 from overflowing. Text that is not a whole number,
        // such as "Photo(x)", falls through and gets "(1)" appended.
        if (ok && !between.isEmpty() && number < INT64_MAX)
            return n.left(open) + u'(' + QString::number(number + 1) + QStringLiteral(")/");
    }
    return n + QStringLiteral("(1)/");
}

QString MakeUniqueFolderName(const QString& base)
{
    QString name = base;
    // Each turn counts one further; the limit only guards against a file system that answers
    // "exists" for everything.
    for (int guard = 0; guard < 1000000 && !name.isEmpty() && QFileInfo(stripOneSlash(name)).exists(); ++guard)
        name = MakeNumberedName(name);
    // The exists test strips the '/' that each numbered name carries. The result ends with exactly
    // one '/' whichever turn ended the loop.
    return AddTrailingBackslash(name);
}

QString UpperCaseMbcs(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid surrogate pair is upper-cased as one code point. If its upper case would fit in
        // a single unit, the original pair is kept, so the length never changes.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t up = QChar::toUpper(QChar::surrogateToUcs4(c, text[i + 1]));
            if (QChar::requiresSurrogates(up)) {
                out += QChar(QChar::highSurrogate(up));
                out += QChar(QChar::lowSurrogate(up));
            } else {
                out += text.mid(i, 2);
            }
            ++i;
            continue;
        }
        const char32_t up = QChar::toUpper(c.unicode());
        // Likewise, a single unit whose upper case lies beyond the basic plane stays as it was.
        out += QChar::requiresSurrogates(up) ? c : QChar(static_cast<char16_t>(up));
    }
    return out;
}

QString ZeroPadNumber(int n, int width)
{
    if (width <= 0)
        return QString();
    const QString s = QString(width, u'0') + QString::number(n);
    // Prepending width zeros and then keeping the rightmost width characters both pads and
    // truncates: 7 with width 3 gives "0007", then "007".
    return s.right(width);
}

QString GetMonthNameEn(int month)
{
    static const char* const names[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
    // month is counted from 1, hence the index month - 1.
    return (month >= 1 && month <= 12) ? QLatin1String(names[month - 1]) : QString();
}

QString GetMonthAbbrEn(int month)
{
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return (month >= 1 && month <= 12) ? QLatin1String(names[month - 1]) : QString();
}

QString GetWeekdayName(int day, bool english)
{
    if (day < 1 || day > 7)
        return QString();
    static const char* const en[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    // The calendar's one-character day names (Sunday first), a fixed part of the calendar itself.
    static const char16_t ja[] = {u'\u65E5', u'\u6708', u'\u706B', u'\u6C34', u'\u6728', u'\u91D1', u'\u571F'};
    // Days 1..7 map to indexes 0..6 of either table.
    return english ? QString(QLatin1String(en[day - 1])) : QString(QChar(ja[day - 1]));
}

void FillFontComboBox(QComboBox* box, const QString& fontName)
{
    if (!box)
        return;
    const QStringList families = QFontDatabase::families();
    // Families beginning with '@' are vertical-writing variants and are left out of the list.
    for (const QString& f : families)
        if (!f.startsWith(u'@'))
            box->addItem(f);
    // The box is not cleared first, so sorting after adding mixes any items already in it among
    // the new ones.
    box->model()->sort(0);
    SelectComboItemByText(box, fontName);
}

void SelectComboItemByText(QComboBox* box, const QString& text)
{
    if (!box)
        return;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) == text) {
            box->setCurrentIndex(i);
            return;
        }
    // With no match, item 0 is chosen, or -1 (no selection) when the box is empty.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

void SelectComboItemByNumber(QComboBox* box, int n) { SelectComboItemByText(box, QString::number(n)); }

void InstallFontSubstitutions()
{
    // The static flag makes every later call return at once, so the substitutions are inserted
    // only the first time.
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString gothic = QStringLiteral("IPAGothic");
    const QString pgothic = QStringLiteral("IPAPGothic");
    const QString mincho = QStringLiteral("IPAMincho");
    const QString pmincho = QStringLiteral("IPAPMincho");
    // Each entry's to refers to one of the four local family names above, which outlive the loop
    // that reads them. Windows faces appear in both their full-width and ASCII spellings, so
    // either stored form is mapped.
    const struct {
        const char16_t* face;
        const QString& to;
    } map[] = {
        {u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF", gothic},          // MS Gothic, full-width name
        {u"MS Gothic", gothic},
        {u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", pgothic},   // MS PGothic, full-width name
        {u"MS PGothic", pgothic},
        {u"MS UI Gothic", pgothic},
        {u"\uFF2D\uFF33 \u660E\u671D", mincho},                      // MS Mincho, full-width name
        {u"MS Mincho", mincho},
        {u"\uFF2D\uFF33 \uFF30\u660E\u671D", pmincho},               // MS PMincho, full-width name
        {u"MS PMincho", pmincho},
        {u"\u30E1\u30A4\u30EA\u30AA", pgothic},                      // Meiryo
        {u"Meiryo", pgothic},
        {u"Meiryo UI", pgothic},
        {u"\u6E38\u30B4\u30B7\u30C3\u30AF", pgothic},                // Yu Gothic
        {u"Yu Gothic", pgothic},
        {u"Yu Gothic UI", pgothic},
        {u"\u6E38\u660E\u671D", pmincho},                            // Yu Mincho
        {u"Yu Mincho", pmincho},
        {u"MS Sans Serif", pgothic},
        {u"MS Shell Dlg", pgothic},
        {u"MS Shell Dlg 2", pgothic},
    };
    // fromUtf16 turns each null-terminated face into a QString for insertSubstitution.
    for (const auto& m : map)
        QFont::insertSubstitution(QString::fromUtf16(m.face), m.to);
}

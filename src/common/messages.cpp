#include "common/messages.h"

#include "common/globals.h"
#include "platform/inifile.h"
#include "platform/specialfolders.h"
#include "platform/textvault.h"
#include "platform/uiservices.h"

#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

// The codes of the catalogue by section, as ranges of numbers.
struct CodeRange {
    const char* section;
    int first;
    int last;
    bool hasAccessor = true;
};

constexpr CodeRange kCodeRanges[] = {
    {"COMMON", 1, 11},
    {"COMMON", 13, 15},
    {"COMMON", 122, 122},
    {"F_KAVIDESK", 17, 19},
    {"F_KAVIDESK", 22, 24},
    {"F_KAVIDESK", 38, 40},
    {"CONSTANT", 50, 50},
    {"CONTACT", 51, 51},
    {"FormDesign", 52, 57},
    {"LibIK5", 59, 76},
    {"LibPrint", 77, 77},
    {"FileGets2", 79, 80},
    {"FrmFileGets2", 201, 204},
    {"GetDir", 81, 85},
    {"MisinmeFileGet", 86, 88},
    {"FrmVelmora", 89, 107},
    {"Common", 110, 116},
    // Read by their windows through ReadErrorMessage, without an accessor.
    {"ALLFORM", 2, 2, false},
    {"F_KAVIDESK", 41, 41, false},
    {"FrmKantanDesign", 120, 121, false},
    {"FrmVelmora", 108, 109, false},
    {"FrmVelmora", 130, 134, false},
    {"FrmVelmora", 136, 137, false},
    {"FrmVelmora", 140, 140, false},
    {"LibPrint", 78, 78, false},
};

// A failed read shows "ReadError" once per outermost accessor or builder call: a builder that reads
// four codes from a missing catalogue shows one box, not four.
int g_readDepth = 0;
bool g_readFailed = false;

class ReadScope {
public:
    ReadScope()
    {
        if (g_readDepth++ == 0)
            g_readFailed = false;
    }
    ~ReadScope()
    {
        if (--g_readDepth == 0 && g_readFailed) {
            g_readFailed = false;
            showError(QStringLiteral("ReadError"));
        }
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
};

// The catalogue is a few kilobytes; anything beyond this is not a catalogue.
constexpr qint64 kMaxCatalogBytes = 4 * 1024 * 1024;

// The catalogue as read: its sections and values, and what they came from (the working copy's bytes,
// or the text that stands for a working copy that is gone).
struct Catalog {
    IniFile ini;
    bool fromFile = false;
    QByteArray bytes;
    QString standIn;
    // The text as read (for the reading of sections repeated under one name).
    QString text() const { return fromFile ? IniFile::decodeText(bytes) : standIn; }
};

// Reads the working copy (UTF-8, or CP932 when the bytes are not UTF-8), or what stands for it when
// it is gone. False when it cannot be opened or read, or is far too large to be a catalogue. The
// working copy is read at every lookup; it is decoded and parsed again only when its bytes changed.
bool loadCatalog(Catalog* catalog)
{
    const QString path = messages::catalogPath();
    // A working copy removed while the program runs: the catalogue it was made from, or the built-in one.
    if (!QFileInfo(path).exists()) {
        catalog->standIn = textvault::textInPlaceOfWorkingCopy(path);
        catalog->ini = IniFile::fromText(catalog->standIn);
        return true;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxCatalogBytes)
        return false;
    catalog->bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    catalog->fromFile = true;
    catalog->ini = IniFile::fromFileBytes(path, catalog->bytes);
    return true;
}

bool isSectionHeader(const QString& trimmedLine, QString* name)
{
    if (!trimmedLine.startsWith(u'['))
        return false;
    const qsizetype close = trimmedLine.indexOf(u']');
    if (close <= 0)
        return false;
    *name = trimmedLine.mid(1, close - 1).trimmed();
    return true;
}

// The value of a key that is not in the first section of the name but in a later one whose name
// differs only in case ("COMMON" and "Common"): the bodies of all such sections are read as one.
QString readFromRepeatedSections(const Catalog& catalog, const QString& section, const QString& key)
{
    int matches = 0;
    for (const QString& s : catalog.ini.readSections())
        if (s.compare(section, Qt::CaseInsensitive) == 0)
            ++matches;
    if (matches < 2)
        return QString();

    // Lines end the way the INI reader ends them: CR LF, LF or CR alone.
    QString lines = catalog.text();
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(u'\r', u'\n');

    QString merged = QStringLiteral("[") + section + QStringLiteral("]\n");
    bool inSection = false;
    for (QStringView line : QStringView(lines).split(u'\n')) {
        QString name;
        if (isSectionHeader(line.trimmed().toString(), &name)) {
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (inSection) {
            merged += line;
            merged += u'\n';
        }
    }
    return IniFile::fromText(merged).readString(section, key);
}

QString stepSuffix(int step)
{
    return QStringLiteral("  E-No:") + QStringLiteral("%1").arg(step, 3, 10, QLatin1Char('0'));
}

} // namespace

namespace messages {

QString catalogPath()
{
    const QString folder = DataFolderPath.isEmpty() ? SpecialFolders::dataFolder()
                                                    : SpecialFolders::withSlash(DataFolderPath);
    return folder + QStringLiteral("ER.tmp");
}

const std::vector<CatalogCode>& catalogCodes()
{
    static const std::vector<CatalogCode> codes = [] {
        std::vector<CatalogCode> v;
        for (const CodeRange& r : kCodeRanges)
            for (int n = r.first; n <= r.last; ++n)
                v.push_back({QString::fromLatin1(r.section), codeName(n), r.hasAccessor});
        return v;
    }();
    return codes;
}

QString codeName(int number)
{
    return QStringLiteral("E") + QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

QString sectionOf(int number)
{
    for (const CodeRange& r : kCodeRanges)
        if (r.hasAccessor && number >= r.first && number <= r.last)
            return QString::fromLatin1(r.section);
    return QString();
}

QString text(int number)
{
    const QString section = sectionOf(number);
    if (section.isEmpty())
        return QString();
    return ReadErrorMessage(section, codeName(number));
}

} // namespace messages

QString ReadErrorMessage(const QString& section, const QString& code)
{
    ReadScope scope;
    Catalog catalog;
    if (!loadCatalog(&catalog)) {
        g_readFailed = true;
        return QString();
    }
    if (catalog.ini.valueExists(section, code))
        return catalog.ini.readString(section, code);
    return readFromRepeatedSections(catalog, section, code);
}

QString BuildErrMsg_E003_E004_E005(const QString& fileName)
{
    ReadScope scope;
    QString t = GetErrMsg_E003();
    t += messages::DoubleBreak;
    t += GetErrMsg_E004();
    t += u'[' + fileName + u']';
    t += GetErrMsg_E005();
    return t;
}

QString BuildErrMsg_E003_E006(const QString& mediumKind, const QString& mediumLabel)
{
    ReadScope scope;
    QString t = GetErrMsg_E003();
    t += messages::DoubleBreak;
    t += mediumKind;
    t += u'[' + mediumLabel + u']';
    t += GetErrMsg_E006();
    return t;
}

QString BuildErrMsg_E007_E008()
{
    ReadScope scope;
    QString t = GetErrMsg_E007();
    t += messages::DoubleBreak;
    t += GetErrMsg_E008();
    return t;
}

QString BuildErrMsg_E011_E004_E008(const QString& fileName)
{
    ReadScope scope;
    QString t = GetErrMsg_E011();
    t += messages::DoubleBreak;
    t += GetErrMsg_E004();
    t += u'[' + fileName + u']';
    t += messages::DoubleBreak;
    t += GetErrMsg_E008();
    return t;
}

QString BuildErrMsg_E013_E014_E004_E008(const QString& fileName)
{
    ReadScope scope;
    QString t = GetErrMsg_E013();
    t += messages::Break;
    t += GetErrMsg_E014();
    t += messages::DoubleBreak;
    t += GetErrMsg_E004();
    t += u'[' + fileName + u']';
    t += messages::DoubleBreak;
    t += GetErrMsg_E008();
    return t;
}

QString BuildErrMsg_E015_E004(const QString& fileName)
{
    ReadScope scope;
    QString t = GetErrMsg_E015();
    t += messages::DoubleBreak;
    t += GetErrMsg_E004();
    t += u'[' + fileName + u']';
    return t;
}

QString BuildErrMsg_E017_E018()
{
    ReadScope scope;
    QString t = GetErrMsg_E017();
    t += messages::DoubleBreak;
    t += GetErrMsg_E018();
    return t;
}

QString BuildErrMsg_E084_E085()
{
    ReadScope scope;
    QString t = GetErrMsg_E084();
    t += messages::Break;
    t += GetErrMsg_E085();
    return t;
}

void MsgTestAll()
{
    // An unreadable catalogue is reported once; walking the steps would only repeat it.
    if (Catalog catalog; !loadCatalog(&catalog)) {
        showError(QStringLiteral("ReadError"));
        return;
    }

    // Steps 1 and 2: the texts as they are.
    showError(GetErrMsg_E001());
    showError(GetErrMsg_E002());

    struct Step {
        int number;                    // 0: shown without a step number
        std::function<QString()> build;
        MsgKind kind;
        MsgButtons buttons = MsgButtons::Ok;
        std::function<QString()> caption = nullptr;
    };
    const QString fileName = QStringLiteral("FileName");
    const std::vector<Step> steps = {
        {3, [&] { return BuildErrMsg_E003_E004_E005(fileName); }, MsgKind::Error},
        {4, [] { return BuildErrMsg_E003_E006(BuildErrMsg_E009(), QStringLiteral("DiskNo")); }, MsgKind::Error},
        {5, [] { return BuildErrMsg_E003_E006(BuildErrMsg_E010(), QStringLiteral("CD-ROM_Name")); }, MsgKind::Error},
        {6, [] { return BuildErrMsg_E007_E008(); }, MsgKind::Error},
        {7, [&] { return BuildErrMsg_E011_E004_E008(fileName); }, MsgKind::Error},
        {8, [&] { return BuildErrMsg_E013_E014_E004_E008(fileName); }, MsgKind::Error},
        {9, [&] { return BuildErrMsg_E015_E004(fileName); }, MsgKind::Error},
        {11, [] { return BuildErrMsg_E017_E018(); }, MsgKind::Error},
        {12, [] { return BuildErrMsg_E019(); }, MsgKind::Confirmation, MsgButtons::YesNoCancel},
        {14, [] { return BuildErrMsg_E022(); }, MsgKind::Error},
        {15, [] { return BuildErrMsg_E023(); }, MsgKind::Warning},
        {16, [] { return BuildErrMsg_E024(); }, MsgKind::Warning},
        {20, [] { return BuildErrMsg_E038(); }, MsgKind::Confirmation, MsgButtons::YesNo,
         [] { return BuildErrMsg_E039(); }},
        {21, [] { return BuildErrMsg_E050(); }, MsgKind::Confirmation},
        {22, [] { return BuildErrMsg_E051(); }, MsgKind::Error},
        {23, [] { return BuildErrMsg_E052(); }, MsgKind::Error},
        {24, [] { return BuildErrMsg_E053(); }, MsgKind::Error},
        {25, [] { return BuildErrMsg_E054(); }, MsgKind::Error},
        {26, [] { return BuildErrMsg_E055(); }, MsgKind::Error},
        {27, [] { return BuildErrMsg_E056(); }, MsgKind::Error},
        {28, [] { return BuildErrMsg_E057(); }, MsgKind::Error},
        // The file-error message of the picture loader, whose breaks are CR LF.
        {0, [&] {
             return BuildErrMsg_E059() + QStringLiteral("\r\n\r\n") + GetErrMsg_E060() + QStringLiteral("[ ")
                 + fileName + QStringLiteral(" ]");
         }, MsgKind::Warning},
        {30, [] { return BuildErrMsg_E061(); }, MsgKind::Error},
        {31, [] { return BuildErrMsg_E062(); }, MsgKind::Information},
    };
    std::vector<Step> all = steps;
    const auto single = [](int code) { return [code] { return messages::text(code); }; };
    // Steps 32 to 45: the kit's error texts E063 to E076.
    for (int code = 63; code <= 76; ++code)
        all.push_back({code - 31, single(code), MsgKind::Error});
    all.push_back({46, single(77), MsgKind::Information});
    all.push_back({47, single(79), MsgKind::Information});
    all.push_back({48, single(80), MsgKind::Warning});
    all.push_back({49, single(81), MsgKind::Warning});
    all.push_back({50, single(82), MsgKind::Warning});
    all.push_back({51, single(83), MsgKind::Information});
    all.push_back({52, [] { return BuildErrMsg_E084_E085(); }, MsgKind::Information});
    // Steps 53 to 74: E086 to E107.
    for (int code = 86; code <= 107; ++code)
        all.push_back({code - 33, single(code), MsgKind::Information});
    // Steps 76 to 82: E110 to E116.
    for (int code = 110; code <= 116; ++code)
        all.push_back({code - 34, single(code), MsgKind::Information});

    for (const Step& s : all) {
        QString t = s.build();
        if (s.number > 0)
            t += stepSuffix(s.number);
        const QString caption = s.caption ? s.caption() : QString();
        ui().messageBox(s.kind, t, caption, s.buttons);
    }
}

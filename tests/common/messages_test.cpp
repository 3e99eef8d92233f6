#include "common/messages.h"

#include "common/globals.h"
#include "platform/inifile.h"
#include "platform/specialfolders.h"
#include "platform/textvault.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringEncoder>
#include <functional>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QString LfCr = QStringLiteral("\n\r");

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The default catalogue as the program writes it, in place of the working copy.
bool writeDefaultCatalog()
{
    QDir().mkpath(QFileInfo(messages::catalogPath()).absolutePath());
    return textvault::Write_ErrorMsg(messages::catalogPath());
}

bool writeCatalog(const QString& text)
{
    return writeBytes(messages::catalogPath(), text.toUtf8());
}

// Writes bytes over the file in place (the same inode) and puts its modification time back: a
// change that only the bytes themselves tell from the file as it was.
bool rewriteInPlace(const QString& path, const QByteArray& bytes)
{
    struct stat before {};
    if (::stat(QFile::encodeName(path).constData(), &before) != 0 || !writeBytes(path, bytes))
        return false;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Every code the program reads, by section, written down here apart from the program's own table.
struct SectionCodes {
    const char* section;
    QList<int> codes;
};
const QList<SectionCodes>& expectedCodes()
{
    static const QList<SectionCodes> all = [] {
        auto range = [](int a, int b) {
            QList<int> v;
            for (int i = a; i <= b; ++i) v << i;
            return v;
        };
        return QList<SectionCodes>{
            {"COMMON", range(1, 11) + QList<int>{13, 14, 15, 122}},
            {"F_KAVIDESK", {17, 18, 19, 22, 23, 24, 38, 39, 40, 41}},
            {"CONSTANT", {50}},
            {"CONTACT", {51}},
            {"FormDesign", range(52, 57)},
            {"LibIK5", range(59, 76)},
            {"LibPrint", {77, 78}},
            {"FileGets2", {79, 80}},
            {"FrmFileGets2", range(201, 204)},
            {"GetDir", range(81, 85)},
            {"MisinmeFileGet", range(86, 88)},
            {"FrmVelmora", range(89, 109) + QList<int>{130, 131, 132, 133, 134, 136, 137, 140}},
            {"Common", range(110, 116)},
            {"ALLFORM", {2}},
            {"FrmKantanDesign", {120, 121}},
        };
    }();
    return all;
}

QString code(int n)
{
    return QStringLiteral("E%1").arg(n, 3, 10, QLatin1Char('0'));
}

class Messages : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::resetUserFolders();
        DataFolderPath.clear();
    }
    void TearDown() override { DataFolderPath.clear(); }
    RecordingUi& ui() { return testenv::ui(); }
};

// A catalogue whose values are short markers, so that the joins are plain to see.
const char* const kMarkerCatalog =
    "[COMMON]\n"
    "E003=t3\nE004=t4\nE005=t5\nE006=t6\nE007=t7\nE008=t8\nE009=Removable\nE010=CD\n"
    "E011=t11\nE013=t13\nE014=t14\nE015=t15\n"
    "[F_KAVIDESK]\nE017=t17\nE018=t18\n"
    "[GetDir]\nE084=t84\nE085=t85\n";

} // namespace

TEST_F(Messages, CompositeBuildersJoinCodesBreaksAndFrames)
{
    ASSERT_TRUE(writeCatalog(QString::fromLatin1(kMarkerCatalog)));
    const QString name = QStringLiteral("/photos/a b.jpg");
    const struct {
        const char* builder;
        std::function<QString()> build;
        QString expected;
    } cases[] = {
        {"E003_E004_E005", [&] { return BuildErrMsg_E003_E004_E005(name); },
         "t3" + LfCr + LfCr + "t4[/photos/a b.jpg]t5"},
        {"E003_E006", [] { return BuildErrMsg_E003_E006(BuildErrMsg_E009(), QStringLiteral("DiskNo")); },
         "t3" + LfCr + LfCr + "Removable[DiskNo]t6"},
        {"E003_E006 CD", [] { return BuildErrMsg_E003_E006(BuildErrMsg_E010(), QStringLiteral("CD-ROM_Name")); },
         "t3" + LfCr + LfCr + "CD[CD-ROM_Name]t6"},
        {"E007_E008", [] { return BuildErrMsg_E007_E008(); }, "t7" + LfCr + LfCr + "t8"},
        {"E011_E004_E008", [&] { return BuildErrMsg_E011_E004_E008(name); },
         "t11" + LfCr + LfCr + "t4[/photos/a b.jpg]" + LfCr + LfCr + "t8"},
        {"E013_E014_E004_E008", [&] { return BuildErrMsg_E013_E014_E004_E008(name); },
         "t13" + LfCr + "t14" + LfCr + LfCr + "t4[/photos/a b.jpg]" + LfCr + LfCr + "t8"},
        {"E015_E004", [&] { return BuildErrMsg_E015_E004(name); }, "t15" + LfCr + LfCr + "t4[/photos/a b.jpg]"},
        {"E017_E018", [] { return BuildErrMsg_E017_E018(); }, "t17" + LfCr + LfCr + "t18"},
        {"E084_E085", [] { return BuildErrMsg_E084_E085(); }, "t84" + LfCr + "t85"},
        // The argument is taken as it is: no trimming, and brackets inside it are kept.
        {"E015_E004 odd name", [] { return BuildErrMsg_E015_E004(QStringLiteral(" [x] ")); },
         "t15" + LfCr + LfCr + "t4[ [x] ]"},
        {"E015_E004 empty name", [] { return BuildErrMsg_E015_E004(QString()); }, "t15" + LfCr + LfCr + "t4[]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.build(), c.expected) << c.builder;
    EXPECT_TRUE(ui().boxes.isEmpty());
}

TEST_F(Messages, EveryAccessorReadsItsCodeFromItsSection)
{
    // Each value names its own section and code. ALLFORM comes first and holds an E002 of its own,
    // which the COMMON accessor must not take; "Common" is written apart from "COMMON".
    QString text = QStringLiteral("[ALLFORM]\nE002=ALLFORM:E002\n");
    for (const auto& s : expectedCodes()) {
        if (QLatin1String(s.section) == QLatin1String("ALLFORM"))
            continue;
        text += u'[' + QLatin1String(s.section) + QStringLiteral("]\n");
        for (int n : s.codes)
            text += code(n) + u'=' + QLatin1String(s.section) + u':' + code(n) + u'\n';
    }
    ASSERT_TRUE(writeCatalog(text));

    const struct {
        QString (*get)();
        const char* section;
        const char* code;
    } accessors[] = {
        {GetErrMsg_E001, "COMMON", "E001"},
        {GetErrMsg_E002, "COMMON", "E002"},
        {GetErrMsg_E003, "COMMON", "E003"},
        {GetErrMsg_E004, "COMMON", "E004"},
        {GetErrMsg_E005, "COMMON", "E005"},
        {GetErrMsg_E006, "COMMON", "E006"},
        {GetErrMsg_E007, "COMMON", "E007"},
        {GetErrMsg_E008, "COMMON", "E008"},
        {GetErrMsg_E009, "COMMON", "E009"},
        {GetErrMsg_E010, "COMMON", "E010"},
        {GetErrMsg_E011, "COMMON", "E011"},
        {GetErrMsg_E013, "COMMON", "E013"},
        {GetErrMsg_E014, "COMMON", "E014"},
        {GetErrMsg_E015, "COMMON", "E015"},
        {GetErrMsg_E122, "COMMON", "E122"},
        {GetErrMsg_E017, "F_KAVIDESK", "E017"},
        {GetErrMsg_E018, "F_KAVIDESK", "E018"},
        {GetErrMsg_E019, "F_KAVIDESK", "E019"},
        {GetErrMsg_E022, "F_KAVIDESK", "E022"},
        {GetErrMsg_E023, "F_KAVIDESK", "E023"},
        {GetErrMsg_E024, "F_KAVIDESK", "E024"},
        {GetErrMsg_E038, "F_KAVIDESK", "E038"},
        {GetErrMsg_E039, "F_KAVIDESK", "E039"},
        {GetErrMsg_E040, "F_KAVIDESK", "E040"},
        {GetErrMsg_E050, "CONSTANT", "E050"},
        {GetErrMsg_E051, "CONTACT", "E051"},
        {GetErrMsg_E052, "FormDesign", "E052"},
        {GetErrMsg_E053, "FormDesign", "E053"},
        {GetErrMsg_E054, "FormDesign", "E054"},
        {GetErrMsg_E055, "FormDesign", "E055"},
        {GetErrMsg_E056, "FormDesign", "E056"},
        {GetErrMsg_E057, "FormDesign", "E057"},
        {GetErrMsg_E059, "LibIK5", "E059"},
        {GetErrMsg_E060, "LibIK5", "E060"},
        {GetErrMsg_E061, "LibIK5", "E061"},
        {GetErrMsg_E062, "LibIK5", "E062"},
        {GetErrMsg_E063, "LibIK5", "E063"},
        {GetErrMsg_E064, "LibIK5", "E064"},
        {GetErrMsg_E065, "LibIK5", "E065"},
        {GetErrMsg_E066, "LibIK5", "E066"},
        {GetErrMsg_E067, "LibIK5", "E067"},
        {GetErrMsg_E068, "LibIK5", "E068"},
        {GetErrMsg_E069, "LibIK5", "E069"},
        {GetErrMsg_E070, "LibIK5", "E070"},
        {GetErrMsg_E071, "LibIK5", "E071"},
        {GetErrMsg_E072, "LibIK5", "E072"},
        {GetErrMsg_E073, "LibIK5", "E073"},
        {GetErrMsg_E074, "LibIK5", "E074"},
        {GetErrMsg_E075, "LibIK5", "E075"},
        {GetErrMsg_E076, "LibIK5", "E076"},
        {GetErrMsg_E077, "LibPrint", "E077"},
        {GetErrMsg_E079, "FileGets2", "E079"},
        {GetErrMsg_E080, "FileGets2", "E080"},
        {GetErrMsg_E201, "FrmFileGets2", "E201"},
        {GetErrMsg_E202, "FrmFileGets2", "E202"},
        {GetErrMsg_E203, "FrmFileGets2", "E203"},
        {GetErrMsg_E204, "FrmFileGets2", "E204"},
        {GetErrMsg_E081, "GetDir", "E081"},
        {GetErrMsg_E082, "GetDir", "E082"},
        {GetErrMsg_E083, "GetDir", "E083"},
        {GetErrMsg_E084, "GetDir", "E084"},
        {GetErrMsg_E085, "GetDir", "E085"},
        {GetErrMsg_E086, "MisinmeFileGet", "E086"},
        {GetErrMsg_E087, "MisinmeFileGet", "E087"},
        {GetErrMsg_E088, "MisinmeFileGet", "E088"},
        {GetErrMsg_E089, "FrmVelmora", "E089"},
        {GetErrMsg_E090, "FrmVelmora", "E090"},
        {GetErrMsg_E091, "FrmVelmora", "E091"},
        {GetErrMsg_E092, "FrmVelmora", "E092"},
        {GetErrMsg_E093, "FrmVelmora", "E093"},
        {GetErrMsg_E094, "FrmVelmora", "E094"},
        {GetErrMsg_E095, "FrmVelmora", "E095"},
        {GetErrMsg_E096, "FrmVelmora", "E096"},
        {GetErrMsg_E097, "FrmVelmora", "E097"},
        {GetErrMsg_E098, "FrmVelmora", "E098"},
        {GetErrMsg_E099, "FrmVelmora", "E099"},
        {GetErrMsg_E100, "FrmVelmora", "E100"},
        {GetErrMsg_E101, "FrmVelmora", "E101"},
        {GetErrMsg_E102, "FrmVelmora", "E102"},
        {GetErrMsg_E103, "FrmVelmora", "E103"},
        {GetErrMsg_E104, "FrmVelmora", "E104"},
        {GetErrMsg_E105, "FrmVelmora", "E105"},
        {GetErrMsg_E106, "FrmVelmora", "E106"},
        {GetErrMsg_E107, "FrmVelmora", "E107"},
        {GetErrMsg_E110, "Common", "E110"},
        {GetErrMsg_E111, "Common", "E111"},
        {GetErrMsg_E112, "Common", "E112"},
        {GetErrMsg_E113, "Common", "E113"},
        {GetErrMsg_E114, "Common", "E114"},
        {GetErrMsg_E115, "Common", "E115"},
        {GetErrMsg_E116, "Common", "E116"},
    };
    for (const auto& a : accessors)
        EXPECT_EQ(a.get(), QLatin1String(a.section) + u':' + QLatin1String(a.code)) << a.code;

    const struct {
        QString (*build)();
        const char* code;
    } singles[] = {
        {BuildErrMsg_E009, "E009"},
        {BuildErrMsg_E010, "E010"},
        {BuildErrMsg_E019, "E019"},
        {BuildErrMsg_E022, "E022"},
        {BuildErrMsg_E023, "E023"},
        {BuildErrMsg_E024, "E024"},
        {BuildErrMsg_E038, "E038"},
        {BuildErrMsg_E039, "E039"},
        {BuildErrMsg_E040, "E040"},
        {BuildErrMsg_E050, "E050"},
        {BuildErrMsg_E051, "E051"},
        {BuildErrMsg_E052, "E052"},
        {BuildErrMsg_E053, "E053"},
        {BuildErrMsg_E054, "E054"},
        {BuildErrMsg_E055, "E055"},
        {BuildErrMsg_E056, "E056"},
        {BuildErrMsg_E057, "E057"},
        {BuildErrMsg_E059, "E059"},
        {BuildErrMsg_E060, "E060"},
        {BuildErrMsg_E061, "E061"},
        {BuildErrMsg_E062, "E062"},
        {BuildErrMsg_E063, "E063"},
        {BuildErrMsg_E064, "E064"},
        {BuildErrMsg_E065, "E065"},
        {BuildErrMsg_E066, "E066"},
        {BuildErrMsg_E067, "E067"},
        {BuildErrMsg_E068, "E068"},
        {BuildErrMsg_E069, "E069"},
        {BuildErrMsg_E070, "E070"},
        {BuildErrMsg_E071, "E071"},
        {BuildErrMsg_E072, "E072"},
        {BuildErrMsg_E073, "E073"},
        {BuildErrMsg_E074, "E074"},
        {BuildErrMsg_E075, "E075"},
        {BuildErrMsg_E076, "E076"},
        {BuildErrMsg_E077, "E077"},
        {BuildErrMsg_E079, "E079"},
        {BuildErrMsg_E080, "E080"},
        {BuildErrMsg_E081, "E081"},
        {BuildErrMsg_E082, "E082"},
        {BuildErrMsg_E083, "E083"},
        {BuildErrMsg_E086, "E086"},
        {BuildErrMsg_E087, "E087"},
        {BuildErrMsg_E088, "E088"},
        {BuildErrMsg_E089, "E089"},
        {BuildErrMsg_E090, "E090"},
        {BuildErrMsg_E091, "E091"},
        {BuildErrMsg_E092, "E092"},
        {BuildErrMsg_E093, "E093"},
        {BuildErrMsg_E094, "E094"},
        {BuildErrMsg_E095, "E095"},
        {BuildErrMsg_E096, "E096"},
        {BuildErrMsg_E097, "E097"},
        {BuildErrMsg_E098, "E098"},
        {BuildErrMsg_E099, "E099"},
        {BuildErrMsg_E100, "E100"},
        {BuildErrMsg_E101, "E101"},
        {BuildErrMsg_E102, "E102"},
        {BuildErrMsg_E103, "E103"},
        {BuildErrMsg_E104, "E104"},
        {BuildErrMsg_E105, "E105"},
        {BuildErrMsg_E106, "E106"},
        {BuildErrMsg_E107, "E107"},
        {BuildErrMsg_E110, "E110"},
        {BuildErrMsg_E111, "E111"},
        {BuildErrMsg_E112, "E112"},
        {BuildErrMsg_E113, "E113"},
        {BuildErrMsg_E114, "E114"},
        {BuildErrMsg_E115, "E115"},
        {BuildErrMsg_E116, "E116"},
    };
    QMap<QString, QString> sectionOfCode;
    for (const auto& a : accessors)
        sectionOfCode[QLatin1String(a.code)] = QLatin1String(a.section);
    for (const auto& s : singles)
        EXPECT_EQ(s.build(), sectionOfCode.value(QLatin1String(s.code)) + u':' + QLatin1String(s.code)) << s.code;

    // The readers without an accessor.
    EXPECT_EQ(ReadErrorMessage(QStringLiteral("ALLFORM"), QStringLiteral("E002")), QStringLiteral("ALLFORM:E002"));
    EXPECT_EQ(ReadErrorMessage(QStringLiteral("FrmKantanDesign"), QStringLiteral("E121")),
              QStringLiteral("FrmKantanDesign:E121"));
    EXPECT_TRUE(ui().boxes.isEmpty());
}

TEST_F(Messages, AMissingCatalogReadsAsTheOneItWasMadeFrom)
{
    // The working copy gone while the program runs: the protected catalogue beside it, else the
    // built-in one; no box.
    ASSERT_FALSE(QFile::exists(messages::catalogPath()));
    ASSERT_TRUE(writeDefaultCatalog());
    const QString builtIn = BuildErrMsg_E015_E004(QStringLiteral("a.jpg"));
    const QString question = BuildErrMsg_E093();
    ASSERT_FALSE(question.isEmpty());
    ASSERT_TRUE(QFile::remove(messages::catalogPath()));
    ui().reset();
    EXPECT_EQ(BuildErrMsg_E015_E004(QStringLiteral("a.jpg")), builtIn);
    EXPECT_EQ(BuildErrMsg_E093(), question);
    EXPECT_TRUE(ui().boxes.isEmpty());

    const QString dat = textvault::withExtension(messages::catalogPath(), QStringLiteral(".dat"));
    ASSERT_TRUE(writeBytes(dat, textvault::protectBytes("[FrmVelmora]\nE093=kept?\n")));
    EXPECT_EQ(BuildErrMsg_E093(), QStringLiteral("kept?"));
    // A protected catalogue that is damaged gives way to the built-in one.
    ASSERT_TRUE(writeBytes(dat, "VMTV damaged"));
    EXPECT_EQ(BuildErrMsg_E093(), question);
    EXPECT_TRUE(ui().boxes.isEmpty());
    QFile::remove(dat);
}

TEST_F(Messages, UnreadableCatalogShowsReadErrorOncePerCall)
{
    // Without a readable working copy every builder returns only its fixed parts.
    const struct {
        const char* builder;
        std::function<QString()> build;
        QString expected;
    } cases[] = {
        {"GetErrMsg_E001", [] { return GetErrMsg_E001(); }, QString()},
        {"BuildErrMsg_E052", [] { return BuildErrMsg_E052(); }, QString()},
        {"E015_E004", [] { return BuildErrMsg_E015_E004(QStringLiteral("a.jpg")); }, LfCr + LfCr + "[a.jpg]"},
        {"E013_E014_E004_E008", [] { return BuildErrMsg_E013_E014_E004_E008(QStringLiteral("a.jpg")); },
         LfCr + LfCr + LfCr + "[a.jpg]" + LfCr + LfCr},
        {"E003_E004_E005", [] { return BuildErrMsg_E003_E004_E005(QStringLiteral("a.jpg")); },
         LfCr + LfCr + "[a.jpg]"},
        {"E084_E085", [] { return BuildErrMsg_E084_E085(); }, LfCr},
        {"ReadErrorMessage", [] { return ReadErrorMessage(QStringLiteral("ALLFORM"), QStringLiteral("E002")); },
         QString()},
    };
    const auto checkAll = [&](const char* situation) {
        for (const auto& c : cases) {
            ui().reset();
            EXPECT_EQ(c.build(), c.expected) << situation << ": " << c.builder;
            ASSERT_EQ(ui().boxes.size(), 1) << situation << ": " << c.builder;
            EXPECT_EQ(ui().boxes[0].kind, MsgKind::Error);
            EXPECT_EQ(ui().boxes[0].text, QStringLiteral("ReadError"));
            EXPECT_EQ(ui().boxes[0].buttons, MsgButtons::Ok);
        }
    };
    // A working copy that cannot be opened as a file.
    ASSERT_TRUE(QDir().mkpath(messages::catalogPath()));
    checkAll("folder in its place");
    ASSERT_TRUE(QDir(messages::catalogPath()).removeRecursively());

    // Once the catalogue is there again, reading is silent.
    ui().reset();
    ASSERT_TRUE(writeCatalog(QStringLiteral("[COMMON]\nE001=saved?\n")));
    EXPECT_EQ(GetErrMsg_E001(), QStringLiteral("saved?"));
    EXPECT_TRUE(ui().boxes.isEmpty());
}

TEST_F(Messages, MissingSectionOrKeyGivesEmptyTextWithoutBox)
{
    ASSERT_TRUE(writeCatalog(QStringLiteral("[COMMON]\nE003=only this\nE004=\n")));
    EXPECT_EQ(GetErrMsg_E007(), QString());                   // key missing
    EXPECT_EQ(GetErrMsg_E004(), QString());                   // key present, value empty
    EXPECT_EQ(BuildErrMsg_E060(), QString());                 // section missing
    EXPECT_EQ(BuildErrMsg_E003_E004_E005(QStringLiteral("f")), QStringLiteral("only this") + LfCr + LfCr + "[f]");
    EXPECT_EQ(messages::text(12), QString());                 // no such code in the program
    EXPECT_TRUE(ui().boxes.isEmpty());

    // An empty file reads like a file without the key.
    ASSERT_TRUE(writeCatalog(QString()));
    EXPECT_EQ(GetErrMsg_E001(), QString());
    EXPECT_TRUE(ui().boxes.isEmpty());
}

TEST_F(Messages, SectionsDifferingOnlyInCaseAreOneSection)
{
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"upper first", "[COMMON]\nE001=a\n[Other]\nE110=x\n[Common]\nE110=b\nE001=ignored\n"},
        {"mixed first", "[Common]\nE110=b\n[COMMON]\nE001=a\nE110=ignored\n"},
        {"one section", "[common]\r\nE001 = a\r\ne110=\"b\"\r\n"},
        {"three spellings", "[COMMON]\nE009=x\n[common]\nE001=a\n[Common]\nE110=b\n"},
        {"crlf and comments", "[COMMON]\r\nE001=a\r\n[Common]\r\n;E110=comment\r\n  E110 = \"b\"  \r\n"},
        // Line ends as the INI reader takes them: CR alone ends a line as well.
        {"cr only", "[COMMON]\rE001=a\r[Common]\rE110=b\r"},
        {"mixed line ends", "[COMMON]\nE001=a\r[Common]\r\nE111x=c\rE110=b\n"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(writeCatalog(QString::fromLatin1(c.text)));
        EXPECT_EQ(GetErrMsg_E001(), QStringLiteral("a")) << c.name;
        EXPECT_EQ(GetErrMsg_E110(), QStringLiteral("b")) << c.name;
        EXPECT_EQ(GetErrMsg_E111(), QString()) << c.name;
    }
    EXPECT_TRUE(ui().boxes.isEmpty());
}

// Each message is read from the catalogue as it is at that moment, also when it changed in place
// with its size and modification time as they were.
TEST_F(Messages, ACatalogChangedInPlaceIsReadAgain)
{
    const struct {
        const char* text;
        const char* e001;
        const char* e110;
    } states[] = {
        {"[COMMON]\nE001=a1\n[Common]\nE110=b1\n", "a1", "b1"},
        {"[COMMON]\nE001=a2\n[Common]\nE110=b2\n", "a2", "b2"},
        {"[Common]\nE110=b3\n[COMMON]\nE001=a3\n", "a3", "b3"},   // E001 from the second spelling
        {"[COMMON]\nE001=a1\n[Common]\nE110=b1\n", "a1", "b1"},
        {"[COMMON]\nE001=a1\n[Other]\nE110=b1\n", "a1", ""},
    };
    ASSERT_TRUE(writeCatalog(QString::fromLatin1(states[0].text)));
    for (const auto& state : states) {
        SCOPED_TRACE(state.text);
        ASSERT_TRUE(rewriteInPlace(messages::catalogPath(), state.text));
        EXPECT_EQ(GetErrMsg_E001(), QLatin1String(state.e001));
        EXPECT_EQ(GetErrMsg_E110(), QLatin1String(state.e110));
        EXPECT_EQ(GetErrMsg_E001(), QLatin1String(state.e001)) << "read a second time";
    }
    EXPECT_TRUE(ui().boxes.isEmpty());
}

TEST_F(Messages, CatalogWrittenInCp932IsRead)
{
    const QString text = QStringLiteral("[COMMON]\r\nE003=ファイルが見つかりません。\r\nE004=ファイル名：\r\n"
                                        "E005=を入れてください。\r\n[LibIK5]\r\nE060=ファイル名：\r\n");
    QStringEncoder sjis("Shift_JIS");
    ASSERT_TRUE(sjis.isValid());
    const QByteArray bytes = sjis.encode(text);
    ASSERT_FALSE(sjis.hasError());
    ASSERT_NE(bytes, text.toUtf8());
    ASSERT_TRUE(writeBytes(messages::catalogPath(), bytes));

    EXPECT_EQ(GetErrMsg_E060(), QStringLiteral("ファイル名："));
    EXPECT_EQ(BuildErrMsg_E003_E004_E005(QStringLiteral("写真.jpg")),
              QStringLiteral("ファイルが見つかりません。") + LfCr + LfCr
                  + QStringLiteral("ファイル名：[写真.jpg]を入れてください。"));
    EXPECT_TRUE(ui().boxes.isEmpty());
}

TEST_F(Messages, CatalogPathFollowsDataFolder)
{
    EXPECT_EQ(messages::catalogPath(), SpecialFolders::dataFolder() + QStringLiteral("ER.tmp"));

    const QString other = testenv::root() + QStringLiteral("/otherdata");
    QDir(other).removeRecursively();
    for (const QString& folder : {other, other + u'/'}) {
        DataFolderPath = folder;
        EXPECT_EQ(messages::catalogPath(), other + QStringLiteral("/ER.tmp"));
    }
    ASSERT_TRUE(writeCatalog(QStringLiteral("[LibPrint]\nE077=Custom\n")));
    EXPECT_EQ(BuildErrMsg_E077(), QStringLiteral("Custom"));
    DataFolderPath.clear();
    ui().reset();
    // Nothing in the default data folder: the built-in catalogue.
    const IniFile builtIn = IniFile::fromText(IniFile::decodeText(textvault::defaultText(QStringLiteral("ER.txt"))));
    EXPECT_EQ(BuildErrMsg_E077(), builtIn.readString(QStringLiteral("LibPrint"), QStringLiteral("E077")));
    EXPECT_TRUE(ui().boxes.isEmpty());
}

TEST_F(Messages, DefaultCatalogHoldsEveryCodeOnce)
{
    const QByteArray bytes = textvault::defaultText(QStringLiteral("ER.txt"));
    ASSERT_FALSE(bytes.isEmpty()) << "ER.txt is not compiled in";
    bool utf8 = false;
    const QString text = IniFile::decodeText(bytes, &utf8);
    EXPECT_TRUE(utf8);

    // The default file is what Write_ErrorMsg writes; read it through the working copy.
    ASSERT_TRUE(writeDefaultCatalog());
    QStringList expected;
    for (const auto& s : expectedCodes())
        for (int n : s.codes) {
            expected << QLatin1String(s.section) + u'/' + code(n);
            EXPECT_FALSE(ReadErrorMessage(QLatin1String(s.section), code(n)).trimmed().isEmpty())
                << s.section << " " << code(n).toStdString();
        }
    EXPECT_TRUE(ui().boxes.isEmpty());

    // The program reads exactly these codes from these sections.
    QStringList known;
    for (const auto& c : messages::catalogCodes())
        known << c.section + u'/' + c.code;
    expected.sort();
    known.sort();
    EXPECT_EQ(known, expected);

    // No key appears twice within one section (sections differing in case count as one): the second
    // one would never be read.
    QMap<QString, int> seen;
    QString section;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            section = line.mid(1, line.indexOf(u']') - 1).toUpper();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (line.isEmpty() || line.startsWith(u';') || eq <= 0)
            continue;
        const QString key = section + u'/' + line.left(eq).trimmed().toUpper();
        EXPECT_EQ(++seen[key], 1) << "twice: " << key.toStdString();
    }
}

TEST_F(Messages, DefaultCatalogTextsFitWhereTheyAreUsed)
{
    ASSERT_TRUE(writeDefaultCatalog());
    // The default face of new texts is an installed Japanese font.
    EXPECT_EQ(BuildErrMsg_E050(), QStringLiteral("IPAPGothic"));
    // The paper name of a user-defined size fits the 32 characters of a paper name.
    EXPECT_LE(BuildErrMsg_E077().size(), 32);
    // The design base's hint has its short and its long part.
    EXPECT_EQ(GetErrMsg_E089().count(u'|'), 1);
    // A path is appended to E115 and follows E201/E202; they must read as one line with it.
    EXPECT_TRUE(GetErrMsg_E115().startsWith(u' '));
    for (const QString& t : {GetErrMsg_E201(), GetErrMsg_E202()})
        EXPECT_FALSE(t.endsWith(u'。')) << t.toStdString();
    // The text after a framed file name keeps its separating blank (it is quoted in the file).
    EXPECT_TRUE(BuildErrMsg_E003_E004_E005(QStringLiteral("/m/a.jpg")).contains(QStringLiteral("[/m/a.jpg] ")));
    // Every kit error code has a text of its own.
    QStringList kit;
    for (int n = 62; n <= 76; ++n) kit << messages::text(n);
    kit.removeDuplicates();
    EXPECT_EQ(kit.size(), 15);
    EXPECT_TRUE(ui().boxes.isEmpty());
}

TEST_F(Messages, SelfTestShowsEveryStepInOrder)
{
    ASSERT_TRUE(writeDefaultCatalog());
    MsgTestAll();
    const auto boxes = ui().boxes;
    ASSERT_GE(boxes.size(), 3);

    EXPECT_EQ(boxes[0].text, GetErrMsg_E001());
    EXPECT_EQ(boxes[1].text, GetErrMsg_E002());
    EXPECT_EQ(boxes[0].kind, MsgKind::Error);
    EXPECT_EQ(boxes[1].kind, MsgKind::Error);

    // Every other box ends with its step number, except the picture loader's file message.
    static const QRegularExpression suffix(QStringLiteral("  E-No:(\\d{3})$"));
    QList<int> numbers;
    QMap<int, RecordingUi::Box> byStep;
    int unnumbered = 0;
    for (qsizetype i = 2; i < boxes.size(); ++i) {
        const auto m = suffix.match(boxes[i].text);
        if (!m.hasMatch()) {
            ++unnumbered;
            EXPECT_EQ(boxes[i].text, BuildErrMsg_E059() + QStringLiteral("\r\n\r\n") + GetErrMsg_E060()
                                         + QStringLiteral("[ FileName ]"));
            EXPECT_EQ(boxes[i].kind, MsgKind::Warning);
            EXPECT_EQ(numbers.value(numbers.size() - 1), 28) << "comes after step 28";
            continue;
        }
        const int n = m.captured(1).toInt();
        numbers << n;
        byStep[n] = boxes[i];
        EXPECT_FALSE(boxes[i].text.left(m.capturedStart()).trimmed().isEmpty()) << "step " << n;
    }
    EXPECT_EQ(unnumbered, 1);
    QList<int> expected = {3, 4, 5, 6, 7, 8, 9, 11, 12, 14, 15, 16, 20, 21};
    for (int n = 22; n <= 28; ++n) expected << n;
    for (int n = 30; n <= 74; ++n) expected << n;
    for (int n = 76; n <= 82; ++n) expected << n;
    EXPECT_EQ(numbers, expected);

    const struct {
        int step;
        QString text;
        MsgKind kind;
        MsgButtons buttons;
    } spots[] = {
        {3, BuildErrMsg_E003_E004_E005(QStringLiteral("FileName")), MsgKind::Error, MsgButtons::Ok},
        {4, BuildErrMsg_E003_E006(GetErrMsg_E009(), QStringLiteral("DiskNo")), MsgKind::Error, MsgButtons::Ok},
        {5, BuildErrMsg_E003_E006(GetErrMsg_E010(), QStringLiteral("CD-ROM_Name")), MsgKind::Error, MsgButtons::Ok},
        {9, BuildErrMsg_E015_E004(QStringLiteral("FileName")), MsgKind::Error, MsgButtons::Ok},
        {11, BuildErrMsg_E017_E018(), MsgKind::Error, MsgButtons::Ok},
        {12, BuildErrMsg_E019(), MsgKind::Confirmation, MsgButtons::YesNoCancel},
        {14, BuildErrMsg_E022(), MsgKind::Error, MsgButtons::Ok},
        {15, BuildErrMsg_E023(), MsgKind::Warning, MsgButtons::Ok},
        {20, BuildErrMsg_E038(), MsgKind::Confirmation, MsgButtons::YesNo},
        {21, BuildErrMsg_E050(), MsgKind::Confirmation, MsgButtons::Ok},
        {28, BuildErrMsg_E057(), MsgKind::Error, MsgButtons::Ok},
        {30, BuildErrMsg_E061(), MsgKind::Error, MsgButtons::Ok},
        {31, BuildErrMsg_E062(), MsgKind::Information, MsgButtons::Ok},
        {32, BuildErrMsg_E063(), MsgKind::Error, MsgButtons::Ok},
        {45, BuildErrMsg_E076(), MsgKind::Error, MsgButtons::Ok},
        {46, BuildErrMsg_E077(), MsgKind::Information, MsgButtons::Ok},
        {47, BuildErrMsg_E079(), MsgKind::Information, MsgButtons::Ok},
        {48, BuildErrMsg_E080(), MsgKind::Warning, MsgButtons::Ok},
        {50, BuildErrMsg_E082(), MsgKind::Warning, MsgButtons::Ok},
        {51, BuildErrMsg_E083(), MsgKind::Information, MsgButtons::Ok},
        {52, BuildErrMsg_E084_E085(), MsgKind::Information, MsgButtons::Ok},
        {53, BuildErrMsg_E086(), MsgKind::Information, MsgButtons::Ok},
        {74, BuildErrMsg_E107(), MsgKind::Information, MsgButtons::Ok},
        {76, BuildErrMsg_E110(), MsgKind::Information, MsgButtons::Ok},
        {82, BuildErrMsg_E116(), MsgKind::Information, MsgButtons::Ok},
    };
    for (const auto& s : spots) {
        ASSERT_TRUE(byStep.contains(s.step)) << s.step;
        const auto& b = byStep[s.step];
        EXPECT_EQ(b.text, s.text + QStringLiteral("  E-No:%1").arg(s.step, 3, 10, QLatin1Char('0'))) << s.step;
        EXPECT_EQ(b.kind, s.kind) << s.step;
        EXPECT_EQ(b.buttons, s.buttons) << s.step;
    }
    EXPECT_EQ(byStep[20].caption, BuildErrMsg_E039());
    EXPECT_TRUE(byStep[21].caption.isEmpty());
    for (const auto& b : boxes)
        EXPECT_NE(b.text, QStringLiteral("ReadError"));
}

TEST_F(Messages, SelfTestWithoutCatalogShowsTheBuiltInTexts)
{
    auto texts = [this] {
        ui().reset();
        MsgTestAll();
        QStringList t;
        for (const auto& b : ui().boxes)
            t << b.text;
        return t;
    };
    const QStringList without = texts();
    ASSERT_TRUE(writeDefaultCatalog());
    EXPECT_EQ(without, texts());
    EXPECT_FALSE(without.contains(QStringLiteral("ReadError")));
}

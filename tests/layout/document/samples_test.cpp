// The easy-design wizard's sample layouts as shipped: each opens through the program's reader as a
// sample (our own version, a layout), every picture it shows is found, it draws and prints through
// the page renderer, and the tool that makes them gives the same documents again.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/files.h"
#include "common/imagekit6.h"
#include "layout/designarea_fixture.h"
#include "layout/document/layoutio.h"
#include "platform/specialfolders.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

QStringList shippedSamples()
{
    return QDir(GetSampleLayoutFolder()).entryList({QStringLiteral("*.cp2")}, QDir::Files, QDir::Name);
}

// What a document is made of, in file order: each section's name and kind, the picture file it
// names and the text it holds.
QStringList outline(const LoadedLayout& doc)
{
    QStringList out;
    for (const layoutkinds::IniSection& s : doc.ini.sections) {
        if (s.name.compare(QStringLiteral("Head"), Qt::CaseInsensitive) == 0)
            continue;
        QString line = s.name;
        for (const char* key : {"CtlNo", "FileName", "Caption"})
            if (const QString* v = s.find(QString::fromLatin1(key)))
                line += QLatin1Char(' ') + QString::fromLatin1(key) + QLatin1Char('=') + *v;
        out << line;
    }
    return out;
}

// The parameter is the sample's file name as a std::string, which test output prints as text.
std::vector<std::string> shippedSampleNames()
{
    std::vector<std::string> out;
    for (const QString& n : shippedSamples())
        out.push_back(n.toStdString());
    return out;
}

class SampleLayoutTest : public DesignAreaTest, public ::testing::WithParamInterface<std::string> {
protected:
    QString samplePath() const { return GetSampleLayoutFolder() + QString::fromStdString(GetParam()); }
    void SetUp() override
    {
        DesignAreaTest::SetUp();
        ASSERT_TRUE(testenv::loadImagingModule()) << "the imaging module is not built";
    }
};

TEST(SampleLayouts, EveryWizardTemplateHasItsPreviewAndDocument)
{
    // The names the wizard shows come from the caption file; each needs both files beside it.
    QByteArray ch;
    {
        QFile f(QStringLiteral(VELMORA_FIXTURES_DIR) + QStringLiteral("/../../resources/texts/CH.txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ch = f.readAll();
    }
    const QString text = QString::fromUtf8(ch);
    const QString folder = GetSampleLayoutFolder();
    for (int n = 0; n < 30; ++n) {
        const QString key = QStringLiteral("Param_FName%1=").arg(n);
        const qsizetype at = text.indexOf(key);
        ASSERT_GE(at, 0) << key.toStdString();
        const qsizetype end = text.indexOf(QLatin1Char('\n'), at);
        const QString name = text.mid(at + key.size(), end - at - key.size()).trimmed();
        SCOPED_TRACE(name.toStdString());
        const QImage preview(folder + name);
        EXPECT_FALSE(preview.isNull());
        EXPECT_LE(std::max(preview.width(), preview.height()), 400);
        EXPECT_TRUE(QFileInfo(folder + QFileInfo(name).completeBaseName() + QStringLiteral(".cp2")).isFile());
    }
}

TEST_P(SampleLayoutTest, OpensDrawsAndPrintsWithEveryPicture)
{
    const QString file = samplePath();
    LoadedLayout doc;
    QString detail;
    ASSERT_EQ(LoadLayoutFile(file, &doc, &detail), LoadError::None) << detail.toStdString();
    // The wizard reads samples only in our own older version and as layouts.
    EXPECT_EQ(doc.format, layoutdoc::Format350);
    EXPECT_EQ(doc.header.kind, layoutdoc::KindLayout);

    PageBuildInput in;
    in.designSize = base->size();
    in.programFolder = SpecialFolders::programFolder();
    std::unique_ptr<QWidget> root;
    int counter = 0;
    QStringList notes;
    ASSERT_TRUE(BuildLayoutPage(doc, in, &root, &counter, &notes, &detail)) << detail.toStdString();
    EXPECT_TRUE(notes.isEmpty()) << notes.join(u'\n').toStdString();
    const QList<TImageWW*> pictures = root->findChildren<TImageWW*>();
    for (const TImageWW* p : pictures) {
        if (p->FileName.isEmpty())
            continue;
        EXPECT_TRUE(p->FileName.startsWith(GetSampleImageFolder())) << p->FileName.toStdString();
        EXPECT_TRUE(QFileInfo(p->FileName).isFile()) << p->FileName.toStdString();
        EXPECT_FALSE(p->Picture.isNull()) << p->FileName.toStdString();
    }

    // Drawn and printed as the program does, pictures read again from their files for the print.
    QTemporaryDir out;
    QProcess tool;
    tool.start(QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layoutdump"),
               {file, QStringLiteral("--png"), out.filePath(QStringLiteral("page.png")), QStringLiteral("48"),
                QStringLiteral("--pdf"), out.filePath(QStringLiteral("page.pdf"))});
    ASSERT_TRUE(tool.waitForFinished(120000));
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), 0) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("MESSAGE"))) << err.toStdString();
    const QImage page(out.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    // Something is on the page besides its background.
    const QRgb corner = page.pixel(page.width() / 2, page.height() / 2);
    bool varied = false;
    for (int y = 0; y < page.height() && !varied; y += 4)
        for (int x = 0; x < page.width() && !varied; x += 4)
            varied = page.pixel(x, y) != corner;
    EXPECT_TRUE(varied);
    EXPECT_GT(QFileInfo(out.filePath(QStringLiteral("page.pdf"))).size(), 1000);
}

// The samples name only fonts that scripts/install-deps installs (or Windows names mapped onto them),
// so that a page built from a sample looks like its preview and the text tools show its font.
TEST_P(SampleLayoutTest, NamesOnlyInstalledFonts)
{
    InstallFontSubstitutions();
    const QStringList installed = QFontDatabase::families();
    LoadedLayout doc;
    QString detail;
    ASSERT_EQ(LoadLayoutFile(samplePath(), &doc, &detail), LoadError::None) << detail.toStdString();
    for (const layoutkinds::IniSection& sec : doc.ini.sections)
        for (const auto& [key, value] : sec.values) {
            if (!key.endsWith(QStringLiteral("FontName"), Qt::CaseInsensitive))
                continue;
            bool found = installed.contains(value);
            for (const QString& sub : QFont::substitutes(value))
                found = found || installed.contains(sub);
            EXPECT_TRUE(found) << sec.name.toStdString() << " " << key.toStdString() << "=" << value.toStdString();
        }
}

INSTANTIATE_TEST_SUITE_P(Shipped, SampleLayoutTest, ::testing::ValuesIn(shippedSampleNames()),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                             return QFileInfo(QString::fromStdString(i.param)).completeBaseName().toStdString();
                         });

// The tool makes each sample in a case of its own (with the photos, which are quick to make): over
// the cases every sample is made once, and no case waits for all of them.
class SampleToolTest : public ::testing::TestWithParam<QString> {};

TEST_P(SampleToolTest, TheToolMakesTheSameDocumentAgain)
{
    const QString name = GetParam();
    QTemporaryDir out;
    QProcess tool;
    tool.start(QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/makesamples"),
               {out.path(), QFileInfo(name).completeBaseName()});
    ASSERT_TRUE(tool.waitForFinished(300000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    // Only the sample asked for is made.
    EXPECT_EQ(QDir(out.filePath(QStringLiteral("SampleLayOut"))).entryList({QStringLiteral("*.cp2")}, QDir::Files),
              QStringList{name});
    LoadedLayout a, b;
    QString detail;
    ASSERT_EQ(LoadLayoutFile(GetSampleLayoutFolder() + name, &a, &detail), LoadError::None);
    ASSERT_EQ(LoadLayoutFile(out.filePath(QStringLiteral("SampleLayOut/") + name), &b, &detail), LoadError::None);
    EXPECT_EQ(outline(b), outline(a));
    EXPECT_EQ(b.pictures.size(), a.pictures.size());
    EXPECT_EQ(b.header.paperSize, a.header.paperSize);
    EXPECT_EQ(b.header.orientation, a.header.orientation);
    // The sample photos are made again as well.
    EXPECT_EQ(QDir(out.filePath(QStringLiteral("SampleImage"))).entryList(QDir::Files, QDir::Name),
              QDir(GetSampleImageFolder()).entryList(QDir::Files, QDir::Name));
}

INSTANTIATE_TEST_SUITE_P(Shipped, SampleToolTest, ::testing::ValuesIn(shippedSamples()),
                         [](const ::testing::TestParamInfo<QString>& i) {
                             return QFileInfo(i.param).completeBaseName().toStdString();
                         });

TEST(SampleLayouts, TheToolKnowsEveryShippedSampleAndNoOtherAndRefusesUnknownNames)
{
    // Each shipped sample is made by a case above; the tool has a template for each and no other.
    QProcess list;
    list.start(QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/makesamples"), {QStringLiteral("--list")});
    ASSERT_TRUE(list.waitForFinished(120000));
    ASSERT_EQ(list.exitCode(), 0) << list.readAllStandardError().toStdString();
    QStringList names;
    for (const QString& n : QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
        names << n.trimmed() + QStringLiteral(".cp2");
    names.sort();
    QStringList shipped = shippedSamples();
    shipped.sort();
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_EQ(names, shipped);

    // A name the tool does not know is refused, not skipped.
    QTemporaryDir out;
    QProcess tool;
    tool.start(QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/makesamples"),
               {out.path(), QStringLiteral("NoSuchTemplate")});
    ASSERT_TRUE(tool.waitForFinished(120000));
    EXPECT_EQ(tool.exitCode(), 2);
    EXPECT_TRUE(QDir(out.filePath(QStringLiteral("SampleLayOut"))).entryList({QStringLiteral("*.cp2")}, QDir::Files).isEmpty());
}

// An option is never taken for the output folder or a template name: --help prints the usage and
// --list the names; anything else that starts with "-" is refused. Neither makes anything, in the
// folder the tool runs in nor in the folder named.
TEST(SampleLayouts, TheToolTakesNoOptionForAFolderOrAName)
{
    struct Row {
        const char* what;
        QStringList args;  // "OUT" stands for the output folder
        int status;
        const char* says;  // on stdout for 0, on stderr otherwise
    };
    const QString out = QStringLiteral("OUT");
    const Row rows[] = {
        {"the usage asked for", {QStringLiteral("--help")}, 0, "usage: makesamples OUTDIR"},
        {"an unknown option alone", {QStringLiteral("--output")}, 2, "--output"},
        {"a single dash", {QStringLiteral("-")}, 2, "usage: makesamples OUTDIR"},
        {"an option after the folder", {out, QStringLiteral("--help")}, 2, "--help"},
        {"an option among the names", {out, QStringLiteral("Hagaki_01"), QStringLiteral("-x")}, 2, "-x"},
        {"the usage with a folder", {QStringLiteral("--help"), out}, 2, "--help"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        QTemporaryDir cwd, target;
        QStringList args;
        for (const QString& a : r.args)
            args << (a == out ? target.path() : a);
        QProcess tool;
        tool.setWorkingDirectory(cwd.path());
        tool.start(QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/makesamples"), args);
        ASSERT_TRUE(tool.waitForFinished(120000));
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tool.exitCode(), r.status);
        const QString said = QString::fromUtf8(r.status == 0 ? tool.readAllStandardOutput() : tool.readAllStandardError());
        EXPECT_TRUE(said.contains(QLatin1String(r.says))) << said.toStdString();
        const auto all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
        EXPECT_TRUE(QDir(cwd.path()).entryList(all).isEmpty()) << QDir(cwd.path()).entryList(all).join(u' ').toStdString();
        EXPECT_TRUE(QDir(target.path()).entryList(all).isEmpty())
            << QDir(target.path()).entryList(all).join(u' ').toStdString();
    }
}

} // namespace

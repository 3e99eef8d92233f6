// layoutdump as a command-line tool: listing a document loads nothing but Qt Core, libjpeg and the
// system's libraries, no library of a GUI or a window system; the listing, the drawing and the print
// name the elements they leave out because their parents lead back to them; and what the reader
// knows of the element kinds to check a document is what the kinds register.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "hostiledocs.h"
#include "hostilejpeg.h"
#include "layout/document/kindcatalogue.h"
#include "layout/document/layoutdoc.h"
#include "layout/document/layoutkinds.h"
#include "loadedlibraries.h"
#include "testenv.h"

TEST(LayoutdumpTool, ListsADocumentWithoutAnyGuiLibrary)
{
    const QString doc = testenv::fixturesDir() + QStringLiteral("/labels.cp2");
    ASSERT_TRUE(QFile::exists(doc));
    const loadedlibs::Run r = loadedlibs::run(QStringLiteral(VELMORA_BIN_DIR "/layoutdump"), {doc});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("FORMAT=")) << r.out.left(200).constData();
    EXPECT_TRUE(r.out.contains("\nINI:\n")) << r.out.left(800).constData();
    EXPECT_TRUE(r.libraries.contains(QStringLiteral("libQt6Core.so.6"))) << r.libraries.join(u' ').toStdString();
    EXPECT_EQ(loadedlibs::guiLibraries(r.libraries), QStringList()) << r.libraries.join(u' ').toStdString();
}

// The listing tells the preview's size under the rules the program reads pictures by.
TEST(LayoutdumpTool, TellsThePreviewsSizeOrThatItIsNoReadableJpeg)
{
    QFile f(testenv::fixturesDir() + QStringLiteral("/labels.cp2"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    layoutdoc::Document doc;
    QString error;
    ASSERT_TRUE(layoutdoc::decodeDocument(f.readAll(), &doc, &error)) << error.toStdString();
    QByteArray plain;
    {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        QBuffer buf(&plain);
        buf.open(QIODevice::WriteOnly);
        ASSERT_TRUE(img.save(&buf, "JPG", 90));
    }
    const struct {
        const char* name;
        QByteArray preview;
        const char* line;
    } cases[] = {
        {"a plain JPEG", plain, "40x30"},
        {"cut short", plain.left(plain.size() / 2), "not a readable JPEG"},
        {"a progressive JPEG of too many scans", hostile::manyScans(400, 400, 1200), "not a readable JPEG"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        doc.preview = c.preview;
        const QString path = dir.filePath(QStringLiteral("preview.cp2"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(layoutdoc::encodeDocument(doc));
        out.close();
        const loadedlibs::Run r = loadedlibs::run(QStringLiteral(VELMORA_BIN_DIR "/layoutdump"), {path});
        ASSERT_TRUE(r.finished) << c.name;
        const QByteArray expected = "PREVIEW=" + QByteArray::number(c.preview.size()) + " bytes, " + c.line + "\n";
        EXPECT_TRUE(r.out.contains(expected)) << c.name << "\n" << r.out.left(400).constData();
    }
}

// Elements whose parents lead back to them (a panel naming itself, two naming each other, a panel
// inside one of those) are left out of the page; the listing, the PNG and the PDF each name every one
// of them on a note and exit 0, and name no element that stands on the page.
TEST(LayoutdumpTool, NamesTheElementsItLeavesOutForParentsThatLeadBackToThem)
{
    QFile fixture(testenv::fixturesDir() + QStringLiteral("/labels.cp2"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray real = fixture.readAll();
    using hostile::elementSection;
    const QByteArray sections = elementSection(1000, 6, "CT000001000") + elementSection(1001, 6, "CT000001002") +
                                elementSection(1002, 6, "CT000001001") + elementSection(1003, 6, "CT000001001") +
                                elementSection(1004, 6, "DesignCtl");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plain = testenv::fixturesDir() + QStringLiteral("/labels.cp2");
    const QString looped = dir.filePath(QStringLiteral("looped.cp2"));
    {
        QFile out(looped);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const QByteArray bytes = hostile::extendDocument(real, sections);
        ASSERT_FALSE(bytes.isEmpty());
        out.write(bytes);
    }
    const QList<QByteArray> loop = {"CT000001000", "CT000001001", "CT000001002", "CT000001003"};
    const struct {
        const char* name;
        QString file;
        QStringList options;
        QList<QByteArray> leftOut;
    } cases[] = {
        {"listing", looped, {}, loop},
        {"drawing", looped, {QStringLiteral("--png"), dir.filePath(QStringLiteral("page.png")), QStringLiteral("40")}, loop},
        {"print", looped, {QStringLiteral("--pdf"), dir.filePath(QStringLiteral("page.pdf"))}, loop},
        {"listing without a loop", plain, {}, {}},
        {"drawing without a loop", plain, {QStringLiteral("--png"), dir.filePath(QStringLiteral("plain.png")), QStringLiteral("40")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess tool;
        tool.start(QStringLiteral(VELMORA_BIN_DIR "/layoutdump"), QStringList{c.file} + c.options);
        ASSERT_TRUE(tool.waitForFinished(120000));
        const QByteArray err = tool.readAllStandardError();
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(tool.exitCode(), 0) << err.constData();
        QList<QByteArray> named;
        for (const QByteArray& line : err.split('\n'))
            if (line.startsWith("NOTE: [") && line.contains("] left out"))
                named << line.mid(7, line.indexOf(']') - 7);
        EXPECT_EQ(named, c.leftOut) << err.constData();
    }
}

TEST(KindCatalogue, HoldsWhatEveryKindRegisters)
{
    const auto& kinds = layoutkinds::registry().kinds();
    const auto& infos = layoutkinds::kindCatalogue();
    ASSERT_EQ(infos.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(kinds[i].name.toStdString());
        EXPECT_EQ(infos[i].name, kinds[i].name);
        EXPECT_EQ(infos[i].codes, kinds[i].codes);
        EXPECT_EQ(infos[i].oldClassNames, kinds[i].oldClassNames);
        EXPECT_EQ(infos[i].windowed, kinds[i].windowed);
        // The reader checks every section of a kind as one it builds.
        EXPECT_TRUE(bool(kinds[i].create));
    }
    for (int code = 0; code < 1000; ++code) {
        const layoutkinds::KindSpec* k = layoutkinds::registry().forCode(code);
        const layoutkinds::KindInfo* info = layoutkinds::kindInfoForCode(code);
        EXPECT_EQ(k ? k->name : QString(), info ? info->name : QString()) << code;
    }
}

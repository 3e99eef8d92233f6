// layoutdump as a command-line tool: listing a document loads nothing but Qt Core, libjpeg and the
// system's libraries, no library of a GUI or a window system; and what the reader knows of the
// element kinds to check a document is what the kinds register.
#include <gtest/gtest.h>

#include <QFile>

#include "layout/document/kindcatalogue.h"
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

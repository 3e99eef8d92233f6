// The project's own files name no folder of the machine they were written on.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

TEST(SourceTree, NoFileNamesAMachinePath)
{
    const QString root = QDir(QStringLiteral(VELMORA_FIXTURES_DIR "/../..")).absolutePath();
    int files = 0;
    for (const char* folder : {"src", "fuzz", "tools", "bench", "scripts"}) {
        QDirIterator it(root + u'/' + QLatin1String(folder), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            const QByteArray text = f.readAll();
            ++files;
            for (const char* machinePath : {"/work/", "/root/"})
                EXPECT_FALSE(text.contains(machinePath)) << path.toStdString() << " names " << machinePath;
        }
    }
    EXPECT_GT(files, 0);
}

} // namespace

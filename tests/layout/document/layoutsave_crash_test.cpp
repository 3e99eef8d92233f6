// A save killed at any moment leaves either the previous or the new document, whole.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "layout/document/layoutdoc.h"

using namespace layoutdoc;

namespace {

QByteArray documentWith(char fill, int pictureBytes)
{
    Document d;
    d.iniText = QByteArray("[Head]\r\nTextCode=UTF-8\r\nThumbCnt=1\r\n[CT000000001]\r\nCtlNo=6\r\nColor=") +
                QByteArray::number(static_cast<int>(fill)) + "\r\n";
    d.pictures.append({QStringLiteral("CT000000001"), QByteArray(pictureBytes, fill)});
    return encodeDocument(d);
}

// 200 kills in all, in rows of 50 with a seed of their own, so that each row stays short.
struct KillRow {
    const char* name;
    int rounds;
    const char* seed;
};

class LayoutSaveCrash : public ::testing::TestWithParam<KillRow> {};

} // namespace

TEST_P(LayoutSaveCrash, KilledSavesLeaveThePreviousOrTheNewDocument)
{
    const KillRow& row = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.cp2"));
    // Two documents of different sizes, large enough that kills often land inside a write.
    const QByteArray a = documentWith('a', 3 << 20);
    const QByteArray b = documentWith('b', 2 << 20);
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, a, &error));
    const QString fileA = dir.filePath(QStringLiteral("a.bin")), fileB = dir.filePath(QStringLiteral("b.bin"));
    for (const auto& [name, bytes] : {std::pair{fileA, a}, std::pair{fileB, b}}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const QString helper = QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layout_save_loop");
    ASSERT_TRUE(QFile::exists(helper)) << helper.toStdString();

    // The helper saves in a child process and kills it with SIGKILL at random moments, the row's
    // number of times, checking the document after each kill.
    QProcess p;
    p.start(helper, {QStringLiteral("--rounds"), QString::number(row.rounds), QString::fromLatin1(row.seed), path, fileA, fileB});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString() << p.readAllStandardError().toStdString();
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("rounds=(\\d+) whole=(\\d+) changed=(\\d+)")).match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    EXPECT_EQ(m.captured(2).toInt(), row.rounds);
    // Saves did complete between kills (else only the first document was ever seen).
    EXPECT_GT(m.captured(3).toInt(), 0);
    // After all that, the document still opens.
    QByteArray bytes;
    ASSERT_TRUE(readFileBytes(path, &bytes, &error));
    EXPECT_TRUE(bytes == a || bytes == b);
    // A kill between the naming of the written file and its rename leaves it beside the document;
    // the next save removes every such file, and nothing else.
    ASSERT_TRUE(writeFileAtomically(path, a, &error)) << error.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({QStringLiteral("a.bin"), QStringLiteral("b.bin"), QStringLiteral("page.cp2")}));
}

INSTANTIATE_TEST_SUITE_P(Kills, LayoutSaveCrash,
                         ::testing::Values(KillRow{"Seed1", 50, "20240611"}, KillRow{"Seed2", 50, "20240612"},
                                           KillRow{"Seed3", 50, "20240613"}, KillRow{"Seed4", 50, "20240614"}),
                         [](const ::testing::TestParamInfo<KillRow>& info) { return std::string(info.param.name); });

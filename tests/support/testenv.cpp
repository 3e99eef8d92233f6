#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

void RecordingUi::reset()
{
    boxes.clear();
    beeps = 0;
    answers.clear();
    colorAnswer.reset();
    fontAnswer.reset();
    fontColorAnswer.reset();
    fontColorCaption.clear();
    openedUrls.clear();
    modifiers = Qt::NoModifier;
    printDialogs = pageSetupDialogs = 0;
    printAnswer = pageSetupAnswer = true;
    onPrintDialog = nullptr;
    onPrinterSetup = nullptr;
}

MsgResult RecordingUi::messageBox(MsgKind kind, const QString& text, const QString& caption, MsgButtons buttons,
                                  QWidget*)
{
    boxes.append({kind, text, caption, buttons});
    if (!answers.isEmpty())
        return answers.takeFirst();
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgResult::Yes;
    default: return MsgResult::Ok;
    }
}

std::optional<TColor> RecordingUi::chooseColor(TColor, std::array<TColor, 16>&, QWidget*) { return colorAnswer; }
std::optional<QFont> RecordingUi::chooseFont(const QFont&, TColor& color, const QString& colorCaption, QWidget*)
{
    fontColorCaption = colorCaption;
    if (fontAnswer && fontColorAnswer)
        color = *fontColorAnswer;
    return fontAnswer;
}

namespace {
QTemporaryDir* g_root = nullptr;
RecordingUi* g_ui = nullptr;

// The programs and tools a test starts (the program, layoutdump, exifdump, helper runs of the test
// itself) write what the sanitizers find in them into files of the test's own folder instead of
// their standard error, which the test seldom shows: a leak or an error in one of them fails the
// test with its report, whatever its exit code was checked for.
QString childReportBase() { return g_root->path() + QStringLiteral("/sanitizer"); }

// The started programs also fill the blocks they free, as the test program does (see
// __asan_default_options below), when the options the test was given do not say otherwise.
void sendChildReportsHere()
{
    QByteArray options = qgetenv("ASAN_OPTIONS");
    if (!options.contains("max_free_fill_size="))
        options += (options.isEmpty() ? "" : ":") + QByteArray(VELMORA_FREE_FILL);
    qputenv("ASAN_OPTIONS", options + ":log_path=" + QFile::encodeName(childReportBase()));
}

// Prints the reports the started programs left and answers how many there were.
int childReports()
{
    const QFileInfo base(childReportBase());
    int n = 0;
    for (const QFileInfo& f : QDir(base.path()).entryInfoList({base.fileName() + QStringLiteral(".*")}, QDir::Files)) {
        QFile file(f.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        std::fprintf(stderr, "A program this test started reported (%s):\n%s\n", qPrintable(f.fileName()),
                     file.readAll().constData());
        ++n;
    }
    return n;
}
} // namespace

namespace testenv {

RecordingUi& ui() { return *g_ui; }
QString root() { return g_root->path(); }

void resetUserFolders()
{
    for (const char* sub : {"home", "config", "data"}) {
        QDir d(root() + u'/' + QLatin1String(sub));
        d.removeRecursively();
        QDir().mkpath(d.path());
    }
    QDir().mkpath(root() + QStringLiteral("/home/Documents"));
    if (g_ui)
        g_ui->reset();
}

QString corpusDir()
{
    const QString d = QStringLiteral(VELMORA_CORPUS_DIR);
    return QDir(d).exists() ? QDir(d).canonicalPath() : QString();
}

QString fixturesDir() { return QStringLiteral(VELMORA_FIXTURES_DIR); }

} // namespace testenv

// A test program started by hand, without the options CTest gives, fills the blocks it frees all
// the same: bytes read after their free must not pass for the old ones.
extern "C" const char* __asan_default_options() { return VELMORA_FREE_FILL; }

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_root = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velmora-test-XXXXXX"));
    const QByteArray r = g_root->path().toUtf8();
    qputenv("HOME", r + "/home");
    qputenv("XDG_CONFIG_HOME", r + "/config");
    qputenv("XDG_DATA_HOME", r + "/data");
    qputenv("XDG_RUNTIME_DIR", r + "/runtime");
    QDir().mkpath(g_root->path() + QStringLiteral("/runtime"));
    sendChildReportsHere();
    QFile::setPermissions(g_root->path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QApplication app(argc, argv);
    g_ui = new RecordingUi;
    setUiServices(g_ui);
    testenv::resetUserFolders();
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    if (childReports() > 0)
        rc = 1;
    setUiServices(nullptr);
    delete g_ui;
    delete g_root;
    return rc;
}

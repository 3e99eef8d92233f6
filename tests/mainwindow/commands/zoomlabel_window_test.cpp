// A text label shrunk below its text grows to fit it when the zoom changes; the size it grew to is
// the label's size from then on: saved and opened again, in this run and in a new run of the
// program, it is shown at the size the window showed before the save.
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "design/labelcontrol.h"
#include "designchildren.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/windowfixture.h"

namespace {

class ZoomedLabelTest : public MainWindowTest {};

// The second run of the program: opens the document named by VELMORA_REOPEN and writes the size of
// its label as shown into the file named by VELMORA_REOPEN_OUT.
TEST_F(ZoomedLabelTest, SecondRunShowsTheLabel)
{
    const QString doc = qEnvironmentVariable("VELMORA_REOPEN");
    if (doc.isEmpty())
        GTEST_SKIP() << "runs only as the second run of the zoomed-label test";
    ASSERT_TRUE(ControlsRead2(*w, doc));
    const QList<TLabelNW*> labels = designChildrenOf<TLabelNW>(w->DesignCtl);
    ASSERT_EQ(labels.size(), 1);
    QFile out(qEnvironmentVariable("VELMORA_REOPEN_OUT"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const QSize s = labels[0]->geometry().size();
    out.write(QByteArray::number(s.width()) + ' ' + QByteArray::number(s.height()));
}

TEST_F(ZoomedLabelTest, ALabelGrownByAZoomIsSavedAtTheSizeItGrewTo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(designState().DesignZoom, 100);
    dropTool("BBtnLabel", w->DesignCtl, QPoint(40, 40));
    const QList<TLabelNW*> made = designChildrenOf<TLabelNW>(w->DesignCtl);
    ASSERT_EQ(made.size(), 1);
    TLabelNW* label = made[0];
    // Chosen with a click and shrunk by its bottom-right handle far below its text.
    clickInWindow(paperPoint(w->DesignCtl, label->geometry().topLeft() + QPoint(4, 4)));
    ASSERT_EQ(designState().CurrentCtl.data(), label);
    const QSize before = label->geometry().size();
    dragHandle(3, QPoint(12 - before.width(), 8 - before.height()));
    const QSize shrunk = label->geometry().size();
    ASSERT_LT(shrunk.width(), before.width() / 2);

    // 100 -> 50 -> 100 %.
    stepZoomTo(50);
    stepZoomTo(100);
    const QSize shown = label->geometry().size();
    ASSERT_GT(shown.width(), shrunk.width()) << "the label did not grow to its text";
    ASSERT_GT(shown.height(), shrunk.height()) << "the label did not grow to its text";

    QString saved, error;
    ASSERT_TRUE(SaveLayoutTo(*w, dir.filePath(QStringLiteral("label.cp2")), &saved, &error)) << error.toStdString();
    // The same page opened in this run shows the same size.
    ASSERT_TRUE(ControlsRead2(*w, saved));
    ASSERT_EQ(designChildrenOf<TLabelNW>(w->DesignCtl).size(), 1);
    EXPECT_EQ(designChildrenOf<TLabelNW>(w->DesignCtl)[0]->geometry().size(), shown);

    // And in a new run of the program.
    const QString out = dir.filePath(QStringLiteral("size.txt"));
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_REOPEN"), saved);
    env.insert(QStringLiteral("VELMORA_REOPEN_OUT"), out);
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=ZoomedLabelTest.SecondRunShowsTheLabel")});
    ASSERT_TRUE(second.waitForFinished(50000));
    ASSERT_EQ(second.exitCode(), 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the second run wrote no size";
    const QList<QByteArray> wh = f.readAll().split(' ');
    ASSERT_EQ(wh.size(), 2);
    EXPECT_EQ(QSize(wh[0].toInt(), wh[1].toInt()), shown);
}

} // namespace

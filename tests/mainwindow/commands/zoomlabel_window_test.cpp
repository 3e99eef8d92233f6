// A text label shrunk below its text grows to fit it when the zoom changes; the size it grew to is
// the label's size from then on: saved and opened again in a new run of the program, it is shown at
// the size the window showed before the save.
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "design/labelcontrol.h"
#include "layout/editing/designstate.h"
#include "layout/editing/jyougi.h"
#include "layout/editing/labeledit.h"
#include "layout/editing/selection.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/windowfixture.h"

namespace {

QList<TLabelNW*> labelsOf(QWidget* base)
{
    QList<TLabelNW*> out;
    for (QObject* c : designChildren(base))
        if (auto* l = qobject_cast<TLabelNW*>(c))
            out << l;
    return out;
}

class ZoomedLabelTest : public MainWindowTest {
protected:
    // One step of the zoom box with a key, as a user takes it from the keyboard.
    void zoomKey(Qt::Key key, int zoom)
    {
        QComboBox* box = w->CBoxZoom;
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 5000));
        QTest::keyClick(win, key);
        ASSERT_EQ(designState().DesignZoom, zoom);
    }
};

// The second run of the program: opens the document named by VELMORA_REOPEN and writes the size of
// its label as shown into the file named by VELMORA_REOPEN_OUT.
TEST_F(ZoomedLabelTest, SecondRunShowsTheLabel)
{
    const QString doc = qEnvironmentVariable("VELMORA_REOPEN");
    if (doc.isEmpty())
        GTEST_SKIP() << "runs only as the second run of the zoomed-label test";
    ASSERT_TRUE(ControlsRead2(*w, doc));
    const QList<TLabelNW*> labels = labelsOf(w->DesignCtl);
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
    int x = 40, y = 40;
    TLabelNW* label = LabelCtlNew(w->DesignCtl, x, y, designElementHandlers(), 0, 255, false);
    ASSERT_TRUE(label);
    label->setCaption(QStringLiteral("Velmora 2027"));
    LabelFitText(label);
    // Chosen with a click and shrunk by its bottom-right handle to the smallest label.
    w->ScrollBox1->ensureVisible(0, 0);
    const QPoint inside = label->geometry().topLeft() + QPoint(4, 4);
    clickInWindow(w->DesignCtl->mapTo(w.get(), inside));
    ASSERT_EQ(designState().CurrentCtl.data(), label);
    const QSize fitted = label->geometry().size();
    dragHandle(3, QPoint(10 - fitted.width(), 10 - fitted.height()));
    ASSERT_EQ(label->geometry().size(), QSize(10, 10));

    // 100 -> 50 -> 100 %.
    zoomKey(Qt::Key_End, 50);
    zoomKey(Qt::Key_Up, 75);
    zoomKey(Qt::Key_Up, 100);
    const QSize shown = label->geometry().size();
    ASSERT_GT(shown.width(), 10) << "the label did not grow to its text";
    ASSERT_GT(shown.height(), 10) << "the label did not grow to its text";

    QString saved, error;
    ASSERT_TRUE(SaveLayoutTo(*w, dir.filePath(QStringLiteral("label.cp2")), &saved, &error)) << error.toStdString();
    // The same page opened in this run shows the same size.
    ASSERT_TRUE(ControlsRead2(*w, saved));
    ASSERT_EQ(labelsOf(w->DesignCtl).size(), 1);
    EXPECT_EQ(labelsOf(w->DesignCtl)[0]->geometry().size(), shown);

    // And in a new run of the program.
    const QString out = dir.filePath(QStringLiteral("size.txt"));
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_REOPEN"), saved);
    env.insert(QStringLiteral("VELMORA_REOPEN_OUT"), out);
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=ZoomedLabelTest.SecondRunShowsTheLabel")});
    ASSERT_TRUE(second.waitForFinished(120000));
    ASSERT_EQ(second.exitCode(), 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the second run wrote no size";
    const QList<QByteArray> wh = f.readAll().split(' ');
    ASSERT_EQ(wh.size(), 2);
    EXPECT_EQ(QSize(wh[0].toInt(), wh[1].toInt()), shown);
}

} // namespace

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
#include <functional>
#include <gtest/gtest.h>

#include "common/files.h"
#include "design/containers.h"
#include "design/labelcontrol.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/windowfixture.h"

namespace {

class ZoomedLabelTest : public MainWindowTest {
protected:
    // The text label of this name anywhere on the page.
    TLabelNW* labelNamed(const QString& name) const
    {
        for (TLabelNW* l : w->DesignCtl->findChildren<TLabelNW*>())
            if (l->objectName() == name)
                return l;
        return nullptr;
    }
    // A new text label dropped with the text tool at a point of the design base; its name.
    QString dropLabel(QPoint at)
    {
        dropTool("BBtnLabel", w->DesignCtl, at);
        auto* l = qobject_cast<TLabelNW*>(designState().CurrentCtl.data());
        return l ? l->objectName() : QString();
    }
};

// The second run of the program: opens the document named by VELMORA_REOPEN and writes the size of
// its label named VELMORA_REOPEN_LABEL as shown into the file named by VELMORA_REOPEN_OUT.
TEST_F(ZoomedLabelTest, SecondRunShowsTheLabel)
{
    const QString doc = qEnvironmentVariable("VELMORA_REOPEN");
    if (doc.isEmpty())
        GTEST_SKIP() << "runs only as the second run of the zoomed-label test";
    ASSERT_TRUE(ControlsRead2(*w, doc));
    TLabelNW* label = labelNamed(qEnvironmentVariable("VELMORA_REOPEN_LABEL"));
    ASSERT_TRUE(label);
    QFile out(qEnvironmentVariable("VELMORA_REOPEN_OUT"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    const QSize s = label->geometry().size();
    out.write(QByteArray::number(s.width()) + ' ' + QByteArray::number(s.height()));
}

// On a new page, on a page opened with File > Open and on pages the wizard hands over, where the
// picture of a photo frame or of a multi-image cell takes the label: a label on a picture follows the
// zoom as one on the paper does.
TEST_F(ZoomedLabelTest, ALabelGrownByAZoomIsSavedAtTheSizeItGrewTo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    answerLayoutPicker();
    const struct {
        const char* what;
        std::function<QString()> labelMade;  // the page prepared, the name of its label
    } rows[] = {
        {"a new page", [&] { return dropLabel(QPoint(40, 40)); }},
        {"a page read from a file",
         [&] {
             const QString name = dropLabel(QPoint(40, 40));
             QString saved, error;
             EXPECT_TRUE(SaveLayoutTo(*w, dir.filePath(QStringLiteral("start.cp2")), &saved, &error));
             pickerAnswer = saved;
             w->MenuSet();
             w->comp<QAction>(QStringLiteral("MMenu_File_ControlsRead"))->trigger();
             EXPECT_EQ(designState().LayoutFilePath, saved);
             return name;
         }},
        {"the wizard's page",
         [&] {
             SampleLayOutRead(*w, true, GetSampleLayoutFolder() + QStringLiteral("/Hagaki_04.cp2"));
             return dropLabel(QPoint(60, 60));
         }},
        {"a cell of the wizard's multi-image page",
         [&] {
             SampleLayOutRead(*w, true, GetSampleLayoutFolder() + QStringLiteral("/MlImage_01.cp2"));
             const QList<TMlImageWW*> frames = w->DesignCtl->findChildren<TMlImageWW*>();
             TImageWW* cell = frames.isEmpty() ? nullptr : frames[0]->findChildren<TImageWW*>().value(0);
             EXPECT_TRUE(cell) << "the sample has no cell";
             if (!cell)
                 return QString();
             dropTool("BBtnLabel", cell, QPoint(10, 10));
             auto* l = qobject_cast<TLabelNW*>(designState().CurrentCtl.data());
             return l ? l->objectName() : QString();
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        testenv::ui().answers = {MsgResult::No};
        w->comp<QAction>(QStringLiteral("MMenu_File_ControlsAddNew"))->trigger();
        ASSERT_EQ(designState().DesignZoom, 100);
        const QString name = row.labelMade();
        TLabelNW* label = labelNamed(name);
        ASSERT_TRUE(label) << "no label made";
        // Chosen with a click and shrunk by its bottom-right handle far below its text.
        clickInWindow(paperPoint(ctlParentWidget(label), label->geometry().topLeft() + QPoint(4, 4)));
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
        ASSERT_TRUE(labelNamed(name));
        EXPECT_EQ(labelNamed(name)->geometry().size(), shown);

        // And in a new run of the program.
        const QString out = dir.filePath(QStringLiteral("size.txt"));
        QFile::remove(out);
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_REOPEN"), saved);
        env.insert(QStringLiteral("VELMORA_REOPEN_LABEL"), name);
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
}

} // namespace

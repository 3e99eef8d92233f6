// A zoom change is a change of the view, never of the page: every shipped sample opened in the real
// window, taken through every zoom with the keys on the zoom box and saved at each one, keeps every
// stored value of its text and every picture; saved back at the zoom it was opened at, the document
// is the same file byte for byte.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "common/files.h"
#include "common/imagekit6.h"
#include "design/designcontrol.h"
#include "layout/document/layoutdoc.h"
#include "layout/page/designstate.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/windowfixture.h"

namespace {

std::vector<std::string> shippedSampleNames()
{
    std::vector<std::string> out;
    for (const QString& n : QDir(GetSampleLayoutFolder()).entryList({QStringLiteral("*.cp2")}, QDir::Files, QDir::Name))
        out.push_back(n.toStdString());
    return out;
}

// The lines of a layout text that differ between two texts, for the failure message.
std::string textDifference(const QByteArray& a, const QByteArray& b)
{
    const QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
    std::string out;
    int shown = 0;
    for (qsizetype i = 0; i < std::max(la.size(), lb.size()) && shown < 12; ++i) {
        const QByteArray x = i < la.size() ? la[i].trimmed() : QByteArray("<none>");
        const QByteArray y = i < lb.size() ? lb[i].trimmed() : QByteArray("<none>");
        if (x != y) {
            out += "  line " + std::to_string(i + 1) + ": " + x.toStdString() + "  ->  " + y.toStdString() + "\n";
            ++shown;
        }
    }
    return out;
}

class ZoomSweepTest : public MainWindowTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        const QString module = QStringLiteral(VELMORA_MODULE_DIR) + QStringLiteral("/libvelmora_imagekit.so");
        qputenv("VELMORA_IMAGEKIT", QFile::encodeName(module));
        ASSERT_TRUE(LoadImageKitLibraries());
        ASSERT_TRUE(dir.isValid());
        MainWindowTest::SetUp();
    }

    QByteArray save(const QString& name)
    {
        QString saved, error;
        EXPECT_TRUE(SaveLayoutTo(*w, dir.filePath(name), &saved, &error)) << error.toStdString();
        QFile f(saved);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // One step of the zoom box with the arrow keys, as a user takes it from the keyboard.
    void stepZoom(Qt::Key key)
    {
        QComboBox* box = w->CBoxZoom;
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 5000));
        const int before = box->currentIndex();
        QTest::keyClick(win, key);
        ASSERT_NE(box->currentIndex(), before);
    }


    QTemporaryDir dir;
};

TEST_P(ZoomSweepTest, EveryZoomKeepsTheSavedPage)
{
    const QString sample = QString::fromStdString(GetParam());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_TRUE(ControlsRead2(*w, GetSampleLayoutFolder() + sample));
    const int openedZoom = designState().DesignZoom;
    const QByteArray first = save(QStringLiteral("first.cp2"));
    const QStringList opened = elementBoxes();
    layoutdoc::Document a;
    QString detail;
    ASSERT_TRUE(layoutdoc::decodeDocument(first, &a, &detail)) << detail.toStdString();

    // Up to 125 %, then down step by step to 50 %, then back up to the zoom it was opened at:
    // every zoom is passed, most of them twice, and the page is saved at each step.
    std::vector<Qt::Key> steps;
    for (int i = w->CBoxZoom->currentIndex(); i > 0; --i)
        steps.push_back(Qt::Key_Up);
    for (int i = 0; i < w->CBoxZoom->count() - 1; ++i)
        steps.push_back(Qt::Key_Down);
    for (int i = w->CBoxZoom->count() - 1; i > w->CBoxZoom->currentIndex(); --i)
        steps.push_back(Qt::Key_Up);
    int n = 0;
    for (Qt::Key key : steps) {
        ASSERT_NO_FATAL_FAILURE(stepZoom(key));
        const int zoom = designState().DesignZoom;
        const QByteArray bytes = save(QStringLiteral("step%1.cp2").arg(++n));
        layoutdoc::Document b;
        ASSERT_TRUE(layoutdoc::decodeDocument(bytes, &b, &detail)) << detail.toStdString();
        EXPECT_EQ(b.header.zoom, zoom);
        EXPECT_EQ(b.iniText, a.iniText) << sample.toStdString() << " saved at " << zoom << " %:\n"
                                        << textDifference(a.iniText, b.iniText);
        ASSERT_EQ(b.pictures.size(), a.pictures.size()) << zoom;
        for (qsizetype i = 0; i < a.pictures.size(); ++i) {
            EXPECT_EQ(b.pictures[i].name, a.pictures[i].name) << zoom;
            EXPECT_TRUE(b.pictures[i].jpeg == a.pictures[i].jpeg) << zoom << " " << a.pictures[i].name.toStdString();
        }
        EXPECT_EQ(b.printerBlock, a.printerBlock) << zoom;
        b.header.zoom = a.header.zoom;
        // The preview is the page drawn at the zoom's resolution; everything else of the header stays.
        b.header.previewLength = a.header.previewLength;
        EXPECT_EQ(layoutdoc::encodeHeader(b.header), layoutdoc::encodeHeader(a.header)) << zoom;
    }
    ASSERT_EQ(designState().DesignZoom, openedZoom);
    // Back at its zoom, every element stands where it stood when the page was opened.
    EXPECT_EQ(elementBoxes(), opened) << sample.toStdString();
    const QByteArray last = save(QStringLiteral("last.cp2"));
    layoutdoc::Document c;
    ASSERT_TRUE(layoutdoc::decodeDocument(last, &c, &detail)) << detail.toStdString();
    EXPECT_TRUE(c.preview == a.preview) << sample.toStdString() << ": the page looks otherwise after every zoom";
    EXPECT_TRUE(last == first) << sample.toStdString() << ": saved again at " << openedZoom
                               << " % after every zoom, the file is not the same";
}

INSTANTIATE_TEST_SUITE_P(Shipped, ZoomSweepTest, ::testing::ValuesIn(shippedSampleNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.find('.'));
                         });

} // namespace

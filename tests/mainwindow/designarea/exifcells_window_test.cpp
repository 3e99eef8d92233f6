// Exif labels dropped into the cells of a multi-image frame: in every cell the value stands beside or
// under its title and can be read whole, no label runs past its cell (with the widths of the tool bar
// or measured), a label comes back from save and open where it was with the same text, and layoutdump
// draws it where the window shows it.
#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QComboBox>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "design/containers.h"
#include "common/imagekit6.h"
#include "design/labelcontrol.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/pictures/exiflabels.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/exifphotos.h"
#include "mainwindow/exifwindow.h"
#include "mainwindow/paperprint.h"
#include "mainwindow/windowfixture.h"
#include "platform/gditext.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

const QByteArray kLongModel = "Z-9000 Mark II";

struct ExifLabelSeen {
    QString parent;
    QRect bounds;  // in the parent's pixels
    QString text;
    bool title;
    bool operator==(const ExifLabelSeen&) const = default;
};

class ExifCellsWindowTest : public PhotoWindowTest {
protected:
    void SetUp() override
    {
        PhotoWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        setDown("SBtnExifTitle", true);
        setDown("SBtnExif1Gyou", false);
        setDown("SBtnWidthAut", false);
        // The camera model, the item with the longest value here, is the one item labelled.
        ASSERT_NO_FATAL_FAILURE(tickExifItems(w->FrmExifDisplay1, {QStringLiteral("M_MODEL")}));
    }
    void setDown(const char* name, bool down)
    {
        auto* b = w->comp<QToolButton>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        if (b->isChecked() != down)
            b->click();
    }
    // A multi-image frame made with its tool, its cells filled with photos dropped from the file
    // manager, and the picture of cell 0 clicked.
    TMlImageWW* frameWithPhotos()
    {
        dropTool("BBtnMlImage", w->DesignCtl, QPoint(40, 40));
        const QList<TMlImageWW*> frames = w->DesignCtl->findChildren<TMlImageWW*>();
        if (frames.size() != 1)
            return nullptr;
        TMlImageWW* frame = frames.first();
        QList<QUrl> urls;
        for (int n = 0; n < frame->ImageHCnt * frame->ImageVCnt; ++n) {
            const QString p = dir.filePath(QStringLiteral("p%1.jpg").arg(n));
            QFile f(p);
            if (!f.open(QIODevice::WriteOnly))
                return nullptr;
            f.write(exifPhotoJpeg({kLongModel}));
            f.close();
            urls << QUrl::fromLocalFile(p);
        }
        QMimeData m;
        m.setUrls(urls);
        auto* first = qobject_cast<QWidget*>(FindMlImageCtl(frame, 151, 0));
        if (!first)
            return nullptr;
        dropOnWindow(paperPoint(first, QPoint(5, 5)), &m);
        QTest::mouseClick(win, Qt::LeftButton, {}, paperPoint(first, first->rect().center()));
        return frame;
    }
    // The same, with the Exif tool dropped near the top-left corner of cell 0's picture.
    TMlImageWW* frameLabelled()
    {
        TMlImageWW* frame = frameWithPhotos();
        if (auto* first = frame ? qobject_cast<QWidget*>(FindMlImageCtl(frame, 151, 0)) : nullptr)
            dropTool("BBtnExif", first, QPoint(4, 4));
        return frame;
    }
    QList<TImageWW*> cellPictures(TMlImageWW* frame)
    {
        QList<TImageWW*> out;
        for (int n = 0; n < frame->ImageHCnt * frame->ImageVCnt; ++n)
            if (auto* p = qobject_cast<TImageWW*>(FindMlImageCtl(frame, 151, n)); p && p->hImage != 0)
                out << p;
        return out;
    }
    QList<ExifLabelSeen> seen() const
    {
        QList<ExifLabelSeen> out;
        for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl))
            out << ExifLabelSeen{ctlParentWidget(l)->objectName(), l->geometry(), l->caption(), l->ExifTitle};
        std::sort(out.begin(), out.end(), [](const ExifLabelSeen& a, const ExifLabelSeen& b) {
            return std::tie(a.parent, a.title) < std::tie(b.parent, b.title);
        });
        return out;
    }
    // Every picture has its title and value; the value beside or under the title; both within the
    // picture, the value's text whole on its label.
    void expectReadableInEveryCell(TMlImageWW* frame)
    {
        const QList<TImageWW*> pictures = cellPictures(frame);
        ASSERT_GE(pictures.size(), 2);
        const QList<TLabelNW*> labels = ExifLabelsBelow(w->DesignCtl);
        for (TImageWW* pic : pictures) {
            SCOPED_TRACE(pic->objectName().toStdString());
            TLabelNW *title = nullptr, *value = nullptr;
            for (TLabelNW* l : labels)
                if (l->ImageCtlName == pic->objectName())
                    (l->ExifTitle ? title : value) = l;
            ASSERT_TRUE(title && value);
            QWidget* cell = ctlParentWidget(value);
            ASSERT_EQ(ctlParentWidget(title), cell);
            EXPECT_TRUE(value->caption().contains(QString::fromLatin1(kLongModel)));
            const QRect t = title->geometry(), v = value->geometry();
            const bool beside = v.left() == t.right() + 1 && v.top() == t.top();
            const bool under = v.left() == t.left() && v.top() == t.bottom() + 1;
            EXPECT_TRUE(beside || under) << "title " << t.x() << "," << t.y() << " " << t.width() << "x" << t.height()
                                         << ", value " << v.x() << "," << v.y() << " " << v.width() << "x" << v.height();
            for (TLabelNW* l : {title, value}) {
                EXPECT_GE(l->geometry().left(), 0);
                EXPECT_LE(l->geometry().right(), cell->width() - 1) << l->caption().toStdString() << " runs past its cell";
            }
            const GdiText text(labelGdiFont(value, value->canvasDpi()));
            EXPECT_LE(TLabelNW::GetTextWidth(text, value->caption()), v.width()) << "the value is cut";
        }
    }
};

TEST_F(ExifCellsWindowTest, WithTheToolBarsWidthsEveryCellShowsItsValueWhole)
{
    TMlImageWW* frame = frameLabelled();
    ASSERT_TRUE(frame);
    expectReadableInEveryCell(frame);
}

TEST_F(ExifCellsWindowTest, MeasuredWidthsNeverRunPastTheCell)
{
    setDown("SBtnWidthAut", true);
    TMlImageWW* frame = frameLabelled();
    ASSERT_TRUE(frame);
    expectReadableInEveryCell(frame);
}

TEST_F(ExifCellsWindowTest, OneLineLabelNeverRunsPastTheCell)
{
    setDown("SBtnExif1Gyou", true);
    TMlImageWW* frame = frameLabelled();
    ASSERT_TRUE(frame);
    const QList<TLabelNW*> labels = ExifLabelsBelow(w->DesignCtl);
    ASSERT_EQ(labels.size(), cellPictures(frame).size());
    for (TLabelNW* l : labels)
        EXPECT_LE(l->geometry().right(), ctlParentWidget(l)->width() - 1);
}

// Saved at 125 % and opened again, every label stands in the same parent at the same place with the
// same text; layoutdump draws the page, labels and all, as the window shows it.
TEST_F(ExifCellsWindowTest, LabelsComeBackFromSaveAndOpenAndTheToolDrawsThemInPlace)
{
    ASSERT_NO_FATAL_FAILURE(stepZoomTo(125));
    TMlImageWW* frame = frameLabelled();
    ASSERT_TRUE(frame);
    const QList<ExifLabelSeen> before = seen();
    ASSERT_FALSE(before.isEmpty());
    const QString file = dir.filePath(QStringLiteral("cells.cp2"));
    QString saved, error;
    ASSERT_TRUE(SaveLayoutTo(*w, file, &saved, &error)) << error.toStdString();
    ASSERT_TRUE(ControlsRead2(*w, saved));
    const QList<ExifLabelSeen> after = seen();
    ASSERT_EQ(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].parent, before[i].parent);
        EXPECT_EQ(after[i].bounds, before[i].bounds);
        EXPECT_EQ(after[i].text, before[i].text);
    }

    // The window's page beside the tool's drawing at the design resolution: the dark pixels of each
    // label's rectangle.
    const QImage screen = w->DesignCtl->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = paperprint::dumpedPng(saved, dir.filePath(QStringLiteral("cells.png")), DesignDpi());
    ASSERT_FALSE(drawn.isNull());
    // The tool's page is the whole sheet; the window's design base starts at its paper offset.
    const QPoint offset = w->DesignCtl->mapTo(designState().PaperPanel, QPoint(0, 0));
    for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl)) {
        if (l->ExifTitle)
            continue;
        SCOPED_TRACE(l->objectName().toStdString());
        const QRect r(ctlParentWidget(l)->mapTo(w->DesignCtl, l->geometry().topLeft()), l->geometry().size());
        const int onScreen = paperprint::darkPixels(screen, r.adjusted(1, 1, -1, -3));
        const int byTool = paperprint::darkPixels(drawn, r.translated(offset).adjusted(1, 1, -1, -3));
        EXPECT_GT(onScreen, 20);
        EXPECT_NEAR(byTool, onScreen, onScreen / 4 + 10);
    }
}

} // namespace

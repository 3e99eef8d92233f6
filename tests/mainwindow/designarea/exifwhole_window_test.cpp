// Exif values shown whole. Labels made with the measured width (↔) hold their own photo's text, not
// only the text of the photo the panel shows: a contact sheet's file names of different lengths each
// fit their boxes and print whole, and their boxes are the same millimetres whatever zoom they are
// made at; a lens name wider than a narrow caption wraps there onto lines that all show, on screen and
// on paper; the pairs of a frame's cells stand inside their cells, also in a cell whose photo has
// another shape (its cell crops it elsewhere).
#include <QComboBox>
#include <QImage>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "common/imagekit6.h"
#include "common/libprint.h"
#include "common/messages.h"
#include "design/containers.h"
#include "design/labelcontrol.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/page/labelbox.h"
#include "layout/page/selection.h"
#include "layout/pictures/exiflabels.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/commands/printscale.h"
#include "mainwindow/exifphotos.h"
#include "mainwindow/exifwindow.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/paperprint.h"
#include "mainwindow/windowfixture.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

// The corner of a picture an Exif block is dropped near.
enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// The corner across the picture from this one.
Corner opposite(Corner c)
{
    switch (c) {
    case Corner::TopLeft:
        return Corner::BottomRight;
    case Corner::TopRight:
        return Corner::BottomLeft;
    case Corner::BottomLeft:
        return Corner::TopRight;
    case Corner::BottomRight:
        break;
    }
    return Corner::TopLeft;
}

class ExifWholeWindowTest : public ExifLabelWindowTest {
protected:
    // A point `in` pixels inside a corner of box, one pixel from its edge where `in` is 1.
    static QPoint nearCorner(const QRect& box, Corner corner, int inX, int inY)
    {
        const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
        const bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
        return QPoint(right ? box.right() - inX : box.left() + inX, bottom ? box.bottom() - inY : box.top() + inY);
    }
    // The block stands nearer the sides of box that meet at the corner it was dropped near than the
    // sides across from them (a block as wide or as high as the box stands at both).
    static void expectNearCorner(const QRect& block, const QRect& box, Corner corner)
    {
        const bool right = corner == Corner::TopRight || corner == Corner::BottomRight;
        const bool bottom = corner == Corner::BottomLeft || corner == Corner::BottomRight;
        const int leftGap = block.left() - box.left(), rightGap = box.right() - block.right();
        const int topGap = block.top() - box.top(), bottomGap = box.bottom() - block.bottom();
        EXPECT_LE(right ? rightGap : leftGap, right ? leftGap : rightGap) << "the block stands at the other side";
        EXPECT_LE(bottom ? bottomGap : topGap, bottom ? topGap : bottomGap) << "the block stands at the other end";
    }
    // Title and value label of one item of a picture.
    std::pair<TLabelNW*, TLabelNW*> pairOf(const TImageWW* picture, const QString& key)
    {
        TLabelNW *title = nullptr, *value = nullptr;
        for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl))
            if (l->ImageCtlName == picture->objectName() && l->ExifItem == key)
                (l->ExifTitle ? title : value) = l;
        return {title, value};
    }
    // The label drawn on its own canvas as the window draws it: together its lines are its text (the
    // blanks where it breaks left out), each as wide as the box at most, and the last one stands in
    // the box down to its baseline.
    static QStringList expectWhole(TLabelNW* l)
    {
        const QStringList lines = drawnLines(l);
        const GdiText t(labelGdiFont(l, l->canvasDpi()));
        EXPECT_EQ(whitespaceless(lines.join(QString())), whitespaceless(labelLines(l->caption()).join(QString())));
        EXPECT_LE(2 + (int(lines.size()) - 1) * t.height() + t.ascent(), l->height())
            << l->caption().toStdString() << ": " << lines.size() << " lines in a box " << l->height() << " high";
        for (const QString& line : lines)
            EXPECT_LE(TLabelNW::GetTextWidth(t, line), l->width()) << line.toStdString() << " is cut";
        return lines;
    }
    // The label's box lies inside what its parent shows of itself.
    static void expectInsideParent(const TLabelNW* l)
    {
        const QRect box = labelClipBox(l->parentWidget());
        EXPECT_TRUE(box.contains(l->geometry()))
            << l->caption().toStdString() << " at " << l->geometry().x() << "," << l->geometry().y() << " " << l->width() << "x" << l->height()
            << " runs out of " << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    }
    // The items of keys ticked, a photo for every picture dropped onto the first one, and the first
    // one clicked: the panel shows its photo.
    void fillAndShow(const QList<TImageWW*>& pictures, const QStringList& keys, const QList<std::pair<QString, ExifPhotoSpec>>& photos)
    {
        ASSERT_FALSE(pictures.isEmpty());
        ASSERT_EQ(pictures.size(), photos.size());
        ASSERT_NO_FATAL_FAILURE(prepareTools(keys));
        ASSERT_NO_FATAL_FAILURE(dropPhotos(pictures.first(), photos));
        for (TImageWW* p : pictures)
            ASSERT_NE(p->hImage, 0u);
        clickOn(pictures.first());
        ASSERT_EQ(w->FrmExifDisplay1->TargetControl.data(), pictures.first());
    }
    // The millimetres of a label on a cell's picture, from the picture's place in the cell, lie
    // inside the cell's.
    static void expectSavedInsideCell(const DesignProps& label, const DesignProps& picture, const DesignProps& cell)
    {
        const double left = picture.LeftMiri + label.LeftMiri, top = picture.TopMiri + label.TopMiri;
        EXPECT_GE(left, -0.01);
        EXPECT_GE(top, -0.01);
        EXPECT_LE(left + label.WidthMiri, cell.WidthMiri + 0.01);
        EXPECT_LE(top + label.HeightMiri, cell.HeightMiri + 0.01);
    }
    QString save(const QString& name)
    {
        QString saved, error;
        EXPECT_TRUE(SaveLayoutTo(*w, dir.filePath(name), &saved, &error)) << error.toStdString();
        return saved;
    }

    // A contact sheet made with its tool: its frames' pictures in order (none when it was not made), and
    // in photos one photo for each of names.
    QList<TImageWW*> contactSheet(const QStringList& names, QList<std::pair<QString, ExifPhotoSpec>>* photos)
    {
        dropTool("BBtnContact", w->DesignCtl, QPoint(40, 40));
        TContactWW* sheet = w->DesignCtl->findChildren<TContactWW*>().value(0);
        if (!sheet)
            return {};
        QList<TImageWW*> pictures;
        for (int n = 0; n < sheet->KomaCnt; ++n)
            if (auto* cell = qobject_cast<TMlKomaBaseWW*>(FindContactCtl(sheet, 210, n)); cell && cell->KomaImage)
                pictures << cell->KomaImage.data();
        for (const QString& name : names)
            photos->append({name, ExifPhotoSpec("Z-1")});
        return pictures;
    }
};

// File names of different lengths, the shortest shown in the panel when the tool is dropped.
const QStringList kNames = {QStringLiteral("a.jpg"),        QStringLiteral("Sample_02.jpg"), QStringLiteral("D2Hs.jpg"),
                            QStringLiteral("DSC0417.jpg"), QStringLiteral("p.jpg"),         QStringLiteral("Zq_1DmkII.jpg")};

TEST_F(ExifWholeWindowTest, ContactSheetFileNamesFitTheirBoxesAndPrintWholeAtEveryZoom)
{
    QMap<QString, double> widthAt100;
    for (int zoom : {100, 50}) {
        SCOPED_TRACE(zoom);
        if (zoom != 100) {
            ASSERT_NO_FATAL_FAILURE(openWindow());
        }
        ASSERT_NO_FATAL_FAILURE(stepZoomTo(zoom));
        ASSERT_NO_FATAL_FAILURE(prepareTools({QStringLiteral("FILENM")}));
        dropTool("BBtnContact", w->DesignCtl, QPoint(40, 40));
        const QList<TContactWW*> sheets = w->DesignCtl->findChildren<TContactWW*>();
        ASSERT_EQ(sheets.size(), 1);
        TContactWW* sheet = sheets.first();
        ASSERT_EQ(sheet->KomaCnt, kNames.size());
        QList<TImageWW*> pictures;
        for (int n = 0; n < sheet->KomaCnt; ++n) {
            auto* cell = qobject_cast<TMlKomaBaseWW*>(FindContactCtl(sheet, 210, n));
            ASSERT_TRUE(cell && cell->KomaImage);
            pictures << cell->KomaImage.data();
        }
        QList<std::pair<QString, ExifPhotoSpec>> photos;
        for (const QString& name : kNames)
            photos.append({name, ExifPhotoSpec("Z-1")});
        ASSERT_NO_FATAL_FAILURE(dropPhotos(pictures.first(), photos));
        clickOn(pictures.first());
        ASSERT_EQ(w->FrmExifDisplay1->TargetControl.data(), pictures.first());
        // Dropped 2 mm into what the first picture shows.
        const int in2mm = MmToPixels(DesignDpi(), 2);
        dropTool("BBtnExif", pictures.first(), labelClipBox(pictures.first()).topLeft() + QPoint(in2mm, in2mm));
        for (int n = 0; n < pictures.size(); ++n) {
            SCOPED_TRACE(kNames[n].toStdString());
            auto [title, value] = pairOf(pictures[n], QStringLiteral("FILENM"));
            ASSERT_TRUE(title && value);
            ASSERT_EQ(value->caption().trimmed(), kNames[n]);
            const QStringList lines = expectWhole(value);
            EXPECT_EQ(lines.size(), 1) << "a file name that fits its cell stays on one line";
            expectInsideParent(title);
            expectInsideParent(value);
            // A value beside its title is no wider than what is left of its box, which the rounding
            // to pixels of the zoom may place beside or under it; standing the same way, its width is
            // the same.
            const double mm = designProps(value)->WidthMiri;
            const bool under = value->geometry().top() > title->geometry().top();
            if (zoom == 100)
                widthAt100[kNames[n]] = under ? -mm : mm;
            else if ((widthAt100.value(kNames[n]) < 0) == under) {  // within the rounding of the drop point and of the width to pixels of 50 %
                EXPECT_NEAR(mm, std::abs(widthAt100.value(kNames[n])), 2 * 25.4 / DesignDpi()) << "the width depends on the zoom";
            }
        }
        const QString printed = printedText(save(QStringLiteral("sheet%1.cp2").arg(zoom)));
        for (const QString& name : kNames)
            EXPECT_TRUE(printed.contains(name)) << name.toStdString() << " is not printed whole:\n" << printed.toStdString();
    }
}

class ExifWholeZoomTest : public ExifWholeWindowTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ExifWholeWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(stepZoomTo(GetParam()));
    }
    TMlImageWW* frameFromTool()
    {
        dropTool("BBtnMlImage", w->DesignCtl, QPoint(40, 40));
        const QList<TMlImageWW*> frames = w->DesignCtl->findChildren<TMlImageWW*>();
        return frames.size() == 1 ? frames.first() : nullptr;
    }
    QList<TImageWW*> cellPictures(TMlImageWW* frame)
    {
        QList<TImageWW*> out;
        for (int n = 0; n < frame->ImageHCnt * frame->ImageVCnt; ++n)
            if (auto* p = qobject_cast<TImageWW*>(FindMlImageCtl(frame, 151, n)))
                out << p;
        return out;
    }
};

// Three square photos and one landscape photo in 60 x 40 mm cells: the cells crop them differently,
// and every cell's pairs stand at the same place in the cell, inside it, in the window and in the
// millimetres saved.
TEST_P(ExifWholeZoomTest, FramePairsStandInsideEveryCellWhateverItCropsOfItsPhoto)
{
    const QStringList keys = {QStringLiteral("M_MODEL"), QStringLiteral("DATE"), QStringLiteral("TIME")};
    ASSERT_NO_FATAL_FAILURE(prepareTools(keys));
    TMlImageWW* frame = frameFromTool();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->ImageHCnt * frame->ImageVCnt, 4);
    QList<TImageWW*> pictures = cellPictures(frame);
    ASSERT_EQ(pictures.size(), 4);
    const ExifPhotoSpec square("Z-1", QSize(100, 100));
    const ExifPhotoSpec landscape("Z-1", QSize(150, 100));
    ASSERT_NO_FATAL_FAILURE(dropPhotos(pictures.first(), {{QStringLiteral("s0.jpg"), square},
                                                           {QStringLiteral("s1.jpg"), square},
                                                           {QStringLiteral("s2.jpg"), square},
                                                           {QStringLiteral("land.jpg"), landscape}}));
    pictures = cellPictures(frame);
    for (TImageWW* p : pictures)
        ASSERT_NE(p->hImage, 0u);
    // The fixture shows the fault only when the cells crop the photos at different places.
    ASSERT_NE(pictures[0]->pos(), pictures[3]->pos());
    clickOn(pictures.first());
    dropTool("BBtnExif", pictures.first()->parentWidget(), QPoint(6, 6));

    QPoint firstInCell;
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        QWidget* cell = pictures[n]->parentWidget();
        for (const QString& key : keys) {
            auto [title, value] = pairOf(pictures[n], key);
            ASSERT_TRUE(title && value) << key.toStdString();
            for (TLabelNW* l : {title, value}) {
                EXPECT_TRUE(cell->rect().contains(QRect(l->parentWidget()->mapTo(cell, l->geometry().topLeft()), l->geometry().size())))
                    << l->caption().toStdString() << " runs out of its cell";
                expectWhole(l);
            }
            if (key == keys.first()) {
                const QPoint inCell = title->parentWidget()->mapTo(cell, title->geometry().topLeft());
                if (n == 0)
                    firstInCell = inCell;
                else
                    EXPECT_EQ(inCell, firstInCell) << "the cell's pairs stand elsewhere than the first cell's";
            }
        }
    }

    // Saved and opened again: every pair's millimetres lie inside its cell's.
    const QString saved = save(QStringLiteral("frame.cp2"));
    designState().DocModified = false;
    ASSERT_TRUE(OpenLayoutFile(*w, saved));
    frame = w->DesignCtl->findChildren<TMlImageWW*>().value(0);
    ASSERT_TRUE(frame);
    pictures = cellPictures(frame);
    ASSERT_EQ(pictures.size(), 4);
    int pairs = 0;
    for (TImageWW* picture : pictures) {
        const DesignProps* pic = designProps(picture);
        const DesignProps* cell = designProps(picture->parentWidget());
        ASSERT_TRUE(pic && cell);
        for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl)) {
            if (l->ImageCtlName != picture->objectName())
                continue;
            SCOPED_TRACE(l->caption().toStdString());
            expectSavedInsideCell(*designProps(l), *pic, *cell);
            ++pairs;
        }
    }
    EXPECT_EQ(pairs, 4 * 2 * int(keys.size()));
}

// A lens name wider than a narrow caption: its value label takes the caption's width, its text wraps
// there and the label grows down to hold every line; the print holds the whole name.
TEST_P(ExifWholeZoomTest, LongLensNameWrapsInANarrowCaptionAndEveryLineShows)
{
    const QByteArray lens = "FE 24-70mm F2.8 GM II";
    ASSERT_NO_FATAL_FAILURE(prepareTools({QStringLiteral("LZ_NM")}));
    TMlImageWW* frame = frameFromTool();
    ASSERT_TRUE(frame);
    designState().CurrentCtl = frame;
    CtlSelectOnly(frame);
    MlImageSizeMiriSet(w->DesignCtl, 24, 16);
    MlImageCaptionFlgSet(w->DesignCtl, true);
    MlImageCaptionMiriSet(w->DesignCtl, 30);
    QList<TImageWW*> pictures = cellPictures(frame);
    ASSERT_EQ(pictures.size(), 4);
    QList<std::pair<QString, ExifPhotoSpec>> photos;
    for (int n = 0; n < 4; ++n)
        photos.append({QStringLiteral("lens%1.jpg").arg(n), ExifPhotoSpec("ILCE-7M4", QSize(120, 80), "SONY", lens)});
    ASSERT_NO_FATAL_FAILURE(dropPhotos(pictures.first(), photos));
    pictures = cellPictures(frame);
    clickOn(pictures.first());
    auto* caption0 = qobject_cast<QWidget*>(FindMlImageCtl(frame, 120, 0));
    ASSERT_TRUE(caption0);
    dropTool("BBtnExif", caption0, QPoint(4, 2));
    for (TImageWW* picture : pictures) {
        SCOPED_TRACE(picture->objectName().toStdString());
        auto [title, value] = pairOf(picture, QStringLiteral("LZ_NM"));
        ASSERT_TRUE(title && value);
        ASSERT_EQ(value->caption().trimmed(), QString::fromLatin1(lens));
        EXPECT_EQ(ctlNoOf(ctlParentWidget(value)), 120);
        EXPECT_GT(expectWhole(value).size(), 1) << "the name fits; the case needs one that wraps";
        expectInsideParent(title);
        expectInsideParent(value);
    }
    const QString printed = printedText(save(QStringLiteral("lens.cp2")));
    EXPECT_EQ(whitespaceless(printed).count(whitespaceless(QString::fromLatin1(lens))), 4) << printed.toStdString();
}

// Captions too low for all the pairs: what each caption shows of them in the window is what the
// tool's drawing of the saved page shows there (the pairs below are cut at the caption's edge alike).
TEST_P(ExifWholeZoomTest, ACaptionTooLowForEveryPairShowsWhatThePrintShows)
{
    const QStringList keys = {QStringLiteral("M_MODEL"), QStringLiteral("DATE"), QStringLiteral("TIME")};
    ASSERT_NO_FATAL_FAILURE(prepareTools(keys));
    TMlImageWW* frame = frameFromTool();
    ASSERT_TRUE(frame);
    designState().CurrentCtl = frame;
    CtlSelectOnly(frame);
    MlImageCaptionFlgSet(w->DesignCtl, true);
    QList<TImageWW*> pictures = cellPictures(frame);
    ASSERT_EQ(pictures.size(), 4);
    QList<std::pair<QString, ExifPhotoSpec>> photos;
    for (int n = 0; n < 4; ++n)
        photos.append({QStringLiteral("c%1.jpg").arg(n), ExifPhotoSpec("Z-9000 Mark II")});
    ASSERT_NO_FATAL_FAILURE(dropPhotos(pictures.first(), photos));
    clickOn(cellPictures(frame).first());
    auto* caption0 = qobject_cast<QWidget*>(FindMlImageCtl(frame, 120, 0));
    ASSERT_TRUE(caption0);
    dropTool("BBtnExif", caption0, QPoint(4, 2));
    QList<QWidget*> captions;
    for (int n = 0; n < 4; ++n)
        captions << qobject_cast<QWidget*>(FindMlImageCtl(frame, 120, n));
    // The case needs pairs that run below their caption; the status bar counts the items ticked
    // that are cut, each once however many captions cut it.
    QSet<QString> cutItems;
    for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl)) {
        EXPECT_GE(l->geometry().top(), 0) << "a block taller than its caption starts at the caption's top";
        if (l->geometry().bottom() >= ctlParentWidget(l)->height())
            cutItems.insert(l->ExifItem);
    }
    ASSERT_FALSE(cutItems.isEmpty());
    EXPECT_EQ(w->statusBar()->currentMessage(), cutMessage(int(cutItems.size())));

    // Opened again from the saved file, the page shows no selection.
    const QString saved = save(QStringLiteral("captions.cp2"));
    designState().DocModified = false;
    ASSERT_TRUE(OpenLayoutFile(*w, saved));
    frame = w->DesignCtl->findChildren<TMlImageWW*>().value(0);
    ASSERT_TRUE(frame);
    captions.clear();
    for (int n = 0; n < 4; ++n)
        captions << qobject_cast<QWidget*>(FindMlImageCtl(frame, 120, n));
    const QImage screen = w->DesignCtl->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = paperprint::dumpedPng(saved, dir.filePath(QStringLiteral("captions.png")), DesignDpi());
    ASSERT_FALSE(drawn.isNull());
    const QPoint offset = w->DesignCtl->mapTo(designState().PaperPanel, QPoint(0, 0));
    // Inside each label, without its outline (drawn in the window only) and its underline: the part
    // of it that its caption shows.
    for (QWidget* caption : captions) {
        SCOPED_TRACE(caption->objectName().toStdString());
        const QRect shown(caption->mapTo(w->DesignCtl, QPoint(0, 0)), caption->size());
        int onScreen = 0, byTool = 0;
        for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl)) {
            if (ctlParentWidget(l) != caption)
                continue;
            const QRect r = (QRect(caption->mapTo(w->DesignCtl, l->geometry().topLeft()), l->geometry().size()) & shown)
                                .adjusted(1, 1, -1, -3);
            if (r.isEmpty())
                continue;
            onScreen += paperprint::darkPixels(screen, r);
            byTool += paperprint::darkPixels(drawn, r.translated(offset));
        }
        EXPECT_GT(onScreen, 20);
        EXPECT_NEAR(byTool, onScreen, onScreen / 4 + 10);
    }
}

INSTANTIATE_TEST_SUITE_P(Zoom, ExifWholeZoomTest, ::testing::Values(100, 50),
                         [](const ::testing::TestParamInfo<int>& i) { return "At" + std::to_string(i.param); });

// A lens name wrapped onto two lines in captions 11 to 13 mm high, the tool dropped near a caption's
// bottom: each block moved up into its caption fits it in the window at the zoom it was made at (the
// status bar names no pair that runs out), and laid out again at every zoom, for paper and opened
// again from the saved file, each label still lies inside its caption: none a pixel taller or lower
// than it, its underline inside.
class ExifCaptionFitTest : public ExifWholeZoomTest {};

TEST_P(ExifCaptionFitTest, AWrappedValueMovedIntoItsCaptionFitsAtEveryZoom)
{
    const QByteArray lens = "FE 24-70mm F2.8 GM II";
    ASSERT_NO_FATAL_FAILURE(prepareTools({QStringLiteral("LZ_NM")}, false));
    // Whether the millimetres of some label round out of its caption at some zoom: the fixture
    // shows the fault only then.
    bool roundsOut = false;
    auto expectAllInside = [&](const char* where) {
        SCOPED_TRACE(where);
        const int dpi = DesignDpi();
        for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl)) {
            SCOPED_TRACE(l->ImageCtlName.toStdString());
            const DesignProps* d = designProps(l);
            const QRect fromMm(MmToPixels(dpi, d->LeftMiri), MmToPixels(dpi, d->TopMiri), MmToPixels(dpi, d->WidthMiri),
                               MmToPixels(dpi, d->HeightMiri));
            roundsOut = roundsOut || !labelClipBox(l->parentWidget()).contains(fromMm);
            expectInsideParent(l);
        }
    };
    for (int captionMm : {11, 12, 13}) {
        SCOPED_TRACE(captionMm);
        if (captionMm != 11) {
            testenv::ui().answers = {MsgResult::No};
            trigger("MMenu_File_ControlsAddNew");
            ASSERT_TRUE(ExifLabelsBelow(w->DesignCtl).isEmpty());
            ASSERT_NO_FATAL_FAILURE(stepZoomTo(GetParam()));
        }
        TMlImageWW* frame = frameFromTool();
        ASSERT_TRUE(frame);
        designState().CurrentCtl = frame;
        CtlSelectOnly(frame);
        MlImageSizeMiriSet(w->DesignCtl, 36, 24);
        MlImageCaptionFlgSet(w->DesignCtl, true);
        MlImageCaptionMiriSet(w->DesignCtl, captionMm);
        QList<TImageWW*> pictures = cellPictures(frame);
        ASSERT_EQ(pictures.size(), 4);
        QList<std::pair<QString, ExifPhotoSpec>> photos;
        for (int n = 0; n < 4; ++n)
            photos.append({QStringLiteral("lens%1.jpg").arg(n), ExifPhotoSpec("ILCE-7M4", QSize(120, 80), "SONY", lens)});
        ASSERT_NO_FATAL_FAILURE(dropPhotos(pictures.first(), photos));
        clickOn(cellPictures(frame).first());
        auto* caption0 = qobject_cast<QWidget*>(FindMlImageCtl(frame, 120, 0));
        ASSERT_TRUE(caption0);
        dropTool("BBtnExif", caption0, QPoint(4, caption0->height() - 2));
        EXPECT_EQ(w->actionMessage(), QString()) << "every block fits its caption here";
        const QList<TLabelNW*> labels = ExifLabelsBelow(w->DesignCtl);
        ASSERT_EQ(labels.size(), 4);
        for (TLabelNW* l : labels) {
            SCOPED_TRACE(l->ImageCtlName.toStdString());
            ASSERT_EQ(ctlNoOf(ctlParentWidget(l)), 120);
            EXPECT_GT(expectWhole(l).size(), 1) << "the name fits; the case needs one that wraps";
            expectInsideParent(l);
        }
        for (int zoom : {50, 75, 100, 125}) {
            SCOPED_TRACE(zoom);
            ASSERT_NO_FATAL_FAILURE(stepZoomTo(zoom));
            expectAllInside("in the window");
        }
        {
            PaperLayoutScope paper(*w);
            expectAllInside("laid out for paper");
        }
        const QString saved = save(QStringLiteral("captions%1.cp2").arg(captionMm));
        designState().DocModified = false;
        ASSERT_TRUE(OpenLayoutFile(*w, saved));
        ASSERT_EQ(ExifLabelsBelow(w->DesignCtl).size(), 4);
        expectAllInside("opened again");
        ASSERT_NO_FATAL_FAILURE(stepZoomTo(GetParam()));
    }
    EXPECT_TRUE(roundsOut) << "no label's millimetres round out of its caption at any zoom: the case shows nothing";
}

// Made at 125 %, these captions happen to round no label out at any zoom.
INSTANTIATE_TEST_SUITE_P(MadeAt, ExifCaptionFitTest, ::testing::Values(50, 75, 100),
                         [](const ::testing::TestParamInfo<int>& i) { return "Zoom" + std::to_string(i.param); });

// ---------------------------------------------------------------- pairs kept in their cells

// The containers labelled: the tool's 2 x 2 frame with the panel's three items ticked at start; a
// 3 x 2 frame of 35 x 50 mm cells with those and the lens; the tool's contact sheet with the file
// name only, names of 5 to 20 characters.
enum class Holder { Frame2x2, Frame3x2, Sheet };
// Where in what the first picture shows the Exif tool is dropped.
enum class Spot { TopLeft, Middle, BottomRight };

struct FitCase {
    const char* name;
    Holder holder;
    Spot spot;
};

const QByteArray kLensName = "EF16-35mm f/2.8L II USM";
const QStringList kSheetNames = {QStringLiteral("a.jpg"),          QStringLiteral("D2Hs_01.jpg"),
                                 QStringLiteral("IMG_0417.jpg"),   QStringLiteral("Zq_1DmkII_a.jpg"),
                                 QStringLiteral("Sample_ABCD.jpg"), QStringLiteral("P1012345_edit_01.jpg")};

class ExifFitWindowTest : public ExifWholeWindowTest, public ::testing::WithParamInterface<FitCase> {
protected:
    void SetUp() override
    {
        ExifWholeWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        defaultKeys = w->FrmExifDisplay1->GetExifKoumokuList_Form_StringGrid();
        ASSERT_EQ(defaultKeys.size(), 3) << defaultKeys.join(QLatin1Char(',')).toStdString();
    }
    // The container of the case, made with its tool, and its pictures in cell order.
    QList<TImageWW*> build(Holder holder, QStringList* keys, QList<std::pair<QString, ExifPhotoSpec>>* photos)
    {
        QList<TImageWW*> pictures;
        if (holder == Holder::Sheet) {
            *keys = {QStringLiteral("FILENM")};
            return contactSheet(kSheetNames, photos);
        }
        *keys = defaultKeys;
        dropTool("BBtnMlImage", w->DesignCtl, QPoint(40, 40));
        TMlImageWW* frame = w->DesignCtl->findChildren<TMlImageWW*>().value(0);
        if (!frame)
            return {};
        ExifPhotoSpec spec("Z-1");
        if (holder == Holder::Frame3x2) {
            *keys << QStringLiteral("LZ_NM");
            designState().CurrentCtl = frame;
            CtlSelectOnly(frame);
            MlImageCountSet(w->DesignCtl, 3, 2);
            MlImageSizeMiriSet(w->DesignCtl, 35, 50);
            spec = ExifPhotoSpec("ILCE-7M4", QSize(120, 80), "SONY", kLensName);
        }
        for (int n = 0; n < frame->ImageHCnt * frame->ImageVCnt; ++n) {
            if (auto* p = qobject_cast<TImageWW*>(FindMlImageCtl(frame, 151, n)))
                pictures << p;
            photos->append({QStringLiteral("f%1.jpg").arg(n), spec});
        }
        return pictures;
    }
    QPoint spotIn(const QRect& box, Spot spot)
    {
        const int in3mm = MmToPixels(DesignDpi(), 3);
        switch (spot) {
        case Spot::TopLeft: return box.topLeft() + QPoint(in3mm, in3mm);
        case Spot::Middle: return box.center();
        case Spot::BottomRight: return box.bottomRight() - QPoint(in3mm, in3mm);
        }
        return {};
    }
    QStringList defaultKeys;
};

// Dropped anywhere on a cell's picture, every cell's pairs lie inside what the cell shows of its
// picture: the block moved left and up from the drop point as far as it needs, a value under its
// title only where the two are wider together than that box, each value whole on screen, in the
// millimetres saved and in the window's print.
TEST_P(ExifFitWindowTest, EveryPairLiesInsideItsCellAndPrintsWhole)
{
    const FitCase& c = GetParam();
    QStringList keys;
    QList<std::pair<QString, ExifPhotoSpec>> photos;
    QList<TImageWW*> pictures = build(c.holder, &keys, &photos);
    ASSERT_NO_FATAL_FAILURE(fillAndShow(pictures, keys, photos));
    const QRect firstBox = labelClipBox(pictures.first());
    const QPoint at = spotIn(firstBox, c.spot);
    dropTool("BBtnExif", pictures.first(), at);

    // Every block fits its cell here: no word of items cut; the hint under the pointer may stand.
    EXPECT_EQ(w->actionMessage(), QString()) << "every block fits its cell here";
    EXPECT_FALSE(w->statusBar()->currentMessage().startsWith(cutMessage(0).section(QStringLiteral("0"), 0, 0)))
        << w->statusBar()->currentMessage().toStdString();
    QStringList values;
    for (TImageWW* picture : pictures) {
        SCOPED_TRACE(picture->objectName().toStdString());
        const QRect box = labelClipBox(picture);
        QRect block;
        for (const QString& key : keys) {
            SCOPED_TRACE(key.toStdString());
            auto [title, value] = pairOf(picture, key);
            ASSERT_TRUE(title && value);
            ASSERT_EQ(ctlParentWidget(title), picture);
            ASSERT_EQ(ctlParentWidget(value), picture);
            expectInsideParent(title);
            expectInsideParent(value);
            expectWhole(value);
            block |= title->geometry() | value->geometry();
            const QRect t = title->geometry(), v = value->geometry();
            if (v.top() > t.top()) {
                EXPECT_EQ(v.topLeft(), t.bottomLeft() + QPoint(0, 1));
                const GdiText text(labelGdiFont(value, value->canvasDpi()));
                EXPECT_GT(t.width() + TLabelNW::GetTextWidth(text, value->caption()) + 2, box.width())
                    << "the value stands under its title though both fit side by side";
            } else {
                EXPECT_EQ(v.topLeft(), t.topRight() + QPoint(1, 0));
            }
            if (!value->caption().trimmed().isEmpty())
                values << value->caption().trimmed();
        }
        // Moved from the drop point only as far as the box needs.
        if (picture == pictures.first()) {
            EXPECT_EQ(block.left(), std::min(at.x(), box.right() + 1 - block.width()));
            EXPECT_EQ(block.top(), std::min(at.y(), box.bottom() + 1 - block.height()));
        }
    }
    EXPECT_EQ(ExifLabelsBelow(w->DesignCtl).size(), 2 * keys.size() * pictures.size());
    if (c.holder == Holder::Frame3x2) {
        EXPECT_TRUE(values.contains(QString::fromLatin1(kLensName)));
    }

    // The window's print holds every value whole; a name broken over lines breaks at its blanks.
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    paperprint::printedFromMenu(*w, pdf, dir.filePath(QStringLiteral("print")));
    const QString printed = pdfText(pdf);
    const QString flat = printed.simplified();
    for (const QString& v : values) {
        if (v.contains(QLatin1Char(' ')))
            EXPECT_TRUE(flat.contains(v.simplified())) << v.toStdString() << " is broken inside a word:\n" << printed.toStdString();
        else
            EXPECT_TRUE(whitespaceless(printed).contains(v)) << v.toStdString() << " is not printed whole:\n" << printed.toStdString();
    }

    // Saved and opened again: every pair's millimetres lie inside its cell's.
    const QString saved = save(QStringLiteral("fit.cp2"));
    designState().DocModified = false;
    const qsizetype cells = pictures.size();
    pictures.clear();  // the page opened again has pictures of its own
    ASSERT_TRUE(OpenLayoutFile(*w, saved));
    int checked = 0;
    for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl)) {
        SCOPED_TRACE(l->caption().toStdString());
        QWidget* picture = ctlParentWidget(l);
        ASSERT_TRUE(picture && picture->parentWidget());
        const DesignProps* pic = designProps(picture);
        const DesignProps* cell = designProps(picture->parentWidget());
        const DesignProps* d = designProps(l);
        ASSERT_TRUE(pic && cell && d);
        expectSavedInsideCell(*d, *pic, *cell);
        ++checked;
    }
    EXPECT_EQ(checked, 2 * keys.size() * cells);
}

const FitCase kFitCases[] = {
    {"Frame2x2TopLeft", Holder::Frame2x2, Spot::TopLeft},
    {"Frame2x2Middle", Holder::Frame2x2, Spot::Middle},
    {"Frame2x2BottomRight", Holder::Frame2x2, Spot::BottomRight},
    {"Frame3x2LensTopLeft", Holder::Frame3x2, Spot::TopLeft},
    {"Frame3x2LensMiddle", Holder::Frame3x2, Spot::Middle},
    {"Frame3x2LensBottomRight", Holder::Frame3x2, Spot::BottomRight},
    {"SheetFileNamesTopLeft", Holder::Sheet, Spot::TopLeft},
    {"SheetFileNamesMiddle", Holder::Sheet, Spot::Middle},
    {"SheetFileNamesBottomRight", Holder::Sheet, Spot::BottomRight},
};
INSTANTIATE_TEST_SUITE_P(Drops, ExifFitWindowTest, ::testing::ValuesIn(kFitCases),
                         [](const ::testing::TestParamInfo<FitCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- a block moved to fit, at every zoom

// The pictures labelled: a multi-image frame's cell, a contact sheet's frame and a photo frame.
enum class Picture { FrameCell, SheetFrame, PhotoFrame };

struct MovedBlockCase {
    const char* name;
    Picture picture;
    int zoom;  // the zoom the block is made at
};

// The Exif tool dropped near the bottom-right corner of what a picture shows: the block moved up and
// left into the picture lies inside it at the zoom it was made at, and laid out again from its
// millimetres at every zoom of the window, for paper and opened again from the saved file, each label
// still lies inside what its picture shows: none a pixel wider or lower than it.
class ExifMovedBlockZoomTest : public ExifWholeWindowTest, public ::testing::WithParamInterface<MovedBlockCase> {
protected:
    // The container of the case, made with its tool, and its pictures in cell order; keys and photos
    // receive the items to tick and the photos to drop.
    QList<TImageWW*> build(QStringList* keys, QList<std::pair<QString, ExifPhotoSpec>>* photos)
    {
        QList<TImageWW*> pictures;
        switch (GetParam().picture) {
        case Picture::FrameCell: {
            *keys = {QStringLiteral("M_MODEL"), QStringLiteral("DATE"), QStringLiteral("TIME")};
            dropTool("BBtnMlImage", w->DesignCtl, QPoint(40, 40));
            TMlImageWW* frame = w->DesignCtl->findChildren<TMlImageWW*>().value(0);
            if (!frame)
                return {};
            for (int n = 0; n < frame->ImageHCnt * frame->ImageVCnt; ++n) {
                if (auto* p = qobject_cast<TImageWW*>(FindMlImageCtl(frame, 151, n)))
                    pictures << p;
                photos->append({QStringLiteral("f%1.jpg").arg(n), ExifPhotoSpec("Z-9000 Mark II", n % 2 ? QSize(100, 100) : QSize(150, 100))});
            }
            break;
        }
        case Picture::SheetFrame: {
            *keys = {QStringLiteral("FILENM")};
            pictures = contactSheet(kSheetNames, photos);
            break;
        }
        case Picture::PhotoFrame: {
            *keys = {QStringLiteral("M_MODEL"), QStringLiteral("DATE"), QStringLiteral("TIME")};
            dropTool("BBtnImage", w->DesignCtl, QPoint(40, 40));
            TPhoto* photo = w->DesignCtl->findChildren<TPhoto*>().value(0);
            if (!photo)
                return {};
            for (TImageWW* p : photo->findChildren<TImageWW*>())
                if (p->CtlNo == 351)
                    pictures << p;
            photos->append({QStringLiteral("photo.jpg"), ExifPhotoSpec("Z-9000 Mark II", QSize(150, 100))});
            break;
        }
        }
        return pictures;
    }
};

TEST_P(ExifMovedBlockZoomTest, TheBlockStaysInsideItsPictureAtEveryZoom)
{
    ASSERT_NO_FATAL_FAILURE(stepZoomTo(GetParam().zoom));
    QStringList keys;
    QList<std::pair<QString, ExifPhotoSpec>> photos;
    QList<TImageWW*> pictures = build(&keys, &photos);
    ASSERT_NO_FATAL_FAILURE(fillAndShow(pictures, keys, photos));
    const QRect firstBox = labelClipBox(pictures.first());
    const int in1mm = MmToPixels(DesignDpi(), 1);
    dropTool("BBtnExif", pictures.first(), firstBox.bottomRight() - QPoint(in1mm, in1mm));
    EXPECT_EQ(w->actionMessage(), QString()) << "every block fits its picture here";
    const QList<TLabelNW*> labels = ExifLabelsBelow(w->DesignCtl);
    ASSERT_EQ(labels.size(), 2 * keys.size() * pictures.size());
    // The block was moved to fit: it ends at the right or the bottom of what the first picture shows.
    QRect block;
    for (TLabelNW* l : labels)
        if (ctlParentWidget(l) == pictures.first())
            block |= l->geometry();
    EXPECT_TRUE(block.right() == firstBox.right() || block.bottom() == firstBox.bottom())
        << "the block was not moved to fit: " << block.x() << "," << block.y() << " " << block.width() << "x" << block.height();

    auto expectAllInside = [&](const char* where) {
        SCOPED_TRACE(where);
        for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl)) {
            SCOPED_TRACE(l->ImageCtlName.toStdString() + " " + l->ExifItem.toStdString());
            expectInsideParent(l);
        }
    };
    expectAllInside("where it was made");
    for (int zoom : {50, 75, 100, 125, GetParam().zoom}) {
        SCOPED_TRACE(zoom);
        ASSERT_NO_FATAL_FAILURE(stepZoomTo(zoom));
        expectAllInside("in the window");
    }
    {
        PaperLayoutScope paper(*w);
        expectAllInside("laid out for paper");
    }
    expectAllInside("back in the window");
    const QString saved = save(QStringLiteral("moved.cp2"));
    designState().DocModified = false;
    ASSERT_TRUE(OpenLayoutFile(*w, saved));
    ASSERT_EQ(ExifLabelsBelow(w->DesignCtl).size(), labels.size());
    expectAllInside("opened again");
}

const MovedBlockCase kMovedBlockCases[] = {
    {"FrameCellAt50", Picture::FrameCell, 50},   {"FrameCellAt75", Picture::FrameCell, 75},
    {"FrameCellAt100", Picture::FrameCell, 100}, {"FrameCellAt125", Picture::FrameCell, 125},
    {"SheetFrameAt50", Picture::SheetFrame, 50},   {"SheetFrameAt75", Picture::SheetFrame, 75},
    {"SheetFrameAt100", Picture::SheetFrame, 100}, {"SheetFrameAt125", Picture::SheetFrame, 125},
    {"PhotoFrameAt50", Picture::PhotoFrame, 50},   {"PhotoFrameAt75", Picture::PhotoFrame, 75},
    {"PhotoFrameAt100", Picture::PhotoFrame, 100}, {"PhotoFrameAt125", Picture::PhotoFrame, 125},
};
INSTANTIATE_TEST_SUITE_P(Pictures, ExifMovedBlockZoomTest, ::testing::ValuesIn(kMovedBlockCases),
                         [](const ::testing::TestParamInfo<MovedBlockCase>& i) { return std::string(i.param.name); });

// Only cells with a photo are labelled: a container with one photo of several cells gets pairs in
// that cell alone; a photo put into another cell afterwards leaves the pairs as they were.
class ExifPhotoCellsWindowTest : public ExifFitWindowTest {};

TEST_P(ExifPhotoCellsWindowTest, OnlyTheCellWithAPhotoIsLabelled)
{
    QStringList keys;
    QList<std::pair<QString, ExifPhotoSpec>> photos;
    QList<TImageWW*> pictures = build(GetParam().holder, &keys, &photos);
    ASSERT_GE(pictures.size(), 4);
    ASSERT_NO_FATAL_FAILURE(prepareTools(keys));
    ASSERT_NO_FATAL_FAILURE(dropPhotos(pictures.first(), {photos.first()}));
    ASSERT_NE(pictures.first()->hImage, 0u);
    for (int n = 1; n < pictures.size(); ++n)
        ASSERT_EQ(pictures[n]->hImage, 0u);
    clickOn(pictures.first());
    dropTool("BBtnExif", pictures.first(), labelClipBox(pictures.first()).center());
    const QList<TLabelNW*> labels = ExifLabelsBelow(w->DesignCtl);
    EXPECT_EQ(labels.size(), 2 * keys.size());
    QList<QRect> boxes;
    for (TLabelNW* l : labels) {
        EXPECT_EQ(l->ImageCtlName, pictures.first()->objectName()) << "an empty cell is labelled";
        boxes << l->geometry();
    }

    ASSERT_NO_FATAL_FAILURE(dropPhotos(pictures[1], {photos[1]}));
    ASSERT_NE(pictures[1]->hImage, 0u);
    const QList<TLabelNW*> after = ExifLabelsBelow(w->DesignCtl);
    ASSERT_EQ(after, labels);
    for (int n = 0; n < after.size(); ++n)
        EXPECT_EQ(after[n]->geometry(), boxes[n]);
}

const FitCase kPhotoCellCases[] = {
    {"Frame", Holder::Frame2x2, Spot::Middle},
    {"Sheet", Holder::Sheet, Spot::Middle},
};
INSTANTIATE_TEST_SUITE_P(Containers, ExifPhotoCellsWindowTest, ::testing::ValuesIn(kPhotoCellCases),
                         [](const ::testing::TestParamInfo<FitCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- blocks kept through shape changes

// Every Exif label of the saved page that stands on a cell's picture lies inside the cell, in the
// millimetres layoutdump lists, but for the items of a picture that run below it (cutBelow: picture
// name, a blank, item); returns how many were checked.
int expectDumpedLabelsInsideTheirCells(const QString& saved, const QSet<QString>& cutBelow = {})
{
    const QMap<QString, DumpedBox> boxes = dumpedBoxes(saved);
    int checked = 0;
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
        const DumpedBox& l = it.value();
        if (l.exifItem.isEmpty() || !boxes.contains(l.parent))
            continue;
        const DumpedBox& picture = boxes[l.parent];
        if (picture.kind != 251 && picture.kind != 351 && picture.kind != 151)
            continue;
        SCOPED_TRACE(it.key().toStdString() + " " + l.exifItem.toStdString());
        EXPECT_TRUE(boxes.contains(picture.parent));
        const DumpedBox& cell = boxes[picture.parent];
        const QRectF inCell = l.mm.translated(picture.mm.topLeft());
        EXPECT_GE(inCell.left(), -0.01);
        EXPECT_GE(inCell.top(), -0.01) << "runs out above its cell";
        EXPECT_LE(inCell.right(), cell.mm.width() + 0.01) << "runs out at the right of its cell";
        if (!cutBelow.contains(l.picture + QLatin1Char(' ') + l.exifItem)) {
            EXPECT_LE(inCell.bottom(), cell.mm.height() + 0.01) << "runs out below its cell";
        }
        ++checked;
    }
    return checked;
}

struct SheetAspectCase {
    const char* name;
    int item;  // the item of the aspect box chosen: 3 is 1:1, 6 is 16:9, 7 is 65:24
    Corner corner = Corner::TopLeft;  // of the first frame, where the Exif tool is dropped
    const char* key = "FILENM";       // the item dropped: FILENM fills a frame's width, SBR is short
};

// A contact sheet with a 3:2 and a 4:3 photo, the Exif tool dropped near a corner of the first frame:
// another aspect chosen in the sheet's settings page with the pointer gives the frames another shape
// and crops the photos elsewhere. Each photo's block stands afterwards where it stood in what its
// frame shows, moved left and up only as far as the new shape needs (laid out again where the frame
// became too narrow for it), or the status bar counts the items that do not fit; the saved page holds
// the same boxes.
class ExifSheetAspectTest : public ExifWholeWindowTest, public ::testing::WithParamInterface<SheetAspectCase> {};

TEST_P(ExifSheetAspectTest, EveryBlockStaysInsideItsFrame)
{
    const QStringList keys = {QLatin1String(GetParam().key)};
    ASSERT_NO_FATAL_FAILURE(prepareTools(keys));
    QList<std::pair<QString, ExifPhotoSpec>> unused;
    const QList<TImageWW*> pictures = contactSheet({}, &unused);
    ASSERT_GE(pictures.size(), 4);
    ASSERT_NO_FATAL_FAILURE(dropPhotos(pictures.first(), {{QStringLiteral("Canon1DmkIII.jpg"), ExifPhotoSpec("EOS-1D Mark III", QSize(150, 100))},
                                                          {QStringLiteral("Olympus.jpg"), ExifPhotoSpec("E-1", QSize(160, 120))}}));
    const QList<TImageWW*> labelled = {pictures[0], pictures[1]};
    for (TImageWW* p : labelled)
        ASSERT_NE(p->hImage, 0u);
    clickOn(pictures.first());
    // Dropped at the top or the bottom of what the first frame shows, 2 mm in from its left or right.
    const int in2mm = MmToPixels(DesignDpi(), 2);
    dropTool("BBtnExif", pictures.first(), nearCorner(labelClipBox(pictures.first()), GetParam().corner, in2mm, 1));
    ASSERT_EQ(ExifLabelsBelow(w->DesignCtl).size(), 2 * keys.size() * labelled.size());
    ASSERT_EQ(w->actionMessage(), QString()) << "the blocks fit their frames at the drop";

    // Each block's place in what its picture shows.
    auto blockOf = [&](const TImageWW* picture) {
        QRect block;
        for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl))
            if (l->ImageCtlName == picture->objectName())
                block |= l->geometry();
        return block;
    };
    QMap<const TImageWW*, QRect> before;
    for (TImageWW* p : labelled) {
        const QRect box = labelClipBox(p);
        const QRect b = blockOf(p);
        ASSERT_TRUE(box.contains(b)) << b.x() << "," << b.y() << " " << b.width() << "x" << b.height() << " in " << box.x() << ","
                                     << box.y() << " " << box.width() << "x" << box.height();
        expectNearCorner(b, box, GetParam().corner);
        before[p] = blockOf(p).translated(-box.topLeft());
    }

    // The sheet chosen with a click on an empty frame, the aspect on its page.
    clickOn(pictures[3]);
    ASSERT_TRUE(qobject_cast<TContactWW*>(designState().CurrentCtl.data()));
    auto* aspect = w->comp<QComboBox>(QStringLiteral("CBoxAspect"));
    ASSERT_TRUE(aspect);
    const QRect shownBefore = labelClipBox(pictures.first());
    ASSERT_NO_FATAL_FAILURE(chooseWithPointer(aspect, GetParam().item));
    ASSERT_NE(labelClipBox(pictures.first()), shownBefore) << "the frame kept its shape: the case shows nothing";

    QSet<QString> cut, cutBelow;
    for (TImageWW* p : labelled) {
        SCOPED_TRACE(p->objectName().toStdString());
        const QRect box = labelClipBox(p);
        const QRect block = blockOf(p);
        for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl)) {
            if (l->ImageCtlName != p->objectName())
                continue;
            SCOPED_TRACE(l->ExifItem.toStdString());
            ASSERT_EQ(ctlParentWidget(l), p);
            EXPECT_GE(l->geometry().top(), box.top()) << "runs out above what its frame shows";
            EXPECT_GE(l->geometry().left(), box.left());
            EXPECT_LE(l->geometry().right(), box.right()) << "runs out at the right of what its frame shows";
            if (l->geometry().bottom() > box.bottom()) {
                cut.insert(l->ExifItem);
                cutBelow.insert(p->objectName() + QLatin1Char(' ') + l->ExifItem);
            } else if (!l->ExifTitle) {
                expectWhole(l);
            }
        }
        // Where it stood, as far as the frame's new shape lets it: moved left and up only as far as
        // it needs to fit.
        const QRect was = before[p];
        EXPECT_EQ(block.left() - box.left(), std::max(0, std::min(was.left(), box.width() - block.width())));
        EXPECT_EQ(block.top() - box.top(), std::max(0, std::min(was.top(), box.height() - block.height())));
    }
    EXPECT_EQ(w->actionMessage(), cut.isEmpty() ? QString() : cutMessage(int(cut.size())));

    // The saved page holds the same boxes.
    const QString saved = save(QStringLiteral("aspect.cp2"));
    EXPECT_EQ(expectDumpedLabelsInsideTheirCells(saved, cutBelow), ExifLabelsBelow(w->DesignCtl).size());
}

const SheetAspectCase kSheetAspectCases[] = {
    {"Wide16x9", 6},
    {"Square1x1", 3},
    {"Panorama65x24", 7},
    // Near the other corners: the file name, as wide as the frame, at its bottom; the aperture, a short
    // block, at the right.
    {"Wide16x9TopRight", 6, Corner::TopRight, "SBR"},
    {"Wide16x9BottomLeft", 6, Corner::BottomLeft},
    {"Wide16x9BottomRight", 6, Corner::BottomRight, "SBR"},
    {"Square1x1TopRight", 3, Corner::TopRight, "SBR"},
    {"Square1x1BottomLeft", 3, Corner::BottomLeft},
    {"Square1x1BottomRight", 3, Corner::BottomRight, "SBR"},
    {"Panorama65x24TopRight", 7, Corner::TopRight, "SBR"},
    {"Panorama65x24BottomLeft", 7, Corner::BottomLeft},
    {"Panorama65x24BottomRight", 7, Corner::BottomRight, "SBR"},
};
INSTANTIATE_TEST_SUITE_P(Aspects, ExifSheetAspectTest, ::testing::ValuesIn(kSheetAspectCases),
                         [](const ::testing::TestParamInfo<SheetAspectCase>& i) { return std::string(i.param.name); });

struct ReshapeCase {
    const char* change;  // a tool button, or "Trim"
    Corner corner = Corner::TopLeft;  // of the picture, where the Exif tool is dropped
    const char* lens = "DT 18-70mm F3.5-5.6";  // wrapped in the upright frame
    bool titles = true;  // without its title, a short lens name stands at the picture's right
};

void PrintTo(const ReshapeCase& c, std::ostream* os) { *os << c.change << " corner " << int(c.corner); }

// A photo frame 40 mm wide with a lens block near a corner of its picture, turned with a tool button
// (the frame stands upright) or cropped from the right in trimming mode (the frame narrows to an
// upright shape): the block stands inside what the picture shows, its lens name whole (under its
// title, wrapped where the frame is too narrow for it) on the screen, in the saved millimetres and
// on paper.
class ExifReshapedFrameTest : public ExifWholeWindowTest, public ::testing::WithParamInterface<ReshapeCase> {
protected:
    void TearDown() override
    {
        ExifWholeWindowTest::TearDown();
        designState().PhotoTrimMode = false;
    }
    void clickButton(const char* name)
    {
        auto* b = w->comp<QToolButton>(QLatin1String(name));
        ASSERT_TRUE(b && b->isEnabled() && b->isVisibleTo(w.get())) << name;
        clickInWindow(b->mapTo(w.get(), b->rect().center()));
    }
};

TEST_P(ExifReshapedFrameTest, TheLensBlockStaysWholeInsideTheFrame)
{
    const QByteArray lens = GetParam().lens;
    const bool titles = GetParam().titles;
    ASSERT_NO_FATAL_FAILURE(prepareTools({QStringLiteral("LZ_NM")}, titles));
    dropTool("BBtnImage", w->DesignCtl, QPoint(40, 40));
    TPhoto* photo = w->DesignCtl->findChildren<TPhoto*>().value(0);
    ASSERT_TRUE(photo);
    auto* picture = qobject_cast<TImageWW*>(FindPhotoCtl(photo, 351));
    ASSERT_TRUE(picture);
    ASSERT_NO_FATAL_FAILURE(dropPhotos(picture, {{QStringLiteral("lens.jpg"), ExifPhotoSpec("ILCE-7M4", QSize(150, 100), "SONY", lens)}}));
    ASSERT_NE(picture->hImage, 0u);
    designState().CurrentCtl = photo;
    CtlSelectOnly(photo);
    PhotoKomaSizeMiriSet(w->DesignCtl, 40, 40 / 1.5);
    ASSERT_NEAR(photo->KomaWidthMiri, 40, 0.01);
    clickOn(picture);
    ASSERT_EQ(w->FrmExifDisplay1->TargetControl.data(), picture);
    const int in2mm = MmToPixels(DesignDpi(), 2);
    dropTool("BBtnExif", picture, nearCorner(labelClipBox(picture), GetParam().corner, in2mm, in2mm));
    auto [title, value] = pairOf(picture, QStringLiteral("LZ_NM"));
    ASSERT_TRUE(value && bool(title) == titles);
    ASSERT_EQ(value->caption().trimmed(), QString::fromLatin1(lens));
    expectWhole(value);
    expectInsideParent(value);
    QList<TLabelNW*> block = {value};
    if (title)
        block.prepend(title);
    auto blockBox = [&block] {
        QRect r;
        for (const TLabelNW* l : block)
            r |= l->geometry();
        return r;
    };

    ASSERT_EQ(w->actionMessage(), QString()) << "the block fits the frame at the drop";
    expectNearCorner(blockBox(), labelClipBox(picture), GetParam().corner);

    // The frame chosen with a click across the picture from the block.
    const QRect shown = labelClipBox(picture);
    const QPoint beside = nearCorner(shown, opposite(GetParam().corner), in2mm, in2mm);
    ASSERT_FALSE(blockBox().contains(beside));
    QTest::mouseClick(win, Qt::LeftButton, {}, paperPoint(picture, beside));
    ASSERT_EQ(designState().CurrentCtl.data(), photo);
    const QLatin1String change(GetParam().change);
    if (change == QLatin1String("Trim")) {
        ASSERT_NO_FATAL_FAILURE(clickButton("SBtnPhotoTrimming"));
        ASSERT_TRUE(designState().PhotoTrimMode);
        ASSERT_NO_FATAL_FAILURE(dragHandle(2, QPoint(-photo->width() * 6 / 10, 0)));
    } else {
        ASSERT_NO_FATAL_FAILURE(clickButton(GetParam().change));
    }
    ASSERT_GT(photo->KomaHeightMiri, photo->KomaWidthMiri) << "the frame is not upright";

    EXPECT_EQ(w->actionMessage(), QString()) << "the block fits the frame";
    for (TLabelNW* l : block) {
        SCOPED_TRACE(l->caption().toStdString());
        ASSERT_EQ(ctlParentWidget(l), picture);
        expectInsideParent(l);
        expectWhole(l);
    }
    const QString saved = save(QStringLiteral("reshaped.cp2"));
    EXPECT_EQ(expectDumpedLabelsInsideTheirCells(saved), block.size());
    const QString printed = printedText(saved);
    EXPECT_TRUE(whitespaceless(printed).contains(whitespaceless(QString::fromLatin1(lens))))
        << "the lens name is not printed whole:\n" << printed.toStdString();
}

const ReshapeCase kReshapeCases[] = {
    {"SBtnRotate90"},
    {"SBtnRotate270"},
    {"Trim"},
    {"SBtnRotate90", Corner::TopRight, "E 35mm F1.8", false},
    {"SBtnRotate90", Corner::BottomLeft},
    {"SBtnRotate90", Corner::BottomRight, "E 35mm F1.8", false},
    {"SBtnRotate270", Corner::TopRight, "E 35mm F1.8", false},
    {"SBtnRotate270", Corner::BottomLeft},
    {"SBtnRotate270", Corner::BottomRight, "E 35mm F1.8", false},
    {"Trim", Corner::TopRight, "E 35mm F1.8", false},
    {"Trim", Corner::BottomLeft},
    {"Trim", Corner::BottomRight, "E 35mm F1.8", false},
};
std::string reshapeCaseName(const ::testing::TestParamInfo<ReshapeCase>& i)
{
    static const char* const corners[] = {"", "TopRight", "BottomLeft", "BottomRight"};
    return std::string(i.param.change) + corners[int(i.param.corner)];
}
INSTANTIATE_TEST_SUITE_P(Changes, ExifReshapedFrameTest, ::testing::ValuesIn(kReshapeCases), reshapeCaseName);

// What the status bar says of a drop into captions agrees with what the window and the paper show.
struct CaptionCountCase {
    const char* name;
    QStringList keys;
    bool titles;
    int captionMm;
    QByteArray lens;
    int cutItems;  // the items the status bar names
};

class ExifCaptionCountTest : public ExifWholeWindowTest, public ::testing::WithParamInterface<CaptionCountCase> {};

TEST_P(ExifCaptionCountTest, TheMessageCountsTheItemsThatDoNotShow)
{
    const CaptionCountCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepareTools(c.keys, c.titles));
    dropTool("BBtnMlImage", w->DesignCtl, QPoint(40, 40));
    TMlImageWW* frame = w->DesignCtl->findChildren<TMlImageWW*>().value(0);
    ASSERT_TRUE(frame);
    designState().CurrentCtl = frame;
    CtlSelectOnly(frame);
    MlImageSizeMiriSet(w->DesignCtl, 36, 24);
    MlImageCaptionFlgSet(w->DesignCtl, true);
    MlImageCaptionMiriSet(w->DesignCtl, c.captionMm);
    QList<TImageWW*> pictures;
    QList<std::pair<QString, ExifPhotoSpec>> photos;
    for (int n = 0; n < 4; ++n) {
        pictures << qobject_cast<TImageWW*>(FindMlImageCtl(frame, 151, n));
        photos.append({QStringLiteral("c%1.jpg").arg(n), ExifPhotoSpec("ILCE-7M4", QSize(120, 80), "SONY", c.lens)});
    }
    ASSERT_NO_FATAL_FAILURE(dropPhotos(pictures.first(), photos));
    clickOn(qobject_cast<TImageWW*>(FindMlImageCtl(frame, 151, 0)));
    auto* caption0 = qobject_cast<QWidget*>(FindMlImageCtl(frame, 120, 0));
    ASSERT_TRUE(caption0);
    dropTool("BBtnExif", caption0, QPoint(4, 2));
    const QList<TLabelNW*> labels = ExifLabelsBelow(w->DesignCtl);
    ASSERT_EQ(labels.size(), (c.titles ? 2 : 1) * c.keys.size() * 4);

    // In the window: the labels that run below their captions are those of the items named.
    QSet<QString> cut;
    for (TLabelNW* l : labels) {
        QWidget* caption = ctlParentWidget(l);
        ASSERT_EQ(ctlNoOf(caption), 120);
        if (l->geometry().bottom() >= caption->height())
            cut.insert(l->ExifItem);
        else if (!l->ExifTitle)
            expectWhole(l);
    }
    EXPECT_EQ(cut.size(), c.cutItems);
    EXPECT_EQ(w->actionMessage(), c.cutItems ? cutMessage(c.cutItems) : QString());
    // On paper: a lens name that shows in the window prints whole in every caption.
    if (!c.lens.isEmpty() && !cut.contains(QStringLiteral("LZ_NM"))) {
        const QString printed = printedText(save(QStringLiteral("captions.cp2")));
        EXPECT_EQ(whitespaceless(printed).count(whitespaceless(QString::fromLatin1(c.lens))), 4) << printed.toStdString();
    }
}

const CaptionCountCase kCaptionCountCases[] = {
    // A lens name wrapped onto two lines in a 10 mm caption fits it whole, underline and all.
    {"TwoLineLensNameInA10mmCaption", {QStringLiteral("LZ_NM")}, false, 10, "FE 24-70mm F2.8 GM II", 0},
    // Three items in captions that show none of them whole: three items, however many labels.
    {"ThreeItemsInCaptionsTooLow", {QStringLiteral("M_MODEL"), QStringLiteral("LZ_NM"), QStringLiteral("DATE")}, true, 3,
     "FE 24-70mm F2.8 GM II", 3},
};
INSTANTIATE_TEST_SUITE_P(Drops, ExifCaptionCountTest, ::testing::ValuesIn(kCaptionCountCases),
                         [](const ::testing::TestParamInfo<CaptionCountCase>& i) { return std::string(i.param.name); });

} // namespace

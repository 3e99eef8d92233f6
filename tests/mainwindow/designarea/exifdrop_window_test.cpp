// Exif labels dropped on a part of a container go where the part's kind says: into each cell's
// caption base, into an empty contact cell side by side, into a photo frame's caption base; dropped
// beside the container they go onto the paper and the container stays current. Every cell and photo
// frame labelled holds a photo (an empty one gets no labels).
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "design/containers.h"
#include "design/labelcontrol.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/pictures/exiflabels.h"
#include "layout/page/selection.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/exifphotos.h"
#include "mainwindow/exifwindow.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

class ExifDropWindowTest : public MainWindowTest {
protected:
    // SetUp runs in a fixed order. First the imaging module is loaded and the temporary directory
    // is checked. Then the window fixture is built, and finally the tool bar and the Exif panel
    // are set so that each picture gets a separate title label and value label.
    void SetUp() override
    {
        // Photos need the imaging module.
        ASSERT_TRUE(testenv::loadImagingModule()) << testenv::imagingModulePath().toStdString();
        // The photo files are written into dir, so a bad temporary directory stops the test before
        // any window is built.
        ASSERT_TRUE(dir.isValid());
        MainWindowTest::SetUp();
        // Stop here on a fatal failure in the base setup, since every step below works on its
        // window.
        if (HasFatalFailure())
            return;
        setDown("SBtnExifTitle", true);
        setDown("SBtnExif1Gyou", false);
        setDown("SBtnWidthAut", false);
        // One checked item: a title and a value label per picture.
        TFrmExifDisplay* panel = w->FrmExifDisplay1;
        ASSERT_NO_FATAL_FAILURE(tickExifItems(panel, {QStringLiteral("M_MODEL")}));
        // Exactly one Exif item is ticked, so every labelled picture gets two labels. The counts
        // below (two per cell, four for two photos) rest on this.
        ASSERT_EQ(panel->GetExifKoumokuList_Form_StringGrid().size(), 1);
    }
    void setDown(const char* name, bool down)
    {
        auto* b = w->comp<QToolButton>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        // setChecked only changes the check state and emits toggled, not clicked, so the button's
        // click handler is not run here.
        b->setChecked(down);
    }
    void makeCurrent(QObject* container)
    {
        // The container becomes both the design state's current element and the only selected one.
        designState().CurrentCtl = container;
        CtlSelectOnly(container);
    }
    // The labels made by a drop, in the order made.
    QList<TLabelNW*> drop(QObject* target, QPoint at)
    {
        const QList<TLabelNW*> before = ExifLabelsBelow(w->DesignCtl);
        // DragDropExif returns how many labels it made. The check below ties that count to the
        // labels actually found below the design control afterwards.
        const int made = w->DragDropExif(target, 0, at);
        QList<TLabelNW*> out;
        for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl))
            if (!before.contains(l))
                out << l;
        EXPECT_EQ(made, out.size());
        return out;
    }
    // n photo files with an Exif block.
    QStringList photoFiles(int n)
    {
        QStringList files;
        for (int i = 0; i < n; ++i) {
            // The files are named p0.jpg, p1.jpg and so on, so a second call in the same test
            // overwrites the same files.
            QFile f(dir.filePath(QStringLiteral("p%1.jpg").arg(i)));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(exifPhotoJpeg({"Z-1"}));
            // There is no explicit close: the QFile is closed and flushed when it goes out of
            // scope at the end of this loop step, before the name is read by any loader.
            files << f.fileName();
        }
        return files;
    }
    // The frame is filled in every cell, with ImageHCnt × ImageVCnt photos; for example, 2 × 2
    // gives four files.
    void fill(TMlImageWW* frame) { LoadMlImageImages(frame, photoFiles(frame->ImageHCnt * frame->ImageVCnt), 0, 0); }
    // A contact sheet takes its own photo count, so it can hold fewer photos than it has cells.
    void fill(TContactWW* sheet, int photos) { LoadContactImages(sheet, photoFiles(photos), 0, 0); }
    void fill(TPhoto* photo) { LoadPhotoImage(photo, photoFiles(1), 0); }
    // Returns the value label (never the title) whose ImageCtlName is the given picture, or
    // nullptr when the drop made none for it.
    static TLabelNW* valueOf(const QList<TLabelNW*>& labels, const QString& picture)
    {
        for (TLabelNW* l : labels)
            if (!l->ExifTitle && l->ImageCtlName == picture)
                return l;
        return nullptr;
    }
    QTemporaryDir dir;
};

TEST_F(ExifDropWindowTest, OnACaptionBaseEveryCellGetsItsLabelsInItsOwnCaption)
{
    TMlImageWW* frame = MlImageCtlNew(w->DesignCtl, 40, 40, designElementHandlers());
    ASSERT_TRUE(frame);
    makeCurrent(frame);
    MlImageCaptionFlgSet(w->DesignCtl, true);
    fill(frame);
    auto* caption1 = qobject_cast<QWidget*>(FindMlImageCtl(frame, 120, 1));
    ASSERT_TRUE(caption1);
    // The frame is made current again after the caption flag and fill steps, so it is the current,
    // selected element when the drop happens.
    makeCurrent(frame);
    const QList<TLabelNW*> labels = drop(caption1, QPoint(6, 2));
    const int cells = frame->ImageHCnt * frame->ImageVCnt;
    ASSERT_GE(cells, 2);
    // One title and one value per cell. Dropping on cell 1's caption labels every cell of the
    // frame, not only cell 1.
    ASSERT_EQ(labels.size(), 2 * cells);
    for (int n = 0; n < cells; ++n) {
        SCOPED_TRACE(n);
        auto* picture = qobject_cast<TImageWW*>(FindMlImageCtl(frame, 151, n));
        QObject* caption = FindMlImageCtl(frame, 120, n);
        ASSERT_TRUE(picture && caption);
        TLabelNW* value = valueOf(labels, picture->objectName());
        ASSERT_TRUE(value);
        EXPECT_EQ(ctlParentWidget(value), caption);
        EXPECT_EQ(value->MlImageOya.data(), frame);
        // The value beside its title or, where both do not fit across the caption, under it.
        TLabelNW* title = nullptr;
        for (TLabelNW* l : labels)
            if (l->ExifTitle && l->ImageCtlName == picture->objectName())
                title = l;
        ASSERT_TRUE(title);
        // The pair stays at the drop point's height where the caption holds it from there, else it
        // moves up as far as it needs, never above the caption's top.
        const int pairHeight = std::max(title->geometry().bottom(), value->geometry().bottom()) + 1 - title->geometry().top();
        // Worked example: with the drop at y 2, a 20-high caption and a 10-high pair, min(2, 10)
        // gives a top of 2. An 11-high caption gives min(2, 1) = 1. A pair taller than the caption
        // would go negative and is clamped to 0.
        EXPECT_EQ(title->geometry().top(), std::max(0, std::min(2, ctlParentWidget(title)->height() - pairHeight)));
        // The value top is 2 when it stands beside the title, or the row just below the title's
        // bottom when it stands under it.
        EXPECT_TRUE(value->geometry().top() == 2 || value->geometry().top() == title->geometry().bottom() + 1);
    }
    for (TLabelNW* l : labels)
        EXPECT_EQ(ctlNoOf(ctlParentWidget(l)), 120);
    // The target lies in the frame: the labels are the selection, the last one current.
    EXPECT_EQ(designState().CurrentCtl.data(), labels.last());
    // After a drop inside the frame, the frame loses focus, multi-selection is on and the Exif
    // panel keeps no target control.
    EXPECT_FALSE(designProps(frame)->GetFocusFlg);
    EXPECT_TRUE(designState().MultiSelectFlag);
    EXPECT_FALSE(w->FrmExifDisplay1->TargetControl);
}

TEST_F(ExifDropWindowTest, OnAnEmptyContactCellThePicturesLabelsStandSideBySide)
{
    TContactWW* sheet = ContactCtlNew(w->DesignCtl, 20, 300, designElementHandlers());
    ASSERT_TRUE(sheet);
    makeCurrent(sheet);
    ContactKomaCntSet(w->DesignCtl, 3);
    ASSERT_EQ(sheet->KomaCnt, 3);
    auto* empty = qobject_cast<TMlKomaBaseWW*>(FindContactCtl(sheet, 210, 2));
    ASSERT_TRUE(empty && empty->KomaImage);
    // Deleting the third cell's picture leaves an empty cell. KomaImage reads as null afterwards,
    // which the next assertion relies on.
    delete empty->KomaImage.data();
    ASSERT_FALSE(empty->KomaImage);
    // Only two photos are loaded, so only the pictures in cells 0 and 1 are labelled: 2 pictures ×
    // 2 labels = 4.
    fill(sheet, 2);
    makeCurrent(sheet);
    const QList<TLabelNW*> labels = drop(empty, QPoint(5, 6));
    ASSERT_EQ(labels.size(), 4);
    QList<TLabelNW*> values, titles;
    for (int n = 0; n < 2; ++n) {
        auto* cell = qobject_cast<TMlKomaBaseWW*>(FindContactCtl(sheet, 210, n));
        ASSERT_TRUE(cell && cell->KomaImage);
        TLabelNW* value = valueOf(labels, cell->KomaImage->objectName());
        ASSERT_TRUE(value) << n;
        EXPECT_EQ(ctlParentWidget(value), empty);
        values << value;
        for (TLabelNW* l : labels)
            if (l->ExifTitle && l->ImageCtlName == value->ImageCtlName)
                titles << l;
    }
    ASSERT_EQ(titles.size(), 2);
    // Each picture's labels move right by its cell's Left in the sheet (the pairs start at their
    // titles); the point is on the grid.
    auto* cell0 = qobject_cast<QWidget*>(FindContactCtl(sheet, 210, 0));
    auto* cell1 = qobject_cast<QWidget*>(FindContactCtl(sheet, 210, 1));
    // The two titles stand apart by exactly the distance between cell 0 and cell 1 in the sheet,
    // even though both lie in the one empty cell.
    EXPECT_EQ(titles[1]->geometry().left() - titles[0]->geometry().left(), cell1->x() - cell0->x());
    const QPoint inBase = empty->mapTo(w->DesignCtl, QPoint(5, 6));
    // The drop point is taken into design-control coordinates, snapped by DropPointGet, then
    // brought back into the empty cell's coordinates.
    const QPoint snapped = DropPointGet(inBase.x(), inBase.y()) - empty->mapTo(w->DesignCtl, QPoint(0, 0));
    for (TLabelNW* l : labels) {
        if (l->ExifTitle && l->ImageCtlName == values[0]->ImageCtlName) {
            // Cell 0's title starts at the snapped point, shifted right by cell 0's x in the
            // sheet.
            EXPECT_EQ(l->geometry().topLeft(), snapped + QPoint(cell0->x(), 0));
        }
    }
    EXPECT_EQ(designState().CurrentCtl.data(), labels.last());
}

TEST_F(ExifDropWindowTest, OnAPhotoCaptionEverySelectedPhotoGetsItsLabelsInItsOwnCaption)
{
    TPhoto* photo = PhotoCtlNew(w->DesignCtl, 60, 60, designElementHandlers());
    TPhoto* other = PhotoCtlNew(w->DesignCtl, 700, 60, designElementHandlers());
    ASSERT_TRUE(photo && other);
    fill(photo);
    fill(other);
    makeCurrent(photo);
    CtlSelect(other);
    PhotoCaptionFlgSet(w->DesignCtl, true);
    auto* caption = qobject_cast<QWidget*>(FindPhotoCtl(photo, 320));
    ASSERT_TRUE(caption && FindPhotoCtl(other, 320));
    // The same selection is set again right before the drop, so both photos are selected when it
    // happens.
    makeCurrent(photo);
    CtlSelect(other);
    const QList<TLabelNW*> labels = drop(caption, QPoint(9, 1));
    // Dropped on one photo's caption, both selected photos are labelled: 2 photos × 2 labels.
    ASSERT_EQ(labels.size(), 4);
    for (TPhoto* p : {photo, other}) {
        auto* picture = qobject_cast<TImageWW*>(FindPhotoCtl(p, 351));
        ASSERT_TRUE(picture);
        int mine = 0;
        for (TLabelNW* l : labels)
            if (l->ImageCtlName == picture->objectName()) {
                ++mine;
                EXPECT_EQ(ctlParentWidget(l), FindPhotoCtl(p, 320));
                EXPECT_EQ(l->MlImageOya.data(), p);
            }
        EXPECT_EQ(mine, 2);
    }
    EXPECT_EQ(designState().CurrentCtl.data(), labels.last());
    EXPECT_FALSE(designProps(photo)->GetFocusFlg);
    EXPECT_FALSE(designProps(other)->GetFocusFlg);
}

TEST_F(ExifDropWindowTest, BesideAFrameEveryCellsLabelsStandOneCellPitchApart)
{
    TMlImageWW* frame = MlImageCtlNew(w->DesignCtl, 40, 40, designElementHandlers());
    ASSERT_TRUE(frame);
    fill(frame);
    makeCurrent(frame);
    // The drop point is 30 pixels right of the frame's right edge and 5 below its top, a point on
    // the paper outside the frame.
    const QPoint at = frame->geometry().topLeft() + QPoint(frame->width() + 30, 5);
    const QList<TLabelNW*> labels = drop(w->DesignCtl, at);
    ASSERT_EQ(labels.size(), 2 * frame->ImageHCnt * frame->ImageVCnt);
    // pitch is the step from one cell to the next in design pixels. Cell (r, g) expects its title
    // at the drop point moved r steps across and g steps down, then snapped. Example: a pitch of
    // (100, 80) and cell (1, 2) give at + (100, 160).
    const QPoint pitch = cgeo::mlImagePitch(frame->params(), DesignDpi());
    for (int g = 0; g < frame->ImageVCnt; ++g)
        for (int r = 0; r < frame->ImageHCnt; ++r) {
            SCOPED_TRACE(QStringLiteral("column %1 row %2").arg(r).arg(g).toStdString());
            TMlKomaBaseWW* cell = FindMlImageKomaAt(frame, 130, r, g);
            ASSERT_TRUE(cell && cell->KomaImage);
            const QString name = cell->KomaImage->objectName();
            TLabelNW* title = nullptr;
            for (TLabelNW* l : labels)
                if (l->ExifTitle && l->ImageCtlName == name)
                    title = l;
            ASSERT_TRUE(title);
            // Titles dropped beside the frame are children of the design control itself, not of
            // any cell.
            EXPECT_EQ(ctlParentWidget(title), w->DesignCtl);
            const QPoint stepped = at + QPoint(r * pitch.x(), g * pitch.y());
            EXPECT_EQ(title->geometry().topLeft(), DropPointGet(stepped.x(), stepped.y()));
        }
    // Dropped outside the frame: the frame stays current and selected.
    EXPECT_EQ(designState().CurrentCtl.data(), frame);
    EXPECT_TRUE(designProps(frame)->GetFocusFlg);
}

TEST_F(ExifDropWindowTest, BesideAPhotoTheLabelsGoOnThePaperAndThePhotoStaysCurrent)
{
    TPhoto* photo = PhotoCtlNew(w->DesignCtl, 60, 60, designElementHandlers());
    ASSERT_TRUE(photo);
    auto* picture = qobject_cast<TImageWW*>(FindPhotoCtl(photo, 351));
    ASSERT_TRUE(picture);
    fill(photo);
    ASSERT_NE(picture->hImage, 0u);
    makeCurrent(photo);
    // The drop point is 41 pixels right of the photo and 13 below its top, outside the photo on
    // the paper.
    const QPoint at = photo->geometry().topLeft() + QPoint(photo->width() + 41, 13);
    const QList<TLabelNW*> labels = drop(w->DesignCtl, at);
    ASSERT_EQ(labels.size(), 2);
    for (TLabelNW* l : labels) {
        EXPECT_EQ(ctlParentWidget(l), w->DesignCtl);
        EXPECT_EQ(l->ImageCtlName, picture->objectName());
    }
    // The start is the drop point on the paper's grid.
    const QPoint start = labels.first()->geometry().topLeft();
    // The first label made starts at the snapped drop point, with no cell offset, because there is
    // only one picture.
    EXPECT_EQ(start, DropPointGet(at.x(), at.y()));
    EXPECT_EQ(designState().CurrentCtl.data(), photo);
    EXPECT_TRUE(designProps(photo)->GetFocusFlg);
    // The photo stays current and focused, while the multi-selection flag is still set after the
    // drop.
    EXPECT_TRUE(designState().MultiSelectFlag);
}

} // namespace

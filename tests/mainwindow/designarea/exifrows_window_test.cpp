// The Exif panel used with the mouse and the keys in the main window: each tick box stands level with
// its row however the panel is scrolled, every row can be reached, the boxes ticked are the items
// the Exif tool labels, the hint belongs to the row under the pointer, and the value editor takes
// typing only while a photo is shown and keeps an edited date or time as it was saved.
#include <QApplication>
#include <QBuffer>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <cstdlib>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "design/containers.h"
#include "design/labelcontrol.h"
#include "exif/tiffwriter.h"
#include "layout/page/designstate.h"
#include "layout/containers/containerops.h"
#include "layout/editing/jyougi.h"
#include "layout/pictures/exiflabels.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "testenv.h"

namespace {

// A small JPEG whose Exif block names a camera and the moment it was taken.
QByteArray exifJpeg(const QByteArray& model, const QByteArray& taken)
{
    QImage img(96, 64, QImage::Format_RGB32);
    img.fill(QColor(90, 140, 190));
    QByteArray plain;
    QBuffer b(&plain);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 85);
    tiffw::Ifd exif;
    exif.add(tiffw::ascii(0x9003, taken));
    tiffw::Ifd ifd0;
    ifd0.add(tiffw::ascii(0x010F, "Zunaki Optical")).add(tiffw::ascii(0x0110, model)).add(tiffw::subIfd(0x8769, exif));
    const QByteArray app1 = tiffw::exifApp1(tiffw::tiff(ifd0)).first();
    return plain.left(2) + app1 + plain.mid(2);
}

class ExifRowsWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        answerLayoutPicker();
        MainWindowTest::SetUp();
    }

    TFrmExifDisplay* panel() const { return w->FrmExifDisplay1; }
    QTableWidget* grid() const { return panel()->SGrdExif; }
    QRect inWindow(const QWidget* wd, const QRect& r) const { return QRect(wd->mapTo(w.get(), r.topLeft()), r.size()); }
    // Row r as the grid lays it out (its two cells), in the window's pixels.
    QRect rowRect(int r) const
    {
        const QRect a = grid()->visualRect(grid()->model()->index(r, 0));
        const QRect b = grid()->visualRect(grid()->model()->index(r, 1));
        return inWindow(grid()->viewport(), a.united(b));
    }
    QToolButton* box(int r) const { return panel()->SelButtons[r]; }
    QRect boxRect(int r) const { return inWindow(box(r), box(r)->rect()); }
    // The part of the window the panel's scroll box shows.
    QRect shownArea() const
    {
        QWidget* vp = panel()->SBoxExif->viewport();
        return inWindow(vp, vp->rect());
    }
    // The row's whole height is seen (the value column may run on past the scroll box's right edge).
    bool rowShown(int r) const
    {
        const QRect row = rowRect(r), area = shownArea();
        return row.top() >= area.top() && row.bottom() <= area.bottom();
    }
    int scrolled() const { return panel()->SBoxExif->verticalScrollBar()->value(); }

    // Every box the scroll box shows stands beside its row, level with it, and is what the window
    // finds under its middle.
    void expectLevel(const char* where)
    {
        SCOPED_TRACE(where);
        int seen = 0;
        for (int r = 0; r < TFrmExifDisplay::kRows; ++r) {
            const QRect row = rowRect(r);
            const QRect b = boxRect(r);
            if (!shownArea().intersects(row))
                continue;
            ++seen;
            ASSERT_TRUE(box(r)->isVisible()) << "row " << r;
            EXPECT_LT(b.right(), row.left()) << "row " << r;
            EXPECT_GE(b.top(), row.top()) << "row " << r;
            EXPECT_LE(b.bottom(), row.bottom()) << "row " << r;
            EXPECT_LE(std::abs((b.top() + b.bottom()) - (row.top() + row.bottom())), 2)
                << "row " << r << ": box at " << b.top() << ".." << b.bottom() << ", row at " << row.top() << ".." << row.bottom();
            if (shownArea().contains(b)) {
                EXPECT_EQ(w->childAt(b.center()), box(r)) << "row " << r;
            }
        }
        EXPECT_GT(seen, 5);
    }
    // Turns the wheel over the grid's row r (negative steps scroll down). The platform's wheel goes
    // from the widget under the pointer up its parents until one takes it; a synthesized event stops
    // at the first, so the walk is made here: the grid must leave the wheel to the scroll box.
    void wheel(int r, int steps)
    {
        const QPoint at = rowRect(r).center();
        for (QWidget* target : {grid()->viewport(), panel()->SBoxExif->viewport()}) {
            const QPoint local = target->mapFrom(w.get(), at);
            QWheelEvent e(QPointF(local), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            e.setAccepted(false);
            QApplication::sendEvent(target, &e);
            if (e.isAccepted()) {
                EXPECT_NE(target, grid()->viewport()) << "the grid took the wheel for itself";
                break;
            }
        }
    }
    // Scrolls the panel until row r is seen, as the user would with the wheel.
    void wheelTo(int r)
    {
        for (int i = 0; i < 100 && !rowShown(r); ++i) {
            const int before = scrolled();
            const bool below = rowRect(r).top() > shownArea().top();
            const int middle = grid()->rowAt(grid()->viewport()->mapFrom(w.get(), shownArea().center()).y());
            wheel(std::max(0, middle), below ? -1 : 1);
            if (scrolled() == before)
                break;
        }
        ASSERT_TRUE(rowShown(r)) << "row " << r << " cannot be scrolled into view";
    }
    void clickBox(int r)
    {
        wheelTo(r);
        const QRect b = boxRect(r);
        ASSERT_TRUE(shownArea().contains(b)) << "row " << r;
        ASSERT_EQ(w->childAt(b.center()), box(r)) << "row " << r;
        const bool was = box(r)->isChecked();
        QTest::mouseClick(win, Qt::LeftButton, {}, b.center());
        ASSERT_NE(box(r)->isChecked(), was) << "row " << r;
    }
    void clickRow(int r)
    {
        wheelTo(r);
        QTest::mouseClick(win, Qt::LeftButton, {}, rowRect(r).center());
        ASSERT_EQ(grid()->currentRow(), r);
    }
    void clickWidget(QWidget* wd) { QTest::mouseClick(win, Qt::LeftButton, {}, inWindow(wd, wd->rect()).center()); }
    void type(const QString& text)
    {
        for (QChar c : text)
            QTest::keyClick(win, c.toLatin1());
    }

    // A point of the paper, scrolled into view, in the window's pixels.
    QPoint paperPoint(QPoint inDesign)
    {
        const QPoint inContent = w->DesignCtl->mapTo(w->ScrollBox1->widget(), inDesign);
        w->ScrollBox1->ensureVisible(inContent.x(), inContent.y(), 30, 30);
        return w->DesignCtl->mapTo(w.get(), inDesign);
    }
    // The photo dropped from the file manager onto the paper, then clicked: the panel shows it.
    TPhoto* placeAndClick(const QString& file, QPoint at)
    {
        const QList<TPhoto*> before = w->DesignCtl->findChildren<TPhoto*>();
        QMimeData m;
        m.setUrls({QUrl::fromLocalFile(file)});
        dropOnWindow(paperPoint(at), &m);
        TPhoto* made = nullptr;
        for (TPhoto* p : w->DesignCtl->findChildren<TPhoto*>())
            if (!before.contains(p))
                made = p;
        if (!made)
            return nullptr;
        clickPhoto(made);
        return made;
    }
    void clickPhoto(TPhoto* photo)
    {
        const QPoint inContent = photo->mapTo(w->ScrollBox1->widget(), photo->rect().center());
        w->ScrollBox1->ensureVisible(inContent.x(), inContent.y(), 30, 30);
        QTest::mouseClick(win, Qt::LeftButton, {}, photo->mapTo(w.get(), photo->rect().center()));
    }
    // The Exif tool dragged from the tool bar and dropped on the paper.
    void dropExifTool(QPoint at)
    {
        QMimeData m;
        m.setData(QLatin1String(kToolButtonMime), QByteArrayLiteral("BBtnExif"));
        dropOnWindow(paperPoint(at), &m);
    }
    void setDown(const char* name, bool down)
    {
        auto* b = w->comp<QToolButton>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        if (b->isChecked() != down)
            b->click();
    }
    TImageWW* shownPicture() const { return qobject_cast<TImageWW*>(panel()->TargetControl.data()); }
    QString photoFile(const char* name, const QByteArray& model, const QByteArray& taken)
    {
        const QString p = dir.filePath(QLatin1String(name));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(exifJpeg(model, taken));
        return p;
    }

    QTemporaryDir dir;
};

// Each box beside its row at the row height the grid has, with the window's font; the wheel, the
// scroll bar and the keys move boxes and rows together; the last row can be reached; the hint is
// the hovered row's.
TEST_F(ExifRowsWindowTest, EachBoxStandsLevelWithItsRowWhereverThePanelIsScrolled)
{
    ASSERT_TRUE(panel()->isVisible());
    // The panel's titles show without a photo.
    ASSERT_GT(panel()->KoumokuCount, 0);
    // The grid is as tall as its rows: it never scrolls by itself, the scroll box scrolls it.
    EXPECT_EQ(grid()->height(), grid()->verticalHeader()->length());
    EXPECT_EQ(grid()->verticalScrollBar()->maximum(), 0);
    ASSERT_LT(shownArea().height(), grid()->height()) << "the window shows every row at once: nothing to scroll";
    expectLevel("at the top");

    // A click on the scroll bar below its handle.
    QScrollBar* bar = panel()->SBoxExif->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    QTest::mouseClick(win, Qt::LeftButton, {}, inWindow(bar, QRect(bar->width() / 2, bar->height() - 24, 1, 1)).topLeft());
    EXPECT_GT(scrolled(), 0);
    expectLevel("after the scroll bar");

    // The wheel over the grid scrolls rows and boxes together.
    wheelTo(0);
    ASSERT_EQ(scrolled(), 0);
    wheel(3, -2);
    EXPECT_GT(scrolled(), 0);
    expectLevel("after the wheel");

    // The keys walk the selection down to the last row: the panel follows it.
    wheelTo(0);
    clickRow(0);
    for (int r = 1; r < TFrmExifDisplay::kRows; ++r) {
        QTest::keyClick(win, Qt::Key_Down);
        ASSERT_EQ(grid()->currentRow(), r);
        ASSERT_TRUE(rowShown(r)) << "row " << r << " went out of view";
    }
    expectLevel("at the last row");
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(win, Qt::Key_Up);
    ASSERT_TRUE(rowShown(grid()->currentRow()));
    expectLevel("back up by keys");

    // The hint of the row under the pointer, far down where a wrong row pitch misses most.
    int hovered = -1;
    for (int r = panel()->KoumokuCount - 1; r >= 0 && hovered < 0; --r)
        if (!panel()->titleCell(r).isEmpty() && (r == 0 || panel()->titleCell(r) != panel()->titleCell(r - 1)))
            hovered = r;
    ASSERT_GE(hovered, 10);
    wheelTo(hovered);
    const QString hint = exifGridHint(panel()->titleCell(hovered), panel()->valueCell(hovered));
    QTest::mouseMove(win, rowRect(hovered).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel()->gridHintText() == hint; }, 5000))
        << panel()->gridHintText().toStdString() << " instead of " << hint.toStdString();
    EXPECT_EQ(grid()->viewport()->toolTip(), hint.mid(2));

    // Taller rows and another font: the boxes follow the rows the grid then has.
    struct {
        const char* what;
        int rowHeight;
        int pointSize;
    } const looks[] = {{"tall rows", 26, 9}, {"a large font", 22, 14}};
    for (const auto& l : looks) {
        QFont f = grid()->font();
        f.setPointSize(l.pointSize);
        grid()->setFont(f);
        grid()->verticalHeader()->setMinimumSectionSize(l.rowHeight);
        grid()->verticalHeader()->setDefaultSectionSize(l.rowHeight);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QTest::qWait(10);
                return grid()->rowHeight(45) == l.rowHeight && grid()->height() == grid()->verticalHeader()->length()
                    && panel()->SBoxExif->widget()->height() >= grid()->height();
            },
            5000))
            << l.what;
        wheelTo(0);
        expectLevel(l.what);
        wheelTo(TFrmExifDisplay::kRows - 1);
        expectLevel(l.what);
    }
}

// Display set 3 of an Olympus photo: the boxes ticked with the mouse, down to the last rows of the
// set, are the items the Exif tool labels, in the order of the rows.
TEST_F(ExifRowsWindowTest, TheBoxesTickedAreTheItemsTheExifToolLabels)
{
    const QString corpus = testenv::corpusDir();
    if (corpus.isEmpty())
        GTEST_SKIP() << "the shared corpus is not present";
    const QString file = corpus + QStringLiteral("/exif/Olympus.jpg");
    ASSERT_TRUE(QFileInfo::exists(file));
    setDown("SBtnExifTitle", true);
    setDown("SBtnExif1Gyou", false);
    setDown("SBtnWidthAut", false);
    TPhoto* photo = placeAndClick(file, QPoint(20, 20));
    ASSERT_TRUE(photo);
    TImageWW* pic = shownPicture();
    ASSERT_TRUE(pic) << "the panel shows no picture";
    ASSERT_EQ(panel()->MakerName, QStringLiteral("OLYMPUS"));
    clickWidget(panel()->SBtnGroup3);
    ASSERT_EQ(panel()->GroupNo, 2);
    ASSERT_EQ(panel()->KoumokuCount, 41);
    expectLevel("display set 3");

    // Only the chosen rows ticked.
    for (int r = 0; r < TFrmExifDisplay::kRows; ++r)
        if (box(r)->isChecked())
            clickBox(r);
    QList<int> rows;
    for (int r : {1, 4, 9, 17, 23, 30, 36, 40})
        if (!panel()->rowKey(r).isEmpty())
            rows << r;
    ASSERT_GE(rows.size(), 6);
    QStringList keys, titles, values;
    for (int r : rows) {
        clickBox(r);
        keys << panel()->rowKey(r);
        titles << panel()->titleCell(r).trimmed();
        values << panel()->valueCell(r).trimmed();
    }
    expectLevel("after ticking");
    ASSERT_EQ(panel()->GetExifKoumokuList_Form_StringGrid(), keys);

    // The Exif tool dropped on the paper beside the photo.
    const QList<TLabelNW*> before = ExifLabelsBelow(w->DesignCtl);
    dropExifTool(QPoint(480, 40));
    QList<TLabelNW*> made;
    for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl))
        if (!before.contains(l))
            made << l;
    ASSERT_EQ(made.size(), 2 * keys.size()) << "labels made";
    QStringList madeKeys;
    for (int i = 0; i < keys.size(); ++i) {
        TLabelNW* title = made[2 * i];
        TLabelNW* value = made[2 * i + 1];
        EXPECT_TRUE(title->ExifTitle);
        EXPECT_FALSE(value->ExifTitle);
        EXPECT_EQ(title->ExifItem, value->ExifItem);
        EXPECT_EQ(value->ImageCtlName, pic->objectName());
        madeKeys << value->ExifItem;
        EXPECT_EQ(title->caption().trimmed(), titles[i]) << keys[i].toStdString();
        EXPECT_EQ(value->caption().trimmed(), values[i]) << keys[i].toStdString();
    }
    EXPECT_EQ(madeKeys, keys);
}

// The value editor above the grid: no typing without a photo or after a save has emptied the panel;
// an edited time shows, after it is saved, as it was saved, also in the document opened again.
TEST_F(ExifRowsWindowTest, TheValueEditorTypesOnlyIntoAShownPhotoAndKeepsAnEditedTime)
{
    QLineEdit* edit = panel()->EdtExif;
    auto gridValues = [this] {
        QStringList v;
        for (int r = 0; r < TFrmExifDisplay::kRows; ++r)
            v << panel()->valueCell(r);
        return v;
    };
    // No photo: nothing typed is taken.
    const QStringList empty = gridValues();
    clickRow(panel()->GetExifKoumokuPos(QStringLiteral("FILENM")));
    clickWidget(edit);
    type(QStringLiteral("abc"));
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(gridValues(), empty);
    EXPECT_FALSE(designState().DocModified);

    // An empty cell of a multi-image frame clicked: its picture element holds no photo, so nothing
    // typed is taken there either, and the page is not changed.
    {
        TMlImageWW* frame = MlImageCtlNew(w->DesignCtl, 320, 40, designElementHandlers());
        ASSERT_TRUE(frame);
        TImageWW* cellPicture = nullptr;
        for (TImageWW* p : frame->findChildren<TImageWW*>())
            if (p->isVisible() && !cellPicture)
                cellPicture = p;
        ASSERT_TRUE(cellPicture) << "the frame's cells hold no picture element";
        ASSERT_EQ(cellPicture->hImage, 0u);
        designState().DocModified = false;
        QTest::mouseClick(win, Qt::LeftButton, {},
                          paperPoint(cellPicture->mapTo(w->DesignCtl, cellPicture->rect().center())));
        ASSERT_EQ(shownPicture(), cellPicture);
        const QStringList shown = gridValues();
        clickRow(panel()->GetExifKoumokuPos(QStringLiteral("FILENM")));
        clickWidget(edit);
        type(QStringLiteral("xyz"));
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_EQ(gridValues(), shown);
        EXPECT_FALSE(designState().DocModified) << "typing into an empty cell's values changed the page";
        delete frame;
        designState().CurrentCtl = nullptr;
        designState().DocModified = false;
        QTest::mouseClick(win, Qt::LeftButton, {}, paperPoint(QPoint(8, 300)));
    }

    const QString file = photoFile("taken.jpg", "Velvet 7", "2023:05:14 10:20:30");
    TPhoto* photo = placeAndClick(file, QPoint(30, 30));
    ASSERT_TRUE(photo);
    TImageWW* pic = shownPicture();
    ASSERT_TRUE(pic);
    const int timeRow = panel()->GetExifKoumokuPos(QStringLiteral("TIME"));
    const int dateRow = panel()->GetExifKoumokuPos(QStringLiteral("DATE"));
    ASSERT_NE(timeRow, 999);
    ASSERT_NE(dateRow, 999);
    const QString shownDate = panel()->valueCell(dateRow);
    ASSERT_FALSE(shownDate.isEmpty());
    ASSERT_FALSE(panel()->valueCell(timeRow).isEmpty());
    EXPECT_FALSE(edit->isReadOnly());

    // The time row chosen, its value replaced by typing.
    clickRow(timeRow);
    EXPECT_EQ(edit->text(), panel()->valueCell(timeRow));
    clickWidget(edit);
    QTest::keyClick(win, Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("21:09"));
    EXPECT_EQ(edit->text(), QStringLiteral("21:09"));
    EXPECT_EQ(panel()->valueCell(timeRow), QStringLiteral("21:09"));

    // Saved: the panel is emptied and its editor takes no typing.
    pickerAnswer = dir.filePath(QStringLiteral("edited.cp2"));
    ASSERT_TRUE(ControlsNameUpDate(*w));
    EXPECT_FALSE(panel()->TargetControl);
    EXPECT_EQ(gridValues(), empty);
    EXPECT_EQ(pic->ImageExif.TIME, QStringLiteral("21:09"));
    clickWidget(edit);
    type(QStringLiteral("xyz"));
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(gridValues(), empty);

    // The photo shown again: the time as saved, the date as it was shown.
    clickPhoto(photo);
    ASSERT_EQ(shownPicture(), pic);
    EXPECT_EQ(panel()->valueCell(timeRow), QStringLiteral("21:09"));
    EXPECT_EQ(panel()->valueCell(dateRow), shownDate);
    EXPECT_FALSE(edit->isReadOnly());

    // The document opened again shows the same.
    designState().DocModified = false;
    ASSERT_TRUE(OpenLayoutFile(*w, pickerAnswer));
    const QList<TPhoto*> photos = w->DesignCtl->findChildren<TPhoto*>();
    ASSERT_EQ(photos.size(), 1);
    EXPECT_EQ(edit->isReadOnly(), panel()->TargetControl.isNull());
    clickPhoto(photos.first());
    ASSERT_TRUE(shownPicture());
    EXPECT_EQ(panel()->valueCell(timeRow), QStringLiteral("21:09"));
    EXPECT_EQ(panel()->valueCell(dateRow), shownDate);
}

} // namespace

// Photos dragged from the strip onto the containers of pages that were opened from a file, pasted or
// built by the easy-design wizard fill the cell under the pointer, exactly as on a page made in the
// same run; selected containers side by side take the photos that are left; each dropped photo
// carries its own Exif record into the panel; drops, New and Open leave the modes the user sees.
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "browse/sboximagelist.h"
#include "common/files.h"
#include "design/containers.h"
#include "exif/tiffwriter.h"
#include "fakeprinterbackend.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/editing/jyougi.h"
#include "layout/page/selection.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/pages/containerpages.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "testenv.h"

namespace {

DesignState& ds() { return designState(); }

// A small JPEG whose Exif block names a camera model.
QByteArray exifJpeg(const QByteArray& model, QColor colour, int wd, int ht)
{
    QImage img(wd, ht, QImage::Format_RGB32);
    img.fill(colour);
    QByteArray plain;
    QBuffer b(&plain);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 85);
    tiffw::Ifd exif;
    exif.add(tiffw::ascii(0x9003, "2023:05:14 10:20:30"));
    tiffw::Ifd ifd0;
    ifd0.add(tiffw::ascii(0x010F, "Zunaki Optical")).add(tiffw::ascii(0x0110, model)).add(tiffw::subIfd(0x8769, exif));
    const QByteArray app1 = tiffw::exifApp1(tiffw::tiff(ifd0)).first();
    return plain.left(2) + app1 + plain.mid(2);
}

class ReadPageDropTest : public MainWindowTest {
protected:
    ReadPageDropTest() : MainWindowTest(QSize(1500, 950)) {}
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A question to save first that is answered Yes gets no name: nothing is saved.
        answerLayoutPicker();
        MainWindowTest::SetUp();
    }
    // A photo with its own camera model; the model is also its name.
    QString photo(const char* model, QColor colour = Qt::darkCyan, int wd = 160, int ht = 120)
    {
        const QString p = dir.filePath(QLatin1String(model) + QStringLiteral(".jpg"));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(exifJpeg(model, colour, wd, ht));
        return p;
    }
    // The drag of the thumbnail strip, carrying the files of its selected cells.
    static std::unique_ptr<QMimeData> stripDrag(const QStringList& files)
    {
        auto m = std::make_unique<QMimeData>();
        m->setData(QLatin1String(kThumbnailMime), files.join(u'\n').toUtf8());
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        m->setUrls(urls);
        return m;
    }
    static std::unique_ptr<QMimeData> fileDrag(const QStringList& files)
    {
        auto m = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        m->setUrls(urls);
        return m;
    }
    // A drag that enters the main window, moves and is dropped at a point of the window: the window
    // finds the widget under the point and hands the drag on as the platform's drag would.
    void dropOnWindow(QPoint inWindow, const QMimeData* mime)
    {
        ASSERT_TRUE(win);
        QDragEnterEvent enter(inWindow, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win, &enter);
        QDragMoveEvent move(inWindow, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win, &move);
        QDropEvent drop(QPointF(inWindow), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win, &drop);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);  // the main loop right after the drop
    }
    // A point of the paper, scrolled into view, in the window's pixels.
    QPoint paperPoint(QPoint inDesign)
    {
        const QPoint inContent = w->DesignCtl->mapTo(w->ScrollBox1->widget(), inDesign);
        w->ScrollBox1->ensureVisible(inContent.x(), inContent.y(), 30, 30);
        return w->DesignCtl->mapTo(w.get(), inDesign);
    }
    // Scrolls a cell into view and drops on its middle; false when something else of the page
    // covers that point.
    bool dropOnCell(QWidget* cell, const QMimeData* mime)
    {
        if (!cell)
            return false;
        w->ScrollBox1->ensureWidgetVisible(cell, 10, 10);
        const QPoint inWindow = cell->mapTo(w.get(), cell->rect().center());
        QWidget* under = w->childAt(inWindow);
        if (!under || (under != cell && !cell->isAncestorOf(under)))
            return false;
        dropOnWindow(inWindow, mime);
        return true;
    }
    // Opens a layout document the way the file manager drops one on the window; a question about
    // saving the page first is answered No.
    void openByDrop(const QString& path)
    {
        ds().DocModified = false;
        testenv::ui().answers = {MsgResult::No};
        const auto m = fileDrag({path});
        dropOnWindow(paperPoint(QPoint(30, 30)), m.get());
        ASSERT_EQ(ds().LayoutFilePath.toStdString(), path.toStdString());
    }
    QList<TPhoto*> photosOnPaper() const { return w->DesignCtl->findChildren<TPhoto*>(Qt::FindDirectChildrenOnly); }
    QString panelValue(const char* key) const
    {
        const int row = w->FrmExifDisplay1->GetExifKoumokuPos(QLatin1String(key));
        return row == 999 ? QStringLiteral("<no row>") : w->FrmExifDisplay1->valueCell(row);
    }
    static QWidget* cellPicture(QObject* container, int komaNo)
    {
        if (auto* f = qobject_cast<TMlImageWW*>(container))
            return qobject_cast<QWidget*>(FindMlImageCtl(f, 151, komaNo));
        if (auto* s = qobject_cast<TContactWW*>(container))
            return qobject_cast<QWidget*>(FindContactCtl(s, 251, komaNo));
        if (auto* p = qobject_cast<TPhoto*>(container))
            return qobject_cast<QWidget*>(FindPhotoCtl(p, 351));
        return nullptr;
    }
    // The cell of a container that takes a drop: the inner or contact cell, or the photo's picture.
    static QWidget* dropCell(QObject* container, int komaNo)
    {
        if (auto* f = qobject_cast<TMlImageWW*>(container))
            return qobject_cast<QWidget*>(FindMlImageCtl(f, 131, komaNo));
        if (auto* s = qobject_cast<TContactWW*>(container))
            return qobject_cast<QWidget*>(FindContactCtl(s, 210, komaNo));
        return cellPicture(container, komaNo);
    }
    // The dropped photo fills the cell: no new photo frame, the picture shows the file and holds the
    // photo's own camera record, and the Exif panel shows that record.
    void expectFilled(QObject* container, int komaNo, const QString& file, const char* model, int photosBefore)
    {
        EXPECT_EQ(photosOnPaper().size(), photosBefore) << "the photo became a new photo frame";
        auto* pic = qobject_cast<TImageWW*>(cellPicture(container, komaNo));
        ASSERT_TRUE(pic);
        EXPECT_EQ(pic->FileName.toStdString(), file.toStdString());
        EXPECT_NE(pic->hImage, 0u);
        EXPECT_TRUE(pic->ImageExif.M_MODEL.contains(QLatin1String(model))) << pic->ImageExif.M_MODEL.toStdString();
        EXPECT_EQ(w->FrmExifDisplay1->TargetControl.data(), pic);
        EXPECT_EQ(panelValue("M_MODEL").toStdString(), pic->ImageExif.M_MODEL.toStdString());
        EXPECT_TRUE(panelValue("FILENM").contains(QFileInfo(file).fileName())) << panelValue("FILENM").toStdString();
    }

    QTemporaryDir dir;
};

// The three containers of a page, made by their tools.
struct Page {
    TMlImageWW* frame = nullptr;
    TContactWW* sheet = nullptr;
    TPhoto* photo = nullptr;
};

TEST_F(ReadPageDropTest, PhotosDroppedOnCellsOfOpenedAndPastedContainersFillTheCell)
{
    // A page with a multi-image frame, a contact sheet and a photo frame, each holding photos.
    {
        TMlImageWW* f = MlImageCtlNew(w->DesignCtl, 10, 10, designElementHandlers());
        TContactWW* s = ContactCtlNew(w->DesignCtl, 10, 420, designElementHandlers());
        TPhoto* p = PhotoCtlNew(w->DesignCtl, 620, 10, designElementHandlers());
        ASSERT_TRUE(f && s && p);
        const QString a = photo("Start-A", Qt::darkRed), b = photo("Start-B", Qt::darkBlue);
        LoadMlImageImages(f, {a, b, a, b}, 0, 0);
        LoadContactImages(s, {a, b}, 0, 0);
        LoadPhotoImage(p, {a}, 0);
        SelectionClear();
    }
    const QString saved = dir.filePath(QStringLiteral("page.cp2"));
    QString written, error;
    ASSERT_TRUE(SaveLayoutTo(*w, saved, &written, &error)) << error.toStdString();
    openByDrop(written);
    auto pageNow = [&] {
        Page pg;
        for (QObject* c : designChildren(w->DesignCtl)) {
            if (!pg.frame)
                pg.frame = qobject_cast<TMlImageWW*>(c);
            if (!pg.sheet)
                pg.sheet = qobject_cast<TContactWW*>(c);
            if (!pg.photo)
                pg.photo = qobject_cast<TPhoto*>(c);
        }
        return pg;
    };
    const Page opened = pageNow();
    ASSERT_TRUE(opened.frame && opened.sheet && opened.photo);

    // Another picture is on show in the panel while the drops happen: its record stays its own.
    auto* shown = qobject_cast<TImageWW*>(cellPicture(opened.frame, 0));
    ds().CurrentCtl = opened.frame;
    CtlSelectOnly(opened.frame);
    w->DisplayExif(shown);
    SelectionClear();
    ASSERT_TRUE(shown);
    ASSERT_EQ(w->FrmExifDisplay1->TargetControl.data(), shown);
    const TExif shownRecord = shown->ImageExif;

    const struct {
        const char* name;
        std::function<QObject*()> container;
        int komaNo;
        bool emptyFirst;  // the cell's photo was taken out (写真を外す) before the drop
    } cases[] = {
        {"filled multi-image cell", [&] { return pageNow().frame; }, 1, false},
        {"multi-image cell after its photo was taken out", [&] { return pageNow().frame; }, 2, true},
        {"filled contact cell", [&] { return pageNow().sheet; }, 1, false},
        {"contact cell after its photo was taken out", [&] { return pageNow().sheet; }, 0, true},
        {"photo frame", [&] { return pageNow().photo; }, 0, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QObject* container = c.container();
        ASSERT_TRUE(container);
        if (c.emptyFirst) {
            QWidget* pic = cellPicture(container, c.komaNo);
            ASSERT_TRUE(pic);
            ds().CurrentCtl = pic;
            CtlSelectOnly(pic);
            trigger("MMenu_Syoshiki_Image_Clear");
            ASSERT_FALSE(qobject_cast<TImageWW*>(cellPicture(container, c.komaNo)) &&
                         qobject_cast<TImageWW*>(cellPicture(container, c.komaNo))->hImage)
                << "the photo was not taken out";
        }
        if (c.name == std::string("photo frame"))
            SelectionClear();
        const QByteArray model = "Dropped-" + QByteArray::number(++n);
        const QString file = photo(model.constData(), QColor::fromHsv(40 * n, 200, 200));
        const int before = int(photosOnPaper().size());
        const auto m = stripDrag({file});
        ASSERT_TRUE(dropOnCell(dropCell(container, c.komaNo), m.get()));
        expectFilled(container, c.komaNo, file, model.constData(), before);
        EXPECT_EQ(ds().CurrentCtl.data(), container);
    }
    // The picture that was on show kept its own record.
    EXPECT_EQ(shown->ImageExif.M_MODEL.toStdString(), shownRecord.M_MODEL.toStdString());
    EXPECT_EQ(shown->ImageExif.FILENM.toStdString(), shownRecord.FILENM.toStdString());

    // Pasted copies of each container take drops the same way.
    for (auto kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        const Page pg = pageNow();
        QObject* original = kind == 0 ? static_cast<QObject*>(pg.frame) : kind == 1 ? static_cast<QObject*>(pg.sheet) : pg.photo;
        const QList<QWidget*> before = w->DesignCtl->findChildren<QWidget*>();
        ds().CurrentCtl = original;
        CtlSelectOnly(original);
        trigger("MMenu_Edit_Copy");
        // Pasted onto the paper, as after a click on it.
        ds().DropTargetCtl = nullptr;
        trigger("MMenu_Edit_Paste");
        QObject* pasted = nullptr;
        for (QWidget* c : w->DesignCtl->findChildren<QWidget*>())
            if (!before.contains(c) && c->metaObject() == original->metaObject())
                pasted = c;
        ASSERT_TRUE(pasted) << "nothing was pasted";
        auto* pw = qobject_cast<QWidget*>(pasted);
        // The copy may lie partly off the view: it is brought to a free place of the page.
        pw->move(200, 150);
        pw->raise();
        SelectionClear();
        const QByteArray model = "Pasted-" + QByteArray::number(kind);
        const QString file = photo(model.constData(), Qt::darkYellow);
        const int photosBefore = int(photosOnPaper().size());
        const auto m = stripDrag({file});
        ASSERT_TRUE(dropOnCell(dropCell(pasted, 0), m.get()));
        expectFilled(pasted, 0, file, model.constData(), photosBefore);
        SelectionClear();
        ds().CurrentCtl = nullptr;
        w->DisplayExif(nullptr);
        delete pasted;
    }
}

TEST_F(ReadPageDropTest, SelectedContainersSideBySideTakeThePhotosThatAreLeft)
{
    const struct {
        const char* name;
        bool destinationSelected;
    } cases[] = {{"the destination is one of the selected containers", true},
                 {"the destination is not selected: it alone takes photos", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trigger("MMenu_File_ControlsAddNew");
        // Made out of their Left order: frame B, frame A, photo P; A stands leftmost, then P, then B.
        TMlImageWW* b = MlImageCtlNew(w->DesignCtl, 700, 330, designElementHandlers());
        TMlImageWW* a = MlImageCtlNew(w->DesignCtl, 10, 10, designElementHandlers());
        TPhoto* p = PhotoCtlNew(w->DesignCtl, 560, 10, designElementHandlers());
        ASSERT_TRUE(a && b && p);
        const int cells = a->ImageHCnt * a->ImageVCnt;
        ASSERT_GE(cells, 3);
        const QPoint photoAt = p->pos();
        SelectionClear();
        if (c.destinationSelected)
            CtlSelect(a);
        CtlSelect(p);
        CtlSelect(b);
        // Enough files for the rest of A from cell 1, one for P and one for B's first cell.
        QStringList files;
        for (int i = 0; i < cells - 1 + 2; ++i)
            files << photo(("Linked-" + QByteArray::number(i)).constData(), QColor::fromHsv(30 * i, 180, 200));
        const auto m = stripDrag(files);
        ASSERT_TRUE(dropOnCell(dropCell(a, 1), m.get()));

        for (int k = 1; k < cells; ++k)
            EXPECT_EQ(qobject_cast<TImageWW*>(cellPicture(a, k))->FileName.toStdString(), files[k - 1].toStdString()) << k;
        auto* pPic = qobject_cast<TImageWW*>(cellPicture(p, 0));
        auto* b0 = qobject_cast<TImageWW*>(cellPicture(b, 0));
        auto* b1 = qobject_cast<TImageWW*>(cellPicture(b, 1));
        ASSERT_TRUE(pPic && b0 && b1);
        if (c.destinationSelected) {
            EXPECT_EQ(pPic->FileName.toStdString(), files[cells - 1].toStdString());
            EXPECT_EQ(p->pos(), photoAt) << "the photo frame keeps its place";
            EXPECT_EQ(b0->FileName.toStdString(), files[cells].toStdString());
        } else {
            EXPECT_TRUE(pPic->FileName.isEmpty());
            EXPECT_TRUE(b0->FileName.isEmpty());
        }
        EXPECT_TRUE(b1->FileName.isEmpty()) << "the files ran out before";
        // The destination ends current and selected alone; the panel shows the cell dropped on.
        EXPECT_EQ(ds().CurrentCtl.data(), a);
        EXPECT_TRUE(a->GetFocusFlg);
        EXPECT_FALSE(p->GetFocusFlg);
        EXPECT_FALSE(b->GetFocusFlg);
        EXPECT_EQ(w->FrmExifDisplay1->TargetControl.data(), cellPicture(a, 1));
        EXPECT_TRUE(photosOnPaper().size() == 1 && photosOnPaper().first() == p);
        ds().DocModified = false;
    }
}

// Every shipped sample, as the wizard builds it: a photo dragged onto the first cell of each
// container fills that cell.
class WizardPageDropTest : public ReadPageDropTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(WizardPageDropTest, PhotosDroppedOnEachContainerFillItsCell)
{
    ASSERT_TRUE(w->sampleLayoutReadHandler);
    const QString sample = QString::fromStdString(GetParam());
    ASSERT_TRUE(w->sampleLayoutReadHandler(GetSampleLayoutFolder() + sample));
    int n = 0;
    // Drops a new photo on the first cell of every container of the page.
    auto dropOnEach = [&](const char* stage) {
        SCOPED_TRACE(stage);
        QObjectList containers;
        for (QObject* c : w->DesignCtl->findChildren<QWidget*>())
            if (qobject_cast<TMlImageWW*>(c) || qobject_cast<TContactWW*>(c) || qobject_cast<TPhoto*>(c))
                containers << c;
        ASSERT_FALSE(containers.isEmpty());
        int reached = 0;
        for (QObject* container : containers) {
            SCOPED_TRACE(container->objectName().toStdString());
            QWidget* cell = dropCell(container, 0);
            ASSERT_TRUE(cell);
            const QByteArray model = "Wizard-" + QByteArray::number(n + 1);
            const QString file = photo(model.constData(), QColor::fromHsv(25 * (n % 14), 160, 220));
            const int before = int(photosOnPaper().size());
            const auto m = stripDrag({file});
            // A cell hidden by the page's own elements (a text over it) is left out.
            if (!dropOnCell(cell, m.get()))
                continue;
            ++n;
            ++reached;
            expectFilled(container, 0, file, model.constData(), before);
        }
        EXPECT_GT(reached, 0) << "no container cell could be reached";
    };
    // The wizard leaves the page's containers selected.
    ASSERT_TRUE(w->containersSelectAllHandler);
    w->containersSelectAllHandler();
    dropOnEach("the page as the wizard built it");
    // The same page saved and opened again.
    QString written, error;
    ASSERT_TRUE(SaveLayoutTo(*w, dir.filePath(sample), &written, &error)) << error.toStdString();
    openByDrop(written);
    dropOnEach("the page saved and opened again");
}

std::vector<std::string> shippedSamples()
{
    std::vector<std::string> out;
    for (const QString& f : QDir(GetSampleLayoutFolder()).entryList({QStringLiteral("*.cp2")}, QDir::Files, QDir::Name))
        out.push_back(f.toStdString());
    return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, WizardPageDropTest, ::testing::ValuesIn(shippedSamples()),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                             return QFileInfo(QString::fromStdString(i.param)).completeBaseName().toStdString();
                         });

TEST_F(ReadPageDropTest, DropsNewAndOpenEndTrimmingAndShowTheModeInForce)
{
    // A saved page with a photo frame to trim.
    TPhoto* p = PhotoCtlNew(w->DesignCtl, 300, 40, designElementHandlers());
    ASSERT_TRUE(p);
    LoadPhotoImage(p, {photo("Trim")}, 0);
    const QString saved = dir.filePath(QStringLiteral("trim.cp2"));
    QString written, error;
    ASSERT_TRUE(SaveLayoutTo(*w, saved, &written, &error));
    const QString dropped = photo("Mode");
    // The first photo frame of the page, or a new one at the same place.
    auto aPhotoFrame = [&]() -> TPhoto* {
        for (TPhoto* f : photosOnPaper())
            if (GetPhotoImageHandle(f))
                return f;
        TPhoto* f = PhotoCtlNew(w->DesignCtl, 300, 40, designElementHandlers());
        LoadPhotoImage(f, {dropped}, 0);
        return f;
    };
    auto* trimButton = w->comp<QToolButton>(QStringLiteral("SBtnPhotoTrimming"));
    auto* shiftMode = w->comp<QToolButton>(QStringLiteral("SBtnMlImage_Shift"));
    auto* plainMode = w->comp<QToolButton>(QStringLiteral("SBtnMlImageSelect"));
    ASSERT_TRUE(trimButton && shiftMode && plainMode);

    const struct {
        const char* name;
        bool modeButtonFollows;  // a drop returns to the plain selection mode
        std::function<void()> act;
    } cases[] = {
        {"a photo dropped on the paper", true,
         [&] {
             const auto m = stripDrag({dropped});
             dropOnWindow(paperPoint(QPoint(40, 60)), m.get());
         }},
        {"a tool dropped on the paper", true,
         [&] {
             QMimeData m;
             m.setData(QLatin1String(kToolButtonMime), QByteArray("BBtnPanel"));
             dropOnWindow(paperPoint(QPoint(60, 460)), &m);
         }},
        {"File > New", false, [&] { trigger("MMenu_File_ControlsAddNew"); }},
        {"a layout named on the command line", false,
         [&] {
             w->runCommandLine({written});
             ASSERT_EQ(ds().LayoutFilePath.toStdString(), written.toStdString());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A photo frame of the page is being trimmed, in the mode that adds to the selection.
        TPhoto* frame = aPhotoFrame();
        ASSERT_TRUE(frame);
        ds().CurrentCtl = frame;
        CtlSelectOnly(frame);
        trimButton->setChecked(true);
        SBtnPhotoTrimmingClick();
        ASSERT_TRUE(ds().PhotoTrimMode);
        ASSERT_FALSE(w->comp<QWidget>(QStringLiteral("EdtPhotoKomaHeight"))->isEnabled());
        w->SetSelectModeBtn(1);
        ASSERT_TRUE(shiftMode->isChecked());
        ds().DocModified = false;

        c.act();

        EXPECT_FALSE(trimButton->isChecked());
        EXPECT_FALSE(ds().PhotoTrimMode);
        // A photo frame chosen afterwards has its size fields open for input.
        TPhoto* next = aPhotoFrame();
        ds().CurrentCtl = next;
        CtlSelectOnly(next);
        w->MenuSet();
        for (const char* field : {"EdtPhotoKomaHeight", "EdtPhotoKomaWidth"})
            EXPECT_TRUE(w->comp<QWidget>(QLatin1String(field))->isEnabled()) << field;
        SelectionClear();
        if (c.modeButtonFollows) {
            EXPECT_EQ(ds().SelectMode, 0);
            EXPECT_TRUE(plainMode->isChecked());
            EXPECT_FALSE(shiftMode->isChecked());
        }
        EXPECT_EQ(ds().SelectMode == 0, plainMode->isChecked()) << "the buttons show another mode than the one in force";
    }
}

TEST_F(ReadPageDropTest, AMultiImageFrameDroppedOrReadTurnsTheCellLockOn)
{
    auto* lock = w->comp<QCheckBox>(QStringLiteral("CBoxLock"));
    ASSERT_TRUE(lock);
    // A saved page with a multi-image frame.
    ASSERT_TRUE(MlImageCtlNew(w->DesignCtl, 20, 20, designElementHandlers()));
    const QString saved = dir.filePath(QStringLiteral("frame.cp2"));
    QString written, error;
    ASSERT_TRUE(SaveLayoutTo(*w, saved, &written, &error));
    // A new page, the frame not saved again: the paper is empty for the drop.
    testenv::ui().answers = {MsgResult::No};
    trigger("MMenu_File_ControlsAddNew");
    ASSERT_TRUE(designChildren(w->DesignCtl).isEmpty());

    const struct {
        const char* name;
        bool panelShowsFirstPicture;
        std::function<void()> act;
    } cases[] = {
        {"the frame's tool dropped on the paper", true,
         [&] {
             QMimeData m;
             m.setData(QLatin1String(kToolButtonMime), QByteArray("BBtnMlImage"));
             dropOnWindow(paperPoint(QPoint(60, 60)), &m);
         }},
        {"a layout with a frame opened by a drop", false, [&] { openByDrop(written); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lock->setChecked(false);
        emit lock->clicked(false);
        ASSERT_FALSE(ds().CellRatioLock);
        c.act();
        EXPECT_TRUE(lock->isChecked());
        EXPECT_TRUE(ds().CellRatioLock);
        if (c.panelShowsFirstPicture) {
            auto* frame = qobject_cast<TMlImageWW*>(ds().CurrentCtl.data());
            ASSERT_TRUE(frame);
            EXPECT_EQ(w->FrmExifDisplay1->TargetControl.data(), FindMlImageCtl(frame, 151, 0));
        }
        ds().DocModified = false;
    }
}

} // namespace

/*
 * Checks drag-and-drop onto the design area, first through the pure accept and refuse rules for
 * each drag source over each kind of target, then through real drops on a full main window. The
 * DropTest fixture writes JPEG bytes into a temporary directory under any chosen name and wraps
 * the paths as URL mime data. It sends a drag-enter and then a drop to a widget, and flushes
 * queued meta-calls so that work posted by the drop has run before the checks. Placed pictures are
 * found as direct TPhoto children of the design base, and each one's file is read from its
 * TImageWW child.
 */
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "browse/sboximagelist.h"
#include "design/containers.h"
#include "fakeprinterbackend.h"
#include "layout/page/designstate.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "testenv.h"

namespace {

// Encodes a solid image of the given size in memory at quality 85; only the size matters, as it
// sets the aspect ratio the placed frame follows.
QByteArray jpeg(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 85);
    return out;
}

// A tool-button drag carries only the button's object name and no files.
DragInfo tool(const char* name) { return {DropSource::Tool, QLatin1String(name), {}}; }

TEST(DragOver, TheMatrixOfSourcesAndTargets)
{
    // The same one-file path serves both the thumbnail and the file-manager drags, so the rows
    // differ only by source and target.
    const DragInfo thumbs{DropSource::Thumbnails, {}, {"/p/a.jpg"}};
    const DragInfo files{DropSource::Files, {}, {"/p/a.jpg"}};
    const DragInfo exif{DropSource::ExifLabel, {}, {}};
    // Each row pairs a drag with a target kind number k, whether the target cell already holds a
    // picture and whether an Exif label may go there; the thumbnail rows show that k alone decides
    // acceptance.
    const struct {
        const char* name;
        DragInfo drag;
        int k;
        bool cellHasPicture;
        bool exifOk;
        bool accept;
    } cases[] = {
        {"picture button on the paper", tool("BBtnImage"), 0, false, false, true},
        {"panel button on the paper", tool("BBtnPanel"), 0, false, false, true},
        {"line buttons on the paper", tool("BBtnLineTate"), 0, false, false, true},
        {"text button on the paper", tool("BBtnLabel"), 0, false, false, true},
        {"unknown button on the paper", tool("BBtnOther"), 0, false, false, false},
        {"calendar button on the paper", tool("BBtnCalendar"), 0, false, false, true},
        {"thumbnails on the paper", thumbs, 0, false, false, true},
        {"files on a picture", files, 1, false, false, true},
        {"thumbnails on a panel", thumbs, 6, false, false, true},
        {"thumbnails on an empty inner cell", thumbs, 131, false, false, true},
        {"thumbnails on a full contact cell", thumbs, 210, true, false, false},
        {"thumbnails on a frame's background", thumbs, 100, false, false, false},
        {"thumbnails on the photo cell", thumbs, 310, false, false, false},
        {"thumbnails on a lattice piece", thumbs, 141, false, false, false},
        {"panel button on a panel", tool("BBtnPanel"), 6, false, false, true},
        {"picture button on a picture", tool("BBtnImage"), 101, false, false, false},
        {"picture button on an empty inner cell", tool("BBtnImage"), 131, false, false, true},
        {"picture button on a full inner cell", tool("BBtnImage"), 131, true, false, false},
        {"Exif label where labels may go", exif, 0, false, true, true},
        {"Exif label where they may not", exif, 0, false, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dragOverAccepts(c.drag, c.k, c.cellHasPicture, c.exifOk), c.accept) << c.name;

    // `pictureDropStatus` returns 0, 2 or 3 for the listed kinds.
    const struct {
        int k;
        int status;
    } refusals[] = {{0, 0}, {1, 0}, {6, 0}, {110, 2}, {120, 2}, {156, 2}, {256, 2}, {320, 2}, {356, 2},
                    {100, 3}, {130, 3}, {141, 3}, {142, 3}, {200, 3}, {300, 3}, {310, 3}, {151, 0}};
    for (const auto& r : refusals)
        EXPECT_EQ(pictureDropStatus(r.k), r.status) << r.k;
}

class DropTest : public MainWindowTest {
protected:
    DropTest() : MainWindowTest(QSize(1200, 800)) {}
    void SetUp() override
    {
        // Asserting before the base SetUp means a failed temporary directory stops the test before
        // any window is built.
        ASSERT_TRUE(dir.isValid());
        MainWindowTest::SetUp();
    }
    // The bytes are always a JPEG whatever the extension, so a drop of "notes.txt" or "c.tif.txt"
    // shows that the file's name, not its contents, decides.
    QString photo(const QString& name, int wd = 400, int ht = 300)
    {
        const QString p = dir.filePath(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jpeg(wd, ht));
        return p;
    }
    // Drops real mime data on a widget at a point of its own.
    void drop(QWidget* on, QPoint at, QMimeData* mime)
    {
        // The drop goes to the widget that took the drag's entry.
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &enter);
        QDropEvent e(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &e);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);  // the main loop right after the drop
    }
    QMimeData* urls(const QStringList& files)
    {
        // The caller owns the returned mime data; the tests hold it in a unique_ptr for the rest
        // of the test.
        auto* m = new QMimeData;
        QList<QUrl> u;
        for (const QString& f : files)
            u << QUrl::fromLocalFile(f);
        m->setUrls(u);
        return m;
    }
    // The photo frames placed on the paper, and the file each one shows.
    QList<TPhoto*> pictures() const { return w->DesignCtl->findChildren<TPhoto*>(Qt::FindDirectChildrenOnly); }
    static QString fileOf(const QObject* frame)
    {
        const auto* img = frame->findChild<TImageWW*>();
        return img ? img->FileName : QString();
    }
    QTemporaryDir dir;
};

TEST_F(DropTest, FilesFromTheFileManagerBecomePicturesEightPixelsApart)
{
    const QString broken = dir.filePath(QStringLiteral("d.TIF"));
    QFile bf(broken);
    ASSERT_TRUE(bf.open(QIODevice::WriteOnly));
    bf.write("not a picture");
    bf.close();
    // c.tif.txt holds a valid JPEG but is skipped; d.TIF holds text.
    const QStringList files{photo("b.JPG"), photo("a.jpeg"), photo("c.tif.txt"), broken, photo("e.jpg")};
    std::unique_ptr<QMimeData> m(urls(files));
    designState().DocModified = false;
    drop(w->DesignCtl, QPoint(101, 203), m.get());
    const QList<TPhoto*> p = pictures();
    ASSERT_EQ(p.size(), 2);  // d.TIF is no picture: placing stops there, and e.jpg is not placed
    EXPECT_EQ(fileOf(p[0]), files[0]);
    EXPECT_EQ(fileOf(p[1]), files[1]);
    EXPECT_EQ(p[1]->pos() - p[0]->pos(), QPoint(8, 8));
    // Equal remainders mod 4 mean that both frames keep the same grid phase after the 8 px step.
    EXPECT_EQ(p[0]->x() % 4, p[1]->x() % 4);
    EXPECT_EQ(designState().CurrentCtl, p[1]);
    EXPECT_TRUE(designState().DocModified);
    // The frame fits the photo's shape.
    EXPECT_NEAR(double(p[0]->height()) / p[0]->width(), 0.75, 0.05);
}

TEST_F(DropTest, RefusedDropsShowTheirMessage)
{
    std::unique_ptr<QMimeData> text(urls({photo("notes.txt")}));
    drop(w->DesignCtl, QPoint(50, 50), text.get());
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes[0].kind, MsgKind::Confirmation);
    EXPECT_EQ(testenv::ui().beeps, 1);
    EXPECT_TRUE(pictures().isEmpty());
    // Called directly with a zero count and a null pointer, the function returns 0.
    EXPECT_EQ(DragDropImageFiles(0, nullptr, 1, QPoint(0, 0), {}), 0);
}

TEST_F(DropTest, ALayoutDroppedWithPicturesOpensTheLayoutOnly)
{
    const QString layout = photo("plan.CP2");
    std::unique_ptr<QMimeData> m(urls({photo("a.jpg"), layout, photo("b.jpg")}));
    drop(w->DesignCtl, QPoint(50, 50), m.get());
    EXPECT_TRUE(pictures().isEmpty());
    // Without the opening code a clear message, never silence.
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_FALSE(testenv::ui().boxes[0].text.isEmpty());
    QStringList opened;
    // With a handler set, the layout path alone is passed to it, with no message and no pictures
    // placed.
    w->openLayoutHandler = [&](const QString& f) { opened << f; };
    testenv::ui().reset();
    std::unique_ptr<QMimeData> again(urls({layout, photo("c.jpg")}));
    drop(w->DesignCtl, QPoint(50, 50), again.get());
    EXPECT_EQ(opened, QStringList{layout});
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
    EXPECT_TRUE(pictures().isEmpty());
}

TEST_F(DropTest, LongNamesAreKeptWhole)
{
    // Three directories of 100 characters each plus a 124-character file name push the full path
    // past 255 characters.
    QString deep = dir.path();
    for (int i = 0; i < 3; ++i) {
        deep += u'/' + QString(100, QChar(u'd' + i));
        ASSERT_TRUE(QDir().mkpath(deep));
    }
    const QString file = deep + u'/' + QString(120, u'n') + QStringLiteral(".jpg");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jpeg(300, 400));
    f.close();
    ASSERT_GT(file.size(), 255);
    std::unique_ptr<QMimeData> m(urls({file}));
    drop(w->DesignCtl, QPoint(60, 60), m.get());
    ASSERT_EQ(pictures().size(), 1);
    EXPECT_EQ(fileOf(pictures()[0]), file);
}

TEST_F(DropTest, ThumbnailsAndToolButtonsDropOnThePaper)
{
    const QStringList files{photo("t1.jpg"), photo("t2.jpg", 300, 400)};
    auto* m = new QMimeData;
    // Thumbnail drags carry their paths as newline-joined UTF-8 text under their own mime type.
    m->setData(QLatin1String(kThumbnailMime), files.join(u'\n').toUtf8());
    std::unique_ptr<QMimeData> owner(m);
    drop(w->DesignCtl, QPoint(41, 41), m);
    ASSERT_EQ(pictures().size(), 2);
    // The drop point (41, 41) lands on (40, 40), the nearest point below it on the 4 px grid.
    EXPECT_EQ(pictures()[0]->pos(), QPoint(40, 40));
    EXPECT_GT(pictures()[1]->height(), pictures()[1]->width());  // the portrait photo

    const struct {
        const char* button;
        const char* className;
    } tools[] = {{"BBtnPanel", "TPaintBoxWW"}, {"BBtnImage", "TPhoto"}, {"BBtnLineYoko", "TLineNW"}, {"BBtnLabel", "TLabelNW"},
                 {"BBtnCalendar", "TImageNW"}, {"BBtnMlImage", "TMlImageWW"}, {"BBtnContact", "TContactWW"}};
    // Each tool on a free place of the paper (an element under the point would answer for itself).
    auto freePoint = [&] {
        // Scans a 20 px lattice for a point where the base has no child widget, so that the drop
        // reaches the base itself.
        for (int y = 20; y < w->DesignCtl->height(); y += 20)
            for (int x = 20; x < w->DesignCtl->width(); x += 20)
                if (!w->DesignCtl->childAt(QPoint(x, y)))
                    return QPoint(x, y);
        return QPoint();
    };
    for (const auto& t : tools) {
        auto* tm = new QMimeData;
        tm->setData(QLatin1String(kToolButtonMime), QByteArray(t.button));
        std::unique_ptr<QMimeData> tOwner(tm);
        const QPoint at = freePoint();
        ASSERT_FALSE(at.isNull()) << t.button;
        // The drag-over answer first, as the window gets it.
        QDragEnterEvent over(at, Qt::CopyAction, tm, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w->DesignCtl, &over);
        EXPECT_TRUE(over.isAccepted()) << t.button;
        // Cleared so that a non-null CurrentCtl afterwards can only come from this drop.
        designState().CurrentCtl = nullptr;
        drop(w->DesignCtl, at, tm);
        ASSERT_NE(designState().CurrentCtl, nullptr) << t.button;
        EXPECT_STREQ(designState().CurrentCtl->metaObject()->className(), t.className) << t.button;
    }
}

TEST_F(DropTest, FilesDroppedElsewhereOnTheWindowGoOnThePaperAtThatPoint)
{
    const QString a = photo("w.jpg");
    std::unique_ptr<QMimeData> m(urls({a}));
    // A point of the window over the paper, reached through the window itself (the file manager's drop).
    const QPoint inBase(120, 160);
    const QPoint inWindow = w->DesignCtl->mapTo(w.get(), inBase);
    // The drop is sent to the window itself, not to the design base, so the window must pass it on
    // to the base at the mapped point.
    drop(w.get(), inWindow, m.get());
    ASSERT_EQ(pictures().size(), 1);
    // A Manhattan distance of up to 6 px allows for grid snapping.
    EXPECT_LE((pictures()[0]->pos() - inBase).manhattanLength(), 6);
    EXPECT_EQ(fileOf(pictures()[0]), a);
}

TEST_F(DropTest, PicturesOfTheCommandLineAreSortedAndPlacedFromTheirPoint)
{
    const QString b = photo("B.jpg"), a = photo("a.JPG"), layout = photo("x.cp2");
    // "a.JPG" is placed before "B.jpg" although 'B' comes before 'a' in code-point order, so the
    // sort ignores case.
    w->runCommandLine({b, a, layout});
    const QList<TPhoto*> p = pictures();
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(fileOf(p[0]), a);
    EXPECT_EQ(fileOf(p[1]), b);
    // At 100 % they start at the point (310, 150) of the printable area.
    EXPECT_LE((p[0]->pos() - QPoint(310, 150)).manhattanLength(), 6);
    // A layout in a later place is ignored, without a message.
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
}

} // namespace

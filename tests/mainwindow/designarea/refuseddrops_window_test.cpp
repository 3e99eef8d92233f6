// Drags that an element refuses stay refused: they are not handed on to the element below or to the
// paper. The drag is sent through the main window at a window point, as the platform sends it; the
// window finds the element under the point. A refused drag shows no-drop (its move is not accepted)
// and its drop makes nothing; a drag the element takes still makes its element.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "browse/sboximagelist.h"
#include "design/containers.h"
#include "layout/containers/containerops.h"
#include "layout/editing/creation.h"
#include "layout/page/designstate.h"
#include "layout/editing/jyougi.h"
#include "layout/page/selection.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "testenv.h"

namespace {

DesignState& ds() { return designState(); }

class RefusedDropTest : public MainWindowTest {
protected:
    RefusedDropTest() : MainWindowTest(QSize(1500, 950)) {}

    struct Answer {
        bool enter = false;
        bool move = false;
    };
    // Enter, move and drop at a window point, as the platform's drag delivers them to the window.
    Answer dragAndDrop(QPoint inWindow, const QMimeData* mime)
    {
        Answer a;
        QDragEnterEvent enter(inWindow, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win, &enter);
        a.enter = enter.isAccepted();
        QDragMoveEvent move(inWindow, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win, &move);
        a.move = move.isAccepted() && move.dropAction() != Qt::IgnoreAction;
        QDropEvent drop(QPointF(inWindow), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win, &drop);
        return a;
    }
    static std::unique_ptr<QMimeData> toolDrag(const char* button)
    {
        auto m = std::make_unique<QMimeData>();
        m->setData(QLatin1String(kToolButtonMime), QByteArray(button));
        return m;
    }
    std::unique_ptr<QMimeData> thumbnailDrag()
    {
        auto m = std::make_unique<QMimeData>();
        m->setData(QLatin1String(kThumbnailMime), photoFile.toUtf8());
        return m;
    }
    // Every element of the page, windowed or not.
    int elementCount() const
    {
        int n = 0;
        for (QObject* o : w->DesignCtl->findChildren<QObject*>())
            if (designProps(o))
                ++n;
        return n;
    }
    // A window point where the element itself (not one of its parts) is under the mouse; the
    // element is scrolled into view first.
    QPoint pointOf(QWidget* el)
    {
        if (!el)
            return {};
        w->ScrollBox1->ensureWidgetVisible(el, 10, 10);
        auto free = [&](int x, int y) { return w->childAt(el->mapTo(w.get(), QPoint(x, y))) == el; };
        for (int y = 1; y < el->height() - 1; y += 2)
            for (int x = 1; x < el->width() - 1; x += 2)
                if (free(x, y))
                    return el->mapTo(w.get(), QPoint(x, y));
        // A thin rim: every pixel of the edges.
        for (int y = 0; y < el->height(); ++y)
            for (int x : {0, el->width() - 1})
                if (free(x, y))
                    return el->mapTo(w.get(), QPoint(x, y));
        for (int x = 0; x < el->width(); ++x)
            for (int y : {0, el->height() - 1})
                if (free(x, y))
                    return el->mapTo(w.get(), QPoint(x, y));
        return {};
    }
    static TMlKomaBaseWW* part(QWidget* container, int kind, int no = -1)
    {
        for (TMlKomaBaseWW* b : container->findChildren<TMlKomaBaseWW*>())
            if (b->CtlNo == kind && (no < 0 || b->KomaNo == no) && b->MlImageOya == container && b->isVisible())
                return b;
        return nullptr;
    }
    static TImageWW* picture(QWidget* container, int no)
    {
        for (TImageWW* p : container->findChildren<TImageWW*>())
            if (p->KomaNo == no && p->MlImageOya == container)
                return p;
        return nullptr;
    }

    QString photoFile;
};

TEST_F(RefusedDropTest, ARefusedDragIsNotCarriedOutOnTheElementBelowOrThePaper)
{
    {
        QImage img(120, 80, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        photoFile = testenv::root() + QStringLiteral("/refused.jpg");
        ASSERT_TRUE(img.save(photoFile, "JPEG"));
    }
    const ElementHandlers h = designElementHandlers();
    // A multi-image frame of two cells side by side, each cell inside a white cell frame.
    TMlImageWW* frame = MlImageCtlNew(w->DesignCtl, 12, 12, h);
    ASSERT_TRUE(frame);
    CtlSelectOnly(frame);
    MlImageSizeMiriSet(w->DesignCtl, 40, 30);
    MlImageCountSet(w->DesignCtl, 2, 1);
    MlImageKousiFlgSet(w->DesignCtl, true);
    MlImageKomaWakuFlgSet(w->DesignCtl, true);
    // A second frame whose two upper cells are merged keeping the lattice between them.
    TMlImageWW* merged = MlImageCtlNew(w->DesignCtl, 12, 260, h);
    ASSERT_TRUE(merged);
    CtlSelectOnly(merged);
    MlImageSizeMiriSet(w->DesignCtl, 40, 30);
    MlImageCountSet(w->DesignCtl, 2, 2);
    MlImageKousiFlgSet(w->DesignCtl, true);
    SelectionClear();
    CtlSelect(part(merged, 130, 0));
    CtlSelect(part(merged, 130, 1));
    ASSERT_TRUE(KomaRenketu2(merged, DesignDpi()));
    // A contact sheet and a photo frame with a border, neither holding a photo.
    TContactWW* sheet = ContactCtlNew(w->DesignCtl, 12, 600, h);
    TPhoto* photo = PhotoCtlNew(w->DesignCtl, 440, 12, h);
    ASSERT_TRUE(sheet && photo);
    CtlSelectOnly(photo);
    PhotoKomaSizeMiriSet(w->DesignCtl, 50, 40);
    PhotoFuchiFlgSet(w->DesignCtl, true);
    SelectionClear();
    ds().CurrentCtl = nullptr;

    // The panel tool dropped on a picture of the frame makes a panel in it: the drag is taken.
    {
        const int before = elementCount();
        const auto m = toolDrag("BBtnPanel");
        const Answer a = dragAndDrop(pointOf(picture(frame, 0)), m.get());
        EXPECT_TRUE(a.move) << "a drag the picture takes was refused";
        EXPECT_EQ(elementCount(), before + 1) << "the drop that was taken made nothing";
        ASSERT_EQ(ctlNoOf(ds().CurrentCtl), 156);
    }
    auto* innerPanel = qobject_cast<QWidget*>(ds().CurrentCtl.data());
    ASSERT_TRUE(innerPanel);
    innerPanel->resize(60, 40);
    SelectionClear();
    ds().CurrentCtl = nullptr;

    // The point between the two cells of the first frame: the two cell frames and the lattice.
    auto doubleLine = [&] {
        QWidget* a = part(frame, 131, 0);
        QWidget* b = part(frame, 131, 1);
        if (!a || !b)
            return QPoint();
        w->ScrollBox1->ensureWidgetVisible(frame, 10, 10);
        const QPoint right = a->mapTo(w.get(), QPoint(a->width(), a->height() / 2));
        const QPoint left = b->mapTo(w.get(), QPoint(0, b->height() / 2));
        return QPoint((right.x() + left.x()) / 2, right.y());
    };
    const struct {
        const char* name;
        const char* tool;  // nullptr: a thumbnail of the strip
        std::function<QPoint()> where;
        QList<int> kinds;  // what lies under the point
    } cases[] = {
        {"a thumbnail on a frame's own background", nullptr, [&] { return pointOf(frame); }, {100}},
        {"the panel tool on a frame's own background", "BBtnPanel", [&] { return pointOf(frame); }, {100}},
        {"a thumbnail on a cell's frame", nullptr, [&] { return pointOf(part(frame, 130, 0)); }, {130}},
        {"the text tool on a cell's frame", "BBtnLabel", [&] { return pointOf(part(frame, 130, 1)); }, {130}},
        {"a thumbnail on the double line between two cells", nullptr, doubleLine, {100, 130}},
        {"a thumbnail on a lattice piece of merged cells", nullptr, [&] { return pointOf(part(merged, 141)); }, {141}},
        {"the calendar tool on a lattice piece", "BBtnCalendar", [&] { return pointOf(part(merged, 141)); }, {141}},
        {"a thumbnail on a contact sheet's background", nullptr, [&] { return pointOf(sheet); }, {200}},
        {"a thumbnail on a photo frame's border", nullptr, [&] { return pointOf(photo); }, {300}},
        {"a thumbnail on the photo cell", nullptr, [&] { return pointOf(part(photo, 310)); }, {310}},
        {"the line tool on the photo cell", "BBtnLineYoko", [&] { return pointOf(part(photo, 310)); }, {310}},
        {"the multi-image tool on a picture of a frame", "BBtnMlImage", [&] { return pointOf(picture(frame, 1)); }, {151}},
        {"the contact-sheet tool on a picture of a frame", "BBtnContact", [&] { return pointOf(picture(frame, 1)); }, {151}},
        {"the photo tool on a picture of a frame", "BBtnImage", [&] { return pointOf(picture(frame, 1)); }, {151}},
        {"the photo tool on a panel inside a cell", "BBtnImage", [&] { return pointOf(innerPanel); }, {156}},
        {"the multi-image tool on a panel inside a cell", "BBtnMlImage", [&] { return pointOf(innerPanel); }, {156}},
        {"the contact-sheet tool on a contact picture", "BBtnContact", [&] { return pointOf(picture(sheet, 0)); }, {251}},
        {"the photo tool on a contact picture", "BBtnImage", [&] { return pointOf(picture(sheet, 0)); }, {251}},
        {"the photo tool on a photo frame's picture", "BBtnImage", [&] { return pointOf(picture(photo, 0)); }, {351}},
        {"the contact-sheet tool on a photo frame's border", "BBtnContact", [&] { return pointOf(photo); }, {300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = c.where();
        ASSERT_FALSE(at.isNull()) << "no point of the element is free";
        ASSERT_TRUE(c.kinds.contains(ctlNoOf(w->childAt(at)))) << "under the point: " << ctlNoOf(w->childAt(at));
        const auto m = c.tool ? toolDrag(c.tool) : thumbnailDrag();
        const int before = elementCount();
        const qsizetype boxes = testenv::ui().boxes.size();
        const Answer a = dragAndDrop(at, m.get());
        EXPECT_FALSE(a.move) << "the drag shows that it may be dropped";
        EXPECT_EQ(elementCount(), before) << "the refused drop made an element";
        EXPECT_EQ(testenv::ui().boxes.size(), boxes) << "a drop that never happened was answered";
    }
}

} // namespace

// Resizing a photo frame by its edge handles, in and out of trimming mode.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

#include "common/imagekit6.h"
#include "common/settings.h"
#include "layout/designarea_fixture.h"
#include "layout/containers/containerops.h"
#include "layout/editing/moveresize.h"
#include "layout/pictures/pictureload.h"
#include "platform/vclmath.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

struct FrameStyle {
    const char* name;
    int fuchiMm;  // 0: no border
    bool caption;
    int ichi;  // caption side: 0 above, 1 right, 2 below, 3 left
};

const FrameStyle kStyles[] = {
    {"plain", 0, false, 0},
    {"border, caption above", 2, true, 0},
    {"border, caption right", 3, true, 1},
    {"border, caption below", 2, true, 2},
    {"border, caption left", 3, true, 3},
};

class PhotoResizeTest : public DesignAreaTest {
protected:
    void SetUp() override
    {
        DesignAreaTest::SetUp();
        testenv::ui().reset();
        if (!testenv::useImagingModule())
            GTEST_SKIP() << "the imaging module is not built: " << testenv::imagingModulePath().toStdString();
        ASSERT_TRUE(testenv::loadImagingModule());
        ASSERT_TRUE(dir.isValid());
        QImage img(300, 200, QImage::Format_RGB32);
        img.fill(QColor(30, 120, 200));
        photoPath = dir.filePath(QStringLiteral("landscape.jpg"));
        ASSERT_TRUE(img.save(photoPath, "JPG", 90));
    }
    void TearDown() override
    {
        designState().PhotoTrimMode = false;
        DesignAreaTest::TearDown();
    }

    // A photo frame of the style showing the landscape photo, fitted to it.
    TPhoto* frameWithPhoto(const FrameStyle& st)
    {
        WritePhotoFuchi(st.fuchiMm > 0);
        WritePhotoFuchiWidth(std::max(1, st.fuchiMm));
        WritePhotoCaption(st.caption);
        WritePhotoCaptionHeight(8);
        TPhoto* p = PhotoCtlNew(base, 200, 200, handlers);
        CtlsDeselectAll(base);
        CtlSelect(p);
        if (st.caption)
            PhotoCaptionIchiSet(base, st.ichi);
        EXPECT_EQ(LoadPhotoImage(p, {photoPath}, 0), 1);
        EXPECT_NE(GetPhotoImageHandle(p), 0u);
        return p;
    }

    static TMlKomaBaseWW* cellOf(TPhoto* p)
    {
        for (TMlKomaBaseWW* b : p->findChildren<TMlKomaBaseWW*>())
            if (b->CtlNo == 310)
                return b;
        return nullptr;
    }

    // Trims the picture as a drag of the picture would: at (left, top) in its cell, reaching
    // rightOverhang pixels beyond the cell's right edge, with the photo's shape.
    static TImageWW* trim(TPhoto* p, int left, int top, int rightOverhang)
    {
        TMlKomaBaseWW* cell = cellOf(p);
        TImageWW* img = cell->KomaImage;
        const int w = cell->width() - left + rightOverhang;
        const int h = vcl::roundInt(w * PictureAspect(img));
        EXPECT_GT(top + h, cell->height() + 1) << "the trimmed picture must cover the cell";
        ctlSetBounds(img, QRect(left, top, w, h));
        PictureOffsetsSave(p);
        return img;
    }

    // One drag of a resize handle of the frame: the travels are the mouse's distances from the press
    // along the handle's axis, one per step. The resize is not ended.
    void dragSteps(TPhoto* p, int handle, const std::vector<int>& travels)
    {
        CtlsDeselectAll(base);
        CtlSelect(p);
        ResizeStart(base);
        designState().DragStart = QPoint(0, 0);
        const bool horizontal = handle == 2 || handle == 6;
        for (int t : travels)
            ResizeByHandle(handle, base, horizontal ? t : 0, horizontal ? 0 : t);
    }

    QRect onBase(const QWidget* w) const { return QRect(w->mapTo(base, QPoint(0, 0)), w->size()); }

    ElementHandlers handlers;
    QTemporaryDir dir;
    QString photoPath;
};

} // namespace

// In trimming mode the frame shows more or less of its picture: it never grows past the picture (one
// pixel of the picture always lies beyond the cell), and the picture stays where it is on the page,
// also when the left or top edge moves.
TEST_F(PhotoResizeTest, TrimmingLimitsEveryEdgeToThePictureAndKeepsThePictureOnThePage)
{
    struct Case {
        const char* what;
        int handle;
        std::vector<int> travels;
        int growth;  // the frame's change of width (height); INT_MIN: up to the picture's edge
    };
    constexpr int kToPicture = INT_MIN;
    const Case cases[] = {
        {"left edge grows a little", 6, {-4, -10}, 10},
        {"left edge grows until the picture's left edge is at -1", 6, {-10, -50}, kToPicture},
        {"left edge shrinks", 6, {15, 40}, -40},
        {"left edge grows after shrinking", 6, {40, -20}, 20},
        {"top edge grows until the picture's top edge is at -1", 8, {-5, -60}, kToPicture},
        {"top edge shrinks", 8, {30}, -30},
        {"right edge grows until one pixel of the picture is left beyond it", 2, {10, 90}, kToPicture},
        {"right edge shrinks", 2, {-40}, -40},
        {"bottom edge grows until one pixel of the picture is left beyond it", 4, {200}, kToPicture},
        {"bottom edge shrinks", 4, {-25}, -25},
    };
    for (const FrameStyle& st : kStyles) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(st.name) + ": " + c.what);
            designState().PhotoTrimMode = false;
            TPhoto* p = frameWithPhoto(st);
            designState().PhotoTrimMode = true;
            TImageWW* img = trim(p, -30, -20, 20);
            TMlKomaBaseWW* cell = cellOf(p);
            const QRect frame0 = p->geometry(), cell0 = cell->geometry(), pic0 = onBase(img), picInCell0 = img->geometry();

            dragSteps(p, c.handle, c.travels);
            const bool horizontal = c.handle == 2 || c.handle == 6;
            const int growth = horizontal ? p->width() - frame0.width() : p->height() - frame0.height();
            int expected = c.growth;
            if (c.growth == kToPicture) {
                switch (c.handle) {
                case 6: expected = -1 - picInCell0.left(); break;
                case 8: expected = -1 - picInCell0.top(); break;
                case 2: expected = picInCell0.left() + picInCell0.width() - 1 - cell0.width(); break;
                default: expected = picInCell0.top() + picInCell0.height() - 1 - cell0.height(); break;
                }
            }
            EXPECT_EQ(growth, expected);
            // The cell grows with the frame and the other side stays.
            EXPECT_EQ((horizontal ? cell->width() - cell0.width() : cell->height() - cell0.height()), growth);
            EXPECT_EQ((horizontal ? p->height() : p->width()), (horizontal ? frame0.height() : frame0.width()));
            switch (c.handle) {
            case 6: EXPECT_EQ(p->geometry().right(), frame0.right()); break;
            case 8: EXPECT_EQ(p->geometry().bottom(), frame0.bottom()); break;
            case 2: EXPECT_EQ(p->x(), frame0.x()); break;
            default: EXPECT_EQ(p->y(), frame0.y()); break;
            }
            EXPECT_EQ(onBase(img), pic0);
            EXPECT_LE(img->x(), -1);
            EXPECT_LE(img->y(), -1);
            EXPECT_GE(img->x() + img->width() - 1, cell->width());
            EXPECT_GE(img->y() + img->height() - 1, cell->height());

            // The end of the resize keeps the frame and the picture as they are.
            const QRect frame1 = p->geometry();
            ResizeEnd(base);
            EXPECT_EQ(p->geometry(), frame1);
            EXPECT_EQ(onBase(img), pic0);
            delete p;
        }
    }
}

// Out of trimming mode the left and top edges keep the right and bottom edges where they are and
// stay between the frame's smallest and largest size; the right and bottom edges have no trimming
// limit, whatever the picture's trimming.
TEST_F(PhotoResizeTest, OutOfTrimmingTheLeftAndTopEdgesKeepTheOppositeEdgeAndTheSizeLimits)
{
    enum Expect { Plain, Smallest, Largest };
    struct Case {
        int handle;
        int travel;
        Expect expect;
    };
    const Case cases[] = {
        {6, -50, Plain}, {6, 30, Plain}, {6, 5000, Smallest}, {6, -20000, Largest},
        {8, -40, Plain}, {8, 20, Plain}, {8, 5000, Smallest}, {8, -20000, Largest},
        {2, 50, Plain},  {4, 60, Plain},
    };
    for (const FrameStyle& st : {kStyles[0], kStyles[4]}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(st.name) + ": handle " + std::to_string(c.handle) + " by " + std::to_string(c.travel));
            TPhoto* p = frameWithPhoto(st);
            trim(p, -30, -20, 20);
            const QRect frame0 = p->geometry();
            const QSize smallest = CalcPhotoLimitSize(p, false, 96), largest = CalcPhotoLimitSize(p, true, 96);
            dragSteps(p, c.handle, {c.travel});
            const bool horizontal = c.handle == 2 || c.handle == 6;
            const int side = horizontal ? p->width() : p->height();
            const int side0 = horizontal ? frame0.width() : frame0.height();
            const int sign = c.handle == 2 || c.handle == 4 ? 1 : -1;
            switch (c.expect) {
            case Plain: EXPECT_EQ(side, side0 + sign * c.travel); break;
            case Smallest: EXPECT_EQ(side, horizontal ? smallest.width() : smallest.height()); break;
            case Largest: EXPECT_EQ(side, horizontal ? largest.width() : largest.height()); break;
            }
            switch (c.handle) {
            case 6: EXPECT_EQ(p->geometry().right(), frame0.right()); break;
            case 8: EXPECT_EQ(p->geometry().bottom(), frame0.bottom()); break;
            case 2: EXPECT_EQ(p->x(), frame0.x()); break;
            default: EXPECT_EQ(p->y(), frame0.y()); break;
            }
            // The cell keeps the photo's shape.
            TMlKomaBaseWW* cell = cellOf(p);
            EXPECT_NEAR(static_cast<double>(cell->height()) / cell->width(), 200.0 / 300.0, 0.02);
            ResizeEnd(base);
            delete p;
        }
    }
}

// Shrinking a trimmed frame by its left edge and growing it back leaves the picture where it was on
// the page, also when it ends with its left edge at -1 and its top edge at 0 (the place an untrimmed
// picture has), after the frame has been trimmed before.
TEST_F(PhotoResizeTest, GrowingBackToAnUntrimmedPlaceKeepsThePictureOnThePage)
{
    TPhoto* p = frameWithPhoto(kStyles[1]);
    designState().PhotoTrimMode = true;
    TImageWW* img = cellOf(p)->KomaImage;
    // The picture as the frame's fitting left it: one pixel over the left edge, none over the top.
    const QRect start = img->geometry();
    ctlSetBounds(img, QRect(-1, 0, start.width() + start.x() + 1, start.height() + start.y()));
    const QRect frame0 = p->geometry(), pic0 = onBase(img);

    dragSteps(p, 6, {40});
    ResizeEnd(base);
    EXPECT_EQ(p->width(), frame0.width() - 40);
    EXPECT_EQ(onBase(img), pic0);

    dragSteps(p, 6, {-60});
    EXPECT_EQ(p->geometry(), frame0);
    EXPECT_EQ(img->pos(), QPoint(-1, 0));
    ResizeEnd(base);
    EXPECT_EQ(p->geometry(), frame0);
    EXPECT_EQ(onBase(img), pic0);
}

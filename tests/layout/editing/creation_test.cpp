#include <gtest/gtest.h>

#include "layout/designarea_fixture.h"
#include "layout/editing/creation.h"
#include "layout/editing/moveresize.h"

namespace {
ElementHandlers handlers(int* downs)
{
    ElementHandlers h;
    h.mouse.down = [downs](QObject*, int, int, int, int) { ++*downs; };
    return h;
}
} // namespace

TEST_F(DesignAreaTest, NewPanelTakesItsSizeFromTheZoomAndSnapsToTheGrid)
{
    struct Case {
        int zoom;
        QPoint drop;
        QRect expected;
    };
    const Case cases[] = {
        {100, {13, 11}, {10, 11, 200, 200}},  // paper (19, 16): snapped left by 3
        {50, {14, 15}, {14, 15, 100, 100}},   // paper (20, 20): on the grid
        {125, {-7, 3}, {-6, 3, 250, 250}},    // negative paper x snaps toward zero
    };
    int downs = 0;
    for (const Case& c : cases) {
        designState().DesignZoom = c.zoom;
        TPaintBoxWW* p = PanelCtlNew(base, c.drop.x(), c.drop.y(), handlers(&downs));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->geometry(), c.expected) << c.zoom;
        EXPECT_EQ(p->CtlNo, 6);
        EXPECT_EQ(designState().CurrentCtl, p);
        EXPECT_TRUE(p->CanMoveFlg && p->PrintFlg && p->TateVisible && p->YokoVisible);
        EXPECT_FALSE(p->Template);
        EXPECT_EQ(p->OldRect, TRectI::of(p->geometry()));
        EXPECT_TRUE(p->objectName().startsWith(QLatin1String("CT")));
        EXPECT_EQ(p->objectName().size(), 11);
        // The millimetres are those of the paper position, whatever the zoom.
        const double dpi = 96.0 * c.zoom / 100;
        EXPECT_NEAR(p->WidthMiri, p->width() / dpi * 25.4, 1e-9);
        EXPECT_NEAR(p->LeftMiri, (p->x() + 6) / dpi * 25.4, 1e-9);
        // Its handlers and its move handle's press handler are the given ones.
        p->Mouse.down(p, 0, 0, 0, 0);
        p->moveHandle()->Mouse.down(p->OyaHandle, 0, 0, 0, 0);
        EXPECT_EQ(p->moveHandle()->backdrop(), backdrop.get());
    }
    EXPECT_EQ(downs, 6);
    // At 50 % the panel is as large in millimetres as at 100 %.
    designState().DesignZoom = 50;
    TPaintBoxWW* half = PanelCtlNew(base, 0, 0, {});
    EXPECT_NEAR(half->WidthMiri, 200 / 96.0 * 25.4, 1e-9);
}

TEST_F(DesignAreaTest, NewLineIsThreePixelsThickForTheThinnestWidth)
{
    int downs = 0;
    TLineNW* h = LineCtlNew(base, 14, 15, handlers(&downs), 1, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(h->Yoko);
    EXPECT_EQ(h->CtlNo, 4);
    EXPECT_EQ(h->LineWidth, 1);  // the stored default
    EXPECT_EQ(h->geometry(), QRect(14, 15 - 1, 200, 3));
    EXPECT_NEAR(h->TopMiri, (14 + 1 + 5) / 96.0 * 25.4, 1e-9);  // the centre line on the paper
    QObject tate;
    tate.setObjectName(QStringLiteral("BBtnLineTate"));
    TLineNW* v = LineCtlNew(base, 14, 15, handlers(&downs), 1, &tate);
    EXPECT_FALSE(v->Yoko);
    EXPECT_EQ(v->CtlNo, 5);
    EXPECT_EQ(v->geometry(), QRect(13, 15, 3, 200));
    EXPECT_NE(h->objectName(), v->objectName());
    EXPECT_EQ(v->parent(), base);
}

TEST_F(DesignAreaTest, ElementsInsideAContainerTakeItsHundredAndItsHandlers)
{
    int sheetDowns = 0, given = 0;
    auto* sheet = element<TPaintBoxWW>(base, 200, QRect(10, 10, 300, 120));
    sheet->Mouse.down = [&](QObject*, int, int, int, int) { ++sheetDowns; };
    auto* cell = element<TMlKomaBaseWW>(sheet, 210, QRect(10, 10, 100, 100));
    cell->MlImageOya = sheet;
    cell->KomaNo = 4;
    TImageWW* pic = ImageCtlNew(cell, 3, 3, handlers(&given));
    EXPECT_EQ(pic->CtlNo, 251);
    EXPECT_EQ(pic->MlImageOya, sheet);
    EXPECT_EQ(pic->KomaNo, 4);
    EXPECT_EQ(cell->KomaImage, pic);
    EXPECT_EQ(pic->geometry(), QRect(1, 1, 98, 98));  // an empty picture stays inside its cell
    pic->Mouse.down(pic, 0, 0, 0, 0);
    EXPECT_EQ(sheetDowns, 1);
    EXPECT_EQ(given, 0);
    EXPECT_EQ(sharedResizeHandles()[0]->style().brushColor, tc::White);

    TPaintBoxWW* panel = PanelCtlNew(cell, 0, 0, handlers(&given));
    EXPECT_EQ(panel->CtlNo, 256);
    TLineNW* line = LineCtlNew(cell, 20, 20, handlers(&given), 1, nullptr);
    EXPECT_EQ(line->CtlNo, 254);

    // A picture dropped on a plain panel is a top-level picture, 200 x 200 at the point as given.
    auto* plain = element<TPaintBoxWW>(base, 6, QRect(400, 400, 300, 300));
    TImageWW* top = ImageCtlNew(plain, 13, 13, handlers(&given));
    EXPECT_EQ(top->CtlNo, 1);
    EXPECT_EQ(top->geometry(), QRect(13, 13, 200, 200));
}

// Centring a block inside a picture and on the paper, and the zoom relayout: where the elements go,
// and that what the user sees of them (selection frames, hints, label texts) follows.
#include <QWidget>
#include <gtest/gtest.h>

#include "common/settings.h"
#include "layout/designarea_fixture.h"
#include "layout/editing/alignops.h"
#include "layout/containers/containerops.h"
#include "layout/editing/labeledit.h"
#include "layout/editing/moveresize.h"
#include "testenv.h"

namespace {

// Fixture for centring and zoom. The frame-layout settings are written before each test, and the
// zoom is set back to 100 after it, since both live in shared state that later tests read.
class AlignZoomTest : public DesignAreaTest {
protected:
    void SetUp() override
    {
        DesignAreaTest::SetUp();
        testenv::ui().reset();
        WriteMlImageKomaH(2);
        WriteMlImageKomaV(2);
        WriteMlImageKousi(true);
        WriteMlImageKomaWaku(true);
        WriteMlImageTitle(false);
        WriteMlImageCaption(false);
    }
    void TearDown() override
    {
        designState().DesignZoom = 100;
        DesignAreaTest::TearDown();
    }

    // Builds a movable, scalable label of the given kind. The caller owns it and deletes it
    // between cases.
    TLabelNW* label(QWidget* parent, int kind, QRect r)
    {
        auto* l = new TLabelNW(parent);
        l->CtlNo = kind;
        l->CanMoveFlg = true;
        l->ScaleFlg = true;
        l->setGeometry(r);
        return l;
    }

    // Every hint below root is the one a fresh rebuild gives.
    static void expectHintsCurrent(QObject* root, const char* what)
    {
        // A control of the NW family shows its hint and any other element its tooltip. The rebuild
        // in CtlHintUpdate must leave either unchanged, or the shown text was stale.
        auto shown = [](QObject* o) {
            if (auto* nw = qobject_cast<TControlNW*>(o))
                return nw->hint();
            return static_cast<QWidget*>(o)->toolTip();
        };
        for (QObject* c : root->findChildren<QObject*>()) {
            // Only elements carrying design properties have hints to check.
            if (!designProps(c))
                continue;
            const QString before = shown(c);
            CtlHintUpdate(c);
            EXPECT_EQ(before, shown(c)) << what << ": " << c->objectName().toStdString() << " kind " << ctlNoOf(c);
        }
    }

    // Passed to the constructors that make frames and labels.
    ElementHandlers handlers;
};

} // namespace

TEST_F(AlignZoomTest, CentringInsideAPictureCentresOnItsCell)
{
    // A picture panned inside its cell: it overhangs the cell by 50 on the left and 20 at the top.
    auto* cell = element<TMlKomaBaseWW>(base, 131, QRect(100, 100, 100, 80), "CT000000001");
    auto* picture = element<TImageWW>(cell, 151, QRect(-50, -20, 200, 140), "CT000000002");
    auto* panel = element<TPaintBoxWW>(base, 6, QRect(300, 100, 100, 80), "CT000000003");
    // Worked numbers for a 20 x 10 label: across, the 100 wide cell gives (100 - 20) / 2 = 40 in
    // cell terms. That is 40 + 50 = 90 in the picture, which starts 50 left of the cell. Down, (80
    // - 10) / 2 = 35 becomes 55. The panel has no overhang, so 40 and 35 stand.
    const struct {
        const char* what;
        QWidget* container;
        int mode;
        QPoint expected;  // the 20 x 10 label's corner in the container
    } cases[] = {
        {"picture, across", picture, 5, {40 + 50, 10}},
        {"picture, down", picture, 15, {10, 35 + 20}},
        {"picture, both ways", picture, 6, {90, 55}},
        {"picture, both ways (second menu)", picture, 16, {90, 55}},
        {"panel, across", panel, 5, {40, 10}},
        {"panel, both ways", panel, 6, {40, 35}},
    };
    for (const auto& c : cases) {
        TLabelNW* l = label(c.container, 152, QRect(10, 10, 20, 10));
        CtlSelect(l);
        ControlsAlign(c.mode, c.container);
        EXPECT_EQ(l->geometry().topLeft(), c.expected) << c.what;
        // The move handle lives on the backdrop and must follow the label there.
        EXPECT_EQ(l->moveHandle()->geometry().topLeft(), ctlMapTo(l, backdrop.get())) << c.what;
        // Removed so that each case aligns a lone label.
        delete l;
    }
}

TEST_F(AlignZoomTest, CentringAFrameOnThePaperBringsItsSelectedPartsAlong)
{
    TMlImageWW* f = MlImageCtlNew(base, 20, 20, handlers);
    ASSERT_NE(f, nullptr);
    TMlKomaBaseWW* cell = nullptr;
    // The cell numbered 1 of kind 130 is the part selected together with the frame.
    for (TMlKomaBaseWW* b : f->findChildren<TMlKomaBaseWW*>())
        if (b->CtlNo == 130 && b->KomaNo == 1)
            cell = b;
    ASSERT_NE(cell, nullptr);
    // Frame and cell are both selected and the frame is current, so the status and the resize
    // handles belong to the frame.
    CtlSelect(f);
    CtlSelect(cell);
    designState().CurrentCtl = f;
    CtlStatusShow(f);
    const QPoint before = f->pos();
    for (int mode : {5, 15}) {
        ControlsAlign(mode, base);
        EXPECT_EQ(cell->moveHandle()->geometry().topLeft(), ctlMapTo(cell, backdrop.get())) << mode;
        EXPECT_TRUE(cell->moveHandle()->isVisibleTo(backdrop.get())) << mode;
        // The frame's top edge handle sits on the middle of its top edge.
        ASSERT_TRUE(sharedResizeHandles()[7]);
        // Handle 7 sits 4 left of the middle of the top edge and 8 above it, in backdrop terms.
        EXPECT_EQ(sharedResizeHandles()[7]->geometry().topLeft(), ctlMapTo(f, backdrop.get()) + QPoint(f->width() / 2 - 4, -8))
            << mode;
        expectHintsCurrent(base, mode == 5 ? "across" : "down");
    }
    // Each centring moved the frame along its own axis.
    EXPECT_NE(f->pos().x(), before.x());
    EXPECT_NE(f->pos().y(), before.y());
}

TEST_F(AlignZoomTest, AfterAZoomChangeLabelsHoldTheirTextAndHintsShowTheNewPlaces)
{
    TMlImageWW* f = MlImageCtlNew(base, 40, 40, handlers);
    ASSERT_NE(f, nullptr);
    struct Text {
        const char* text;
        int points;
        bool across;
    };
    const Text texts[] = {{"Label 10", 10, true}, {"見出しの文字", 12, true}, {"縦書き", 9, false}, {"Ag", 8, true}};
    QList<TLabelNW*> labels;
    int y = 300;
    for (const Text& t : texts) {
        int x = 20;
        TLabelNW* l = LabelCtlNew(base, x, y, handlers, 0, 255, true);
        l->setCaption(QString::fromUtf8(t.text));
        l->FSize = t.points;
        l->TateYokoKbn = t.across;
        // Fitted to its text at full size: the box is as small as the text allows.
        l->setGeometry(QRect(l->geometry().topLeft(), QSize(4, 4)));
        LabelFitText(l);
        labels << l;
        y += 80;
    }
    // Ending at 100 leaves the page at full size. Each step checks that fitted labels keep their
    // fitted size, so no text is cut at any zoom.
    for (int zoom : {125, 75, 50, 100}) {
        designState().DesignZoom = zoom;
        ControlsZoomRelayout(base);
        for (TLabelNW* l : labels)
            EXPECT_EQ(l->geometry().size(), labelFittedSize(l)) << zoom << " % " << l->caption().toStdString();
        expectHintsCurrent(base, "zoom");
    }
}

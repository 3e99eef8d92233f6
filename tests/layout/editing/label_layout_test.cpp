/*
 * Checks the label side of the design area. It covers the pure geometry helpers (growing a label
 * to its text, turning it a quarter about its centre, the lead and trail codes of double-byte
 * characters), then the label creator and its stored defaults. The selection setters change only
 * selected labels of matching kinds and mark the document or container as changed. Labels are
 * written as layout text and read back. The page renderer breaks lines at print resolution as on
 * screen, and frame colours go by part code to the matching parts. The LabelEditing fixture makes
 * labels with a fixed font at 96 dpi, so sizes measured from the text repeat from run to run.
 */
#include <QImage>
#include <QPainter>

#include "common/libprint.h"
#include "common/settings.h"
#include "design/containers.h"
#include "layout/designarea_fixture.h"
#include "layout/editing/labeledit.h"
#include "layout/document/layoutkinds.h"
#include "layout/render/pagerender.h"
#include "layout/editing/selsetters.h"

using namespace layoutkinds;

// The text extent cx x cy is scaled by 1.2 and rounded. Across: 50 x 12 gives 60 x 14. Down the
// page the two are swapped: 14 wide and 60 high. The result never gets smaller than the current
// size in either direction, so 5 x 5 gives 6 x 6 and keeps 10 x 10.
TEST(LabelFit, GrowsToTheTextAndNeverShrinks)
{
    const struct {
        bool across;
        QSize current;
        int cx, cy;
        QSize expected;
    } cases[] = {
        {true, {40, 10}, 50, 12, {60, 14}},     // Round(14.4) = 14
        {true, {100, 30}, 50, 12, {100, 30}},
        {false, {40, 10}, 50, 12, {40, 60}},    // at least 14 wide and 60 high
        {false, {4, 10}, 50, 12, {14, 60}},
        {true, {10, 10}, 5, 5, {10, 10}},       // 6 x 6 would be smaller
        {true, {10, 10}, 15, 15, {18, 18}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(labelFitSize(c.across, c.current, c.cx, c.cy), c.expected) << c.cx << "x" << c.cy;
}

// The centre is found with integer halves: (10, 10, 100, 20) has its centre at (60, 20), so the
// turned 20 x 100 box starts at (60 - 10, 20 - 50) = (50, -30). For (0, 0, 7, 4) the centre is (3,
// 2), giving (3 - 2, 2 - 3) = (1, -1).
TEST(LabelTurn, TurnsTheBoxAboutItsCentre)
{
    const struct {
        QRect from, to;
    } cases[] = {
        {QRect(10, 10, 100, 20), QRect(50, -30, 20, 100)},
        {QRect(50, -30, 20, 100), QRect(10, 10, 100, 20)},
        {QRect(0, 0, 7, 4), QRect(1, -1, 4, 7)},  // 7 / 2 = 3, 4 / 2 = 2
    };
    for (const auto& c : cases)
        EXPECT_EQ(labelTurnedRect(c.from), c.to);
}

TEST(LabelCharCodes, DoubleByteCharactersCountAsLeadAndTrail)
{
    // An empty string gives 0 at both ends. ASCII and half-width katakana are single bytes (65 and
    // 0xB1), and a double-byte character gives lead and trail bytes joined into one code above
    // 255.
    EXPECT_EQ(GetFirstCharCode(QString()), 0u);
    EXPECT_EQ(GetLastCharCode(QString()), 0u);
    EXPECT_EQ(GetFirstCharCode(QStringLiteral("A漢")), 65u);
    EXPECT_EQ(GetLastCharCode(QStringLiteral("A漢")), 0x8ABFu);  // 漢 in the Japanese code page
    EXPECT_GT(GetFirstCharCode(QStringLiteral("写真")), 255u);
    EXPECT_EQ(GetFirstCharCode(QStringLiteral("ｱ")), 0xB1u);
}

class LabelEditing : public DesignAreaTest {
protected:
    // Labels get IPAGothic at 10 points, scaled, at a 96 dpi canvas and with a short Japanese
    // caption, so text-fitted sizes are the same in every test.
    TLabelNW* label(QWidget* parent, int kind, QRect r, bool selected = true)
    {
        auto* l = element<TLabelNW>(parent, kind, r);
        l->GetFocusFlg = selected;
        l->Font.Name = QStringLiteral("IPAGothic");
        l->FSize = 10;
        l->ScaleFlg = true;
        l->setCanvasDpi(96);
        l->setCaption(QStringLiteral("ラベル"));
        return l;
    }
};

TEST_F(LabelEditing, CreatorTakesTheStoredDefaultsAndSwapsAWhiteFontOnWhite)
{
    // A white page, so that a stored white font colour would be invisible and is turned black;
    // other colours are kept.
    QPalette pal = base->palette();
    pal.setColor(QPalette::Window, Qt::white);
    base->setPalette(pal);
    const struct {
        TColor setting, expected;
    } cases[] = {{tc::White, tc::Black}, {tc::Red, tc::Red}, {tc::Black, tc::Black}};
    for (const auto& c : cases) {
        WriteLabelFontColor(c.setting);
        int x = 13, y = 22;
        TLabelNW* l = LabelCtlNew(base, x, y, {}, 1, 255, true);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->Font.Color, c.expected);
        EXPECT_EQ(designState().CurrentCtl, l);
        EXPECT_EQ(l->CtlNo, 2);
        EXPECT_EQ(l->geometry().size(), QSize(120, 20));
        EXPECT_EQ(l->caption(), QStringLiteral("Caption"));
        EXPECT_TRUE(l->TateYokoKbn);
        EXPECT_TRUE(l->FrameKbn);
        EXPECT_EQ(l->MaxLength, 255);
        // The creator writes the snapped point back into x and y. On the paper, 6 pixels to the
        // right, the point lies on a 4-pixel grid.
        EXPECT_EQ(QPoint(x, y), l->geometry().topLeft());
        EXPECT_EQ((x + 6) % 4, 0);  // snapped on the paper's grid
        EXPECT_TRUE(l->objectName().startsWith(QStringLiteral("CT")));
        delete l;
    }
}

TEST_F(LabelEditing, SettersChangeOnlySelectedLabelsOfTheirKind)
{
    // a is selected and b is not. inner is selected but inside a panel, with kind 156.
    TLabelNW* a = label(base, 2, QRect(10, 10, 100, 20));
    TLabelNW* b = label(base, 2, QRect(10, 50, 100, 20), false);
    auto* panel = element<TPaintBoxWW>(base, 6, QRect(200, 200, 100, 100));
    TLabelNW* inner = label(panel, 156, QRect(5, 5, 60, 20));
    designState().DocModified = false;

    SelFontColorSet(base, tc::Red);
    EXPECT_EQ(a->Font.Color, tc::Red);
    EXPECT_EQ(inner->Font.Color, tc::Red);  // reached inside the panel
    EXPECT_NE(b->Font.Color, tc::Red);
    EXPECT_TRUE(designState().DocModified);
    // Changing a colour keeps the size, while changing the font size below refits the label at
    // once.
    EXPECT_EQ(a->geometry().size(), QSize(100, 20));   // a colour does not refit

    SelFontSizeSet(base, 36);
    EXPECT_EQ(a->FSize, 36);
    EXPECT_GT(a->height(), 20);             // refitted to the larger text at once
    EXPECT_EQ(b->FSize, 10);

    // Writing direction: only labels whose direction differs are turned.
    const QRect before = a->geometry();
    // a is already across, so asking for across leaves it untouched, while asking for down turns
    // its box with labelTurnedRect.
    SelTateYokoSet(base, true);
    EXPECT_EQ(a->geometry(), before);
    SelTateYokoSet(base, false);
    EXPECT_FALSE(a->TateYokoKbn);
    EXPECT_EQ(a->geometry(), labelTurnedRect(before));

    // Transparency skips labels that cannot be moved; line spacing skips Exif item labels.
    a->setTransparent(false);
    inner->setTransparent(false);
    // A label that cannot be moved is left out of the transparency setter, and a label with
    // ItemCord set is left out of line spacing.
    inner->CanMoveFlg = false;
    SelTransparentSet(base, true);
    EXPECT_TRUE(a->transparent());
    EXPECT_FALSE(inner->transparent());
    inner->ItemCord = 3;
    SelGyoukanSet(base, 4);
    EXPECT_EQ(a->Gyoukan, 4);
    EXPECT_EQ(inner->Gyoukan, 0);

    // Style index 0 is bold and 2 is underline. The underline goes to the label's own UnderLine,
    // not to the font.
    SelFontStyleSet(base, 0, true);
    SelFontStyleSet(base, 2, true);
    EXPECT_TRUE(a->Font.Bold);
    EXPECT_TRUE(a->UnderLine);
    EXPECT_FALSE(a->Font.Underline);  // the label draws its own line
    SelAlignmentSet(base, lbl::taCenter);
    SelLayoutSet(base, lbl::tlBottom);
    EXPECT_EQ(a->Alignment, lbl::taCenter);
    EXPECT_EQ(a->Layout, lbl::tlBottom);
    SelFontNameSet(base, QStringLiteral("IPAMincho"));
    EXPECT_EQ(a->Font.Name, QStringLiteral("IPAMincho"));
    EXPECT_EQ(b->Font.Name, QStringLiteral("IPAGothic"));
}

TEST_F(LabelEditing, NothingSelectedChangesNothing)
{
    // The only label is not selected, so no setter changes it and DocModified stays false.
    TLabelNW* a = label(base, 2, QRect(10, 10, 100, 20), false);
    designState().DocModified = false;
    SelFontNameSet(base, QStringLiteral("IPAMincho"));
    SelTateYokoSet(base, false);
    SelBackColorSet(base, tc::Red);
    EXPECT_FALSE(designState().DocModified);
    EXPECT_TRUE(a->TateYokoKbn);
    EXPECT_EQ(a->Font.Name, QStringLiteral("IPAGothic"));
}

TEST_F(LabelEditing, TitleLabelMarksItsContainer)
{
    // A frame of kind 100 with a title base of kind 110 holding a title label of kind 111, both
    // tied to the frame through MlImageOya.
    auto* frame = element<TPaintBoxWW>(base, 100, QRect(10, 10, 300, 300));
    auto* titleBase = element<TMlKomaBaseWW>(frame, 110, QRect(0, 0, 300, 30));
    titleBase->MlImageOya = frame;
    TLabelNW* title = label(titleBase, 111, QRect(0, 0, 300, 30));
    title->MlImageOya = frame;
    // Cleared first, so that the font change alone must set the frame's ChangeFlg.
    frame->ChangeFlg = false;
    SelFontNameSet(base, QStringLiteral("IPAMincho"));
    EXPECT_TRUE(frame->ChangeFlg);
    EXPECT_TRUE(title->ChangeFlg);
}

TEST_F(LabelEditing, PanelColourLeavesPicturesAndLabelsAlone)
{
    auto* panel = element<TPaintBoxWW>(base, 6, QRect(10, 10, 50, 50));
    // Both are selected, but the background colour setter skips the picture.
    auto* picture = element<TImageWW>(base, 1, QRect(100, 10, 50, 50));
    panel->GetFocusFlg = picture->GetFocusFlg = true;
    const TColor pictureColor = picture->Color;
    SelBackColorSet(base, tc::Lime);
    EXPECT_EQ(panel->Color, tc::Lime);
    EXPECT_EQ(picture->Color, pictureColor);
    EXPECT_TRUE(designState().DocModified);
}

TEST_F(LabelEditing, CopyingAttributesTurnsAndFitsTheTarget)
{
    TLabelNW* src = label(base, 2, QRect(10, 10, 100, 20));
    TLabelNW* dst = label(base, 2, QRect(10, 100, 100, 20));
    src->setCaption(QStringLiteral("縦に書く長めの文章です"));
    src->TateYokoKbn = false;
    src->Font.Italic = true;
    src->FSize = 14;
    src->Gyoukan = 2;
    src->UnderLine = true;
    src->UnderLineColor = tc::Blue;
    src->setTransparent(false);
    src->setColor(tc::Yellow);
    // Copies caption, direction, font, spacing, underline, transparency and colour at 96 dpi. The
    // target was across and 100 x 20, so after the copy it is turned and grown down to the
    // vertical text.
    CopyLabelAttributes(src, dst, 96);
    EXPECT_EQ(dst->caption(), src->caption());
    EXPECT_FALSE(dst->TateYokoKbn);
    EXPECT_TRUE(dst->Font.Italic);
    EXPECT_EQ(dst->FSize, 14);
    EXPECT_EQ(dst->Gyoukan, 2);
    EXPECT_TRUE(dst->UnderLine);
    EXPECT_EQ(dst->UnderLineColor, tc::Blue);
    EXPECT_FALSE(dst->transparent());
    EXPECT_EQ(dst->color(), tc::Yellow);
    EXPECT_GT(dst->height(), dst->width());  // turned, then grown down to the text
}

TEST_F(LabelEditing, LabelsGoThroughTheLayoutTextAndBack)
{
    ASSERT_TRUE(registry().forCode(2));
    TLabelNW* l = label(base, 2, QRect(40, 60, 180, 90));
    l->setCaption(QStringLiteral("A\r\n\r\nB 縦書き「テスト」ー、。"));
    l->TateYokoKbn = false;
    l->Gyoukan = 3;
    l->UnderLine = true;
    l->UnderLineColor = TColor(0x123456);
    l->Font.Bold = true;
    l->Font.Color = TColor(0x0000FF);
    l->FSize = 18;
    l->Alignment = lbl::taRightJustify;
    l->Layout = lbl::tlBottom;
    l->setTransparent(false);
    l->setColor(TColor(0xABCDEF));
    l->MaxLength = 200;
    l->EditKbn = true;
    l->Format = 7;
    l->ImageCtlName = QStringLiteral("CT000000001");
    // The writer adds the label's keys after these section lines. Width and height are in
    // millimetres: 180 * 25.4 / 96 = 47.625 and 90 * 25.4 / 96 = 23.8125, which read back at dpi
    // 96 as 180 x 90.
    QByteArray text = "[Head]\r\nTextCode=UTF-8\r\n[CT000000002]\r\nCtlNo=2\r\nLeft=10\r\nTop=20\r\nWidth=47.63\r\nHeight=23.81\r\n";
    SectionWriter w(&text);
    WriteContext wctx;
    registry().forCode(2)->writeKeys(l, w, wctx);
    // Line breaks inside a caption are written as "~^", one per CRLF.
    EXPECT_TRUE(text.contains("Caption=A~^~^B 縦書き「テスト」ー、。\r\n"));

    IniText ini;
    QString error;
    ASSERT_TRUE(IniText::parse(text, &ini, &error)) << qPrintable(error);
    const IniSection* s = ini.section(QStringLiteral("CT000000002"));
    ASSERT_TRUE(s);
    ReadContext ctx;
    ctx.root = base;
    ctx.dpi = 96;
    SectionReader r(*s, ctx);
    auto* back = qobject_cast<TLabelNW*>(registry().forCode(2)->create(r, base, ctx));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->caption(), l->caption());
    EXPECT_FALSE(back->TateYokoKbn);
    EXPECT_EQ(back->Gyoukan, 3);
    EXPECT_TRUE(back->UnderLine);
    EXPECT_EQ(back->UnderLineColor, TColor(0x123456));
    EXPECT_TRUE(back->Font.Bold);
    EXPECT_EQ(back->Font.Color, TColor(0x0000FF));
    EXPECT_EQ(back->FSize, 18);
    EXPECT_EQ(back->Alignment, lbl::taRightJustify);
    EXPECT_EQ(back->Layout, lbl::tlBottom);
    EXPECT_FALSE(back->transparent());
    EXPECT_EQ(back->color(), TColor(0xABCDEF));
    EXPECT_EQ(back->MaxLength, 200);
    EXPECT_EQ(back->Format, 7);
    EXPECT_EQ(back->ImageCtlName, QStringLiteral("CT000000001"));
    EXPECT_TRUE(back->ScaleFlg);
    EXPECT_TRUE(back->FrameKbn);
    EXPECT_EQ(back->geometry().size(), QSize(180, 90));
}

// The cases cover missing keys, which give the default caption and centred text, and explicit
// keys: Layout=7 reads as tlTop and Alignment=1 as taRightJustify. The trailing "~^" of "a~^b~^"
// is dropped. For an Exif item label each line gains a leading space.
TEST_F(LabelEditing, StoredTextDefaultsAndExifLines)
{
    const struct {
        const char* keys;
        QString text;
        int layout, alignment;
    } cases[] = {
        {"", QStringLiteral("キャプション"), lbl::tlCenter, lbl::taCenter},
        {"Caption=a~^b~^\r\nLayout=7\r\nAlignment=1\r\n", QStringLiteral("a\r\nb"), lbl::tlTop, lbl::taRightJustify},
        {"Caption=ISO 100~^ 1/250\r\nExifItem=ISO\r\n", QStringLiteral(" ISO 100\r\n 1/250"), lbl::tlCenter, lbl::taCenter},
    };
    for (const auto& c : cases) {
        const QByteArray text = QByteArray("[CT000000005]\r\nCtlNo=2\r\n") + c.keys;
        IniText ini;
        QString error;
        ASSERT_TRUE(IniText::parse(text, &ini, &error));
        ReadContext ctx;
        ctx.root = base;
        SectionReader r(ini.sections.front(), ctx);
        auto* l = qobject_cast<TLabelNW*>(registry().forCode(2)->create(r, base, ctx));
        ASSERT_TRUE(l);
        EXPECT_EQ(l->caption(), c.text) << c.keys;
        EXPECT_EQ(l->Layout, c.layout) << c.keys;
        EXPECT_EQ(l->Alignment, c.alignment) << c.keys;
        delete l;
    }
}

TEST_F(LabelEditing, RendererDrawsLabelsBreakingAsOnScreen)
{
    TLabelNW* l = label(base, 2, QRect(20, 30, 150, 60));
    l->setCaption(QStringLiteral("印刷しても画面と同じ所で折り返す文章"));
    l->Font.Color = tc::Black;
    l->FrameKbn = false;
    l->PrintFlg = true;
    // The same page is drawn at 96 dpi and at 360 dpi, where coordinates scale by 360 / 96 = 3.75.
    QImage screen(base->size(), QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        QPainter p(&screen);
        PageRender(base, p, 96);
    }
    const int dpi = 360;
    const double c = dpi / 96.0;
    // The paper image is the page times 3.75, plus one pixel so that truncation cannot cut the
    // last row or column.
    QImage paper(int(base->width() * c) + 1, int(base->height() * c) + 1, QImage::Format_RGB32);
    paper.fill(Qt::white);
    {
        QPainter p(&paper);
        PageRender(base, p, dpi);
    }
    // Ink only within the label's rectangle, scaled.
    auto inkRect = [](const QImage& img) {
        int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128)
                    l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
        return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
    };
    const QRect s = inkRect(screen), pr = inkRect(paper);
    ASSERT_FALSE(s.isNull());
    ASSERT_FALSE(pr.isNull());
    EXPECT_TRUE(QRect(20, 30, 150, 60).contains(s));
    // The label's rectangle times 3.75: (20, 30, 150, 60) becomes (75, 112.5, 562.5, 225), taken
    // as (75, 112, 563, 225).
    EXPECT_TRUE(QRect(75, 112, 563, 225).contains(pr));
    // The same lines: the printed ink is as wide and as tall as the screen's, in the proportion of
    // the fonts (13 and 50 pixels for 10 points).
    const double k = double(FontPixelsForDpi(10, dpi)) / FontPixelsForDpi(10, 96);
    // A tolerance of two screen pixels, scaled by k, allows for rounding in each line's placement.
    EXPECT_NEAR(pr.height(), s.height() * k, 2 * k);
    EXPECT_NEAR(pr.width(), s.width() * k, 2 * k);
}

TEST_F(LabelEditing, FrameColoursGoToTheirParts)
{
    // A multi-image frame with a title base (110) and a cell (130) holding an inner part (131),
    // all tied to the frame through MlImageOya.
    auto* frame = element<TMlImageWW>(base, 100, QRect(10, 10, 300, 300));
    auto* title = element<TMlKomaBaseWW>(frame, 110, QRect(0, 0, 300, 30));
    auto* outer = element<TMlKomaBaseWW>(frame, 130, QRect(0, 40, 100, 100));
    auto* inner = element<TMlKomaBaseWW>(outer, 131, QRect(2, 2, 96, 96));
    for (TControlWW* part : {static_cast<TControlWW*>(title), static_cast<TControlWW*>(outer), static_cast<TControlWW*>(inner)})
        part->MlImageOya = frame;
    // Only the title and the outer cell are selected; the inner part is not.
    title->GetFocusFlg = outer->GetFocusFlg = true;
    const TColor innerBefore = inner->Color;

    // Part code 110 colours the title base and also stores the colour as the frame's TitleColor,
    // marking the frame as changed.
    SelFrameColorSet(base, tc::Red, 110);
    EXPECT_EQ(title->Color, tc::Red);
    EXPECT_EQ(frame->TitleColor, tc::Red);
    EXPECT_TRUE(frame->ChangeFlg);
    EXPECT_NE(outer->Color, tc::Red);  // a part code of another part changes nothing there

    // Code 130 colours the cell but not the part inside it.
    SelFrameColorSet(base, tc::Lime, 130);
    EXPECT_EQ(outer->Color, tc::Lime);
    EXPECT_EQ(inner->Color, innerBefore);
    // Code 131 reaches the inner part of the selected cell, though the part is not selected
    // itself, and leaves the cell's colour alone.
    SelFrameColorSet(base, tc::Blue, 131);
    EXPECT_EQ(inner->Color, tc::Blue);
    EXPECT_EQ(outer->Color, tc::Lime);
    EXPECT_TRUE(designState().DocModified);
}

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include "design/designcontrol.h"
#include "testenv.h"

namespace {

QStringList names(const QObjectList& list)
{
    QStringList out;
    for (QObject* o : list)
        out << o->objectName();
    return out;
}

template <class T>
T* make(QWidget* parent, const char* name, int kind)
{
    auto* e = new T(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->CtlNo = kind;
    return e;
}

QColor pixel(const QImage& img, int x, int y) { return img.pixelColor(x, y); }

} // namespace

TEST(DesignTree, KindCodeIsReadableAsAPropertyAndZeroForOtherControls)
{
    QWidget plain;
    TPaintBoxWW panel;
    panel.CtlNo = 6;
    TLineNW line(&panel);
    line.CtlNo = 154;
    EXPECT_EQ(ctlNoOf(&plain), 0);
    EXPECT_EQ(ctlNoOf(nullptr), 0);
    EXPECT_EQ(ctlNoOf(&panel), 6);
    EXPECT_EQ(panel.property("CtlNo").toInt(), 6);
    EXPECT_EQ(line.property("CtlNo").toInt(), 154);
    EXPECT_EQ(designProps(&plain), nullptr);
}

TEST(DesignTree, ChildrenAreWindowlessInOrderThenWindowedInStackingOrder)
{
    TPaintBoxWW root;
    auto* a = make<TImageWW>(&root, "A", 1);
    make<TLineNW>(&root, "L1", 4);
    auto* b = make<TPaintBoxWW>(&root, "B", 6);
    make<TLineNW>(&root, "L2", 5);
    new QObject(&root);  // no element: not a child here
    EXPECT_EQ(names(designChildren(&root)), (QStringList{"L1", "L2", "A", "B"}));
    a->raise();  // A goes to the top of the stack
    EXPECT_EQ(names(designChildren(&root)), (QStringList{"L1", "L2", "B", "A"}));
    b->raise();
    EXPECT_EQ(names(designChildren(&root)), (QStringList{"L1", "L2", "A", "B"}));
}

TEST(DesignTree, SelectionWalkerVisitsWindowlessFirstAndDescendsIntoWindowedChildren)
{
    TPaintBoxWW root;
    auto* p = make<TPaintBoxWW>(&root, "P", 6);
    auto* inner = make<TLineNW>(p, "InP", 154);
    auto* top = make<TLineNW>(&root, "Top", 4);
    auto* off = make<TLineNW>(&root, "Off", 5);
    p->GetFocusFlg = inner->GetFocusFlg = top->GetFocusFlg = true;
    off->GetFocusFlg = false;
    QStringList seen;
    forEachSelected<DesignProps>(&root, [&](DesignProps* d) { seen << dynamic_cast<QObject*>(d)->objectName(); });
    EXPECT_EQ(seen, (QStringList{"Top", "P", "InP"}));
    QStringList lines;
    forEachSelected<TLineNW>(&root, [&](TLineNW* l) { lines << l->objectName(); });
    EXPECT_EQ(lines, (QStringList{"Top", "InP"}));
}

TEST(DesignTree, HandleColoursByState)
{
    struct Case {
        int state;
        bool windowless;
        TColor expected;
    };
    const Case cases[] = {
        {0, false, tc::Lime}, {1, false, tc::Red}, {2, false, tc::White}, {3, false, tc::Yellow},
        {0, true, tc::Lime},  {1, true, tc::Red},  {2, true, tc::White},  {3, true, tc::Aqua},
    };
    TPaintBoxWW root;
    for (const Case& c : cases) {
        DesignProps* d;
        QObject* el;
        if (c.windowless) {
            auto* l = new TLineNW(&root);
            d = l;
            el = l;
        } else {
            auto* p = new TPaintBoxWW(&root);
            d = p;
            el = p;
        }
        // A handle made after the colour was set shows it; one that exists takes it.
        OyaHandleColorSet(el, c.state);
        EXPECT_EQ(d->moveHandle()->style().brushColor, c.expected) << c.state << " windowless " << c.windowless;
        d->moveHandle()->setBrushColor(tc::Black);
        OyaHandleColorSet(el, c.state);
        EXPECT_EQ(d->moveHandle()->style().brushColor, c.expected) << c.state << " windowless " << c.windowless;
        OyaHandleColorSet(el, 4);  // any other state leaves it
        EXPECT_EQ(d->moveHandle()->style().brushColor, c.expected);
    }
    OyaHandleColorSet(nullptr, 1);  // no element: nothing happens

    auto& hs = sharedResizeHandles();
    std::array<std::unique_ptr<THandleWOya>, 8> owned;
    for (int i = 0; i < 8; ++i) {
        owned[i] = std::make_unique<THandleWOya>();
        hs[i] = owned[i].get();
    }
    SizeHandlesColorSet(3);
    for (auto& h : hs)
        EXPECT_EQ(h->style().brushColor, tc::Yellow);
    SizeHandlesColorSet(7);
    for (auto& h : hs)
        EXPECT_EQ(h->style().brushColor, tc::Yellow);
}

TEST(DesignTree, NewElementsMakeAHiddenMoveHandleWhenFirstNeededAndFreeIt)
{
    auto* img = new TImageWW;
    EXPECT_FALSE(img->OyaHandle);
    ctlSetHint(img, QStringLiteral("a|b"));
    QPointer<THandleWOya> h = img->moveHandle();
    ASSERT_TRUE(h);
    EXPECT_EQ(img->moveHandle(), h.data());
    EXPECT_EQ(h->toolTip(), QStringLiteral("b"));
    EXPECT_TRUE(h->MoveHandle);
    EXPECT_EQ(h->Oya, img);
    EXPECT_EQ(h->geometry().size(), QSize(8, 8));
    EXPECT_TRUE(h->isHidden());
    EXPECT_EQ(h->style().brushColor, tc::Blue);  // pictures: blue
    TPaintBoxWW panel;
    EXPECT_EQ(panel.moveHandle()->style().brushColor, tc::Lime);
    delete img;
    EXPECT_FALSE(h);
}

TEST(DesignTree, CollectLinkedNamesEntersContainersOnlyWhenAsked)
{
    TPaintBoxWW base;
    auto* photo = make<TPaintBoxWW>(&base, "PHOTO", 300);
    auto* inside = make<TLineNW>(photo, "LINE_IN", 354);
    inside->ImageCtlName = "PIC";
    auto* panel = make<TPaintBoxWW>(&base, "PANEL", 6);
    auto* inPanel = make<TLineNW>(panel, "LINE_PANEL", 154);
    inPanel->ImageCtlName = "PIC";
    auto* other = make<TLineNW>(&base, "LINE_OTHER", 4);
    other->ImageCtlName = "NOPE";
    QStringList r;
    CollectLinkedCtlNames(&base, {"PIC"}, &r, false);
    EXPECT_EQ(r, QStringList{"LINE_PANEL"});
    r.clear();
    CollectLinkedCtlNames(&base, {"PIC"}, &r, true);
    EXPECT_EQ(r, (QStringList{"LINE_IN", "LINE_PANEL"}));
}

TEST(DesignTree, FreeByNameFreesNeighboursAndDescends)
{
    TPaintBoxWW base;
    QPointer<QObject> a = make<TLineNW>(&base, "A", 4);
    QPointer<QObject> b = make<TLineNW>(&base, "B", 4);
    QPointer<QObject> c = make<TLineNW>(&base, "C", 4);
    auto* panel = make<TPaintBoxWW>(&base, "P", 6);
    QPointer<QObject> inner = make<TPaintBoxWW>(panel, "D", 156);
    QPointer<QObject> gone = make<TPaintBoxWW>(&base, "E", 6);
    QPointer<QObject> underGone = make<TPaintBoxWW>(static_cast<QWidget*>(gone.data()), "F", 156);
    FreeCtlsByName(&base, {});
    EXPECT_TRUE(a && b && c);
    FreeCtlsByName(&base, {"A", "B", "D", "E"});
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_TRUE(c);
    EXPECT_FALSE(inner);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(underGone);
}

TEST(PictureElement, FreeingACellPictureClearsTheCellsThatShowIt)
{
    TPaintBoxWW frame;
    frame.CtlNo = 100;
    auto* outer = make<TMlKomaBaseWW>(&frame, "OUT", 130);
    auto* inner = make<TMlKomaBaseWW>(outer, "IN", 131);
    outer->MlImageOya = inner->MlImageOya = &frame;
    outer->KomaNo = inner->KomaNo = 2;
    auto* pic = make<TImageWW>(inner, "PIC", 151);
    pic->MlImageOya = &frame;
    pic->KomaNo = 2;
    inner->KomaImage = outer->KomaImage = pic;
    delete pic;
    EXPECT_FALSE(inner->KomaImage);
    EXPECT_FALSE(outer->KomaImage);

    // A cell that shows another picture keeps it.
    auto* shown = make<TImageWW>(inner, "SHOWN", 151);
    auto* stray = make<TImageWW>(inner, "STRAY", 151);
    shown->MlImageOya = stray->MlImageOya = &frame;
    shown->KomaNo = stray->KomaNo = 2;
    inner->KomaImage = outer->KomaImage = shown;
    delete stray;
    EXPECT_EQ(inner->KomaImage, shown);
    EXPECT_EQ(outer->KomaImage, shown);

    // A picture without any cell goes without error; so does a whole frame with its parts.
    auto* lonely = make<TImageWW>(&frame, "LONE", 151);
    lonely->MlImageOya = &frame;
    delete lonely;
}

TEST(PictureElement, CanvasOfAnEmptyPictureIsANewBitmapOfTheElementsSize)
{
    TImageWW img;
    img.resize(123, 45);
    QImage* c = img.GetCanvas();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->deviceIndependentSize().toSize(), QSize(123, 45));
    EXPECT_EQ(img.GetCanvas(), c);  // the same bitmap until it is cleared
}

TEST(PictureElement, NewPictureLeavesTheSharedExifRecordAndResetKeepsTheMakerGroup)
{
    ExifData.M_MODEL = QStringLiteral("shown in the panel");
    ExifData.MakerGroup = QStringLiteral("CANON");
    TImageWW img;
    EXPECT_EQ(ExifData.M_MODEL, QStringLiteral("shown in the panel"));
    EXPECT_EQ(ExifData.MakerGroup, QStringLiteral("CANON"));
    EXPECT_TRUE(img.ImageExif.M_MODEL.isEmpty());

    img.ImageExif.MakerGroup = QStringLiteral("NIKON");
    img.ImageExif.M_MAKE = QStringLiteral("NIKON CORPORATION");
    img.ImageExif.ISO = QStringLiteral("200");
    ResetImageExif(&img);
    EXPECT_EQ(img.ImageExif.MakerGroup, QStringLiteral("NIKON"));
    EXPECT_TRUE(img.ImageExif.M_MAKE.isEmpty());
    EXPECT_TRUE(img.ImageExif.ISO.isEmpty());
}

TEST(LineElement, PenAndControlThickness)
{
    struct Case {
        int dpi, width, pen, control;
    };
    const Case cases[] = {
        {96, 1, 1, 3},    // MulDiv gives 1
        {48, 1, 1, 3},    // 50 % zoom: still one pixel
        {96, 9, 6, 9},    // 6 made odd: 7, + 2
        {96, 3, 2, 5},    // 2 -> 3 -> 5
        {120, 5, 4, 7},   // 4.17 -> 4 -> 5 -> 7
        {600, 17, 71, 73},
        {96, 0, 1, 3},    // at least one pixel
    };
    for (const Case& c : cases) {
        EXPECT_EQ(linePenPixels(c.dpi, c.width), c.pen) << c.dpi << "/" << c.width;
        EXPECT_EQ(lineControlThickness(c.dpi, c.width), c.control) << c.dpi << "/" << c.width;
    }
}

TEST(LineElement, DrawsAlongTheMiddleOfItsBox)
{
    struct Case {
        bool yoko;
        int lineWidth;
        QSize box;
        int dpi;
        QList<int> inked;  // rows (horizontal) or columns (vertical) fully inked
    };
    const Case cases[] = {
        {true, 1, {20, 3}, 96, {1}},
        {false, 1, {3, 20}, 96, {1}},
        {true, 9, {20, 9}, 96, {2, 3, 4, 5, 6, 7}},  // pen 6 centred on row 4 (its pixel centre)
        {false, 5, {5, 20}, 96, {1, 2, 3}},        // pen 3 around column 2
    };
    for (const Case& c : cases) {
        TLineNW line;
        line.Yoko = c.yoko;
        line.LineWidth = c.lineWidth;
        line.LineColor = tc::Black;
        line.setGeometry(QRect(QPoint(0, 0), c.box));
        QImage img(c.box, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        GdiCanvas canvas(&p);
        line.DrawLine(canvas, c.dpi);
        p.end();
        const int across = c.yoko ? c.box.height() : c.box.width();
        for (int i = 0; i < across; ++i) {
            // Look at the middle of the line so that round pen ends do not matter.
            const int along = (c.yoko ? c.box.width() : c.box.height()) / 2;
            const QColor px = c.yoko ? pixel(img, along, i) : pixel(img, i, along);
            EXPECT_EQ(px == QColor(Qt::black), c.inked.contains(i)) << "line " << c.yoko << "/" << c.lineWidth << " at " << i;
        }
        if (c.lineWidth == 1) {
            // The end point is left out; the start is drawn.
            const QColor first = c.yoko ? pixel(img, 0, 1) : pixel(img, 1, 0);
            const QColor last = c.yoko ? pixel(img, c.box.width() - 1, 1) : pixel(img, 1, c.box.height() - 1);
            EXPECT_EQ(first, QColor(Qt::black));
            EXPECT_EQ(last, QColor(Qt::black));  // the end (W) lies outside the box
        }
    }
}

TEST(GdiDrawing, EdgesAreExclusiveAndWidePensDrawSolid)
{
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    GdiCanvas c(&p);
    c.setPen(tc::Black, 1);
    c.setBrush(tc::Red);
    c.rectangle(2, 2, 8, 6);
    c.moveTo(10, 10);
    c.lineTo(15, 10);
    c.setPen(tc::Black, 1, GdiPenStyle::Dash);
    c.moveTo(0, 15);
    c.lineTo(20, 15);
    c.setPen(tc::Black, 3, GdiPenStyle::Dash);
    c.moveTo(2, 18);
    c.lineTo(18, 18);
    p.end();
    // Rectangle (2,2)-(8,6): outline on columns 2 and 7, rows 2 and 5; inside red.
    EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(7, 5), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(8, 5), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(7, 6), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(4, 4), QColor(Qt::red));
    // Line from (10,10) to (15,10): 10..14.
    EXPECT_EQ(img.pixelColor(10, 10), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(14, 10), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(15, 10), QColor(Qt::white));
    // A one-pixel dashed pen leaves gaps; a three-pixel dashed pen draws solid.
    int gaps = 0;
    for (int x = 0; x < 20; ++x)
        gaps += img.pixelColor(x, 15) == QColor(Qt::white);
    EXPECT_GT(gaps, 0);
    for (int x = 4; x < 16; ++x)
        EXPECT_EQ(img.pixelColor(x, 18), QColor(Qt::black)) << x;
}

TEST(WindowlessElements, ParentPaintsThemOverItsBackgroundAndUnderItsWindowedChildren)
{
    TPaintBoxWW panel;
    panel.Color = tc::Red;
    panel.resize(40, 40);
    auto* line = new TLineNW(&panel);
    line->Yoko = true;
    line->LineWidth = 1;
    line->LineColor = tc::Blue;
    line->setGeometry(0, 9, 40, 3);
    auto* child = new TPaintBoxWW(&panel);
    child->Color = tc::Lime;
    child->setGeometry(20, 0, 20, 40);
    const QImage shot = panel.grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 10), QColor(Qt::blue));    // the line over the red panel
    EXPECT_EQ(shot.pixelColor(5, 20), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(25, 10), QColor(Qt::green));  // the windowed child covers the line
    line->hide();
    const QImage hidden = panel.grab().toImage();
    EXPECT_EQ(hidden.pixelColor(5, 10), QColor(Qt::red));
}

TEST(WindowlessElements, HitTestFindsTheTopmostVisibleOne)
{
    QWidget host;
    auto* a = new TLineNW(&host);
    a->setGeometry(0, 0, 20, 20);
    auto* b = new TLineNW(&host);
    b->setGeometry(10, 10, 20, 20);
    EXPECT_EQ(windowlessAt(&host, QPoint(15, 15)), b);
    EXPECT_EQ(windowlessAt(&host, QPoint(5, 5)), a);
    EXPECT_EQ(windowlessAt(&host, QPoint(35, 35)), nullptr);
    b->hide();
    EXPECT_EQ(windowlessAt(&host, QPoint(15, 15)), a);
}

TEST(WindowlessElements, APlainHostWidgetPaintsThemToo)
{
    QWidget host;  // as the design base: a plain widget with a white background
    host.resize(40, 40);
    host.setAutoFillBackground(true);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, Qt::white);
    host.setPalette(pal);
    auto* line = new TLineNW(&host);
    line->Yoko = false;
    line->LineColor = tc::Red;
    line->setGeometry(9, 0, 3, 40);
    const QImage shot = host.grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 20), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(9, 20), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(30, 20), QColor(Qt::white));
}

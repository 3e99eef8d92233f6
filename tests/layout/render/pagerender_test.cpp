/*
 * Tests the page renderer. It first checks the pure geometry helpers for target rectangles,
 * reduced sizes and the sizes at which pictures are read for printing, then draws a page through
 * PrintForm at several resolutions and checks single pixels. The PageRenderTest fixture sizes the
 * base to 400 x 300 at 96 dpi. It renders into an image filled with a background colour and 120
 * pixels larger than the page, so both undrawn areas and spill past the page show. renderFlags()
 * and the print picture budget are global: the fixture resets the flags around each test, and the
 * tests that change the budget restore the default at their end. A render kind registered during
 * static initialisation takes part in every render in this binary, but only for elements with its
 * marker name.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/imagekit6.h"
#include "layout/designarea_fixture.h"
#include "layout/render/pagerender.h"
#include "layout/pictures/pictureload.h"
#include "layout/render/printsize.h"
#include "layout/render/renderkinds.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

TEST(RenderGeometry, TargetRectanglesScaleEveryEdgeAndKeepOnePixel)
{
    struct Case {
        QRect design;
        double c;
        QRect expected;
    };
    // Every edge is scaled on its own and the width is the difference of the rounded edges, with
    // at least one pixel kept. For {1,1,1,1} at 2.5 the left edge is 2.5 → 2 and the right edge is
    // 5.0 → 5, giving a width of 3. For {3,3,0,0} at 6.25 the edge is 18.75 → 19 and the empty
    // width is raised to 1.
    const Case cases[] = {
        {{10, 20, 30, 40}, 1.0, {10, 20, 30, 40}},       // at the design resolution nothing changes
        {{10, 20, 30, 40}, 2.5, {25, 50, 75, 100}},
        {{1, 1, 1, 1}, 2.5, {2, 2, 3, 3}},               // 2.5 -> 2 and 5.0 -> 5: halves to even
        {{3, 3, 0, 0}, 6.25, {19, 19, 1, 1}},            // an empty element still covers one pixel
        {{5, 7, 0, 2}, 1.0, {5, 7, 1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RenderTargetRect(c.design, c.c), c.expected) << c.design.x() << "," << c.design.y() << " x" << c.c;
}

TEST(RenderGeometry, ReducedSizeKeepsTheLongSide)
{
    struct Case {
        QSize in;
        QSize out;
    };
    // The long side becomes 160 and the other side is scaled by the same factor and rounded. A4
    // portrait at 794 x 1123 gives 794 × 160 / 1123 ≈ 113.1, which rounds to 113.
    const Case cases[] = {
        {{200, 300}, {107, 160}},   // 160 / 1.5 = 106.67
        {{300, 200}, {160, 107}},
        {{500, 500}, {160, 160}},
        {{794, 1123}, {113, 160}},  // A4 portrait
        {{1123, 794}, {160, 113}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReducedSize(c.in, 160), c.out) << c.in.width() << "x" << c.in.height();
}

// A printed picture is read so that both of its printed sides get 360 dpi (in the file's own
// orientation: a quarter turn lays the file's width along the printed height), never more pixels than
// the photo has.
TEST(PrintPictureSize, BothPrintedSidesGet360DpiForEveryTurn)
{
    struct Case {
        const char* what;
        QSize photo;
        QSize printed;  // at 600 dpi: 2362 px = 100 mm, 1575 px = 66.7 mm
        int rotate;
        QSize load;
    };
    // The printed size in pixels at 600 dpi is scaled by 360 / 600, so 2362 → 1417 and 1575 → 945.
    // Each axis is capped by the photo, for example 3000 x 900 gives 1417 x 900. For the eighth
    // turn the side must satisfy s × √2 ≥ 600 × 0.6 = 360, so s ≈ 254.6, which becomes 255.
    const Case cases[] = {
        {"landscape photo, landscape element", {6000, 4000}, {2362, 1575}, 0, {1417, 945}},
        {"portrait photo, portrait element", {4000, 6000}, {1575, 2362}, 0, {945, 1417}},
        {"half turn", {4000, 6000}, {1575, 2362}, 18000, {945, 1417}},
        {"quarter turn", {6000, 4000}, {1575, 2362}, 9000, {1417, 945}},
        {"three quarters", {6000, 4000}, {1575, 2362}, 27000, {1417, 945}},
        {"quarter turn back", {6000, 4000}, {1575, 2362}, -9000, {1417, 945}},
        {"a full turn and a quarter", {6000, 4000}, {1575, 2362}, 45000, {1417, 945}},
        {"small photo: its own pixels", {800, 600}, {2362, 1772}, 0, {800, 600}},
        {"small photo turned", {800, 600}, {1772, 2362}, 9000, {800, 600}},
        {"only the short side is short", {3000, 900}, {2362, 1575}, 0, {1417, 900}},
        {"stretched element", {4000, 4000}, {2362, 1181}, 0, {1417, 709}},
        {"one pixel", {4000, 3000}, {1, 1}, 0, {1, 1}},
        // Any other angle: one scale, the turned picture's bounding box covering the print.
        {"eighth turn", {1000, 1000}, {600, 600}, 4500, {255, 255}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintPictureLoadSize(c.photo, c.printed, 600, c.rotate), c.load) << c.what;
    // A zero photo side, a zero printed side or zero dpi each give an empty size.
    EXPECT_TRUE(PrintPictureLoadSize({0, 100}, {100, 100}, 600, 0).isEmpty());
    EXPECT_TRUE(PrintPictureLoadSize({100, 100}, {0, 100}, 600, 0).isEmpty());
    EXPECT_TRUE(PrintPictureLoadSize({100, 100}, {100, 100}, 0, 0).isEmpty());
}

// The long side handed to the decoder makes the kit's decode cover the load size on both axes.
TEST(PrintPictureSize, DecodedPictureCoversTheLoadSize)
{
    ASSERT_TRUE(testenv::loadImagingModule()) << "the imaging module is not built";
    QTemporaryDir dir;
    struct Case {
        QSize photo, load;
    };
    // Each load size is checked against the real kit decode. The decoded width and height must
    // both reach the load size, whether it falls on a quarter scale, one pixel past it, or a
    // stretched shape where one axis decides.
    const Case cases[] = {
        {{1600, 1200}, {400, 300}},   // a DCT scale of exactly a quarter
        {{1600, 1200}, {401, 300}},   // one pixel more: the next scale
        {{1200, 1600}, {300, 401}},
        {{1600, 1200}, {401, 150}},   // stretched: the wider axis decides
        {{1600, 1200}, {100, 1000}},  // the taller one
        {{1601, 1203}, {567, 425}},
        {{1600, 1200}, {1600, 1200}}, // the whole photo
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("p%1x%2.jpg").arg(c.photo.width()).arg(c.photo.height()));
        // Several cases share a photo size, so each file is written only once and reused by its
        // name.
        if (!QFileInfo::exists(path)) {
            QImage img(c.photo, QImage::Format_RGB32);
            img.fill(Qt::darkGreen);
            ASSERT_TRUE(img.save(path, "JPG"));
        }
        const int longSide = PrintPictureDecodeLongSide(c.photo, c.load);
        // When the whole photo is wanted, the long side handed to the decoder is 0.
        if (c.load == c.photo) {
            EXPECT_EQ(longSide, 0);
        }
        const uint32_t h = ImageKitProcs.IKFileLoad(QFile::encodeName(path).constData(), longSide, 0, 0, 0, nullptr,
                                                    nullptr, nullptr);
        ASSERT_NE(h, 0u);
        IKIMAGEINFO info{};
        ASSERT_TRUE(ImageKitProcs.IKGetImageType(h, &info));
        EXPECT_GE(info.width, c.load.width()) << c.load.width() << "x" << c.load.height();
        EXPECT_GE(info.height, c.load.height()) << c.load.width() << "x" << c.load.height();
        // Every decoded handle is freed before the next case.
        ImageKitProcs.IKFreeMemory(h);
    }
}

// A page at 96 dpi and zoom 100 with a few elements, drawn into images at several resolutions.
class PageRenderTest : public DesignAreaTest {
protected:
    void SetUp() override
    {
        DesignAreaTest::SetUp();
        base->resize(400, 300);
        renderFlags() = RenderFlags();
        testenv::ui().reset();
    }
    void TearDown() override
    {
        renderFlags() = RenderFlags();
        DesignAreaTest::TearDown();
    }
    void setBaseColor(const QColor& c)
    {
        QPalette p = base->palette();
        p.setColor(QPalette::Window, c);
        base->setPalette(p);
    }
    TPaintBoxWW* panel(QWidget* parent, QRect r, TColor color, bool print = true)
    {
        auto* p = element<TPaintBoxWW>(parent, 6, r);
        p->Color = color;
        p->PrintFlg = print;
        return p;
    }
    bool loadKit()
    {
        return testenv::loadImagingModule();
    }
    QString solidPhoto(const QString& name, const QColor& c, int w = 160, int h = 120)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(c);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(img.save(path, "JPG", 95));
        return path;
    }
    QImage render(int dpi, QColor background = Qt::gray)
    {
        // The page size plus 120 pixels on each axis, so that fill past the page can be checked.
        // The background colour marks whatever PrintForm leaves untouched.
        const QSize size = RenderPageSize(dpi) + QSize(120, 120);
        QImage img(size, QImage::Format_RGB32);
        img.fill(background);
        QPainter p(&img);
        PrintForm(p, dpi);
        return img;
    }
    QTemporaryDir dir;
};

bool sameColor(QRgb a, QColor b, int tol = 24)
{
    return std::abs(qRed(a) - b.red()) <= tol && std::abs(qGreen(a) - b.green()) <= tol &&
           std::abs(qBlue(a) - b.blue()) <= tol;
}

TEST_F(PageRenderTest, ElementsLandAtTheirScaledPlaceAndChildrenAreClippedToTheirParents)
{
    // The blue outer panel covers 40–140 x 40–100. Its green child starts at 120 on the page and
    // would reach 180, so 20 pixels of it hang outside the parent.
    TPaintBoxWW* outer = panel(base, QRect(40, 40, 100, 60), TColor(0xFF0000));       // blue
    panel(outer, QRect(80, 10, 60, 20), TColor(0x00FF00));                              // green, overhangs
    auto* line = element<TLineNW>(base, 4, QRect(40, 200, 200, 9));
    line->PrintFlg = true;
    line->LineWidth = 3;
    for (int dpi : {96, 192, 300}) {
        const double c = dpi / 96.0;
        const QImage img = render(dpi, Qt::white);
        // Design coordinates are scaled by dpi / 96 before the pixel is read, so the same probe
        // points work at every resolution.
        auto px = [&](double x, double y) { return img.pixel(int(x * c), int(y * c)); };
        EXPECT_TRUE(sameColor(px(50, 50), Qt::blue)) << dpi;
        EXPECT_TRUE(sameColor(px(130, 55), Qt::green)) << dpi;
        // The part of the green panel outside its parent is not drawn.
        EXPECT_TRUE(sameColor(px(150, 55), Qt::white)) << dpi;
        // The line through the middle of its box, in its colour.
        EXPECT_TRUE(sameColor(px(100, 204.5), Qt::black)) << dpi;
        EXPECT_TRUE(sameColor(px(100, 198), Qt::white)) << dpi;
    }
}

TEST_F(PageRenderTest, ColouredBaseIsFilledPastThePrintableAreaAndAWhiteOneIsNot)
{
    setBaseColor(QColor(255, 255, 0));
    const int dpi = 300;
    const QSize page = RenderPageSize(dpi);
    QImage img = render(dpi);
    // At 300 dpi the yellow base still shows 99 pixels past both page edges but not 101 past them,
    // where the gray background remains. A white base is not filled at all.
    EXPECT_TRUE(sameColor(img.pixel(page.width() + 99, page.height() + 99), QColor(255, 255, 0)));
    EXPECT_TRUE(sameColor(img.pixel(page.width() + 101, 10), Qt::gray));
    EXPECT_TRUE(sameColor(img.pixel(10, page.height() + 101), Qt::gray));
    setBaseColor(Qt::white);
    img = render(dpi);
    EXPECT_TRUE(sameColor(img.pixel(10, 10), Qt::gray));
}

TEST_F(PageRenderTest, UnprintedElementsAreLeftOutOfPrintsButNotOutOfCapturesAndHiddenOnesOutOfBoth)
{
    panel(base, QRect(10, 10, 50, 50), TColor(0x0000FF), false);  // red, not printed
    TPaintBoxWW* hidden = panel(base, QRect(100, 10, 50, 50), TColor(0xFF0000));
    hidden->hide();
    const QImage printed = render(96, Qt::white);
    EXPECT_TRUE(sameColor(printed.pixel(30, 30), Qt::white));
    // The capture includes the unprinted red panel but not the hidden one. It has the 400 x 300
    // size of the base, and it leaves RenderAllFlag cleared afterwards.
    const QImage captured = LayoutRenderCapture(96);
    ASSERT_EQ(captured.size(), QSize(400, 300));
    EXPECT_TRUE(sameColor(captured.pixel(30, 30), Qt::red));
    EXPECT_TRUE(sameColor(captured.pixel(120, 30), Qt::white));
    EXPECT_FALSE(renderFlags().RenderAllFlag);
    const QImage preview = MakeLayoutPreview(160);
    // The 400 x 300 page reduced to a long side of 160 gives 160 x 120.
    EXPECT_EQ(preview.size(), QSize(160, 120));
}

TEST_F(PageRenderTest, PrintingReadsEachPictureAgainFromItsFile)
{
    ASSERT_TRUE(loadKit());
    const QString f = solidPhoto(QStringLiteral("p.jpg"), QColor(0, 0, 200));
    auto* img = element<TImageWW>(base, 1, QRect(20, 20, 160, 120));
    img->PrintFlg = true;
    ASSERT_EQ(ImageFileLoadToCtl(img, img, f, false), ImageLoaded);
    // Gives the picture a printed width that matches its 160 pixels at 96 dpi, about 42.3 mm.
    img->WidthMiri = 160 * 25.4 / 96;
    // The file changes after the picture was placed: the screen keeps its copy, the print reads anew.
    solidPhoto(QStringLiteral("p.jpg"), QColor(200, 0, 0));
    EXPECT_TRUE(sameColor(render(96, Qt::white).pixel(100, 80), QColor(0, 0, 200)));
    renderFlags().PrintToPrinter = true;
    // At 300 dpi, pixel (300,250) maps back to about (96,80), inside the picture. With
    // PrintToPrinter set, it shows the new red file instead of the blue copy shown on screen.
    EXPECT_TRUE(sameColor(render(300, Qt::white).pixel(300, 250), QColor(200, 0, 0)));
    EXPECT_FALSE(renderFlags().PrintAbortFlag);
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
}

// Pictures read for a print wait to be drawn within a memory budget: those beyond it are let go
// after the check and read again in their turn. Each lands in its place whatever the budget.
TEST_F(PageRenderTest, PrintedPicturesBeyondTheMemoryBudgetAreReadAgainInTheirTurn)
{
    ASSERT_TRUE(loadKit());
    const QColor colours[] = {QColor(200, 0, 0), QColor(0, 170, 0), QColor(0, 0, 200),
                              QColor(200, 200, 0), QColor(0, 180, 180), QColor(190, 0, 190)};
    QList<QRect> places;
    for (int i = 0; i < 6; ++i) {
        auto* img = element<TImageWW>(base, 1, QRect(10 + (i % 3) * 120, 20 + (i / 3) * 130, 100, 100));
        img->PrintFlg = true;
        img->FileName = solidPhoto(QStringLiteral("c%1.jpg").arg(i), colours[i], 120, 120);
        img->WidthMiri = 100 * 25.4 / 96;
        places << img->geometry();
    }
    struct Case {
        const char* what;
        size_t budget;
    };
    const Case cases[] = {
        {"every picture held", kDefaultPrintPictureBudget},
        {"one picture at a time", 1},
        {"about two at a time", size_t(2) * 400 * 400 * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setPrintPictureBudget(c.budget);
        renderFlags() = RenderFlags();
        renderFlags().PrintToPrinter = true;
        const QImage img = render(300, Qt::white);
        EXPECT_FALSE(renderFlags().PrintAbortFlag);
        EXPECT_TRUE(testenv::ui().boxes.isEmpty());
        for (int i = 0; i < 6; ++i) {
            // Each picture's centre is scaled from 96 to 300 dpi before its colour is checked.
            const QPoint centre = places[i].center() * 300 / 96;
            EXPECT_TRUE(sameColor(img.pixel(centre), colours[i])) << i;
        }
    }
    setPrintPictureBudget(kDefaultPrintPictureBudget);
}

TEST_F(PageRenderTest, PictureThatCannotBeReadStopsThePrintBeforeAnythingIsDrawn)
{
    ASSERT_TRUE(loadKit());
    const QString fifo = dir.filePath(QStringLiteral("pipe.jpg"));
    // A FIFO stands in for a file whose reading would block. mkfifo must succeed, with mode 0600,
    // for the case to mean anything.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString good = solidPhoto(QStringLiteral("g.jpg"), QColor(0, 200, 0));
    struct Case {
        QString file;
        const char* what;
    };
    const Case cases[] = {
        {dir.filePath(QStringLiteral("missing.jpg")), "missing file"},
        {fifo, "a FIFO is never read (it would hang)"},
        {dir.filePath(QStringLiteral("broken.jpg")), "damaged JPEG"},
    };
    QFile broken(dir.filePath(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // An 11-byte file that the case table calls a damaged JPEG, written after the table that names
    // it.
    broken.write(QByteArray("\xFF\xD8\xFF\xE0garbage", 11));
    broken.close();
    // With a budget of one picture the bad one lies beyond what is held: it is still read before
    // anything is drawn.
    for (size_t budget : {kDefaultPrintPictureBudget, size_t(1)})
    for (const Case& c : cases) {
        SCOPED_TRACE(budget);
        setPrintPictureBudget(budget);
        testenv::ui().reset();
        renderFlags() = RenderFlags();
        // A panel that comes before both pictures. Its pixel staying white proves the print
        // stopped before anything at all was drawn.
        panel(base, QRect(0, 0, 40, 40), TColor(0x0000FF))->setObjectName(QStringLiteral("first"));
        auto* a = element<TImageWW>(base, 1, QRect(50, 50, 100, 80));
        a->PrintFlg = true;
        a->FileName = good;
        a->WidthMiri = 20;
        auto* b = element<TImageWW>(base, 1, QRect(200, 50, 100, 80));
        b->PrintFlg = true;
        b->FileName = c.file;
        b->WidthMiri = 20;
        renderFlags().PrintToPrinter = true;
        const QImage img = render(96, Qt::white);
        EXPECT_TRUE(renderFlags().PrintAbortFlag) << c.what;
        EXPECT_FALSE(testenv::ui().boxes.isEmpty()) << c.what;
        // Nothing was drawn, not even what stands before the bad picture.
        EXPECT_TRUE(sameColor(img.pixel(20, 20), Qt::white)) << c.what;
        EXPECT_TRUE(sameColor(img.pixel(100, 90), Qt::white)) << c.what;
        // The panel and both pictures are deleted so that the next case starts from an empty base.
        qDeleteAll(base->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    }
    setPrintPictureBudget(kDefaultPrintPictureBudget);
}

// A kind registered by a test: it goes before the panel step for its own elements only.
bool isMarked(const QObject* e) { return e->objectName() == QLatin1String("marked-by-test"); }
// Fills the element's target rectangle with magenta and returns true.
bool drawMarked(QPainter& p, QObject*, int, const RenderTarget& t)
{
    p.fillRect(t.rect, Qt::magenta);
    return true;
}
// Registered once during static initialisation, one place before the picture step in the render
// order, so it applies to every render in this binary.
const RenderKindRegistrar markedKind(RenderOrder::Picture - 1, "test", isMarked, drawMarked);

TEST_F(PageRenderTest, RegisteredKindsDrawTheirOwnElementsFirstMatchWins)
{
    TPaintBoxWW* marked = panel(base, QRect(10, 10, 40, 40), TColor(0xFF0000));
    marked->setObjectName(QStringLiteral("marked-by-test"));
    panel(base, QRect(60, 10, 40, 40), TColor(0xFF0000));
    // Only the panel with the marker name is drawn by the registered kind, in magenta. The
    // unmarked panel keeps its blue (BGR 0xFF0000).
    const QImage img = render(96, Qt::white);
    EXPECT_TRUE(sameColor(img.pixel(30, 30), Qt::magenta));
    EXPECT_TRUE(sameColor(img.pixel(80, 30), Qt::blue));
    const auto& kinds = renderKinds();
    // The registered kinds must be listed in non-decreasing order.
    for (size_t i = 1; i < kinds.size(); ++i)
        EXPECT_LE(kinds[i - 1].order, kinds[i].order);
}

} // namespace

/*
 * Checks that label controls survive a save and load through the layout document format, and that
 * a stored page prints where the screen draws it. Labels placed on the fixture's base widget are
 * saved with BuildLayoutDocument and rebuilt by read, which parses the bytes and builds a widget
 * tree; captions, flags and geometry are then compared. A stored page is rendered at 96 dpi and
 * into a PDF at 360 dpi, the PDF is rasterized back at 96 dpi with pdftoppm, and each label's ink
 * box is compared. The last test runs layoutdump as a separate process and compares whole-page ink
 * extents.
 */
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "layout/designarea_fixture.h"
#include "design/labelcontrol.h"
#include "designchildren.h"
#include "layout/document/layoutio.h"
#include "layout/render/pagerender.h"
#include "pixels.h"
#include "testenv.h"

namespace {

// Bounding box that pixels::inkBox finds inside area of img, with 128 passed through; a null
// result fails the assertions that follow it.
QRect dark(const QImage& img, const QRect& area) { return pixels::inkBox(img, area, 128); }

} // namespace

class LabelDocument : public DesignAreaTest {
protected:
    // Uses EXPECT rather than ASSERT, so a failed load or build still returns root, possibly null,
    // and every caller ASSERTs on it.
    std::unique_ptr<QWidget> read(const QByteArray& bytes)
    {
        LoadedLayout doc;
        QString detail;
        EXPECT_EQ(LoadLayoutBytes(bytes, &doc, &detail), LoadError::None) << qPrintable(detail);
        PageBuildInput in;
        in.designSize = base->size();
        // Matches the paperOffset given to LayoutSaveInput in the round-trip test, which compares
        // geometry() exactly.
        in.paperOffset = QPoint(6, 5);
        std::unique_ptr<QWidget> root;
        // counter and messages are outputs of BuildLayoutPage that no test here checks.
        int counter = 0;
        QStringList messages;
        EXPECT_TRUE(BuildLayoutPage(doc, in, &root, &counter, &messages, &detail)) << qPrintable(detail);
        return root;
    }
    // Adds a label child of base with the given geometry and caption; across picks the identifier
    // string and is stored in TateYokoKbn, which the tests count as across when true and down when
    // false.
    TLabelNW* label(QRect r, const QString& text, bool across)
    {
        auto* l = element<TLabelNW>(base, 2, r, across ? "CT000000001" : "CT000000002");
        // The chained assignment sets all five flags to true.
        l->ScaleFlg = l->FrameKbn = l->PrintFlg = l->TateVisible = l->YokoVisible = true;
        l->Font.Name = QStringLiteral("IPAPGothic");
        l->FSize = 12;
        l->setCanvasDpi(96);
        l->TateYokoKbn = across;
        l->setCaption(text);
        return l;
    }
};

TEST_F(LabelDocument, LabelsGoThroughADocumentAndBack)
{
    // The caption holds a CR-LF break and mixes kana, kanji, Latin and full-width punctuation, so
    // the caption comparison covers several lines and mixed scripts.
    TLabelNW* a = label(QRect(20, 30, 200, 60), QStringLiteral("横書きの\r\n二行目 Latin、。"), true);
    a->UnderLine = true;
    a->UnderLineColor = tc::Red;
    a->Alignment = lbl::taCenter;
    TLabelNW* d = label(QRect(300, 30, 80, 300), QStringLiteral("縦書き「テスト」ー"), false);
    d->Gyoukan = 4;
    d->Layout = lbl::tlBottom;
    d->Font.Italic = true;
    LayoutSaveInput in;
    in.designCtl = base;
    in.paperOffset = QPoint(6, 5);
    auto root = read(BuildLayoutDocument(in));
    ASSERT_TRUE(root);
    // The loop pairs back[0] with a and back[1] with d, so the rebuilt children must come back in
    // creation order.
    const QList<TLabelNW*> back = designChildrenOf<TLabelNW>(root.get());
    ASSERT_EQ(back.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const TLabelNW* s = i == 0 ? a : d;
        const TLabelNW* r = back[i];
        EXPECT_EQ(r->caption(), s->caption()) << i;
        EXPECT_EQ(r->TateYokoKbn, s->TateYokoKbn) << i;
        EXPECT_EQ(r->Gyoukan, s->Gyoukan) << i;
        EXPECT_EQ(r->UnderLine, s->UnderLine) << i;
        EXPECT_EQ(r->UnderLineColor, s->UnderLineColor) << i;
        EXPECT_EQ(r->Alignment, s->Alignment) << i;
        EXPECT_EQ(r->Layout, s->Layout) << i;
        EXPECT_EQ(r->Font.Italic, s->Font.Italic) << i;
        EXPECT_EQ(r->FSize, s->FSize) << i;
        EXPECT_EQ(r->geometry(), s->geometry()) << i;
    }
}

// A page written by the program's own writer (tools/labelview --save): labels across and down in
// kana, kanji, Latin letters and punctuation.
TEST_F(LabelDocument, FixturePrintsWithTheScreensLineBreaks)
{
    QFile f(testenv::fixturesDir() + QStringLiteral("/labels.cp2"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    auto root = read(f.readAll());
    ASSERT_TRUE(root);
    const QList<TLabelNW*> labels = designChildrenOf<TLabelNW>(root.get());
    ASSERT_GE(labels.size(), 4);
    int across = 0, down = 0, wrapped = 0;
    for (TLabelNW* l : labels) {
        (l->TateYokoKbn ? across : down) += 1;
        // The image only gives the painter a device; the test uses the returned line list.
        QImage screen(l->width(), l->height(), QImage::Format_RGB32);
        QPainter sp(&screen);
        const QStringList onScreen = l->TateYokoKbn ? LabelTextOutYoko(l, sp, 96, LabelTarget{})
                                                    : LabelTextOutTate(l, sp, 96, LabelTarget{});
        sp.end();
        QImage paper(8, 8, QImage::Format_RGB32);
        QPainter pp(&paper);
        // The printer pass at 360 dpi must split the caption into the same lines as the 96 dpi
        // screen pass.
        const LabelTarget printer{false, l->geometry().topLeft(), true};
        const QStringList printed = l->TateYokoKbn ? LabelTextOutYoko(l, pp, 360, printer) : LabelTextOutTate(l, pp, 360, printer);
        EXPECT_EQ(printed, onScreen) << qPrintable(l->caption());
        // The bool adds as 0 or 1; at least two wrapped labels are required so the line comparison
        // covers breaks.
        wrapped += onScreen.size() > 1;
    }
    EXPECT_GE(across, 1);
    EXPECT_GE(down, 1);
    EXPECT_GE(wrapped, 2);
    // On the page, as it is printed.
    SwapInPage(root.get(), base, 0);

    // Printed into a PDF at 360 dpi and read back at 96: each label's ink where the screen has it.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // The skip comes after the line-break checks, so those still run without pdftoppm.
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    {
        // The scope ends the painter and writer, which finishes the PDF before pdftoppm reads it.
        QPdfWriter w(pdf);
        w.setResolution(360);
        // Converts base's 96 dpi pixel size to millimetres; a 960 px width gives 960 / 96 * 25.4 =
        // 254 mm.
        w.setPageSize(QPageSize(QSizeF(base->width() / 96.0 * 25.4, base->height() / 96.0 * 25.4), QPageSize::Millimeter));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&w);
        // The global flag is set only around the PDF render and reset before the 96 dpi screen
        // render below.
        renderFlags().PrintToPrinter = true;
        PageRender(base, p, 360);
        renderFlags().PrintToPrinter = false;
    }
    QImage screen(base->size(), QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        QPainter p(&screen);
        PageRender(base, p, 96);
    }
    QProcess proc;
    // -singlefile writes page.png with no page-number suffix, the name read back below.
    proc.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                          dir.filePath(QStringLiteral("page"))});
    ASSERT_TRUE(proc.waitForFinished(60000));
    QImage printed(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(printed.isNull());
    for (TLabelNW* l : labels) {
        // The printed box is searched in the label rectangle grown by 2 px per side, so ink just
        // outside it still counts.
        const QRect s = dark(screen, l->geometry()), p = dark(printed, l->geometry().adjusted(-2, -2, 2, 2));
        ASSERT_FALSE(s.isNull()) << qPrintable(l->caption());
        ASSERT_FALSE(p.isNull()) << qPrintable(l->caption());
        // The printer's font is 50/48 of the screen's in proportion (whole pixels at each dpi).
        EXPECT_NEAR(p.left(), s.left(), 6) << qPrintable(l->caption());
        EXPECT_NEAR(p.top(), s.top(), 6) << qPrintable(l->caption());
        // The tolerance is 8% plus 4 px; a 200 px wide screen box allows a 20 px difference.
        EXPECT_NEAR(p.width(), s.width(), 0.08 * s.width() + 4) << qPrintable(l->caption());
        EXPECT_NEAR(p.height(), s.height(), 0.08 * s.height() + 4) << qPrintable(l->caption());
    }
}

// The fixture printed through the program's print path by layoutdump: the labels' ink on paper has
// the extent of the screen drawing of the same page.
TEST(LabelDocumentPrint, LayoutdumpPrintsTheFixtureAsDrawn)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    QTemporaryDir dir;
    const QString doc = testenv::fixturesDir() + QStringLiteral("/labels.cp2");
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    const QString png = dir.filePath(QStringLiteral("labels.png"));
    // Returns layoutdump's exit code, or -1 if it does not finish within 120 seconds.
    auto run = [](const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layoutdump"), args);
        return p.waitForFinished(120000) ? p.exitCode() : -1;
    };
    // Both runs read the same document: one writes a PDF, the other a PNG at 96 dpi.
    ASSERT_EQ(run({doc, QStringLiteral("--pdf"), pdf}), 0);
    ASSERT_EQ(run({doc, QStringLiteral("--png"), png, QStringLiteral("96")}), 0);
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-singlefile"),
                                         QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("raster"))});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QImage printed = QImage(dir.filePath(QStringLiteral("raster.png"))).convertToFormat(QImage::Format_RGB32);
    const QImage drawn = QImage(png).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(printed.isNull());
    ASSERT_FALSE(drawn.isNull());
    // Whole-page ink boxes are compared, with a tolerance of 6% plus 4 px; a 500 px wide box
    // allows 34 px.
    const QRect pi = dark(printed, printed.rect()), di = dark(drawn, drawn.rect());
    ASSERT_FALSE(pi.isNull());
    ASSERT_FALSE(di.isNull());
    EXPECT_NEAR(pi.width(), di.width(), 0.06 * di.width() + 4);
    EXPECT_NEAR(pi.height(), di.height(), 0.06 * di.height() + 4);
}

#include "design/labelcontrol.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "pixels.h"

#include "common/libprint.h"

using pixels::blank;
using pixels::inkBox;

namespace {

GdiText ipaGothic(int em) { return GdiText(GdiFont{QStringLiteral("IPAGothic"), -em}); }

// A label of the given pixel size on the design base of a 100 % zoom at 96 dpi.
struct LabelHost {
    QWidget host;
    TLabelNW* label = new TLabelNW(&host);
    LabelHost(int w, int h, const QString& text, bool across = true)
    {
        label->ScaleFlg = true;
        label->setCanvasDpi(96);
        label->Font.Name = QStringLiteral("IPAGothic");
        label->FSize = 15;  // 20 pixels at 96 dpi
        label->setGeometry(0, 0, w, h);
        label->setCaption(text);
        label->TateYokoKbn = across;
    }
    QImage ownPaint()
    {
        QImage img = blank(label->width(), label->height());
        QPainter p(&img);
        label->Paint(p);
        return img;
    }
};

} // namespace

TEST(LabelWrap, AcrossByCodePoints)
{
    const GdiText t = ipaGothic(20);  // full-width 20 pixels, half-width 10
    const struct {
        QString line;
        double limit;
        QStringList pieces;
    } cases[] = {
        {QStringLiteral("あいうえお"), 45, {QStringLiteral("あい"), QStringLiteral("うえ"), QStringLiteral("お")}},
        {QStringLiteral("あいうえお"), 40, {QStringLiteral("あい"), QStringLiteral("うえ"), QStringLiteral("お")}},
        {QStringLiteral("あいうえお"), 39.9, {QStringLiteral("あ"), QStringLiteral("い"), QStringLiteral("う"), QStringLiteral("え"), QStringLiteral("お")}},
        {QStringLiteral("abあc"), 30, {QStringLiteral("ab"), QStringLiteral("あc")}},
        // A character wider than the limit stands alone; the line never starts with an empty piece.
        {QStringLiteral("あい"), 5, {QStringLiteral("あ"), QStringLiteral("い")}},
        {QString(), 100, {QString()}},
        {QStringLiteral("abc"), 1000, {QStringLiteral("abc")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapAcross(c.line, t, c.limit), c.pieces) << qPrintable(c.line) << " " << c.limit;
}

// Exif values break at blanks; a word wider than the limit breaks after its hyphens, slashes,
// separators, dots and underscores, and between characters only where a part of it is still wider;
// text without such places (Japanese) wraps as any label does. IPAGothic at 20 pixels: Latin letters
// 10 pixels wide.
TEST(LabelWrap, AtWordsBeforeInsideThem)
{
    const GdiText t = ipaGothic(20);
    const QString lens = QStringLiteral(" EF16-35mm f/2.8L II USM");
    const struct {
        QString line;
        double limit;
        QStringList pieces;
    } cases[] = {
        {lens, 1000, {lens}},
        {lens, 200, {QStringLiteral(" EF16-35mm f/2.8L II"), QStringLiteral("USM")}},
        // One letter short of 「II」: the line breaks before it, not inside it.
        {lens, 190, {QStringLiteral(" EF16-35mm f/2.8L"), QStringLiteral("II USM")}},
        {lens, 100, {QStringLiteral(" EF16-35mm"), QStringLiteral("f/2.8L II"), QStringLiteral("USM")}},
        // A word wider than the limit breaks after its hyphen.
        {lens, 80, {QStringLiteral(" EF16-"), QStringLiteral("35mm"), QStringLiteral("f/2.8L"), QStringLiteral("II USM")}},
        // A file name breaks after its underscores and dots, not between the letters of its parts.
        {QStringLiteral(" P1012345_edit_01.jpg"), 100, {QStringLiteral(" P1012345_"), QStringLiteral("edit_01."), QStringLiteral("jpg")}},
        {QStringLiteral(" Olympus.jpg"), 100, {QStringLiteral(" Olympus."), QStringLiteral("jpg")}},
        {QStringLiteral(" IMG_0417.jpg"), 80, {QStringLiteral(" IMG_"), QStringLiteral("0417.jpg")}},
        // A part still wider than the limit breaks where the limit falls.
        {QStringLiteral(" P1012345_edit.jpg"), 60, {QStringLiteral(" P1012"), QStringLiteral("345_"), QStringLiteral("edit."), QStringLiteral("jpg")}},
        {QStringLiteral("あいうえお"), 45, {QStringLiteral("あい"), QStringLiteral("うえ"), QStringLiteral("お")}},
        {QStringLiteral(" "), 5, {QStringLiteral(" ")}},
        {QString(), 100, {QString()}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapAcrossAtWords(c.line, t, c.limit), c.pieces) << qPrintable(c.line) << " " << c.limit;
    // Only Exif labels break at words.
    TLabelNW exif, plain;
    exif.ExifItem = QStringLiteral("LZ_NM");
    EXPECT_EQ(labelWrapAcross(&exif, lens, t, 190), wrapAcrossAtWords(lens, t, 190));
    EXPECT_EQ(labelWrapAcross(&plain, lens, t, 190), wrapAcross(lens, t, 190));
}

// Inside a word wider than the limit, a break falls after each of these marks as after the others,
// before a break between letters; a mark before a blank or at the end is no place of its own.
TEST(LabelWrap, AWordBreaksAfterEachOfItsMarks)
{
    const GdiText t = ipaGothic(20);
    for (const char* mark : {"-", "/", ",", ";", ".", "_", ")"}) {
        SCOPED_TRACE(mark);
        const QString m = QString::fromLatin1(mark);
        const struct {
            QString line;
            double limit;
            QStringList pieces;
        } cases[] = {
            {QStringLiteral("abcd") + m + QStringLiteral("efgh"), 60, {QStringLiteral("abcd") + m, QStringLiteral("efgh")}},
            {QStringLiteral("abcd") + m + QStringLiteral("efgh"), 1000, {QStringLiteral("abcd") + m + QStringLiteral("efgh")}},
            {QStringLiteral("abcdefg") + m, 60, {QStringLiteral("abcdef"), QStringLiteral("g") + m}},
            {QStringLiteral("abcd") + m + QStringLiteral(" efgh"), 60, {QStringLiteral("abcd") + m, QStringLiteral("efgh")}},
        };
        for (const auto& c : cases)
            EXPECT_EQ(wrapAcrossAtWords(c.line, t, c.limit), c.pieces) << qPrintable(c.line) << " " << c.limit;
    }
    // A letter is no such mark.
    EXPECT_EQ(wrapAcrossAtWords(QStringLiteral("abcdxefgh"), t, 60), (QStringList{QStringLiteral("abcdxe"), QStringLiteral("fgh")}));
}

TEST(LabelWrap, SurrogatePairsAreNeverSplit)
{
    const GdiText t = ipaGothic(20);
    const QString line = QStringLiteral("𠮷野家𠮷𠮷a𠮷");
    for (double limit : {1.0, 15.0, 25.0, 41.0}) {
        const QStringList pieces = wrapAcross(line, t, limit);
        EXPECT_EQ(pieces.join(QString()), line);
        for (const QString& piece : pieces) {
            ASSERT_FALSE(piece.isEmpty());
            EXPECT_FALSE(piece.back().isHighSurrogate());
            EXPECT_FALSE(piece.front().isLowSurrogate());
        }
        const QStringList cols = wrapDown(line, t, limit);
        EXPECT_EQ(cols.join(QString()), line);
        for (const QString& col : cols)
            EXPECT_FALSE(col.back().isHighSurrogate());
    }
}

TEST(LabelWrap, DownTakesAtLeastTwoCharactersAfterTheFirstColumn)
{
    const GdiText t = ipaGothic(20);
    const struct {
        QString line;
        double limit;
        QStringList cols;
    } cases[] = {
        // Room for one character but not two: one, then two by two.
        {QStringLiteral("あいうえお"), 25, {QStringLiteral("あ"), QStringLiteral("いう"), QStringLiteral("えお")}},
        {QStringLiteral("あいうえおか"), 25, {QStringLiteral("あ"), QStringLiteral("いう"), QStringLiteral("えお"), QStringLiteral("か")}},
        {QStringLiteral("あいうえお"), 45, {QStringLiteral("あい"), QStringLiteral("うえ"), QStringLiteral("お")}},
        {QStringLiteral("あいうえお"), 60, {QStringLiteral("あいう"), QStringLiteral("えお")}},
        // A first character longer than the limit makes one-character columns.
        {QStringLiteral("あいう"), 5, {QStringLiteral("あ"), QStringLiteral("い"), QStringLiteral("う")}},
        {QStringLiteral("ab"), 5, {QStringLiteral("a"), QStringLiteral("b")}},
        {QString(), 25, {QString()}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapDown(c.line, t, c.limit), c.cols) << qPrintable(c.line) << " " << c.limit;
}

TEST(LabelWrap, BlockOffsetsDivideTowardZero)
{
    const struct {
        int mode, extent, total, offset;
    } layout[] = {
        {lbl::tlTop, 50, 20, 2},      {lbl::tlCenter, 50, 20, 15},  {lbl::tlBottom, 50, 20, 28},
        {lbl::tlCenter, 50, 21, 14},  {lbl::tlCenter, 10, 15, -2},  // -5 / 2 is -2, not -3
        {lbl::tlCenter, 10, 17, -3},  {lbl::tlBottom, 10, 15, -7},  {lbl::tlTop, 10, 15, 2},
    };
    for (const auto& c : layout)
        EXPECT_EQ(labelLayoutOffset(c.mode, c.extent, c.total), c.offset) << c.mode << " " << c.extent << " " << c.total;

    const struct {
        int alignment, W, w, o, offset;
    } align[] = {
        {lbl::taLeftJustify, 100, 40, 0, 0},  {lbl::taLeftJustify, 100, 40, 3, 3},
        {lbl::taRightJustify, 100, 40, 0, 58}, {lbl::taRightJustify, 100, 40, 3, 61},
        {lbl::taCenter, 100, 41, 0, 29},      {lbl::taCenter, 20, 45, 1, -11},  // -25 / 2 is -12
    };
    for (const auto& c : align)
        EXPECT_EQ(labelAlignOffset(c.alignment, c.W, c.w, c.o), c.offset) << c.alignment << " " << c.w;

    const struct {
        int alignment, W, total, x0;
    } cols[] = {
        {lbl::taLeftJustify, 100, 40, 42}, {lbl::taRightJustify, 100, 40, 98},
        {lbl::taCenter, 100, 41, 70},      {lbl::taCenter, 30, 45, 38},  // (30 - 45) / 2 = -7
    };
    for (const auto& c : cols)
        EXPECT_EQ(labelFirstColumnRight(c.alignment, c.W, c.total), c.x0) << c.alignment << " " << c.total;
}

TEST(LabelOutput, TargetRectanglesRoundHalvesToEven)
{
    const struct {
        int dpi, x, y, w, h;
        QRect expected;
    } cases[] = {
        {144, 3, 5, 5, 7, QRect(QPoint(4, 8), QPoint(11, 17))},    // 4.5 -> 4, 7.5 -> 8, 12, 18
        {240, 1, 1, 5, 7, QRect(QPoint(2, 2), QPoint(14, 19))},    // 2.5 -> 2, 15, 20
        {96, 7, 9, 10, 4, QRect(7, 9, 10, 4)},
    };
    for (const auto& c : cases) {
        LabelHost lh(c.w, c.h, QString());
        lh.label->setTransparent(false);
        lh.label->setColor(tc::Black);
        QImage img = blank(60, 60);
        QPainter p(&img);
        LabelTextOut(lh.label, p, c.dpi, LabelTarget{false, QPoint(c.x, c.y), false});
        p.end();
        EXPECT_EQ(inkBox(img), c.expected) << c.dpi;
    }
}

TEST(LabelOutput, PrintedLinesBreakWhereTheScreenLinesDo)
{
    const QString text = QStringLiteral("写真の整理とレイアウト、Velmora 7.02で「縦書き」と横書きを試す。"
                                        "\nカメラ: ILCE-7M4 / f2.8 1/250s ISO 400 — 長い一行を折り返す");
    for (const QString& face : {QStringLiteral("IPAGothic"), QStringLiteral("IPAPMincho"), QStringLiteral("IPAPGothic")}) {
        for (bool across : {true, false}) {
            for (int fsize : {9, 11, 14}) {
                LabelHost lh(across ? 230 : 120, across ? 120 : 230, text, across);
                lh.label->Font.Name = face;
                lh.label->FSize = fsize;
                QImage screen = blank(lh.label->width(), lh.label->height());
                QPainter ps(&screen);
                const QStringList onScreen = across ? LabelTextOutYoko(lh.label, ps, 96, LabelTarget{})
                                                    : LabelTextOutTate(lh.label, ps, 96, LabelTarget{});
                ps.end();
                ASSERT_GT(onScreen.size(), 2);
                for (int dpi : {300, 360, 600, 1200}) {
                    QImage paper = blank(10, 10);
                    QPainter pp(&paper);
                    const QStringList printed = across
                        ? LabelTextOutYoko(lh.label, pp, dpi, LabelTarget{false, QPoint(40, 60), true})
                        : LabelTextOutTate(lh.label, pp, dpi, LabelTarget{false, QPoint(40, 60), true});
                    EXPECT_EQ(printed, onScreen) << qPrintable(face) << " across " << across << " size " << fsize << " at " << dpi;
                }
            }
        }
    }
}

TEST(LabelOutput, ColumnsRunFromRightToLeft)
{
    LabelHost lh(120, 120, QStringLiteral("一\n二"), false);
    const QImage img = lh.ownPaint();
    // Left alignment: two columns of 20 pixels, the first ending at 2 + 40, the second left of it.
    const QRect all = inkBox(img);
    const QRect first = inkBox(img, QRect(22, 0, 20, 120));
    const QRect second = inkBox(img, QRect(2, 0, 20, 120));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_GE(all.left(), 2);
    EXPECT_LE(all.right(), 42);
    // "二" has two strokes one above the other, "一" one.
    EXPECT_GT(second.height(), first.height() + 5);
}

TEST(LabelOutput, VerticalLabelSetsJapaneseCharactersInTheirColumnForms)
{
    // One character per column, so each can be looked at in its own cell.
    const QString text = QStringLiteral("漢\nA\n、\n。\n「\n」\nー");
    LabelHost lh(7 * 20 + 4, 40, text, false);
    lh.label->setCanvasDpi(96);
    const QImage img = lh.ownPaint();
    auto cellInk = [&](int column) {
        const int right = 7 * 20 + 2 - column * 20;
        return inkBox(img, QRect(right - 20, 0, 20, 40));
    };
    const QRect kanji = cellInk(0), latin = cellInk(1), comma = cellInk(2), stop = cellInk(3), open = cellInk(4),
                close = cellInk(5), bar = cellInk(6);
    for (const QRect& r : {kanji, latin, comma, stop, open, close, bar})
        ASSERT_FALSE(r.isNull());
    const int cellMidX = 10, top = 2;
    auto inCell = [&](const QRect& r, int column) { return r.translated(-(7 * 20 + 2 - (column + 1) * 20), -top); };
    EXPECT_GT(kanji.height(), 14);                 // upright and whole
    EXPECT_GT(latin.width(), latin.height());      // "A" lies on its side
    EXPECT_GT(inCell(comma, 2).center().x(), cellMidX);  // in the upper right of the cell
    EXPECT_LT(inCell(comma, 2).center().y(), 10);
    EXPECT_GT(inCell(stop, 3).center().x(), cellMidX);
    EXPECT_LT(inCell(stop, 3).center().y(), 10);
    EXPECT_GT(inCell(open, 4).center().y(), 10);   // "「" below the middle, before its text
    EXPECT_LT(inCell(close, 5).center().y(), 10);  // "」" above the middle, after its text
    EXPECT_GT(bar.height(), 3 * bar.width());      // the long vowel mark runs down
}

TEST(LabelOutput, UnderlineAlongTheBottomOrDownTheLeftEdge)
{
    for (bool across : {true, false}) {
        LabelHost lh(80, 60, QString(), across);
        lh.label->UnderLine = true;
        lh.label->UnderLineColor = tc::Red;
        const QImage own = lh.ownPaint();
        const QRect red = [&] {
            int l = INT_MAX, t = INT_MAX, r = -1, b = -1;
            for (int y = 0; y < own.height(); ++y)
                for (int x = 0; x < own.width(); ++x)
                    if (own.pixel(x, y) == qRgb(255, 0, 0)) {
                        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
                    }
            return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
        }();
        if (across)
            EXPECT_EQ(red, QRect(0, 58, 80, 1));
        else
            EXPECT_EQ(red, QRect(1, 0, 1, 60));
        // On the printer the line is half a millimetre wide, along the edge itself.
        QImage paper = blank(400, 400);
        QPainter p(&paper);
        LabelTextOut(lh.label, p, 360, LabelTarget{false, QPoint(10, 10), true});
        p.end();
        const int w = MmToPixels(360, 0.5);
        int n = 0;
        for (int y = 0; y < paper.height(); ++y)
            for (int x = 0; x < paper.width(); ++x)
                n += paper.pixel(x, y) == qRgb(255, 0, 0);
        EXPECT_GE(n, (w - 1) * 200) << across;
    }
}

TEST(LabelOutput, EmptyTextDrawsOnlyBackgroundAndFrame)
{
    LabelHost lh(50, 20, QString());
    lh.label->FrameKbn = true;
    lh.label->setTransparent(false);
    lh.label->setColor(TColor(0x00FFFF));
    const QImage img = lh.ownPaint();
    EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(49, 19), qRgb(0, 0, 0));
    for (int y = 1; y < 19; ++y)
        for (int x = 1; x < 49; ++x)
            ASSERT_EQ(img.pixel(x, y), qRgb(255, 255, 0)) << x << "," << y;
    EXPECT_TRUE(lh.label->LongString.isEmpty());
}

TEST(LabelProps, ExifOneLineMarkerNeedsTheSeparator)
{
    const struct {
        const char* item;
        bool multi;
    } cases[] = {{"MULCHEXIF~^ISO", true}, {"MULCHEXIF", false}, {"ISO", false}, {"MULCHEXIF~^WIDTHTITLE~^ISO~^SBR", true}, {"", false}};
    for (const auto& c : cases) {
        TLabelNW l;
        l.ExifItem = QString::fromUtf8(c.item);
        EXPECT_EQ(l.GetExifIs1Gyou(), c.multi) << c.item;
    }
}

TEST(LabelProps, TextChangeKeepsTheSizeAndAtFacesAreDrawnWithoutTheMark)
{
    LabelHost lh(120, 20, QStringLiteral("短い"));
    lh.label->setCaption(QStringLiteral("とても長いテキストに変えても大きさは変わらない"));
    EXPECT_EQ(lh.label->geometry(), QRect(0, 0, 120, 20));
    lh.label->Font.Name = QStringLiteral("@IPAGothic");
    EXPECT_EQ(labelGdiFont(lh.label, 96).face, QStringLiteral("IPAGothic"));
    EXPECT_EQ(lh.label->Font.Name, QStringLiteral("@IPAGothic"));
    EXPECT_EQ(labelGdiFont(lh.label, 360).height, -FontPixelsForDpi(15, 360));
}

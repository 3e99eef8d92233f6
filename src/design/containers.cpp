#include "design/containers.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "common/libprint.h"
#include "common/settings.h"
#include "platform/vclmath.h"

namespace {

int rnd(double x) { return vcl::roundInt(x); }

// Text placed by its top-left corner, as the platform's text output does.
void textAt(QPainter& p, const QFont& f, int x, int y, const QString& s)
{
    p.setFont(f);
    p.drawText(QPoint(x, y + QFontMetrics(f).ascent()), s);
}

int textWidth(const QFont& f, const QString& s) { return QFontMetrics(f).horizontalAdvance(s); }

} // namespace

// ---------------------------------------------------------------- multi-image frame

TMlImageWW::TMlImageWW(QWidget* parent) : TPaintBoxWW(parent) {}

cgeo::MlImageParams TMlImageWW::params() const
{
    cgeo::MlImageParams p;
    p.hCnt = ImageHCnt;
    p.vCnt = ImageVCnt;
    p.kousiFlg = KousiFlg;
    p.kousiMiri = KousiMiri;
    p.komaWakuFlg = KomaWakuFlg;
    p.komaWakuMiri = KomaWakuMiri;
    p.imageWidthMiri = ImageWidthMiri;
    p.imageHeightMiri = ImageHeightMiri;
    p.titleFlg = TitleFlg;
    p.titleMiri = TitleMiri;
    p.titleWakuFlg = TitleWakuFlg;
    p.titleIchi = TitleIchi;
    p.captionFlg = CaptionFlg;
    p.captionMiri = CaptionMiri;
    p.captionIchi = CaptionIchi;
    p.imageRatio = ImageRatio;
    return p;
}

// ---------------------------------------------------------------- contact sheet

TContactWW::TContactWW(QWidget* parent) : TPaintBoxWW(parent)
{
    CtlNo = 200;
    KomaCnt = 1;
    CanMoveFlg = true;
    PrintFlg = TateVisible = YokoVisible = true;
}

void TContactWW::Paint(QPainter& p)
{
    TPaintBoxWW::Paint(p);
    DrawContactFilm(this, p, QRect(), designEnvDpi(), false);
}

std::vector<TMlKomaBaseWW*> contactCellsOf(const TContactWW* sheet)
{
    std::vector<TMlKomaBaseWW*> cells(sheet ? std::max(0, sheet->KomaCnt) : 0, nullptr);
    if (!sheet)
        return cells;
    for (QObject* o : sheet->children()) {
        auto* c = qobject_cast<TMlKomaBaseWW*>(o);
        if (c && c->CtlNo == 210 && c->KomaNo >= 0 && c->KomaNo < static_cast<int>(cells.size()) && !cells[c->KomaNo])
            cells[c->KomaNo] = c;
    }
    return cells;
}

std::vector<cgeo::ContactCell> contactGeometryCells(const TContactWW* sheet)
{
    std::vector<cgeo::ContactCell> out;
    for (TMlKomaBaseWW* c : contactCellsOf(sheet)) {
        if (c)
            out.push_back({true, c->Aspect, c->Aspect2});
        else
            out.push_back({false, 0, 1.5});
    }
    return out;
}

cgeo::PerforationNumbers contactNumbersAt(const TContactWW* sheet, int dpi)
{
    if (!sheet || !sheet->KomaKankaku || dpi <= 0)
        return {};
    const cgeo::ContactGeometry g = contactGeometry(contactGeometryCells(sheet), dpi, sheet->HeightMiri);
    const int width = cgeo::contactSheetSize(g).width();
    return contactPerforationNumbers(g, width, sheet->StartKomaNo, sheet->StartParfolationNo);
}

void DrawContactFilm(const TContactWW* sheet, QPainter& p, QRect target, int dpi, bool drawCells)
{
    if (!sheet || sheet->ResizeFlg)
        return;
    const bool own = target.isNull();
    const int designDpi = designEnvDpi() > 0 ? designEnvDpi() : 96;
    const int res = own ? designDpi : dpi;
    if (res <= 0)
        return;
    const QRect rc = own ? QRect(0, 0, sheet->width(), sheet->height()) : target;
    const double r = own ? 1.0 : static_cast<double>(dpi) / designDpi;
    const int x0 = rc.x(), y0 = rc.y(), x1 = rc.x() + rc.width(), y1 = rc.y() + rc.height();

    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    GdiCanvas c(&p);
    // The base with its border.
    c.setPen(sheet->WakuColor, MmToPixels(res, 0.2));
    c.setBrush(sheet->BaseColor);
    c.rectangle(x0, y0, x1, y1);

    const cgeo::ContactGeometry g = contactGeometry(contactGeometryCells(sheet), res, sheet->HeightMiri);
    const cgeo::Perforations pf = cgeo::contactPerforations(g, x1 - x0);
    const int b08 = rnd(0.8 * g.b), bb = rnd(g.b), lowTop = rnd(2.2 * g.b + g.I);
    c.setPen(TColor(0xFFFFFF), 1);
    c.setBrush(TColor(0xFFFFFF));
    for (int m : pf.lefts) {
        c.roundRect(x0 + m, y0 + b08, x0 + m + pf.pw, y0 + b08 + bb, pf.corner, pf.corner);
        c.roundRect(x0 + m, y0 + lowTop, x0 + m + pf.pw, y0 + lowTop + bb, pf.corner, pf.corner);
    }

    // The cells, where they do not paint themselves.
    const std::vector<TMlKomaBaseWW*> cells = contactCellsOf(sheet);
    auto cellEdges = [&](const TMlKomaBaseWW* cell) {
        const QRect b = cell->geometry();
        return QRect(QPoint(x0 + rnd(b.x() * r), y0 + rnd(b.y() * r)),
                     QPoint(x0 + rnd((b.x() + b.width()) * r) - 1, y0 + rnd((b.y() + b.height()) * r) - 1));
    };
    if (drawCells) {
        for (const TMlKomaBaseWW* cell : cells) {
            if (!cell || !cell->isVisibleTo(const_cast<TContactWW*>(sheet)))
                continue;
            const QRect e = cellEdges(cell);
            c.fillRect(e.left(), e.top(), e.right() + 1, e.bottom() + 1, cell->KomaBackColor);
            if (sheet->KomaWakuPrint)
                c.frameRect(e.left(), e.top(), e.right() + 1, e.bottom() + 1, sheet->WakuColor);
        }
    }

    // The markings.
    QString face = ReadContactFontName();
    if (face.isEmpty())
        face = sheet->FontName;
    QFont numFont(face);
    numFont.setBold(true);
    numFont.setPixelSize(std::max(1, rnd(0.8 * g.b)));
    QFont nameFont(face);
    nameFont.setBold(true);
    nameFont.setPixelSize(std::max(1, rnd(0.8 * 0.8 * g.b)));
    p.setPen(sheet->FontColor.toQColor());
    p.setBackgroundMode(Qt::TransparentMode);
    const int numTop = y0 + MmToPixels(res, 0.1);
    const int nameTop = y0 + MmToPixels(res, 0.3);
    const int numBottom = y1 - QFontMetrics(numFont).height() - MmToPixels(res, 0.1);
    const int nameBottom = y1 - QFontMetrics(nameFont).height() - MmToPixels(res, 0.3);
    const int mode = sheet->InjiMode;
    if (sheet->KomaKankaku) {
        const cgeo::PerforationNumbers nums =
            contactPerforationNumbers(g, x1 - x0, sheet->StartKomaNo, sheet->StartParfolationNo);
        const double fourPitches = 4.0 * (pf.pw + pf.pg);
        for (const auto& [centre, n] : nums.marks) {
            const double cx = x0 + centre;
            const QString num = QString::number(n);
            if (mode == 1 || mode == 3) {
                textAt(p, numFont, rnd(cx - textWidth(numFont, num) / 2.0), numTop, num);
                textAt(p, nameFont, rnd(cx - fourPitches - textWidth(nameFont, sheet->FilmName) / 2.0), nameTop,
                       sheet->FilmName);
            }
            if (mode == 2 || mode == 3)
                textAt(p, numFont, rnd(cx - textWidth(numFont, num) / 2.0), numBottom, num);
            if (mode == 3) {
                const QString a = num + QStringLiteral("A");
                textAt(p, nameFont, rnd(cx - fourPitches - textWidth(nameFont, a) / 2.0), nameBottom, a);
            }
        }
    } else if (mode > 0) {
        for (size_t i = 0; i < cells.size(); ++i) {
            if (!cells[i])
                continue;
            const QRect e = cellEdges(cells[i]);
            const int cl = e.left(), cr = e.right() + 1;
            const QString num = QString::number(sheet->StartKomaNo + static_cast<int>(i));
            const int left = cl + (cr - cl) / 2 - textWidth(numFont, num) / 2;
            if (mode == 1 || mode == 3) {
                textAt(p, numFont, left, numTop, num);
                const int nw = textWidth(nameFont, sheet->FilmName);
                textAt(p, nameFont, cl - nw / 2, nameTop, sheet->FilmName);
                if (i + 1 == cells.size())
                    textAt(p, nameFont, cr - nw / 2, nameTop, sheet->FilmName);
            }
            if (mode == 2 || mode == 3)
                textAt(p, numFont, left, numBottom, num);
        }
    }
    p.restore();
}

// ---------------------------------------------------------------- photo frame

TPhoto::TPhoto(QWidget* parent) : TPaintBoxWW(parent) {}

cgeo::PhotoParams TPhoto::params() const
{
    cgeo::PhotoParams p;
    p.komaWidthMiri = KomaWidthMiri;
    p.komaHeightMiri = KomaHeightMiri;
    p.fuchiFlg = FuchiFlg;
    p.fuchiMiri = FuchiTopMiri;
    p.captionFlg = CaptionFlg;
    p.captionMiri = CaptionMiri;
    p.captionIchi = CaptionIchi;
    p.captionFuchiFlg = CaptionFuchiFlg;
    return p;
}

void TPhoto::Paint(QPainter& p)
{
    TPaintBoxWW::Paint(p);
    if (ResizeFlg)
        return;
    GdiCanvas c(&p);
    c.setPen(TColor(0x000000), 1);
    c.setBrush(FuchiColor);
    c.rectangle(0, 0, width(), height());
}

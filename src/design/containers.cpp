#include "design/containers.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "common/libprint.h"
#include "common/settings.h"
#include "platform/gditext.h"
#include "platform/vclmath.h"

namespace {

int rnd(double x) { return vcl::roundInt(x); }

// Text placed by its top-left corner, as the platform's text output does.
// The markings are drawn within their margin: no pixel of them reaches the perforation rows.
void textAt(QPainter& p, const GdiText& f, int x, int y, const QString& s, const QRect& margin)
{
    f.draw(p, x, y, s, &margin);
}

int textWidth(const GdiText& f, const QString& s) { return f.width(s); }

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
    // Numbers run on beyond the film's edge; only the film is drawn.
    p.setClipRect(rc, Qt::IntersectClip);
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

    // The markings, in fonts asked for by their character cell (ascent and descent together), so
    // that the whole height of the face, whichever face it is, is what is measured. A cell never
    // reaches past the perforations: where the margin between a row's edge and the perforation row
    // is smaller than the cell (small films at high resolutions), the cell takes that margin; and
    // each row is drawn within its margin, so that no rounding of a tiny face spills over.
    QString face = ReadContactFontName();
    if (face.isEmpty())
        face = sheet->FontName;
    const int topMargin = b08;                             // film edge to the upper perforations
    const int bottomMargin = (y1 - y0) - (lowTop + bb);    // lower perforations to the film edge
    const int margin = std::min(topMargin, bottomMargin);
    const int numInset = MmToPixels(res, 0.1), nameInset = MmToPixels(res, 0.3);
    GdiFont numSpec;
    numSpec.face = face;
    numSpec.bold = true;
    numSpec.color = sheet->FontColor;
    numSpec.height = std::max(1, std::min(rnd(0.8 * g.b), margin - numInset));
    GdiFont nameSpec = numSpec;
    nameSpec.height = std::max(1, std::min(rnd(0.8 * 0.8 * g.b), margin - nameInset));
    const GdiText numFont(numSpec), nameFont(nameSpec);
    p.setBackgroundMode(Qt::TransparentMode);
    const QRect upperMargin(x0, y0, x1 - x0, topMargin);
    const QRect lowerMargin(x0, y1 - bottomMargin, x1 - x0, bottomMargin);
    const int numTop = y0 + numInset;
    const int nameTop = y0 + nameInset;
    const int numBottom = y1 - numFont.height() - numInset;
    const int nameBottom = y1 - nameFont.height() - nameInset;
    const int mode = sheet->InjiMode;
    if (sheet->KomaKankaku) {
        const cgeo::PerforationNumbers nums =
            contactPerforationNumbers(g, x1 - x0, sheet->StartKomaNo, sheet->StartParfolationNo);
        const double fourPitches = 4.0 * (pf.pw + pf.pg);
        for (const auto& [centre, n] : nums.marks) {
            const double cx = x0 + centre;
            const QString num = QString::number(n);
            if (mode == 1 || mode == 3) {
                textAt(p, numFont, rnd(cx - textWidth(numFont, num) / 2.0), numTop, num, upperMargin);
                textAt(p, nameFont, rnd(cx - fourPitches - textWidth(nameFont, sheet->FilmName) / 2.0), nameTop,
                       sheet->FilmName, upperMargin);
            }
            if (mode == 2 || mode == 3)
                textAt(p, numFont, rnd(cx - textWidth(numFont, num) / 2.0), numBottom, num, lowerMargin);
            if (mode == 3) {
                const QString a = num + QStringLiteral("A");
                textAt(p, nameFont, rnd(cx - fourPitches - textWidth(nameFont, a) / 2.0), nameBottom, a, lowerMargin);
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
                textAt(p, numFont, left, numTop, num, upperMargin);
                const int nw = textWidth(nameFont, sheet->FilmName);
                textAt(p, nameFont, cl - nw / 2, nameTop, sheet->FilmName, upperMargin);
                if (i + 1 == cells.size())
                    textAt(p, nameFont, cr - nw / 2, nameTop, sheet->FilmName, upperMargin);
            }
            if (mode == 2 || mode == 3)
                textAt(p, numFont, left, numBottom, num, lowerMargin);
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

// ---------------------------------------------------------------- drawing at any resolution

namespace {

QList<const TMlKomaBaseWW*> partsOf(const QWidget* container, int kind)
{
    QList<const TMlKomaBaseWW*> out;
    for (const QObject* o : container->children())
        if (auto* b = qobject_cast<const TMlKomaBaseWW*>(o); b && b->CtlNo == kind)
            out << b;
    return out;
}

const TMlKomaBaseWW* innerBaseOf(const TMlKomaBaseWW* outer)
{
    for (const QObject* o : outer->children())
        if (auto* b = qobject_cast<const TMlKomaBaseWW*>(o); b && b->CtlNo == 131)
            return b;
    return nullptr;
}

bool shownIn(const QWidget* part, const QWidget* container) { return !part->isHidden() && part->isVisibleTo(const_cast<QWidget*>(container)); }

} // namespace

void DrawMlImageFrame(const TMlImageWW* f, QPainter& p, QPoint origin, int dpi, const CellPicturePainter& picture)
{
    if (!f || dpi <= 0)
        return;
    const cgeo::MlImageParams prm = f->params();
    GdiCanvas c(&p);
    const QRect all(origin, cgeo::mlImageSize(prm, dpi));
    c.fillRect(all.left(), all.top(), all.left() + all.width(), all.top() + all.height(), f->Color);
    auto fill = [&](QRect r, TColor col) {
        r.translate(origin);
        c.fillRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), col);
        return r;
    };
    for (const TMlKomaBaseWW* t : partsOf(f, 110))
        if (shownIn(t, f))
            fill(cgeo::mlImageTitleRect(prm, dpi), t->Color);
    for (const TMlKomaBaseWW* cap : partsOf(f, 120)) {
        if (!shownIn(cap, f))
            continue;
        const bool merged = cap->LTControl && (cap->HCount > 0 || cap->VCount > 0);
        fill(cgeo::mlImageCaptionRect(prm, dpi, cap->Gyou, cap->Retu, merged ? std::max(1, cap->HCount) : 1,
                                      merged ? std::max(1, cap->VCount) : 1),
             cap->Color);
    }
    for (const TMlKomaBaseWW* outer : partsOf(f, 130)) {
        if (!shownIn(outer, f))
            continue;
        const bool merged = outer->LTControl && (outer->HCount > 0 || outer->VCount > 0);
        const QRect o = cgeo::mlImageOuterRect(prm, dpi, outer->Gyou, outer->Retu,
                                               merged ? std::max(1, outer->HCount) : 1,
                                               merged ? std::max(1, outer->VCount) : 1);
        const QRect od = fill(o, outer->Color);
        if (const TMlKomaBaseWW* in = innerBaseOf(outer)) {
            const QRect ir = cgeo::mlImageInnerRect(prm, dpi, o.size()).translated(od.topLeft() - origin);
            const QRect id = fill(ir, in->Color);
            if (picture && in->KomaImage && shownIn(in->KomaImage, f)) {
                p.save();
                p.setClipRect(id);
                picture(p, in->KomaImage, id);
                p.restore();
            }
        }
    }
    for (int kind : {141, 142}) {
        for (const TMlKomaBaseWW* piece : partsOf(f, kind)) {
            auto* lt = qobject_cast<const TMlKomaBaseWW*>(piece->LeftTopKoma.data());
            if (!lt || !shownIn(piece, f))
                continue;
            fill(kind == 141 ? cgeo::mlImageLatticeV(prm, dpi, piece->Retu, lt->Gyou, std::max(1, lt->VCount))
                             : cgeo::mlImageLatticeH(prm, dpi, piece->Gyou, lt->Retu, std::max(1, lt->HCount)),
                 piece->Color);
        }
    }
}

void DrawPhotoFrame(const TPhoto* ph, QPainter& p, QPoint origin, int dpi, const CellPicturePainter& picture)
{
    if (!ph || dpi <= 0)
        return;
    const cgeo::PhotoPx x = cgeo::photoPixels(ph->params(), dpi, QSize(1, 1));
    const QRect all(origin, cgeo::photoSize(x, ph->CaptionIchi));
    GdiCanvas c(&p);
    c.setPen(TColor(0x000000), 1);
    c.setBrush(ph->FuchiColor);
    c.rectangle(all.left(), all.top(), all.left() + all.width(), all.top() + all.height());
    for (const TMlKomaBaseWW* cell : partsOf(ph, 310)) {
        const QRect r = cgeo::photoKomaRect(x, ph->CaptionIchi).translated(origin);
        c.fillRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), cell->KomaBackColor);
        if (picture && cell->KomaImage) {
            p.save();
            p.setClipRect(r);
            picture(p, cell->KomaImage, r);
            p.restore();
        }
    }
    if (ph->CaptionFlg)
        for (const TMlKomaBaseWW* cap : partsOf(ph, 320)) {
            const QRect r = cgeo::photoCaptionRect(x, ph->CaptionIchi, ph->CaptionFuchiFlg).translated(origin);
            c.fillRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), cap->Color);
        }
}

void DrawContactCells(const TContactWW* s, QPainter& p, QPoint origin, int dpi, const CellPicturePainter& picture)
{
    if (!s || dpi <= 0)
        return;
    // The cells as they lie on the design base, scaled to the target like the film's rectangle.
    const int designDpi = designEnvDpi() > 0 ? designEnvDpi() : 96;
    const double k = static_cast<double>(dpi) / designDpi;
    GdiCanvas c(&p);
    for (const TMlKomaBaseWW* cell : contactCellsOf(s)) {
        if (!cell || !shownIn(cell, s))
            continue;
        const QRect b = cell->geometry();
        const QRect r(QPoint(origin.x() + rnd(b.x() * k), origin.y() + rnd(b.y() * k)),
                      QPoint(origin.x() + rnd((b.x() + b.width()) * k) - 1, origin.y() + rnd((b.y() + b.height()) * k) - 1));
        c.fillRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), cell->KomaBackColor);
        if (picture && cell->KomaImage) {
            p.save();
            p.setClipRect(r);
            picture(p, cell->KomaImage, r);
            p.restore();
        }
        if (s->KomaWakuPrint)
            c.frameRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height(), s->WakuColor);
    }
}

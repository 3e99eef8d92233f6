/*
 * Label editing helpers: turning a label a quarter turn about its centre, copying one label's text
 * attributes to the other selected labels, and the character codes and overhangs of a text's first
 * and last characters. Copying turns the target when the orientations differ and then refits its
 * text.
 */
#include "layout/editing/labeledit.h"

#include <QStringEncoder>

#include "layout/page/designstate.h"
#include "layout/page/bounds.h"
#include "layout/page/selection.h"
#include "platform/vclmath.h"

namespace {

DesignState& ds() { return designState(); }

// A zero or negative design zoom counts as 100 percent.
int zoomPercent() { return ds().DesignZoom > 0 ? ds().DesignZoom : 100; }

unsigned charCode(const QString& ch)
{
    if (ch.isEmpty())
        return 0;
    // Characters with a one- or two-byte Shift_JIS form get that code (two bytes as first * 256 +
    // second, e.g. "A" gives 65); any other character gets its Unicode code point, combining a
    // surrogate pair.
    QStringEncoder enc("Shift_JIS", QStringConverter::Flag::Stateless);
    const QByteArray b = enc.encode(ch);
    if (!enc.hasError() && b.size() == 2)
        return unsigned(uchar(b[0])) * 256 + uchar(b[1]);
    if (!enc.hasError() && b.size() == 1)
        return uchar(b[0]);
    return ch.size() == 2 ? QChar::surrogateToUcs4(ch[0], ch[1]) : ch[0].unicode();
}

} // namespace

QRect labelTurnedRect(const QRect& r)
{
    const int W = r.width(), H = r.height();
    // Width and height swap about the centre, e.g. 100 by 40 at (0, 0) becomes 40 by 100 at (30,
    // -30).
    return QRect(r.left() + W / 2 - H / 2, r.top() + H / 2 - W / 2, H, W);
}

void LabelTurn(TLabelNW* l)
{
    if (!l)
        return;
    l->setGeometry(labelTurnedRect(l->geometry()));
    CtlMiriUpdate(l, l->canvasDpi());
    CtlHintUpdate(l);
    // Resize handles and status are refreshed only when the turned label is the current element.
    CtlSelect(l);
    if (ds().CurrentCtl == l) {
        ResizeHandlesForKind(l);
        CtlStatusShow(l);
    }
}

void CopyLabelAttributes(const TLabelNW* s, TLabelNW* t, int dpi)
{
    if (!s || !t)
        return;
    t->setCaption(s->caption());
    t->FSize = s->FSize;
    t->setAlignment(s->Alignment);
    t->setLayout(s->Layout);
    t->UnderLine = s->UnderLine;
    t->UnderLineColor = s->UnderLineColor;
    t->Font = s->Font;
    // The canvas dpi follows the zoom, e.g. 96 at 200 percent gives 192.
    t->setCanvasDpi(vcl::mulDiv(dpi, zoomPercent(), 100));
    if (t->TateYokoKbn != s->TateYokoKbn) {
        // The label is turned before its TateYokoKbn is copied, and its text is refitted only
        // after the turn.
        LabelTurn(t);
        t->TateYokoKbn = s->TateYokoKbn;
    }
    LabelFitText(t, true);
    t->setColor(s->color());
    t->setTransparent(s->transparent());
    t->Gyoukan = s->Gyoukan;
    t->Format = s->Format;
    t->update();
}

void LabelAttrsApplyAll(QObject* parent, const TLabelNW* source, int dpi)
{
    forEachSelected<TLabelNW>(parent, [&](TLabelNW* l) {
        // The source label is itself selected but is skipped.
        if (l != source)
            CopyLabelAttributes(source, l, dpi);
    });
}

unsigned GetFirstCharCode(const QString& text)
{
    const QStringList cps = splitCodePoints(text);
    // Empty text gives 0.
    return cps.isEmpty() ? 0 : charCode(cps.first());
}

unsigned GetLastCharCode(const QString& text)
{
    const QStringList cps = splitCodePoints(text);
    return cps.isEmpty() ? 0 : charCode(cps.last());
}

int GetFirstCharOverhang(const GdiText& t, const QString& text) { return t.leftOverhang(text); }
int GetLastCharOverhang(const GdiText& t, const QString& text) { return t.rightOverhang(text); }

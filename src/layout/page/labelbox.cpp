#include "layout/page/labelbox.h"

#include "common/settings.h"
#include "layout/page/bounds.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"
#include "platform/vclmath.h"

namespace {

DesignState& ds() { return designState(); }

int zoomPercent() { return ds().DesignZoom > 0 ? ds().DesignZoom : 100; }
int scaled(int n) { return vcl::roundInt(n * zoomPercent() / 100.0); }

// The colour a parent shows behind a new label, when it is one whose colour a label is checked against.
bool parentBackColor(const QWidget* parent, TColor* out)
{
    if (!parent)
        return false;
    if (const auto* pb = qobject_cast<const TPaintBoxWW*>(parent)) {
        *out = pb->Color;
        return true;
    }
    if (parent == ds().DesignCtl || parent == ds().PaperPanel) {
        *out = TColor::fromQColor(parent->palette().color(parent->backgroundRole()));
        return true;
    }
    return false;
}

// A white colour on a white parent becomes black and a black one on black white.
TColor swapAgainst(TColor c, const QWidget* parent)
{
    TColor back;
    if (!parentBackColor(parent, &back) || back != c)
        return c;
    if (c == tc::White)
        return tc::Black;
    if (c == tc::Black)
        return tc::White;
    return c;
}

// The handles and status of a label that changed its box.
void refreshSelected(TLabelNW* l)
{
    if (l->GetFocusFlg)
        CtlSelect(l);
    if (ds().CurrentCtl == l) {
        ResizeHandlesForKind(l);
        CtlStatusShow(l);
    }
}

} // namespace

TColor LabelColorAgainstParent(TColor c, const QWidget* parent) { return swapAgainst(c, parent); }

TLabelNW* LabelCtlNew(QWidget* parent, int& x, int& y, const ElementHandlers& h, int snap, int maxLength, bool editKbn)
{
    InstallDesignEnv();
    if (!parent)
        return nullptr;
    auto* l = new TLabelNW(parent);
    NewElementPlace(l, l, parent, 2);
    l->Font.Name = ReadLabelFontName();
    l->FSize = ReadLabelFontSize();
    l->Font.Size = l->FSize;
    l->Font.Color = swapAgainst(ReadLabelFontColor(), parent);
    l->UnderLineColor = swapAgainst(ReadExifULineColor(), parent);
    const int layout = ReadLabelLayout();
    l->Layout = layout == 0 ? lbl::tlTop : layout == 1 ? lbl::tlCenter : lbl::tlBottom;
    const int align = ReadLabelAlignment();
    l->Alignment = align == 0 ? lbl::taLeftJustify : align == 1 ? lbl::taRightJustify : lbl::taCenter;
    l->Font.Bold = l->Font.Italic = l->Font.StrikeOut = false;
    l->setColor(ReadLabelBackColor());
    l->UnderLine = ReadExifULine();
    l->TateYokoKbn = true;
    l->Gyoukan = 0;
    l->setTransparent(ReadLabelTransparent());
    l->FM_NO = l->PM_NO = 0;
    l->KM_NM.clear();
    l->ItemCord = 0;
    l->AutoSize = false;
    l->CanMoveFlg = true;
    l->Template = false;
    l->WordWrap = true;
    l->EditKbn = editKbn;
    l->MaxLength = maxLength;
    l->PrintFlg = l->ScaleFlg = l->FrameKbn = l->TateVisible = l->YokoVisible = true;
    l->Shadow = false;
    l->Mouse = h.mouse;
    ds().CurrentCtl = l;
    l->setCanvasDpi(DesignDpi());
    if (snap == 1) {
        const QPoint p = DropPointGet(x, y);
        x = p.x();
        y = p.y();
    }
    l->setGeometry(x, y, scaled(120), scaled(20));
    l->OldRect = TRectI::of(l->geometry());
    CtlMiriUpdate(l, DesignDpi());
    MoveHandleEventsSet(l, h.mouse);
    l->setCaption(QStringLiteral("Caption"));
    l->show();
    CtlHintUpdate(l);
    return l;
}

QSize labelFitSize(bool across, QSize current, int cx, int cy)
{
    const int a = vcl::roundInt(cy * 1.2), b = vcl::roundInt(cx * 1.2);
    const int w = across ? b : a, h = across ? a : b;
    return QSize(std::max(current.width(), w), std::max(current.height(), h));
}

QSize labelFittedSizeAt(const TLabelNW* l, int dpi, QSize current)
{
    const GdiText t(labelGdiFont(l, dpi));
    const QStringList lines = labelLines(l->GetLabelText());
    double cx = 0;
    for (const QString& line : lines)
        cx = std::max(cx, TLabelNW::GetTextWidth(t, line));
    const int cy = t.height() * int(lines.size());
    return labelFitSize(l->TateYokoKbn, current, vcl::roundInt(cx), cy);
}

QSize labelFittedSize(const TLabelNW* l) { return labelFittedSizeAt(l, l->canvasDpi(), l->geometry().size()); }

void LabelFitText(TLabelNW* l)
{
    if (!l)
        return;
    const QSize s = labelFittedSize(l);
    if (s != l->geometry().size())
        l->setGeometry(QRect(l->geometry().topLeft(), s));
    CtlMiriUpdate(l, DesignDpi());
    CtlHintUpdate(l);
    refreshSelected(l);
}

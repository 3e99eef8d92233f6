/*
 * Applies one text attribute or colour to the selected elements below a start element. The label
 * setters share forSelectedLabels, which walks the selected labels through forEachSelected and
 * skips those the test rejects. It changes each remaining label, then marks the label, the
 * document and, for kinds 111, 121 and 321, the label's container as changed. The background and
 * frame colour setters walk the windowed controls with forEachWindowed and check the focus flag
 * themselves.
 */
#include "layout/editing/selsetters.h"

#include "design/containers.h"
#include "design/labelcontrol.h"
#include "layout/page/designstate.h"
#include "layout/editing/labeledit.h"

namespace {

// Applies f to every selected label below start that passes test, then marks it, its container
// (for title and caption labels) and the document.
template <class Test, class Effect>
void forSelectedLabels(QObject* start, Test test, Effect effect)
{
    forEachSelected<TLabelNW>(start, [&](TLabelNW* l) {
        if (!test(l))
            return;
        effect(l);
        l->ChangeFlg = true;
        designState().DocModified = true;
        if (l->CtlNo == 111 || l->CtlNo == 121 || l->CtlNo == 321)
            if (DesignProps* c = designProps(l->MlImageOya))
                c->ChangeFlg = true;
    });
}

bool any(const TLabelNW*) { return true; }

bool isPanelKind(int k) { return k == 6 || k == 156 || k == 256 || k == 356; }

// Windowed elements below start, each tested and changed before it is descended into.
template <class F>
void forEachWindowed(QObject* start, F&& f)
{
    if (!start)
        return;
    for (QObject* c : designChildren(start)) {
        if (auto* ww = qobject_cast<TControlWW*>(c)) {
            // The guard stops the descent if f has destroyed the control.
            QPointer<TControlWW> guard(ww);
            f(ww);
            if (guard)
                forEachWindowed(guard.data(), f);
        }
    }
}

void markContainer(TControlWW* part)
{
    if (DesignProps* c = designProps(part->MlImageOya))
        c->ChangeFlg = true;
}

} // namespace

void SelFontNameSet(QObject* start, const QString& name)
{
    forSelectedLabels(start, any, [&](TLabelNW* l) {
        l->Font.Name = name;
        l->update();
        LabelFitText(l, true);
    });
}

void SelFontSizeSet(QObject* start, int points)
{
    forSelectedLabels(start, any, [&](TLabelNW* l) {
        // Both Font.Size and FSize take the points, and the canvas dpi is set again before the
        // label is refitted.
        l->Font.Size = points;
        l->FSize = points;
        l->setCanvasDpi(DesignDpi());
        l->update();
        LabelFitText(l, true);
    });
}

void SelFontColorSet(QObject* start, TColor color)
{
    forSelectedLabels(start, any, [&](TLabelNW* l) {
        l->Font.Color = color;
        l->update();
    });
}

void SelUnderLineColorSet(QObject* start, TColor color)
{
    forSelectedLabels(start, any, [&](TLabelNW* l) {
        l->UnderLineColor = color;
        l->update();
    });
}

void SelFontStyleSet(QObject* start, int kind, bool on)
{
    forSelectedLabels(start, any, [&](TLabelNW* l) {
        // kind 0 is bold, 1 italic and 2 underline; any other value only repaints and refits.
        if (kind == 0)
            l->Font.Bold = on;
        else if (kind == 1)
            l->Font.Italic = on;
        else if (kind == 2)
            l->UnderLine = on;
        l->update();
        LabelFitText(l, true);
    });
}

void SelLayoutSet(QObject* start, int layout)
{
    forSelectedLabels(start, any, [&](TLabelNW* l) {
        l->Layout = -1;  // applies and repaints even when equal
        l->setLayout(layout);
    });
}

void SelAlignmentSet(QObject* start, int alignment)
{
    forSelectedLabels(start, any, [&](TLabelNW* l) {
        l->Alignment = -1;
        l->setAlignment(alignment);
    });
}

void SelTateYokoSet(QObject* start, bool across)
{
    // Only labels whose orientation differs are turned, so setting the same orientation twice
    // never turns a label back.
    forSelectedLabels(start, [&](const TLabelNW* l) { return l->TateYokoKbn != across; }, [&](TLabelNW* l) {
        LabelTurn(l);
        l->TateYokoKbn = across;
        l->update();
    });
}

void SelTransparentSet(QObject* start, bool transparent)
{
    // Only labels with CanMoveFlg whose transparency differs are changed.
    forSelectedLabels(start, [&](const TLabelNW* l) { return l->CanMoveFlg && l->transparent() != transparent; },
                      [&](TLabelNW* l) { l->setTransparent(transparent); });
}

void SelLabelBackColorSet(QObject* start, TColor color)
{
    forSelectedLabels(start, any, [&](TLabelNW* l) { l->setColor(color); });
}

void SelGyoukanSet(QObject* start, int gyoukan)
{
    // Only labels with ItemCord 0 whose Gyoukan differs are changed.
    forSelectedLabels(start, [&](const TLabelNW* l) { return l->ItemCord == 0 && l->Gyoukan != gyoukan; },
                      [&](TLabelNW* l) {
                          l->Gyoukan = gyoukan;
                          l->update();
                      });
}

void SelBackColorSet(QObject* start, TColor color)
{
    forEachWindowed(start, [&](TControlWW* w) {
        // Only focused windowed panels of kinds 6, 156, 256 and 356 change, and a TPaintBoxWW also
        // takes the colour as its pen and brush.
        if (!w->GetFocusFlg || !isPanelKind(w->CtlNo))
            return;
        if (auto* pb = qobject_cast<TPaintBoxWW*>(w)) {
            pb->Color = color;
            pb->style().penColor = color;
            pb->style().brushColor = color;
            pb->update();
        } else {
            w->setColor(color);
        }
        w->ChangeFlg = true;
        designState().DocModified = true;
    });
}

void SelFrameColorSet(QObject* start, TColor color, int part)
{
    forEachWindowed(start, [&](TControlWW* w) {
        if (!w->GetFocusFlg)
            return;
        const int k = w->CtlNo;
        auto paint = [&](TControlWW* el) {
            el->Color = color;
            if (auto* pb = qobject_cast<TPaintBoxWW*>(el)) {
                pb->style().penColor = color;
                pb->style().brushColor = color;
            }
            el->update();
        };
        // part chooses the target. 110, 120 and 130 colour a focused element of the same kind, 131
        // colours the first windowed child of a kind-130 element, and a kind-210 cell takes the
        // colour whatever part is asked. The document is marked changed only when one of these
        // matched.
        bool done = true;
        if (k == 110 && part == 110) {
            paint(w);
            if (auto* frame = qobject_cast<TMlImageWW*>(w->MlImageOya.data()))
                frame->TitleColor = color;
            markContainer(w);
        } else if (k == 120 && part == 120) {
            paint(w);
            markContainer(w);
        } else if (k == 130 && part == 130) {
            paint(w);
            markContainer(w);
        } else if (k == 130 && part == 131) {
            const QObjectList kids = designChildren(w);
            for (QObject* c : kids)
                if (auto* inner = qobject_cast<TControlWW*>(c)) {
                    paint(inner);
                    break;
                }
            markContainer(w);
        } else if (k == 210) {
            paint(w);
            if (auto* cell = qobject_cast<TMlKomaBaseWW*>(w))
                cell->KomaBackColor = color;
            markContainer(w);
        } else if (k == 320) {
            paint(w);
            if (auto* photo = qobject_cast<TPhoto*>(w->MlImageOya.data()))
                photo->CaptionColor = color;
            // A kind-320 element marks itself changed rather than its container.
            w->ChangeFlg = true;
        } else {
            done = false;
        }
        if (done)
            designState().DocModified = true;
    });
}

// Turning and mirroring pictures (their state kept in its normal form) and drop shadows.
//
// The drop shadow is a soft grey copy of the element's box drawn behind it: offset 5 pixels right
// and down, 3 % wider and 5 % higher than the element, colour RGB(64, 64, 64) at 45 % opacity in its
// middle, fading to nothing over its outer 6 % of the shorter side (at least 2 pixels). The same
// picture is drawn on the screen and on paper, scaled with the element.
#include <QPainter>
#include <algorithm>

#include "common/imagekit6.h"
#include "common/libik5.h"
#include "design/containers.h"
#include "layout/pictures/turnshadow.h"
#include "layout/page/bounds.h"
#include "layout/page/designstate.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"
#include "platform/vclmath.h"

namespace {

DesignState& ds() { return designState(); }
// A design DPI of 0 or less falls back to 96.
int designDpi() { return DesignDpi() > 0 ? DesignDpi() : 96; }

bool isCellBase(const QWidget* w)
{
    // A picture inside one of these kinds is fitted to its cell instead of its own box.
    const int k = ctlNoOf(w);
    return k == 131 || k == 210 || k == 310;
}

void showOrSelect(QObject* el)
{
    // The current element only has its status shown again; any other element is selected.
    if (ds().CurrentCtl == el)
        CtlStatusShow(el);
    else
        CtlSelect(el);
}

// The shadow element: a stretched, transparent picture without a frame of its own.
class TShadowWW final : public TImageWW {
public:
    explicit TShadowWW(QWidget* parent) : TImageWW(parent) {}
    // Draws only the cached picture, stretched over the whole element, with no frame.
    void Paint(QPainter& p) override
    {
        if (!Picture.isNull())
            p.drawImage(rect(), Picture);
    }
};

} // namespace

int ImageCtlRotate(TImageWW* img, int angle, bool mirrorX, bool mirrorY)
{
    // Returns 1 when there is no picture or the turn fails, 0 on success.
    if (!img || !img->hImage)
        return 1;
    IkSrcImage = IKIMAGEREC{img->hImage, 0};
    IkDstImage = IKIMAGEREC{0, 0};
    const bool ok = ImageKitProcs.IKRotationEx(&IkSrcImage, &IkDstImage, angle, mirrorX ? -1 : 0, mirrorY ? -1 : 0, 0,
                                               0, 0, 0, 0, 0, nullptr, nullptr, nullptr) != 0;
    if (!ok || !IkDstImage.handle) {
        const int code = ImageKitProcs.IKGetErrorStatus();
        // Error codes of 0 or 1 are not shown.
        if (code > 1)
            ShowIkError(code);
        // Any partial result is freed, and the element keeps its old image.
        if (IkDstImage.handle)
            ImageKitProcs.IKFreeMemory(IkDstImage.handle);
        IkDstImage.handle = 0;
        return 1;
    }
    const uint32_t turnedImage = IkDstImage.handle;
    // The old copy is freed only once the turned copy exists.
    ImageKitProcs.IKFreeMemory(img->hImage);
    // The new turn is combined with the stored one in normal form, so Rotate, TurnX and TurnY
    // describe the whole turn from the file; ImageCtlDraw relies on this when it decodes the file
    // again.
    const cgeo::TurnState s = cgeo::turnNormalised({img->Rotate, img->TurnX, img->TurnY}, angle, mirrorX, mirrorY);
    img->Rotate = s.rotate;
    img->TurnX = s.turnX;
    img->TurnY = s.turnY;
    img->hImage = turnedImage;
    auto* cell = qobject_cast<TMlKomaBaseWW*>(img->parentWidget());
    if (cell && isCellBase(cell)) {
        // In a cell the placement offsets are reset, so the turned picture is fitted again to
        // cover the cell.
        cell->ImgLeft = 0;
        cell->ImgTop = 0;
        ImageCtlRedisplay(cell);
    } else {
        // Alone, the picture keeps its long side and centre and takes the new aspect.
        BoxFitAspect(img, PictureAspect(img));
        img->clearPicture();
        if (!ImageCtlDraw(img))
            return 1;
        CtlHintUpdate(img);
        CtlMiriUpdate(img, designDpi());
    }
    showOrSelect(img);
    if (ds().DesignCtl)
        SelectedCtlsRefresh(ds().DesignCtl);
    DocModifiedSet();
    return 0;
}

// ---------------------------------------------------------------- shadows

QImage ShadowImage(QSize size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return QImage();
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    const int w = size.width(), h = size.height();
    // 200×100 gives soft = round(100 · 0.06) = 6; the fade band is never narrower than 2 pixels.
    const int soft = std::max(2, vcl::roundInt(std::min(w, h) * 0.06));
    constexpr int grey = 64;
    constexpr double peak = 0.45;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        // Rows and columns each take the distance to their nearer edge; the smaller of the two is
        // the distance to the box's edge.
        const int dy = std::min(y, h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const int dx = std::min(x, w - 1 - x);
            const int edge = std::min(dx, dy);
            // A squared fade: with soft 6, the outermost pixels get f = 0.5/6 and alpha
            // round(114.75 / 144) = 1, while pixels past the band get the full 115.
            const double f = edge >= soft ? 1.0 : (edge + 0.5) / soft;
            const int a = vcl::roundInt(255 * peak * f * f);
            // Colour is premultiplied by alpha, as Format_ARGB32_Premultiplied needs: a = 115
            // gives c = 64 · 115 / 255 = 28.
            const int c = grey * a / 255;
            line[x] = qRgba(c, c, c, a);
        }
    }
    return img;
}

void ShadowCandidatesCollect(QObject* parent, QStringList* list)
{
    if (!parent || !list)
        return;
    for (QObject* c : designChildren(parent)) {
        const DesignProps* d = designProps(c);
        // Only movable elements with focus count; those already with a shadow are left out of the
        // list but still searched below.
        if (!d || !c->isWidgetType() || !d->GetFocusFlg || !d->CanMoveFlg)
            continue;
        if (!d->ShadowCtl)
            *list << c->objectName();
        ShadowCandidatesCollect(c, list);
    }
}

bool ShadowAdd(const QStringList& list)
{
    for (const QString& name : list)
        if (auto* w = qobject_cast<QWidget*>(CtlFindByName(ds().DesignCtl, name)))
            ShadowCreate(w);
    // Names not found are skipped; the result is always true.
    return true;
}

QWidget* ShadowCreate(QWidget* element)
{
    DesignProps* d = designProps(element);
    if (!d || !element->parentWidget())
        return nullptr;
    // Any earlier shadow of the element is deleted first, so an element keeps at most one.
    delete d->ShadowCtl.data();
    auto* s = new TShadowWW(element->parentWidget());
    s->setObjectName(CtlNameNew(QStringLiteral("CT")));
    s->Stretch = true;
    s->Transparent = true;
    // Mouse clicks pass through the shadow to what lies beneath it.
    s->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Printed as it is seen; the renderer knows it by this mark.
    s->PrintFlg = s->TateVisible = s->YokoVisible = true;
    s->setProperty("DropShadow", true);
    const QRect r = cgeo::shadowRect(element->geometry());
    s->setGeometry(r);
    s->Picture = ShadowImage(r.size());
    // Stacked directly under its element among the siblings, so it shows behind it.
    s->stackUnder(element);
    s->show();
    d->ShadowCtl = s;
    d->Shadow = true;
    return s;
}

void ShadowClearSelected(QObject* parent)
{
    if (!parent)
        return;
    // Walks one level of children only, not into nested elements.
    const QObjectList kids = designChildren(parent);
    for (QObject* c : kids) {
        DesignProps* d = designProps(c);
        if (d && c->isWidgetType() && d->GetFocusFlg && d->CanMoveFlg && d->ShadowCtl)
            ShadowCtlFree(c);
    }
}

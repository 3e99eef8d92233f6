#include "layout/containers/pictureswap.h"

#include <QPointer>
#include <utility>

#include "design/containers.h"
#include "design/designcontrol.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/pictures/exiflabels.h"
#include "layout/page/bounds.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"
#include "platform/uiservices.h"

namespace {

DesignState& ds() { return designState(); }

int designDpiOr96()
{
    const int dpi = DesignDpi();
    return dpi > 0 ? dpi : 96;
}

// The cell a picture lies in, when it is that cell's own picture (not a free picture placed in it).
TMlKomaBaseWW* ownCellOf(TImageWW* img)
{
    auto* cell = img ? qobject_cast<TMlKomaBaseWW*>(img->parentWidget()) : nullptr;
    return cell && cell->KomaImage == img ? cell : nullptr;
}

// How a picture is trimmed in its cell: its offsets as parts of the cell, its size and the cell's
// size when it was trimmed. They travel together: the sizes are the measure of the offsets.
void swapTrimming(TMlKomaBaseWW* a, TMlKomaBaseWW* b)
{
    if (!a || !b || a == b)
        return;
    std::swap(a->ImgLeft, b->ImgLeft);
    std::swap(a->ImgTop, b->ImgTop);
    std::swap(a->OldImgWidth, b->OldImgWidth);
    std::swap(a->OldImgHeight, b->OldImgHeight);
    std::swap(a->OldWidth, b->OldWidth);
    std::swap(a->OldHeight, b->OldHeight);
}

// The photo frame's own picture (the one in its cell; pictures placed in the frame have the same kind).
TImageWW* photoPictureOf(QObject* frame)
{
    auto* p = qobject_cast<TPhoto*>(frame);
    if (!p)
        return nullptr;
    if (auto* cell = qobject_cast<TMlKomaBaseWW*>(FindPhotoCtl(p, 310)); cell && cell->KomaImage)
        return cell->KomaImage;
    return qobject_cast<TImageWW*>(FindPhotoCtl(p, 351));
}

// A contact cell that follows its picture takes the picture's width / height (1.5 without a photo).
void contactAutoAspectUpdate(TMlKomaBaseWW* cell)
{
    if (!cell || cell->CtlNo != 210 || cell->Aspect != 99)
        return;
    TImageWW* img = cell->KomaImage;
    const double hw = img && img->hImage ? PictureAspect(img) : 0;
    cell->Aspect2 = static_cast<float>(hw > 0 ? 1.0 / hw : 1.5);
}

// Draws a picture again in its cell (or in its own box, for a picture not owned by a cell).
void pictureRedisplay(TImageWW* img)
{
    if (TMlKomaBaseWW* cell = ownCellOf(img)) {
        ImageCtlRedisplay(cell);
        return;
    }
    img->clearPicture();
    if (img->hImage)
        ImageCtlDraw(img);
    CtlHintUpdate(img);
}

} // namespace

void SwapImageData(TImageWW* a, TImageWW* b)
{
    if (!a || !b || a == b)
        return;
    std::swap(a->ImageExif, b->ImageExif);
    std::swap(a->ImageExifTitle, b->ImageExifTitle);
    std::swap(a->hImage, b->hImage);
    std::swap(a->FileName, b->FileName);
    std::swap(a->PhotoWidth, b->PhotoWidth);
    std::swap(a->PhotoHeight, b->PhotoHeight);
    std::swap(a->DisplayLongSide, b->DisplayLongSide);
    std::swap(a->Rotate, b->Rotate);
    std::swap(a->TurnX, b->TurnX);
    std::swap(a->TurnY, b->TurnY);
    // The element sizes go with the photos; each element keeps its place.
    const QSize sa = a->size(), sb = b->size();
    a->resize(sb);
    b->resize(sa);
    swapTrimming(ownCellOf(a), ownCellOf(b));
    // What each showed was drawn from the other's photo.
    a->clearPicture();
    b->clearPicture();
    const int dpi = designDpiOr96();
    CtlMiriUpdate(a, dpi);
    CtlMiriUpdate(b, dpi);
}

SwapOutcome SwapImage()
{
    QObject* cur = ds().CurrentCtl;
    const bool photo = qobject_cast<TPhoto*>(cur) != nullptr;
    if (!ds().DesignCtl || (!photo && !qobject_cast<TImageWW*>(cur)))
        return SwapOutcome::NotAPicture;
    QObject* partner = SwapPartnerFind(ds().DesignCtl);
    TImageWW* a = photo ? photoPictureOf(cur) : qobject_cast<TImageWW*>(cur);
    TImageWW* b = photo ? photoPictureOf(partner) : qobject_cast<TImageWW*>(partner);
    if (!partner || !a || !b) {
        SelectedCtlsRefresh(ds().DesignCtl);
        return SwapOutcome::NoPartner;
    }
    if (a->CtlNo != b->CtlNo) {
        ui().beep();
        return SwapOutcome::KindsDiffer;
    }
    const int dpi = designDpiOr96();
    // The containers stay where they are while their pictures change.
    QPointer<QWidget> oyaA = a->MlImageOya, oyaB = b->MlImageOya;
    const QPoint atA = oyaA ? oyaA->pos() : QPoint(), atB = oyaB ? oyaB->pos() : QPoint();
    SwapImageData(a, b);
    if (oyaA)
        oyaA->move(atA);
    if (oyaB)
        oyaB->move(atB);
    ExifLabelsRefresh(ds().DesignCtl, a);
    ExifLabelsRefresh(ds().DesignCtl, b);

    switch (a->CtlNo) {
    case 151:
        pictureRedisplay(a);
        pictureRedisplay(b);
        break;
    case 251: {
        auto* sheetA = qobject_cast<TContactWW*>(oyaA.data());
        auto* sheetB = qobject_cast<TContactWW*>(oyaB.data());
        TMlKomaBaseWW* cellA = ownCellOf(a);
        TMlKomaBaseWW* cellB = ownCellOf(b);
        // Between two sheets the film types go with the pictures; then every cell that follows its
        // picture takes its new picture's shape.
        if (sheetA != sheetB && cellA && cellB) {
            std::swap(cellA->Aspect, cellB->Aspect);
            std::swap(cellA->Aspect2, cellB->Aspect2);
        }
        contactAutoAspectUpdate(cellA);
        contactAutoAspectUpdate(cellB);
        if (sheetA)
            LayoutContact(sheetA, dpi, true);
        if (sheetB && sheetB != sheetA)
            LayoutContact(sheetB, dpi, true);
        if (!sheetA || !sheetB) {
            // A free picture placed in a sheet is no cell's: it is only drawn again.
            if (!cellA)
                pictureRedisplay(a);
            if (!cellB)
                pictureRedisplay(b);
        }
        break;
    }
    case 351: {
        auto* frameA = qobject_cast<TPhoto*>(oyaA.data());
        auto* frameB = qobject_cast<TPhoto*>(oyaB.data());
        if (frameA && ownCellOf(a))
            FitPhotoToImage(frameA, dpi);
        else
            pictureRedisplay(a);
        if (frameB && ownCellOf(b))
            FitPhotoToImage(frameB, dpi);
        else
            pictureRedisplay(b);
        break;
    }
    default:
        pictureRedisplay(a);
        pictureRedisplay(b);
        break;
    }

    SelectionClear();
    CtlSelect(partner);
    ds().CurrentCtl = cur;
    CtlStatusShow(cur);
    ds().MultiSelectFlag = true;
    SelectedCtlsRefresh(ds().DesignCtl);
    DocModifiedSet();
    return SwapOutcome::Swapped;
}

PictureClearScope PicturesClear(int dpi)
{
    QObject* cur = ds().CurrentCtl;
    if (!cur || !ds().DesignCtl)
        return PictureClearScope::None;
    if (dpi <= 0)
        dpi = designDpiOr96();
    const DesignProps* d = designProps(cur);
    QWidget* oya = d ? d->MlImageOya.data() : nullptr;
    switch (ctlNoOf(cur)) {
    case 1:
    case 100:
    case 200:
    case 300:
    case 351: {
        // Sheets whose photos go are laid out again, so that cells that followed their pictures
        // take the shape of an empty frame.
        QList<QPointer<TContactWW>> sheets;
        forEachSelected<TContactWW>(ds().DesignCtl, [&](TContactWW* s) { sheets << s; });
        ImageClearAll();
        for (const QPointer<TContactWW>& s : sheets)
            if (s)
                LayoutContact(s, dpi, true);
        CtlStatusShow(cur);
        return PictureClearScope::Selection;
    }
    case 151:
        if (!qobject_cast<TMlImageWW*>(oya))
            return PictureClearScope::None;
        ImageCtlsClear(oya);
        return PictureClearScope::InFrame;
    case 251: {
        auto* sheet = qobject_cast<TContactWW*>(oya);
        if (!sheet)
            return PictureClearScope::None;
        ImageCtlsClear(sheet);
        LayoutContact(sheet, dpi, true);
        return PictureClearScope::InSheet;
    }
    default:
        return PictureClearScope::None;
    }
}

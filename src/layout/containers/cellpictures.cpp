// Pictures in the cells of containers: their offsets in the cell kept for the next fitting, a cell's
// picture fitted again after the cell changed size, turning the selected pictures (a photo frame's
// photo turns with its frame), and clearing the photos of every selected picture holder.
#include <QPointer>

#include "layout/containers/containerops.h"
#include "layout/containers/containers_internal.h"
#include "layout/page/bounds.h"
#include "layout/page/selection.h"
#include "layout/pictures/pictureload.h"
#include "platform/vclmath.h"

using namespace cont;

namespace {

// The element that is already current only has its status shown again; any other is selected.
void showOrSelect(QObject* el)
{
    if (ds().CurrentCtl == el)
        CtlStatusShow(el);
    else
        CtlSelect(el);
}

} // namespace

// For each cell of kind 130, 210 or 310 under container that has a picture, records the cell and
// picture sizes and the picture's offset as a fraction of the cell size, which PictureFitToCell
// later scales back. For example, a picture at x = -20 in a 200-pixel-wide cell gives ImgLeft
// -0.1.
void PictureOffsetsSave(QObject* container)
{
    if (!container)
        return;
    const QList<TMlKomaBaseWW*> cells = static_cast<QObject*>(container)->findChildren<TMlKomaBaseWW*>();
    // Kind 300 marks the container whose fitted pictures at (-1, 0) are skipped below.
    const bool photo = ctlNoOf(container) == 300;
    for (TMlKomaBaseWW* cell : cells) {
        const int k = cell->CtlNo;
        if (k != 130 && k != 210 && k != 310)
            continue;
        TImageWW* img = cell->KomaImage;
        if (!img)
            continue;
        // A photo frame's picture at (-1, 0) is where the fitting puts it: it stays fitted, unless it
        // was trimmed before, whose offsets would otherwise put it back where it was then.
        if (photo && img->x() == -1 && img->y() == 0 && cell->ImgLeft == 0 && cell->ImgTop == 0)
            continue;
        cell->OldWidth = cell->width();
        cell->OldHeight = cell->height();
        cell->OldImgWidth = img->width();
        cell->OldImgHeight = img->height();
        // Without a loaded picture or with a zero-sized cell the offsets become 0, which
        // PictureFitToCell treats as a call for a fresh cover fit.
        if (img->hImage && cell->width() > 0 && cell->height() > 0) {
            cell->ImgLeft = static_cast<double>(img->x()) / cell->width();
            cell->ImgTop = static_cast<double>(img->y()) / cell->height();
        } else {
            cell->ImgLeft = cell->ImgTop = 0;
        }
    }
}

// Non-zero offsets put the picture back at the same fraction of the new cell size, scaled by how
// much the cell grew, plus one pixel; zero offsets cover-fit it. a is height over width. When the
// picture is relatively taller than the cell, the width leads: W 300, OldWidth 200 and OldImgWidth
// 220 give w 331, and a 0.75 then gives h 248. Otherwise the height leads and w = h / a.
void PictureFitToCell(QObject* cellObj)
{
    auto* cell = qobject_cast<TMlKomaBaseWW*>(cellObj);
    if (!cell || !cell->KomaImage)
        return;
    TImageWW* img = cell->KomaImage;
    // A zero width would divide H by W below; pictures not sitting directly in a cell are left as
    // they are.
    if (!img->hImage || !qobject_cast<TMlKomaBaseWW*>(img->parentWidget()) || cell->width() == 0)
        return;
    const double a = PictureAspect(img);
    const int W = cell->width(), H = cell->height();
    const QRect before = img->geometry();
    if (cell->ImgLeft != 0 || cell->ImgTop != 0) {
        const int l = vcl::roundInt(cell->ImgLeft * W), t = vcl::roundInt(cell->ImgTop * H);
        int w, h;
        if (a >= static_cast<double>(H) / W) {
            w = (cell->OldWidth ? vcl::roundInt(static_cast<double>(W) / cell->OldWidth * cell->OldImgWidth) : W) + 1;
            h = vcl::roundInt(a * w);
        } else {
            h = (cell->OldHeight ? vcl::roundInt(static_cast<double>(H) / cell->OldHeight * cell->OldImgHeight) : H) + 1;
            w = vcl::roundInt(h / a);
        }
        img->setGeometry(l, t, w, h);
    } else {
        img->setGeometry(coverFitRect(W, H, a));
    }
    ImageCtlRedisplay(cell);
    // A picture fitted again just as it was is no change of the page.
    if (img->geometry() != before)
        ds().DocModified = true;
}

// Walks the design tree depth-first from parent. A selected image of kind 351 turns the photo it
// belongs to, resets its cell's trim and fits the photo to the turned image. Other selected images
// of positive kind turn on their own. A selected TPhoto first resets the trims of its 310 cells,
// so old offsets do not misplace the turned picture.
void ImageCtlRotateSelected(QObject* parent, int angle, bool mirrorX, bool mirrorY)
{
    if (!parent)
        return;
    const QObjectList kids = designChildren(parent);
    for (QObject* c : kids) {
        // Turning can delete c, so the recursion below runs only while the guard still holds it.
        QPointer<QObject> guard(c);
        DesignProps* d = designProps(c);
        if (!d)
            continue;
        if (auto* img = qobject_cast<TImageWW*>(c); img && d->GetFocusFlg) {
            if (d->CtlNo == 351) {
                if (auto* photo = qobject_cast<TPhoto*>(d->MlImageOya.data())) {
                    RotatePhotoImage(photo, angle, mirrorX, mirrorY);
                    if (auto* cell = qobject_cast<TMlKomaBaseWW*>(img->parentWidget()))
                        TrimResetCell(cell);
                    FitPhotoToImage(photo, designDpi());
                    showOrSelect(img);
                }
            } else if (d->CtlNo > 0) {
                ImageCtlRotate(img, angle, mirrorX, mirrorY);
            }
        } else if (auto* photo = qobject_cast<TPhoto*>(c); photo && d->GetFocusFlg) {
            for (TMlKomaBaseWW* cell : basesOf(photo, 310))
                TrimResetCell(cell);
            RotatePhotoImage(photo, angle, mirrorX, mirrorY);
            FitPhotoToImage(photo, designDpi());
            showOrSelect(photo);
        }
        if (guard && guard->isWidgetType())
            ImageCtlRotateSelected(guard.data(), angle, mirrorX, mirrorY);
    }
}

// Each listed line carries the element name from its seventh character on. The element's type
// picks the clearing routine, and lines naming other types are skipped.
void ImageClearAll()
{
    QStringList list;
    SelectedPictureHoldersByTop(ds().DesignCtl, &list, 0);
    for (const QString& line : list) {
        QObject* el = CtlFindByName(ds().DesignCtl, line.mid(6));
        if (auto* img = qobject_cast<TImageWW*>(el))
            ImageCtlRelease(img);
        else if (auto* frame = qobject_cast<TMlImageWW*>(el))
            MlImageImagesClear(frame);
        else if (auto* sheet = qobject_cast<TContactWW*>(el))
            ContactImagesClear(sheet);
        else if (auto* photo = qobject_cast<TPhoto*>(el))
            PhotoImageClear(photo);
    }
}

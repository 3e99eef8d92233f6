/*
 * Clears or swaps the photos of the current selection and keeps the trimming state, the Exif panel
 * and the menus in step with the page. AttachPictureCommands binds each handler to every tool
 * button, menu item and pop-up item that offers it. Both handlers work on the shared design state,
 * not on a sender.
 */
#include "mainwindow/commands/picturecommands.h"

#include <QAbstractButton>
#include <QAction>
#include <QToolButton>

#include "browse/exifdisplay.h"
#include "design/containers.h"
#include "design/designcontrol.h"
#include "layout/page/designstate.h"
#include "layout/containers/pictureswap.h"
#include "mainwindow/window/frmvelmora.h"

namespace {

// Empties the Exif panel's grid and detaches it from any element; nothing happens when the window
// has no panel.
void exifPanelClear(TFrmVelmora& w)
{
    if (TFrmExifDisplay* p = w.FrmExifDisplay1) {
        p->GridClear(1);
        p->TargetControl = nullptr;
    }
}

} // namespace

void PhotoTrimmingEnd(TFrmVelmora& w)
{
    DesignState& ds = designState();
    // The flag is read before it is cleared, so the handle colour and the hint are reset only when
    // trimming was actually on.
    const bool wasOn = ds.PhotoTrimMode;
    if (auto* b = w.comp<QToolButton>(QStringLiteral("SBtnPhotoTrimming")))
        b->setChecked(false);
    ds.PhotoTrimMode = false;
    if (wasOn) {
        SizeHandlesColorSet(0);
        w.SetSBtnNoTrimHint();
    }
    // The photo size fields take input again when a photo frame is current; for no element or
    // another kind they stay disabled.
    w.MenuSet();
}

void ImageClearClick(TFrmVelmora& w)
{
    DesignState& ds = designState();
    const int k = ctlNoOf(ds.CurrentCtl.data());
    // Only for these element kinds does trimming end before the clear; for any other kind the
    // trimming state stays as it is.
    const bool all = k == 1 || k == 100 || k == 200 || k == 300 || k == 351;
    if (all)
        PhotoTrimmingEnd(w);
    // Trimming ends before the photos go, so that the handles show in their usual colour.
    const PictureClearScope scope = PicturesClear(DesignDpi());
    // The Exif panel is emptied only when PicturesClear reports a scope other than None.
    if (scope != PictureClearScope::None)
        exifPanelClear(w);
    w.MenuSet();
}

void SBtnSwapImageClick(TFrmVelmora& w)
{
    DesignState& ds = designState();
    // SaveExif runs before the swap and DisplayExif(nullptr) after it, whatever the outcome.
    w.SaveExif();
    const SwapOutcome outcome = SwapImage();
    // Only a swap changes the layout.
    if (outcome == SwapOutcome::Swapped)
        w.DesignChanged();
    else
        w.MenuSet();
    w.DisplayExif(nullptr);
    // When the current element is no longer a photo after the swap, the select anchor is dropped.
    if (!qobject_cast<TPhoto*>(ds.CurrentCtl.data()))
        ds.SelectAnchor = nullptr;
}

void AttachPictureCommands(TFrmVelmora& w)
{
    // The bound lambdas capture the window by pointer.
    TFrmVelmora* wp = &w;
    // Each pop-up prefix adds one name to each list, e.g. "PopMenuImage" gives
    // "PopMenuImage_ImageClear" and "PopMenuImage_ImageSwap", so each list ends with six names.
    const char* popups[] = {"PopMenuSet", "PopMenuImage", "PopMenuMlImage", "PopMenuContact"};
    QStringList clear{QStringLiteral("SBtnImage_Clear"), QStringLiteral("MMenu_Syoshiki_Image_Clear")};
    QStringList swap{QStringLiteral("SBtnSwapImage"), QStringLiteral("MMenu_Syoshiki_ImageSwap")};
    for (const char* m : popups) {
        clear << QLatin1String(m) + QStringLiteral("_ImageClear");
        swap << QLatin1String(m) + QStringLiteral("_ImageSwap");
    }
    w.bindCommand(clear, [wp] { ImageClearClick(*wp); });
    w.bindCommand(swap, [wp] { SBtnSwapImageClick(*wp); });
}

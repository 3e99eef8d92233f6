#include "mainwindow/commands/samesizecommand.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>

#include "design/containers.h"
#include "design/designcontrol.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/editing/samesize.h"
#include "mainwindow/pages/containerpages.h"
#include "mainwindow/dialogs/frmsetline.h"
#include "mainwindow/window/frmvelmora.h"

namespace {

// Among the current element's siblings, a selected element whose sides keep their ratio: a
// multi-image frame while the lock is on, a contact sheet, or a photo frame holding a picture.
bool SelectionHasFixedAspect(TFrmVelmora& w)
{
    QObject* cur = designState().CurrentCtl;
    QWidget* parent = cur ? ctlParentWidget(cur) : nullptr;
    if (!parent)
        return false;
    auto* lock = qobject_cast<QCheckBox*>(w.component(QStringLiteral("CBoxLock")));
    for (QObject* c : designChildren(parent)) {
        const DesignProps* p = designProps(c);
        if (!p || !p->GetFocusFlg)
            continue;
        if (qobject_cast<TMlImageWW*>(c) && lock && lock->isChecked())
            return true;
        if (qobject_cast<TContactWW*>(c))
            return true;
        if (auto* ph = qobject_cast<TPhoto*>(c); ph && GetPhotoImageHandle(ph) != 0)
            return true;
    }
    return false;
}

int dots(const QLineEdit* e)
{
    int v = 0;
    return e && TFrmSetCtlSize::parseDots(e->text(), &v) ? v : 0;
}

} // namespace

void SameSizeFromDialog(TFrmVelmora& w, const TFrmSetCtlSize& dlg)
{
    if (dlg.CancelFlg != 0)
        return;
    QObject* cur = designState().CurrentCtl;
    if (!cur)
        return;
    int wm = dlg.widthMode(), hm = dlg.heightMode();
    if (wm == 0 && hm == 0)
        return;
    // A contact sheet follows its height only.
    if (qobject_cast<TContactWW*>(cur) && wm != 0 && hm != 0)
        wm = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Frames given another size keep their Exif blocks inside their cells and captions.
    w.ExifBlocksKeptThrough([&] { ControlsSameSize(wm, hm, dots(dlg.EdtWidth), dots(dlg.EdtHeight)); });
    QObject* now = designState().CurrentCtl;
    if (qobject_cast<TMlImageWW*>(now))
        FromCtlToMlImageParam(now);
    else if (qobject_cast<TPhoto*>(now))
        FromCtlToPhotoParam(now);
    QApplication::restoreOverrideCursor();
    // The sizes are a change of the page (to be saved like any other); the menus and the status bar
    // show the current element's new size.
    w.DesignChanged();
}

void EditSameSize(TFrmVelmora& w)
{
    if (!designState().CurrentCtl)
        return;
    TFrmSetCtlSize dlg(&w);
    dlg.CurrentCtl = designState().CurrentCtl.data();
    dlg.FixedAspect = SelectionHasFixedAspect(w);
    dlg.exec();
    SameSizeFromDialog(w, dlg);
}

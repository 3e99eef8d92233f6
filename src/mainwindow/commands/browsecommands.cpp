/*
 * Binds the thumbnail strip's folder button to a handler that opens the picking dialog and, when
 * it returns 0 with an existing folder, reloads the strip from that folder and resets its
 * selection counter under a wait cursor.
 */
#include "mainwindow/commands/browsecommands.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QCheckBox>
#include <QToolButton>

#include "browse/filegets2.h"
#include "browse/sboximagelist.h"
#include "common/settings.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/mwsettings.h"

void SBtnGetFolderClick(TFrmVelmora& w)
{
    TFramSBoxImageList* strip = w.FramSBoxImageList1;
    if (!strip || strip->height() == TFramSBoxImageList::ImagePnlMainusHeight || !strip->expanded())
        return;
    TFrmFileGets2 dlg(&w);
    dlg.KeyPath = mwenv::kProductKey;
    dlg.PickMode = 4;
    dlg.PickMaxCount = 999;
    dlg.exec();
    if (dlg.PickResult == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QString folder = dlg.LblDirectory->text();
        if (QFileInfo(folder).isDir()) {
            strip->FileRead_Set_SBoxImage(folder);
            strip->SelectedCount = 0;
            strip->showCounter();
        }
        QApplication::restoreOverrideCursor();
    }
    // Runs whether the dialog was accepted or cancelled, so the preview checkbox's state is always
    // saved.
    WriteEnvThumbDisp(dlg.CBoxPreview->isChecked());
}

void AttachBrowse(TFrmVelmora& w)
{
    QObject::connect(w.FramSBoxImageList1->SBtnSelectFolda, &QToolButton::clicked, &w, [&w] { SBtnGetFolderClick(w); });
}

// What the main window does when the selection changes: the state of the selection commands, the
// settings page of the current element, the Exif panel's picture, and the reset of a press on the
// backdrop.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QCheckBox>
#include <QSpinBox>
#include <QToolButton>

#include "browse/exifdisplay.h"
#include "exif/exiftypes.h"
#include "layout/designstate.h"
#include "layout/selection.h"
#include "mainwindow/frmvelmora.h"

namespace {

int kindOf(const QObject* o) { return ctlNoOf(o); }

bool oneOf(int k, std::initializer_list<int> list)
{
    for (int v : list)
        if (v == k)
            return true;
    return false;
}

void setEnabledOf(const TFrmVelmora& w, const char* name, bool on)
{
    QObject* o = w.component(QLatin1String(name));
    if (auto* a = qobject_cast<QAction*>(o))
        a->setEnabled(on);
    else if (auto* c = qobject_cast<QWidget*>(o))
        c->setEnabled(on);
}

// The picture of cell 0 of a container (the one its Exif stands for), searched through its parts.
TImageWW* firstPictureOf(QObject* container)
{
    TImageWW* best = nullptr;
    std::function<void(QObject*)> walk = [&](QObject* root) {
        for (QObject* c : designChildren(root)) {
            if (auto* img = qobject_cast<TImageWW*>(c); img && oneOf(kindOf(img), {151, 251, 351})) {
                if (!best || img->KomaNo < best->KomaNo)
                    best = img;
            } else if (c->isWidgetType() && designProps(c)) {
                walk(c);
            }
        }
    };
    walk(container);
    return best;
}

} // namespace

void TFrmVelmora::commandsReady(const QStringList& names)
{
    for (const QString& n : names) {
        QObject* o = component(n);
        if (!o)
            continue;
        m_disabledUntilLater.removeAll(QPointer<QObject>(o));
        if (auto* a = qobject_cast<QAction*>(o)) {
            a->setEnabled(true);
        } else if (auto* m = qobject_cast<QMenu*>(o)) {
            // A sub-menu is held disabled through its own item in the menu above.
            m_disabledUntilLater.removeAll(QPointer<QObject>(m->menuAction()));
            m->setEnabled(true);
            m->menuAction()->setEnabled(true);
        } else if (auto* c = qobject_cast<QWidget*>(o)) {
            c->setEnabled(true);
        }
    }
}

void TFrmVelmora::selectionCommandsSet()
{
    DesignState& ds = designState();
    if (StartFailed) {
        for (const char* n : {"SBtnSelect", "SBtnUnSelect", "MMenu_Edit_SelectAll"})
            setEnabledOf(*this, n, false);
        return;
    }
    // Select all: something movable on the page, but not in cell mode.
    const bool movable = ds.DesignCtl && DesignCtlExists(ds.DesignCtl);
    const bool selectAll = movable && ds.SelectMode != 1;
    setEnabledOf(*this, "SBtnSelect", selectAll);
    setEnabledOf(*this, "MMenu_Edit_SelectAll", selectAll);
    for (const char* n : {"PopMenuSet_AllSelect", "PopMenuImage_AllSelect", "PopMenuMlImage_AllSelect",
                          "PopMenuContact_AllSelect", "PopMenuPanel_AllSelect", "PopMenuLabel_AllSelect",
                          "PopMenuLine_AllSelect", "PopMenuCalendar_AllSelect"})
        setEnabledOf(*this, n, selectAll);
    // Select none: a selection that can be edited.
    setEnabledOf(*this, "SBtnUnSelect", ds.DesignCtl && SelectionIsEditable(ds.DesignCtl));
}

void TFrmVelmora::CurrentCtlSetteiPanel()
{
    QObject* cur = designState().CurrentCtl;
    if (!cur)
        return;
    const int k = kindOf(cur);
    int page = -1;        // -1: a tool of the tool bars
    QObject* from = cur;  // the element the page is filled from
    bool fill = true;
    if (k == 100 || (k > 100 && k < 200 && k != 151 && qobject_cast<TMlKomaBaseWW*>(cur))) {
        page = 0;
    } else if (k == 200 || (k > 200 && k < 300 && qobject_cast<TMlKomaBaseWW*>(cur))) {
        page = 1;
    } else if (k == 251) {
        page = 1;
        from = designProps(cur) && designProps(cur)->MlImageOya ? designProps(cur)->MlImageOya.data() : cur;
    } else if (k == 351) {
        page = 2;
        fill = false;
    } else if (k == 300 || (k > 300 && k < 400 && qobject_cast<TMlKomaBaseWW*>(cur))) {
        page = 2;
    } else if (!cur->isWidgetType() && oneOf(k, {3, 153, 253, 353})) {
        page = 3;
    } else if (!(oneOf(k, {6, 156, 256, 356}) || isLabelKind(k) || isLineKind(k))) {
        return;
    }
    if (fill && settingsPageFill)
        settingsPageFill(page, from);
    if (page >= 0 && (page != OpenSettingsPage || k == 351))
        openSettingsPage(page);
}

void TFrmVelmora::DisplayExif(QObject* element)
{
    TFrmExifDisplay* panel = FrmExifDisplay1;
    if (!panel)
        return;
    if (panel->TargetControl)
        SaveExif();
    QObject* cur = designState().CurrentCtl;
    TImageWW* picture = nullptr;
    switch (kindOf(cur)) {
    case 100:
    case 200:
        picture = qobject_cast<TImageWW*>(element);
        if (!picture)
            picture = firstPictureOf(cur);
        break;
    case 300:
        picture = firstPictureOf(cur);
        break;
    case 151:
    case 251:
    case 351:
        picture = qobject_cast<TImageWW*>(cur);
        break;
    default:
        break;
    }
    if (!picture) {
        panel->GridClear(1);
        panel->TargetControl = nullptr;
        return;
    }
    ExifData = picture->ImageExif;
    panel->TargetControl = picture;
    panel->ExifTitleCopy();
    if (!panel->titleCopyHook)
        ExifTitles = picture->ImageExifTitle;
    panel->MakerName = ExifData.MakerGroup;
    panel->SetGridFromExif(0);
    panel->EdtExif->setText(panel->valueCell(0));
}

void TFrmVelmora::backdropReset()
{
    // The cell lock is checked and its click handler runs, as if the user had checked it.
    if (auto* lock = comp<QCheckBox>(QStringLiteral("CBoxLock"))) {
        lock->setChecked(true);
        emit lock->clicked(true);
    }
    if (auto* shift = comp<QSpinBox>(QStringLiteral("UpDownShiftMonth")))
        shift->setValue(0);
    designState().PasteCount = 0;
}

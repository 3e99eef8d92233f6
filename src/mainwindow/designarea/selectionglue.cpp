// What the main window does when the selection changes: the state of the selection commands, the
// settings page of the current element, the Exif panel's picture, and the reset of a press on the
// backdrop.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QLineEdit>
#include <QMenu>
#include <QCheckBox>
#include <QSpinBox>
#include <QToolButton>

#include "browse/exifdisplay.h"
#include "exif/exiftypes.h"
#include "layout/page/designstate.h"
#include "design/containers.h"
#include "design/labelcontrol.h"
#include "layout/editing/clipboard.h"
#include "layout/containers/containerops.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"
#include "mainwindow/designarea/commandstate.h"
#include "mainwindow/pages/calendarpage.h"
#include "mainwindow/window/frmvelmora.h"

namespace {

// Only direct children count, so radios nested inside a sub-panel of the group are not seen; a
// null group gives an empty list, which makes the callers below answer -1 or do nothing.
QList<QRadioButton*> radiosOf(const QWidget* group)
{
    return group ? group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly) : QList<QRadioButton*>();
}

// Answers the position, in findChildren order, of the first checked radio among the group's direct
// children, or -1 when none is checked or the group does not exist; commandSnapshot stores that -1
// as is.
int radioIndexOf(const QWidget* group)
{
    const QList<QRadioButton*> rs = radiosOf(group);
    for (int i = 0; i < rs.size(); ++i)
        if (rs[i]->isChecked())
            return i;
    return -1;
}

int kindOf(const QObject* o) { return ctlNoOf(o); }

bool oneOf(int k, std::initializer_list<int> list)
{
    for (int v : list)
        if (v == k)
            return true;
    return false;
}

// The picture of cell 0 of a container (the one its Exif stands for), searched through its parts.
TImageWW* firstPictureOf(QObject* container)
{
    // Keeps the picture of kinds 151, 251 or 351 with the lowest KomaNo; for example, pictures
    // with KomaNo 3 and 1 give the one with 1. Nullptr when the container holds none.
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

// Names that are missing or are neither an action nor a button are skipped and so stay held. The
// rest are passed to commandsReady, which releases and enables them. Each connection has its
// sender as context, so it ends when that control is destroyed.
void TFrmVelmora::bindCommand(const QStringList& names, const std::function<void()>& fn)
{
    QStringList ready;
    for (const QString& n : names) {
        QObject* o = component(n);
        if (auto* a = qobject_cast<QAction*>(o))
            QObject::connect(a, &QAction::triggered, a, fn);
        else if (auto* b = qobject_cast<QAbstractButton*>(o))
            QObject::connect(b, &QAbstractButton::clicked, b, fn);
        else
            continue;
        ready << n;
    }
    commandsReady(ready);
}

// Releases each named control from the held list and enables it. Until released,
// applyCommandState's rules leave a control untouched.
void TFrmVelmora::commandsReady(const QStringList& names)
{
    for (const QString& n : names) {
        QObject* o = component(n);
        if (!o)
            continue;
        // A sub-menu is held by its entry in the parent menu.
        if (auto* m = qobject_cast<QMenu*>(o))
            o = m->menuAction();
        m_disabledUntilLater.removeAll(QPointer<QObject>(o));
        if (auto* a = qobject_cast<QAction*>(o))
            a->setEnabled(true);
        else if (auto* c = qobject_cast<QWidget*>(o))
            c->setEnabled(true);
    }
}

bool TFrmVelmora::isHeldForLater(QObject* o) const
{
    // A sub-menu is held by its entry in the parent menu.
    if (auto* m = qobject_cast<QMenu*>(o))
        o = m->menuAction();
    // A null object is never held.
    return o && m_disabledUntilLater.contains(QPointer<QObject>(o));
}

QStringList TFrmVelmora::heldForLater() const
{
    QStringList out;
    for (auto it = m_named.cbegin(); it != m_named.cend(); ++it)
        if (isHeldForLater(it.value()))
            out << it.key();
    // Sorted, so callers get the names in a fixed order whatever the order of m_named.
    out.sort();
    return out;
}

// Gathers everything the command rules read into one snapshot: the current element's kind and
// type, its frame's flags, what the selection holds, the clipboard, the Exif panel and the checked
// state of the option boxes and radio groups.
CommandSnapshot TFrmVelmora::commandSnapshot() const
{
    const DesignState& ds = designState();
    CommandSnapshot s;
    s.startFailed = StartFailed;
    s.hasPrinter = m_paper->hasPrinter();
    QObject* cur = ds.CurrentCtl;
    QWidget* design = ds.DesignCtl;
    s.hasCurrent = cur != nullptr;
    s.k = kindOf(cur);
    // False when the current element has no design properties, as for no current element.
    s.currentSelected = designProps(cur) && designProps(cur)->GetFocusFlg;
    s.isMlImage = qobject_cast<TMlImageWW*>(cur) != nullptr;
    s.isContact = qobject_cast<TContactWW*>(cur) != nullptr;
    s.isPhoto = qobject_cast<TPhoto*>(cur) != nullptr;
    s.isPanel = qobject_cast<TPaintBoxWW*>(cur) != nullptr;
    s.isLine = qobject_cast<TLineNW*>(cur) != nullptr;
    if (auto* img = qobject_cast<TImageWW*>(cur)) {
        s.isPicture = true;
        s.pictureHasImage = img->hImage != 0;
        // A film type comes from the picture's parent cell only for kind 251; a kind 210 cell
        // gives its own. For all other kinds filmType keeps the snapshot's default.
        if (auto* cell = qobject_cast<TMlKomaBaseWW*>(img->parentWidget()); cell && s.k == 251)
            s.filmType = cell->Aspect;
    }
    if (auto* cell = qobject_cast<TMlKomaBaseWW*>(cur); cell && s.k == 210)
        s.filmType = cell->Aspect;
    if (s.isPhoto)
        s.photoHasImage = GetPhotoImageHandle(static_cast<TPhoto*>(cur)) != 0;
    if (auto* l = qobject_cast<TLabelNW*>(cur)) {
        s.isLabel = true;
        s.labelUnderline = l->UnderLine;
        s.labelVertical = l->TateYokoKbn;
    }
    if (s.k >= 100 && s.k <= 199) {
        // For kinds 100 to 199 the frame is the current element itself or, for one of its parts,
        // the frame named in its MlImageOya. When neither is found, frameFound stays false and the
        // frame fields keep their defaults.
        auto* f = qobject_cast<TMlImageWW*>(cur);
        if (!f && designProps(cur))
            f = qobject_cast<TMlImageWW*>(designProps(cur)->MlImageOya.data());
        if (f) {
            s.frameFound = true;
            s.frameMergedSelected = HasSelectedMlImageMerge(f);
            s.frameSelectedCells = CountSelectedMlImageKomas(f, 130);
            s.frameLattice = f->KousiFlg;
            s.frameCaption = f->CaptionFlg;
            s.frameCellBorder = f->KomaWakuFlg;
        }
    }
    // Only a frame that is itself current can be band-locked: lattice on and some cells merged.
    if (auto* f = qobject_cast<TMlImageWW*>(cur))
        s.frameBandLocked = f->KousiFlg && HasMlImageMerge(f);
    if (design) {
        s.movableExists = DesignCtlExists(design);
        // One walk over the page for all that the selection holds.
        const SelectionSummary sel = SummarizeSelection(design);
        s.selectedPictureInMlImage = sel.pictureInMlImage;
        s.selectedCellInMlImage = sel.cellInMlImage;
        s.selectedTitleOrCaptionInMlImage = sel.titleOrCaptionInMlImage;
        s.editable = sel.editable;
        s.copyable = sel.copyable;
        s.exifLabelSelected = sel.exifLabel;
        if (QWidget* beside = cur ? ctlParentWidget(cur) : nullptr) {
            // Starts as not cuttable; only a result of 0 from SelectionIsCuttable makes the
            // selection cuttable. With no current element, or one without a parent widget,
            // cuttable keeps its default.
            int result = 1;
            SelectionIsCuttable(beside, result);
            s.cuttable = result == 0;
        }
        s.swappable = SwapPartnerExists();
    }
    s.clipboardCount = ctlClipboard().count;
    s.exifTarget = FrmExifDisplay1 && FrmExifDisplay1->TargetControl;
    s.pressedKind = kindOf(ds.PressedCtl.data());
    s.selectMode = ds.SelectMode;
    s.dropTargetNil = !ds.DropTargetCtl;
    // A button that does not exist reads as unchecked.
    auto checked = [this](const char* n) {
        auto* b = comp<QAbstractButton>(QLatin1String(n));
        return b && b->isChecked();
    };
    s.cboxLattice = checked("CBoxKousi");
    s.cboxBorder = checked("CBoxWaku");
    s.cboxTitle = checked("CBoxTitle");
    s.cboxCaption = checked("CBoxCaption");
    s.cboxPhotoCaption = checked("CBoxPhotoCaption");
    s.cboxPhotoBorder = checked("CBoxPhotoFuchi");
    s.trimmingDown = checked("SBtnPhotoTrimming");
    s.calendarType = radioIndexOf(comp<QWidget>(QStringLiteral("RGroupType")));
    s.calendarYear = radioIndexOf(comp<QWidget>(QStringLiteral("RGroupYear")));
    s.calendarMonth = radioIndexOf(comp<QWidget>(QStringLiteral("RGroupMonth")));
    return s;
}

void TFrmVelmora::applyCommandState(const CommandState& st)
{
    // Names of the rules that stand for a group of this window's controls.
    static const QHash<QString, QStringList> groups{
        {QStringLiteral("ShpKoma"), {QStringLiteral("PnlKomaColor")}},
        {QStringLiteral("ShpContactKomaColor"), {QStringLiteral("PnlContactKomaColor")}},
        {QStringLiteral("GBoxFont"),
         {QStringLiteral("CBoxYFontName"), QStringLiteral("PnlFontColorYear"), QStringLiteral("CBoxMFontName"),
          QStringLiteral("PnlFontColorMonth"), QStringLiteral("CBoxDFontName"), QStringLiteral("PnlFontColorHoliday"),
          QStringLiteral("PnlFontColorKinenbi"), QStringLiteral("PnlFontColorSun"), QStringLiteral("PnlFontColorSat"),
          QStringLiteral("PnlFontColorDay")}},
    };
    // Controls still held for later are skipped, so no rule can enable a command before
    // commandsReady has released it.
    auto enable = [&](const QString& name, bool on) {
        QObject* o = component(name);
        if (!o || isHeldForLater(o))
            return;
        if (auto* a = qobject_cast<QAction*>(o))
            a->setEnabled(on);
        else if (auto* m = qobject_cast<QMenu*>(o))
            m->menuAction()->setEnabled(on);
        else if (auto* w = qobject_cast<QWidget*>(o))
            w->setEnabled(on);
    };
    for (auto it = st.enabled.cbegin(); it != st.enabled.cend(); ++it) {
        enable(it.key(), it.value());
        // A rule's value also goes to every control of its group; for example, ShpKoma set false
        // also disables PnlKomaColor.
        for (const QString& n : groups.value(it.key()))
            enable(n, it.value());
    }
    for (auto it = st.checked.cbegin(); it != st.checked.cend(); ++it) {
        QObject* o = component(it.key());
        if (auto* a = qobject_cast<QAction*>(o)) {
            // An action is made checkable first, since QAction ignores setChecked otherwise.
            // setChecked emits toggled but not triggered or clicked, so commands connected by
            // bindCommand do not run.
            a->setCheckable(true);
            a->setChecked(it.value());
        } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
            b->setChecked(it.value());
        }
    }
    // The design base follows its rule even after a failed start; every step below is skipped
    // then.
    if (DesignCtl)
        DesignCtl->setEnabled(st.designEnabled);
    if (StartFailed)
        return;
    // What the rules show without it being a change of the user's: no handler runs.
    if (st.aspectIndex >= 0)
        if (auto* c = comp<QComboBox>(QStringLiteral("CBoxAspect")); c && st.aspectIndex < c->count()) {
            const QSignalBlocker quiet(c);
            c->setCurrentIndex(st.aspectIndex);
        }
    auto showRadio = [this](const char* group, int index) {
        if (index < 0)
            return;
        const QList<QRadioButton*> rs = radiosOf(comp<QWidget>(QLatin1String(group)));
        if (index < rs.size()) {
            const QSignalBlocker quiet(rs[index]);
            rs[index]->setChecked(true);
        }
    };
    showRadio("RGroupBoxType", st.calendarBoxType);
    showRadio("RGroupMonth", st.calendarMonth);
    // The page opens only when it is not the page already open.
    if (st.openPage >= 0 && st.openPage != OpenSettingsPage)
        openSettingsPage(st.openPage);
    SetSBtnNoTrimHint();
}

void TFrmVelmora::CurrentCtlSetteiPanel(bool open)
{
    QObject* cur = designState().CurrentCtl;
    if (!cur)
        return;
    const int k = kindOf(cur);
    int page = -1;        // -1: a tool of the tool bars
    QObject* from = cur;  // the element the page is filled from
    bool fill = true;
    // The kind decides, wherever the element stands: a calendar, text, line or panel inside a
    // container has the page or tool of its own kind, not its container's.
    if (k == 100 || (k > 100 && k < 200 && qobject_cast<TMlKomaBaseWW*>(cur))) {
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
    } else if (!cur->isWidgetType() && oneOf(k, {3, 153, 253, 353}) && cur->property("CBoxType").toInt() == 0) {
        page = 3;
    } else if (!(oneOf(k, {6, 156, 256, 356}) || isLabelKind(k) || isLineKind(k))) {
        return;
    }
    if (fill) {
        if (page == 3) {
            if (auto* cp = findChild<CalendarPage*>())
                cp->FromCtlToCalendarParam();
        } else if (settingsPageFill) {
            settingsPageFill(page, from);
        }
    }
    if (open && page >= 0 && (page != OpenSettingsPage || k == 351))
        openSettingsPage(page);
}

void TFrmVelmora::DisplayExif(QObject* element)
{
    TFrmExifDisplay* panel = FrmExifDisplay1;
    if (!panel)
        return;
    // Pending panel edits go into the previous picture first; ExifData is overwritten below and
    // would lose them.
    if (panel->TargetControl)
        SaveExif();
    QObject* cur = designState().CurrentCtl;
    TImageWW* picture = nullptr;
    // A frame or sheet shows the element passed in when that is a picture, else its cell-0
    // picture. A photo frame always shows its cell-0 picture, and a picture kind shows itself. Any
    // other kind, or no picture found, clears the panel.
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
    // When AttachExifGlue installed titleCopyHook, the hook copies the titles; without it they are
    // copied here.
    if (!panel->titleCopyHook)
        ExifTitles = picture->ImageExifTitle;
    // A photo from which no Exif data was read has no maker group: the panel keeps the item set and
    // titles it shows, empties every value and shows the photo's file name alone.
    panel->MakerName = ExifData.MakerGroup;
    panel->SetGridFromExif(0);
    // The value box shows row 0's value after the grid is refilled.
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
    // The paste count starts again from 0.
    designState().PasteCount = 0;
}

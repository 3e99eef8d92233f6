/*
 * Implements the main window's edit commands (copy, cut, paste, delete, z-order, alignment, paper
 * colour and contact-sheet film type) and binds them to menus, tool buttons and pop-up items.
 * AttachEditCommands hands bindCommand lists of object names, each list tied to one handler, and
 * installs an application-wide Delete key filter. Every handler works on the shared designState
 * (design base, current element, selection and press flags). Each one ends with MenuSet,
 * DesignChanged or DocModified so the menus and the modified state follow the change. The page
 * clipboard is freed when the window is destroyed.
 */
#include "mainwindow/commands/editcommands.h"
#include "mainwindow/commands/samesizecommand.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTextEdit>

#include "browse/exifdisplay.h"
#include "design/containers.h"
#include "exif/exiftypes.h"
#include "common/messages.h"
#include "common/settings.h"
#include "layout/editing/alignops.h"
#include "layout/editing/clipboard.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/editing/editops.h"
#include "layout/page/selection.h"
#include "mainwindow/designarea/commandstate.h"
#include "mainwindow/pages/containerpages.h"
#include "mainwindow/designarea/designmouse.h"
#include "mainwindow/designarea/drops.h"
#include "platform/specialfolders.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/repaintscope.h"
#include "platform/uiservices.h"

// The application-wide services used here for beeps, message boxes and the colour dialog.
UiServices& ui();

namespace {

// Empties the Exif panel's grid and detaches it from any element; nothing happens when the window
// has no Exif panel.
void exifPanelClear(TFrmVelmora& w)
{
    if (TFrmExifDisplay* p = w.FrmExifDisplay1) {
        p->GridClear(1);
        p->TargetControl = nullptr;
    }
}

// Deletes the selection below the design base with the labels and lines linked to its pictures.
void deleteWithLinked(QWidget* designCtl)
{
    QStringList pictures;
    // CtlsDelete gathers names into pictures; when it gathers none, no linked elements are looked
    // up.
    CtlsDelete(designCtl, false, 0, &pictures);
    if (pictures.isEmpty())
        return;
    QStringList linked;
    CollectLinkedCtlNames(designCtl, pictures, &linked, true);
    FreeCtlsByName(designCtl, linked);
}

// Builds one name per menu as menu_cmd; e.g. cmd "Delete" with {"PopMenuImage"} gives
// "PopMenuImage_Delete".
QStringList withPopups(const QString& cmd, std::initializer_list<const char*> menus)
{
    QStringList out;
    for (const char* m : menus)
        out << QLatin1String(m) + u'_' + cmd;
    return out;
}

// The Delete key, seen before any control of the window gets it.
class DeleteKeyFilter : public QObject {
public:
    // The window is the filter's QObject parent, and m_w turns null if the window goes, after
    // which every event is passed on.
    explicit DeleteKeyFilter(TFrmVelmora* w) : QObject(w), m_w(w) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Returning false lets the event continue unchanged; true swallows only a Delete that
        // EditDeleteKey acted on.
        if (e->type() != QEvent::KeyPress || !m_w)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Delete)
            return false;
        auto* target = qobject_cast<QWidget*>(o);
        // Key presses aimed at widgets of other top-level windows are left alone.
        if (!target || target->window() != m_w.data())
            return false;
        // The key belongs to the field being typed in: the focus widget decides (a key a field
        // leaves unused travels up to its parents, which must not delete anything either).
        QWidget* focus = QApplication::focusWidget();
        if (FocusTakesDeleteKey(focus ? focus : target))
            return false;
        EditDeleteKey(*m_w);
        return true;
    }

private:
    QPointer<TFrmVelmora> m_w;
};

// Collects what copy and paste need from the window and design state; a ppi or zoom of zero or
// less falls back to 96 or 100, e.g. DesignZoom 0 gives zoom 100.
ClipboardEnv clipboardEnv(TFrmVelmora& w)
{
    const DesignState& ds = designState();
    ClipboardEnv env;
    env.designCtl = w.DesignCtl;
    // The design base's offset inside the paper panel, or a zero point when either widget is
    // missing.
    env.paperOffset = w.DesignCtl && w.PnlPaper ? w.DesignCtl->mapTo(w.PnlPaper, QPoint(0, 0)) : QPoint();
    env.screenPpi = ds.ScreenPpi > 0 ? ds.ScreenPpi : 96;
    env.zoom = ds.DesignZoom > 0 ? ds.DesignZoom : 100;
    // Any orientation other than landscape counts as portrait.
    env.portrait = w.CurrentPaper.orientation != OrientationLandscape;
    env.programFolder = SpecialFolders::programFolder();
    // Pasted elements take the same mouse and drop handlers as ones made by their tool.
    env.handlers = designElementHandlers();
    return env;
}

// Tells the Exif display hook, when one is set, to show no element.
void exifShowNone()
{
    if (designMouse().hooks.exifShow)
        designMouse().hooks.exifShow(nullptr);
}

// Every item bound to paste, listed whole; the pop-up items end in _Past rather than _Paste.
const char* const kPasteItems[] = {"MMenu_Edit_Paste", "SBtnPast", "PopMenuSet_Past", "PopMenuImage_Past",
                                   "PopMenuMlImage_Past", "PopMenuContact_Past", "PopMenuCalendar_Past",
                                   "PopMenuPanel_Past", "PopMenuLabel_Past", "PopMenuLine_Past"};
// Pop-up menus that each get a _Copy and a _Cut item in AttachEditCommands.
const char* const kPopups[] = {"PopMenuImage", "PopMenuMlImage", "PopMenuContact", "PopMenuCalendar",
                               "PopMenuPanel", "PopMenuLabel", "PopMenuLine"};

} // namespace

// Does nothing without a current element; otherwise clears the Exif display, copies into the page
// clipboard and lets MenuSet re-evaluate the menus.
void EditCopy(TFrmVelmora& w)
{
    if (!designState().CurrentCtl)
        return;
    exifShowNone();
    CtlsCopy(clipboardEnv(w));
    w.MenuSet();
}

void EditCut(TFrmVelmora& w)
{
    DesignState& ds = designState();
    if (!ds.CurrentCtl)
        return;
    // The copy runs first, so the clipboard holds the elements before they are deleted.
    EditCopy(w);
    {
        // The inner braces end the repaint scope before the Exif panel, the flags and the changed
        // state are updated.
        PageRepaintScope repaint(w);
        CtlsDelete(ds.DesignCtl, false, 1, nullptr);
    }
    exifPanelClear(w);
    ds.MultiSelectFlag = false;
    w.DesignChanged();
}

// Clears the selection and multi-select before pasting; a positive code from CtlsPaste is a
// message number, shown after a beep.
void EditPaste(TFrmVelmora& w)
{
    DesignState& ds = designState();
    if (!ds.DesignCtl)
        return;
    CtlsDeselectAll(ds.DesignCtl);
    ds.MultiSelectFlag = false;
    // Painting of the design base is turned back on before the result code is examined, so an
    // error never leaves it frozen.
    w.DesignCtl->setUpdatesEnabled(false);
    const int code = CtlsPaste(clipboardEnv(w));
    w.DesignCtl->setUpdatesEnabled(true);
    if (code > 0) {
        ui().beep();
        ui().messageBox(MsgKind::Information, messages::text(code));
    }
    // A current element left without a parent is cleared, so the steps below never act on a
    // detached object.
    if (ds.CurrentCtl && !ds.CurrentCtl->parent())
        ds.CurrentCtl = nullptr;
    // The current element shows its resize handles and no move handle, as after a click on it.
    if (ds.CurrentCtl)
        CtlFrameHide(ds.CurrentCtl);
    // The settings page hook, when set, is shown for the new current element.
    if (ds.CurrentCtl && designMouse().hooks.settingsPage)
        designMouse().hooks.settingsPage(ds.CurrentCtl);
    exifShowNone();
    w.MenuSet();
}

// The starting colour is the stored vmDesignColor when it still matches the palette's window
// colour, else the palette colour packed red low, green next, blue above, e.g. RGB(255,128,0)
// gives 0x0080FF.
void EditPaperColor(TFrmVelmora& w)
{
    QWidget* d = w.DesignCtl;
    if (!d)
        return;
    std::array<TColor, 16> custom = LoadCustomColors();
    const QVariant kept = d->property("vmDesignColor");
    const QColor shown = d->palette().color(QPalette::Window);
    const TColor initial = kept.isValid() && TColor(kept.toUInt()).toQColor() == shown
        ? TColor(kept.toUInt())
        : TColor(static_cast<std::uint32_t>(shown.red() | (shown.green() << 8) | (shown.blue() << 16)));
    // Cancelling returns before anything changes; the palette, the vmDesignColor property and the
    // custom colours are written only after a choice.
    const std::optional<TColor> chosen = ui().chooseColor(initial, custom, &w);
    if (!chosen)
        return;
    QPalette p = d->palette();
    p.setColor(QPalette::Window, chosen->toQColor());
    d->setPalette(p);
    // The exact value is kept beside the palette so the next call can offer it as the starting
    // colour.
    d->setProperty("vmDesignColor", static_cast<uint>(chosen->value));
    SaveCustomColors(custom);
    w.DesignChanged();
}

// Chooses where to align by the kind number of the current element's parent: 0 or 6 align on the
// design base, the listed container kinds align groups of parts inside their container, and any
// other kind does nothing.
void EditAlign(TFrmVelmora& w, int mode)
{
    DesignState& ds = designState();
    QObject* cur = ds.CurrentCtl;
    if (!cur || !ds.DesignCtl)
        return;
    QWidget* parent = ctlParentWidget(cur);
    const int pk = ctlNoOf(parent);
    const DesignProps* pd = designProps(parent);
    // No props or no container leaves container null, and alignParts then returns at once.
    QWidget* container = pd ? pd->MlImageOya.data() : nullptr;
    // The parts of a container, kind by kind, in cell-number order.
    auto alignParts = [&](std::initializer_list<int> kinds) {
        if (!container)
            return;
        for (int kind : kinds) {
            QList<QWidget*> parts;
            // findChildren also returns deeper descendants; the MlImageOya check keeps only parts
            // belonging to this container.
            for (QWidget* c : container->findChildren<QWidget*>())
                if (ctlNoOf(c) == kind && designProps(c)->MlImageOya == container)
                    parts << c;
            // stable_sort keeps findChildren's order among equal KomaNo values; e.g. parts with
            // KomaNo 3, 1, 2 are aligned in the order 1, 2, 3.
            std::stable_sort(parts.begin(), parts.end(),
                             [](QWidget* a, QWidget* b) { return designProps(a)->KomaNo < designProps(b)->KomaNo; });
            // ControlsAlign is called once per part, kind by kind in the order the kinds are
            // listed.
            for (QWidget* c : parts)
                ControlsAlign(mode, c);
        }
    };
    if (pk == 0 || pk == 6)
        ControlsAlign(mode, ds.DesignCtl);
    else if (pk == 110 || pk == 120 || pk == 131 || pk == 151 || pk == 156)
        alignParts({110, 120, 131, 151});
    else if (pk == 210 || pk == 251 || pk == 256)
        alignParts({210, 251});
    else if (pk == 320 || pk == 351 || pk == 356)
        alignParts({320, 351});
    Q_UNUSED(w);
}

// Walks from the focus widget up through its parents and stops after the first window, so an
// editor nested in a grid counts; a combo box that is not editable does not take the key, and a
// null focus gives false.
bool FocusTakesDeleteKey(const QWidget* focus)
{
    for (const QWidget* w = focus; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
            || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)
            || qobject_cast<const QAbstractItemView*>(w))
            return true;
        if (auto* c = qobject_cast<const QComboBox*>(w); c && c->isEditable())
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

// Unlike EditDelete, it does not beep when nothing is current and still runs deleteWithLinked on
// whatever is selected.
void EditDeleteKey(TFrmVelmora& w)
{
    DesignState& ds = designState();
    if (!ds.DesignCtl)
        return;
    // CurrentCtl is a QPointer that turns null when its element is deleted, so whether there was
    // one is read before deleting.
    const bool hadCurrent = !ds.CurrentCtl.isNull();
    {
        PageRepaintScope repaint(w);
        deleteWithLinked(ds.DesignCtl);
    }
    // The kind is read after the deletion; kind 351 keeps the Exif panel and the multi-select flag
    // as they are.
    if (ctlNoOf(ds.CurrentCtl.data()) != 351) {
        exifPanelClear(w);
        ds.MultiSelectFlag = false;
    }
    // The press and drop pointers are reset, and the design is marked changed, only when something
    // was current.
    if (hadCurrent) {
        ds.PressedCtl = nullptr;
        ds.DropTargetCtl = nullptr;
        w.DesignChanged();
    }
}

// With nothing current it only beeps; otherwise it deletes the selection with its linked elements
// and clears every selection pointer and the handles.
void EditDelete(TFrmVelmora& w)
{
    DesignState& ds = designState();
    if (!ds.DesignCtl)
        return;
    if (!ds.CurrentCtl) {
        ui().beep();
        return;
    }
    // A TPhoto gets SBtnNoTrimClick before it is deleted.
    if (qobject_cast<TPhoto*>(ds.CurrentCtl.data()))
        SBtnNoTrimClick();
    PhotoPictureSelectionToFrame(ds.DesignCtl);
    {
        PageRepaintScope repaint(w);
        deleteWithLinked(ds.DesignCtl);
    }
    exifPanelClear(w);
    ClearExifRecord(ExifData);
    ds.MultiSelectFlag = false;
    // Every pointer that could name a deleted element is cleared, so later mouse handling never
    // reaches one.
    ds.CurrentCtl = nullptr;
    ds.SelectAnchor = nullptr;
    ds.DropTargetCtl = nullptr;
    ds.PressedCtl = nullptr;
    HandlesHide();
    w.DesignChanged();
}

// Raises the current element, then shows its status again so the handles stay on top; DocModified
// is set directly instead of calling DesignChanged.
void EditBringToFront(TFrmVelmora& w)
{
    QObject* cur = designState().CurrentCtl;
    if (!cur)
        return;
    CtlBringToFront(cur);
    // A TMlImageWW also gets MlImageMergedToBack after it is raised.
    if (auto* f = qobject_cast<TMlImageWW*>(cur))
        MlImageMergedToBack(f);
    // The handles stay above the element they belong to.
    CtlStatusShow(cur);
    designState().DocModified = true;
    w.MenuSet();
}

void EditSendToBack(TFrmVelmora& w)
{
    QObject* cur = designState().CurrentCtl;
    if (!cur)
        return;
    CtlSendToBack(cur);
    CtlStatusShow(cur);
    designState().DocModified = true;
    w.MenuSet();
}

// Acts on a contact sheet itself, or on a kind-210 cell whose MlImageOya is a contact sheet; any
// other current element, or none, returns before DesignChanged.
void CBoxAspectChange2(TFrmVelmora& w, int filmType)
{
    QObject* cur = designState().CurrentCtl;
    // The Exif blocks of the frames stay inside the frames' new shapes.
    if (auto* sheet = qobject_cast<TContactWW*>(cur)) {
        w.ExifBlocksKeptThrough([&] { ContactFilmTypeAllSet(sheet, filmType); });
        sheet->update();
    } else if (auto* cell = qobject_cast<TMlKomaBaseWW*>(cur); cell && cell->CtlNo == 210) {
        auto* sheet2 = qobject_cast<TContactWW*>(cell->MlImageOya.data());
        if (!sheet2)
            return;
        w.ExifBlocksKeptThrough([&] { ContactKomaFilmTypeSet(sheet2, cell, filmType); });
        sheet2->update();
    } else {
        return;
    }
    w.DesignChanged();
}

// Each bindCommand ties a list of object names to one handler, and every lambda captures the
// window by pointer.
void AttachEditCommands(TFrmVelmora& w)
{
    TFrmVelmora* wp = &w;
    QStringList del{QStringLiteral("SBtnDel"), QStringLiteral("MMenu_Edit_Delete"), QStringLiteral("PopMenuSet_Delet")};
    del += withPopups(QStringLiteral("Delete"), {"PopMenuImage", "PopMenuMlImage", "PopMenuContact", "PopMenuCalendar",
                                                 "PopMenuPanel", "PopMenuLabel", "PopMenuLine"});
    w.bindCommand(del, [wp] { EditDelete(*wp); });
    // The pop-ups offering z-order commands; the calendar, label and line menus are not among
    // them.
    const auto zOrder = {"PopMenuSet", "PopMenuImage", "PopMenuMlImage", "PopMenuContact", "PopMenuPanel"};
    w.bindCommand(QStringList{QStringLiteral("SBtnZenmen"), QStringLiteral("MMenu_Edit_Zenmen")}
                + withPopups(QStringLiteral("Zenmen"), zOrder),
         [wp] { EditBringToFront(*wp); });
    w.bindCommand(QStringList{QStringLiteral("SBtnHaimen"), QStringLiteral("MMenu_Edit_Haimen")}
                + withPopups(QStringLiteral("Haimen"), zOrder),
         [wp] { EditSendToBack(*wp); });
    // The eight film types of the aspect menus, in the order of the combo box's items.
    const char* aspects[] = {"Auto", "32", "43", "11", "54", "76", "169", "6524"};
    // Item i binds two names to FilmTypeOfAspectItem(i); e.g. i 2 binds
    // MMenu_Syoshiki_SizeChange_43 and PopMenuContact_SizeChange_43.
    for (int i = 0; i < 8; ++i) {
        const int type = FilmTypeOfAspectItem(i);
        const QString suffix = QStringLiteral("SizeChange_") + QLatin1String(aspects[i]);
        w.bindCommand({QStringLiteral("MMenu_Syoshiki_") + suffix, QStringLiteral("PopMenuContact_") + suffix}, [wp, type] {
            CBoxAspectChange2(*wp, type);
            // The whole window is repainted after the sheet is.
            wp->update();
        });
    }
    // Their sub-menus open whenever the command state offers them.
    const QStringList aspectMenus{QStringLiteral("MMenu_Syoshiki_SizeChange"), QStringLiteral("PopMenuContact_SizeChange")};
    w.commandsReady(aspectMenus);
    // Copy and cut each get the tool button, the main menu item, the set pop-up item and one item
    // per menu in kPopups.
    QStringList copy{QStringLiteral("SBtnCopy"), QStringLiteral("MMenu_Edit_Copy"), QStringLiteral("PopMenuSet_Copy")};
    QStringList cut{QStringLiteral("SBtnCut"), QStringLiteral("MMenu_Edit_Cut"), QStringLiteral("PopMenuSet_Cut")};
    for (const char* m : kPopups) {
        copy << QLatin1String(m) + QStringLiteral("_Copy");
        cut << QLatin1String(m) + QStringLiteral("_Cut");
    }
    QStringList paste;
    for (const char* n : kPasteItems)
        paste << QLatin1String(n);
    w.bindCommand(copy, [wp] { EditCopy(*wp); });
    w.bindCommand(cut, [wp] { EditCut(*wp); });
    w.bindCommand(paste, [wp] { EditPaste(*wp); });
    w.bindCommand(QStringList{QStringLiteral("MMenu_Edit_Size")} + withPopups(QStringLiteral("Size"), {"PopMenuSet", "PopMenuImage", "PopMenuMlImage",
                                                                   "PopMenuContact", "PopMenuCalendar", "PopMenuPanel",
                                                                   "PopMenuLabel", "PopMenuLine"}),
         [wp] { EditSameSize(*wp); });
    w.bindCommand({QStringLiteral("MMenu_Edit_SetBackColor"), QStringLiteral("PopMenuSetBackColorSet")},
         [wp] { EditPaperColor(*wp); });
    // Align and arrange: each item's mode, the same for its pop-up twins.
    const char* across[] = {"Left", "Center", "Right", "Seiretu", "PaperCenter", "PaperCenter2", "Toukan"};
    const char* down[] = {"Up", "Center", "Down", "Seiretu", "PaperCenter", "PaperCenter2", "Toukan"};
    const char* mainAcross[] = {"Left", "Center", "Right", "Seiretu", "PCenter", "PCenter2", "Tou"};
    const char* mainDown[] = {"Up", "Center", "Down", "Seiretu", "PCenter", "PCenter2", "Tou"};
    const char* alignMenus[] = {"PopMenuSet", "PopMenuImage", "PopMenuMlImage", "PopMenuContact",
                                "PopMenuCalendar", "PopMenuPanel", "PopMenuLabel", "PopMenuLine"};
    for (int i = 0; i < 7; ++i) {
        for (int axis = 0; axis < 2; ++axis) {
            // Modes 1-7 are across and 11-17 down; e.g. i 3 ("Seiretu") gives 4 across and 14
            // down.
            const int mode = i + 1 + axis * 10;
            const QString item = QLatin1String(axis == 0 ? across[i] : down[i]);
            const QString group = QLatin1String(axis == 0 ? "RL" : "JG");
            // Each mode is bound to the main menu item, two pop-up spellings with and without an
            // underscore after PopMenu, and one item per align menu; e.g. i 0 across gives
            // MMenu_Edit_RL_Left, PopMenu_RL_Left, PopMenuRL_Left and PopMenuSet_RL_Left.
            QStringList names{QStringLiteral("MMenu_Edit_") + group + u'_'
                                  + QLatin1String(axis == 0 ? mainAcross[i] : mainDown[i]),
                              QStringLiteral("PopMenu_") + group + u'_' + item,
                              QStringLiteral("PopMenu") + group + u'_' + item};
            for (const char* m : alignMenus)
                names << QLatin1String(m) + u'_' + group + u'_' + item;
            // mode is captured by value, so each of the fourteen bindings keeps its own mode.
            w.bindCommand(names, [wp, mode] { EditAlign(*wp, mode); });
        }
    }
    // The align sub-menus and the buttons that open them.
    QStringList alignGroups{QStringLiteral("SBtn_RL"), QStringLiteral("SBtn_JG"), QStringLiteral("MMenu_Edit_RL"),
                            QStringLiteral("MMenu_Edit_JG")};
    for (const char* m : alignMenus)
        alignGroups << QLatin1String(m) + QStringLiteral("_RL") << QLatin1String(m) + QStringLiteral("_JG");
    w.commandsReady(alignGroups);
    // Mode 18, outside both ranges above, is bound to the ExifLblSeiretu items of the main menu
    // and five pop-ups.
    w.bindCommand(QStringList{QStringLiteral("MMenu_Edit_ExifLblSeiretu")} + withPopups(QStringLiteral("ExifLblSeiretu"),
             {"PopMenuSet", "PopMenuImage", "PopMenuMlImage", "PopMenuContact", "PopMenuLabel"}),
         [wp] { EditAlign(*wp, 18); });
    // The clipboard's elements belong to the window's page: they go with the window.
    QObject::connect(&w, &QObject::destroyed, [] { ClipboardFree(); });
    // The window is the filter's QObject parent, so the application-wide filter is deleted with
    // it.
    qApp->installEventFilter(new DeleteKeyFilter(&w));
}

/*
 * Connects the main window's multi-image frame, contact-sheet and photo-frame settings pages to
 * the current design element, fills them from stored defaults or from an element, and binds the
 * merge, split and turn commands. AttachContainerPages stores the window in the single static
 * Pages record, binds every page's controls, enables them, fills them with defaults and installs
 * the page-fill callback and a menu-set hook. Control handlers return while ToolEventsEnabled is
 * off, beep unless the current element has the page's kind, and run each change through apply,
 * which shows a wait cursor, keeps Exif blocks and refreshes the menus. The FromCtlTo*Param
 * functions turn ToolEventsEnabled off while they copy an element's values into the controls, so
 * the handlers that fire during filling write nothing back. Millimetre line edits replace the spin
 * boxes for cell sizes, and the last accepted counts and sizes kept in Pages let a refused edit
 * show its earlier value again.
 */
#include "mainwindow/pages/containerpages.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolButton>
#include <optional>

#include "common/libprint.h"
#include "common/messages.h"
#include "common/settings.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"
#include "mainwindow/pages/calendarpage.h"
#include "mainwindow/pages/containerpagechecks.h"
#include "mainwindow/designarea/designmouse.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/numedit.h"
#include "platform/uiservices.h"
#include "platform/vclmath.h"

namespace {

// Shorthand for the shared design state returned by designState(); every handler reads the current
// element, the design root and the event flags through it.
DesignState& ds() { return designState(); }

// State shared by the three pages and the hooks installed in AttachContainerPages; pages() holds
// the only instance.
struct Pages {
    // The window whose components are looked up by name; a QPointer, so it reads null once the
    // window is destroyed and comp() then finds nothing.
    QPointer<TFrmVelmora> w;
    // Millimetre fields that replace the whole-number boxes the page was built with.
    QPointer<QLineEdit> komaH, komaW, photoH, photoW;
    // The element the pages last followed, and whether there was one (it may be gone since).
    QPointer<QObject> followed;
    // Stays true after followed turns null when the element is deleted, which is how the menu hook
    // tells a deleted element from a deselection.
    bool following = false;
    // The last accepted cell height and width in millimetres; a size refused by the area check
    // puts the edited field back to these. They start at the same 40 by 60 that ReadMlImageParam
    // shows.
    double komaHAtEnter = 40, komaWAtEnter = 60;
    // The last applied row and column counts, the values a refused or rejected count edit shows
    // again.
    int rowsAtEnter = 2, colsAtEnter = 2;
};
Pages& pages()
{
    // A function-local static, built on the first call and shared for the rest of the program.
    static Pages p;
    return p;
}

template <class T>
T* comp(const char* name)
{
    // Null while no window is attached, so every lookup made before AttachContainerPages finds
    // nothing.
    return pages().w ? pages().w->comp<T>(QLatin1String(name)) : nullptr;
}

// The kind number of the current element, compared by the handlers with 100, 130, 131, 200, 210,
// 300 and 320.
int currentKind() { return ctlNoOf(ds().CurrentCtl.data()); }
QObject* current() { return ds().CurrentCtl.data(); }
// The design control, passed as the root to every setter that changes the selected elements.
QWidget* root() { return ds().DesignCtl.data(); }

void menuSet()
{
    // Without an attached window nothing is refreshed.
    if (pages().w)
        pages().w->MenuSet();
}

// Runs a change with the hourglass and refreshes the menus. The Exif blocks of the cells and
// captions that the change gives another shape stay inside them.
template <class F>
void apply(F&& f)
{
    // The cursor is set before the change and restored after it, around both paths below.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // With a window the change runs inside ExifBlocksKeptThrough; without one it runs directly.
    if (pages().w)
        pages().w->ExifBlocksKeptThrough([&] { f(); });
    else
        f();
    QGuiApplication::restoreOverrideCursor();
    // The menus are refreshed after the cursor is restored, so they reflect the finished change.
    menuSet();
}

// ---------------------------------------------------------------- controls

// Blocks a control's signals while the page is filled.
template <class T, class V>
void quietly(T* c, V&& set)
{
    // A null control is ignored, so callers pass a comp() result without checking it.
    if (!c)
        return;
    // blockSignals returns the earlier state, and restoring that state keeps an outer block in
    // place instead of forcing signals back on.
    const bool b = c->blockSignals(true);
    set(c);
    c->blockSignals(b);
}

void setSpin(const char* name, int v)
{
    // A NumUpDownEdit is set through setPosition; only a plain QSpinBox goes through quietly.
    if (auto* n = comp<NumUpDownEdit>(name))
        n->setPosition(v);
    else
        quietly(comp<QSpinBox>(name), [v](QSpinBox* s) { s->setValue(v); });
}
// The position of a whole-number field (its last valid number while other text is typed).
int spinValue(const char* name, int fallback)
{
    // Only a NumUpDownEdit has a position; a plain QSpinBox or a missing field gives the fallback.
    if (auto* n = comp<NumUpDownEdit>(name))
        return n->position();
    return fallback;
}
// Binds a whole-number field of a page: its range, the page's element kind and what applies a value.
NumUpDownEdit* numberField(const char* name, int min, int max, int kind, std::function<void(int)> applyValue)
{
    // A missing field returns null, and callers that do not keep the field can ignore that.
    auto* n = comp<NumUpDownEdit>(name);
    if (!n)
        return nullptr;
    n->setRange(min, max);
    // The closures read the current element at each edit, not at binding time, so one binding
    // serves whatever element is current later.
    n->hasCurrent = [] { return current() != nullptr; };
    n->isKind = [kind] { return currentKind() == kind; };
    n->apply = std::move(applyValue);
    return n;
}
void setCheck(const char* name, bool on)
{
    // A check box set while the page is filled runs its click handler (which only enables its group).
    if (auto* c = comp<QCheckBox>(name)) {
        c->setChecked(on);
        // setChecked does not emit clicked, so the signal is sent by hand; handlers connected to
        // clicked then enable or disable their dependent controls, and their setters return while
        // ToolEventsEnabled is off.
        emit c->clicked(on);
    }
}
void setRadio(const char* group, int index)
{
    auto* g = comp<QWidget>(group);
    if (!g)
        return;
    // Buttons are indexed in findChildren order; an index of -1 or one past the last button leaves
    // the group unchanged.
    const QList<QRadioButton*> radios = g->findChildren<QRadioButton*>();
    if (index >= 0 && index < radios.size())
        quietly(radios[index], [](QRadioButton* r) { r->setChecked(true); });
}
void setSwatch(const char* name, TColor c)
{
    if (auto* b = comp<QToolButton>(name)) {
        // The colour is kept in the SwatchColor property, which swatchOf reads back; the style
        // sheet only shows it.
        b->setProperty("SwatchColor", c.value);
        b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #808080; }")
                             .arg(c.toQColor().name()));
    }
}
TColor swatchOf(const char* name)
{
    auto* b = comp<QToolButton>(name);
    // A missing button and a button without the property both give colour 0, because an invalid
    // QVariant converts to 0.
    return b ? TColor(b->property("SwatchColor").toUInt()) : TColor(0);
}
void setText(QLineEdit* e, const QString& t)
{
    quietly(e, [&](QLineEdit* x) { x->setText(t); });
}
void setLabel(const char* name, const QString& t)
{
    if (auto* l = comp<QLabel>(name))
        l->setText(t);
}
// Width over height, so 60 by 40 gives 1.5 before formatting; a zero height gives 0 instead of
// dividing by zero.
QString ratioText(double w, double h) { return cpage::formatMm(h != 0 ? w / h : 0); }

void enableAll(std::initializer_list<const char*> names, bool on)
{
    // Names with no component are skipped.
    for (const char* n : names)
        if (auto* c = comp<QWidget>(n))
            c->setEnabled(on);
}

// The controls that follow a check box: on with its tick while the box itself is enabled (an element
// of its page is current), off while it is not, also when the page is filled with its defaults.
void followBox(const QCheckBox* box, std::initializer_list<const char*> names, bool on)
{
    enableAll(names, on && box->isEnabled());
}

// The colour dialog of a swatch: the swatch takes the chosen colour; nothing when cancelled.
std::optional<TColor> pickColour(const char* swatch)
{
    // The dialog starts from the swatch's current colour.
    const std::optional<TColor> c = ChooseColorWithCustomColors(swatchOf(swatch), pages().w);
    if (c)
        setSwatch(swatch, *c);
    return c;
}

// A millimetre field in place of a whole-number box, at the same place of the page.
QLineEdit* mmField(const char* name)
{
    // Without the spin box or its parent no field is made; the spin box is then hidden, not
    // deleted.
    auto* old = comp<QSpinBox>(name);
    if (!old || !old->parentWidget())
        return nullptr;
    auto* e = new QLineEdit(old->parentWidget());
    e->setObjectName(QLatin1String(name));
    // The validator matches the whole text: up to four digits with an optional point and up to two
    // decimals, so "1234.56" passes and "12345" does not. Empty text also matches, because every
    // part may be absent.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}(\\.[0-9]{0,2})?")), e));
    e->setToolTip(old->toolTip());
    // Only in a grid layout does the field take the spin box's row, column and spans.
    if (auto* grid = qobject_cast<QGridLayout*>(old->parentWidget()->layout())) {
        const int i = grid->indexOf(old);
        if (i >= 0) {
            int r, c, rs, cs;
            grid->getItemPosition(i, &r, &c, &rs, &cs);
            grid->removeWidget(old);
            grid->addWidget(e, r, c, rs, cs);
        }
    }
    old->hide();
    // pages().w is non-null here, because comp() found the spin box. The field is registered with
    // the window under the spin box's name.
    pages().w->setComponent(QLatin1String(name), e);
    return e;
}

// Selected cells of a kind below the design base take a colour (a cell of kind 130 stands for its
// inner cell when the kind asked is 131).
void selectedCellsColour(TColor c, int kind)
{
    // Example: with kind 131 asked, a selected cell of kind 130 hands over its first child cell;
    // with kind 130 asked, a selected 131 hands over its parent. The kind check below then drops
    // every other cell.
    forEachSelected<TMlKomaBaseWW>(root(), [&](TMlKomaBaseWW* b) {
        TMlKomaBaseWW* target = b;
        if (kind == 131 && b->CtlNo == 130)
            target = b->findChild<TMlKomaBaseWW*>();
        else if (kind == 130 && b->CtlNo == 131)
            target = qobject_cast<TMlKomaBaseWW*>(b->parentWidget());
        // A 130 without a child cell, or a 131 whose parent is not a cell, leaves target null and
        // is skipped.
        if (!target || target->CtlNo != kind)
            return;
        // Both the drawn colour and KomaBackColor take the new colour.
        target->Color = target->KomaBackColor = c;
        target->update();
    });
    // The document is marked modified once, after all the cells, even when none matched.
    DocModifiedSet();
}

TMlImageWW* currentFrame()
{
    // The current element when it is a frame; otherwise the frame recorded in its design
    // properties; otherwise null.
    QObject* c = current();
    if (auto* f = qobject_cast<TMlImageWW*>(c))
        return f;
    if (const DesignProps* d = designProps(c))
        return qobject_cast<TMlImageWW*>(d->MlImageOya.data());
    return nullptr;
}

// Merge the selected cells of the current element's frame (mode 1), merge them keeping the lattice
// (2), or split the selected merged cells (0). A refused merge or a split without a merged cell
// beeps.
void MergeCommand(int mode)
{
    TMlImageWW* f = currentFrame();
    if (!f) {
        ui().beep();
        return;
    }
    // The design resolution goes to both the merge and the split functions.
    const int dpi = DesignDpi();
    if (mode == 0) {
        if (!HasSelectedMlImageMerge(f)) {
            ui().beep();
            return;
        }
        // The split runs through apply, so Exif blocks are kept and the menus refreshed.
        apply([&] { KomaKaijyo(f, dpi); });
        ds().DocModified = true;
        return;
    }
    bool merged = false;
    // The merge path sets the wait cursor itself and so runs outside ExifBlocksKeptThrough; it
    // refreshes the menus on both outcomes.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Mode 1 calls KomaRenketu with 1, and any other non-zero mode calls KomaRenketu2.
    merged = mode == 1 ? KomaRenketu(f, 1, dpi) : KomaRenketu2(f, dpi);
    QGuiApplication::restoreOverrideCursor();
    if (!merged) {
        ui().beep();
        menuSet();
        return;
    }
    // Only the merged cell stays selected, without its own move handle.
    if (TMlKomaBaseWW* lt = f->LeftTopCtl) {
        CtlSelectOnly(lt);
        if (lt->OyaHandle)
            lt->OyaHandle->hide();
    }
    // Only one cell stays selected, so multi-selection is cleared.
    ds().MultiSelectFlag = false;
    ds().DocModified = true;
    menuSet();
}

// ---------------------------------------------------------------- multi-image frame page

double minCellMiri() { return cgeo::roundMm2(PixelsToMm(25, DesignDpi() > 0 ? DesignDpi() : 96)); }

// rows is true for EdtKomaSuuV, so rows and columns pair with rowsAtEnter and colsAtEnter. Nothing
// happens while tool events are off.
void mlImageCountChanged(bool rows, int value)
{
    Pages& pg = pages();
    if (!ds().ToolEventsEnabled)
        return;
    // Puts the edited field back to its last applied count.
    auto revert = [&] { setSpin(rows ? "EdtKomaSuuV" : "EdtKomaSuuH", rows ? pg.rowsAtEnter : pg.colsAtEnter); };
    if (currentKind() != 100) {
        ui().beep();
        revert();
        return;
    }
    // The other count comes from its own field, or from its last applied value when that field is
    // not a NumUpDownEdit; the sizes come from the millimetre fields' current text.
    const int r = rows ? value : spinValue("EdtKomaSuuV", pg.rowsAtEnter);
    const int c = rows ? spinValue("EdtKomaSuuH", pg.colsAtEnter) : value;
    const double w = cpage::parseMm(pg.komaW ? pg.komaW->text() : QString());
    const double h = cpage::parseMm(pg.komaH ? pg.komaH->text() : QString());
    // The new count is checked against the current cell size: a refused count shows warning E023
    // and its field shows the old count.
    if (!cpage::mlImageAreaWithin(r, c, w, h)) {
        ui().beep();
        ui().messageBox(MsgKind::Warning, GetErrMsg_E023(), QString(), MsgButtons::Ok);
        revert();
        return;
    }
    apply([&] {
        QStringList linked;
        // The count not being changed is passed as 0; the names collected in linked are freed
        // below the root after the change.
        MlImageCountSet(root(), rows ? 0 : value, rows ? value : 0, &linked);
        if (root())
            FreeCtlsByName(root(), linked);
    });
    // The page is refilled from the element, which resets both remembered counts from it and
    // leaves tool events on; the line after sets the edited count again.
    FromCtlToMlImageParam(current());
    (rows ? pg.rowsAtEnter : pg.colsAtEnter) = value;
}

// Runs only when both size fields exist and a frame (kind 100) is current.
void mlImageSizeEdited(bool height)
{
    Pages& pg = pages();
    if (!pg.komaH || !pg.komaW || currentKind() != 100)
        return;
    const bool lock = ds().CellRatioLock;
    // LblKomaLock shows width over height, so r is height over width: a label of 1.5 gives about
    // 0.667.
    const double r = 1 / cpage::parseRatio(comp<QLabel>("LblKomaLock") ? comp<QLabel>("LblKomaLock")->text() : QString());
    const cpage::SizeLimits l = cpage::mlImageSizeLimits(lock, r, minCellMiri());
    // The edited side is checked against the other; the returned pair holds both sides, since the
    // ratio lock may change the other one too.
    const cpage::SizePair s = height ? cpage::mlImageHeightCheck(cpage::parseMm(pg.komaH->text()),
                                                                 cpage::parseMm(pg.komaW->text()), lock, r, l)
                                     : cpage::mlImageWidthCheck(cpage::parseMm(pg.komaW->text()),
                                                                cpage::parseMm(pg.komaH->text()), lock, r, l);
    // Both fields show the checked sizes before the area check.
    setText(pg.komaH, cpage::formatMm(s.h));
    setText(pg.komaW, cpage::formatMm(s.w));
    // The counts fall back to 1, not to the remembered counts.
    const int rows = spinValue("EdtKomaSuuV", 1);
    const int cols = spinValue("EdtKomaSuuH", 1);
    // A size refused by the area check shows warning E024, the edited field shows its last
    // accepted value, and nothing is applied.
    if (!cpage::mlImageAreaWithin(rows, cols, s.w, s.h)) {
        ui().beep();
        ui().messageBox(MsgKind::Warning, GetErrMsg_E024(), QString(), MsgButtons::Ok);
        if (height)
            setText(pg.komaH, cpage::formatMm(pg.komaHAtEnter));
        else
            setText(pg.komaW, cpage::formatMm(pg.komaWAtEnter));
        return;
    }
    // An accepted size updates the ratio label, is applied, and becomes the value a later refusal
    // goes back to.
    setLabel("LblKomaLock", ratioText(s.w, s.h));
    apply([&] { MlImageSizeMiriSet(root(), s.w, s.h); });
    pg.komaHAtEnter = s.h;
    pg.komaWAtEnter = s.w;
}

// A whole-number box of a frame: applied for a current frame while its check box is on.
void mlImageNumber(const char* box, const char* check, int v, void (*setter)(QObject*, double))
{
    if (!ds().ToolEventsEnabled)
        return;
    // While the group's check box is unticked the value is ignored without a beep.
    if (auto* c = comp<QCheckBox>(check); c && !c->isChecked())
        return;
    if (currentKind() != 100) {
        ui().beep();
        return;
    }
    (void)box;
    // The whole number reaches the setter as a double.
    apply([&] { setter(root(), v); });
}

void mlImageFlag(bool on, void (*setter)(QObject*, bool))
{
    // Nothing happens while tool events are off; a current element other than a frame gets a beep.
    if (!ds().ToolEventsEnabled)
        return;
    if (currentKind() != 100) {
        ui().beep();
        return;
    }
    apply([&] { setter(root(), on); });
}

void bindMlImagePage()
{
    Pages& pg = pages();
    // A count the check had to correct is not applied: the field shows the count it held again.
    for (const bool rows : {true, false})
        if (auto* n = numberField(rows ? "EdtKomaSuuV" : "EdtKomaSuuH", 1, 20, 100,
                                  [rows](int v) { mlImageCountChanged(rows, v); }))
            n->refused = [rows] { setSpin(rows ? "EdtKomaSuuV" : "EdtKomaSuuH", rows ? pages().rowsAtEnter : pages().colsAtEnter); };
    // The millimetre fields replace the height and width spin boxes, and their pointers are kept
    // in Pages.
    pg.komaH = mmField("EdtKomaHeight");
    pg.komaW = mmField("EdtKomaWidth");
    // The flag tells photoSizeEdited's twin, mlImageSizeEdited, which side was edited.
    for (const auto& [e, height] : {std::pair{pg.komaH.data(), true}, std::pair{pg.komaW.data(), false}})
        if (e)
            QObject::connect(e, &QLineEdit::editingFinished, e, [h = height] { mlImageSizeEdited(h); });
    if (auto* c = comp<QCheckBox>("CBoxLock"))
        QObject::connect(c, &QCheckBox::clicked, c, [](bool on) {
            ds().CellRatioLock = on;
            if (pages().w)
                pages().w->SetSBtnKomaLockHint();
            if (on && currentKind() == 100)
                MlImageRatiosUpdate(root());
        });
    if (auto* b = comp<QToolButton>("PnlKomaColor"))
        QObject::connect(b, &QToolButton::clicked, b, [] {
            // A frame takes the colour on all its cells; a current cell of kind 130 or 131 colours
            // the selected inner cells (kind 131); any other element gets a beep.
            if (const auto c = pickColour("PnlKomaColor")) {
                const int k = currentKind();
                if (k == 100)
                    MlImageKomaColorSet(root(), *c);
                else if (k == 130 || k == 131)
                    selectedCellsColour(*c, 131);
                else
                    ui().beep();
            }
            // The document is marked modified after every click, whatever the dialog returned.
            ds().DocModified = true;
            menuSet();
        });
    // A check box, the controls that follow its tick, and the setter of its flag.
    struct Group {
        const char* check;
        std::initializer_list<const char*> deps;
        void (*flag)(QObject*, bool);
    };
    const Group groups[] = {
        {"CBoxKousi", {"EdtKousiWidth", "PnlKousiColor"}, MlImageKousiFlgSet},
        {"CBoxWaku", {"EdtWakuWidth", "PnlWakuColor"}, MlImageKomaWakuFlgSet},
        {"CBoxTitle", {"RGroupTitleIchi", "EdtTitleHeight", "PnlTitleBackColor"}, MlImageTitleFlgSet},
        {"CBoxCaption", {"RGroupCaptionIchi", "EdtCaptionHeight", "PnlnCaptionBackColor"}, MlImageCaptionFlgSet},
    };
    for (const Group& g : groups) {
        auto* c = comp<QCheckBox>(g.check);
        if (!c)
            continue;
        // The names are copied into a vector because the initializer list's array lives only as
        // long as the local groups array, and the connected lambda outlives this function.
        const std::vector<const char*> deps(g.deps);
        auto flag = g.flag;
        // Dependents follow the tick only while the check box itself is enabled; the flag is then
        // applied through mlImageFlag, which returns while tool events are off, as during filling.
        QObject::connect(c, &QCheckBox::clicked, c, [c, deps, flag](bool on) {
            for (const char* d : deps)
                if (auto* w = comp<QWidget>(d))
                    w->setEnabled(on && c->isEnabled());
            mlImageFlag(on, flag);
        });
    }
    // A whole-number field, the check box that gates it, its range and the setter it feeds.
    struct Number {
        const char* box;
        const char* check;
        int min, max;
        void (*setter)(QObject*, double);
    };
    const Number numbers[] = {
        {"EdtKousiWidth", "CBoxKousi", 1, 50, MlImageKousiMiriSet},
        {"EdtWakuWidth", "CBoxWaku", 1, 50, MlImageKomaWakuMiriSet},
        {"EdtTitleHeight", "CBoxTitle", 3, 500, MlImageTitleMiriSet},
        {"EdtCaptionHeight", "CBoxCaption", 3, 500, MlImageCaptionMiriSet},
    };
    for (const Number& n : numbers) {
        const char* box = n.box;
        const char* check = n.check;
        auto setter = n.setter;
        numberField(n.box, n.min, n.max, 100, [box, check, setter](int v) { mlImageNumber(box, check, v, setter); });
    }
    // A radio group whose button index is passed to the setter as the position.
    struct Radio {
        const char* group;
        void (*setter)(QObject*, int);
    };
    for (const Radio& rg : {Radio{"RGroupTitleIchi", MlImageTitleIchiSet}, Radio{"RGroupCaptionIchi", MlImageCaptionIchiSet}}) {
        auto* g = comp<QWidget>(rg.group);
        if (!g)
            continue;
        const QList<QRadioButton*> radios = g->findChildren<QRadioButton*>();
        for (int i = 0; i < radios.size(); ++i) {
            auto setter = rg.setter;
            // Each button captures its index in findChildren order.
            QObject::connect(radios[i], &QRadioButton::clicked, radios[i], [i, setter] {
                if (!ds().ToolEventsEnabled)
                    return;
                if (currentKind() != 100) {
                    ui().beep();
                    return;
                }
                apply([&] { setter(root(), i); });
            });
        }
    }
    // partKind 0 means the colour applies only to a whole frame, never to selected cells.
    struct Colour {
        const char* swatch;
        int partKind;
        void (*setter)(QObject*, TColor);
    };
    const Colour colours[] = {
        {"PnlKousiColor", 0, MlImageKousiColorSet},
        {"PnlWakuColor", 130, MlImageKomaWakuColorSet},
        {"PnlTitleBackColor", 110, MlImageTitleColorSet},
        {"PnlnCaptionBackColor", 120, MlImageCaptionColorSet},
    };
    for (const Colour& c : colours) {
        auto* b = comp<QToolButton>(c.swatch);
        if (!b)
            continue;
        const char* swatch = c.swatch;
        const int part = c.partKind;
        auto setter = c.setter;
        QObject::connect(b, &QToolButton::clicked, b, [swatch, part, setter] {
            const auto col = pickColour(swatch);
            const int k = currentKind();
            if (col) {
                if (k == 100)
                    setter(root(), *col);
                else if (part && (k == part || (part == 130 && k == 131)))
                    selectedCellsColour(*col, part);
                else
                    ui().beep();
            }
            // The title and caption swatches mark the document modified on every click; the others
            // only when a colour was chosen.
            if (part == 110 || part == 120 || col)
                ds().DocModified = true;
            menuSet();
        });
    }
}

void ReadMlImageParam()
{
    Pages& pg = pages();
    // Stored counts are clamped to the fields' range 1 to 20; rowsAtEnter takes the vertical count
    // and colsAtEnter the horizontal one, matching the fields.
    setSpin("EdtKomaSuuH", std::clamp(ReadMlImageKomaH(), 1, 20));
    setSpin("EdtKomaSuuV", std::clamp(ReadMlImageKomaV(), 1, 20));
    pg.rowsAtEnter = std::clamp(ReadMlImageKomaV(), 1, 20);
    pg.colsAtEnter = std::clamp(ReadMlImageKomaH(), 1, 20);
    // The cell size always starts at 40 by 60 mm, so the ratio label reads 1.5.
    setText(pg.komaH, cpage::formatMm(40));
    setText(pg.komaW, cpage::formatMm(60));
    setLabel("LblKomaLock", ratioText(60, 40));
    // The ratio lock in the design state follows the check box's current tick.
    if (auto* c = comp<QCheckBox>("CBoxLock"))
        ds().CellRatioLock = c->isChecked();
    setCheck("CBoxKousi", ReadMlImageKousi());
    setSpin("EdtKousiWidth", 1);
    setSwatch("PnlKousiColor", ReadMlImageKousiColor());
    setCheck("CBoxWaku", ReadMlImageKomaWaku());
    setSpin("EdtWakuWidth", 1);
    setSwatch("PnlWakuColor", ReadMlImageKomaWakuColor());
    setCheck("CBoxTitle", ReadMlImageTitle());
    setRadio("RGroupTitleIchi", 0);
    // The stored title and caption heights are parsed as millimetres and rounded to whole numbers
    // for their fields.
    setSpin("EdtTitleHeight", vcl::roundInt(cpage::parseMm(ReadMlImageTitleHeight())));
    setSwatch("PnlTitleBackColor", TColor(0xFFFFFF));
    setCheck("CBoxCaption", ReadMlImageCaption());
    setRadio("RGroupCaptionIchi", 0);
    setSpin("EdtCaptionHeight", vcl::roundInt(cpage::parseMm(ReadMlImageCaptionHeight())));
    setSwatch("PnlnCaptionBackColor", TColor(0xFFFFFF));
    setSwatch("PnlKomaColor", TColor(0xFFFFFF));
}

// ---------------------------------------------------------------- contact-sheet page

void contactApply(const std::function<void()>& f)
{
    // Only a current contact sheet (kind 200) takes a change; anything else gets a beep.
    if (currentKind() != 200) {
        ui().beep();
        return;
    }
    apply(f);
}

void bindContactPage()
{
    const std::pair<const char*, void (*)(QObject*, TColor)> colours[] = {
        {"PnlBaseColor", ContactBaseColorSet}, {"PnlKomaWakuColor", ContactWakuColorSet}};
    // pickColour has already set the swatch when a wrong kind beeps; a cancelled dialog changes
    // nothing.
    for (const auto& [name, setter] : colours) {
        auto* b = comp<QToolButton>(name);
        if (!b)
            continue;
        const char* swatch = name;
        auto set = setter;
        QObject::connect(b, &QToolButton::clicked, b, [swatch, set] {
            if (const auto c = pickColour(swatch))
                contactApply([&] { set(root(), *c); });
        });
    }
    // The count takes 1 to 20 for kind 200; names collected in linked are freed below the root
    // after the change.
    numberField("EdtKomaSuu", 1, 20, 200, [](int v) {
        if (!ds().ToolEventsEnabled)
            return;
        contactApply([&] {
            QStringList linked;
            ContactKomaCntSet(root(), v, &linked);
            if (root())
                FreeCtlsByName(root(), linked);
        });
    });
    if (auto* b = comp<QToolButton>("PnlContactKomaColor"))
        QObject::connect(b, &QToolButton::clicked, b, [] {
            const auto c = pickColour("PnlContactKomaColor");
            if (!c)
                return;
            const int k = currentKind();
            // A sheet takes the colour on all its cells; a current cell of kind 210 colours the
            // selected cells of that kind.
            if (k == 200)
                apply([&] { ContactKomaColorSet(root(), *c); });
            else if (k == 210)
                apply([&] { selectedCellsColour(*c, 210); });
            else
                ui().beep();
        });
    if (auto* c = comp<QCheckBox>("CBoxKomaWakuPrint"))
        QObject::connect(c, &QCheckBox::clicked, c, [](bool on) {
            if (ds().ToolEventsEnabled)
                contactApply([&] { ContactKomaWakuPrintSet(root(), on); });
        });
    if (auto* c = comp<QCheckBox>("CBoxKomaKankaku"))
        QObject::connect(c, &QCheckBox::clicked, c, [](bool on) {
            if (ds().ToolEventsEnabled)
                contactApply([&] { ContactKomaKankakuSet(root(), on); });
            // The hint is updated on every click, also while tool events are off.
            if (pages().w)
                pages().w->SetContactKomakankakuHint();
        });
    if (auto* s = comp<QSpinBox>("EdtStartKomaNo")) {
        // Without keyboard tracking the value changes only when the text is committed, not at each
        // key.
        s->setRange(0, 999);
        s->setKeyboardTracking(false);
        // Enter numbers the selected sheets on from the number in the order of their tops; leaving
        // the field starts each selected sheet at the number.
        // An empty start number counts as 1.
        struct EnterFilter : QObject {
            using QObject::QObject;
            // Finds the line edit inside the spin box; an empty or blank text becomes 1 and is
            // read into the value.
            static void emptyIsOne(QSpinBox* box)
            {
                QLineEdit* le = box ? box->findChild<QLineEdit*>() : nullptr;
                if (le && le->text().trimmed().isEmpty()) {
                    le->setText(QStringLiteral("1"));
                    box->interpretText();
                }
            }
            // The filter is installed on both the spin box and its line edit, so box resolves to
            // the spin box from either.
            bool eventFilter(QObject* o, QEvent* e) override
            {
                auto* box = qobject_cast<QSpinBox*>(o);
                if (!box && o->parent())
                    box = qobject_cast<QSpinBox*>(o->parent());
                // Focus-out is handled only on the spin box itself, not on its line edit.
                if (e->type() == QEvent::FocusOut && box == o)
                    emptyIsOne(box);
                if (e->type() == QEvent::KeyPress) {
                    auto* k = static_cast<QKeyEvent*>(e);
                    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                        // With a sheet current, Enter sets EnterApplied, renumbers from the value,
                        // refreshes the menus and moves the focus on. With another element current
                        // it beeps; with none it only moves the focus. The key is consumed in
                        // every case.
                        if (box && currentKind() == 200) {
                            ds().EnterApplied = true;
                            emptyIsOne(box);
                            box->interpretText();
                            ContactNumbersRenumber(box->value(), 1);
                            menuSet();
                            FocusToNextControl(box);
                        } else if (current()) {
                            ui().beep();
                        } else {
                            FocusToNextControl(box);
                        }
                        return true;
                    }
                    // Any other key clears EnterApplied, so the next editingFinished applies the
                    // start number.
                    ds().EnterApplied = false;
                }
                return false;
            }
        };
        // The filter is parented to the spin box and is destroyed with it.
        auto* filter = new EnterFilter(s);
        s->installEventFilter(filter);
        if (QLineEdit* le = s->findChild<QLineEdit*>()) {
            le->installEventFilter(filter);
            ClearEnterAppliedOnTyping(le);
        }
        QObject::connect(s, &QSpinBox::editingFinished, s, [s] {
            // When the focus leaves after an Enter, EnterApplied is still set, so editingFinished
            // only clears it instead of applying the start number a second time.
            if (ds().EnterApplied || currentKind() != 200) {
                ds().EnterApplied = false;
                return;
            }
            ContactStartKomaNoSet(root(), s->value());
            menuSet();
        });
    }
    if (auto* c = comp<QComboBox>("CBoxAspect")) {
        QObject::connect(c, &QComboBox::activated, c, [](int index) {
            // Combo index 0 to 7 picks a film type from this table; an index outside that range
            // does nothing.
            static const int types[] = {99, 10, 11, 12, 13, 14, 15, 16};
            if (index < 0 || index > 7)
                return;
            QObject* cur = current();
            // A sheet takes the type on all its cells; a cell of kind 210 takes it inside its own
            // sheet; a cell with no sheet as its MlImageOya changes nothing; anything else gets a
            // beep.
            if (auto* sheet = qobject_cast<TContactWW*>(cur)) {
                apply([&] { ContactFilmTypeAllSet(sheet, types[index]); });
            } else if (auto* cell = qobject_cast<TMlKomaBaseWW*>(cur); cell && cell->CtlNo == 210) {
                if (auto* sheet2 = qobject_cast<TContactWW*>(cell->MlImageOya.data()))
                    apply([&] { ContactKomaFilmTypeSet(sheet2, cell, types[index]); });
            } else {
                ui().beep();
            }
        });
    }
    if (auto* c = comp<QComboBox>("EdtFilmName")) {
        // Typing is limited to 15 characters, and the applied name is cut to 15 as well.
        if (c->lineEdit())
            c->lineEdit()->setMaxLength(15);
        if (QLineEdit* le = c->lineEdit())
            QObject::connect(le, &QLineEdit::editingFinished, le, [le] {
                // The kind is checked first, so contactApply never beeps for this field.
                if (currentKind() == 200)
                    contactApply([&] { ContactFilmNameSet(root(), le->text().left(15)); });
            });
    }
    if (auto* b = comp<QToolButton>("SBtnContactFontColor2"))
        QObject::connect(b, &QToolButton::clicked, b, [] {
            // The font colour is kept in the button's FontColor property; the dialog starts from
            // it.
            if (const auto c = ChooseColorWithCustomColors(TColor(comp<QToolButton>("SBtnContactFontColor2")
                                                                      ->property("FontColor")
                                                                      .toUInt()),
                                                           pages().w)) {
                comp<QToolButton>("SBtnContactFontColor2")->setProperty("FontColor", c->value);
                contactApply([&] { ContactFontColorSet(root(), *c); });
            }
        });
    if (auto* c = comp<QComboBox>("CBoxInjiMode"))
        QObject::connect(c, &QComboBox::activated, c, [](int index) { contactApply([&] { ContactInjiModeSet(root(), index); }); });
}

void ReadContactParam()
{
    setSwatch("PnlBaseColor", ReadContactBaseColor());
    setSwatch("PnlKomaWakuColor", ReadContactWakuColor());
    // The stored count is clamped to 1 to 20.
    setSpin("EdtKomaSuu", std::clamp(ReadContactKomaCount(), 1, 20));
    setSwatch("PnlContactKomaColor", ReadContactKomaColor());
    if (auto* c = comp<QComboBox>("EdtFilmName"))
        quietly(c, [](QComboBox* x) { x->setEditText(ReadContactFilmName()); });
    if (auto* b = comp<QToolButton>("SBtnContactFontColor2"))
        b->setProperty("FontColor", ReadContactFontColor().value);
    // Both check boxes start ticked; setCheck's clicked reaches handlers that apply only while
    // tool events are on.
    setCheck("CBoxKomaWakuPrint", true);
    setCheck("CBoxKomaKankaku", true);
    if (auto* c = comp<QComboBox>("CBoxInjiMode"))
        quietly(c, [](QComboBox* x) { x->setCurrentIndex(3); });
}

// ---------------------------------------------------------------- photo-frame page

void photoSizeEdited(bool height)
{
    Pages& pg = pages();
    // Runs only with both size fields present and a photo frame current.
    auto* p = qobject_cast<TPhoto*>(current());
    if (!pg.photoH || !pg.photoW || !p)
        return;
    // A size left as the frame has it (nothing typed, or the same value again) changes nothing.
    const double typed = cpage::parseMm((height ? pg.photoH : pg.photoW)->text());
    // Comparing formatted text treats "80" and "80.00" as equal; both fields then show the frame's
    // sizes again.
    if (cpage::formatMm(typed) == cpage::formatMm(height ? p->KomaHeightMiri : p->KomaWidthMiri)) {
        setText(pg.photoH, cpage::formatMm(p->KomaHeightMiri));
        setText(pg.photoW, cpage::formatMm(p->KomaWidthMiri));
        return;
    }
    // A frame with a picture has a non-zero image handle.
    const bool hasPicture = GetPhotoImageHandle(p) != 0;
    // The ratio kept is the cell's own, not the two decimals its label shows.
    const double r = hasPicture ? PhotoCellRatio(p) : 0;
    // Unlike the multi-image frame, the checked size is applied with no area check.
    const cpage::SizeLimits l = cpage::photoSizeLimits(hasPicture, p->KomaRatio, r, minCellMiri());
    const cpage::SizePair s = height ? cpage::photoHeightCheck(cpage::parseMm(pg.photoH->text()),
                                                               cpage::parseMm(pg.photoW->text()), hasPicture,
                                                               p->KomaRatio, r, l)
                                     : cpage::photoWidthCheck(cpage::parseMm(pg.photoW->text()),
                                                              cpage::parseMm(pg.photoH->text()), hasPicture,
                                                              p->KomaRatio, r, l);
    setText(pg.photoH, cpage::formatMm(s.h));
    setText(pg.photoW, cpage::formatMm(s.w));
    setLabel("LblPhotoKomaLock", ratioText(s.w, s.h));
    apply([&] { PhotoKomaSizeMiriSet(root(), s.w, s.h); });
}

void DispPhotoKomaSize(TPhoto* p)
{
    // A null frame leaves the fields unchanged.
    if (!p)
        return;
    setText(pages().photoH, cpage::formatMm(p->KomaHeightMiri));
    setText(pages().photoW, cpage::formatMm(p->KomaWidthMiri));
    setLabel("LblPhotoKomaLock", ratioText(p->KomaWidthMiri, p->KomaHeightMiri));
}

void photoApply(const std::function<void()>& f)
{
    // Only a current photo frame (kind 300) takes a change; anything else gets a beep.
    if (currentKind() != 300) {
        ui().beep();
        return;
    }
    apply(f);
}

void bindPhotoPage()
{
    Pages& pg = pages();
    // The millimetre fields replace the photo height and width spin boxes.
    pg.photoH = mmField("EdtPhotoKomaHeight");
    pg.photoW = mmField("EdtPhotoKomaWidth");
    for (const auto& [e, height] : {std::pair{pg.photoH.data(), true}, std::pair{pg.photoW.data(), false}})
        if (e)
            QObject::connect(e, &QLineEdit::editingFinished, e, [h = height] { photoSizeEdited(h); });
    if (auto* c = comp<QCheckBox>("CBoxPhotoFuchi"))
        QObject::connect(c, &QCheckBox::clicked, c, [c](bool on) {
            // The dependents follow the tick first, also during filling; the flag is applied only
            // while tool events are on.
            followBox(c, {"EdtPhotoFuchiTop", "PnlPhotoFuchiColor"}, on);
            if (ds().ToolEventsEnabled)
                photoApply([&] { PhotoFuchiFlgSet(root(), on); });
        });
    if (auto* c = comp<QCheckBox>("CBoxPhotoCaption"))
        QObject::connect(c, &QCheckBox::clicked, c, [c](bool on) {
            followBox(c, {"RGroupPhotoCaptionIchi", "EdtPhotoCaptionH"}, on);
            if (ds().ToolEventsEnabled)
                photoApply([&] { PhotoCaptionFlgSet(root(), on); });
        });
    // The border takes 1 to 20 and the caption height 3 to 100, both for kind 300.
    numberField("EdtPhotoFuchiTop", 1, 20, 300, [](int v) {
        if (ds().ToolEventsEnabled)
            photoApply([&] { PhotoFuchiMiriSet(root(), v); });
    });
    numberField("EdtPhotoCaptionH", 3, 100, 300, [](int v) {
        if (ds().ToolEventsEnabled)
            photoApply([&] { PhotoCaptionMiriSet(root(), v); });
    });
    if (auto* g = comp<QWidget>("RGroupPhotoCaptionIchi")) {
        const QList<QRadioButton*> radios = g->findChildren<QRadioButton*>();
        for (int i = 0; i < radios.size(); ++i)
            QObject::connect(radios[i], &QRadioButton::clicked, radios[i], [i] {
                if (ds().ToolEventsEnabled)
                    photoApply([&] { PhotoCaptionIchiSet(root(), i); });
            });
    }
    if (auto* b = comp<QToolButton>("PnlPhotoFuchiColor"))
        QObject::connect(b, &QToolButton::clicked, b, [] {
            if (const auto c = pickColour("PnlPhotoFuchiColor"))
                photoApply([&] { PhotoFuchiColorSet(root(), *c); });
        });
    if (auto* b = comp<QToolButton>("PnlPhotoCaptionColor"))
        QObject::connect(b, &QToolButton::clicked, b, [] {
            const auto c = pickColour("PnlPhotoCaptionColor");
            if (!c)
                return;
            // A photo frame takes the caption colour through apply. A current cell of kind 320 is
            // coloured directly, its frame's CaptionColor follows, and the menus are refreshed
            // without the wait cursor.
            if (currentKind() == 300) {
                apply([&] { PhotoCaptionColorSet(root(), *c); });
            } else if (auto* cap = qobject_cast<TMlKomaBaseWW*>(current()); cap && cap->CtlNo == 320) {
                cap->Color = cap->KomaBackColor = *c;
                cap->update();
                if (auto* p = qobject_cast<TPhoto*>(cap->MlImageOya.data()))
                    p->CaptionColor = *c;
                ds().DocModified = true;
                menuSet();
            } else {
                ui().beep();
            }
        });
    if (auto* b = comp<QToolButton>("SBtnPhotoTrimming")) {
        // The trimming button is made checkable, so its checked state is the trim mode.
        b->setCheckable(true);
        QObject::connect(b, &QToolButton::clicked, b, [] { SBtnPhotoTrimmingClick(); });
    }
    if (auto* b = comp<QToolButton>("SBtnNoTrim"))
        QObject::connect(b, &QToolButton::clicked, b, [] { SBtnNoTrimClick(); });
}

void ReadPhotoParam()
{
    // Defaults show an 80 by 120 mm cell, a ratio of 1.5, and stored border and caption values
    // clamped to their field ranges.
    setText(pages().photoH, cpage::formatMm(80));
    setText(pages().photoW, cpage::formatMm(120));
    setLabel("LblPhotoKomaLock", ratioText(120, 80));
    setCheck("CBoxPhotoFuchi", ReadPhotoFuchi());
    setSpin("EdtPhotoFuchiTop", std::clamp(ReadPhotoFuchiWidth(), 1, 20));
    setSwatch("PnlPhotoFuchiColor", ReadPhotoFuchiColor());
    setCheck("CBoxPhotoCaption", ReadPhotoCaption());
    setRadio("RGroupPhotoCaptionIchi", 0);
    setSpin("EdtPhotoCaptionH", std::clamp(ReadPhotoCaptionHeight(), 3, 100));
    setSwatch("PnlPhotoCaptionColor", TColor(0xFFFFFF));
}

// Every control of the three pages, enabled by name when the pages are attached.
const char* const kPageControls[] = {
    // multi-image frame
    "EdtKomaSuuV", "EdtKomaSuuH", "EdtKomaHeight", "EdtKomaWidth", "CBoxLock", "PnlKomaColor",
    "SBtnMlImage_KomaRenketu", "SBtnMlImage_KomaRenketu2", "SBtnMlImage_KomaKaijyo", "CBoxKousi", "EdtKousiWidth",
    "PnlKousiColor", "CBoxWaku", "EdtWakuWidth", "PnlWakuColor", "CBoxTitle", "RGroupTitleIchi", "EdtTitleHeight",
    "PnlTitleBackColor", "CBoxCaption", "RGroupCaptionIchi", "EdtCaptionHeight", "PnlnCaptionBackColor",
    // contact sheet
    "PnlBaseColor", "PnlKomaWakuColor", "EdtKomaSuu", "PnlContactKomaColor", "CBoxKomaWakuPrint", "EdtStartKomaNo",
    "CBoxAspect", "EdtFilmName", "SBtnContactFontColor2", "CBoxInjiMode", "CBoxKomaKankaku",
    // photo frame
    "EdtPhotoKomaHeight", "EdtPhotoKomaWidth", "SBtnPhotoTrimming", "SBtnNoTrim", "CBoxPhotoFuchi",
    "EdtPhotoFuchiTop", "PnlPhotoFuchiColor", "CBoxPhotoCaption", "RGroupPhotoCaptionIchi", "EdtPhotoCaptionH",
    "PnlPhotoCaptionColor"};

} // namespace

// ---------------------------------------------------------------- filling from an element

void FromCtlToMlImageParam(QObject* el)
{
    // Tool events are off while the controls are filled, so the clicked signals sent by setCheck
    // reach only the enabling part of the handlers.
    const bool saved = ds().ToolEventsEnabled;
    ds().ToolEventsEnabled = false;
    Pages& pg = pages();
    if (auto* f = qobject_cast<TMlImageWW*>(el)) {
        setSpin("EdtKomaSuuH", f->ImageHCnt);
        setSpin("EdtKomaSuuV", f->ImageVCnt);
        // The element's counts and sizes become the values that refused edits go back to.
        pg.rowsAtEnter = f->ImageVCnt;
        pg.colsAtEnter = f->ImageHCnt;
        setText(pg.komaH, cpage::formatMm(f->ImageHeightMiri));
        setText(pg.komaW, cpage::formatMm(f->ImageWidthMiri));
        pg.komaHAtEnter = f->ImageHeightMiri;
        pg.komaWAtEnter = f->ImageWidthMiri;
        setLabel("LblKomaLock", ratioText(f->ImageWidthMiri, f->ImageHeightMiri));
        setSwatch("PnlKomaColor", f->KomaColor);
        setCheck("CBoxKousi", f->KousiFlg);
        setSpin("EdtKousiWidth", vcl::roundInt(f->KousiMiri));
        setSwatch("PnlKousiColor", f->KousiColor);
        setCheck("CBoxWaku", f->KomaWakuFlg);
        setSpin("EdtWakuWidth", vcl::roundInt(f->KomaWakuMiri));
        setSwatch("PnlWakuColor", f->KomaWakuColor);
        setCheck("CBoxTitle", f->TitleFlg);
        setRadio("RGroupTitleIchi", f->TitleIchi);
        setSpin("EdtTitleHeight", vcl::roundInt(f->TitleMiri));
        setSwatch("PnlTitleBackColor", f->TitleColor);
        setCheck("CBoxCaption", f->CaptionFlg);
        setRadio("RGroupCaptionIchi", f->CaptionIchi);
        setSpin("EdtCaptionHeight", vcl::roundInt(f->CaptionMiri));
        setSwatch("PnlnCaptionBackColor", f->CaptionColor);
        // The frame band cannot change under a lattice-keeping merge.
        const bool lockedBand = f->KousiFlg && HasMlImageMerge(f);
        // This runs after setCheck has enabled the band controls, so a locked band overrides the
        // tick.
        enableAll({"EdtWakuWidth", "PnlWakuColor"}, f->KomaWakuFlg && !lockedBand);
    } else if (auto* b = qobject_cast<TMlKomaBaseWW*>(el)) {
        // A cell shows only its colour: 110 on the title swatch, 120 on the caption swatch, 130 on
        // the band swatch with its inner cell on the cell swatch, and 131 the other way round.
        switch (b->CtlNo) {
        case 110: setSwatch("PnlTitleBackColor", b->Color); break;
        case 120: setSwatch("PnlnCaptionBackColor", b->Color); break;
        case 130:
            setSwatch("PnlWakuColor", b->Color);
            if (auto* in = b->findChild<TMlKomaBaseWW*>())
                setSwatch("PnlKomaColor", in->Color);
            break;
        case 131:
            if (auto* outer = qobject_cast<TMlKomaBaseWW*>(b->parentWidget()))
                setSwatch("PnlWakuColor", outer->Color);
            setSwatch("PnlKomaColor", b->Color);
            break;
        default: break;
        }
    }
    (void)saved;
    // Tool events are left on when filling ends.
    ds().ToolEventsEnabled = true;
}

void FromCtlToContactParam(QObject* el)
{
    const bool saved = ds().ToolEventsEnabled;
    ds().ToolEventsEnabled = false;
    if (auto* s = qobject_cast<TContactWW*>(el)) {
        setSwatch("PnlBaseColor", s->BaseColor);
        setSwatch("PnlKomaWakuColor", s->WakuColor);
        setSpin("EdtKomaSuu", s->KomaCnt);
        setSpin("EdtStartKomaNo", s->StartKomaNo);
        setSwatch("PnlContactKomaColor", s->KomaColor);
        setCheck("CBoxKomaWakuPrint", s->KomaWakuPrint);
        if (auto* c = comp<QComboBox>("EdtFilmName"))
            quietly(c, [&](QComboBox* x) { x->setEditText(s->FilmName); });
        if (auto* b = comp<QToolButton>("SBtnContactFontColor2"))
            b->setProperty("FontColor", s->FontColor.value);
        if (auto* c = comp<QComboBox>("CBoxInjiMode"))
            quietly(c, [&](QComboBox* x) { x->setCurrentIndex(std::clamp(s->InjiMode, 0, 3)); });
        setCheck("CBoxKomaKankaku", s->KomaKankaku);
    } else if (auto* cell = qobject_cast<TMlKomaBaseWW*>(el); cell && cell->CtlNo == 210) {
        setSwatch("PnlContactKomaColor", cell->Color);
    }
    (void)saved;
    ds().ToolEventsEnabled = true;
}

void FromCtlToPhotoParam(QObject* el)
{
    const bool saved = ds().ToolEventsEnabled;
    ds().ToolEventsEnabled = false;
    if (auto* p = qobject_cast<TPhoto*>(el)) {
        DispPhotoKomaSize(p);
        setCheck("CBoxPhotoFuchi", p->FuchiFlg);
        setSpin("EdtPhotoFuchiTop", vcl::roundInt(p->FuchiTopMiri));
        setSwatch("PnlPhotoFuchiColor", p->FuchiColor);
        setCheck("CBoxPhotoCaption", p->CaptionFlg);
        setRadio("RGroupPhotoCaptionIchi", p->CaptionIchi);
        setSpin("EdtPhotoCaptionH", vcl::roundInt(p->CaptionMiri));
        setSwatch("PnlPhotoCaptionColor", p->CaptionColor);
    } else if (auto* b = qobject_cast<TMlKomaBaseWW*>(el)) {
        setSwatch("PnlPhotoCaptionColor", b->Color);
    }
    (void)saved;
    ds().ToolEventsEnabled = true;
}

void SBtnPhotoTrimmingClick()
{
    QObject* cur = current();
    auto* b = comp<QToolButton>("SBtnPhotoTrimming");
    if (!cur || !b)
        return;
    // The button's state after the click is the new mode.
    const bool on = b->isChecked();
    // Entering trim mode deselects the other frame elements.
    if (on)
        FrameCtlsDeselectOthers(cur, root());
    SizeHandlesColorSet(on ? 1 : 0);
    OyaHandleColorSet(cur, on ? 1 : 0);
    CtlStatusShow(cur);
    if (pages().w)
        pages().w->SetSBtnNoTrimHint();
    // While trimming, the size fields are disabled and the turn commands are refused.
    ds().PhotoTrimMode = on;
    enableAll({"EdtPhotoKomaHeight", "EdtPhotoKomaWidth"}, !on);
    menuSet();
}

void SBtnNoTrimClick()
{
    // Runs only with a photo frame current.
    auto* p = qobject_cast<TPhoto*>(current());
    if (!p)
        return;
    SizeHandlesColorSet(0);
    // The selected photo frames take their pictures' shapes again.
    auto reset = [p] {
        TrimResetAll(root());
        forEachSelected<TImageWW>(root(), [](TImageWW* img) {
            if (auto* cell = qobject_cast<TMlKomaBaseWW*>(img->parentWidget()))
                TrimResetCell(cell);
        });
        for (TMlKomaBaseWW* cell : p->findChildren<TMlKomaBaseWW*>())
            if (cell->CtlNo == 310)
                TrimResetCell(cell);
    };
    if (pages().w)
        pages().w->ExifBlocksKeptThrough(reset);
    else
        reset();
    CtlStatusShow(p);
    DispPhotoKomaSize(p);
    // setChecked does not emit clicked, so the trim mode and the fields are reset here instead of
    // through SBtnPhotoTrimmingClick.
    if (auto* b = comp<QToolButton>("SBtnPhotoTrimming"))
        b->setChecked(false);
    enableAll({"EdtPhotoKomaHeight", "EdtPhotoKomaWidth"}, true);
    ds().PhotoTrimMode = false;
    menuSet();
}

namespace {
void containerPagesFromDefaults()
{
    // The flag is off while defaults are read and takes back its earlier value afterwards.
    const bool saved = ds().ToolEventsEnabled;
    ds().ToolEventsEnabled = false;
    ReadMlImageParam();
    ReadContactParam();
    ReadPhotoParam();
    ds().ToolEventsEnabled = saved;
}
} // namespace

void SettingsPagesFromDefaults(TFrmVelmora& w)
{
    containerPagesFromDefaults();
    // The calendar page reads its own defaults, and its month shift is set to 0 with signals
    // blocked.
    if (auto* cp = w.findChild<CalendarPage*>()) {
        cp->ReadCalendarParam();
        if (cp->EdtShiftMonth) {
            const bool b = cp->EdtShiftMonth->blockSignals(true);
            cp->EdtShiftMonth->setValue(0);
            cp->EdtShiftMonth->blockSignals(b);
        }
    }
    // The element the pages followed is gone: the next current element fills its page again.
    pages().followed = nullptr;
    pages().following = false;
}

void AttachContainerPages(TFrmVelmora& w)
{
    Pages& pg = pages();
    // The window is stored first, since every component lookup below goes through it.
    pg.w = &w;
    pg.followed = nullptr;
    pg.following = false;
    // The handlers are bound before the defaults are read, so setCheck's clicked signals reach
    // them while the pages are filled.
    bindMlImagePage();
    bindContactPage();
    bindPhotoPage();
    for (const char* n : kPageControls)
        if (QObject* o = w.component(QLatin1String(n)))
            w.enableComponent(o);
    containerPagesFromDefaults();
    // Merge, split, turn and mirror from the menus, the pop-up menus and the tool buttons.
    const std::pair<const char*, int> mergeCmds[] = {{"KomaRenketu", 1}, {"KomaRenketu2", 2}, {"KomaKaijyo", 0}};
    // Each mode is bound to its main menu entry, its pop-up entry and its tool button.
    for (const auto& [cmd, mode] : mergeCmds) {
        const int m = mode;
        w.bindCommand({QStringLiteral("MMenu_Syoshiki_") + QLatin1String(cmd), QStringLiteral("PopMenuMlImage_") + QLatin1String(cmd),
                       QStringLiteral("SBtnMlImage_") + QLatin1String(cmd)},
                      [m] { MergeCommand(m); });
    }
    struct Turn {
        const char* name;
        int angle;
        bool x, y;
    };
    // The angle is passed to ImageCtlRotateSelected as it stands; the x and y flags are set only
    // for TurnX and TurnY.
    const Turn turns[] = {{"Rotate90", 27000, false, false}, {"Rotate180", 18000, false, false},
                          {"Rotate270", 9000, false, false}, {"TurnX", 0, true, false}, {"TurnY", 0, false, true}};
    for (const Turn& t : turns) {
        QStringList names{QStringLiteral("MMenu_Syoshiki_Image_") + QLatin1String(t.name),
                          QStringLiteral("SBtn") + QLatin1String(t.name)};
        // Pop-up entries are named as menu, underscore and turn, for example
        // "PopMenuImage_Rotate90".
        for (const char* menu : {"PopMenuSet", "PopMenuImage", "PopMenuMlImage", "PopMenuContact"})
            names << QLatin1String(menu) + u'_' + QLatin1String(t.name);
        const Turn turn = t;
        auto run = [turn] {
            // Without a design control, or while trimming, the turn is refused with a beep.
            if (!root() || ds().PhotoTrimMode) {
                ui().beep();
                return;
            }
            apply([&] {
                ImageCtlRotateSelected(root(), turn.angle, turn.x, turn.y);
                // A quarter turn swaps a photo frame's cell sides: its page shows the new ones.
                if (turn.angle == 9000 || turn.angle == 27000) {
                    QObject* cur = current();
                    auto* p = qobject_cast<TPhoto*>(cur);
                    // An image inside a photo frame finds the frame through its design properties.
                    if (!p && qobject_cast<TImageWW*>(cur) && designProps(cur))
                        p = qobject_cast<TPhoto*>(designProps(cur)->MlImageOya.data());
                    if (p)
                        DispPhotoKomaSize(p);
                }
            });
        };
        w.bindCommand(names, run);
    }
    // The turn sub-menus.
    w.commandsReady({QStringLiteral("MMenu_Syoshiki_Image_Rotate"), QStringLiteral("PopMenuSet_Rotate"),
                     QStringLiteral("PopMenuImage_Rotate"), QStringLiteral("PopMenuMlImage_Rotate"),
                     QStringLiteral("PopMenuContact_Rotate")});
    // The main window's table chooses the page of the current element; the three container pages
    // are filled here. Every other kind (a calendar, text, line or panel, also inside a container)
    // keeps the page or tool of its own kind.
    w.settingsPageFill = [](int page, QObject* from) {
        // Page 0 is the multi-image frame, 1 the contact sheet and 2 the photo frame; other pages
        // are filled elsewhere.
        switch (page) {
        case 0: FromCtlToMlImageParam(from); break;
        case 1: FromCtlToContactParam(from); break;
        case 2: FromCtlToPhotoParam(from); break;
        default: break;
        }
    };
    // The pages follow a current element that changed without a click on it (the wizard's page, a
    // new or opened document): they show its values, never those of an element that is gone.
    QPointer<TFrmVelmora> wp(&w);
    // Runs with each menu refresh; wp guards against the window being gone.
    w.menuSetHooks << [wp] {
        Pages& pg = pages();
        QObject* cur = current();
        if (!wp)
            return;
        // The element they showed was deleted or cut: the pages show the defaults again, as for
        // a new page.
        if (!cur && pg.following && pg.followed.isNull()) {
            SettingsPagesFromDefaults(*wp);
            return;
        }
        // An element already followed, or no element after none, changes nothing.
        if (cur == pg.followed.data())
            return;
        pg.followed = cur;
        // A deselection clears following without refilling; a new current element refills its page
        // through CurrentCtlSetteiPanel.
        pg.following = cur != nullptr;
        if (cur)
            wp->CurrentCtlSetteiPanel(false);
    };
}

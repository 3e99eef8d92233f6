// Contact sheets: creation, layout, cells, film types, setters, filling and the frame numbering
// across the page.
#include <algorithm>

#include "common/libprint.h"
#include "common/settings.h"
#include "layout/containers/containerops.h"
#include "layout/containers/containers_internal.h"
#include "layout/page/bounds.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"
#include "platform/vclmath.h"

using namespace cont;

namespace {

// Common tail of the setters: flags the sheet and the document as changed and repaints the sheet.
void sheetChanged(TContactWW* s)
{
    s->ChangeFlg = true;
    DocModifiedSet();
    s->update();
}

// Sheets whose perforation numbering was never set get numbered with the whole page, as they are
// made or read; nothing else renumbers by itself.
void numbersEnsure()
{
    // One sheet with perforation spacing and StartParfolationNo 0 is enough to renumber every
    // sheet on the page, starting from the topmost sheet's StartKomaNo; the loop ends after that
    // single renumbering.
    for (TContactWW* s : ContactListBuild(0)) {
        if (s->KomaKankaku && s->StartParfolationNo == 0) {
            ContactNumbersRenumber(ContactNumbersRebuild(0), 0);
            return;
        }
    }
}

// Calls f for each TContactWW that forEachSelected gives under root.
template <class F>
void forEachSheet(QObject* root, F&& f)
{
    forEachSelected<TContactWW>(root, [&](TContactWW* s) { f(s); });
}

// Zero offsets and old sizes make PictureFitToCell cover-fit the picture afresh instead of scaling
// an earlier trim.
void resetTrim(TMlKomaBaseWW* c)
{
    c->ImgLeft = c->ImgTop = 0;
    c->OldImgWidth = c->OldImgHeight = c->OldWidth = c->OldHeight = 0;
}

// The frames of a sheet and their pictures take the millimetres they have at 100 %, as the sheet
// takes its size: the pixels of another zoom are only their image there.
void partsMiriOf100(TContactWW* s)
{
    // Uses screenPpi rather than the design dpi, so each cell's millimetres come from the 100 %
    // layout.
    const cgeo::ContactGeometry g = cgeo::contactGeometry(contactGeometryCells(s), screenPpi(), s->HeightMiri);
    for (TMlKomaBaseWW* c : contactCellsOf(s))
        if (c)
            partMiriOf100(c, cgeo::contactCellRect(g, c->KomaNo));
}

} // namespace

// ---------------------------------------------------------------- creation

TContactWW* ContactCtlNew(QWidget* parent, int x, int y, const ElementHandlers& h)
{
    // The design environment is installed even when parent is null, which then yields no sheet.
    // The new sheet numbers on from the highest EndKomaNo on the design, for example 37 after a
    // sheet ending at 36, and all its cells start as film type 99. Cells are added before any
    // geometry is computed, since contactGeometryCells reads them. The sheet is sized at the
    // design dpi only after its height in millimetres is fixed.
    InstallDesignEnv();
    if (!parent)
        return nullptr;
    const int dpi = designDpi();
    auto* s = new TContactWW(parent);
    s->setObjectName(CtlNameNew(QStringLiteral("CT")));
    s->Mouse = h.mouse;
    s->Drag = h.drag;
    s->FilmType = 0;
    // The cell count is kept to 1..20, as ContactKomaCntSet also does.
    s->KomaCnt = std::clamp(ReadContactKomaCount(), 1, 20);
    s->BaseColor = ReadContactBaseColor();
    s->setColor(s->BaseColor);
    s->WakuColor = ReadContactWakuColor();
    s->FilmName = ReadContactFilmName();
    s->FontName = ReadContactFontName();
    s->KomaColor = ReadContactKomaColor();
    s->FontColor = ReadContactFontColor();
    s->InjiMode = 3;
    s->KomaWakuPrint = true;
    s->KomaKankaku = true;
    ds().CurrentCtl = s;
    s->StartKomaNo = GetMaxContactEndKomaNo(ds().DesignCtl, 0) + 1;
    for (int i = 0; i < s->KomaCnt; ++i)
        AddContactKoma(s, s->KomaColor, 99, i, dpi);
    // The film is 30 mm high in whole pixels of 100 %, or as high as the smallest film there when that
    // is higher: the same sheet whatever zoom it is made at.
    const int ppi = screenPpi();
    // The round trip through pixels of screenPpi makes the 30 mm the height of a whole number of
    // pixels at 100 %.
    s->HeightMiri = PixelsToMm(MmToPixels(ppi, 30), ppi);
    const QSize mn = cgeo::contactMinSize(contactGeometryCells(s), ppi, cgeo::minImageMiri(ppi, 100));
    const double minMiri = cgeo::roundMm2(PixelsToMm(mn.height(), ppi));
    if (s->HeightMiri < minMiri)
        s->HeightMiri = minMiri;
    const cgeo::ContactGeometry g = cgeo::contactGeometry(contactGeometryCells(s), dpi, s->HeightMiri);
    s->setGeometry(QRect(DropPointGet(x, y), cgeo::contactSheetSize(g)));
    for (TMlKomaBaseWW* c : contactCellsOf(s))
        if (c)
            placePart(c, cgeo::contactCellRect(g, c->KomaNo), dpi);
    // OldRect is the rectangle CalcContactResizeBounds starts from.
    s->OldRect = TRectI::of(s->geometry());
    CtlMiriUpdate(s, dpi);
    partsMiriOf100(s);
    s->show();
    MoveHandleEventsSet(s, h.mouse);
    SizeHandlesColorSet(0);
    ContactEndNumbersUpdate(s);
    numbersEnsure();
    ContainerHintsSet(s);
    CtlHintUpdate(s);
    return s;
}

// Adds a kind 210 cell with an empty image. Film type 99 takes ratio 1.5 until a picture gives it
// one, and other types take their standard ratio.
TMlKomaBaseWW* AddContactKoma(TContactWW* s, TColor colour, int filmType, int komaNo, int dpi)
{
    auto* c = new TMlKomaBaseWW(s);
    partSetup(c, 210, s, komaNo);
    c->Aspect = filmType;
    c->Aspect2 = static_cast<float>(filmType == 99 ? 1.5 : cgeo::filmTypeRatio(filmType));
    c->KomaBackColor = colour;
    c->Color = colour;
    // Falls back to 30 mm while HeightMiri is not positive, so cells can be placed before the
    // sheet's height is set.
    const cgeo::ContactGeometry g = cgeo::contactGeometry(contactGeometryCells(s), dpi, s->HeightMiri > 0 ? s->HeightMiri : 30);
    placePart(c, cgeo::contactCellRect(g, komaNo), dpi);
    MoveHandleEventsSet(c, s->Mouse);
    c->show();
    AddContactImage(s, c);
    ImageCtlRedisplay(c);
    return c;
}

TImageWW* AddContactImage(TContactWW* s, TMlKomaBaseWW* cell)
{
    if (!cell)
        return nullptr;
    auto* img = new TImageWW(cell);
    partSetup(img, 251, s, cell->KomaNo);
    img->hImage = 0;
    // Inset by one pixel on each side and never smaller than 1 x 1, even in a cell of 2 pixels or
    // less.
    img->setGeometry(1, 1, std::max(1, cell->width() - 2), std::max(1, cell->height() - 2));
    MoveHandleEventsSet(img, s->Mouse);
    cell->KomaImage = img;
    img->show();
    CtlMiriUpdate(img, designDpi());
    CtlHintUpdate(img);
    return img;
}

// Frees cells from oldCount - 1 down to count, so 8 to 5 frees 7, 6 and 5, and absent cells are
// skipped. Image names are collected before their cells go, so linked elements can still be found
// by name.
void DeleteContactKomas(TContactWW* s, int oldCount, int count, QStringList* linked)
{
    QStringList names;
    const std::vector<TMlKomaBaseWW*> cells = contactCellsOf(s);
    for (int no = oldCount - 1; no >= count; --no) {
        if (no < 0 || no >= static_cast<int>(cells.size()) || !cells[no])
            continue;
        for (TImageWW* img : cells[no]->findChildren<TImageWW*>())
            names << img->objectName();
        freePart(cells[no]);
    }
    if (linked && ds().DesignCtl)
        CollectLinkedCtlNames(ds().DesignCtl, names, linked, true);
}

QObject* FindContactCtl(TContactWW* s, int kind, int no)
{
    // Depth-first over design children, descending only into widgets of kind 201 to 299; the first
    // match of kind and frame number wins.
    std::function<QObject*(QObject*)> walk = [&](QObject* root) -> QObject* {
        for (QObject* c : designChildren(root)) {
            const DesignProps* d = designProps(c);
            if (!d)
                continue;
            if (d->CtlNo == kind && d->KomaNo == no)
                return c;
            if (c->isWidgetType() && d->CtlNo >= 201 && d->CtlNo <= 299)
                if (QObject* r = walk(c))
                    return r;
        }
        return nullptr;
    };
    return s ? walk(s) : nullptr;
}

// ---------------------------------------------------------------- layout

void LayoutContact(TContactWW* s, int dpi, bool redisplay)
{
    if (!s)
        return;
    // The negated test also rejects a NaN height; in either case nothing moves.
    if (dpi <= 0 || !(s->HeightMiri > 0)) {
        ContainerLayoutError();
        return;
    }
    // The millimetre position is taken before the move and handed to keepPlacedMiri once the parts
    // are laid out.
    const double left = s->LeftMiri, top = s->TopMiri;
    s->move(containerCorner(s, dpi));
    ContactPartsLayout(s, dpi, redisplay);
    keepPlacedMiri(s, left, top);
    selectionRefreshBelow(s);
    // A selected sheet is selected again after the layout, and its status is refreshed if it is
    // current.
    if (s->GetFocusFlg) {
        CtlSelect(s);
        if (ds().CurrentCtl == s)
            CtlStatusShow(s);
    }
    CtlHintUpdate(s);
    s->update();
}

void ContactPartsLayout(TContactWW* s, int dpi, bool redisplay)
{
    const cgeo::ContactGeometry g = cgeo::contactGeometry(contactGeometryCells(s), dpi, s->HeightMiri);
    s->resize(cgeo::contactSheetSize(g));
    // The film height stays as set, and the width is the one it gives at 100 %: the pixels are only
    // their rounded image at this zoom.
    CtlMiriUpdate(s, dpi);
    for (TMlKomaBaseWW* c : contactCellsOf(s)) {
        if (!c)
            continue;
        placePart(c, cgeo::contactCellRect(g, c->KomaNo), dpi);
        if (redisplay)
            cellPictureRefresh(c);
        freeElementsRelayout(c);
    }
    partsMiriOf100(s);
    ContactEndNumbersUpdate(s);
}

QSize ContactSheetSize(const TContactWW* s, int dpi, double filmMm)
{
    return cgeo::contactSheetSize(cgeo::contactGeometry(contactGeometryCells(s), dpi, filmMm));
}

void ContactHeightApply(TContactWW* s, int dpi)
{
    if (!s || dpi <= 0)
        return;
    // The film height is read back from the sheet's current pixel height, and the whole sheet is
    // then laid out from it at dpi.
    s->HeightMiri = PixelsToMm(s->height(), dpi);
    LayoutContact(s, dpi, true);
}

void ContactEndNumbersUpdate(TContactWW* s)
{
    if (!s)
        return;
    // Without perforation spacing the end frame number is -1, so GetMaxContactEndKomaNo, started
    // at 0 by ContactCtlNew, passes over such a sheet.
    if (!s->KomaKankaku) {
        s->EndKomaNo = -1;
        s->EndParfolationCnt = 0;
        return;
    }
    const cgeo::PerforationNumbers n = contactNumbersAt(s, designDpi());
    s->EndKomaNo = n.endKomaNo;
    s->EndParfolationCnt = n.endParfolationCnt;
}

QSize GetContactMinSize(TContactWW* s, int dpi) { return cgeo::contactMinSize(contactGeometryCells(s), dpi, GetMinImageMiri()); }
QSize GetContactMaxSize(TContactWW* s, int dpi) { return cgeo::contactMaxSize(contactGeometryCells(s), dpi); }

ContactFilmTypeCounts CountContactFilmTypes(TContactWW* s, int dpi)
{
    ContactFilmTypeCounts out;
    if (!s || dpi <= 0)
        return out;
    const cgeo::ContactGeometry g = cgeo::contactGeometry(contactGeometryCells(s), dpi, s->HeightMiri);
    const std::vector<TMlKomaBaseWW*> cells = contactCellsOf(s);
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!cells[i])
            continue;
        const int type = cells[i]->Aspect;
        // Type 99 counts as own film and adds its rounded width. Types 10 to 16 count in
        // standard[type - 10], so 12 lands in standard[2], and other types are not counted.
        // g.widths is indexed like the cells list.
        if (type == 99) {
            ++out.own;
            out.ownWidth += vcl::roundInt(g.widths[i]);
        } else if (type >= 10 && type <= 16) {
            ++out.standard[type - 10];
        }
    }
    return out;
}

void ContactKomaHandleColorSet(TContactWW* s, int kind, int state)
{
    // Only states from 2 up and kinds 210 (the cell) or 251 (its image) change anything, and only
    // selected parts take the colour.
    if (!s || state < 2 || (kind != 210 && kind != 251))
        return;
    for (TMlKomaBaseWW* c : contactCellsOf(s)) {
        if (!c)
            continue;
        QObject* part = kind == 210 ? static_cast<QObject*>(c) : static_cast<QObject*>(c->KomaImage.data());
        if (const DesignProps* d = designProps(part); d && d->GetFocusFlg)
            OyaHandleColorSet(part, state);
    }
}

QRect CalcContactResizeBounds(TContactWW* s, int size, bool height, int dpi)
{
    return cgeo::contactResizeBounds(s->OldRect.toQRect(), size, height, GetContactMinSize(s, dpi), GetContactMaxSize(s, dpi));
}

void ContactKomasShow(TContactWW* s, bool visible)
{
    for (TMlKomaBaseWW* c : contactCellsOf(s)) {
        if (!c)
            continue;
        c->Color = c->KomaBackColor;
        c->setVisible(visible);
    }
}

// Looks through all descendants of root, not only design children, and returns current when none
// is higher.
int GetMaxContactEndKomaNo(QObject* root, int current)
{
    if (!root)
        return current;
    for (TContactWW* s : root->findChildren<TContactWW*>())
        current = std::max(current, s->EndKomaNo);
    return current;
}

// first and last are inclusive, and the walk descends as in FindContactCtl.
void SelectContactKomas(TContactWW* s, int kind, int first, int last)
{
    std::function<void(QObject*)> walk = [&](QObject* root) {
        for (QObject* c : designChildren(root)) {
            const DesignProps* d = designProps(c);
            if (!d)
                continue;
            if (d->CtlNo == kind && d->KomaNo >= first && d->KomaNo <= last)
                CtlSelect(c);
            if (c->isWidgetType() && d->CtlNo >= 201 && d->CtlNo <= 299)
                walk(c);
        }
    };
    if (s)
        walk(s);
}

// ---------------------------------------------------------------- filling

int LoadContactImages(TContactWW* s, const QStringList& files, int first, int pos)
{
    // Gives the cells from first on one picture each, consuming files from pos, and returns the
    // position after the last file tried. Within a cell, a file with a non-zero check is skipped,
    // except code 9, which stops everything. An unreadable picture passes on to the next file for
    // the same cell, and any other failure stops. A cell left empty ends the loop. For example,
    // files a, b, c from 0 with a unreadable: cell first gets b, the next cell gets c, and 3 is
    // returned.
    if (!s)
        return pos;
    s->ChangeFlg = true;
    const std::vector<TMlKomaBaseWW*> cells = contactCellsOf(s);
    bool stop = false;
    for (int no = std::max(0, first); no < static_cast<int>(cells.size()) && !stop && pos < files.size(); ++no) {
        TMlKomaBaseWW* c = cells[no];
        if (!c)
            continue;
        // An existing image drops its trim so the new picture is fitted afresh.
        if (!c->KomaImage)
            AddContactImage(s, c);
        else
            resetTrim(c);
        bool filled = false;
        while (pos < files.size()) {
            QString name;
            const int check = CheckImageFileDrive(files, pos, &name);
            ++pos;
            if (check == 9) {
                stop = true;
                break;
            }
            if (check != 0)
                continue;
            const int r = ImageFileLoadToCtl(c, c->KomaImage, name, ReadContactRotate());
            if (r == ImageLoaded) {
                CtlHintUpdate(c->KomaImage);
                // Once a picture is loaded, the cell's other design children that are not images
                // are deleted.
                for (QObject* o : designChildren(c))
                    if (o != c->KomaImage.data() && !qobject_cast<TImageWW*>(o))
                        delete o;
                filled = true;
                break;
            }
            if (r == ImageNotReadable)
                continue;
            stop = true;
            break;
        }
        if (!filled)
            break;
    }
    // Cells that follow their photo's shape have taken its ratio.
    LayoutContact(s, designDpi(), true);
    return pos;
}

void ContactImagesClear(QObject* root)
{
    if (!root)
        return;
    // Every image of kind 251 anywhere under root is released, not only selected ones.
    for (TImageWW* img : root->findChildren<TImageWW*>())
        if (img->CtlNo == 251)
            ImageCtlRelease(img);
}

// ---------------------------------------------------------------- setters

void ContactKomaCntSet(QObject* root, int count, QStringList* linked)
{
    const int dpi = designDpi();
    count = std::clamp(count, 1, 20);
    forEachSheet(root, [&](TContactWW* s) {
        if (s->KomaCnt == count)
            return;
        // Growing raises KomaCnt before adding the new cells, while shrinking frees the surplus
        // cells first and lowers it afterwards; either way the sheet is laid out again.
        const int old = s->KomaCnt;
        if (count > old) {
            s->KomaCnt = count;
            for (int no = old; no < count; ++no)
                AddContactKoma(s, s->KomaColor, 99, no, dpi);
        } else {
            DeleteContactKomas(s, old, count, linked);
            s->KomaCnt = count;
        }
        sheetChanged(s);
        LayoutContact(s, dpi, true);
        CtlStatusShow(s);
    });
}

// Each setter stores v in every sheet that forEachSheet gives. With SkipSame, a sheet already
// holding v is left untouched and not marked changed. Extra runs after the store and before
// sheetChanged, and numbersEnsure runs once after all sheets, even when none changed.
#define CONTACT_SETTER(Name, Field, Type, SkipSame, Extra)                                                             \
    void Name(QObject* root, Type v)                                                                                   \
    {                                                                                                                  \
        forEachSheet(root, [&](TContactWW* s) {                                                                        \
            if (SkipSame && s->Field == v)                                                                             \
                return;                                                                                                \
            s->Field = v;                                                                                              \
            Extra;                                                                                                     \
            sheetChanged(s);                                                                                           \
        });                                                                                                            \
        numbersEnsure();                                                                                               \
    }

// The StartKomaNo and KomaKankaku setters recompute the sheet's end numbers; the colour and
// frame-print setters repaint the sheet or its cells.
CONTACT_SETTER(ContactBaseColorSet, BaseColor, TColor, false, s->setColor(v))
CONTACT_SETTER(ContactWakuColorSet, WakuColor, TColor, false, for (TMlKomaBaseWW* c : contactCellsOf(s)) if (c) c->update())
CONTACT_SETTER(ContactStartKomaNoSet, StartKomaNo, int, true, ContactEndNumbersUpdate(s))
CONTACT_SETTER(ContactFilmNameSet, FilmName, const QString&, true, (void)0)
CONTACT_SETTER(ContactInjiModeSet, InjiMode, int, false, (void)0)
CONTACT_SETTER(ContactKomaKankakuSet, KomaKankaku, bool, false, ContactEndNumbersUpdate(s))
CONTACT_SETTER(ContactFontColorSet, FontColor, TColor, true, (void)0)
CONTACT_SETTER(ContactKomaWakuPrintSet, KomaWakuPrint, bool, true,
               for (TMlKomaBaseWW* c : contactCellsOf(s)) if (c) c->update())
#undef CONTACT_SETTER

void ContactKomaColorSet(QObject* root, TColor v)
{
    // Unlike the macro setters, no sheet is skipped for an equal value, cells are repainted one by
    // one and numbering is not checked.
    forEachSheet(root, [&](TContactWW* s) {
        s->KomaColor = v;
        for (TMlKomaBaseWW* c : contactCellsOf(s)) {
            if (!c)
                continue;
            c->KomaBackColor = v;
            c->Color = v;
            c->update();
        }
        s->ChangeFlg = true;
        DocModifiedSet();
    });
}

namespace {

void filmTypeOne(TContactWW* s, TMlKomaBaseWW* c, int type, int dpi)
{
    // The same type means no change, no placing and no modified flag.
    if (c->Aspect == type)
        return;
    if (type == 99) {
        // Type 99 follows the picture, so an aspect of 0.75 gives ratio 1.333; without a picture
        // it is 1.5.
        const double ratio = c->KomaImage && c->KomaImage->hImage ? PictureAspect(c->KomaImage) : 0;
        c->Aspect2 = static_cast<float>(ratio > 0 ? 1.0 / ratio : 1.5);
    } else {
        c->Aspect2 = static_cast<float>(cgeo::filmTypeRatio(type));
    }
    c->Aspect = type;
    const cgeo::ContactGeometry g = cgeo::contactGeometry(contactGeometryCells(s), dpi, s->HeightMiri);
    // Only this cell is placed; the callers lay out the whole sheet afterwards.
    placePart(c, cgeo::contactCellRect(g, c->KomaNo), dpi);
    cellPictureRefresh(c);
    if (ds().CurrentCtl)
        CtlStatusShow(ds().CurrentCtl);
    DocModifiedSet();
}

} // namespace

void ContactFilmTypeAllSet(TContactWW* s, int type)
{
    if (!s)
        return;
    const int dpi = designDpi();
    // Trims are reset on every cell first, including those whose type already matches and so skip
    // filmTypeOne. The final layout does not refresh pictures, since filmTypeOne already did so
    // for each changed cell.
    for (TMlKomaBaseWW* c : contactCellsOf(s))
        if (c)
            resetTrim(c);
    for (TMlKomaBaseWW* c : contactCellsOf(s))
        if (c)
            filmTypeOne(s, c, type, dpi);
    LayoutContact(s, dpi, false);
}

void ContactKomaFilmTypeSet(TContactWW* s, TMlKomaBaseWW* cell, int type)
{
    if (!s || !cell)
        return;
    const int dpi = designDpi();
    filmTypeOne(s, cell, type, dpi);
    LayoutContact(s, dpi, false);
}

// ---------------------------------------------------------------- numbering

QList<TContactWW*> ContactListBuild(int mode)
{
    QList<TContactWW*> list;
    // Mode 0 takes all sheets and mode 1 only selected ones. Any other mode, or no design base,
    // gives an empty list, and the walk descends into every widget child.
    if (!ds().DesignCtl || (mode != 0 && mode != 1))
        return list;
    std::function<void(QObject*)> walk = [&](QObject* root) {
        for (QObject* c : designChildren(root)) {
            if (!c->isWidgetType())
                continue;
            if (auto* s = qobject_cast<TContactWW*>(c); s && (mode == 0 || s->GetFocusFlg))
                list << s;
            walk(c);
        }
    };
    walk(ds().DesignCtl);
    // By the top edge on the design base as a number, then by name.
    auto top = [](const TContactWW* s) { return ctlMapTo(s, ds().DesignCtl).y(); };
    // Stable sort on the top edge mapped to the design base, with ties broken by object name.
    std::stable_sort(list.begin(), list.end(), [&](const TContactWW* a, const TContactWW* b) {
        const int ta = top(a), tb = top(b);
        if (ta != tb)
            return ta < tb;
        return a->objectName() < b->objectName();
    });
    return list;
}

int ContactNumbersRebuild(int mode)
{
    const QList<TContactWW*> list = ContactListBuild(mode);
    // The topmost sheet's start number, or 1 when there are no sheets.
    return list.isEmpty() ? 1 : list.first()->StartKomaNo;
}

// Numbers run on in list order. A sheet with spacing starts its perforations at 8 minus the
// previous count, 4 for the first, then hands on its end frame + 1 and its end count. A sheet
// without spacing adds its KomaCnt, so 6 cells from 1 give 7 next, and it leaves the perforation
// count as it was.
void ContactNumbersRenumber(int start, int mode)
{
    int a = start;
    int p = 4;
    for (TContactWW* s : ContactListBuild(mode)) {
        s->StartKomaNo = a;
        if (s->KomaKankaku) {
            s->StartParfolationNo = 8 - p;
            ContactEndNumbersUpdate(s);
            a = s->EndKomaNo + 1;
            p = s->EndParfolationCnt;
        } else {
            a += s->KomaCnt;
        }
        s->update();
    }
}

void ContactCtlsRepaint(QObject* container)
{
    // Numbering is checked even when container is null.
    numbersEnsure();
    if (!container)
        return;
    for (TContactWW* s : container->findChildren<TContactWW*>())
        s->update();
}

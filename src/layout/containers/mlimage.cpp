// Multi-image frames: creation, layout, parts, setters, merged cells, lattice pieces and filling.
#include <QLocale>
#include <algorithm>
#include <set>

#include "common/libprint.h"
#include "common/settings.h"
#include "layout/containers/containerops.h"
#include "layout/containers/containers_internal.h"
#include "layout/page/bounds.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"

using namespace cont;

namespace {

// Parses the text with the C locale after trimming spaces, so a dot is always the decimal
// separator whatever the user's locale is. Text that does not parse as a whole gives fallback: "
// 12.5 " gives 12.5, but "12,5" gives fallback.
double mmSetting(const QString& text, double fallback)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? v : fallback;
}

// Returns the first direct child base of kind 131, which is the inner base AddMlImageKoma puts
// inside each outer cell base. It returns null for a null outer or for an outer that has no such
// child. Only direct children are searched.
TMlKomaBaseWW* innerOf(TMlKomaBaseWW* outer)
{
    if (!outer)
        return nullptr;
    for (QObject* o : outer->children())
        if (auto* b = qobject_cast<TMlKomaBaseWW*>(o); b && b->CtlNo == 131)
            return b;
    return nullptr;
}

// Linear search of the frame's kind-130 cell bases by cell number. The first match wins, and the
// result is null when no cell has that number, for example after DeleteMlImageKomas freed it.
TMlKomaBaseWW* outerByNo(TMlImageWW* f, int no)
{
    for (TMlKomaBaseWW* b : basesOf(f, 130))
        if (b->KomaNo == no)
            return b;
    return nullptr;
}

// The same search over kind-120 caption bases. It returns null when the frame's captions have been
// freed by MlImageCaptionsFree.
TMlKomaBaseWW* captionByNo(TMlImageWW* f, int no)
{
    for (TMlKomaBaseWW* b : basesOf(f, 120))
        if (b->KomaNo == no)
            return b;
    return nullptr;
}

// Grid place of a cell number in fill order.
void gridPlace(const TMlImageWW* f, int i, int* row, int* col)
{
    // With ImageSetMuki 0, cell numbers run along each row, otherwise down each column. A count
    // below 1 is taken as 1 so the division cannot be by zero. Example with 3 across and 2 down,
    // cell 4: mode 0 gives column 1, row 1; any other mode gives row 0, column 2.
    const int n = std::max(1, f->ImageHCnt), m = std::max(1, f->ImageVCnt);
    if (f->ImageSetMuki == 0) {
        *col = i % n;
        *row = i / n;
    } else {
        *row = i % m;
        *col = i / m;
    }
}

void colourBase(TMlKomaBaseWW* b, TColor c)
{
    // The colour is stored in three places (Color, KomaBackColor and the style's brush) and then
    // the base is repainted. Every base coloured in this file goes through this helper, so the
    // three values stay equal.
    b->Color = c;
    b->KomaBackColor = c;
    b->style().brushColor = c;
    b->update();
}

// The common tail of the setters. It marks the document modified and lays the frame out again;
// redisplay is passed on to MlImagePartsLayout, where it only decides whether inner bases get
// cellPictureRefresh. The status display is refreshed only when the frame is the current element.
void frameChanged(TMlImageWW* f, int dpi, bool redisplay)
{
    DocModifiedSet();
    LayoutMlImage(f, dpi, redisplay);
    if (ds().CurrentCtl == f)
        CtlStatusShow(f);
}

QRect outerRectOf(TMlImageWW* f, TMlKomaBaseWW* b, int dpi)
{
    // A cell spans HCount by VCount grid places only when it is a merge's top-left (LTControl) and
    // has a count set. Any other cell gets one place even if stale counts remain. A zero count on
    // one axis is taken as 1, so a top-left with HCount 3 and VCount 0 spans 3 by 1.
    const bool merged = b->LTControl && (b->HCount > 0 || b->VCount > 0);
    return mlImageOuterRect(f->params(), dpi, b->Gyou, b->Retu, merged ? std::max(1, b->HCount) : 1,
                            merged ? std::max(1, b->VCount) : 1);
}

QRect captionRectOf(TMlImageWW* f, TMlKomaBaseWW* c, int dpi)
{
    // The same span rule for a caption base. KomaRenketu copies the top-left cell's counts into
    // its caption so both spans match.
    const bool merged = c->LTControl && (c->HCount > 0 || c->VCount > 0);
    return mlImageCaptionRect(f->params(), dpi, c->Gyou, c->Retu, merged ? std::max(1, c->HCount) : 1,
                              merged ? std::max(1, c->VCount) : 1);
}

void labelIn(TMlKomaBaseWW* base, int kind, const QString& text)
{
    // Nothing is made unless the caption-label setting is on and a label creator is registered. A
    // made label is tied to its base's frame and cell number, sized to its base at the current
    // zoom, and then its millimetre values are updated.
    if (!ReadEnvCaptionLabel() || !containerLabelCreator())
        return;
    if (QObject* label = containerLabelCreator()(base, kind, text)) {
        if (DesignProps* d = designProps(label)) {
            d->MlImageOya = base->MlImageOya;
            d->KomaNo = base->KomaNo;
        }
        ctlSetBounds(label, cgeo::labelRectInBase(base->size(), zoom()));
        CtlMiriUpdate(label, designDpi());
    }
}

template <class F>
void forEachFrame(QObject* root, F&& f)
{
    // Runs f on each selected multi-image frame under root. Every setter below that takes a root
    // acts on the whole selection this way.
    forEachSelected<TMlImageWW>(root, [&](TMlImageWW* fr) { f(fr); });
}

} // namespace

// ---------------------------------------------------------------- creation

TMlImageWW* MlImageCtlNew(QWidget* parent, int x, int y, const ElementHandlers& h)
{
    InstallDesignEnv();
    // Without a parent nothing is created and null is returned; InstallDesignEnv has already run
    // by then.
    if (!parent)
        return nullptr;
    const int dpi = designDpi();
    auto* f = new TMlImageWW(parent);
    f->CtlNo = 100;
    f->setObjectName(CtlNameNew(QStringLiteral("CT")));
    f->RenCnt = 0;
    f->FM_NO = f->PM_NO = 0;
    f->CanMoveFlg = true;
    f->Template = false;
    f->PrintFlg = f->TateVisible = f->YokoVisible = true;
    f->Mouse = h.mouse;
    f->Drag = h.drag;
    // The new frame becomes the current element before any of its parts exist.
    ds().CurrentCtl = f;

    f->ImageSetMuki = 0;
    // Counts come from the settings clamped to 1..20, but a stored value below 1 is replaced by 2
    // rather than the clamp's 1. A setting of 0 gives 2, and 25 gives 20.
    f->ImageHCnt = std::clamp(ReadMlImageKomaH(), 1, 20);
    f->ImageVCnt = std::clamp(ReadMlImageKomaV(), 1, 20);
    if (ReadMlImageKomaH() < 1)
        f->ImageHCnt = 2;
    if (ReadMlImageKomaV() < 1)
        f->ImageVCnt = 2;
    f->KousiColor = ReadMlImageKousiColor();
    f->setColor(f->KousiColor);
    f->KomaWakuFlg = ReadMlImageKomaWaku();
    f->KomaWakuMiri = 1;
    f->KomaWakuColor = ReadMlImageKomaWakuColor();
    f->KomaColor = TColor(0xFFFFFF);
    f->ImageWidthMiri = 60;
    if (60 < GetMinImageMiri())
        f->ImageWidthMiri = 40;
    f->ImageHeightMiri = 40;
    // This must follow the width and height assignments, because the ratio is computed from them.
    MlImageRatioUpdate(f);
    f->KousiFlg = ReadMlImageKousi();
    f->KousiMiri = 1;
    f->TitleFlg = ReadMlImageTitle();
    // The title and caption heights are stored as text in millimetres. They are truncated to whole
    // millimetres, never go below 0, and fall back to 10 when unreadable; "12.7" gives 12 and "-3"
    // gives 0.
    f->TitleMiri = std::max(0.0, std::trunc(mmSetting(ReadMlImageTitleHeight(), 10)));
    f->TitleWakuFlg = f->KousiFlg;
    f->TitleIchi = 0;
    f->TitleColor = TColor(0xFFFFFF);
    f->CaptionFlg = ReadMlImageCaption();
    f->CaptionMiri = std::max(0.0, std::trunc(mmSetting(ReadMlImageCaptionHeight(), 10)));
    f->CaptionIchi = 0;
    f->CaptionColor = TColor(0xFFFFFF);

    // The frame's size is derived from all the fields set above, so it has to be computed after
    // them. The frame is then put at the drop point and its rectangle recorded in OldRect.
    const QSize size = mlImageSize(f->params(), dpi);
    f->setGeometry(QRect(DropPointGet(x, y), size));
    f->OldRect = TRectI::of(f->geometry());
    CtlMiriUpdate(f, dpi);

    // The creation order fixes the order of the frame's children. A title with TitleIchi 0 is made
    // before the cells, otherwise after them. A caption comes before its cell for CaptionIchi 0 or
    // 3 and after it for 1 or 2. Both positions are set to 0 above, so a new frame takes the first
    // branches.
    if (f->TitleFlg && f->TitleIchi == 0)
        AddMlImageTitle(f, dpi);
    // The two loops walk the cells in the same fill order that gridPlace reads. With ImageSetMuki
    // 0, a is the row and b the column, so a 3-by-2 frame gets cells 0..5 row by row.
    const int outerCount = f->ImageSetMuki == 0 ? f->ImageVCnt : f->ImageHCnt;
    const int innerCount = f->ImageSetMuki == 0 ? f->ImageHCnt : f->ImageVCnt;
    int no = 0;
    for (int a = 0; a < outerCount; ++a) {
        for (int b = 0; b < innerCount; ++b, ++no) {
            if (f->CaptionFlg && (f->CaptionIchi == 0 || f->CaptionIchi == 3))
                AddMlImageCaption(f, a, b, dpi, no);
            AddMlImageKoma(f, a, b, dpi, no);
            if (f->CaptionFlg && (f->CaptionIchi == 1 || f->CaptionIchi == 2))
                AddMlImageCaption(f, a, b, dpi, no);
        }
    }
    if (f->TitleFlg && f->TitleIchi != 0)
        AddMlImageTitle(f, dpi);
    f->show();
    MoveHandleEventsSet(f, h.mouse);
    SizeHandlesColorSet(0);
    ContainerHintsSet(f);
    CtlHintUpdate(f);
    return f;
}

// Builds one cell in three levels. First an outer base (kind 130, cell-border colour) as a child
// of the frame. Inside it an inner base (131, cell colour) sized by mlImageInnerRect from the
// outer's size. Inside that an empty picture. The outer is returned, and a and b map to row and
// column by ImageSetMuki as in the creation loop.
TMlKomaBaseWW* AddMlImageKoma(TMlImageWW* f, int a, int b, int dpi, int no)
{
    auto* outer = new TMlKomaBaseWW(f);
    partSetup(outer, 130, f, no);
    outer->Gyou = f->ImageSetMuki == 0 ? a : b;
    outer->Retu = f->ImageSetMuki == 0 ? b : a;
    // A new cell belongs to no merge: group numbers 0 and no top-left role.
    outer->RenNo = outer->RenNo2 = 0;
    outer->LTControl = false;
    colourBase(outer, f->KomaWakuColor);
    placePart(outer, outerRectOf(f, outer, dpi), dpi);
    MoveHandleEventsSet(outer, f->Mouse);
    outer->show();

    auto* inner = new TMlKomaBaseWW(outer);
    partSetup(inner, 131, f, no);
    inner->Gyou = outer->Gyou;
    inner->Retu = outer->Retu;
    inner->ImgLeft = inner->ImgTop = 0;
    inner->OldImgWidth = inner->OldImgHeight = inner->OldWidth = inner->OldHeight = 0;
    colourBase(inner, f->KomaColor);
    // The inner base is placed only after the outer, because its rectangle is computed from the
    // outer's final size.
    placePart(inner, mlImageInnerRect(f->params(), dpi, outer->size()), dpi);
    MoveHandleEventsSet(inner, f->Mouse);
    inner->show();
    AddMlImageImage(f, outer, inner);
    ImageCtlRedisplay(inner);
    return outer;
}

// Returns null without an inner base. Otherwise it makes a picture part (kind 151) with the
// inner's cell number, inset by one pixel on each side and at least 1 by 1; an inner of 100×80
// gives a picture at (1,1) sized 98×78. Both the inner and the outer point to it through
// KomaImage.
TImageWW* AddMlImageImage(TMlImageWW* f, TMlKomaBaseWW* outer, TMlKomaBaseWW* inner)
{
    if (!inner)
        return nullptr;
    auto* img = new TImageWW(inner);
    partSetup(img, 151, f, inner->KomaNo);
    // A new picture starts with hImage 0. KomaRenketu treats that as nothing to release, and
    // picture names are collected only for parts that have one.
    img->hImage = 0;
    img->Transparent = false;
    img->setGeometry(1, 1, std::max(1, inner->width() - 2), std::max(1, inner->height() - 2));
    MoveHandleEventsSet(img, f->Mouse);
    inner->KomaImage = img;
    if (outer)
        outer->KomaImage = img;
    inner->ImgLeft = inner->ImgTop = 0;
    inner->OldImgWidth = inner->OldImgHeight = inner->OldWidth = inner->OldHeight = 0;
    img->show();
    CtlMiriUpdate(img, designDpi());
    CtlHintUpdate(img);
    return img;
}

TMlKomaBaseWW* AddMlImageCaption(TMlImageWW* f, int a, int b, int dpi, int no)
{
    // The caption base is a child of the frame, beside the cells rather than inside them. It is
    // placed from its own row and column, and it gets a label of kind 121.
    auto* cap = new TMlKomaBaseWW(f);
    partSetup(cap, 120, f, no);
    cap->Gyou = f->ImageSetMuki == 0 ? a : b;
    cap->Retu = f->ImageSetMuki == 0 ? b : a;
    colourBase(cap, f->CaptionColor);
    if (f->CaptionFlg) {
        placePart(cap, captionRectOf(f, cap, dpi), dpi);
        MoveHandleEventsSet(cap, f->Mouse);
    }
    cap->show();
    labelIn(cap, 121, QStringLiteral("Caption"));
    return cap;
}

TMlKomaBaseWW* AddMlImageTitle(TMlImageWW* f, int dpi)
{
    // There is one title per frame, with cell number 0 and a label of kind 111. MlImageTitleFlgSet
    // adds it when the flag is turned on and frees every kind-110 base when it is turned off.
    auto* t = new TMlKomaBaseWW(f);
    partSetup(t, 110, f, 0);
    colourBase(t, f->TitleColor);
    placePart(t, mlImageTitleRect(f->params(), dpi), dpi);
    MoveHandleEventsSet(t, f->Mouse);
    t->show();
    labelIn(t, 111, QStringLiteral("Title"));
    return t;
}

// ---------------------------------------------------------------- layout

void LayoutMlImage(TMlImageWW* f, int dpi, bool redisplay)
{
    if (!f)
        return;
    // A non-positive dpi or a count below 1 reports ContainerLayoutError and leaves the frame
    // unchanged.
    if (dpi <= 0 || f->ImageHCnt < 1 || f->ImageVCnt < 1) {
        ContainerLayoutError();
        return;
    }
    // The placed millimetre position is read before the geometry and CtlMiriUpdate change
    // anything, and is handed to keepPlacedMiri after the parts are laid out.
    const double left = f->LeftMiri, top = f->TopMiri;
    f->setGeometry(QRect(containerCorner(f, dpi), mlImageSize(f->params(), dpi)));
    CtlMiriUpdate(f, dpi);
    MlImagePartsLayout(f, dpi, redisplay);
    keepPlacedMiri(f, left, top);
    selectionRefreshBelow(f);
    // Only a focused frame is selected again, and its status is shown again only when it is the
    // current element.
    if (f->GetFocusFlg) {
        CtlSelect(f);
        if (ds().CurrentCtl == f)
            CtlStatusShow(f);
    }
    CtlHintUpdate(f);
}

void MlImagePartsLayout(TMlImageWW* f, int dpi, bool redisplay)
{
    // The frame is resized first, then each direct base child is placed by its kind. Title,
    // captions and outer cells are placed from the parameters, with merged spans handled by
    // outerRectOf and captionRectOf. The inner base is placed from its outer's new size, so the
    // outer must come first. Lattice pieces are placed from their merge's top-left cell, and other
    // children are left alone.
    const cgeo::MlImageParams p = f->params();
    f->resize(mlImageSize(p, dpi));
    for (QObject* o : f->children()) {
        auto* b = qobject_cast<TMlKomaBaseWW*>(o);
        if (!b)
            continue;
        switch (b->CtlNo) {
        case 110:
            placePart(b, mlImageTitleRect(p, dpi), dpi);
            freeElementsRelayout(b);
            break;
        case 120:
            placePart(b, captionRectOf(f, b, dpi), dpi);
            freeElementsRelayout(b);
            break;
        case 130: {
            placePart(b, outerRectOf(f, b, dpi), dpi);
            if (TMlKomaBaseWW* in = innerOf(b)) {
                placePart(in, mlImageInnerRect(p, dpi, b->size()), dpi);
                if (redisplay)
                    cellPictureRefresh(in);
                freeElementsRelayout(in);
            }
            break;
        }
        case 141:
        case 142: {
            auto* lt = qobject_cast<TMlKomaBaseWW*>(b->LeftTopKoma.data());
            // A lattice piece whose LeftTopKoma is null or not a base keeps its old place.
            if (!lt)
                break;
            // A vertical piece (141) uses its own column with the top-left's row and the merge's
            // height in rows. A horizontal piece (142) uses its own row with the top-left's column
            // and the merge's width in columns, matching how KomaRenketu2 makes them.
            const QRect r = b->CtlNo == 141 ? mlImageLatticeV(p, dpi, b->Retu, lt->Gyou, std::max(1, lt->VCount))
                                            : mlImageLatticeH(p, dpi, b->Gyou, lt->Retu, std::max(1, lt->HCount));
            placePart(b, r, dpi);
            break;
        }
        default:
            break;
        }
    }
}

// For every cell number 0..H×V−1 the row and column are recomputed with gridPlace and written into
// the outer, inner and caption bases with that number. All their merge fields are cleared and they
// are shown; missing numbers are skipped. Lattice pieces are not visited. Example: going from 2 by
// 2 to 3 by 2 moves cell 2 from row 1, column 0 to row 0, column 2.
void MlImageKomaRenumber(TMlImageWW* f)
{
    if (!f)
        return;
    f->ChangeFlg = true;
    const int total = f->ImageHCnt * f->ImageVCnt;
    for (int i = 0; i < total; ++i) {
        int row = 0, col = 0;
        gridPlace(f, i, &row, &col);
        TMlKomaBaseWW* outer = outerByNo(f, i);
        for (TMlKomaBaseWW* b : {outer, innerOf(outer), captionByNo(f, i)}) {
            if (!b)
                continue;
            b->Gyou = row;
            b->Retu = col;
            b->RenNo = b->RenNo2 = b->HCount = b->VCount = 0;
            b->LTControl = false;
            b->show();
        }
    }
}

void DeleteMlImageKomas(TMlImageWW* f, QStringList* linked, int count)
{
    // Frees count cells, each with its caption, counting down from the highest outer cell number.
    // Numbers with neither an outer nor a caption are passed over without using up the count.
    // Going from 3 by 3 to 2 by 2 passes count 5 and removes cells 8 down to 4.
    if (!f)
        return;
    QStringList names;
    int no = 0;
    for (TMlKomaBaseWW* b : basesOf(f, 130))
        no = std::max(no, b->KomaNo);
    for (; count > 0 && no >= 0; --no) {
        TMlKomaBaseWW* outer = outerByNo(f, no);
        TMlKomaBaseWW* cap = captionByNo(f, no);
        if (!outer && !cap)
            continue;
        --count;
        // Picture names are taken before the cell is freed, so linked elements can be collected
        // afterwards. That happens only when linked is given and a design base exists.
        if (outer)
            for (TImageWW* img : outer->findChildren<TImageWW*>())
                names << img->objectName();
        // The frame's top-left reference must not be left pointing at a freed cell.
        if (f->LeftTopCtl == outer)
            f->LeftTopCtl = nullptr;
        freePart(cap);
        freePart(outer);
    }
    if (linked && ds().DesignCtl)
        CollectLinkedCtlNames(ds().DesignCtl, names, linked, true);
    // Renumbering gives the remaining cells grid places for the new counts and clears their merge
    // fields.
    MlImageKomaRenumber(f);
}

void MlImageCaptionsFree(TMlImageWW* f)
{
    for (TMlKomaBaseWW* c : basesOf(f, 120))
        freePart(c);
}

QObject* FindMlImageCtl(TMlImageWW* f, int kind, int no)
{
    // A depth-first search in child order; the first hit wins, and a null frame gives null. For
    // kinds 110 and 111 the cell number is ignored, since a frame has a single title; every other
    // kind must also match no. The search descends only into widget elements of kinds 101..199,
    // which include the frame's bases and pictures.
    std::function<QObject*(QObject*)> walk = [&](QObject* root) -> QObject* {
        for (QObject* c : designChildren(root)) {
            const DesignProps* d = designProps(c);
            if (!d)
                continue;
            if (d->CtlNo == kind && (kind == 110 || kind == 111 || d->KomaNo == no))
                return c;
            if (c->isWidgetType() && d->CtlNo >= 101 && d->CtlNo <= 199)
                if (QObject* r = walk(c))
                    return r;
        }
        return nullptr;
    };
    return f ? walk(f) : nullptr;
}

TMlKomaBaseWW* FindMlImageKomaAt(TMlImageWW* f, int kind, int column, int row)
{
    // column is matched against Retu and row against Gyou, the same fields MlImageKomaRenumber
    // fills from gridPlace's column and row.
    for (TMlKomaBaseWW* b : basesOf(f, kind))
        if (b->Retu == column && b->Gyou == row)
            return b;
    return nullptr;
}

void MlImagePartsShow(TMlImageWW* f, bool visible)
{
    if (!f)
        return;
    for (QObject* o : f->children()) {
        auto* b = qobject_cast<TMlKomaBaseWW*>(o);
        if (!b)
            continue;
        // Hiding applies to every base child. Showing applies to all of them except cells and
        // captions whose cell has a group number but is not the top-left, which are the cells
        // KomaRenketu hid. A caption finds its cell by number.
        if (!visible) {
            b->hide();
            continue;
        }
        switch (b->CtlNo) {
        case 130:
        case 120: {
            TMlKomaBaseWW* outer = b->CtlNo == 130 ? b : outerByNo(f, b->KomaNo);
            const bool mergedAway = outer && (outer->RenNo || outer->RenNo2) && !outer->LTControl;
            b->setVisible(!mergedAway);
            break;
        }
        default:
            b->show();
        }
    }
}

void MlImageRatioUpdate(TMlImageWW* f)
{
    // The ratio is height divided by width, or 0 when the width is 0; 60 wide by 40 high gives
    // about 0.667.
    if (f)
        f->ImageRatio = f->ImageWidthMiri != 0 ? f->ImageHeightMiri / f->ImageWidthMiri : 0;
}

void MlImageRatiosUpdate(QObject* root)
{
    if (!root)
        return;
    for (TMlImageWW* f : root->findChildren<TMlImageWW*>())
        MlImageRatioUpdate(f);
}

QSize CalcMlImageResize(TMlImageWW* f, int s, bool height, int dpi)
{
    // The new picture width and height come from cgeo::mlImageResize for a drag of s along the
    // height or the width, honouring the cell-ratio lock and the minimum picture size. They are
    // written into the frame, and the new frame size is returned.
    const cgeo::MlImageResize r =
        cgeo::mlImageResize(f->params(), dpi, zoom(), s, height, ds().CellRatioLock, GetMinImageMiri());
    f->ImageWidthMiri = r.imageWidthMiri;
    f->ImageHeightMiri = r.imageHeightMiri;
    return r.size;
}

QSize GetMlImageMinSize(TMlImageWW* f, int dpi) { return cgeo::mlImageMinSize(f->params(), dpi, zoom(), ds().CellRatioLock); }

// ---------------------------------------------------------------- setters

void MlImageCountSet(QObject* root, int hCnt, int vCnt, QStringList* linked)
{
    const int dpi = designDpi();
    forEachFrame(root, [&](TMlImageWW* f) {
        // A count of 0 or less keeps the frame's own count, and larger ones are capped at 20. hCnt
        // 25 and vCnt 0 on a 3-by-2 frame give 20 by 2.
        const int n = hCnt > 0 ? std::min(hCnt, 20) : f->ImageHCnt;
        const int m = vCnt > 0 ? std::min(vCnt, 20) : f->ImageVCnt;
        const int oldTotal = f->ImageHCnt * f->ImageVCnt, total = n * m;
        const bool changed = n != f->ImageHCnt || m != f->ImageVCnt;
        // The merges are dissolved while the cells still carry their group numbers, so that the
        // lattice pieces of kept-lattice merges go with them.
        if (changed)
            MlImageMergesClear(f, dpi);
        f->ImageHCnt = n;
        f->ImageVCnt = m;
        // New cells take numbers after the old total and the placeholder place 0,0. The
        // renumbering below gives them their real rows and columns, and their captions follow the
        // same before-or-after order as at creation. A smaller total removes the highest numbers.
        if (total > oldTotal) {
            for (int no = oldTotal; no < total; ++no) {
                if (f->CaptionFlg && (f->CaptionIchi == 0 || f->CaptionIchi == 3))
                    AddMlImageCaption(f, 0, 0, dpi, no);
                AddMlImageKoma(f, 0, 0, dpi, no);
                if (f->CaptionFlg && (f->CaptionIchi == 1 || f->CaptionIchi == 2))
                    AddMlImageCaption(f, 0, 0, dpi, no);
            }
        } else if (total < oldTotal) {
            DeleteMlImageKomas(f, linked, oldTotal - total);
        }
        if (changed)
            MlImageKomaRenumber(f);
        f->ChangeFlg = true;
        frameChanged(f, dpi, true);
    });
}

void MlImageSizeMiriSet(QObject* root, double w, double h)
{
    const int dpi = designDpi();
    forEachFrame(root, [&](TMlImageWW* f) {
        const double oldW = cgeo::roundMm2(f->ImageWidthMiri), oldH = cgeo::roundMm2(f->ImageHeightMiri);
        // A zero value leaves that side unchanged; any other value is rounded by cgeo::roundMm2
        // before it is stored, and the ratio follows.
        if (w != 0)
            f->ImageWidthMiri = cgeo::roundMm2(w);
        if (h != 0)
            f->ImageHeightMiri = cgeo::roundMm2(h);
        MlImageRatioUpdate(f);
        f->ChangeFlg = true;
        (void)oldW;
        (void)oldH;
        frameChanged(f, dpi, true);
    });
}

// Each generated setter skips frames already at v, so unchanged frames are neither marked modified
// nor laid out again. Extra runs after the store and before the relayout. The setters for
// TitleIchi and CaptionIchi pass false, so cell pictures are not refreshed for them.
#define MLIMAGE_FLAG_SETTER(Name, Field, Redisplay, Extra)                                                             \
    void Name(QObject* root, decltype(TMlImageWW::Field) v)                                                            \
    {                                                                                                                  \
        const int dpi = designDpi();                                                                                   \
        forEachFrame(root, [&](TMlImageWW* f) {                                                                        \
            if (f->Field == v)                                                                                         \
                return;                                                                                                \
            f->Field = v;                                                                                              \
            Extra;                                                                                                     \
            frameChanged(f, dpi, Redisplay);                                                                           \
        });                                                                                                            \
    }

// Turning KousiFlg on or off sets TitleWakuFlg to the same value, as creation does.
MLIMAGE_FLAG_SETTER(MlImageKousiFlgSet, KousiFlg, true, f->TitleWakuFlg = v)
MLIMAGE_FLAG_SETTER(MlImageKousiMiriSet, KousiMiri, true, (void)0)
MLIMAGE_FLAG_SETTER(MlImageKomaWakuFlgSet, KomaWakuFlg, true, (void)0)
MLIMAGE_FLAG_SETTER(MlImageKomaWakuMiriSet, KomaWakuMiri, true, (void)0)
MLIMAGE_FLAG_SETTER(MlImageTitleIchiSet, TitleIchi, false, (void)0)
MLIMAGE_FLAG_SETTER(MlImageTitleMiriSet, TitleMiri, true, (void)0)
MLIMAGE_FLAG_SETTER(MlImageCaptionIchiSet, CaptionIchi, false, (void)0)
MLIMAGE_FLAG_SETTER(MlImageCaptionMiriSet, CaptionMiri, true, (void)0)
#undef MLIMAGE_FLAG_SETTER

void MlImageTitleFlgSet(QObject* root, bool on)
{
    const int dpi = designDpi();
    forEachFrame(root, [&](TMlImageWW* f) {
        // Frames already in the requested state are skipped. On adds one title; off frees every
        // title base.
        if (f->TitleFlg == on)
            return;
        f->TitleFlg = on;
        if (on)
            AddMlImageTitle(f, dpi);
        else
            for (TMlKomaBaseWW* t : basesOf(f, 110))
                freePart(t);
        frameChanged(f, dpi, false);
    });
}

void MlImageCaptionFlgSet(QObject* root, bool on)
{
    const int dpi = designDpi();
    forEachFrame(root, [&](TMlImageWW* f) {
        if (f->CaptionFlg == on)
            return;
        f->CaptionFlg = on;
        if (on) {
            // Captions are made for every cell number in fill order, all of them after the
            // existing cells, whatever CaptionIchi is.
            const int outerCount = f->ImageSetMuki == 0 ? f->ImageVCnt : f->ImageHCnt;
            const int innerCount = f->ImageSetMuki == 0 ? f->ImageHCnt : f->ImageVCnt;
            int no = 0;
            for (int a = 0; a < outerCount; ++a)
                for (int b = 0; b < innerCount; ++b, ++no) {
                    TMlKomaBaseWW* cap = AddMlImageCaption(f, a, b, dpi, no);
                    // Each caption copies its cell's merge fields and visibility. A merged-away
                    // cell's caption stays hidden, and the top-left's caption gets the span; it is
                    // placed with that span by the relayout in frameChanged.
                    if (TMlKomaBaseWW* outer = outerByNo(f, no)) {
                        cap->RenNo = outer->RenNo;
                        cap->RenNo2 = outer->RenNo2;
                        cap->LTControl = outer->LTControl;
                        cap->HCount = outer->HCount;
                        cap->VCount = outer->VCount;
                        cap->setVisible(outer->isVisibleTo(f));
                    }
                }
        } else {
            MlImageCaptionsFree(f);
        }
        frameChanged(f, dpi, false);
    });
}

namespace {
// The colour is stored in the frame's field; applies, when given, skips frames such as those with
// captions or title off. Kind 100 stands for the frame's own colour. Kind 131 searches all
// descendants, because inner bases are children of the outer cells. Only a repaint follows, no
// relayout.
void colourSetter(QObject* root, TColor c, TColor TMlImageWW::*field, int partKind, bool (*applies)(const TMlImageWW*))
{
    forEachFrame(root, [&](TMlImageWW* f) {
        if (applies && !applies(f))
            return;
        f->*field = c;
        if (partKind == 100) {
            f->setColor(c);
            // The lattice pieces of kept-lattice merges are the lattice too.
            for (int kind : {141, 142})
                for (TMlKomaBaseWW* b : basesOf(f, kind))
                    colourBase(b, c);
        } else {
            for (TMlKomaBaseWW* b : partKind == 131 ? f->findChildren<TMlKomaBaseWW*>() : basesOf(f, partKind))
                if (b->CtlNo == partKind)
                    colourBase(b, c);
        }
        f->update();
        DocModifiedSet();
    });
}
} // namespace

void MlImageKousiColorSet(QObject* root, TColor c) { colourSetter(root, c, &TMlImageWW::KousiColor, 100, nullptr); }
void MlImageKomaColorSet(QObject* root, TColor c) { colourSetter(root, c, &TMlImageWW::KomaColor, 131, nullptr); }
void MlImageKomaWakuColorSet(QObject* root, TColor c)
{
    colourSetter(root, c, &TMlImageWW::KomaWakuColor, 130, nullptr);
}
void MlImageCaptionColorSet(QObject* root, TColor c)
{
    colourSetter(root, c, &TMlImageWW::CaptionColor, 120, [](const TMlImageWW* f) { return f->CaptionFlg; });
}
void MlImageTitleColorSet(QObject* root, TColor c)
{
    colourSetter(root, c, &TMlImageWW::TitleColor, 110, [](const TMlImageWW* f) { return f->TitleFlg; });
}

// ---------------------------------------------------------------- merging

bool KomaRenketu(TMlImageWW* f, int mode, int dpi)
{
    if (!f)
        return false;
    // ChangeFlg is set even when no merge happens.
    f->ChangeFlg = true;
    // The selected cells. A merge needs two of them, whichever is met first.
    QList<TMlKomaBaseWW*> selected;
    // Only visible selected cells count, which leaves out cells already hidden inside a merge.
    // Fewer than two returns false.
    for (TMlKomaBaseWW* b : basesOf(f, 130))
        if (b->GetFocusFlg && b->isVisibleTo(f))
            selected << b;
    if (selected.size() < 2)
        return false;
    // The merge rectangle is the union of the selected cells' rectangles. Every cell wholly inside
    // it joins the merge, whether selected or not.
    QRect rect;
    for (TMlKomaBaseWW* b : selected)
        rect = rect.isNull() ? b->geometry() : rect.united(b->geometry());
    // The top-left cell: the one the selection named, when it is selected and at the corner;
    // otherwise the selected cell at the rectangle's corner.
    TMlKomaBaseWW* lt = f->LeftTopCtl;
    if (!lt || !selected.contains(lt) || lt->geometry().topLeft() != rect.topLeft()) {
        lt = nullptr;
        for (TMlKomaBaseWW* b : selected)
            if (b->geometry().topLeft() == rect.topLeft())
                lt = b;
    }
    if (!lt)
        return false;
    f->LeftTopCtl = lt;
    // Each existing merge the selection touches is first folded into the new number: RenNo for
    // mode 1, RenNo2 for mode 2. Its cells go back to one grid place each before the new span is
    // set.
    std::set<int> groups;
    for (TMlKomaBaseWW* b : selected) {
        if (b->RenNo)
            groups.insert(b->RenNo);
        if (b->RenNo2)
            groups.insert(b->RenNo2);
    }
    // The new group number is RenCnt + 1, and RenCnt is raised after the cells take it.
    const int newNo = f->RenCnt + 1;
    for (int g : groups)
        KomaRenNoReplace(f, g, mode == 1 ? newNo : 0, dpi, mode == 2 ? newNo : 0);

    QStringList released;
    for (TMlKomaBaseWW* b : basesOf(f, 130)) {
        const QRect g = b->geometry();
        if (!rect.contains(g))
            continue;
        TMlKomaBaseWW* cap = f->CaptionFlg ? captionByNo(f, b->KomaNo) : nullptr;
        TMlKomaBaseWW* in = innerOf(b);
        // The top-left becomes LTControl and gets a picture if it has none. Every other cell loses
        // its loaded picture, is deselected and hidden, and its caption is hidden.
        if (b == lt) {
            b->LTControl = true;
            if (!b->KomaImage && in) {
                AddMlImageImage(f, b, in);
                ImageCtlRedisplay(in);
            }
            if (cap) {
                cap->show();
                cap->LTControl = true;
            }
        } else {
            if (cap) {
                cap->hide();
                cap->LTControl = false;
            }
            if (TImageWW* img = b->KomaImage; img && img->hImage) {
                ImageCtlRelease(img);
                CtlDeselect(img);
                // The names of released pictures are used at the end to free the elements linked
                // to them.
                released << img->objectName();
            }
            b->hide();
            b->GetFocusFlg = b->MoveFlg = b->LTControl = false;
            CtlFrameHide(b);
        }
        // The outer, inner and caption bases all take the new number, in the field chosen by mode.
        for (TMlKomaBaseWW* x : {b, in, cap}) {
            if (!x)
                continue;
            if (mode == 1)
                x->RenNo = newNo;
            else
                x->RenNo2 = newNo;
        }
    }
    f->RenCnt += 1;

    const cgeo::MlImageParams p = f->params();
    // The span in columns and rows is derived from the rectangle's pixel size; a result of 0
    // leaves the previous count.
    const int h = cgeo::mlImageSpanColumns(p, dpi, rect.width());
    const int v = cgeo::mlImageSpanRows(p, dpi, rect.height());
    if (h > 0)
        lt->HCount = h;
    if (v > 0)
        lt->VCount = v;
    // The top-left is placed with its new span, then its caption and its inner base. The inner
    // becomes the current element.
    placePart(lt, outerRectOf(f, lt, dpi), dpi);
    if (TMlKomaBaseWW* cap = f->CaptionFlg ? captionByNo(f, lt->KomaNo) : nullptr) {
        cap->HCount = lt->HCount;
        cap->VCount = lt->VCount;
        placePart(cap, captionRectOf(f, cap, dpi), dpi);
    }
    if (TMlKomaBaseWW* in = innerOf(lt)) {
        placePart(in, mlImageInnerRect(p, dpi, lt->size()), dpi);
        ds().CurrentCtl = in;
        if (in->KomaImage)
            ImageCtlRedisplay(in);
    }
    if (!released.isEmpty() && ds().DesignCtl) {
        QStringList linked;
        CollectLinkedCtlNames(ds().DesignCtl, released, &linked, true);
        FreeCtlsByName(ds().DesignCtl, linked);
    }
    DocModifiedSet();
    return true;
}

bool KomaRenketu2(TMlImageWW* f, int dpi)
{
    // Requires KousiFlg on and a nonzero KousiMiri, then merges in mode 2 and adds lattice pieces
    // across the merged area.
    if (!f || !f->KousiFlg || f->KousiMiri == 0)
        return false;
    if (!KomaRenketu(f, 2, dpi))
        return false;
    TMlKomaBaseWW* lt = f->LeftTopCtl;
    if (!lt)
        return true;
    const cgeo::MlImageParams p = f->params();
    const int g0 = lt->Gyou, r0 = lt->Retu, h = std::max(1, lt->HCount), v = std::max(1, lt->VCount);
    // Each piece carries the new merge's number in RenNo2, so KomaRenNoReplace frees it with the
    // merge. It also points at the top-left, so MlImagePartsLayout can place it again. Pieces are
    // raised above the cells.
    auto piece = [&](int kind, int gyou, int retu, const QRect& r) {
        auto* b = new TMlKomaBaseWW(f);
        partSetup(b, kind, f, 0);
        b->RenNo2 = f->RenCnt;
        b->LeftTopKoma = lt;
        b->Gyou = gyou;
        b->Retu = retu;
        b->CanMoveFlg = false;
        colourBase(b, f->Color);
        placePart(b, r, dpi);
        b->show();
        b->raise();
    };
    // h−1 vertical and v−1 horizontal pieces are made; a merge 3 wide and 2 high gets 2 vertical
    // and 1 horizontal.
    for (int r = r0; r <= r0 + h - 2; ++r)
        piece(141, g0, r, cgeo::mlImageLatticeV(p, dpi, r, g0, v));
    for (int g = g0; g <= g0 + v - 2; ++g)
        piece(142, g, r0, cgeo::mlImageLatticeH(p, dpi, g, r0, h));
    // Top-lefts of RenNo2 merges are lowered so the raised lattice pieces stay above them.
    MlImageMergedToBack(f);
    return true;
}

void KomaRenNoReplace(TMlImageWW* f, int oldGroup, int newRenNo, int dpi, int newRenNo2)
{
    // Group 0 means no merge, so nothing happens for it. When both new numbers are 0 the merge is
    // dissolved.
    if (!f || oldGroup == 0)
        return;
    f->ChangeFlg = true;
    const cgeo::MlImageParams p = f->params();
    const bool dissolve = newRenNo == 0 && newRenNo2 == 0;
    for (TMlKomaBaseWW* b : basesOf(f, 130)) {
        if (b->RenNo != oldGroup && b->RenNo2 != oldGroup)
            continue;
        // Each cell of the group goes back to one grid place; its inner base is resized and its
        // picture refreshed, and its caption goes back the same way.
        placePart(b, mlImageOuterRect(p, dpi, b->Gyou, b->Retu), dpi);
        TMlKomaBaseWW* in = innerOf(b);
        if (in) {
            placePart(in, mlImageInnerRect(p, dpi, b->size()), dpi);
            in->RenNo = newRenNo;
            in->RenNo2 = newRenNo2;
            if (in->KomaImage)
                cellPictureRefresh(in);
        }
        if (TMlKomaBaseWW* cap = f->CaptionFlg ? captionByNo(f, b->KomaNo) : nullptr) {
            placePart(cap, mlImageCaptionRect(p, dpi, cap->Gyou, cap->Retu), dpi);
            cap->RenNo = newRenNo;
            cap->RenNo2 = newRenNo2;
            cap->HCount = cap->VCount = 0;
            cap->LTControl = false;
            cap->setVisible(dissolve);
        }
        // When dissolving, all cells and captions become visible. Otherwise they are hidden,
        // except that the frame's LeftTopCtl keeps its visibility.
        if (b == f->LeftTopCtl.data()) {
            CtlStatusShow(b);
        } else {
            b->setVisible(dissolve);
        }
        b->RenNo = newRenNo;
        b->RenNo2 = newRenNo2;
        b->HCount = b->VCount = 0;
        // LTControl is cleared in every case; KomaRenketu sets it again on its top-left after this
        // call.
        b->LTControl = false;
    }
    // Lattice pieces of the old group are freed with it.
    for (int kind : {141, 142})
        for (TMlKomaBaseWW* piece : basesOf(f, kind))
            if (piece->RenNo2 == oldGroup)
                freePart(piece);
}

void KomaKaijyo(TMlImageWW* f, int dpi)
{
    if (!f)
        return;
    std::set<int> groups;
    // Group numbers are collected from the selection. A selected inner base counts for its outer
    // cell, and caption bases count too. A cell's RenNo is used when set, otherwise its RenNo2, so
    // each cell gives at most one group.
    for (TMlKomaBaseWW* b : f->findChildren<TMlKomaBaseWW*>()) {
        if (!b->GetFocusFlg)
            continue;
        TMlKomaBaseWW* outer = b->CtlNo == 131 ? qobject_cast<TMlKomaBaseWW*>(b->parentWidget()) : b;
        if (!outer || (outer->CtlNo != 130 && outer->CtlNo != 120))
            continue;
        if (outer->RenNo >= 1)
            groups.insert(outer->RenNo);
        else if (outer->RenNo2 > 0)
            groups.insert(outer->RenNo2);
    }
    // A selected picture counts for its cell.
    for (TImageWW* img : f->findChildren<TImageWW*>())
        if (img->GetFocusFlg)
            if (auto* outer = qobject_cast<TMlKomaBaseWW*>(img->parentWidget() ? img->parentWidget()->parentWidget() : nullptr);
                outer && outer->CtlNo == 130) {
                if (outer->RenNo >= 1)
                    groups.insert(outer->RenNo);
                else if (outer->RenNo2 > 0)
                    groups.insert(outer->RenNo2);
            }
    // Each collected group is dissolved; the document is marked modified only when there was one.
    for (int g : groups)
        KomaRenNoReplace(f, g, 0, dpi, 0);
    if (!groups.empty())
        DocModifiedSet();
}

void MlImageMergesClear(TMlImageWW* f, int dpi)
{
    if (!f)
        return;
    // Every group found in either field of any cell is dissolved.
    std::set<int> groups;
    for (TMlKomaBaseWW* b : basesOf(f, 130)) {
        if (b->RenNo)
            groups.insert(b->RenNo);
        if (b->RenNo2)
            groups.insert(b->RenNo2);
    }
    for (int g : groups)
        KomaRenNoReplace(f, g, 0, dpi, 0);
}

bool CalcMlImageMergeRect(TMlImageWW* f, QRect& rect, int kind, int& minColumn, int& minRow)
{
    // The rectangle grows until it is stable. Each pass takes the groups of the bases of kind that
    // overlap rect by at least one pixel on both axes (touching edges do not count) and unites
    // rect with each group's top-left. Growth can reach further merges, hence the repeat, capped
    // at 1000 passes.
    if (!f)
        return true;
    for (int pass = 0; pass < 1000; ++pass) {
        std::set<int> groups;
        for (TMlKomaBaseWW* b : basesOf(f, kind)) {
            const QRect g = b->geometry();
            const int r = rect.x() + rect.width(), bt = rect.y() + rect.height();
            if (g.x() + g.width() >= rect.x() + 1 && g.x() <= r - 1 && g.y() + g.height() >= rect.y() + 1 && g.y() <= bt - 1) {
                if (b->RenNo)
                    groups.insert(b->RenNo);
                if (b->RenNo2)
                    groups.insert(b->RenNo2);
            }
        }
        const QRect before = rect;
        for (int g : groups) {
            TMlKomaBaseWW* lt = FindMlImageGroupTopLeft(f, kind, g);
            if (!lt)
                continue;
            const QRect u = rect.united(lt->geometry());
            // minColumn and minRow drop to the top-left's column or row only when the union
            // extends the rectangle left or up.
            if (u.x() < rect.x())
                minColumn = std::min(minColumn, lt->Retu);
            if (u.y() < rect.y())
                minRow = std::min(minRow, lt->Gyou);
            rect = u;
        }
        if (rect == before)
            break;
    }
    return true;
}

void SelectMlImageKomasInRect(TMlImageWW* f, const QRect& rect, int kind)
{
    // Only visible bases of kind that lie wholly inside rect are selected.
    for (TMlKomaBaseWW* b : basesOf(f, kind))
        if (b->isVisibleTo(f) && rect.contains(b->geometry()))
            CtlSelect(b);
}

void SelectMlImageKomaImages(TMlImageWW* f)
{
    // The selection moves from each selected cell to its picture; a cell with no picture is just
    // deselected.
    for (TMlKomaBaseWW* b : basesOf(f, 130)) {
        if (!b->GetFocusFlg)
            continue;
        if (b->KomaImage)
            CtlSelect(b->KomaImage);
        CtlDeselect(b);
    }
}

TMlKomaBaseWW* FindMlImageGroupTopLeft(TMlImageWW* f, int kind, int group)
{
    // Matches the group in either field. FindMlImageKoma below matches only RenNo2, the number
    // mode-2 merges use.
    for (TMlKomaBaseWW* b : basesOf(f, kind))
        if ((b->RenNo == group || b->RenNo2 == group) && b->LTControl)
            return b;
    return nullptr;
}

TMlKomaBaseWW* FindMlImageKoma(TMlImageWW* f, int group)
{
    for (TMlKomaBaseWW* b : basesOf(f, 130))
        if (b->RenNo2 == group && b->LTControl)
            return b;
    return nullptr;
}

bool HasMlImageMerge(TMlImageWW* f)
{
    // Only RenNo2 counts here; a merge holding only RenNo is not reported.
    for (TMlKomaBaseWW* b : basesOf(f, 130))
        if (b->RenNo2)
            return true;
    return false;
}

bool HasSelectedMlImageMerge(TMlImageWW* f)
{
    for (TMlKomaBaseWW* b : basesOf(f, 130))
        if (b->GetFocusFlg && (b->RenNo || b->RenNo2))
            return true;
    return false;
}

int CountSelectedMlImageKomas(TMlImageWW* f, int kind)
{
    int n = 0;
    if (!f)
        return 0;
    // All descendants are counted, so inner bases (131) can be counted as well. A null frame gives
    // 0.
    for (TMlKomaBaseWW* b : f->findChildren<TMlKomaBaseWW*>())
        if (b->CtlNo == kind && b->GetFocusFlg)
            ++n;
    return n;
}

void MlImageMergedToBack(TMlImageWW* f)
{
    for (TMlKomaBaseWW* b : basesOf(f, 130))
        if (b->LTControl && b->RenNo2)
            b->lower();
}

// ---------------------------------------------------------------- filling

int LoadMlImageImages(TMlImageWW* f, const QStringList& files, int first, int pos)
{
    if (!f)
        return pos;
    f->ChangeFlg = true;
    const int last = f->ImageHCnt * f->ImageVCnt - 1;
    for (int no = std::max(0, first); no <= last; ++no) {
        if (pos >= files.size())
            break;
        TMlKomaBaseWW* outer = outerByNo(f, no);
        if (!outer || !outer->isVisibleTo(f))
            continue;
        TMlKomaBaseWW* in = innerOf(outer);
        if (!in)
            continue;
        if (!in->KomaImage)
            AddMlImageImage(f, outer, in);
        bool filled = false;
        // Files are tried until one loads. A check result of 9, or a load result other than loaded
        // or not readable, returns at once. Other nonzero checks and unreadable files are skipped.
        while (pos < files.size()) {
            QString name;
            const int check = CheckImageFileDrive(files, pos, &name);
            ++pos;
            if (check == 9)
                return pos;
            if (check != 0)
                continue;
            in->ImgLeft = in->ImgTop = 0;
            in->OldImgWidth = in->OldImgHeight = in->OldWidth = in->OldHeight = 0;
            const int r = ImageFileLoadToCtl(in, in->KomaImage, name, false);
            if (r == ImageLoaded) {
                CtlHintUpdate(in->KomaImage);
                // After a load, every design child of the inner base that is not a picture is
                // deleted.
                for (QObject* c : designChildren(in))
                    if (c != in->KomaImage.data() && !qobject_cast<TImageWW*>(c))
                        delete c;
                filled = true;
                break;
            }
            if (r == ImageNotReadable)
                continue;
            return pos;
        }
        // A cell that got no file ends the filling. With files a, b, c from pos 0: if a is
        // unreadable and b loads, cell 0 gets b and pos is 2; cell 1 then gets c, pos is 3, and
        // the next cell stops.
        if (!filled)
            break;
    }
    return pos;
}

void MlImageImagesClear(QObject* root)
{
    // Every picture part of kind 151 under root is released, in all frames and not only the
    // selected ones.
    if (!root)
        return;
    for (TImageWW* img : root->findChildren<TImageWW*>())
        if (img->CtlNo == 151)
            ImageCtlRelease(img);
}

/*
 * Places the labels of a drop. ExifDropRun reads the target into an ExifDropTarget (its kind,
 * whether it is a picture or a cell, the drop point) and gives it to an ExifDropPlanner. For each
 * picture that holds a photo, the planner returns an ExifDropPlace: which parent the label goes in
 * and at what point. label() walks the dropped element (a single picture, a photo frame, each cell
 * of a contact sheet, or each visible outer cell of a multi-image frame), gathers the picture's
 * container, cell and offsets with pictureInfo, asks the planner, and make() finds the parent
 * widget and calls the create callback. The planner keeps reference cells between pictures, so one
 * run object serves one drop.
 */
#include "layout/containers/exifdropplace.h"

#include "design/containers.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"

namespace {
// A picture of a container; a picture on its own takes the labels itself.
bool isCellPicture(const ExifDropTarget& t) { return t.picture && isCellPictureKind(t.kind); }
} // namespace

QPoint ExifDropPlanner::elementStart(bool elementIsPicture, QPoint elementAt) const
{
    // Only when the target is neither a picture nor a cell, and the element is not a picture, does
    // the element keep its own point; otherwise the drop point is used.
    if (!m_t.picture && !m_t.cell && !elementIsPicture)
        return elementAt;
    return m_t.drop;
}

QPoint ExifDropPlanner::stepped(const ExifDropPicture& p)
{
    // The first picture placed this way sits at the drop point; the others keep their distance in
    // cells from it.
    if (!m_frameRef) {
        m_frameRef = true;
        m_refColumn = p.column;
        m_refRow = p.row;
        return m_t.drop;
    }
    // For example, with the reference at column 1, row 0 and a pitch of (120, 90), a picture at
    // column 3, row 1 lands at drop + (240, 90).
    return m_t.drop + QPoint((p.column - m_refColumn) * p.pitch.x(), (p.row - m_refRow) * p.pitch.y());
}

QPoint ExifDropPlanner::inPictureOf(const ExifDropPicture& p) const
{
    // Keeps each label where the target's label sits relative to its picture. A target picture at
    // (10, 5) in its cell and this picture at (4, 5) give drop + (6, 0).
    return m_t.drop + m_t.pictureInCell - p.pictureInCell;
}

ExifDropPlace ExifDropPlanner::picture(const ExifDropPicture& p)
{
    const QPoint d = m_t.drop;
    // The target's kind is tried first. Kind 110 steps its labels only for pictures of multi-image
    // frames. Kinds not listed fall through to the picture's own container.
    switch (m_t.kind) {
    case 351: return {ExifDropParent::OwnPicture, inPictureOf(p)};
    case 320: return {ExifDropParent::OwnCaption, d};
    case 251: return {ExifDropParent::TargetSheetPicture, inPictureOf(p)};
    case 120: return {ExifDropParent::TargetFrameCaption, d};
    case 151: return {ExifDropParent::TargetFramePicture, inPictureOf(p)};
    case 210: return {ExifDropParent::Target, d + QPoint(p.cellLeft, 0)};
    case 110: return {ExifDropParent::Target, p.container == 100 ? stepped(p) : d};
    default: break;
    }
    switch (p.container) {
    case 200:
        // In a contact sheet, the first picture fixes the reference cell's left edge, and later
        // labels shift only sideways. With the reference at 0, a cell at 150 gives d + (150, 0).
        if (!m_contactRef) {
            m_contactRef = true;
            m_refLeft = p.cellLeft;
            return {ExifDropParent::Target, d};
        }
        return {ExifDropParent::Target, d + QPoint(p.cellLeft - m_refLeft, 0)};
    case 100: return {ExifDropParent::Target, stepped(p)};
    case 300: return {ExifDropParent::Target, p.photoAt};
    // A picture outside any container gets the default place, whose parent make() treats as no
    // label.
    default: return {};
    }
}

ExifDropPlace ExifDropPlanner::photo(const ExifDropPicture& p, QPoint elementAt) const
{
    const QPoint s = elementStart(false, elementAt);
    if (isCellPicture(m_t))
        return {ExifDropParent::OwnPicture, inPictureOf(p), true};
    if (isCaptionKind(m_t.kind))
        return {ExifDropParent::OwnCaption, s, true};
    return {ExifDropParent::Target, s, true};
}

ExifDropPlace ExifDropPlanner::contactCell(const ExifDropPicture& p, QPoint elementAt, bool targetInSheet) const
{
    const QPoint s = elementStart(false, elementAt);
    if (m_t.kind == 210 && targetInSheet)
        return {ExifDropParent::Target, s, true, QPoint(p.cellLeft, 0)};
    if (isCellPicture(m_t))
        return {ExifDropParent::OwnPicture, inPictureOf(p)};
    return {ExifDropParent::Target, s + QPoint(p.cellLeft, 0), true};
}

ExifDropPlace ExifDropPlanner::frameCell(const ExifDropPicture& p, QPoint elementAt, bool targetInFrame) const
{
    const QPoint s = elementStart(false, elementAt);
    // For example, column 2 and row 1 with a pitch of (120, 90) put the label at s + (240, 90).
    const QPoint step = s + QPoint(p.column * p.pitch.x(), p.row * p.pitch.y());
    if (m_t.kind == 110)
        return {ExifDropParent::OwnTitle, step};
    if (m_t.kind == 120)
        return {ExifDropParent::OwnCaption, s};
    if (m_t.kind == 131 && targetInFrame)
        return {ExifDropParent::Target, step};
    if (isCellPicture(m_t))
        return {ExifDropParent::OwnPicture, inPictureOf(p)};
    return {ExifDropParent::Target, step, true};
}

// ---------------------------------------------------------------- on the element tree

namespace {

QPoint inBase(const QObject* o, QPoint p)
{
    // Maps a point of o into design-base pixels; without a design base the point is returned
    // unchanged.
    QWidget* base = designState().DesignCtl;
    return base ? ctlMapTo(o, base) + p : p;
}

QPoint fromBase(const QWidget* w, QPoint p) { return p - inBase(w, QPoint()); }

// A point of parent's pixels snapped to the paper's grid, which is kept in design-base pixels.
QPoint snapIn(QWidget* parent, QPoint p)
{
    if (!designState().DesignCtl || !parent)
        return p;
    const QPoint b = inBase(parent, p);
    // DropPointGet works in design-base pixels, so the point is mapped into the base, snapped, and
    // mapped back into the parent.
    return fromBase(parent, DropPointGet(b.x(), b.y()));
}

QObject* containerOf(const QObject* o)
{
    const DesignProps* d = designProps(o);
    return d ? d->MlImageOya.data() : nullptr;
}

int komaNoOf(const QObject* o)
{
    const DesignProps* d = designProps(o);
    return d ? d->KomaNo : 0;
}

// Only a picture that holds a photo is labelled: a cell or photo frame left empty gets no labels.
bool holdsPhoto(const TImageWW* picture) { return picture && picture->hImage != 0; }

} // namespace

ExifDropRun::ExifDropRun(QWidget* target, QPoint drop, QObject* current)
    : m_target(target), m_planner(ExifDropTarget{})
{
    m_t.kind = ctlNoOf(target);
    m_t.picture = qobject_cast<TImageWW*>(target) != nullptr;
    m_t.cell = qobject_cast<TMlKomaBaseWW*>(target) != nullptr;
    m_t.drop = drop;
    if (m_t.picture)
        m_t.pictureInCell = ctlBounds(target).topLeft();
    m_planner = ExifDropPlanner(m_t);
    m_targetContainer = containerOf(target);
    QObject* anchor = current;
    // When the current element is a photo frame's picture (kind 351) inside its frame, the frame
    // becomes the anchor, so offsets are measured from the frame.
    if (ctlNoOf(current) == 351 && containerOf(current))
        anchor = containerOf(current);
    if (anchor && target) {
        m_anchored = true;
        // The drop point relative to the anchor's corner, in base pixels. elementAt adds it to
        // each element's corner, so every element gets its label at the same relative place.
        m_offset = inBase(target, drop) - inBase(anchor, QPoint());
    }
}

QPoint ExifDropRun::elementAt(const QObject* element) const
{
    if (!m_anchored || !element)
        return m_t.drop;
    return fromBase(m_target, inBase(element, QPoint()) + m_offset);
}

ExifDropPicture ExifDropRun::pictureInfo(const TImageWW* picture) const
{
    ExifDropPicture p;
    QObject* container = containerOf(picture);
    const int c = ctlNoOf(container);
    // Containers of other kinds become 0, which the planner's last switch gives no place.
    p.container = (c == 100 || c == 200 || c == 300) ? c : 0;
    p.pictureInCell = ctlBounds(picture).topLeft();
    if (auto* cell = qobject_cast<const TMlKomaBaseWW*>(picture->parentWidget())) {
        p.column = cell->Retu;
        p.row = cell->Gyou;
        // cellLeft is the cell's x within its container, which contact sheets use to space their
        // labels.
        if (auto* cw = qobject_cast<QWidget*>(container))
            p.cellLeft = ctlMapTo(cell, cw).x();
    }
    if (auto* frame = qobject_cast<const TMlImageWW*>(container))
        p.pitch = cgeo::mlImagePitch(frame->params(), DesignDpi());
    if (p.container == 300)
        p.photoAt = elementAt(container);
    return p;
}

void ExifDropRun::make(const ExifDropPlace& place, QObject* own, const TImageWW* picture, const Create& create)
{
    QObject* parent = nullptr;
    // The picture's KomaNo selects the matching part in the target's container.
    const int no = komaNoOf(picture);
    switch (place.parent) {
    case ExifDropParent::None: return;
    case ExifDropParent::Target: parent = m_target; break;
    case ExifDropParent::TargetSheetPicture:
        parent = FindContactCtl(qobject_cast<TContactWW*>(m_targetContainer), 251, no);
        break;
    case ExifDropParent::TargetFrameCaption:
        parent = FindMlImageCtl(qobject_cast<TMlImageWW*>(m_targetContainer), 120, no);
        break;
    case ExifDropParent::TargetFramePicture:
        parent = FindMlImageCtl(qobject_cast<TMlImageWW*>(m_targetContainer), 151, no);
        break;
    case ExifDropParent::OwnPicture:
    case ExifDropParent::OwnCaption:
    case ExifDropParent::OwnTitle: parent = own; break;
    }
    auto* p = qobject_cast<QWidget*>(parent);
    // When the planned parent cannot be found, or is not a widget, the label goes into the target.
    if (!p)
        p = m_target;
    if (!p || !create)
        return;
    // The point is snapped to the grid first, and the shift is added afterwards.
    const QPoint at = (place.snap ? snapIn(p, place.at) : place.at) + place.shift;
    create(p, picture, at);
}

void ExifDropRun::label(QObject* element, const Create& create)
{
    if (auto* picture = qobject_cast<TImageWW*>(element)) {
        if (!holdsPhoto(picture))
            return;
        const ExifDropPlace place = m_planner.picture(pictureInfo(picture));
        QObject* own = picture;
        if (place.parent == ExifDropParent::OwnCaption)
            own = FindPhotoCtl(qobject_cast<TPhoto*>(containerOf(picture)), 320);
        make(place, own, picture, create);
    } else if (auto* photo = qobject_cast<TPhoto*>(element)) {
        auto* picture = qobject_cast<TImageWW*>(FindPhotoCtl(photo, 351));
        if (!holdsPhoto(picture))
            return;
        const ExifDropPlace place = m_planner.photo(pictureInfo(picture), elementAt(photo));
        QObject* own = place.parent == ExifDropParent::OwnCaption ? FindPhotoCtl(photo, 320) : picture;
        make(place, own, picture, create);
    } else if (auto* sheet = qobject_cast<TContactWW*>(element)) {
        const bool inSheet = m_targetContainer == sheet;
        const QPoint at = elementAt(sheet);
        // Sheet cells are numbered from 0 to KomaCnt - 1, and cells without a photo are skipped.
        for (int n = 0; n < sheet->KomaCnt; ++n) {
            auto* cell = qobject_cast<TMlKomaBaseWW*>(FindContactCtl(sheet, 210, n));
            TImageWW* picture = cell ? cell->KomaImage.data() : nullptr;
            if (!holdsPhoto(picture))
                continue;
            make(m_planner.contactCell(pictureInfo(picture), at, inSheet), picture, picture, create);
        }
    } else if (auto* frame = qobject_cast<TMlImageWW*>(element)) {
        const bool inFrame = m_targetContainer == frame;
        const QPoint at = elementAt(frame);
        for (int g = 0; g < frame->ImageVCnt; ++g)
            for (int r = 0; r < frame->ImageHCnt; ++r) {
                // Outer cells (kind 130) are looked up by column r and row g, and hidden ones are
                // skipped.
                TMlKomaBaseWW* outer = FindMlImageKomaAt(frame, 130, r, g);
                TImageWW* picture = outer && !outer->isHidden() ? outer->KomaImage.data() : nullptr;
                if (!holdsPhoto(picture))
                    continue;
                const ExifDropPlace place = m_planner.frameCell(pictureInfo(picture), at, inFrame);
                QObject* own = picture;
                if (place.parent == ExifDropParent::OwnTitle)
                    own = FindMlImageCtl(frame, 110, 0);
                else if (place.parent == ExifDropParent::OwnCaption)
                    own = FindMlImageCtl(frame, 120, komaNoOf(picture));
                make(place, own, picture, create);
            }
    }
}

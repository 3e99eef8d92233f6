// Horizontal and vertical lines in the layout text: a line stores its axis and its length.
#include "common/libprint.h"
#include "design/designcontrol.h"
#include "layout/document/layoutkinds.h"

using namespace layoutkinds;

namespace {

// The widths a line can be given (1/144 inch).
constexpr int kMinLineWidth = 1;
// LineWidth is read within kMinLineWidth to kMaxLineWidth, with 1 as the default.
constexpr int kMaxLineWidth = 17;

QRect storedLineRect(const QObject* el)
{
    const auto* line = qobject_cast<const TLineNW*>(el);
    QRect r = ctlBounds(el);
    if (!line)
        return r;
    // A horizontal line keeps the middle of its height as Top, a vertical one the middle of its width
    // as Left; the size stays the full pixel size.
    if (line->Yoko)
        r.moveTop(r.top() + r.height() / 2);
    else
        r.moveLeft(r.left() + r.width() / 2);
    return r;
}

void writeLine(const QObject* el, SectionWriter& w, WriteContext&)
{
    const auto* line = qobject_cast<const TLineNW*>(el);
    if (!line)
        return;
    w.writeBool("Yoko", line->Yoko);
    w.writeInt("LineWidth", line->LineWidth);
    w.writeColor("LineColor", line->LineColor);
    w.writeInt("PenStyle", line->PenStyle);
    w.writeString("ImageCtlNM", line->ImageCtlName);
    // Only codes 100 to 299 store KomaNo.
    if (line->CtlNo >= 100 && line->CtlNo < 300)
        w.writeInt("KomaNo", line->KomaNo);
}

QObject* readLine(SectionReader& r, QWidget* parent, ReadContext& ctx)
{
    auto* line = new TLineNW(parent);
    // Width and axis are read before beginElement, because the kind forced by ControlType depends
    // on the axis.
    const int width = r.readInt(QStringLiteral("LineWidth"), 1, kMinLineWidth, kMaxLineWidth);
    const bool yoko = r.readBool(QStringLiteral("Yoko"), true);
    int kind = r.readInt(QStringLiteral("CtlNo"), 0);
    if (r.has(QStringLiteral("ControlType")))
        kind = yoko ? 4 : 5;
    ctx.beginElement(line, r, kind, parent);
    line->Yoko = yoko;
    line->LineWidth = width;
    line->Transparent = true;
    line->LineColor = r.readColor(QStringLiteral("LineColor"), TColor(0));
    line->PenStyle = r.readCode(QStringLiteral("PenStyle"), 0, 0, 6);
    line->KomaNo = r.readInt(QStringLiteral("KomaNo"), 0, 0, 9999);
    line->ImageCtlName = r.readString(QStringLiteral("ImageCtlNM"));

    const double l = r.readFloat(QStringLiteral("Left"), 0, -kMaxMm, kMaxMm);
    const double t = r.readFloat(QStringLiteral("Top"), 0, -kMaxMm, kMaxMm);
    // The length comes from Width or Height, depending on the axis. The other side is given 1 mm
    // and is then replaced by the pixel thickness.
    const double lenMm = yoko ? r.readFloat(QStringLiteral("Width"), 200, kMinMm, kMaxMm)
                              : r.readFloat(QStringLiteral("Height"), 200, kMinMm, kMaxMm);
    // The pixel thickness follows from the DPI and the stored width.
    const int thick = lineControlThickness(ctx.dpi, width);
    QRect b = ctx.mmRect(parent, l, t, yoko ? lenMm : 1, yoko ? 1 : lenMm);
    if (yoko) {
        b.setHeight(thick);
        // This centres the line on its stored position. Example: thickness 5 at pixel 103 gives
        // top 101 and height 5.
        b.moveTop(b.top() - thick / 2);
    } else {
        b.setWidth(thick);
        b.moveLeft(b.left() - thick / 2);
    }
    // Left and Top are passed as stored, but the size is converted back from the final pixel
    // rectangle.
    ctx.placeElement(line, b, l, t, PixelsToMm(b.width(), ctx.dpi), PixelsToMm(b.height(), ctx.dpi));
    ctx.endElement(line);
    return line;
}

} // namespace

VELMORA_LAYOUT_KIND(line)
{
    KindSpec k;
    k.name = QStringLiteral("line");
    // Each pair of codes is the horizontal and the vertical form.
    k.codes = {4, 5, 154, 155, 254, 255, 354, 355};
    k.windowed = false;
    k.oldClassNames = {QStringLiteral("TLineNW")};
    k.writeKeys = writeLine;
    // The write side uses storedLineRect, so Top or Left is stored as the line's centre.
    k.storedRect = storedLineRect;
    k.create = readLine;
    reg.add(std::move(k));
}

// Text labels in the layout text. The text's lines are stored joined by "~^" in one value.
#include "common/globals.h"
#include "design/labelcontrol.h"
#include "layout/page/designstate.h"
#include "layout/document/layoutkinds.h"

using namespace layoutkinds;

namespace {

// Separator between a caption's lines in the stored "Caption" value; storedText splits on it again
// when the label is read back.
const QString kSep = QStringLiteral("~^");

void writeLabel(const QObject* el, SectionWriter& w, WriteContext&)
{
    const auto* l = qobject_cast<const TLabelNW*>(el);
    if (!l)
        return;
    const QString text = l->caption();
    // A caption with text is broken up by labelLines and joined with kSep; an empty caption is
    // stored as an empty value.
    w.writeString("Caption", text.isEmpty() ? QString() : labelLines(text).join(kSep));
    // KM_NM and HD_KBN are always written empty and false, and readLabel clears KM_NM whatever the
    // document holds.
    w.writeString("KM_NM", QString());
    w.writeBool("HD_KBN", false);
    w.writeBool("Transparent", l->transparent());
    w.writeColor("BackColor", l->color());
    w.writeString("FontName", l->Font.Name);
    w.writeColor("FontColor", l->Font.Color);
    w.writeInt("FSize", l->FSize);
    w.writeBool("fsBold", l->Font.Bold);
    w.writeBool("fsItalic", l->Font.Italic);
    w.writeBool("fsUnderline", l->UnderLine);
    w.writeColor("UnderlineColor", l->UnderLineColor);
    w.writeBool("fsStrikeOut", l->Font.StrikeOut);
    w.writeBool("WordWrap", l->WordWrap);
    w.writeInt("Layout", l->Layout);
    w.writeInt("Alignment", l->Alignment);
    w.writeBool("Yoko", l->TateYokoKbn);
    w.writeInt("Gyoukan", l->Gyoukan);
    w.writeBool("Edit", l->EditKbn);
    w.writeInt("Length", l->MaxLength);
    w.writeInt("ItemCord", l->ItemCord);
    w.writeInt("Format", l->Format);
    w.writeString("ImageCtlNM", l->ImageCtlName);
    w.writeString("ExifItem", l->ExifItem);
    w.writeBool("ExifTitle", l->ExifTitle);
    w.writeString("ExifCtlNM", l->ExifCtlNm);
    // A kind 321 label is written without KomaNo, so reading it back gives the default 0.
    if (l->CtlNo != 321)
        w.writeInt("KomaNo", l->KomaNo);
}

// The text of a stored "Caption": lines split at "~^"; an Exif label's lines start with one space.
QString storedText(const QString& value, bool exif)
{
    // Example: "A~^B~^" without Exif gives "A\r\nB\r\n", and the chop below leaves "A\r\nB". With
    // Exif the empty last line becomes " ", so the text ends in "\r\n " and is not chopped.
    QStringList lines = value.split(kSep);
    if (exif)
        for (QString& line : lines)
            if (!line.startsWith(QLatin1Char(' ')))
                line.prepend(QLatin1Char(' '));
    QString text = lines.join(QStringLiteral("\r\n"));
    // Only one trailing line break is removed, so a value ending in one separator gets no empty
    // last line.
    if (text.endsWith(QStringLiteral("\r\n")))
        text.chop(2);
    return text;
}

QObject* readLabel(SectionReader& r, QWidget* parent, ReadContext& ctx)
{
    auto* l = new TLabelNW(parent);
    // The kind comes from CtlNo, but any section with a ControlType key is read as kind 2. It must
    // be known before beginElement, which takes it.
    int kind = r.readInt(QStringLiteral("CtlNo"), 0);
    if (r.has(QStringLiteral("ControlType")))
        kind = 2;
    ctx.beginElement(l, r, kind, parent);
    l->TateYokoKbn = r.readBool(QStringLiteral("Yoko"), true);
    // Gyoukan is read within 0 to 20, with 0 as the default.
    l->Gyoukan = r.readInt(QStringLiteral("Gyoukan"), 0, 0, 20);
    l->EditKbn = r.readBool(QStringLiteral("Edit"), true);
    l->MaxLength = r.readInt(QStringLiteral("Length"), 255, 0, 100000);
    l->setColor(r.readColor(QStringLiteral("BackColor"), TColor(0xFFFFFF)));
    l->setTransparent(r.readBool(QStringLiteral("Transparent"), true));
    l->Font.Name = r.readString(QStringLiteral("FontName"), QStringLiteral("ＭＳ Ｐゴシック"));
    l->Font.Color = r.readColor(QStringLiteral("FontColor"), TColor(0));
    l->Font.Bold = r.readBool(QStringLiteral("fsBold"), false);
    l->Font.Italic = r.readBool(QStringLiteral("fsItalic"), false);
    l->UnderLine = r.readBool(QStringLiteral("fsUnderline"), false);
    l->UnderLineColor = r.readColor(QStringLiteral("UnderlineColor"), TColor(0));
    l->Font.StrikeOut = r.readBool(QStringLiteral("fsStrikeOut"), false);
    l->WordWrap = r.readBool(QStringLiteral("WordWrap"), false);
    // A missing value gives centre; a value that is no code leaves the label's own default.
    l->Layout = r.has(QStringLiteral("Layout")) ? r.readCode(QStringLiteral("Layout"), l->Layout, 0, 2) : lbl::tlCenter;
    l->Alignment = r.has(QStringLiteral("Alignment")) ? r.readCode(QStringLiteral("Alignment"), l->Alignment, 0, 2)
                                                        : lbl::taCenter;
    l->ImageCtlName = r.readString(QStringLiteral("ImageCtlNM"));
    l->ExifItem = r.readString(QStringLiteral("ExifItem"));
    l->ExifTitle = r.readBool(QStringLiteral("ExifTitle"), true);
    l->ExifCtlNm = r.readString(QStringLiteral("ExifCtlNM"));
    l->ItemCord = r.readInt(QStringLiteral("ItemCord"), 0);
    l->Format = r.readInt(QStringLiteral("Format"), 0);
    // The length limit applies to the stored value, separators included, before they are turned
    // into line breaks.
    QString caption = r.readString(QStringLiteral("Caption"), QStringLiteral("キャプション"));
    if (caption.size() > kMaxLabelTextChars) {
        r.context().messages << QStringLiteral("[%1] Caption: cut to %2 characters").arg(r.name()).arg(kMaxLabelTextChars);
        caption.truncate(kMaxLabelTextChars);
    }
    // A label with any ExifItem gets the one-space line prefix.
    l->setCaption(storedText(caption, !l->ExifItem.isEmpty()));
    l->FSize = r.readInt(QStringLiteral("FSize"), 10, 1, 1638);
    // The font size follows FSize, so the two start out equal.
    l->Font.Size = l->FSize;
    l->KomaNo = r.readInt(QStringLiteral("KomaNo"), 0, 0, 9999);
    // These flags and the cleared KM_NM are fixed values, set whatever the document says.
    l->ScaleFlg = true;
    l->FrameKbn = true;
    l->AutoSize = false;
    l->KM_NM.clear();
    l->setCanvasDpi(ctx.dpi);
    // Title and caption labels act on their container when pressed.
    if (l->MlImageOya && (kind == 111 || kind == 121 || kind == 321)) {
        if (const DesignProps* cd = designProps(l->MlImageOya))
            l->Mouse = cd->Mouse;
        // A 321 label takes the container's Mouse but is not made movable.
        if (kind != 321)
            l->CanMoveFlg = true;
    }
    // Placement runs after every property is set, with 120 and 20 as this kind's size arguments.
    ctx.readPlace(l, r, parent, 120, 20);
    ctx.endElement(l);
    return l;
}

} // namespace

VELMORA_LAYOUT_KIND(label)
{
    KindSpec k;
    k.name = QStringLiteral("label");
    // Every code the registry sends to readLabel; CtlNo picks among them.
    k.codes = {2, 111, 121, 152, 252, 321, 352};
    k.windowed = false;
    k.oldClassNames = {QStringLiteral("TLabelNW")};
    k.writeKeys = writeLabel;
    k.create = readLabel;
    reg.add(std::move(k));
}

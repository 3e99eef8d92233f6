// Multi-image frames, contact sheets and photo frames with their parts in the layout text.
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>
#include <algorithm>

#include "layout/containers/containerops.h"
#include "common/settings.h"
#include "layout/document/layoutkinds.h"

using namespace layoutkinds;

namespace {

// ---------------------------------------------------------------- multi-image frame

void writeMlImage(const QObject* el, SectionWriter& w, WriteContext&)
{
    const auto* f = qobject_cast<const TMlImageWW*>(el);
    if (!f)
        return;
    w.writeBool("KousiFlg", f->KousiFlg);
    w.writeFloat("KousiMiri", f->KousiMiri);
    w.writeColor("KousiColor", f->KousiColor);
    w.writeInt("ImageSetMuki", f->ImageSetMuki);
    w.writeInt("ImageHCnt", f->ImageHCnt);
    w.writeInt("ImageVCnt", f->ImageVCnt);
    w.writeColor("MlColor", f->Color);
    w.writeInt("RenCnt", f->RenCnt);
    w.writeColor("KomaColor", f->KomaColor);
    w.writeFloat("ImageWidthMiri", f->ImageWidthMiri);
    w.writeFloat("ImageHeightMiri", f->ImageHeightMiri);
    w.writeBool("KomaWakuFlg", f->KomaWakuFlg);
    w.writeFloat("KomaWakuMiri", f->KomaWakuMiri);
    w.writeColor("KomaWakuColor", f->KomaWakuColor);
    w.writeBool("TitleFlg", f->TitleFlg);
    w.writeFloat("TitleMiri", f->TitleMiri);
    w.writeBool("TitleWakuFlg", f->TitleWakuFlg);
    w.writeInt("TitleIchi", f->TitleIchi);
    w.writeColor("TitleColor", f->TitleColor);
    w.writeBool("CaptionFlg", f->CaptionFlg);
    w.writeFloat("CaptionMiri", f->CaptionMiri);
    w.writeInt("CaptionIchi", f->CaptionIchi);
    w.writeColor("CaptionColor", f->CaptionColor);
    w.writeInt("KomaNo", f->KomaNo);
}

QObject* readMlImage(SectionReader& r, QWidget* parent, ReadContext& ctx)
{
    auto* f = new TMlImageWW(parent);
    ctx.beginElement(f, r, 100, parent);
    f->KousiFlg = r.readBool(QStringLiteral("KousiFlg"), true);
    f->KousiMiri = r.readFloat(QStringLiteral("KousiMiri"), 1.0, 0, 50);
    // Without a lattice colour of its own a frame takes the system's window colour (the colour of a
    // new frame), whatever stands behind it.
    const TColor window = TColor::fromQColor(QGuiApplication::palette().color(QPalette::Window));
    f->KousiColor = r.readColor(QStringLiteral("KousiColor"), window);
    f->ImageSetMuki = r.readInt(QStringLiteral("ImageSetMuki"), 0, 0, 1);
    f->ImageHCnt = r.readInt(QStringLiteral("ImageHCnt"), 2, 1, 20);
    f->ImageVCnt = r.readInt(QStringLiteral("ImageVCnt"), 2, 1, 20);
    f->setColor(r.readColor(QStringLiteral("MlColor"), TColor(0)));
    f->RenCnt = r.readInt(QStringLiteral("RenCnt"), 0, 0, 1000000);
    f->KomaColor = r.readColor(QStringLiteral("KomaColor"), TColor(0xFFFFFF));
    f->ImageWidthMiri = r.readFloat(QStringLiteral("ImageWidthMiri"), 10.0, kMinMm, 300);
    f->ImageHeightMiri = r.readFloat(QStringLiteral("ImageHeightMiri"), 10.0, kMinMm, 300);
    MlImageRatioUpdate(f);
    f->KomaWakuFlg = r.readBool(QStringLiteral("KomaWakuFlg"), false);
    f->KomaWakuMiri = r.readFloat(QStringLiteral("KomaWakuMiri"), 1.0, 0, 50);
    f->KomaWakuColor = r.readColor(QStringLiteral("KomaWakuColor"), f->Color);
    f->TitleFlg = r.readBool(QStringLiteral("TitleFlg"), true);
    f->TitleMiri = r.readFloat(QStringLiteral("TitleMiri"), 10.0, 0, 500);
    f->TitleWakuFlg = r.readBool(QStringLiteral("TitleWakuFlg"), true);
    f->TitleIchi = r.readInt(QStringLiteral("TitleIchi"), 0, 0, 1);
    f->TitleColor = r.readColor(QStringLiteral("TitleColor"), TColor(0));
    f->CaptionFlg = r.readBool(QStringLiteral("CaptionFlg"), true);
    f->CaptionMiri = r.readFloat(QStringLiteral("CaptionMiri"), 10.0, 0, 500);
    f->CaptionIchi = r.readInt(QStringLiteral("CaptionIchi"), 0, 0, 3);
    f->CaptionColor = r.readColor(QStringLiteral("CaptionColor"), TColor(0xFFFFFF));
    f->LeftTopCtl = nullptr;
    f->KomaNo = r.readInt(QStringLiteral("KomaNo"), 0, 0, 9999);
    ctx.readPlace(f, r, parent, 100, 100);
    ctx.endElement(f);
    return f;
}

// ---------------------------------------------------------------- parts (cell bases)

void writeKoma(const QObject* el, SectionWriter& w, WriteContext&)
{
    const auto* b = qobject_cast<const TMlKomaBaseWW*>(el);
    if (!b)
        return;
    const int k = b->CtlNo;
    if (k == 120 || k == 130 || k == 131 || k == 141 || k == 142) {
        w.writeInt("Gyou", b->Gyou);
        w.writeInt("Retu", b->Retu);
        w.writeInt("RenNo", b->RenNo);
        w.writeInt("RenNo2", b->RenNo2);
        w.writeInt("HCount", b->HCount);
        w.writeInt("VCount", b->VCount);
        w.writeBool("LTControl", b->LTControl);
    }
    if (k == 210) {
        w.writeInt("Aspect", b->Aspect);
        w.writeFloat("Aspect2", b->Aspect2);
    }
    w.writeColor("KomaColor", b->Color);
    // The trimming of a picture is kept by the cell that holds it (the inner base of a multi-image
    // cell included, so that a trimmed picture comes back as it was).
    if (k == 130 || k == 131 || k == 210 || k == 310) {
        w.writeFloat("ImgLeft", b->ImgLeft);
        w.writeFloat("ImgTop", b->ImgTop);
        w.writeInt("OldImgWidth", b->OldImgWidth);
        w.writeInt("OldImgHeight", b->OldImgHeight);
        w.writeInt("OldWidth", b->OldWidth);
        w.writeInt("OldHeight", b->OldHeight);
    }
    if (k < 300)
        w.writeInt("KomaNo", b->KomaNo);
}

QObject* readKoma(SectionReader& r, QWidget* parent, ReadContext& ctx)
{
    const int kind = r.readInt(QStringLiteral("CtlNo"), 0);
    auto* b = new TMlKomaBaseWW(parent);
    ctx.beginElement(b, r, kind, parent);
    if (kind != 131)
        b->MlImageOya = parent;
    b->ImgLeft = r.readFloat(QStringLiteral("ImgLeft"), 0, -1000, 1000);
    b->ImgTop = r.readFloat(QStringLiteral("ImgTop"), 0, -1000, 1000);
    b->OldImgWidth = r.readInt(QStringLiteral("OldImgWidth"), 0, 0, 1000000);
    b->OldImgHeight = r.readInt(QStringLiteral("OldImgHeight"), 0, 0, 1000000);
    b->OldWidth = r.readInt(QStringLiteral("OldWidth"), 0, 0, 1000000);
    b->OldHeight = r.readInt(QStringLiteral("OldHeight"), 0, 0, 1000000);
    const TColor c = r.readColor(QStringLiteral("KomaColor"), TColor(0xFF0000));
    b->Color = b->KomaBackColor = c;
    b->style().penColor = b->style().brushColor = c;
    if (kind == 120 || kind == 130 || kind == 131 || kind == 141 || kind == 142) {
        b->Gyou = r.readInt(QStringLiteral("Gyou"), 0, 0, 19);
        b->Retu = r.readInt(QStringLiteral("Retu"), 0, 0, 19);
        b->RenNo = r.readInt(QStringLiteral("RenNo"), 0, 0, 1000000);
        b->RenNo2 = r.readInt(QStringLiteral("RenNo2"), 0, 0, 1000000);
        b->HCount = r.readInt(QStringLiteral("HCount"), 0, 0, 20);
        b->VCount = r.readInt(QStringLiteral("VCount"), 0, 0, 20);
        b->LTControl = r.readBool(QStringLiteral("LTControl"), false);
        b->KomaNo = r.readInt(QStringLiteral("KomaNo"), 0, 0, 399);
        if ((kind == 120 || kind == 130) && (b->RenNo || b->RenNo2) && !b->LTControl)
            b->hide();
        if (kind == 141 || kind == 142)
            b->CanMoveFlg = false;
    } else if (kind == 210) {
        int aspect = r.readInt(QStringLiteral("Aspect"), 99);
        if (aspect == 0)
            aspect = 10;
        else if (aspect == 1)
            aspect = 16;
        b->Aspect = aspect;
        b->Aspect2 = static_cast<float>(cgeo::filmTypeRatio(aspect));
        b->KomaNo = r.readInt(QStringLiteral("KomaNo"), 0, 0, 19);
    } else if (kind == 110) {
        b->KomaNo = r.readInt(QStringLiteral("KomaNo"), 0, 0, 9999);
    }
    if (kind == 320)
        if (auto* photo = qobject_cast<TPhoto*>(parent))
            b->Color = b->KomaBackColor = photo->CaptionColor;
    ctx.readPlace(b, r, parent, 10, 10);
    ctx.endElement(b);
    return b;
}

// ---------------------------------------------------------------- contact sheet

void writeContact(const QObject* el, SectionWriter& w, WriteContext&)
{
    const auto* s = qobject_cast<const TContactWW*>(el);
    if (!s)
        return;
    w.writeInt("FilmType", s->FilmType);
    w.writeInt("KomaCnt", s->KomaCnt);
    w.writeColor("BaseColor", s->BaseColor);
    w.writeColor("WakuColor", s->WakuColor);
    w.writeString("FilmName", s->FilmName);
    w.writeColor("KomaColor", s->KomaColor);
    w.writeString("FontName", s->FontName);
    w.writeColor("FontColor", s->FontColor);
    w.writeInt("InjiMode", s->InjiMode);
    w.writeBool("KomaWakuPrint", s->KomaWakuPrint);
    w.writeBool("KomaKankaku", s->KomaKankaku);
    w.writeInt("StartKomaNo", s->StartKomaNo);
    w.writeInt("StartParfolationNo", s->StartParfolationNo);
    w.writeInt("KomaNo", s->KomaNo);
}

QObject* readContact(SectionReader& r, QWidget* parent, ReadContext& ctx)
{
    auto* s = new TContactWW(parent);
    ctx.beginElement(s, r, 200, parent);
    s->FilmType = r.readInt(QStringLiteral("FilmType"), 0);
    s->KomaCnt = r.readInt(QStringLiteral("KomaCnt"), 1, 1, 20);
    s->BaseColor = r.readColor(QStringLiteral("BaseColor"), TColor(0xFFFFFF));
    s->setColor(s->BaseColor);
    s->WakuColor = r.readColor(QStringLiteral("WakuColor"), TColor(0));
    s->FilmName = r.readString(QStringLiteral("FilmName")).left(15);
    s->KomaColor = r.readColor(QStringLiteral("KomaColor"), TColor(0xFFFFFF));
    s->FontName = r.readString(QStringLiteral("FontName"), QStringLiteral("IPAPGothic"));
    s->FontColor = r.readColor(QStringLiteral("FontColor"), TColor(255));
    s->InjiMode = r.readInt(QStringLiteral("InjiMode"), 3, 0, 3);
    s->KomaWakuPrint = r.readBool(QStringLiteral("KomaWakuPrint"), true);
    s->KomaKankaku = r.readBool(QStringLiteral("KomaKankaku"), true);
    s->StartKomaNo = r.readInt(QStringLiteral("StartKomaNo"), 1, -999, 99999);
    s->StartParfolationNo = r.readInt(QStringLiteral("StartParfolationNo"), 4, -1000, 1000);
    s->KomaNo = r.readInt(QStringLiteral("KomaNo"), 0, 0, 9999);
    ctx.readPlace(s, r, parent, 100, 30);
    // The film height is the sheet's height as stored.
    s->HeightMiri = std::max(s->HeightMiri, 1.0);
    ctx.endElement(s);
    return s;
}

// ---------------------------------------------------------------- photo frame

void writePhoto(const QObject* el, SectionWriter& w, WriteContext&)
{
    const auto* p = qobject_cast<const TPhoto*>(el);
    if (!p)
        return;
    w.writeFloat("KomaWidthMiri", p->KomaWidthMiri);
    w.writeFloat("KomaHeightMiri", p->KomaHeightMiri);
    w.writeFloat("KomaRatio", p->KomaRatio);
    w.writeBool("FuchiFlg", p->FuchiFlg);
    w.writeFloat("FuchiTopMiri", p->FuchiTopMiri);
    w.writeFloat("FuchiBottomMiri", p->FuchiBottomMiri);
    w.writeFloat("FuchiRightMiri", p->FuchiRightMiri);
    w.writeFloat("FuchiLeftMiri", p->FuchiLeftMiri);
    w.writeColor("FuchiColor", p->FuchiColor);
    w.writeBool("CaptionFlg", p->CaptionFlg);
    w.writeFloat("CaptionMiri", p->CaptionMiri);
    w.writeInt("CaptionIchi", p->CaptionIchi);
    w.writeBool("CaptionFuchiFlg", p->CaptionFuchiFlg);
    w.writeColor("CaptionColor", p->CaptionColor);
}

QObject* readPhoto(SectionReader& r, QWidget* parent, ReadContext& ctx)
{
    auto* p = new TPhoto(parent);
    ctx.beginElement(p, r, 300, parent);
    const double minMiri = GetMinImageMiri();
    p->KomaWidthMiri = std::max(minMiri, r.readFloat(QStringLiteral("KomaWidthMiri"), 120, kMinMm, 1200));
    p->KomaHeightMiri = std::max(minMiri, r.readFloat(QStringLiteral("KomaHeightMiri"), 80, kMinMm, 1200));
    PhotoKomaRatioUpdate(p);
    p->FuchiFlg = r.readBool(QStringLiteral("FuchiFlg"), ReadPhotoFuchi());
    const double fw = ReadPhotoFuchiWidth();
    p->FuchiTopMiri = std::max(0.0, r.readFloat(QStringLiteral("FuchiTopMiri"), fw, -1000, 100));
    p->FuchiBottomMiri = std::max(0.0, r.readFloat(QStringLiteral("FuchiBottomMiri"), fw, -1000, 100));
    p->FuchiRightMiri = std::max(0.0, r.readFloat(QStringLiteral("FuchiRightMiri"), fw, -1000, 100));
    p->FuchiLeftMiri = std::max(0.0, r.readFloat(QStringLiteral("FuchiLeftMiri"), fw, -1000, 100));
    p->FuchiColor = r.readColor(QStringLiteral("FuchiColor"), ReadPhotoFuchiColor());
    p->setColor(p->FuchiColor);
    p->CaptionFlg = r.readBool(QStringLiteral("CaptionFlg"), ReadPhotoCaption());
    p->CaptionMiri = r.readFloat(QStringLiteral("CaptionMiri"), ReadPhotoCaptionHeight(), 0, 100);
    p->CaptionIchi = r.readInt(QStringLiteral("CaptionIchi"), 0, 0, 3);
    p->CaptionFuchiFlg = r.readBool(QStringLiteral("CaptionFuchiFlg"), p->FuchiFlg);
    p->CaptionColor = r.readColor(QStringLiteral("CaptionColor"), TColor(0xFFFFFF));
    ctx.readPlace(p, r, parent, 120, 80);
    ctx.endElement(p);
    return p;
}

// ---------------------------------------------------------------- after the page is read

void containersRead(ReadContext& ctx)
{
    if (!ctx.root)
        return;
    for (TMlImageWW* f : ctx.root->findChildren<TMlImageWW*>()) {
        // Pictures back into their cells.
        for (QObject* o : f->children()) {
            auto* outer = qobject_cast<TMlKomaBaseWW*>(o);
            if (!outer || outer->CtlNo != 130)
                continue;
            for (QObject* io : outer->children()) {
                auto* inner = qobject_cast<TMlKomaBaseWW*>(io);
                if (!inner || inner->CtlNo != 131)
                    continue;
                inner->MlImageOya = f;
                for (QObject* po : inner->children())
                    if (auto* img = qobject_cast<TImageWW*>(po); img && img->CtlNo == 151) {
                        if (!outer->KomaImage)
                            outer->KomaImage = img;
                        if (!inner->KomaImage)
                            inner->KomaImage = img;
                    }
            }
        }
        // Lattice pieces belong to their group's top-left cell; without one they go at once, so
        // that no later step (a print without an event loop included) ever meets them.
        QList<TMlKomaBaseWW*> dropped;
        for (QObject* o : f->children()) {
            auto* piece = qobject_cast<TMlKomaBaseWW*>(o);
            if (!piece || (piece->CtlNo != 141 && piece->CtlNo != 142))
                continue;
            TMlKomaBaseWW* lt = piece->RenNo2 ? FindMlImageKoma(f, piece->RenNo2) : nullptr;
            if (lt)
                piece->LeftTopKoma = lt;
            else
                dropped << piece;
        }
        qDeleteAll(dropped);
        MlImageRatioUpdate(f);
        MlImagePartsLayout(f, ctx.dpi, true);
        MlImageMergedToBack(f);
    }
    for (TContactWW* s : ctx.root->findChildren<TContactWW*>()) {
        for (TMlKomaBaseWW* c : contactCellsOf(s))
            if (c && c->Aspect == 99 && c->KomaImage && c->KomaImage->hImage && c->KomaImage->PhotoWidth > 0 &&
                c->KomaImage->PhotoHeight > 0) {
                const double a = static_cast<double>(c->KomaImage->PhotoWidth) / c->KomaImage->PhotoHeight;
                c->Aspect2 = static_cast<float>(std::max(a, 1 / a));
            }
        ContactPartsLayout(s, ctx.dpi, true);
    }
    for (TPhoto* p : ctx.root->findChildren<TPhoto*>())
        PhotoPartsLayout(p, ctx.dpi, true, false);
}

// Once the page is in place: contact sheets without a perforation numbering are numbered with the
// page.
void containersPlaced(QWidget* designCtl)
{
    if (!designCtl)
        return;
    ContactCtlsRepaint(designCtl);
}

} // namespace

VELMORA_LAYOUT_KIND(containers)
{
    KindSpec ml;
    ml.name = QStringLiteral("mlimage");
    ml.codes = {100};
    ml.writeKeys = writeMlImage;
    ml.create = readMlImage;
    ml.pageRead = containersRead;
    ml.pagePlaced = containersPlaced;
    reg.add(std::move(ml));

    KindSpec koma;
    koma.name = QStringLiteral("cell");
    koma.codes = {110, 120, 130, 131, 141, 142, 210, 310, 320};
    koma.writeKeys = writeKoma;
    koma.create = readKoma;
    reg.add(std::move(koma));

    KindSpec contact;
    contact.name = QStringLiteral("contact");
    contact.codes = {200};
    contact.writeKeys = writeContact;
    contact.create = readContact;
    reg.add(std::move(contact));

    KindSpec photo;
    photo.name = QStringLiteral("photo");
    photo.codes = {300};
    photo.writeKeys = writePhoto;
    photo.create = readPhoto;
    reg.add(std::move(photo));
}

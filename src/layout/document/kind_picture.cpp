// Picture elements in the layout text: file, turn and the Exif snapshot of the photo.
#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include "common/imagekit6.h"
#include "design/designcontrol.h"
#include "exif/exiftexts.h"
#include "exif/exiftypes.h"
#include "common/libprint.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/document/layoutkinds.h"
#include "platform/imagekit/ikcore.h"
#include "layout/pictures/pictureload.h"
#include "layout/page/selection.h"

using namespace layoutkinds;

namespace {

// The items of the snapshot after "MAKERNM", "LAYOUTTYPE" and "FILENM", in writing order.
const char* const kSnapshotKeys[] = {
    "C_SPC", "M_MAKE", "M_MODEL", "COMMENT", "DATETIME", "DATE", "TIME", "LZ_NM", "LZ_STN", "LZ_FNO", "SYTR",
    "SBR", "RT_HSI", "RT_MD", "SK_MD", "WHITE_BLC", "ISO", "IMG_SZ", "FL_SIZE", "GPS_NS", "GPS_EW",
    nullptr,  // GPS_ALTREF, a number
    "GPS_ALT", "GPS_TIME", "GPS_DIRREF", "GPS_DIREC", "AF_MD", "AF_AREA_MD", "VR", "HEIGH_NR", "FPNR",
    "FLASH_1", "FLASH_2", "FLASH_3", "FLASH_4", "QUALITY", "ACTIV_D", "PICTSTYLE_1", "PICTSTYLE_2",
    "PICTSTYLE_3", "PICTSTYLE_4", "PICTSTYLE_5", "PICTSTYLE_6", "PICTSTYLE_7", "PICTSTYLE_8", "DRIVE_MD",
    "BODY_NO", "COLOR", "TITLE", "PLACE"};

// Largest embedded picture we decode (a display copy is at most 4096 pixels on its long side).
constexpr int kMaxEmbeddedSide = 8192;

// The file name relative to the program folder (when the file lies below it).
QString relativeName(const QString& file, const QString& programFolder)
{
    if (file.isEmpty() || programFolder.isEmpty())
        return file;
    const QString rel = QDir(programFolder).relativeFilePath(file);
    // A photo elsewhere keeps its absolute path, so a move of the program does not lose it.
    if (rel.startsWith(QLatin1String("../")) || rel == QLatin1String("..") || QDir::isAbsolutePath(rel))
        return file;
    return rel;
}

void writePicture(const QObject* el, SectionWriter& w, WriteContext& ctx)
{
    const auto* img = qobject_cast<const TImageWW*>(el);
    if (!img)
        return;
    if (ctx.progress)
        ctx.progress(1);
    // A cell's picture carries its cell number, like every part of a multi-image frame or contact sheet.
    if (img->CtlNo >= 100 && img->CtlNo <= 299)
        w.writeInt("KomaNo", img->KomaNo);
    w.writeString("FileName", relativeName(img->FileName, ctx.programFolder));
    w.writeInt("Rotate", img->Rotate);
    w.writeBool("TurnX", img->TurnX);
    w.writeBool("TurnY", img->TurnY);
    const TExif& x = img->ImageExif;
    w.writeString("MAKERNM", x.MakerKey);
    w.writeString("LAYOUTTYPE", x.MakerGroup);
    w.writeString("FILENM", relativeName(img->FileName, ctx.programFolder));
    for (const char* key : kSnapshotKeys) {
        if (!key) {
            w.writeInt("GPS_ALTREF", x.GpsAltitudeRef);
            continue;
        }
        const QString* v = exifFieldByKey(x, QString::fromLatin1(key));
        w.writeString(key, v ? *v : QString());
    }
    if (x.MakerKey == ExifGroup::Nikon) {
        w.writeString("ExifTitle_RT_MD", img->ImageExifTitle.RT_MD);
        w.writeString("EXIFTYPE", x.NikonPictureKind);
    } else if (x.MakerKey == ExifGroup::Canon) {
        w.writeString("ExifTitle_PICTSTYLE_4", img->ImageExifTitle.PICTSTYLE_4);
        w.writeString("ExifTitle_PICTSTYLE_5", img->ImageExifTitle.PICTSTYLE_5);
    }
    if (img->hImage != 0 && ctx.pictures)
        ctx.pictures->append(QPointer<TImageWW>(const_cast<TImageWW*>(img)));
    if (ctx.progress)
        ctx.progress(1);
}

// The titles of the picture's maker group, as the picture reader loads them.
void loadTitles(TImageWW* img, int version)
{
    const QString g = img->ImageExif.MakerGroup;
    if (g == ExifGroup::Nikon) {
        LoadExifTitlesNikon();
        const QString kind = img->ImageExif.NikonPictureKind;
        if (version == 350) {
            LoadNikonPictureControlTitles();
            if (kind == QLatin1String("SIAGARI"))
                LoadNikonPictStyleTitles();
        } else if (version == 300) {
            LoadNikonPictureControlTitles();
            if (ExifHasGps(img->ImageExif))
                LoadNikonPictStyleTitles();
        }
    } else if (g == ExifGroup::Canon) {
        LoadExifTitlesCanon();
    } else if (g == ExifGroup::Panasonic) {
        LoadExifTitlesPanasonic();
    } else if (g == ExifGroup::Pentax) {
        LoadExifTitlesPentax();
    } else if (g == ExifGroup::Sony) {
        LoadExifTitlesSony();
    } else if (g == ExifGroup::Olympus) {
        LoadExifTitlesOlympus();
    } else if (g == ExifGroup::Fujifilm) {
        LoadExifTitlesFujifilm();
    } else {
        LoadExifTitles();
    }
}

// Decodes an embedded JPEG into a kit image; 0 when it is not a sound picture.
uint32_t embeddedToKitImage(const QByteArray& jpeg, QSize* size)
{
    // A whole JPEG starts with its start marker and ends with its end marker; a cut one is refused
    // rather than shown with a grey remainder.
    if (!jpeg.startsWith("\xFF\xD8") || !jpeg.endsWith("\xFF\xD9"))
        return 0;
    // The kit's own decoder, with every bound a picture file gets before it is decoded: the size
    // in the header against the data present, the work of all scans, the memory of the buffers.
    ik::Probe probe;
    const auto* data = reinterpret_cast<const uint8_t*>(jpeg.constData());
    if (ik::jpegProbe(data, static_cast<size_t>(jpeg.size()), &probe) != 0 || probe.width > kMaxEmbeddedSide ||
        probe.height > kMaxEmbeddedSide)
        return 0;
    QImage image;
    if (ik::jpegDecode(data, static_cast<size_t>(jpeg.size()), 0, &image, nullptr) != 0 || image.isNull())
        return 0;
    QImage canvas = image.convertToFormat(QImage::Format_RGB32);
    QPainter p(&canvas);
    const uint32_t h = ImageKitProcs.IKGetImageFromHdc(&p, canvas.width(), canvas.height(), 24);
    p.end();
    *size = canvas.size();
    return h;
}

QObject* readPicture(SectionReader& r, QWidget* parent, ReadContext& ctx)
{
    int kind = r.readInt(QStringLiteral("CtlNo"), 0);
    if (r.has(QStringLiteral("ControlType")))
        kind = 1;
    // A picture inside a cell that already shows one lies in that picture.
    auto* img = new TImageWW(parent);
    ctx.beginElement(img, r, kind, parent);
    img->hImage = 0;
    img->Transparent = false;
    img->Rotate = r.readCode(QStringLiteral("Rotate"), 0, 0, 35999);
    img->TurnX = r.readBool(QStringLiteral("TurnX"), false);
    img->TurnY = r.readBool(QStringLiteral("TurnY"), false);
    const QString file = r.readPath(QStringLiteral("FileName"));
    img->Shadow = r.readBool(QStringLiteral("Shadow"), false);
    img->KomaNo = r.readInt(QStringLiteral("KomaNo"), 0, 0, 9999);
    // Documents written without the key: a cell's picture takes the number of the cell it lies in.
    if (!r.has(QStringLiteral("KomaNo")))
        if (auto* cell = qobject_cast<TMlKomaBaseWW*>(parent); cell && (kind == 151 || kind == 251))
            img->KomaNo = cell->KomaNo;
    if (img->MlImageOya) {
        if (const DesignProps* cd = designProps(img->MlImageOya)) {
            img->Mouse = cd->Mouse;
            img->Drag = cd->Drag;
        }
    }

    ctx.readPlace(img, r, parent, 200, 200);

    // The file name is taken against the program folder, never the working folder.
    if (!file.isEmpty())
        img->FileName = QDir::cleanPath(QDir(ctx.programFolder).absoluteFilePath(file));

    TExif x;
    InitExifRecord(x);
    x.MakerKey = r.readString(QStringLiteral("MAKERNM"), ExifGroup::Others);
    x.MakerGroup = r.readString(QStringLiteral("LAYOUTTYPE"), ExifGroup::Others);
    x.NikonPictureKind = r.readString(QStringLiteral("EXIFTYPE"));
    for (const char* key : kSnapshotKeys) {
        if (!key) {
            x.GpsAltitudeRef = static_cast<int16_t>(r.readInt(QStringLiteral("GPS_ALTREF"), 0, -32768, 32767));
            continue;
        }
        if (QString* f = exifFieldByKey(x, QString::fromLatin1(key)))
            *f = r.readString(QString::fromLatin1(key));
    }
    x.FILENM = img->FileName;
    img->ImageExif = x;
    const TExifTitle saved = ExifTitles;
    loadTitles(img, ctx.version);
    img->ImageExifTitle = ExifTitles;
    const QString rtmd = r.readString(QStringLiteral("ExifTitle_RT_MD"));
    const QString ps4 = r.readString(QStringLiteral("ExifTitle_PICTSTYLE_4"));
    const QString ps5 = r.readString(QStringLiteral("ExifTitle_PICTSTYLE_5"));
    if (x.MakerKey == ExifGroup::Nikon && !rtmd.isEmpty())
        img->ImageExifTitle.RT_MD = rtmd;
    if (x.MakerKey == ExifGroup::Canon) {
        if (!ps4.isEmpty())
            img->ImageExifTitle.PICTSTYLE_4 = ps4;
        if (!ps5.isEmpty())
            img->ImageExifTitle.PICTSTYLE_5 = ps5;
    }
    ExifTitles = saved;

    // The picture shown: the copy the document carries.
    if (ctx.embeddedJpeg) {
        const QByteArray jpeg = ctx.embeddedJpeg(img->objectName());
        if (!jpeg.isEmpty()) {
            QSize size;
            img->hImage = embeddedToKitImage(jpeg, &size);
            if (img->hImage) {
                // While the picture shows this very copy, a save stores these bytes again instead of
                // compressing the decoded copy once more.
                img->setProperty(kEmbeddedJpegProperty, jpeg);
                img->setProperty(kEmbeddedHandleProperty, static_cast<uint>(img->hImage));
                // The embedded copy is the turned picture; the photo's own size is before the turn.
                const bool quarter = img->Rotate == 9000 || img->Rotate == 27000;
                img->PhotoWidth = quarter ? size.height() : size.width();
                img->PhotoHeight = quarter ? size.width() : size.height();
                img->DisplayLongSide = std::max(size.width(), size.height());
                if (ctx.progress)
                    ctx.progress(1);
                ImageCtlDraw(img);
            } else {
                ctx.messages << QStringLiteral("[%1] the embedded picture is damaged").arg(img->objectName());
            }
        }
    }
    if (!img->hImage)
        img->clearPicture();
    // A picture in a cell becomes the picture the cell shows.
    if (auto* cell = qobject_cast<TMlKomaBaseWW*>(parent); cell && !cell->KomaImage && (kind == 251 || kind == 351))
        cell->KomaImage = img;
    ctx.endElement(img);
    return img;
}

// A free picture, or one placed on a panel or picture inside a container, stands in a photo frame
// made around it at its place on its parent. The pictures are marked while the page is read and
// wrapped once the page is in place (a frame is laid out on the real design area), after the name
// counter passed every name the document holds.
constexpr char kWrapProperty[] = "vmWrapInPhotoFrame";

void markFreePictures(ReadContext& ctx)
{
    if (ctx.oldText || !ctx.root)
        return;
    for (TImageWW* img : ctx.root->findChildren<TImageWW*>()) {
        const int pk = ctlNoOf(img->parentWidget());
        if (img->CtlNo == 1 || pk == 151 || pk == 156 || pk == 251 || pk == 256)
            img->setProperty(kWrapProperty, true);
    }
}

void wrapMarkedPictures(QWidget* designCtl)
{
    QList<QPointer<TImageWW>> marked;
    for (TImageWW* img : designCtl->findChildren<TImageWW*>())
        if (img->property(kWrapProperty).toBool())
            marked << img;
    for (const QPointer<TImageWW>& img : marked) {
        if (!img)
            continue;
        img->setProperty(kWrapProperty, QVariant());
        const bool print = img->PrintFlg, tate = img->TateVisible, yoko = img->YokoVisible;
        // The picture's shadow belongs to the frame that now stands in its place: a shadow left
        // beside the picture would stay behind on the page, one inside the frame would be cut off.
        const bool shadow = img->Shadow;
        delete img->ShadowCtl.data();
        img->ShadowCtl = nullptr;
        img->Shadow = false;
        if (TPhoto* frame = PhotoCtlFromImage(img->parentWidget(), img, img->x(), img->y())) {
            frame->PrintFlg = print;
            frame->TateVisible = tate;
            frame->YokoVisible = yoko;
            frame->Shadow = shadow;
            CtlDeselect(frame);
        }
    }
    if (!marked.isEmpty())
        SelectionClear();
}

} // namespace

VELMORA_LAYOUT_KIND(picture)
{
    KindSpec k;
    k.name = QStringLiteral("picture");
    k.codes = {1, 151, 251, 351};
    k.oldClassNames = {QStringLiteral("TImageWW")};
    k.writeKeys = writePicture;
    k.create = readPicture;
    k.pageRead = markFreePictures;
    k.pagePlaced = wrapMarkedPictures;
    reg.add(std::move(k));
}

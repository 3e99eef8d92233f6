/*
 * Loads photo files into picture elements as display copies sized from the element, the zoom and
 * the device-pixel ratio, and refits, redraws and releases those pictures. ImageFileLoadToCtl
 * reads the file's kind and pixel size. It uses a copy decoded ahead when one fits, or decodes one
 * itself, and turns it if asked. It then replaces the element's previous image, fills the Exif
 * fields and redisplays through ImageCtlRedisplay and ImageCtlDraw. The decode-ahead run lives in
 * one process-wide slot: each new run clears the previous one, takePredecoded consumes it, and
 * PicturesPredecodeClear joins its threads and frees copies nobody took. The rest checks a file's
 * medium before loading and walks the design tree for selected holders, swap partners and
 * container kinds.
 */
#include "layout/pictures/pictureload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProgressBar>
#include <QStorageInfo>
#include <algorithm>
#include <cmath>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/files.h"
#include "common/imagekit6.h"
#include "common/libik5.h"
#include "common/messages.h"
#include "design/designcontrol.h"
#include "layout/page/designstate.h"
#include "layout/page/bounds.h"
#include "layout/page/selection.h"
#include "platform/uiservices.h"
#include "platform/vclmath.h"
#include "platform/cnumber.h"

namespace {

DesignState& ds() { return designState(); }

// Paths go to the kit in the file system's local 8-bit encoding.
QByteArray kitPath(const QString& f) { return QFile::encodeName(f); }

// Frees a kit handle and zeroes the variable, so releasing the same variable twice does nothing
// and a zero handle is left alone.
void release(uint32_t& h)
{
    if (h)
        ImageKitProcs.IKFreeMemory(h);
    h = 0;
}

// Turns an image by angle and mirrors it; the turned copy or 0.
uint32_t turned(uint32_t image, int angle, bool mirrorX, bool mirrorY)
{
    // Works through the shared IkSrcImage and IkDstImage records, which resized avoids so that it
    // can run on worker threads.
    IkSrcImage.handle = image;
    IkSrcImage.reserved = 0;
    IkDstImage = IKIMAGEREC{0, 0};
    // A mirror flag goes to the kit as -1 for on and 0 for off; angle uses the units of Rotate,
    // where 9000 is a quarter turn and 18000 a half.
    if (!ImageKitProcs.IKRotationEx(&IkSrcImage, &IkDstImage, angle, mirrorX ? -1 : 0, mirrorY ? -1 : 0, 0, 0, 0, 0, 0, 0,
                                    nullptr, nullptr, nullptr))
        return 0;
    // The source image is not freed here; each caller releases it after the call.
    return IkDstImage.handle;
}

// A copy of the image at the size; its own records, so that worker threads may call it too.
uint32_t resized(uint32_t image, QSize size)
{
    IKIMAGEREC src{image, 0}, dst{0, 0};
    // On failure 0 comes back and image is untouched, so the caller still owns it and releases it
    // either way.
    if (!ImageKitProcs.IKResizeEx(&src, &dst, size.width(), size.height(), -1, 0, nullptr, nullptr, nullptr))
        return 0;
    return dst.handle;
}

// Decodes the photo for a display copy of the given size: JPEG at the smallest scale not below it.
// decodeFailed tells a file that did not decode from a copy that could not be made.
uint32_t loadForSize(const QString& fileName, QSize size, bool* decodeFailed = nullptr)
{
    const QByteArray path = kitPath(fileName);
    // The long side of the wanted size goes to the load, so that a JPEG can be decoded at a
    // reduced scale.
    uint32_t image = ImageKitProcs.IKFileLoad(path.constData(), std::max(size.width(), size.height()), 0, 0, 0, nullptr,
                                              nullptr, nullptr);
    // Set before any early return, so the caller can tell a failed decode (true) from a later
    // failure to read the type or to resize (false).
    if (decodeFailed)
        *decodeFailed = image == 0;
    if (!image)
        return 0;
    IKIMAGEINFO info{};
    if (!ImageKitProcs.IKGetImageType(image, &info)) {
        release(image);
        return 0;
    }
    // An exact match is returned as it is, with no second copy: a 1200×800 decode for a wanted
    // 1200×800.
    if (info.width == size.width() && info.height == size.height())
        return image;
    // The decoded image is released whatever the resize gives; a failed resize returns 0 with
    // decodeFailed false, which ImageFileLoadToCtl reports as ImageCopyFailed.
    uint32_t copy = resized(image, size);
    release(image);
    return copy;
}

// Copies decoded ahead by PicturesPredecode on worker threads, one slot a file in the order given.
// The pictures are placed while the later files are still being decoded: a slot is taken as soon as
// its copy is ready.
struct Predecoded {
    // Written before the threads start and never changed afterwards, so workers read it without
    // taking the lock.
    QString file;
    QSize size;
    uint32_t image = 0;
    // Set under the lock once a worker has stored size and image; a file that could not be read is
    // still marked ready, with image 0, so a waiter is released.
    bool ready = false;
    // Set by takePredecoded, so a second load of the same file name finds the next untaken slot
    // with that name or decodes the file itself.
    bool taken = false;
};
// copies is indexed like the file list. next is the shared cursor each worker increments to claim
// a slot, so each index is decoded by one thread only. stop makes the workers quit after their
// current file.
struct PredecodeRun {
    std::mutex lock;
    std::condition_variable readyChanged;
    std::vector<Predecoded> copies;
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    // Joined in PicturesPredecodeClear before any copy is freed.
    std::vector<std::thread> pool;
};
// The single current run, owned here; predecodeFiles replaces it and PicturesPredecodeClear
// empties it.
std::unique_ptr<PredecodeRun>& predecodeRun()
{
    static std::unique_ptr<PredecodeRun> run;
    return run;
}

// The copy decoded ahead for a file, once it is ready; brought to size when it was decoded more than
// a little larger; got: the copy's size. 0 when there is none or it is too small (the caller decodes
// the file then).
uint32_t takePredecoded(const QString& file, QSize size, QSize* got)
{
    *got = size;
    PredecodeRun* run = predecodeRun().get();
    if (!run)
        return 0;
    uint32_t h = 0;
    QSize have;
    {
        std::unique_lock g(run->lock);
        // The first untaken slot with this file name, so duplicate names in the list are served in
        // their order.
        auto it = std::find_if(run->copies.begin(), run->copies.end(),
                               [&](const Predecoded& p) { return !p.taken && p.file == file; });
        if (it == run->copies.end())
            return 0;
        const size_t i = size_t(it - run->copies.begin());
        // Blocks until a worker has stored this slot's result; the condition is checked again on
        // each wake-up under the lock.
        run->readyChanged.wait(g, [&] { return run->copies[i].ready; });
        Predecoded& p = run->copies[i];
        p.taken = true;
        h = p.image;
        have = p.size;
        // Zeroed so that PicturesPredecodeClear does not free a handle that now belongs to the
        // caller.
        p.image = 0;
    }
    // A failed decode ahead (0) makes the caller decode the file itself.
    if (!h || have == size)
        return h;
    // A copy at most an eighth longer than needed is kept as it is: it is drawn scaled like any copy,
    // and bringing it down would cost the main thread more than the decode saved.
    const int haveLong = std::max(have.width(), have.height());
    const int needLong = std::max(size.width(), size.height());
    // For a need of 1000×750 and a copy of 1100×825: 1100·8 = 8800 ≤ 1000·9 = 9000, so the copy is
    // kept and got reports 1100×825; a copy of 1200×900 gives 9600 > 9000 and is brought down.
    if (have.width() >= size.width() && have.height() >= size.height() && haveLong * 8 <= needLong * 9) {
        *got = have;
        return h;
    }
    uint32_t copy = 0;
    // A copy smaller than needed in either side is not used (copy stays 0), so the caller decodes
    // at the full need.
    if (have.width() >= size.width() && have.height() >= size.height())
        copy = resized(h, size);
    // The decoded copy is released in both cases; if resizing failed, copy is 0 and the caller
    // decodes the file.
    release(h);
    return copy;
}

// 9000 and 27000 give true, 0 and 18000 false: only an odd number of quarter turns swaps width and
// height.
bool isQuarterTurn(int rotate) { return rotate % 18000 != 0 && rotate % 9000 == 0; }

// The size a picture in a cell (or alone) will take, to know how large its display copy must be.
QSize predictedSize(QObject* cell, TImageWW* img, double f)
{
    // Inside a cell that has a width, the picture covers the cell at aspect f, and the result is
    // never smaller than the picture's current size.
    auto* base = qobject_cast<TMlKomaBaseWW*>(cell);
    if (base && base->width() > 0) {
        const QRect r = coverFitRect(base->width(), base->height(), f);
        return r.size().expandedTo(img->size());
    }
    // Otherwise a square of the picture's long side, so a copy fits either orientation: 300×200
    // gives 300×300.
    const int L = std::max(img->width(), img->height());
    return QSize(L, L);
}

QString fileSizeMbText(qint64 bytes)
{
    // Binary megabytes with two decimals: 3,145,728 bytes gives "3.00MB".
    return cnum::fixed(bytes / 1048576.0, 2) + QStringLiteral("MB");
}

} // namespace

std::function<void(TImageWW*)>& exifLabelsRefreshHook()
{
    // A function-local static, so the hook exists whenever it is first used; it stays empty until
    // set, and every caller tests it before calling it.
    static std::function<void(TImageWW*)> hook;
    return hook;
}

namespace {
// Starts the decoding of files on worker threads; copySize gives the size of a photo's copy from the
// photo's pixel size (called on the worker threads).
void predecodeFiles(const QStringList& files, std::function<QSize(int, int)> copySize)
{
    // Any earlier run is stopped and freed first, so at most one run exists at a time.
    PicturesPredecodeClear();
    // With fewer than two files no run is made, and ImageFileLoadToCtl decodes directly.
    if (files.size() < 2)
        return;
    auto run = std::make_unique<PredecodeRun>();
    run->copies.resize(size_t(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i)
        run->copies[size_t(i)].file = files[i];
    PredecodeRun* r = run.get();
    // The raw pointer stays valid for the threads' whole life, because PicturesPredecodeClear
    // joins them before the run is destroyed.
    auto work = [r, copySize] {
        // Each pass claims the next index atomically; stop is read only between files, so a file
        // already started is always finished.
        for (int i = r->next++; i < int(r->copies.size()) && !r->stop; i = r->next++) {
            const QString file = r->copies[size_t(i)].file;  // names are set before the threads start
            IKFILEINFO fi{};
            const QByteArray path = kitPath(file);
            QSize size;
            uint32_t image = 0;
            // Only the header is read here to get the pixel size; an unreadable file leaves size
            // empty and image 0 but still marks its slot ready.
            if (ImageKitProcs.IKFileType(path.constData(), 0, &fi) && fi.width > 0 && fi.height > 0) {
                size = copySize(fi.width, fi.height);
                image = loadForSize(file, size);
            }
            {
                std::lock_guard g(r->lock);
                Predecoded& p = r->copies[size_t(i)];
                p.size = size;
                p.image = image;
                p.ready = true;
            }
            // Notified after the lock is dropped; each waiter checks its own slot's ready flag
            // again.
            r->readyChanged.notify_all();
        }
    };
    // No more threads than files, and at least one even when the ideal count reports 0.
    const int threads = std::min<int>(int(files.size()), std::max(1, QThread::idealThreadCount()));
    for (int t = 0; t < threads; ++t)
        r->pool.emplace_back(work);
    // Published only after every thread has started; the slots' file names were set before that.
    predecodeRun() = std::move(run);
}
} // namespace

void PicturesPredecode(const QStringList& files, QSize elementSize, double dpr)
{
    // A zoom of 0 or less counts as 100.
    const int zoom = ds().DesignZoom > 0 ? ds().DesignZoom : 100;
    // The element's long side is used in both directions, because each photo's orientation is
    // known only once its file is read.
    const int L = std::max(elementSize.width(), elementSize.height());
    const int need = displayNeedLongSide(QSize(L, L), zoom, dpr);
    // Each copy is sized from its own photo on the worker thread with the same displayCopySize the
    // load uses, so the size takePredecoded is asked for mostly matches.
    predecodeFiles(files, [need](int w, int h) { return displayCopySize(w, h, need); });
}

void PicturesPredecodeForCells(const QStringList& files, QSize cellSize, bool turnPortrait, double dpr)
{
    // With an empty cell size no new run starts, and any previous run is left in place.
    if (cellSize.isEmpty())
        return;
    const int zoom = ds().DesignZoom > 0 ? ds().DesignZoom : 100;
    // As ImageFileLoadToCtl sizes the copy of a picture in a cell.
    predecodeFiles(files, [cellSize, turnPortrait, zoom, dpr](int w, int h) {
        // An upright photo (h > w) is measured turned when turnPortrait, matching the turn
        // ImageFileLoadToCtl makes with rotatePortrait.
        const double shownAspect = turnPortrait && h > w ? displayAspect(h, w) : displayAspect(w, h);
        const QSize shown = coverFitRect(cellSize.width(), cellSize.height(), shownAspect).size();
        return displayCopySize(w, h, displayNeedLongSide(shown, zoom, dpr));
    });
}

// Called on the main thread only, after the last take: the threads stop taking files and end.
void PicturesPredecodeClear()
{
    // Moving the pointer out first hides the run from takePredecoded before the threads are
    // stopped.
    std::unique_ptr<PredecodeRun> run = std::move(predecodeRun());
    if (!run)
        return;
    // Workers finish the file in hand and exit; the joins below wait for them, so no thread
    // touches the copies while they are freed.
    run->stop = true;
    for (std::thread& t : run->pool)
        t.join();
    // Copies never taken are freed; taken slots hold 0, which release skips.
    for (Predecoded& p : run->copies)
        release(p.image);
}

double PictureAspect(const TImageWW* img)
{
    if (!img)
        return 1.0;
    // With the photo's pixel size known and whole quarter turns, the aspect comes from the photo:
    // 4000×3000 turned 9000 gives displayAspect(3000, 4000).
    if (img->PhotoWidth > 0 && img->PhotoHeight > 0 && img->Rotate % 9000 == 0)
        return isQuarterTurn(img->Rotate) ? displayAspect(img->PhotoHeight, img->PhotoWidth)
                                          : displayAspect(img->PhotoWidth, img->PhotoHeight);
    // Otherwise it is read from the display copy, which already carries its turn, as height /
    // width.
    IKIMAGEINFO info{};
    if (img->hImage && ImageKitProcs.IKGetImageType(img->hImage, &info) && info.width > 0 && info.height > 0)
        return static_cast<double>(info.height) / info.width;
    // Nothing known: treated as square.
    return 1.0;
}

int PictureNeedLongSide(const TImageWW* img)
{
    const int zoom = ds().DesignZoom > 0 ? ds().DesignZoom : 100;
    // From the picture's current size, the zoom (0 or less counts as 100) and the screen's
    // device-pixel ratio.
    return displayNeedLongSide(img->size(), zoom, img->devicePixelRatioF());
}

int ImageFileLoadToCtl(QObject* cell, TImageWW* img, const QString& fileName, bool rotatePortrait)
{
    InstallDesignEnv();
    if (!img)
        return ImageLoadFailed;
    // Each load moves the progress bar on by 5 when one is shown.
    if (ds().PrintProgressBar)
        ds().PrintProgressBar->setValue(ds().PrintProgressBar->value() + 5);
    // 1. The file's kind and size, then the decode at the size the display copy needs.
    const QByteArray path = kitPath(fileName);
    IKFILEINFO fi{};
    // A missing file, an unreadable type or a zero size fails here; the kit's error status is read
    // only for a file that exists, so a missing file reports ImageLoadFailed.
    if (!QFileInfo(fileName).isFile() || !ImageKitProcs.IKFileType(path.constData(), 0, &fi) || fi.width <= 0 ||
        fi.height <= 0) {
        const int err = QFileInfo(fileName).isFile() ? ImageKitProcs.IKGetErrorStatus() : 0;
        ShowIkFileError2(fileName);
        return err == IK_ERR_UNKNOWN_FORMAT ? ImageNotReadable : ImageLoadFailed;
    }
    IkFileInfo = fi;
    // r is height / width and q the larger of the two ratios, so q ≥ 1: 3000×4000 gives r = q =
    // 1.333; 4000×3000 gives r = 0.75 and q = 1.333.
    const double r = static_cast<double>(fi.height) / fi.width;
    const double q = std::max(static_cast<double>(fi.width) / fi.height, r);
    // Only a photo taller than wide is turned, and only when rotatePortrait asks for it.
    const bool turn = rotatePortrait && r > 1;
    // The picture's aspect as shown decides the size it takes, and so the size of its copy.
    const double shownAspect = turn ? displayAspect(fi.height, fi.width) : displayAspect(fi.width, fi.height);
    QSize shown = predictedSize(cell, img, shownAspect);
    const int zoom = ds().DesignZoom > 0 ? ds().DesignZoom : 100;
    // The copy's size follows from the photo and from the long side the picture as shown needs at
    // this zoom and device-pixel ratio.
    const QSize copySize = displayCopySize(fi.width, fi.height, displayNeedLongSide(shown, zoom, img->devicePixelRatioF()));
    bool decodeFailed = false;
    QSize madeSize = copySize;
    // madeSize reports the real size when a slightly larger predecoded copy is kept; it feeds
    // DisplayLongSide below.
    uint32_t copy = takePredecoded(fileName, copySize, &madeSize);
    if (!copy)
        copy = loadForSize(fileName, copySize, &decodeFailed);
    if (!copy) {
        // The file decoded but no copy of the size could be made: reported without an error
        // message.
        if (!decodeFailed)
            return ImageCopyFailed;
        const int err = ImageKitProcs.IKGetErrorStatus();
        ShowIkFileError2(fileName);
        return err == IK_ERR_UNKNOWN_FORMAT ? ImageNotReadable : ImageLoadFailed;
    }
    // 6. Portrait photos in contact sheets lie on their side. The turned copy is made before the
    // shown photo goes, so that a copy that cannot be made leaves the element as it was.
    if (turn) {
        // Turned by a quarter turn here; Rotate is set to 9000 below to match.
        const uint32_t t = turned(copy, 9000, false, false);
        release(copy);
        if (!t)
            return ImageCopyFailed;
        copy = t;
    }
    // 2. The element's previous photo goes.
    if (img->hImage) {
        // The cached picture is cleared before the old handle is freed; turn and mirror flags are
        // reset because the new copy carries only the turn set below.
        img->clearPicture();
        release(img->hImage);
        img->Rotate = 0;
        img->TurnX = img->TurnY = false;
        // FILENM survives ResetImageExif; it is replaced below for non-Exif files or when it is
        // empty.
        const QString fileField = img->ImageExif.FILENM;
        ResetImageExif(img);
        img->ImageExif.FILENM = fileField;
    }
    // 5. A contact cell that follows its picture takes the photo's ratio.
    if (auto* base = qobject_cast<TMlKomaBaseWW*>(cell); base && base->CtlNo == 210 && base->Aspect == 99)
        base->Aspect2 = static_cast<float>(q);
    img->Rotate = turn ? 9000 : 0;
    // 7.
    img->hImage = copy;
    img->FileName = fileName;
    img->PhotoWidth = fi.width;
    img->PhotoHeight = fi.height;
    // The long side of the copy actually held, which ImageCtlDraw compares with what the element
    // later needs.
    img->DisplayLongSide = std::max(madeSize.width(), madeSize.height());
    // 8. Exif.
    const int kind = fi.fileKind;
    // JPEG kinds and the range of TIFF kinds have their Exif read; every other kind gets its
    // fields filled by hand below.
    if (kind == IK_KIND_JPEG || kind == IK_KIND_JPEG_PROGRESSIVE || kind == IK_KIND_JPEG_EXIF ||
        (kind >= IK_KIND_TIFF_NONE && kind <= IK_KIND_TIFF_OTHER)) {
        LoadImageExif(img);
        // A photo without an Exif block still has a file name, shown as a document read back shows it.
        if (img->ImageExif.FILENM.isEmpty())
            img->ImageExif.FILENM = fileName;
    } else {
        img->ImageExif.FILENM = fileName;
        img->ImageExif.MakerGroup = QStringLiteral("NON_EXIF");
        // A 640×480 photo gets IMG_SZ "(640*480)".
        if (fi.width && fi.height)
            img->ImageExif.IMG_SZ = QStringLiteral("(%1*%2)").arg(fi.width).arg(fi.height);
        img->ImageExif.FL_SIZE = fileSizeMbText(QFileInfo(fileName).size());
    }
    // 9.
    if (exifLabelsRefreshHook())
        exifLabelsRefreshHook()(img);
    // 11.
    ImageCtlRedisplay(cell ? cell : img);
    if (ds().CurrentCtl == img)
        CtlStatusShow(img);
    if (ds().DesignCtl)
        SelectedCtlsRefresh(ds().DesignCtl);
    // Every successful load marks the document changed, even when the same file is loaded again.
    ds().DocModified = true;
    return ImageLoaded;
}

void ImageCtlRedisplay(QObject* cellOrPicture)
{
    TImageWW* img = qobject_cast<TImageWW*>(cellOrPicture);
    // Accepts a picture or a cell; for a cell, its KomaImage is the picture worked on.
    auto* cell = qobject_cast<TMlKomaBaseWW*>(cellOrPicture);
    if (cell)
        img = cell->KomaImage;
    if (!img)
        return;
    if (!cell)
        cell = qobject_cast<TMlKomaBaseWW*>(img->parentWidget());
    // Only picture kinds meant for cells are fitted to the cell; any other is fitted in its own
    // box.
    const bool inCell = cell && isCellPictureKind(img->CtlNo);
    // A picture laid out again just as it stood is no change of the page.
    const QRect before = img->geometry();
    if (img->hImage) {
        const double f = PictureAspect(img);
        if (inCell) {
            // A cell not yet laid out has no width to fit to, so nothing is drawn.
            if (cell->width() == 0)
                return;
            // With ImgLeft 0 the picture covers the cell at its aspect; otherwise its placement is
            // left as it stands.
            if (cell->ImgLeft == 0)
                img->setGeometry(coverFitRect(cell->width(), cell->height(), f));
            if (img->geometry() != before)
                ds().DocModified = true;
        } else {
            // A stand-alone picture keeps its long side and centre and takes the photo's aspect.
            BoxFitAspect(img, f);
        }
        img->clearPicture();
        // When drawing fails, the hint and the size labels are left as they were.
        if (!ImageCtlDraw(img))
            return;
    } else {
        if (inCell) {
            // A cell with no photo has its picture fill it inside a 1-pixel margin on each side.
            img->setGeometry(1, 1, cell->width() - 2, cell->height() - 2);
            if (img->geometry() != before)
                ds().DocModified = true;
        }
        img->clearPicture();
    }
    CtlHintUpdate(img);
    CtlMiriUpdate(img, DesignDpi());
    // A picture with focus is selected again once its geometry may have changed.
    if (img->GetFocusFlg)
        CtlSelect(img);
}

bool ImageCtlDraw(TImageWW* img)
{
    if (!img || !img->hImage)
        return false;
    // A copy smaller than the element now needs is made again from the file, when the photo has more.
    const int need = PictureNeedLongSide(img);
    const int photoLong = std::max(img->PhotoWidth, img->PhotoHeight);
    // A new copy is decoded only when the element needs more than the copy holds, the copy is
    // below both IkDisplayLongSide and the photo's long side, and the file still exists: photo
    // 6000 long, copy 1500, need 2400 gives a copy sized by displayCopySize for 2400.
    if (need > img->DisplayLongSide && img->DisplayLongSide < std::min(IkDisplayLongSide, photoLong) &&
        QFileInfo(img->FileName).isFile()) {
        const QSize size = displayCopySize(img->PhotoWidth, img->PhotoHeight, need);
        uint32_t copy = loadForSize(img->FileName, size);
        // The file decodes upright, so the element's turn and mirrors are applied to the new copy.
        if (copy && (img->Rotate != 0 || img->TurnX || img->TurnY)) {
            uint32_t t = turned(copy, img->Rotate, img->TurnX, img->TurnY);
            release(copy);
            copy = t;
        }
        // If decoding or turning fails, the old smaller copy is kept and drawn scaled.
        if (copy) {
            release(img->hImage);
            img->hImage = copy;
            img->DisplayLongSide = std::max(size.width(), size.height());
        }
    }
    img->clearPicture();
    QImage* canvas = img->GetCanvas();
    if (!canvas)
        return false;
    QPainter p(canvas);
    // The copy is drawn scaled over the whole element; the result is true only when the kit
    // reports success.
    const bool ok = ImageKitProcs.IKImageOut(&p, img->hImage, 0, 0, img->width(), img->height(), -1, 0, 0) != 0;
    p.end();
    img->update();
    return ok;
}

QRect FitRectToAspect(const QRect& box, double f)
{
    const int w = box.width(), h = box.height();
    // An empty box or an aspect of 0 or less returns the box unchanged.
    if (w <= 0 || h <= 0 || f <= 0)
        return box;
    // f is height / width. A taller shape keeps the full height and is centred across: box 200×100
    // with f = 1 gives nw = 100, moved 50 right.
    if (f > static_cast<double>(h) / w) {
        const int nw = vcl::truncInt(h / f);
        return QRect(box.x() + vcl::truncInt((w - nw) / 2.0), box.y(), nw, h);
    }
    // Otherwise the full width is kept and the shape is centred downward: box 200×200 with f = 0.5
    // gives nh = 100, moved 50 down.
    const int nh = vcl::truncInt(f * w);
    return QRect(box.x(), box.y() + vcl::truncInt((h - nh) / 2.0), w, nh);
}

void BoxFitAspect(QObject* element, double f)
{
    // The current bounds give the long side and the centre, and the new box keeps both.
    const QRect b = ctlBounds(element);
    if (f <= 0)
        return;
    const int L = std::max(b.width(), b.height());
    int w, h;
    // Bounds of 300×200 (L = 300) with f = 1.5 give 200×300; with f = 0.75 they give 300×225.
    if (f >= 1) {
        w = vcl::roundInt(L / f);
        h = L;
    } else {
        w = L;
        h = vcl::roundInt(f * L);
    }
    const QPoint c(b.x() + b.width() / 2, b.y() + b.height() / 2);
    const QRect box(c.x() - w / 2, c.y() - h / 2, w, h);
    // FitRectToAspect then trims only the rounding, so the box matches f exactly.
    ctlSetBounds(element, FitRectToAspect(box, f));
    CtlMiriUpdate(element, DesignDpi());
}

bool ImageCtlRelease(TImageWW* img)
{
    if (!img)
        return false;
    // Cached picture, file name, turn and Exif are cleared even when no image is held; FILENM is
    // kept.
    img->clearPicture();
    img->FileName.clear();
    img->Rotate = 0;
    img->TurnX = img->TurnY = false;
    const QString fileField = img->ImageExif.FILENM;
    ResetImageExif(img);
    img->ImageExif.FILENM = fileField;
    // Only an element that held an image marks the document changed and loses its photo sizes.
    if (img->hImage) {
        uint32_t h = img->hImage;
        release(h);
        img->hImage = 0;
        img->PhotoWidth = img->PhotoHeight = img->DisplayLongSide = 0;
        img->update();
        ds().DocModified = true;
    }
    auto* cell = qobject_cast<TMlKomaBaseWW*>(img->parentWidget());
    if (cell && cell->CtlNo == 210) {
        // Undoes the Aspect2 that a load gives such a cell, setting it back to 1.5.
        if (cell->Aspect == 99)
            cell->Aspect2 = 1.5f;
        cell->update();
    }
    const int k = img->CtlNo;
    // Only these picture and cell kind pairs are fitted again in their cell and have ImgLeft
    // reset.
    if (cell && ((k == 151 && cell->CtlNo == 131) || (k == 251 && cell->CtlNo == 210) || (k == 351 && cell->CtlNo == 310))) {
        ImageCtlRedisplay(cell);
        cell->ImgLeft = 0;
        if (ds().CurrentCtl == img)
            CtlStatusShow(img);
    }
    CtlHintUpdate(img);
    if (exifLabelsRefreshHook())
        exifLabelsRefreshHook()(img);
    return true;
}

void ImageCtlsClear(QObject* parent)
{
    // Releases each picture with focus anywhere below parent, depth first.
    for (QObject* c : designChildren(parent)) {
        if (auto* img = qobject_cast<TImageWW*>(c); img && img->GetFocusFlg)
            ImageCtlRelease(img);
        if (c->isWidgetType())
            ImageCtlsClear(c);
    }
}

void SelectedPictureHoldersByTop(QObject* parent, QStringList* list, int kindFilter)
{
    if (!parent || !list)
        return;
    for (QObject* c : designChildren(parent)) {
        if (!c->isWidgetType())
            continue;
        const int k = ctlNoOf(c);
        const DesignProps* d = designProps(c);
        const bool holder = qobject_cast<TImageWW*>(c) || isContainerKind(k);
        if (d && d->GetFocusFlg && holder && (kindFilter == 0 || k == kindFilter)) {
            // The key is the top edge, measured in the design control when there is one and padded
            // to four digits, so text order is top-to-bottom: y = 45 gives "0045//" and the name.
            const int y = ds().DesignCtl ? ctlMapTo(c, ds().DesignCtl).y() : ctlBounds(c).y();
            list->append(ZeroPadNumber(y, 4) + QStringLiteral("//") + c->objectName());
        }
        SelectedPictureHoldersByTop(c, list, kindFilter);
    }
    // Sorted once, at the outermost call on the design control; nested calls only append.
    if (parent == ds().DesignCtl)
        list->sort();
}

// ---------------------------------------------------------------- media

DriveKind driveKindOf(const QString& path)
{
    const QString abs = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QStringList parts = abs.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A path whose first folder does not exist under / has no root.
    if (parts.isEmpty() || !QFileInfo::exists(QLatin1Char('/') + parts.first()))
        return DriveKind::NoRootDir;
    // The nearest folder that exists tells the file system.
    QString probe = abs;
    // Climbs up to the nearest folder that exists, stopping at /.
    while (!QFileInfo::exists(probe) && probe != QLatin1String("/"))
        probe = QFileInfo(probe).path();
    const QStorageInfo st(probe);
    const QByteArray fs = st.fileSystemType().toLower();
    const QString root = st.rootPath();
    // Network and remote-mount file system types, matched against the lower-cased type.
    static const QByteArray remote[] = {"cifs", "smb3", "smbfs", "nfs", "nfs4", "fuse.sshfs", "sshfs", "fuse.gvfsd-fuse", "davfs", "9p"};
    for (const QByteArray& r : remote)
        if (fs == r)
            return DriveKind::Remote;
    if (fs == "iso9660" || fs == "udf")
        return DriveKind::CdRom;
    if (fs == "tmpfs" || fs == "ramfs")
        return DriveKind::RamDisk;
    // Media mount below these folders; a file there whose medium is not mounted is on a removable
    // medium that is not inserted.
    auto mediaPlace = [](const QString& p) {
        return p.startsWith(QLatin1String("/media/")) || p.startsWith(QLatin1String("/run/media/")) ||
               p.startsWith(QLatin1String("/mnt/"));
    };
    // A path under /media/, /run/media/ or /mnt/ counts as removable whatever its mount root turns
    // out to be.
    if (mediaPlace(abs) && (mediaPlace(root + QLatin1Char('/')) || root == QLatin1String("/") || !mediaPlace(root)))
        return DriveKind::Removable;
    return DriveKind::Fixed;
}

bool ConfirmFileOnMedia(const QString& fileName, const QString& mediumLabel)
{
    if (fileName.isEmpty())
        return false;
    // The kind is worked out once, before the loop; each retry only checks the file again.
    const DriveKind kind = driveKindOf(fileName);
    // Only a Retry answer for removable or optical media loops; every other case ends at once with
    // false after its message.
    for (;;) {
        if (QFileInfo(fileName).isFile())
            return true;
        ui().beep();
        switch (kind) {
        case DriveKind::NoRootDir:
            ui().beep();
            ui().messageBox(MsgKind::Error, BuildErrMsg_E013_E014_E004_E008(fileName));
            return false;
        case DriveKind::Fixed:
            ui().beep();
            ui().messageBox(MsgKind::Error, BuildErrMsg_E011_E004_E008(fileName));
            return false;
        case DriveKind::Removable:
        case DriveKind::CdRom: {
            ui().beep();
            const QString medium = kind == DriveKind::Removable ? GetErrMsg_E009() : GetErrMsg_E010();
            // Without a medium label the message names the file; with one, it names the medium
            // kind and the label.
            const QString text = mediumLabel.isEmpty() ? BuildErrMsg_E003_E004_E005(fileName) : BuildErrMsg_E003_E006(medium, mediumLabel);
            // Retry stands for "the medium is in now".
            if (ui().messageBox(MsgKind::Information, text, QString(), MsgButtons::RetryCancel) == MsgResult::Retry)
                continue;
            ui().messageBox(MsgKind::Information, BuildErrMsg_E007_E008());
            return false;
        }
        default:
            ui().beep();
            ui().messageBox(MsgKind::Error, BuildErrMsg_E015_E004(fileName));
            return false;
        }
    }
}

int CheckImageFileDrive(const QStringList& files, int index, QString* outName)
{
    // 0 means the file is there; 1 a bad index, an empty name or a missing file; 9 a folder whose
    // kind is none of those listed.
    if (index < 0 || index >= files.size() || files.at(index).isEmpty())
        return 1;
    const QString name = files.at(index);
    if (outName)
        *outName = name;
    // Classified by the file's folder, not by the file itself.
    const DriveKind kind = driveKindOf(QFileInfo(name).path());
    switch (kind) {
    case DriveKind::Removable:
    case DriveKind::CdRom:
    case DriveKind::RamDisk:
        // RAM disks also go through the media prompt.
        return ConfirmFileOnMedia(name, QString()) ? 0 : 1;
    case DriveKind::Fixed:
    case DriveKind::Remote:
        if (QFileInfo(name).isFile())
            return 0;
        ui().beep();
        ui().messageBox(MsgKind::Error, GetErrMsg_E011(), QString(), MsgButtons::Ok);
        return 1;
    default:
        ui().beep();
        ui().messageBox(MsgKind::Information, GetErrMsg_E015(), QString(), MsgButtons::Ok);
        return 9;
    }
}

// ---------------------------------------------------------------- tree queries

QObject* SwapPartnerFind(QObject* parent)
{
    QObject* cur = ds().CurrentCtl;
    // Only a picture or a kind-300 element has a partner: another element with focus of the same
    // sort, found depth first.
    const bool wantImage = qobject_cast<TImageWW*>(cur) != nullptr;
    const bool wantPhoto = ctlNoOf(cur) == 300;
    if (!wantImage && !wantPhoto)
        return nullptr;
    for (QObject* c : designChildren(parent)) {
        const DesignProps* d = designProps(c);
        if (d && d->GetFocusFlg && c != cur &&
            ((wantImage && qobject_cast<TImageWW*>(c)) || (wantPhoto && d->CtlNo == 300)))
            return c;
        if (c->isWidgetType())
            if (QObject* f = SwapPartnerFind(c))
                return f;
    }
    return nullptr;
}

bool SwapPartnerExists()
{
    QObject* cur = ds().CurrentCtl;
    if (!qobject_cast<TImageWW*>(cur) && ctlNoOf(cur) != 300)
        return false;
    QObject* p = SwapPartnerFind(ds().DesignCtl);
    // The partner must also have the same kind number, so two pictures of different kinds are no
    // pair.
    return p && ctlNoOf(p) == ctlNoOf(cur);
}

QObject* ImageCtlParentGet(QObject* element)
{
    const int k = ctlNoOf(element);
    // Kinds outside 100–399 have no picture holder.
    if (k < 100 || k > 399)
        return nullptr;
    static const int holders[] = {110, 120, 131, 210, 310, 320};
    // A holder kind is its own holder.
    if (std::find(std::begin(holders), std::end(holders), k) != std::end(holders))
        return element;
    if (k == 130) {
        const QObjectList kids = designChildren(element);
        // For kind 130 the holder is its first design child, or none.
        return kids.isEmpty() ? nullptr : kids.first();
    }
    // Otherwise the nearest holder among the ancestors; a kind of 0, 100, 200 or 300 on the way
    // ends the search with none.
    for (QObject* p = ctlParentWidget(element); p; p = ctlParentWidget(p)) {
        const int pk = ctlNoOf(p);
        if (pk == 0 || pk == 100 || pk == 200 || pk == 300)
            return nullptr;
        if (std::find(std::begin(holders), std::end(holders), pk) != std::end(holders))
            return p;
    }
    return nullptr;
}

bool ListHasSubstring(const QStringList& list, const QString& text)
{
    // A substring test, not equality: "CT1" is found in a list holding "CT12".
    for (const QString& s : list)
        if (s.contains(text))
            return true;
    return false;
}

void PictureHolderNamesCollect(QObject* parent, QStringList* list)
{
    for (QObject* c : designChildren(parent)) {
        const DesignProps* d = designProps(c);
        // Because of the substring test, a name contained in one already listed is skipped as
        // well.
        if (d && d->GetFocusFlg && (isContainerKind(d->CtlNo) || qobject_cast<TImageWW*>(c)) &&
            !ListHasSubstring(*list, c->objectName()))
            list->append(c->objectName());
        if (c->isWidgetType())
            PictureHolderNamesCollect(c, list);
    }
}

void SelectedContainerKinds(QObject* parent, bool* ml, bool* contact, bool* photo)
{
    for (QObject* c : designChildren(parent)) {
        const DesignProps* d = designProps(c);
        // Flags are only set to true, never cleared, so the caller starts them false; null flags
        // are skipped.
        if (d && d->GetFocusFlg) {
            if (d->CtlNo == 100 && ml) *ml = true;
            if (d->CtlNo == 200 && contact) *contact = true;
            if (d->CtlNo == 300 && photo) *photo = true;
        }
        if (c->isWidgetType())
            SelectedContainerKinds(c, ml, contact, photo);
    }
}

namespace {

// A picture showing a photo draws it again at its new size when the page is laid out again.
const bool relayoutStepGiven = [] {
    // Runs while this file's statics are initialised, giving the relayout steps ImageCtlDraw as
    // their picture drawer.
    relayoutSteps().pictureDraw = ImageCtlDraw;
    return true;
}();

} // namespace

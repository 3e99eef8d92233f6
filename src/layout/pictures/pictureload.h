#pragma once
// Putting a photo file into a picture element, fitting and redrawing it, releasing it, and checking
// that a file is reachable on its medium before it is loaded.
//
// A picture's display copy (the kit image in hImage) is only as large as the screen needs: at most
// 4096 pixels on the long side, never larger than the photo, no larger than the element at the
// highest zoom times the screen's device-pixel ratio. It is made again from the file when the
// element grows past it. Printing reads the file itself.
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class TImageWW;

// Results of ImageFileLoadToCtl.
enum ImageLoadResult { ImageLoaded = 0, ImageNotReadable = 1, ImageLoadFailed = 2, ImageCopyFailed = 3 };

// cell: the cell base the picture lies in, or the picture itself (or nullptr) for a picture that
// stands alone.
int ImageFileLoadToCtl(QObject* cell, TImageWW* picture, const QString& fileName, bool rotatePortrait);
void ImageCtlRedisplay(QObject* cellOrPicture);
bool ImageCtlDraw(TImageWW* picture);
// Height / width of the picture as shown (its turn included).
double PictureAspect(const TImageWW* picture);
// The long side the display copy of the picture needs at its current size.
int PictureNeedLongSide(const TImageWW* picture);

void BoxFitAspect(QObject* element, double f);
QRect FitRectToAspect(const QRect& box, double f);

// Decodes photos for new stand-alone pictures on worker threads while they are placed one by one;
// ImageFileLoadToCtl then takes the decoded copy of such a file (waiting until it is ready) instead
// of decoding it again. elementSize: the size the new pictures are made with.
// PicturesPredecodeClear stops the decoding and releases the copies nobody took.
void PicturesPredecode(const QStringList& files, QSize elementSize, double devicePixelRatio);
// The same for photos going into the cells of a multi-image frame or contact sheet: each picture
// covers a cell of cellSize (an upright photo turned on its side when turnPortrait), and its copy is
// decoded at the size that picture needs.
void PicturesPredecodeForCells(const QStringList& files, QSize cellSize, bool turnPortrait, double devicePixelRatio);
void PicturesPredecodeClear();

bool ImageCtlRelease(TImageWW* picture);
void ImageCtlsClear(QObject* parent);

void SelectedPictureHoldersByTop(QObject* parent, QStringList* list, int kindFilter);

// Where a file lies, as the medium checks need it.
enum class DriveKind { NoRootDir, Removable, Fixed, Remote, CdRom, RamDisk, Unknown };
DriveKind driveKindOf(const QString& path);
bool ConfirmFileOnMedia(const QString& fileName, const QString& mediumLabel);
int CheckImageFileDrive(const QStringList& files, int index, QString* outName);

bool SwapPartnerExists();
QObject* SwapPartnerFind(QObject* parent);
QObject* ImageCtlParentGet(QObject* element);
void PictureHolderNamesCollect(QObject* parent, QStringList* list);
bool ListHasSubstring(const QStringList& list, const QString& text);
void SelectedContainerKinds(QObject* parent, bool* mlImage, bool* contact, bool* photo);

// Set by the Exif-label code: refreshes the Exif labels linked to a picture after its photo changed.
std::function<void(TImageWW*)>& exifLabelsRefreshHook();

#pragma once
// Building, laying out and editing the containers: multi-image frames (kind 100), contact sheets
// (200) and photo frames (300) with their parts; merging and splitting cells; filling cells with
// photos; turning and mirroring pictures; drop shadows.
//
// Every setter walks the selection below root (the design base) and applies to each selected
// container of its kind. Geometry comes from design/containergeometry.h.
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "design/containers.h"
#include "layout/page/newelement.h"
#include "layout/pictures/turnshadow.h"

// ---------------------------------------------------------------- shared

// Shows message E051 (a container could not be laid out).
void ContainerLayoutError();
// Creates the caption or title label (kinds 111, 121, 321) in a base; installed by the text-label
// code. Without it no labels are made.
std::function<QObject*(QWidget* base, int kind, const QString& text)>& containerLabelCreator();
// The smallest picture size in millimetres at the current zoom (25 design pixels, to 0.01 mm).
double GetMinImageMiri();
// Re-lays any container out from its millimetres at dpi (the zoom relayout calls it).
bool ContainerLayout(QObject* element, int dpi);
// The container rules of a resize by an edge handle (2, 4, 6, 8): the new bounds from the bounds at
// the start and the travel; the container's millimetre fields follow.
QRect ContainerResizeRect(QObject* element, int handle, TRectI old, int dx, int dy, int dpi);
// The start and the end of a resize of a selected element: a container hides its parts while it is
// dragged and lays them out again at the end.
void ContainerResizeStart(QObject* element);
void ContainerResizeEnd(QObject* element);
// Rebuilds the hints of every part below root.
void ContainerHintsSet(QObject* root);
// A container's width and height in millimetres from its own fields, laid out at 100 % (as the page
// goes to paper), whatever zoom it is shown at. shown: the size the window reports and the paper
// prints; stored: the width and height its document keeps (a contact sheet keeps its film's height).
// False for any other element.
bool ContainerSizeMm(const QObject* element, QSizeF* shown, QSizeF* stored);

// ---------------------------------------------------------------- multi-image frame

TMlImageWW* MlImageCtlNew(QWidget* parent, int x, int y, const ElementHandlers& h);
void LayoutMlImage(TMlImageWW* frame, int dpi, bool redisplay);
// The frame's size and its parts from the millimetres, the frame's position left as it is.
void MlImagePartsLayout(TMlImageWW* frame, int dpi, bool redisplay);
TMlKomaBaseWW* AddMlImageKoma(TMlImageWW* frame, int a, int b, int dpi, int komaNo);
TImageWW* AddMlImageImage(TMlImageWW* frame, TMlKomaBaseWW* outer, TMlKomaBaseWW* inner);
TMlKomaBaseWW* AddMlImageCaption(TMlImageWW* frame, int a, int b, int dpi, int komaNo);
TMlKomaBaseWW* AddMlImageTitle(TMlImageWW* frame, int dpi);
void MlImageKomaRenumber(TMlImageWW* frame);
void DeleteMlImageKomas(TMlImageWW* frame, QStringList* linked, int count);
void MlImageCaptionsFree(TMlImageWW* frame);
QObject* FindMlImageCtl(TMlImageWW* frame, int kind, int komaNo);
TMlKomaBaseWW* FindMlImageKomaAt(TMlImageWW* frame, int kind, int column, int row);
void MlImagePartsShow(TMlImageWW* frame, bool visible);
void MlImageRatioUpdate(TMlImageWW* frame);
void MlImageRatiosUpdate(QObject* root);
// A resize of the frame to s pixels on one side: updates the picture size and returns the frame size.
QSize CalcMlImageResize(TMlImageWW* frame, int s, bool height, int dpi);
QSize GetMlImageMinSize(TMlImageWW* frame, int dpi);

void MlImageCountSet(QObject* root, int hCnt, int vCnt, QStringList* linked = nullptr);
void MlImageSizeMiriSet(QObject* root, double widthMiri, double heightMiri);
void MlImageKousiFlgSet(QObject* root, bool on);
void MlImageKousiMiriSet(QObject* root, double mm);
void MlImageKomaWakuFlgSet(QObject* root, bool on);
void MlImageKomaWakuMiriSet(QObject* root, double mm);
void MlImageTitleFlgSet(QObject* root, bool on);
void MlImageTitleIchiSet(QObject* root, int ichi);
void MlImageTitleMiriSet(QObject* root, double mm);
void MlImageCaptionFlgSet(QObject* root, bool on);
void MlImageCaptionIchiSet(QObject* root, int ichi);
void MlImageCaptionMiriSet(QObject* root, double mm);
void MlImageKousiColorSet(QObject* root, TColor c);
void MlImageKomaColorSet(QObject* root, TColor c);
void MlImageKomaWakuColorSet(QObject* root, TColor c);
void MlImageCaptionColorSet(QObject* root, TColor c);
void MlImageTitleColorSet(QObject* root, TColor c);

// Merging: mode 1 plain, mode 2 keeping the lattice. True when a merge was made.
bool KomaRenketu(TMlImageWW* frame, int mode, int dpi);
bool KomaRenketu2(TMlImageWW* frame, int dpi);
void KomaRenNoReplace(TMlImageWW* frame, int oldGroup, int newRenNo, int dpi, int newRenNo2);
void KomaKaijyo(TMlImageWW* frame, int dpi);
void MlImageMergesClear(TMlImageWW* frame, int dpi);
bool CalcMlImageMergeRect(TMlImageWW* frame, QRect& rect, int kind, int& minColumn, int& minRow);
void SelectMlImageKomasInRect(TMlImageWW* frame, const QRect& rect, int kind);
void SelectMlImageKomaImages(TMlImageWW* frame);
TMlKomaBaseWW* FindMlImageGroupTopLeft(TMlImageWW* frame, int kind, int group);
TMlKomaBaseWW* FindMlImageKoma(TMlImageWW* frame, int group);
bool HasMlImageMerge(TMlImageWW* frame);
bool HasSelectedMlImageMerge(TMlImageWW* frame);
int CountSelectedMlImageKomas(TMlImageWW* frame, int kind);
void MlImageMergedToBack(TMlImageWW* frame);
// Fills cells from cell number first on with the files of the list from position pos; returns the
// position after the last file tried.
int LoadMlImageImages(TMlImageWW* frame, const QStringList& files, int first, int pos);
void MlImageImagesClear(QObject* root);

// ---------------------------------------------------------------- contact sheet

TContactWW* ContactCtlNew(QWidget* parent, int x, int y, const ElementHandlers& h);
void LayoutContact(TContactWW* sheet, int dpi, bool redisplay);
void ContactPartsLayout(TContactWW* sheet, int dpi, bool redisplay);
void ContactHeightApply(TContactWW* sheet, int dpi);
// The sheet's pixel size at dpi for a film filmMm high.
QSize ContactSheetSize(const TContactWW* sheet, int dpi, double filmMm);
TMlKomaBaseWW* AddContactKoma(TContactWW* sheet, TColor colour, int filmType, int komaNo, int dpi);
TImageWW* AddContactImage(TContactWW* sheet, TMlKomaBaseWW* cell);
void DeleteContactKomas(TContactWW* sheet, int oldCount, int count, QStringList* linked);
QObject* FindContactCtl(TContactWW* sheet, int kind, int komaNo);
int LoadContactImages(TContactWW* sheet, const QStringList& files, int first, int pos);
void ContactImagesClear(QObject* root);
void ContactKomasShow(TContactWW* sheet, bool visible);
int GetMaxContactEndKomaNo(QObject* root, int current);
void SelectContactKomas(TContactWW* sheet, int kind, int first, int last);
QSize GetContactMinSize(TContactWW* sheet, int dpi);
// The sheet's cells by film type at dpi: how many of each type 10 to 16 (index type - 10) and of type
// 99, and the summed pixel widths of the type-99 cells (each as wide as its own ratio makes it).
struct ContactFilmTypeCounts {
    std::array<int, 7> standard{};
    int own = 0;
    int ownWidth = 0;
};
ContactFilmTypeCounts CountContactFilmTypes(TContactWW* sheet, int dpi);
// For a state of 2 or more, the move handles of the sheet's selected cells (kind 210) or cell
// pictures (kind 251) take that state's colour.
void ContactKomaHandleColorSet(TContactWW* sheet, int kind, int state);
QSize GetContactMaxSize(TContactWW* sheet, int dpi);
QRect CalcContactResizeBounds(TContactWW* sheet, int s, bool height, int dpi);
// The sheet's EndKomaNo and EndParfolationCnt from its film at the design resolution.
void ContactEndNumbersUpdate(TContactWW* sheet);

void ContactKomaCntSet(QObject* root, int count, QStringList* linked = nullptr);
void ContactBaseColorSet(QObject* root, TColor c);
void ContactWakuColorSet(QObject* root, TColor c);
void ContactStartKomaNoSet(QObject* root, int n);
void ContactFilmNameSet(QObject* root, const QString& name);
void ContactInjiModeSet(QObject* root, int mode);
void ContactKomaKankakuSet(QObject* root, bool on);
void ContactKomaColorSet(QObject* root, TColor c);
void ContactFontColorSet(QObject* root, TColor c);
void ContactKomaWakuPrintSet(QObject* root, bool on);
void ContactFilmTypeAllSet(TContactWW* sheet, int type);
void ContactKomaFilmTypeSet(TContactWW* sheet, TMlKomaBaseWW* cell, int type);

// Numbering across the page: mode 0 every sheet, 1 the selected ones; ordered by (top, name).
QList<TContactWW*> ContactListBuild(int mode);
int ContactNumbersRebuild(int mode);
void ContactNumbersRenumber(int start, int mode);
void ContactCtlsRepaint(QObject* container);

// ---------------------------------------------------------------- photo frame

TPhoto* PhotoCtlNew(QWidget* parent, int x, int y, const ElementHandlers& h);
TPhoto* PhotoCtlFromImage(QWidget* parent, TImageWW* picture, int x, int y);
TMlKomaBaseWW* AddPhotoKoma(TPhoto* photo, int dpi);
TMlKomaBaseWW* AddPhotoCaption(TPhoto* photo, int dpi);
void PhotoCaptionFree(TPhoto* photo);
QSize CalcPhotoSize(TPhoto* photo, int dpi);
// The frame's pixel size at 100 %.
QSize CalcPhotoSize100(TPhoto* photo);
// The frame's size in millimetres from its cell, border and caption.
QSizeF PhotoFrameMm(const TPhoto* photo);
void LayoutPhoto(TPhoto* photo, int dpi, bool redisplay, bool zoomRelayout);
void PhotoPartsLayout(TPhoto* photo, int dpi, bool redisplay, bool zoomRelayout);
QSize CalcPhotoResize(TPhoto* photo, int s, bool height, bool keepRatio, int dpi);
QSize CalcPhotoLimitSize(TPhoto* photo, bool max, int dpi);
// A resize of the frame by an edge handle (2, 4, 6, 8) from its bounds at the start of the drag and
// the travel: the new bounds; the cell and caption are placed again. In trimming mode the frame
// never reaches past its picture, and a frame resized by its left or top edge moves its picture
// along so that the picture stays where it is on the page.
QRect PhotoResizeRect(TPhoto* photo, int handle, TRectI old, int dx, int dy, int dpi);
void FitPhotoToImage(TPhoto* photo, int dpi);
void RotatePhotoImage(TPhoto* photo, int angle, bool mirrorX, bool mirrorY);
int LoadPhotoImage(TPhoto* photo, const QStringList& files, int pos);
void PhotoImageClear(TPhoto* photo);
uint32_t GetPhotoImageHandle(TPhoto* photo);
double GetPhotoImageRatio(TPhoto* photo);
QObject* FindPhotoCtl(TPhoto* photo, int kind);
void PhotoKomaRatioUpdate(TPhoto* photo);
// The height / width a resize of the frame's cell keeps: the photo's own when the cell has the photo's
// shape (its sides to the hundredth of a millimetre), else the cell's.
double PhotoCellRatio(TPhoto* photo);
void PhotoKomasShow(TPhoto* photo, bool visible);
// Resets a cell's trimming: offsets and remembered sizes 0, the picture fitted again.
void TrimResetCell(TMlKomaBaseWW* cell);
// No trimming for every selected photo frame below parent: the frame takes its picture's shape
// again (FitPhotoToImage), stays selected with its handle in the plain colour, and its picture is
// fitted into the cell.
void TrimResetAll(QObject* parent);

void PhotoKomaSizeMiriSet(QObject* root, double widthMiri, double heightMiri);
void PhotoFuchiFlgSet(QObject* root, bool on);
void PhotoFuchiMiriSet(QObject* root, double mm);
void PhotoFuchiColorSet(QObject* root, TColor c);
void PhotoCaptionFlgSet(QObject* root, bool on);
void PhotoCaptionIchiSet(QObject* root, int ichi);
void PhotoCaptionMiriSet(QObject* root, double mm);
void PhotoCaptionColorSet(QObject* root, TColor c);

// ---------------------------------------------------------------- turning and shadows

// Turns the selected pictures below parent (a photo frame's photo with its frame); each picture on
// its own through ImageCtlRotate (pictures/turnshadow.h).
void ImageCtlRotateSelected(QObject* parent, int angle, bool mirrorX, bool mirrorY);

// ---------------------------------------------------------------- pictures in cells

// Lays a cell's picture out again after the cell changed size.
void PictureFitToCell(QObject* cell);
// The cell offsets of a container's pictures (photo frames, contact sheets, multi-image frames).
void PictureOffsetsSave(QObject* container);
// Clears the photos of every selected picture and picture holder on the page.
void ImageClearAll();

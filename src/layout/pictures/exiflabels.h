#pragma once
// Exif labels: text labels that show chosen Exif items of one picture. Their texts are rebuilt from
// the picture's own Exif records (ImageExif, ImageExifTitle) whenever the picture, the label's link
// or the Exif display settings change; the titles are always taken from the picture's record, never
// from the shared ExifTitles.
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include "exif/exiftypes.h"
#include "layout/page/labelbox.h"
#include "layout/page/newelement.h"

class QObject;
class QWidget;
class TImageWW;
class TLabelNW;

// The separator of an ExifItem list and the markers of a one-line label.
inline constexpr char kExifFieldSep[] = "~^";
inline constexpr char kExifMultiMarker[] = "MULCHEXIF";
inline constexpr char kExifWidthTitle[] = "WIDTHTITLE";

// The title and the formatted value of an item for the maker group of rec (NIKON ... FUJIFILM by
// name, NON_EXIF the no-Exif list, any other the standard list). fallbackGroup stands for an empty
// maker group.
QString exifLabelTitle(const TExif& rec, const TExifTitle& titles, const QString& key, const QString& fallbackGroup = {});
QString exifLabelValue(const TExif& rec, const QString& key, const QString& fallbackGroup = {});

// Rebuilt texts. A maker group outside the nine gives the empty text.
QString exifMultiLabelText(const QString& exifItem, const TExif& rec, const TExifTitle& titles);
QString exifSingleLabelText(const QString& key, bool title, const TExif& rec, const TExifTitle& titles);
// The ExifItem of a one-line label over keys, with or without titles.
QString exifMultiItem(const QStringList& keys, bool titles);
// The keys of a one-line label's ExifItem.
QStringList exifMultiItemKeys(const QString& exifItem);
// The text of a new one-line label: items joined by " ", each "title: value" with titles (title
// part only when there is a title; items with neither skipped), else the value alone.
QString exifOneLineText(const QStringList& keys, bool titles, const TExif& rec, const TExifTitle& titles_,
                        const QString& fallbackGroup);

void ExifLabelMultiRebuild(TLabelNW* label, const TImageWW* picture);
void ExifLabelSingleRebuild(TLabelNW* label, const TImageWW* picture);
void ExifLabelsRefresh(QObject* parent, const TImageWW* picture);
void ExifLabelsRefreshAll(QObject* parent);
void ExifValueLabelsClear(QObject* parent, const TImageWW* picture);
void ExifLabelsRelink(QObject* parent, const TImageWW* picture);
// Links one Exif label to picture and rebuilds its text from the picture's records (one-line or
// single-item form); its former link is forgotten.
void ExifLabelLinkTo(TLabelNW* label, const TImageWW* picture);
TImageWW* ExifLinkImageFind(QObject* parent);
void ExifLabelsLink();
bool ExifLabelExists(QObject* parent, bool found);
void LensNameLabelSet(QObject* parent, const QString& lensName, const QString& pictureName);
// Every label below parent whose ExifItem is not empty.
QList<TLabelNW*> ExifLabelsBelow(QObject* parent);

// Sets the picture loader's hook so that a picture's Exif labels follow its photo.
void InstallExifLabelHooks();

// Creation of Exif labels. Widths in pixels.
struct ExifLabelStyle {
    bool titleOn = true;
    bool oneLine = false;
    bool underline = true;
    TColor titleFont{0}, titleBack{0xff8080};
    bool titleTransparent = true;
    TColor valueFont{0}, valueBack{0xc0c0c0};
    bool valueTransparent = true;
    TColor labelFont{0};
    static ExifLabelStyle fromSettings();
};
// Where the two labels of an item go in parent. In an element (a picture, a cell, a caption or title
// base), which clips them: the value beside its title as long as both fit from x to the right edge
// of what the element shows of itself (its picture cropped by its cell), else under its title;
// neither runs past that edge, and a value wider than its room wraps there and its label grows down
// to hold every line (LabelHoldWrappedText). On the design base the widths are kept as given, the
// value beside its title.
struct ExifPairPlace {
    bool under = false;  // the value stands under its title
    int titleWidth = 0, valueWidth = 0;
};
inline constexpr int kExifMinRoom = kLabelMinRoom;  // pixels: less room than this is left as it is
ExifPairPlace exifPairPlace(const QWidget* parent, int x, bool titleOn, int titleWidth, int valueWidth);
// A label's width from x within parent, by the same rule.
int exifLabelWidthIn(const QWidget* parent, int x, int width);
// One title label (when titles are on) and one value label at (x, y) in parent (the value beside or
// under its title, exifPairPlace); y moves to the pair's bottom + 2, x stays. Returns the
// labels made (1 or 2).
int ExifLabelCreate(QWidget* parent, const ExifLabelStyle& st, int valueWidth, int titleWidth, const QString& key,
                    const QString& pictureName, const QString& title, const QString& value, int& y, int& x,
                    const ElementHandlers& h, QList<TLabelNW*>* made = nullptr);
// Whether the labels of picture made in parent are kept inside what parent shows of itself
// (labelClipBox): parent is the picture, an element it lies in (its cell, its photo frame) or the
// caption base of its own cell or photo frame. Not on the design base, nor in a frame, a contact
// sheet, a frame's title base or another element that takes the labels of several cells, each
// block at its own cell's distance from the drop point.
bool exifBlockKeptIn(const QWidget* parent, const TImageWW* picture);
// Where a block of labels block pixels large, meant to start at `at`, starts in box: moved left and
// up as far as it needs to lie inside the box, never past the box's top-left corner.
QPoint exifBlockStart(const QRect& box, QPoint at, QSize block);
// One label pair per key from picture's records, starting at `at`. Values are valueWidth wide, or
// with valueFromText each as wide as its own text (the auto-width rule). Where parent keeps the
// labels inside itself (exifBlockKeptIn), the pairs are laid out as a block: each value beside its
// title unless the two are wider together than the box, then under it; no label wider than the box
// (a longer value wraps at its words); the block moved left and up from `at` as far as it needs to
// lie inside the box (a block taller than the box by the spare room of its wrapped labels alone is
// given the room their lines need, labelLeastHeightShowingLines); cutItems receives the keys of the
// items whose labels still run below the box. Elsewhere each pair is placed by ExifLabelCreate from
// `at` down.
int ExifLabelCreate_KoumokuList(QWidget* parent, const ExifLabelStyle& st, const QStringList& keys,
                                const TImageWW* picture, const QString& fallbackGroup, int valueWidth,
                                int titleWidth, QPoint at, const ElementHandlers& h, QList<TLabelNW*>* made = nullptr,
                                bool valueFromText = false, QStringList* cutItems = nullptr);
// One label for all keys. widthFromText: the label is 1.07 times its text wide (auto width); else
// fixedWidth (pixels). Kept inside parent as a block of pairs is (cutItems receives the keys of the
// items on its lines below the box). Returns the label.
TLabelNW* ExifLabelCreate_KoumokuList_Gyou(QWidget* parent, const ExifLabelStyle& st, const QStringList& keys,
                                           const TImageWW* picture, const QString& fallbackGroup, bool widthFromText,
                                           int fixedWidth, QPoint at, const ElementHandlers& h,
                                           QStringList* cutItems = nullptr);

// The Exif blocks below root, noted before a change that may give the elements holding them another
// shape or place under their cells (a contact sheet's aspect, a frame's cells, a photo frame turned
// or resized, a photo trimmed in its cell): each picture's labels on a cell's picture or in a caption
// base, with the box that element shows of itself (labelClipBox). After the change, restore() puts
// every block whose box changed back where it stood in its box, moved left and up as far as it needs
// to fit as the Exif tool places it; a block wider than its box now is laid out again for it as the
// tool lays one out (a value under its title where the two no longer stand side by side, no label
// wider than the box, a longer text wrapped). It returns the keys of the items that still run out
// of their boxes, each once.
class ExifBlocksKeeper {
public:
    explicit ExifBlocksKeeper(QObject* root);
    QStringList restore();

private:
    struct Noted {
        QPointer<TLabelNW> label;
        QRect rect;  // in its parent's pixels
    };
    struct Block {
        QPointer<QWidget> parent;
        QString picture;
        QRect box;
        QList<Noted> labels;
    };
    QList<Block> m_blocks;
};
// Auto widths from the widest " text " of titles and values (at least 20 pixels each), scaled by
// 1.05 (titles) and 1.2 (values) and rounded up to the 4-pixel grid, in the pixels of 100 % (the
// texts measured at every zoom of the window), then in the current zoom's pixels.
void ExifLabelAutoSizeFrom(const QStringList& titles, const QStringList& values, int* titleWidth, int* valueWidth);
// The auto width rule on measured widths.
int exifAutoWidth(int measured, double factor);

// Whether Exif labels may be dropped on target, by the current element: a picture, a photo frame,
// a contact sheet or a multi-image frame each take them only inside their own family.
bool Exif_CheckD_D(QObject* target);
// The pictures an element to label stands for: a picture itself, a photo frame's picture, the cell
// pictures of a contact sheet or multi-image frame by cell number.
QList<TImageWW*> ExifPicturesOf(QObject* element);

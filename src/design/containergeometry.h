#pragma once
// Geometry of the three containers (multi-image frame, contact sheet, photo frame) as plain
// functions over plain values, so that layout, painting, printing and the tests share one rule.
//
// Rounding: every pixel value is rounded to the nearest integer with an exact half going to the
// even neighbour (vcl::roundHalfEven, MmToPixels); millimetre values rounded "to 0.01 mm" use the
// same half-to-even rule on the hundredths (roundMm2); sizes that the rules truncate use vcl::trunc.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace cgeo {

// A millimetre value rounded to two decimals, an exact half going to the even hundredth.
double roundMm2(double mm);
// The design resolution at a zoom (percent) for a screen resolution: Round(ppi x zoom / 100).
int designDpiAt(int screenPpi, int zoom);
// The smallest picture size in millimetres: 25 x zoom / 100 design pixels, rounded to 0.01 mm.
double minImageMiri(int screenPpi, int zoom);
// A text label centred in a base: Round(120 x zoom / 100) x Round(20 x zoom / 100), each side
// reduced to the base's when the base is smaller (then placed at 0 on that axis).
QRect labelRectInBase(QSize base, int zoom);

// ---------------------------------------------------------------- multi-image frame

struct MlImageParams {
    int hCnt = 2, vCnt = 2;
    bool kousiFlg = true;
    double kousiMiri = 1;
    bool komaWakuFlg = true;
    double komaWakuMiri = 1;
    double imageWidthMiri = 60, imageHeightMiri = 40;
    bool titleFlg = false;
    double titleMiri = 10;
    bool titleWakuFlg = true;
    int titleIchi = 0;
    bool captionFlg = false;
    double captionMiri = 10;
    int captionIchi = 0;
    double imageRatio = 40.0 / 60.0;
};

// The pixel sizes of a frame at dpi.
struct MlImagePx {
    int T = 0, C = 0, L = 0, F = 0, IW = 0, IH = 0;
    int CW = 0, CH = 0;   // outer cell
    int TB = 0, TO = 0;   // title band and the grid's offset below a title above it
    int n = 0, m = 0;
    bool side = false;       // captions right or left of the cells
    bool topBottom = false;  // captions above or below the cells
};
MlImagePx mlImagePixels(const MlImageParams& p, int dpi);

QSize mlImageSize(const MlImageParams& p, int dpi);
QPoint mlImagePitch(const MlImageParams& p, int dpi);
// The title base; an empty rectangle without a title.
QRect mlImageTitleRect(const MlImageParams& p, int dpi);
// The outer cell base of row g, column r; a merged group's top-left cell spans h columns, v rows.
QRect mlImageOuterRect(const MlImageParams& p, int dpi, int g, int r, int h = 1, int v = 1);
// The inner base inside an outer base of the size.
QRect mlImageInnerRect(const MlImageParams& p, int dpi, QSize outer);
QRect mlImageCaptionRect(const MlImageParams& p, int dpi, int g, int r, int h = 1, int v = 1);
// Lattice pieces of a lattice-keeping group whose top-left cell is at row g0, column r0, spanning
// h columns and v rows: the vertical piece after column r, the horizontal piece below row g.
QRect mlImageLatticeV(const MlImageParams& p, int dpi, int r, int g0, int v);
QRect mlImageLatticeH(const MlImageParams& p, int dpi, int g, int r0, int h);
// The group's size in cells for a merged pixel size: the smallest k from 1 to the count whose span
// reaches the size; 0 when none does.
int mlImageSpanColumns(const MlImageParams& p, int dpi, int width);
int mlImageSpanRows(const MlImageParams& p, int dpi, int height);

// Smallest and largest picture area in pixels at a zoom, with or without the cell aspect lock.
QSize mlImageMinPicture(const MlImageParams& p, int zoom, bool lock);
QSize mlImageMaxPicture(const MlImageParams& p, int dpi, bool lock);
QSize mlImageMinSize(const MlImageParams& p, int dpi, int zoom, bool lock);
// The largest area of all pictures of a frame together, in square millimetres.
constexpr double kMlImageAreaLimit = 4000000.0;
// A resize of the frame to s pixels on one side: the new picture size (unchanged when the area limit
// would be exceeded) and the frame's size. minMiri is the smallest picture size (minImageMiri).
struct MlImageResize {
    double imageWidthMiri = 0, imageHeightMiri = 0;
    QSize size;
    bool refused = false;  // the area limit kept the old sizes
};
MlImageResize mlImageResize(const MlImageParams& p, int dpi, int zoom, int s, bool height, bool lock, double minMiri);

// ---------------------------------------------------------------- contact sheet

// The width-to-height ratio of a film type; codes outside the table read as type 10 (1.5).
double filmTypeRatio(int type);
bool isKnownFilmType(int type);

// One cell as the geometry needs it; found false for a number without a cell.
struct ContactCell {
    bool found = true;
    int aspect = 10;
    double aspect2 = 1.5;
};
struct ContactGeometry {
    double H = 0, I = 0, b = 0;  // film height, image height, band
    int G = 1;                   // gap
    std::vector<double> widths;  // per cell (KomaNo order), 0 for a cell that was not found
    double total = 0;
};
ContactGeometry contactGeometry(const std::vector<ContactCell>& cells, int dpi, double filmHeightMiri);
// The rectangle of cell n in the sheet.
QRect contactCellRect(const ContactGeometry& g, int n);
// The sheet's pixel size: Round(total) x Round(H), one pixel wider than the last cell when that
// cell reaches the width.
QSize contactSheetSize(const ContactGeometry& g);
// Sizes of the sheet for the smallest and largest film (images of minMiri and of 200 mm).
QSize contactMinSize(const std::vector<ContactCell>& cells, int dpi, double minMiri);
QSize contactMaxSize(const std::vector<ContactCell>& cells, int dpi);
// Bounds for a resize to newSize on one side, keeping the old rectangle's height-to-width ratio.
QRect contactResizeBounds(QRect old, int newSize, bool height, QSize minSize, QSize maxSize);

// The perforations of the film across a target w pixels wide.
struct Perforations {
    int pw = 0, pitch = 0, pg = 0, corner = 1;
    std::vector<int> lefts;  // left edges, relative to the film's left
};
Perforations contactPerforations(const ContactGeometry& g, int width);
// The numbers that follow the perforations: where each is centred (relative to the film's left) and
// which number it is, and the numbering state that follows the sheet.
struct PerforationNumbers {
    std::vector<std::pair<double, int>> marks;  // centre x, number
    int endKomaNo = -1;
    int endParfolationCnt = 0;
};
PerforationNumbers contactPerforationNumbers(const ContactGeometry& g, int width, int startKomaNo,
                                             int startParfolationNo);

// ---------------------------------------------------------------- photo frame

struct PhotoParams {
    double komaWidthMiri = 120, komaHeightMiri = 80;
    bool fuchiFlg = false;
    double fuchiMiri = 1;
    bool captionFlg = false;
    double captionMiri = 10;
    int captionIchi = 0;
    bool captionFuchiFlg = false;
};
struct PhotoPx {
    int B = 0, Cp = 0, KW = 0, KH = 0, E = 0;
    bool side = false;  // caption right or left
};
// minCell: the smallest cell size (photoCellLimit with max false).
PhotoPx photoPixels(const PhotoParams& p, int dpi, QSize minCell);
QSize photoSize(const PhotoPx& x, int captionIchi);
QRect photoKomaRect(const PhotoPx& x, int captionIchi);
QRect photoCaptionRect(const PhotoPx& x, int captionIchi, bool captionFuchiFlg);
// Smallest (max false) or largest cell in pixels; q = height / width, hasImage from the picture.
QSize photoCellLimit(bool max, double q, bool hasImage, int dpi, int zoom);
// The frame size with the smallest or largest cell.
QSize photoLimitSize(const PhotoPx& x, int captionIchi, QSize cell);
// Resize to s pixels on one side. applyRatio: the picture holds an image and (trimming is off or the
// caller keeps the ratio); q the ratio chosen. Limits in millimetres. Returns the new cell size.
struct PhotoResize {
    double komaWidthMiri = 0, komaHeightMiri = 0;
};
PhotoResize photoResize(const PhotoParams& p, const PhotoPx& x, int dpi, int s, bool height, bool applyRatio, double q,
                        double minMiri, QSizeF maxMiri);

// ---------------------------------------------------------------- rotation

// A picture's turn and mirror state in its normal form.
struct TurnState {
    int rotate = 0;  // hundredths of a degree, counter-clockwise
    bool turnX = false, turnY = false;
    bool operator==(const TurnState&) const = default;
};
// The state after turning by a (hundredths of a degree, counter-clockwise) or mirroring left-right
// (x) or top-bottom (y), brought to the normal form.
TurnState turnNormalised(TurnState s, int a, bool x, bool y);

// ---------------------------------------------------------------- drop shadow

// The shadow of an element: offset (5, 5), Round(width x 1.03) x Round(height x 1.05).
QRect shadowRect(QRect element);

} // namespace cgeo

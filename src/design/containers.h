#pragma once
// The three containers: the multi-image frame (a grid of cells with lattice, frame bands, title and
// captions), the contact sheet (a strip of film with perforations and frame numbers) and the photo
// frame (one picture in a border, with an optional caption). Their parts are TMlKomaBaseWW cells
// holding TImageWW pictures. This file holds their data and their painters; building, laying out
// and editing them is done by the editing layer.
//
// Painting never changes the document: the contact sheet's numbering state (EndKomaNo,
// EndParfolationCnt) is computed by the editing layer when the sheet is laid out or renumbered.
#include <QPointer>
#include <vector>

#include "design/containergeometry.h"
#include "design/designcontrol.h"

class TMlImageWW : public TPaintBoxWW {
    Q_OBJECT
public:
    explicit TMlImageWW(QWidget* parent = nullptr);

    int ImageHCnt = 2, ImageVCnt = 2;
    int ImageSetMuki = 0;
    bool KousiFlg = true;
    double KousiMiri = 1;
    TColor KousiColor{0x000000};
    bool KomaWakuFlg = true;
    double KomaWakuMiri = 1;
    TColor KomaWakuColor{0xFFFFFF};
    TColor KomaColor{0xFFFFFF};
    double ImageWidthMiri = 60, ImageHeightMiri = 40;
    double ImageRatio = 40.0 / 60.0;
    bool TitleFlg = false;
    double TitleMiri = 10;
    bool TitleWakuFlg = true;
    int TitleIchi = 0;
    TColor TitleColor{0xFFFFFF};
    bool CaptionFlg = false;
    double CaptionMiri = 10;
    int CaptionIchi = 0;
    TColor CaptionColor{0xFFFFFF};
    QPointer<TMlKomaBaseWW> LeftTopCtl;
    int RenCnt = 0;

    cgeo::MlImageParams params() const;
};

class TContactWW : public TPaintBoxWW {
    Q_OBJECT
    // Read by the cells when they paint their frames.
    Q_PROPERTY(uint WakuColor READ wakuColorValue)
    Q_PROPERTY(bool KomaWakuPrint READ komaWakuPrint)
public:
    explicit TContactWW(QWidget* parent = nullptr);

    int FilmType = 0;
    int KomaCnt = 1;
    TColor BaseColor{0x000000};
    TColor WakuColor{0x000000};
    QString FilmName;
    TColor KomaColor{0x000000};
    QString FontName;
    TColor FontColor{0xFFFFFF};
    int InjiMode = 3;
    bool KomaWakuPrint = true;
    bool KomaKankaku = true;
    int StartKomaNo = 1;
    int EndKomaNo = -1;
    int StartParfolationNo = 0;
    int EndParfolationCnt = 0;

    uint wakuColorValue() const { return WakuColor.value; }
    bool komaWakuPrint() const { return KomaWakuPrint; }

    void Paint(QPainter& p) override;
};

class TPhoto : public TPaintBoxWW {
    Q_OBJECT
public:
    explicit TPhoto(QWidget* parent = nullptr);

    double KomaWidthMiri = 120, KomaHeightMiri = 80;
    double KomaRatio = 80.0 / 120.0;
    bool FuchiFlg = false;
    double FuchiTopMiri = 1, FuchiBottomMiri = 1, FuchiRightMiri = 1, FuchiLeftMiri = 1;
    TColor FuchiColor{0x000000};
    bool CaptionFlg = false;
    double CaptionMiri = 10;
    int CaptionIchi = 0;
    bool CaptionFuchiFlg = false;
    TColor CaptionColor{0xFFFFFF};

    cgeo::PhotoParams params() const;
    void Paint(QPainter& p) override;
};

// The direct child cells (kind 210) of a sheet by cell number, nullptr where a number has no cell.
std::vector<TMlKomaBaseWW*> contactCellsOf(const TContactWW* sheet);
// The cells as the film geometry needs them.
std::vector<cgeo::ContactCell> contactGeometryCells(const TContactWW* sheet);
// The numbering state the sheet's film gives at dpi: where the numbers fall and how the following
// sheet goes on.
cgeo::PerforationNumbers contactNumbersAt(const TContactWW* sheet, int dpi);

// Draws the film of a sheet: on the sheet's own canvas (target empty: the client area at the design
// resolution) or on any other canvas, where target is the sheet's rectangle there and dpi its
// resolution. With drawCells the cells' backgrounds and frames are drawn as well (for a canvas on
// which the cells do not paint themselves). The face of the markings is the contact font setting.
void DrawContactFilm(const TContactWW* sheet, QPainter& p, QRect target, int dpi, bool drawCells);

// Draws a multi-image frame or a photo frame from its millimetres at dpi with its top-left corner at
// origin: lattice, frame bands, cell backgrounds, title and caption bands (merged groups as laid
// out). picture, when given, draws each visible cell's picture into its cell's rectangle.
using CellPicturePainter = std::function<void(QPainter&, const TImageWW*, const QRect&)>;
void DrawMlImageFrame(const TMlImageWW* frame, QPainter& p, QPoint origin, int dpi, const CellPicturePainter& picture = {});
void DrawPhotoFrame(const TPhoto* photo, QPainter& p, QPoint origin, int dpi, const CellPicturePainter& picture = {});
// The contact sheet's cells at dpi (the film itself is drawn by DrawContactFilm): their rectangles on
// the design base scaled to dpi, origin being the sheet's corner on the target.
void DrawContactCells(const TContactWW* sheet, QPainter& p, QPoint origin, int dpi, const CellPicturePainter& picture = {});

#pragma once
// The value checks of the container settings pages (multi-image frame, contact sheet, photo frame),
// free of widgets: size limits with and without a kept aspect, the area limit of a multi-image
// frame, and whole-number fields with their ranges. Millimetres are shown with two decimals, "."
// and no grouping, whatever the locale.
#include <QString>

namespace cpage {

struct SizeLimits {
    double minW = 0, minH = 0, maxW = 0, maxH = 0;
};
struct SizePair {
    double w = 0, h = 0;
};

// Multi-image frame cells: between m and 300 mm; with the lock the aspect r = height / width is kept.
SizeLimits mlImageSizeLimits(bool lock, double r, double m);
SizePair mlImageHeightCheck(double h, double widthField, bool lock, double r, const SizeLimits& l);
SizePair mlImageWidthCheck(double w, double heightField, bool lock, double r, const SizeLimits& l);
// Rows x columns x width x height within 4,000,000 mm2.
bool mlImageAreaWithin(int rows, int columns, double w, double h);

// Photo-frame cells: between m and 1200 mm; a frame holding a picture keeps the aspect r; its
// komaRatio (>= 1 tall) decides which side the limits are taken on.
SizeLimits photoSizeLimits(bool hasPicture, double komaRatio, double r, double m);
SizePair photoHeightCheck(double h, double widthField, bool hasPicture, double komaRatio, double r, const SizeLimits& l);
SizePair photoWidthCheck(double w, double heightField, bool hasPicture, double komaRatio, double r, const SizeLimits& l);

// A whole-number field: empty gives emptyValue, out of range the nearest limit; corrected tells that
// the user must be told (a beep).
struct IntCheck {
    int value = 0;
    bool corrected = false;
};
IntCheck intFieldCheck(const QString& text, int min, int max, int emptyValue);

// "##0.00": two decimals, no grouping, "." as the decimal point.
QString formatMm(double mm);
// A typed millimetre value ("." as the decimal point; an empty or unreadable field reads as 0).
double parseMm(const QString& text);
// The ratio label's value read back (1 when it is not a positive number).
double parseRatio(const QString& text);

} // namespace cpage

#pragma once
// The size a printed picture is read at: 360 dpi over both of its printed sides, in the file's own
// orientation (before the element's turn and mirror), never more pixels than the photo has.
#include <QSize>

inline constexpr int kPrintPictureDpi = 360;

// photo: the file's width and height; printed: the element's rectangle on a device of dpi dots per
// inch, as shown (after the turn); rotate: the element's turn in 1/100 degree. An empty size when an
// argument is not positive.
QSize PrintPictureLoadSize(const QSize& photo, const QSize& printed, int dpi, int rotate);

// The long side to hand to the decoder so that the decoded picture covers load on both axes; 0 reads
// the photo whole.
int PrintPictureDecodeLongSide(const QSize& photo, const QSize& load);

#pragma once
// What the window tests of Exif labels share: the panel's items ticked, the lines a label draws as
// the window draws them, the status bar's word on items that do not fit, the boxes of a saved page as
// layoutdump lists them and its print as text, and a window case that labels photos dropped from the
// file manager.
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <utility>

#include "mainwindow/exifphotos.h"
#include "mainwindow/windowfixture.h"

class TFrmExifDisplay;
class TLabelNW;

// The text without its blanks and line breaks.
QString whitespaceless(QString s);

// Every item of the panel unticked, then the items of keys ticked in their order.
void tickExifItems(TFrmExifDisplay* panel, const QStringList& keys);

// The lines a label draws on its own canvas, as the window draws it.
QStringList drawnLines(TLabelNW* l);

// The status bar's word on the items whose labels do not fit, for a count.
QString cutMessage(qsizetype items);

// An element of a saved page as layoutdump lists it: its kind, parent and millimetres, and for a
// label its Exif item and the picture it names.
struct DumpedBox {
    int kind = 0;
    QString parent, exifItem, picture;
    QRectF mm;
};
// The elements of a saved page by name, as layoutdump lists them.
QMap<QString, DumpedBox> dumpedBoxes(const QString& saved);

// pdftotext of a printed PDF, in the order drawn (the lines of one label follow each other).
QString pdfText(const QString& pdf);
// The saved page printed by layoutdump through the print path, as text in the order drawn.
QString printedText(const QString& saved);

// A window case that labels photos: the tool bar's Exif options and the panel's items set, photos
// dropped from the file manager onto a picture and the picture clicked.
class ExifLabelWindowTest : public PhotoWindowTest {
protected:
    // The tool bar's Exif options: titles on (unless a case turns them off), a pair per item,
    // measured width; the panel's items of keys ticked.
    void prepareTools(const QStringList& keys, bool titles = true);
    // Photo files dropped from the file manager onto a picture: they fill the cells from there.
    void dropPhotos(QWidget* picture, const QList<std::pair<QString, ExifPhotoSpec>>& photos);
    // A click in the middle of the picture's cell.
    void clickOn(QWidget* picture);
};

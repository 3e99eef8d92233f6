#pragma once
// The page and its layout document: writing the page as layout INI text and packing it with the
// header, printer block, preview and embedded pictures; reading a document or an older text layout
// into a detached page that replaces the page on screen only when it was read whole.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "layout/page/newelement.h"
#include "layout/document/layoutdoc.h"
#include "layout/document/layoutkinds.h"
#include "layout/document/layoutload.h"

class QWidget;

// ---- Writing ----

struct LayoutSaveInput {
    QWidget* designCtl = nullptr;
    QPoint paperOffset;          // the design base's origin in paper-panel coordinates
    int screenPpi = 96;
    int zoom = 100;
    QString programFolder;       // picture paths are stored relative to it
    int kind = layoutdoc::KindLayout;
    layoutdoc::Header header;    // paper, design colour, zoom, contact rotation
    QByteArray printerBlock;     // the current printer's settings block (kind 1 only)
    QImage preview;              // the page preview (scaled to the kind's long side here)
    // Draws the page preview when preview is null and a new one is needed.
    std::function<QImage()> makePreview;
    // The preview of a document read or written before, with its fingerprint
    // (layoutdoc::fingerprintWithoutPreview): a document whose every other byte is the same keeps
    // that preview byte for byte. (Drawn again from the pictures as read back, which their JPEGs
    // change a little, the same page gives a preview of other bytes.)
    QByteArray keptPreview;
    QByteArray keptFingerprint;
    std::function<void(int)> progress;  // advances of the progress bar while writing; may be empty
    // The month every calendar starts from, kept in "Head" as "CalendarYear" and "CalendarMonth";
    // nothing is written unless both are given (a year 1900..2150 and a month 1..12).
    int calendarYear = 0;
    int calendarMonth = 0;
};

// The layout INI text of the page (our form: "[Head]" with the text marker, "ThumbCnt" and the
// calendar month first, then one section per element, parents before their children) and the embedded pictures.
QByteArray WriteLayoutIni(const LayoutSaveInput& in, QList<layoutdoc::Picture>* pictures);
// The whole document file; *fingerprint and *preview (when given) receive the document's
// fingerprint and the preview it holds, to be kept for the next save.
QByteArray BuildLayoutDocument(const LayoutSaveInput& in, QByteArray* fingerprint = nullptr, QByteArray* preview = nullptr);
// Preview long side of a kind (100 pixels for a template, else 160).
int previewLongSide(int kind);
// A JPEG of the image at quality 80, scaled so that its long side is longSide; empty on failure.
QByteArray previewJpeg(const QImage& image, int longSide);

// ---- Reading: layoutload.h ----

struct PageBuildInput {
    QSize designSize;             // size of the design base in pixels
    QPoint paperOffset;
    int screenPpi = 96;
    int zoom = 100;
    bool portrait = true;
    QString programFolder;
    ElementHandlers handlers;
    std::function<void(int)> progress;  // advances of the progress bar while reading; may be empty
};

// Builds every element of the document below a new detached root widget (of designSize). False,
// with *detail, when a section cannot be part of a sound page (a bad or duplicate element name);
// nothing is then left behind.
bool BuildLayoutPage(const LoadedLayout& doc, const PageBuildInput& in, std::unique_ptr<QWidget>* root,
                     int* nameCounter, QStringList* messages, QString* detail);

// Moves the elements of a built page onto the design base, in their order, raises the name counter
// to nameCounter, runs the kinds' steps for a placed page and rebuilds the hints.
void SwapInPage(QWidget* root, QWidget* designCtl, int nameCounter);
// Puts a document read whole onto the design base: its page built at in.zoom (which is made the
// design zoom) on designCtl itself when the base holds no elements (else detached and moved onto
// it), and every element's millimetres noted as its geometry. The window's open and layoutdump both open a document this way, so that the page the
// tool draws is the page the window shows and prints. False, with *detail, as BuildLayoutPage;
// the design base is then left as it was. Once the page is built, the document's sections and
// pictures are let go (the page holds what it needs of them): a large page does not keep both.
bool PlaceLayoutPage(LoadedLayout& doc, const PageBuildInput& in, QWidget* designCtl, QStringList* notes,
                     QString* detail);
// Deletes every element of the design base.
void DeletePageElements(QWidget* designCtl);

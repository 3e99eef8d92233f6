#pragma once
// The preview picture stored in a layout document's header, read without trusting the header:
// every offset and size is checked against the file before anything is read.
#include <QByteArray>
#include <QString>

struct LayoutPreview {
    enum Result { Shown, NoPicture, NotALayout, Damaged, Unreadable };
    Result result = Unreadable;
    QByteArray jpeg;    // the stored JPEG (result Shown)
    QString paperName;  // the paper form name of the header
};

// The layout header is 108 bytes; the preview lies at (printer-block offset + its length) and is
// preview-length bytes long. A size of 0 means no picture; a negative size, a picture that reaches
// past the end of the file or a paper name longer than 50 characters is refused as damaged.
LayoutPreview readLayoutPreview(const QString& path);

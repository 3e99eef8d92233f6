#pragma once
// The pixel size of a document's preview picture, read with libjpeg alone (no GUI library).
#include <QByteArray>
#include <QSize>

// The size the picture decodes to, or an invalid size when it does not decode. The imaging kit's
// rules of a readable JPEG apply: it starts as a JPEG does, a libjpeg warning (truncated or corrupt
// data) counts as an error, it has 1, 3 or 4 components and at most IK_MAX_PIXELS pixels, its data
// can hold its blocks, and a progressive file has at most 1000 scans.
QSize previewSize(const QByteArray& jpeg);

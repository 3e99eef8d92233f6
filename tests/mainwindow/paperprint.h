#pragma once
// What the window prints, looked at as pixels: File > Print to the PDF printer's file, layoutdump's
// print of a saved document, and how far two printed pages differ.
#include <QAction>
#include <QPrinter>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

#include "pixels.h"

#include "mainwindow/window/frmvelmora.h"
#include "testenv.h"

namespace paperprint {

// The dpi printed pages are looked at.
inline constexpr int kLookDpi = 150;

// The dark pixels of img within r (a grey level under below): the ink of a drawing there.
inline int darkPixels(const QImage& img, const QRect& r, int below = 100)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.rect().contains(x, y) && qGray(img.pixel(x, y)) < below)
                ++n;
    return n;
}

// Pixels of a that no pixel of b within one pixel matches (in grey level, to a tolerance for the
// smoothing of edges), and the other way round: what one page has that the other lacks, a pixel of
// rounding apart counted as the same place.
inline int unmatched(const QImage& a, const QImage& b)
{
    auto oneWay = [](const QImage& x, const QImage& y) {
        int n = 0;
        for (int py = 0; py < x.height(); ++py)
            for (int px = 0; px < x.width(); ++px) {
                const int g = qGray(x.pixel(px, py));
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        const int qx = px + dx, qy = py + dy;
                        if (qx >= 0 && qy >= 0 && qx < y.width() && qy < y.height())
                            found = std::abs(qGray(y.pixel(qx, qy)) - g) < 80;
                    }
                if (!found)
                    ++n;
            }
        return n;
    };
    return oneWay(a, b) + oneWay(b, a);
}

// File > Print of the window, answered with the PDF printer's file pdf, rasterised (base names the
// picture left beside it). The window is made active again afterwards, as the user finds it.
inline QImage printedFromMenu(TFrmVelmora& w, const QString& pdf, const QString& base)
{
    testenv::ui().onPrintDialog = [pdf](QPrinter* p) { p->setOutputFileName(pdf); };
    w.MenuSet();
    auto* print = w.comp<QAction>(QStringLiteral("MMenu_File_Print"));
    EXPECT_TRUE(print && print->isEnabled());
    if (print && print->isEnabled())
        print->trigger();
    testenv::ui().onPrintDialog = nullptr;
    EXPECT_TRUE(testenv::ui().boxes.isEmpty())
        << (testenv::ui().boxes.isEmpty() ? std::string() : testenv::ui().boxes.first().text.toStdString());
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    return pixels::rasterisedPdf(pdf, kLookDpi, base);
}

// layoutdump --pdf of a saved document (extra: further arguments), rasterised.
inline QImage dumpedPdf(const QString& doc, const QString& pdf, const QString& base, const QStringList& extra = {})
{
    QProcess p;
    p.start(QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layoutdump"), QStringList{doc, QStringLiteral("--pdf"), pdf} + extra);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "layoutdump: " << p.readAllStandardError().toStdString();
        return {};
    }
    return pixels::rasterisedPdf(pdf, kLookDpi, base);
}

// layoutdump --png of a saved document at dpi; a null image (and a failure) when the tool fails.
inline QImage dumpedPng(const QString& doc, const QString& png, int dpi)
{
    QProcess p;
    p.start(QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layoutdump"), {doc, QStringLiteral("--png"), png, QString::number(dpi)});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        ADD_FAILURE() << "layoutdump: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

} // namespace paperprint

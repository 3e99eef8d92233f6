// The paper is the document's millimetres: a text label goes to paper in the box its millimetres give
// it, as the window shows the page where it was opened and as layoutdump prints it, however much of
// its text the box holds (a label that does not wrap shows what its box holds, a label written down
// keeps its height). Printing or previewing leaves every element of the window in its pixel box, also
// where the window fitted a label to its text at a zoom change.
#include <QAction>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "design/designcontrol.h"
#include "design/labelcontrol.h"
#include "layout/page/designstate.h"
#include "layout/page/labelbox.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/dialogs/frmpreview.h"
#include "mainwindow/exifphotos.h"
#include "mainwindow/paperprint.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "imagingmodule.h"
#include "pixels.h"
#include "testenv.h"

namespace {

// Where the header of a layout document keeps the zoom it was saved at (16 bits, low byte first).
constexpr int kZoomOffset = 84;

class PaperLabelsBase : public PhotoWindowTest {
protected:
    void SetUp() override
    {
        PhotoWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        backToWindow();
    }

    // The labels fixture copied into the case's folder as saved at zoom, opened with File > Open.
    void openFixtureAt(int zoom)
    {
        QFile in(testenv::fixturesDir() + QStringLiteral("/labels.cp2"));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        ASSERT_GT(bytes.size(), kZoomOffset + 1);
        bytes[kZoomOffset] = char(zoom);
        bytes[kZoomOffset + 1] = 0;
        doc = dir.filePath(QStringLiteral("labels.cp2"));
        QFile out(doc);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
        out.close();
        pickerAnswer = doc;
        ASSERT_NO_FATAL_FAILURE(trigger("MMenu_File_ControlsRead"));
        ASSERT_EQ(designState().LayoutFilePath.toStdString(), doc.toStdString());
        ASSERT_EQ(designState().DesignZoom, zoom);
        backToWindow();
        ASSERT_FALSE(w->DesignCtl->findChildren<TLabelNW*>().isEmpty());
    }

    // File > Print to the PDF printer's file; the file's name.
    QString printFromMenu(const QString& name)
    {
        const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
        paperprint::printedFromMenu(*w, pdf, dir.filePath(name));
        return pdf;
    }

    // File > Print preview, closed as soon as it shows.
    void previewAndClose()
    {
        bool shown = false;
        w->previewHook = [&shown](TFrmPreview* p) {
            QTimer::singleShot(0, p, [p, &shown] {
                shown = QTest::qWaitForWindowExposed(p);
                p->reject();
            });
        };
        trigger("MMenu_File_Preview");
        w->previewHook = nullptr;
        EXPECT_TRUE(shown);
        backToWindow();
    }

    // A photo dropped from the file manager onto a free spot of the page, and its picture clicked, so
    // that the Exif panel shows it.
    void dropPhotoOnFreeSpot()
    {
        const QSize room(220, 160);
        QList<QRect> taken;
        for (QObject* c : designChildren(w->DesignCtl))
            if (designProps(c))
                taken << ctlBounds(c).adjusted(-8, -8, 8, 8);
        QPoint spot(-1, -1);
        for (int y = w->DesignCtl->height() - room.height() - 8; y >= 8 && spot.x() < 0; y -= 16)
            for (int x = 8; x + room.width() < w->DesignCtl->width() && spot.x() < 0; x += 16) {
                const QRect r(QPoint(x, y), room);
                if (std::none_of(taken.begin(), taken.end(), [&](const QRect& t) { return t.intersects(r); }))
                    spot = r.topLeft() + QPoint(8, 8);
            }
        ASSERT_GE(spot.x(), 0) << "no free spot on the page";
        QFile f(dir.filePath(QStringLiteral("photo.jpg")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(exifPhotoJpeg(ExifPhotoSpec("Z-9000 Mark II")));
        f.close();
        QMimeData m;
        m.setUrls({QUrl::fromLocalFile(f.fileName())});
        dropOnWindow(paperPoint(w->DesignCtl, spot), &m);
        QList<TImageWW*> pictures = w->DesignCtl->findChildren<TImageWW*>();
        ASSERT_EQ(pictures.size(), 1);
        QWidget* cell = pictures.first()->parentWidget();
        QTest::mouseClick(win, Qt::LeftButton, {}, paperPoint(cell, cell->rect().center()));
        ASSERT_TRUE(w->FrmExifDisplay1 && w->FrmExifDisplay1->TargetControl == pictures.first());
    }

    // File > Exif 情報の印刷 to the PDF printer's file.
    void printExifList(const QString& name)
    {
        const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
        testenv::ui().onPrintDialog = [pdf](QPrinter* p) { p->setOutputFileName(pdf); };
        trigger("MMenu_Fille_Exif_Print");
        testenv::ui().onPrintDialog = nullptr;
        EXPECT_TRUE(testenv::ui().boxes.isEmpty());
        EXPECT_TRUE(QFile::exists(pdf));
        backToWindow();
    }

    // File > プリンターの設定, answered with OK as it opens, nothing changed in it.
    void printerSetupOk()
    {
        bool shown = false;
        testenv::ui().onPrinterSetup = [&shown](QDialog& d) {
            d.show();
            shown = QTest::qWaitForWindowExposed(&d);
            auto* ok = d.findChild<QWidget*>(QStringLiteral("PnlOK"));
            if (!shown || !ok)
                return false;
            QTest::mouseClick(d.windowHandle(), Qt::LeftButton, {}, ok->mapTo(&d, ok->rect().center()));
            return d.result() == QDialog::Accepted;
        };
        trigger("MMenu_File_Printer");
        testenv::ui().onPrinterSetup = nullptr;
        EXPECT_TRUE(shown);
        backToWindow();
    }

    QByteArray save(const QString& name)
    {
        QString saved, error;
        EXPECT_TRUE(SaveLayoutTo(*w, dir.filePath(name), &saved, &error)) << error.toStdString();
        QFile f(saved);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString doc;
};

// The labels of the page, each with its box in the design base's pixels.
QList<std::pair<TLabelNW*, QRect>> labelBoxes(QWidget* designCtl)
{
    QList<std::pair<TLabelNW*, QRect>> out;
    for (TLabelNW* l : designCtl->findChildren<TLabelNW*>())
        if (l->isVisible())
            out.append({l, QRect(ctlParentWidget(l)->mapTo(designCtl, l->geometry().topLeft()), l->geometry().size())});
    return out;
}

// Dark pixels of img within area that lie in none of the rectangles.
int inkOutside(const QImage& img, const QRect& area, const QList<QRect>& boxes)
{
    int n = 0;
    const QRect a = area.intersected(img.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x) {
            if (qGray(img.pixel(x, y)) >= 160)
                continue;
            bool inside = false;
            for (const QRect& b : boxes)
                inside = inside || b.contains(x, y);
            n += !inside;
        }
    return n;
}

// Opened and printed at once, at 100 %: each label prints in its box as the window shows it there,
// and the whole page prints as layoutdump prints the document.
using PaperLabelsTest = PaperLabelsBase;

TEST_F(PaperLabelsTest, OpenedAndPrintedAtOnceEveryLabelPrintsInItsBoxAsTheWindowShowsIt)
{
    ASSERT_NO_FATAL_FAILURE(openFixtureAt(100));
    const QList<std::pair<TLabelNW*, QRect>> labels = labelBoxes(w->DesignCtl);
    // The page holds what the case needs: a label across that does not wrap and whose text is wider
    // than its box, and a label written down whose text is longer than its box.
    bool clippedAcross = false, clippedDown = false;
    for (const auto& [l, r] : labels) {
        const QSize fits = labelFittedSizeAt(l, DesignDpi(), r.size());
        clippedAcross = clippedAcross || (l->TateYokoKbn && !l->WordWrap && fits.width() > r.width() * 3 / 2);
        clippedDown = clippedDown || (!l->TateYokoKbn && fits.height() > r.height() * 3 / 2);
    }
    ASSERT_TRUE(clippedAcross);
    ASSERT_TRUE(clippedDown);
    const QImage screen = w->DesignCtl->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QStringList before = elementBoxes();

    const QString pdf = printFromMenu(QStringLiteral("print"));
    EXPECT_EQ(elementBoxes(), before) << "the window changed with the print";

    // The print at the window's resolution beside the window's own picture: the printable area
    // starts at the design base's offset on the paper.
    const QImage printed = pixels::rasterisedPdf(pdf, DesignDpi(), dir.filePath(QStringLiteral("print96")));
    ASSERT_FALSE(printed.isNull());
    const QPoint offset = w->DesignCtl->mapTo(designState().PaperPanel, QPoint(0, 0));
    QList<QRect> grown;
    for (const auto& [l, r] : labels)
        grown << r.translated(offset).adjusted(-3, -3, 3, 3);
    // Nothing of a label reaches past its box on paper.
    EXPECT_EQ(inkOutside(printed, QRect(offset, w->DesignCtl->size()), grown), 0);
    for (const auto& [l, r] : labels) {
        SCOPED_TRACE(l->caption().left(20).toStdString());
        // The label's text inside its box, without the window's outline of it.
        const QRect inner = r.adjusted(2, 2, -2, -3);
        const QRect s = pixels::inkBox(screen, inner);
        const QRect p = pixels::inkBox(printed, inner.translated(offset)).translated(-offset);
        ASSERT_FALSE(s.isNull());
        ASSERT_FALSE(p.isNull());
        // The printer's font is a little larger than the screen's in proportion (whole pixels at each dpi).
        EXPECT_NEAR(p.left(), s.left(), 6);
        EXPECT_NEAR(p.top(), s.top(), 6);
        EXPECT_NEAR(p.width(), s.width(), 0.08 * s.width() + 4);
        EXPECT_NEAR(p.height(), s.height(), 0.08 * s.height() + 4);
    }

    // The same print as layoutdump's of the document.
    const QImage look = pixels::rasterisedPdf(pdf, paperprint::kLookDpi, dir.filePath(QStringLiteral("print")));
    const QImage tool = paperprint::dumpedPdf(doc, dir.filePath(QStringLiteral("dump.pdf")), dir.filePath(QStringLiteral("dump")));
    ASSERT_FALSE(look.isNull());
    ASSERT_FALSE(tool.isNull());
    ASSERT_EQ(look.size(), tool.size());
    EXPECT_LE(paperprint::unmatched(look, tool), 40);
}

// A page opened at a zoom (and maybe shown at another since) printed, previewed or set up again in
// the printer setup: every element of the window stands in the pixel box it had, a save gives the
// same bytes, and what is printed is layoutdump's print of the document.
enum class Command { Print, Preview, ExifList, SetupThenPrint };

const char* commandName(Command c)
{
    switch (c) {
    case Command::Print: return "print";
    case Command::Preview: return "preview";
    case Command::ExifList: return "exifList";
    case Command::SetupThenPrint: return "setupThenPrint";
    }
    return "?";
}

struct KeepCase {
    int openedAt;
    int shownAt;  // the zoom stepped to before the command; the zoom opened at for none
    Command command;
};

void PrintTo(const KeepCase& c, std::ostream* os)
{
    *os << c.openedAt << "_" << c.shownAt << "_" << commandName(c.command);
}

class PaperLabelsKeepTest : public PaperLabelsBase, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(PaperLabelsKeepTest, TheWindowKeepsEveryPixelBoxAndThePaperIsTheDocument)
{
    const KeepCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openFixtureAt(c.openedAt));
    if (c.shownAt != c.openedAt) {
        ASSERT_NO_FATAL_FAILURE(stepZoomTo(c.shownAt));
    }
    if (c.command == Command::ExifList) {
        ASSERT_NO_FATAL_FAILURE(dropPhotoOnFreeSpot());
    }
    w->ScrollBox1->verticalScrollBar()->setValue(w->ScrollBox1->verticalScrollBar()->maximum() / 2);
    const QStringList before = elementBoxes();
    const int scroll = w->ScrollBox1->verticalScrollBar()->value();
    const QByteArray saved = save(QStringLiteral("before.cp2"));

    QString pdf;
    switch (c.command) {
    case Command::Print:
        pdf = printFromMenu(QStringLiteral("print"));
        break;
    case Command::Preview:
        ASSERT_NO_FATAL_FAILURE(previewAndClose());
        break;
    case Command::ExifList:
        ASSERT_NO_FATAL_FAILURE(printExifList(QStringLiteral("exif")));
        break;
    case Command::SetupThenPrint:
        // OK in the printer setup takes the paper again: every element stands where its millimetres
        // put it, and no label is fitted to its text.
        ASSERT_NO_FATAL_FAILURE(printerSetupOk());
        pdf = printFromMenu(QStringLiteral("print"));
        break;
    }

    EXPECT_EQ(designState().DesignZoom, c.shownAt);
    // After the printer setup a label the window had fitted at a zoom change stands in the box of its
    // millimetres again, as where the page was opened; every other command leaves the window's boxes.
    if (c.command != Command::SetupThenPrint || c.openedAt == c.shownAt) {
        EXPECT_EQ(elementBoxes(), before);
    }
    // (The printer setup shows the paper anew from its top-left corner.)
    if (c.command != Command::SetupThenPrint) {
        EXPECT_EQ(w->ScrollBox1->verticalScrollBar()->value(), scroll);
    }
    EXPECT_TRUE(save(QStringLiteral("after.cp2")) == saved) << "a save after the command differs from one before";
    if (pdf.isEmpty())
        return;
    const QImage look = pixels::rasterisedPdf(pdf, paperprint::kLookDpi, dir.filePath(QStringLiteral("print")));
    const QImage tool = paperprint::dumpedPdf(dir.filePath(QStringLiteral("before.cp2")), dir.filePath(QStringLiteral("dump.pdf")),
                                              dir.filePath(QStringLiteral("dump")));
    ASSERT_FALSE(look.isNull());
    ASSERT_FALSE(tool.isNull());
    ASSERT_EQ(look.size(), tool.size());
    EXPECT_LE(paperprint::unmatched(look, tool), 40);
}

INSTANTIATE_TEST_SUITE_P(Zooms, PaperLabelsKeepTest,
                         ::testing::Values(KeepCase{75, 75, Command::Print}, KeepCase{75, 75, Command::Preview},
                                           KeepCase{50, 50, Command::Print}, KeepCase{125, 125, Command::Print},
                                           KeepCase{75, 100, Command::Print}, KeepCase{100, 50, Command::Print},
                                           KeepCase{100, 125, Command::Preview}, KeepCase{75, 75, Command::ExifList},
                                           KeepCase{100, 100, Command::SetupThenPrint},
                                           KeepCase{50, 50, Command::SetupThenPrint},
                                           KeepCase{100, 50, Command::SetupThenPrint},
                                           KeepCase{75, 125, Command::SetupThenPrint}),
                         [](const ::testing::TestParamInfo<KeepCase>& info) {
                             const KeepCase& c = info.param;
                             return "opened" + std::to_string(c.openedAt) + "_shown" + std::to_string(c.shownAt) + "_" +
                                    commandName(c.command);
                         });

} // namespace

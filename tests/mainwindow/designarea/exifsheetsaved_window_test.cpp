// Exif blocks of a contact sheet stand where the saved page puts them: the Exif tool dropped on the
// first frame of a sheet whose frames hold a Canon and an Olympus photo, at each zoom of the window;
// every label's box in the window before the save is the box its saved millimetres give at that zoom
// (as layoutdump lists them) and the box a fresh window reading the page shows; its text shows whole
// there and breaks at the words the print breaks it at.
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "common/libprint.h"
#include "design/containers.h"
#include "design/labelcontrol.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/page/labelbox.h"
#include "layout/pictures/exiflabels.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/exifphotos.h"
#include "mainwindow/exifwindow.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "platform/gditext.h"
#include "testenv.h"

namespace {

class ExifSheetSavedTest : public ExifLabelWindowTest, public ::testing::WithParamInterface<int> {
protected:
    // A contact sheet made with its tool, the photos dropped from the file manager onto its first
    // frame (they fill the frames from there), the first photo clicked and the Exif tool dropped 2 mm
    // into what its frame shows.
    void sheetWithBlocks(const QList<std::pair<QString, ExifPhotoSpec>>& photos)
    {
        dropTool("BBtnContact", w->DesignCtl, QPoint(40, 40));
        TContactWW* sheet = w->DesignCtl->findChildren<TContactWW*>().value(0);
        ASSERT_TRUE(sheet);
        auto* cell = qobject_cast<TMlKomaBaseWW*>(FindContactCtl(sheet, 210, 0));
        ASSERT_TRUE(cell && cell->KomaImage);
        ASSERT_NO_FATAL_FAILURE(dropPhotos(cell->KomaImage.data(), photos));
        TImageWW* first = cell->KomaImage.data();
        ASSERT_NE(first->hImage, 0u);
        clickOn(first);
        ASSERT_EQ(w->FrmExifDisplay1->TargetControl.data(), first);
        const int in2mm = MmToPixels(DesignDpi(), 2);
        dropTool("BBtnExif", first, labelClipBox(first).topLeft() + QPoint(in2mm, in2mm));
    }
    // Every Exif label of the page by name, with its box in its parent's pixels.
    QMap<QString, QRect> labelBoxes() const
    {
        QMap<QString, QRect> out;
        for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl))
            out.insert(l->objectName(), l->geometry());
        return out;
    }
};

const QList<std::pair<QString, ExifPhotoSpec>> kSheetPhotos = {
    {QStringLiteral("Canon1DmkIII.jpg"), ExifPhotoSpec("Canon EOS-1D Mark III", QSize(150, 100), "Canon", "EF24-70mm f/2.8L USM")},
    {QStringLiteral("Olympus.jpg"), ExifPhotoSpec("E-1", QSize(160, 120), "OLYMPUS IMAGING CORP.", "ZUIKO DIGITAL 14-54mm F2.8-3.5")},
};

TEST_P(ExifSheetSavedTest, EveryLabelStandsWhereTheSavedPagePutsIt)
{
    ASSERT_NO_FATAL_FAILURE(stepZoomTo(GetParam()));
    ASSERT_NO_FATAL_FAILURE(prepareTools({QStringLiteral("SBR"), QStringLiteral("M_MODEL"), QStringLiteral("LZ_NM")}));
    ASSERT_NO_FATAL_FAILURE(sheetWithBlocks(kSheetPhotos));
    const QMap<QString, QRect> shown = labelBoxes();
    ASSERT_EQ(shown.size(), 12);
    QMap<QString, QStringList> linesShown;
    for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl))
        linesShown.insert(l->objectName(), drawnLines(l));

    QString saved, error;
    ASSERT_TRUE(SaveLayoutTo(*w, dir.filePath(QStringLiteral("sheet.cp2")), &saved, &error)) << error.toStdString();
    // The saved millimetres give each label the box the window showed.
    const int dpi = DesignDpi();
    const QMap<QString, DumpedBox> dumped = dumpedBoxes(saved);
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        ASSERT_TRUE(dumped.contains(it.key()));
        const QRectF m = dumped[it.key()].mm;
        EXPECT_EQ(QRect(MmToPixels(dpi, m.left()), MmToPixels(dpi, m.top()), MmToPixels(dpi, m.width()), MmToPixels(dpi, m.height())),
                  it.value());
    }

    // A fresh window reading the page at the same zoom shows the same boxes and lines.
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_NO_FATAL_FAILURE(stepZoomTo(GetParam()));
    ASSERT_TRUE(ControlsRead2(*w, saved));
    ASSERT_EQ(designState().DesignZoom, GetParam());
    const QMap<QString, QRect> read = labelBoxes();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        const QRect r = read.value(it.key());
        EXPECT_EQ(r, it.value()) << it.key().toStdString() << " at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height()
                                 << " was at " << it.value().x() << "," << it.value().y() << " " << it.value().width() << "x"
                                 << it.value().height();
    }
    for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl)) {
        SCOPED_TRACE(l->objectName().toStdString() + " " + l->ExifItem.toStdString());
        EXPECT_EQ(drawnLines(l), linesShown.value(l->objectName()));
    }
}

// The model name of one photo wraps in a frame: the window shows its lines whole, and the print of the
// saved page breaks it at the same words.
TEST_P(ExifSheetSavedTest, AWrappedValueBreaksAtTheWordsOfThePrintAndShowsWhole)
{
    ASSERT_NO_FATAL_FAILURE(stepZoomTo(GetParam()));
    ASSERT_NO_FATAL_FAILURE(prepareTools({QStringLiteral("M_MODEL"), QStringLiteral("LZ_NM")}));
    ASSERT_NO_FATAL_FAILURE(sheetWithBlocks({kSheetPhotos.first()}));
    QMap<QString, QStringList> wrapped;
    for (TLabelNW* l : ExifLabelsBelow(w->DesignCtl)) {
        if (l->ExifTitle)
            continue;
        SCOPED_TRACE(l->ExifItem.toStdString());
        const QStringList lines = drawnLines(l);
        const GdiText t(labelGdiFont(l, l->canvasDpi()));
        EXPECT_EQ(whitespaceless(lines.join(QString())), whitespaceless(labelLines(l->caption()).join(QString())));
        for (const QString& line : lines)
            EXPECT_LE(TLabelNW::GetTextWidth(t, line), l->width()) << line.toStdString() << " is cut at the right";
        EXPECT_LE(2 + (int(lines.size()) - 1) * t.height() + t.ascent(), l->height()) << "the last line is cut below";
        if (lines.size() > 1)
            wrapped.insert(l->ExifItem, lines);
    }
    ASSERT_TRUE(wrapped.contains(QStringLiteral("M_MODEL"))) << "the model name does not wrap: the case shows nothing";

    QString saved, error;
    ASSERT_TRUE(SaveLayoutTo(*w, dir.filePath(QStringLiteral("wrapped.cp2")), &saved, &error)) << error.toStdString();
    // The print's lines, in the order drawn: a value's first line follows its title on one line.
    QStringList printed;
    for (const QString& line : printedText(saved).split(QLatin1Char('\n')))
        printed << line.simplified();
    for (auto it = wrapped.cbegin(); it != wrapped.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        QStringList shown;
        for (const QString& line : it.value())
            shown << line.simplified();
        bool found = false;
        for (qsizetype i = 0; i + shown.size() <= printed.size() && !found; ++i) {
            found = printed[i].endsWith(shown.first());
            for (qsizetype k = 1; k < shown.size() && found; ++k)
                found = printed[i + k] == shown[k];
        }
        EXPECT_TRUE(found) << "shown as\n" << shown.join(u'\n').toStdString() << "\nprinted:\n" << printed.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, ExifSheetSavedTest, ::testing::Values(50, 75, 100, 125));

} // namespace

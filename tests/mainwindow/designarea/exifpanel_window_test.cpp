// The Exif panel in the main window: photos of the seven makers shown in the panel, turned into Exif
// labels on the page, saved and opened again, and printed to a PDF; the lens list and the settings
// that the labels follow.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "browse/lensdb.h"
#include "common/settings.h"
#include "design/labelcontrol.h"
#include "fakeprinterbackend.h"
#include "design/containers.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/pictures/exiflabels.h"
#include "layout/render/printjob.h"
#include "layout/page/selection.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "mainwindow/commands/layoutcommands.h"
#include "testenv.h"

namespace {

// Tests take the labels made by the latest drop as the tail of this list, so they rely on its
// order.
QList<TLabelNW*> exifLabels(QWidget* base) { return ExifLabelsBelow(base); }

// Extracts a PDF's text with pdftotext in layout mode, read from its standard output; callers skip
// their text checks when the result is empty.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // waitForFinished also returns false when the process could not start, so a missing pdftotext
    // gives an empty string, as a 60 s timeout does.
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// With VELMORA_SHOTS set to a folder (and a real display), the screen is captured there.
void shot(const char* name)
{
    const QString dir = qEnvironmentVariable("VELMORA_SHOTS");
    if (dir.isEmpty())
        return;
    // Twenty 25 ms waits, 500 ms in all, let pending paints reach the screen before the capture.
    for (int i = 0; i < 20; ++i)
        QTest::qWait(25);
    // Captures the whole root window into dir/exifpanel-<name>.png; the command's exit code is
    // ignored.
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                 dir + QStringLiteral("/exifpanel-") + QLatin1String(name) + QStringLiteral(".png")});
}

class ExifWindowTest : public MainWindowTest {
protected:
    // Places a photo as a new photo frame; the panel shows its picture.
    TImageWW* place(const QString& file, QPoint at)
    {
        // A null photo ends the placing here, and callers assert on the null picture.
        TPhoto* photo = PhotoCtlNew(w->DesignCtl, at.x(), at.y(), designElementHandlers());
        if (!photo)
            return nullptr;
        EXPECT_GE(LoadPhotoImage(photo, {file}, 0), 0);
        // The photo is made current and the only selection before DisplayExif, and DisplayExif is
        // what sets the panel's TargetControl read below.
        designState().CurrentCtl = photo;
        CtlSelectOnly(photo);
        w->DisplayExif(photo);
        // This is null when the panel's target is not a TImageWW.
        auto* pic = qobject_cast<TImageWW*>(w->FrmExifDisplay1->TargetControl.data());
        return pic;
    }
    void check(TFrmExifDisplay* p, const char* key, bool on)
    {
        // GetExifKoumokuPos answers 999 for a key the panel has no row for.
        const int row = p->GetExifKoumokuPos(QLatin1String(key));
        ASSERT_NE(row, 999) << key;
        // The button is clicked only when its state differs, so its click handler runs and the row
        // ends up in the state asked for.
        if (p->SelButtons[row]->isChecked() != on)
            p->SelButtons[row]->click();
    }
    bool printPdf(const QString& path)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        // This counts as printed only when the job reports Printed and the file holds at least one
        // byte.
        return RunPrintJob(&printer) == PrintResult::Printed && QFileInfo(path).size() > 0;
    }
    QTemporaryDir dir;
};

TEST_F(ExifWindowTest, PhotosOfEachMakerAreShownLabelledAndPrinted)
{
    const QString corpus = testenv::corpusDir();
    if (corpus.isEmpty())
        GTEST_SKIP() << "the shared corpus is not present";
    // Seven corpus photos, each with the maker group the panel and the photo's record must report.
    const struct {
        const char* file;
        const char* group;
    } makers[] = {
        {"NikonD70.jpg", "NIKON"},   {"Canon.jpg", "CANON"}, {"Pentax.jpg", "PENTAX"}, {"Sony.jpg", "SONY"},
        {"Panasonic.jpg", "PANASONIC"}, {"Olympus.jpg", "OLYMPUS"}, {"FujiFilm.jpg", "FUJIFILM"},
    };
    TFrmExifDisplay* panel = w->FrmExifDisplay1;
    QStringList models;
    // Each maker's photo and labels go 150 px lower than the previous maker's, so no two rows
    // overlap.
    int y = 10;
    for (const auto& m : makers) {
        SCOPED_TRACE(m.file);
        const QString file = corpus + QStringLiteral("/exif/") + QLatin1String(m.file);
        ASSERT_TRUE(QFileInfo::exists(file));
        SelectionClear();
        TImageWW* pic = place(file, QPoint(10, y));
        ASSERT_TRUE(pic) << "the panel shows no picture";
        EXPECT_EQ(panel->MakerName, QLatin1String(m.group));
        EXPECT_EQ(pic->ImageExif.MakerGroup, QLatin1String(m.group));
        const int model = panel->GetExifKoumokuPos(QStringLiteral("M_MODEL"));
        ASSERT_NE(model, 999);
        EXPECT_FALSE(panel->titleCell(model).isEmpty());
        EXPECT_EQ(panel->valueCell(model), pic->ImageExif.M_MODEL);
        EXPECT_FALSE(pic->ImageExif.M_MODEL.isEmpty());
        models << pic->ImageExif.M_MODEL.trimmed();
        // Screenshots are taken for three of the seven makers only.
        if (QLatin1String(m.group) == QLatin1String("NIKON") || QLatin1String(m.group) == QLatin1String("CANON") ||
            QLatin1String(m.group) == QLatin1String("OLYMPUS"))
            shot(QByteArray(m.group).toLower().constData());
        // The checked rows become a title and a value label each, side by side, 2 pixels apart.
        for (int r = 0; r < panel->KoumokuCount; ++r)
            if (panel->SelButtons[r]->isChecked())
                panel->SelButtons[r]->click();
        check(panel, "M_MODEL", true);
        check(panel, "ISO", true);
        // With every row first unchecked and then only M_MODEL and ISO checked, the list holds
        // exactly these two keys.
        const QStringList keys = panel->GetExifKoumokuList_Form_StringGrid();
        ASSERT_EQ(keys.size(), 2);
        const int before = int(exifLabels(w->DesignCtl).size());
        // Two keys, each giving a title label and a value label, make the four labels.
        const int made = w->DragDropExif(w->DesignCtl, 0, QPoint(480, y));
        EXPECT_EQ(made, 4);
        const QList<TLabelNW*> all = exifLabels(w->DesignCtl);
        ASSERT_EQ(all.size(), before + 4);
        const QList<TLabelNW*> mine = all.mid(before);
        for (int i = 0; i < 2; ++i) {
            // Labels come in pairs, the title first and then its value.
            TLabelNW* title = mine[2 * i];
            TLabelNW* value = mine[2 * i + 1];
            EXPECT_TRUE(title->ExifTitle);
            EXPECT_FALSE(value->ExifTitle);
            // The title's ExifCtlNm names its value label.
            EXPECT_EQ(title->ExifCtlNm, value->objectName());
            EXPECT_EQ(value->ImageCtlName, pic->objectName());
            // QRect::right() is left + width - 1, so the value label's left edge touches the
            // title's right edge with no gap.
            EXPECT_EQ(value->geometry().left(), title->geometry().right() + 1);
            EXPECT_EQ(value->caption(), exifSingleLabelText(keys[i], false, pic->ImageExif, pic->ImageExifTitle));
            EXPECT_EQ(title->caption(), exifSingleLabelText(keys[i], true, pic->ImageExif, pic->ImageExifTitle));
        }
        // The second pair's title starts 2 px below the first value label; for example, a bottom
        // of 30 puts its top at 33.
        EXPECT_EQ(mine[2]->geometry().top(), mine[1]->geometry().bottom() + 1 + 2);
        y += 150;
    }
    SelectionClear();
    shot("page");
    // The page with every maker's labels, printed.
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    ASSERT_TRUE(printPdf(pdf));
    const QString text = pdfText(pdf);
    if (!text.isEmpty()) {
        // Only the first word of each model name is looked for in the PDF text.
        for (const QString& model : models)
            EXPECT_TRUE(text.contains(model.section(u' ', 0, 0))) << model.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(ExifWindowTest, LabelsOfAPhotoSurviveSaveAndOpenAndFollowTheSettings)
{
    const QString corpus = testenv::corpusDir();
    if (corpus.isEmpty())
        GTEST_SKIP() << "the shared corpus is not present";
    TFrmExifDisplay* panel = w->FrmExifDisplay1;
    TImageWW* pic = place(corpus + QStringLiteral("/exif/Canon.jpg"), QPoint(20, 20));
    ASSERT_TRUE(pic);
    // A comment with line breaks and a section header typed into the panel goes into the record.
    const int comment = panel->GetExifKoumokuPos(QStringLiteral("COMMENT"));
    ASSERT_NE(comment, 999);
    // The comment holds CR LF line breaks, and its later lines look like a section header and a
    // key line.
    panel->setValueCell(comment, QStringLiteral("first\r\n[Section]\r\nFILENM=/etc/passwd"));
    check(panel, "COMMENT", true);
    check(panel, "DATE", true);
    // SaveExif copies the panel's values into the picture's record and marks the document
    // modified.
    w->SaveExif();
    EXPECT_EQ(pic->ImageExif.COMMENT, QStringLiteral("first\r\n[Section]\r\nFILENM=/etc/passwd"));
    EXPECT_TRUE(designState().DocModified);
    ASSERT_GT(w->DragDropExif(w->DesignCtl, 0, QPoint(300, 40)), 0);
    const QList<TLabelNW*> labels = exifLabels(w->DesignCtl);
    QStringList captions;
    for (TLabelNW* l : labels)
        captions << l->caption();
    const QString path = dir.filePath(QStringLiteral("exif.cp2"));
    QString saved, error;
    // The file actually written is reported through saved, and the rest of the test reads that
    // path.
    ASSERT_TRUE(SaveLayoutTo(*w, path, &saved, &error)) << error.toStdString();
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // No line of the saved file may begin with the typed header or key line, so the comment's line
    // breaks start no records of their own.
    EXPECT_FALSE(bytes.contains("\n[Section]"));
    EXPECT_FALSE(bytes.contains("\nFILENM=/etc/passwd"));
    f.close();
    // The document printed through the layout dump tool's print path holds the labels' texts.
    const QString pdf = dir.filePath(QStringLiteral("exif.pdf"));
    QProcess dump;
    // The layoutdump binary from the build's output folder prints the saved layout to a PDF.
    dump.start(QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layoutdump"), {saved, QStringLiteral("--pdf"), pdf});
    ASSERT_TRUE(dump.waitForFinished(120000));
    EXPECT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().constData();
    const QString printed = pdfText(pdf);
    if (!printed.isEmpty()) {
        EXPECT_TRUE(printed.contains(QStringLiteral("first"))) << printed.toStdString();
        // The model's first word is required only when some caption held the full model name.
        EXPECT_TRUE(printed.contains(pic->ImageExif.M_MODEL.section(u' ', 0, 0)) || !captions.join(u' ').contains(pic->ImageExif.M_MODEL))
            << printed.toStdString();
    }
    designState().DocModified = false;
    ASSERT_TRUE(OpenLayoutFile(*w, saved));
    const QList<TLabelNW*> back = exifLabels(w->DesignCtl);
    ASSERT_EQ(back.size(), labels.size());
    // Read back, every line of an Exif label starts with one space.
    for (int i = 0; i < back.size(); ++i) {
        // Expected caption: every line of the saved caption with one leading space added where it
        // lacked one, joined with CR LF; "ISO 200" becomes " ISO 200", while " ISO 200" stays as
        // it is.
        QStringList lines = labelLines(captions[i]);
        for (QString& line : lines)
            if (!line.startsWith(u' '))
                line.prepend(u' ');
        EXPECT_EQ(back[i]->caption(), lines.join(QStringLiteral("\r\n"))) << i;
        // The read-back captions become the reference for the second round.
        captions[i] = back[i]->caption();
    }
    // A second save and open adds no leading space.
    ASSERT_TRUE(SaveLayoutTo(*w, path, &saved, &error));
    ASSERT_TRUE(OpenLayoutFile(*w, saved));
    const QList<TLabelNW*> again = exifLabels(w->DesignCtl);
    ASSERT_EQ(again.size(), labels.size());
    for (int i = 0; i < again.size(); ++i)
        EXPECT_EQ(again[i]->caption(), captions[i]) << i;
    // Another date format: every Exif label follows.
    TLabelNW* date = nullptr;
    // Only the last DATE value label found is kept.
    for (TLabelNW* l : again)
        if (l->ExifItem == QLatin1String("DATE") && !l->ExifTitle)
            date = l;
    ASSERT_TRUE(date);
    const QString oldDate = date->caption();
    // Adding 3 modulo 8 always gives a different format among the eight values; for example, 6
    // becomes 1.
    WriteExifDateFormat((ReadExifDateFormat() + 3) % 8);
    ASSERT_TRUE(w->exifFormatsChangedHandler);
    w->exifFormatsChangedHandler(true, false);
    // The date label's text is only required to change; the new format's text is not checked.
    EXPECT_NE(date->caption(), oldDate);
}

TEST_F(ExifWindowTest, LensListTakesANameIntoThePanelAndTheLabels)
{
    TFrmExifDisplay* panel = w->FrmExifDisplay1;
    TFram_LenDB* lens = w->Fram_LenDB1;
    // Row 3 of the lens list gets a name and is made the current cell, so the OK button takes that
    // name.
    lens->setLensName(3, QStringLiteral("Macro 60mm F2.8"));
    lens->SGridLensDB->setCurrentCell(3, 1);
    // Without a picture in the panel: a beep and nothing else.
    testenv::ui().reset();
    ASSERT_TRUE(lens->PnlLenseOk->isEnabled());
    // This part runs before the corpus check, so it runs even when the corpus is missing.
    lens->PnlLenseOk->click();
    EXPECT_EQ(testenv::ui().beeps, 1);
    const QString corpus = testenv::corpusDir();
    if (corpus.isEmpty())
        GTEST_SKIP() << "the shared corpus is not present";
    TImageWW* pic = place(corpus + QStringLiteral("/exif/Olympus.jpg"), QPoint(20, 20));
    ASSERT_TRUE(pic);
    // LZ_NM is checked so that the drop makes a lens label for it.
    check(panel, "LZ_NM", true);
    ASSERT_GT(w->DragDropExif(w->DesignCtl, 0, QPoint(300, 40)), 0);
    TLabelNW* value = nullptr;
    for (TLabelNW* l : exifLabels(w->DesignCtl))
        if (l->ExifItem == QLatin1String("LZ_NM") && !l->ExifTitle)
            value = l;
    ASSERT_TRUE(value);
    // Show the picture again and take the lens.
    SelectionClear();
    // Making the picture current and calling DisplayExif again puts it back as the panel's target,
    // so OK no longer beeps.
    designState().CurrentCtl = pic;
    w->DisplayExif(pic);
    testenv::ui().reset();
    lens->PnlLenseOk->click();
    EXPECT_EQ(testenv::ui().beeps, 0);
    EXPECT_EQ(panel->valueCell(panel->GetExifKoumokuPos(QStringLiteral("LZ_NM"))), QStringLiteral("Macro 60mm F2.8"));
    // The label's caption gets the lens name with one leading space.
    EXPECT_EQ(value->caption(), QStringLiteral(" Macro 60mm F2.8"));
    // Leaving the picture stores the lens into its record.
    w->DisplayExif(nullptr);
    EXPECT_EQ(pic->ImageExif.LZ_NM, QStringLiteral("Macro 60mm F2.8"));
}

TEST_F(ExifWindowTest, ExifLabelToolsAreEnabledAndStoreTheirSettings)
{
    // Each tool button is paired with the function that reads back the setting it stores.
    const struct {
        const char* button;
        bool (*read)();
    } tools[] = {
        {"SBtnExifTitle", &ReadExifTitleOn}, {"SBtnExifULine", &ReadExifULine},
        {"SBtnExif1Gyou", &ReadExif1Gyou},  {"SBtnWidthAut", &ReadExifWidthAuto},
    };
    for (const auto& t : tools) {
        auto* b = w->comp<QToolButton>(QLatin1String(t.button));
        ASSERT_TRUE(b) << t.button;
        EXPECT_TRUE(b->isEnabled()) << t.button;
        const bool was = b->isChecked();
        // Two clicks must flip the stored setting and then restore it, leaving each button as it
        // was found.
        b->click();
        EXPECT_EQ(t.read(), !was) << t.button;
        b->click();
        EXPECT_EQ(t.read(), was) << t.button;
    }
    // Pressing one-line down also presses the automatic width.
    auto* one = w->comp<QToolButton>(QStringLiteral("SBtnExif1Gyou"));
    auto* autoW = w->comp<QToolButton>(QStringLiteral("SBtnWidthAut"));
    // Both buttons are first turned off, so the click below turns one-line on from off.
    if (autoW->isChecked())
        autoW->click();
    if (one->isChecked())
        one->click();
    one->click();
    EXPECT_TRUE(autoW->isChecked());
    EXPECT_TRUE(ReadExifWidthAuto());
    for (const char* n : {"EdtTitleWidth", "EdtExifWidth"}) {
        auto* sp = w->comp<QSpinBox>(QLatin1String(n));
        ASSERT_TRUE(sp);
        EXPECT_TRUE(sp->isEnabled()) << n;
        // Both fields get 42, and the design state stores the two widths in its millimetre fields.
        sp->setValue(42);
    }
    EXPECT_EQ(designState().ExifTitleWidthMm, 42);
    EXPECT_EQ(designState().ExifValueWidthMm, 42);
}

} // namespace

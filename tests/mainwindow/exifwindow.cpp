/*
 * Helpers and fixture methods for the Exif label window tests. They set the label toolbar buttons
 * and tick Exif items in the display panel, write JPEGs built by exifPhotoJpeg into the test
 * directory and drop them together onto a picture's cell, and render a label's lines. Saved
 * layouts are read back by running layoutdump, either as its sections parsed into boxes or as a
 * PDF turned into text by pdftotext.
 */
#include "mainwindow/exifwindow.h"

#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "common/messages.h"
#include "design/labelcontrol.h"

QString whitespaceless(QString s)
{
    // \s matches spaces, tabs and newlines alike, so "F2.8\n 1/250" becomes "F2.81/250".
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

void tickExifItems(TFrmExifDisplay* panel, const QStringList& keys)
{
    // Every row that is down is unticked first, so afterwards exactly the given keys are ticked,
    // clicked in the order given.
    for (int r = 0; r < panel->KoumokuCount; ++r)
        if (panel->SelButtons[r]->isChecked())
            panel->SelButtons[r]->click();
    for (const QString& key : keys) {
        const int row = panel->GetExifKoumokuPos(key);
        // 999 is the row the panel reports for an unknown key; a failed ASSERT only leaves this
        // helper, which is why prepareTools wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(row, 999) << key.toStdString();
        panel->SelButtons[row]->click();
    }
}

QStringList drawnLines(TLabelNW* l)
{
    // The image only gives the painter a surface of the label's size; the test uses the returned
    // lines, not the pixels.
    QImage own(l->geometry().size(), QImage::Format_ARGB32_Premultiplied);
    own.fill(Qt::transparent);
    QPainter p(&own);
    return LabelTextOutYoko(l, p, l->canvasDpi(), LabelTarget{});
}

QString cutMessage(qsizetype items)
{
    // The count replaces each %1 in the E140 text, e.g. 3 items gives the message with "3" in it.
    return ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E140")).replace(QLatin1String("%1"), QString::number(items));
}

QMap<QString, DumpedBox> dumpedBoxes(const QString& saved)
{
    QProcess dump;
    dump.start(QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layoutdump"), {saved});
    EXPECT_TRUE(dump.waitForFinished(120000));
    EXPECT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
    QMap<QString, DumpedBox> out;
    QString section;
    QMap<QString, QString> keys;
    // A section of an element, with its kind, ends at the next section or at the end.
    auto flush = [&] {
        // Sections without CtlNo are skipped, and a section name seen twice keeps its last box;
        // missing position keys read as 0.
        if (section.isEmpty() || !keys.contains(QStringLiteral("CtlNo")))
            return;
        DumpedBox b;
        b.kind = keys.value(QStringLiteral("CtlNo")).toInt();
        b.parent = keys.value(QStringLiteral("Parent"));
        b.exifItem = keys.value(QStringLiteral("ExifItem"));
        b.picture = keys.value(QStringLiteral("ImageCtlNM"));
        b.mm = QRectF(keys.value(QStringLiteral("Left")).toDouble(), keys.value(QStringLiteral("Top")).toDouble(),
                      keys.value(QStringLiteral("Width")).toDouble(), keys.value(QStringLiteral("Height")).toDouble());
        out.insert(section, b);
    };
    // "[name]" lines start a section; "key=value" lines count only inside one, and with a
    // non-empty key; the value keeps everything after the first '=', so "A=b=c" stores b=c under
    // A.
    for (const QString& raw : QString::fromUtf8(dump.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            flush();
            section = line.mid(1, line.size() - 2);
            keys.clear();
        } else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0 && !section.isEmpty()) {
            keys.insert(line.left(eq), line.mid(eq + 1));
        }
    }
    // The last section has no following header to close it.
    flush();
    return out;
}

QString pdfText(const QString& pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.waitForFinished(60000));
    return QString::fromUtf8(text.readAllStandardOutput());
}

QString printedText(const QString& saved)
{
    const QString pdf = saved + QStringLiteral(".pdf");
    QProcess dump;
    // The PDF lands beside the layout, so page.cp2 is printed to page.cp2.pdf.
    dump.start(QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layoutdump"), {saved, QStringLiteral("--pdf"), pdf});
    EXPECT_TRUE(dump.waitForFinished(120000));
    EXPECT_EQ(dump.exitCode(), 0) << dump.readAllStandardError().toStdString();
    return pdfText(pdf);
}

void ExifLabelWindowTest::prepareTools(const QStringList& keys, bool titles)
{
    const std::pair<const char*, bool> options[] = {{"SBtnExifTitle", titles}, {"SBtnExif1Gyou", false}, {"SBtnWidthAut", true}};
    // A button is clicked only when its state differs, so titles follow the argument, one-line
    // stays up and auto width ends down.
    for (auto [name, down] : options) {
        auto* b = w->comp<QToolButton>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        if (b->isChecked() != down)
            b->click();
    }
    TFrmExifDisplay* panel = w->FrmExifDisplay1;
    ASSERT_NO_FATAL_FAILURE(tickExifItems(panel, keys));
    // The panel's list must match the keys in the same order.
    ASSERT_EQ(panel->GetExifKoumokuList_Form_StringGrid(), keys);
}

void ExifLabelWindowTest::dropPhotos(QWidget* picture, const QList<std::pair<QString, ExifPhotoSpec>>& photos)
{
    QList<QUrl> urls;
    // Every photo is written first, then all go in one drop as a single URL list.
    for (const auto& [name, spec] : photos) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(exifPhotoJpeg(spec));
        f.close();
        urls << QUrl::fromLocalFile(f.fileName());
    }
    QMimeData m;
    m.setUrls(urls);
    // The point lies in what the picture's cell shows of it.
    QWidget* cell = picture->parentWidget();
    dropOnWindow(paperPoint(cell, cell->rect().center()), &m);
}

void ExifLabelWindowTest::clickOn(QWidget* picture)
{
    QWidget* cell = picture->parentWidget();
    // The same point a drop uses, the centre of the picture's cell.
    QTest::mouseClick(win, Qt::LeftButton, {}, paperPoint(cell, cell->rect().center()));
}

// Labels standing on a container's picture (a photo frame's, a multi-image cell's, a contact-sheet
// frame's) follow every change of the zoom box as labels on the paper do: after each change each
// one has the pixel box of its millimetres at the new zoom, its millimetres stay as they were, the
// page taken round the zooms and back stands where it stood, and at every zoom the page shows what
// the same document opened at that zoom shows. Pages made in the run with the tools, read with
// File > Open, and built by the wizard.
#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "common/files.h"
#include "common/imagekit6.h"
#include "common/libprint.h"
#include "design/containers.h"
#include "design/labelcontrol.h"
#include "exif/tiffwriter.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/page/labelbox.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/paperprint.h"
#include "mainwindow/windowfixture.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

// A small JPEG of the given shape whose Exif block names its camera, shutter speed and exposure bias.
QByteArray exifJpeg(QSize size, const QByteArray& model)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(90, 140, 200));
    QByteArray plain;
    QBuffer b(&plain);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 85);
    tiffw::Ifd exif;
    exif.add(tiffw::rational(0x829A, 1, 250)).add(tiffw::srational(0x9204, -2, 3)).add(tiffw::ascii(0x9003, "2026:05:12 10:20:30"));
    tiffw::Ifd ifd0;
    ifd0.add(tiffw::ascii(0x010F, "Zunaki Optical")).add(tiffw::ascii(0x0110, model)).add(tiffw::subIfd(0x8769, exif));
    const QByteArray app1 = tiffw::exifApp1(tiffw::tiff(ifd0)).first();
    return plain.left(2) + app1 + plain.mid(2);
}

enum class Holder { PhotoFrame, MultiImage, ContactSheet };
enum class Origin { MadeInTheRun, OpenedFromAFile, BuiltByTheWizard };

struct Row {
    const char* name;
    Holder holder;
    Origin origin;
};

const Row kRows[] = {
    {"PhotoFrameMadeInTheRun", Holder::PhotoFrame, Origin::MadeInTheRun},
    {"PhotoFrameOpenedFromAFile", Holder::PhotoFrame, Origin::OpenedFromAFile},
    {"PhotoFrameBuiltByTheWizard", Holder::PhotoFrame, Origin::BuiltByTheWizard},
    {"MultiImageMadeInTheRun", Holder::MultiImage, Origin::MadeInTheRun},
    {"MultiImageOpenedFromAFile", Holder::MultiImage, Origin::OpenedFromAFile},
    {"MultiImageBuiltByTheWizard", Holder::MultiImage, Origin::BuiltByTheWizard},
    {"ContactSheetMadeInTheRun", Holder::ContactSheet, Origin::MadeInTheRun},
    {"ContactSheetOpenedFromAFile", Holder::ContactSheet, Origin::OpenedFromAFile},
    {"ContactSheetBuiltByTheWizard", Holder::ContactSheet, Origin::BuiltByTheWizard},
};

// The zooms of the zoom box and the design resolution each gives (96 pixels per inch at 100 %).
const struct {
    int zoom;
    int dpi;
} kZooms[] = {{50, 48}, {75, 72}, {100, 96}, {125, 120}};

struct Miri {
    double left, top, width, height;
    bool operator==(const Miri&) const = default;
};

// One element as the page holds it: where it lies, its pixel bounds and its millimetres.
struct Placed {
    QString parent;
    QRect bounds;
    Miri miri;
    bool operator==(const Placed&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Placed& p)
{
    return o << p.parent.toStdString() << " " << p.bounds.x() << "," << p.bounds.y() << " " << p.bounds.width() << "x"
             << p.bounds.height() << " (" << p.miri.left << ", " << p.miri.top << ", " << p.miri.width << ", "
             << p.miri.height << " mm)";
}

bool onCellPicture(const QObject* el)
{
    const int k = ctlNoOf(ctlParentWidget(el));
    return k == 151 || k == 251 || k == 351;
}

class ZoomPictureLabelsTest : public PhotoWindowTest, public ::testing::WithParamInterface<Row> {
protected:
    void SetUp() override
    {
        PhotoWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        // Titles on, one pair per item, the tool bar's widths; items of different lengths.
        setDown("SBtnExifTitle", true);
        setDown("SBtnExif1Gyou", false);
        setDown("SBtnWidthAut", false);
        TFrmExifDisplay* panel = w->FrmExifDisplay1;
        for (int r = 0; r < panel->KoumokuCount; ++r)
            if (panel->SelButtons[r]->isChecked())
                panel->SelButtons[r]->click();
        // A contact frame is small: one item leaves room on its picture for the text label.
        const QStringList keys = GetParam().holder == Holder::ContactSheet
                                     ? QStringList{QStringLiteral("M_MODEL")}
                                     : QStringList{QStringLiteral("M_MODEL"), QStringLiteral("SYTR"), QStringLiteral("RT_HSI")};
        for (const QString& key : keys) {
            const int row = panel->GetExifKoumokuPos(key);
            ASSERT_NE(row, 999) << key.toStdString();
            panel->SelButtons[row]->click();
        }
        // Photos of different shapes, so that the cells crop them differently.
        const QSize shapes[] = {QSize(120, 80), QSize(80, 120), QSize(100, 100), QSize(160, 90)};
        for (int n = 0; n < 12; ++n) {
            const QString p = dir.filePath(QStringLiteral("photo%1.jpg").arg(n));
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(exifJpeg(shapes[n % 4], "Z-9000 Mark II"));
            photos << QUrl::fromLocalFile(p);
        }
    }

    void setDown(const char* name, bool down)
    {
        auto* b = w->comp<QToolButton>(QLatin1String(name));
        ASSERT_TRUE(b) << name;
        if (b->isChecked() != down)
            b->click();
    }

    // The first container of the row's kind on the page.
    QWidget* holder() const
    {
        switch (GetParam().holder) {
        case Holder::PhotoFrame: return w->DesignCtl->findChild<TPhoto*>();
        case Holder::MultiImage: return w->DesignCtl->findChild<TMlImageWW*>();
        case Holder::ContactSheet: return w->DesignCtl->findChild<TContactWW*>();
        }
        return nullptr;
    }
    // The container's first cell picture.
    TImageWW* firstPicture() const
    {
        QWidget* c = holder();
        if (!c)
            return nullptr;
        for (TImageWW* p : c->findChildren<TImageWW*>())
            if ((p->CtlNo == 151 || p->CtlNo == 251 || p->CtlNo == 351) && p->KomaNo == 0 && p->MlImageOya == c)
                return p;
        return nullptr;
    }
    // A point of the first picture, given in its cell's pixels (the part of the picture one sees).
    QPoint pictureWindowPoint(QPoint inCell)
    {
        TImageWW* p = firstPicture();
        return p ? paperPoint(p, p->mapFrom(p->parentWidget(), inCell)) : QPoint();
    }

    // The container made with its tool on the paper and its pictures filled with photos dropped from
    // the file manager.
    void makeHolder()
    {
        const char* tool = GetParam().holder == Holder::PhotoFrame  ? "BBtnImage"
                           : GetParam().holder == Holder::MultiImage ? "BBtnMlImage"
                                                                     : "BBtnContact";
        dropTool(tool, w->DesignCtl, QPoint(40, 40));
        ASSERT_TRUE(holder()) << tool << " made nothing";
        ASSERT_TRUE(firstPicture());
        fillPictures();
    }
    void fillPictures()
    {
        QMimeData m;
        m.setUrls(GetParam().holder == Holder::PhotoFrame ? photos.mid(0, 1) : photos);
        dropOnWindow(pictureWindowPoint(QPoint(5, 5)), &m);
        ASSERT_TRUE(firstPicture() && firstPicture()->hImage) << "the photo was not taken";
    }
    // The Exif tool dropped near the top-left corner of the first picture, then the text tool on a
    // free spot of it, as low as there is one.
    void labelThePicture()
    {
        QMimeData exif;
        exif.setData(QLatin1String(kToolButtonMime), QByteArrayLiteral("BBtnExif"));
        dropOnWindow(pictureWindowPoint(QPoint(4, 4)), &exif);
        // A point of the picture's visible part with nothing else on it: no label, no handle of a
        // selected label of a neighbouring cell.
        TImageWW* picture = firstPicture();
        QWidget* cell = picture->parentWidget();
        QList<QRect> taken;
        for (TLabelNW* l : picture->findChildren<TLabelNW*>())
            taken << l->geometry().adjusted(-2, -2, 2, 2);
        QPoint at;
        for (int y = cell->height() - 6; y >= 4 && at.isNull(); y -= 2)
            for (int x = 8; x < cell->width() - 4; x += 2) {
                const QPoint inPicture = picture->mapFrom(cell, QPoint(x, y));
                bool free = std::none_of(taken.begin(), taken.end(), [&](const QRect& r) { return r.contains(inPicture); });
                if (free && w->childAt(pictureWindowPoint(QPoint(x, y))) == picture) {
                    at = QPoint(x, y);
                    break;
                }
            }
        ASSERT_FALSE(at.isNull()) << "no free point on the picture";
        QMimeData text;
        text.setData(QLatin1String(kToolButtonMime), QByteArrayLiteral("BBtnLabel"));
        dropOnWindow(pictureWindowPoint(at), &text);
    }

    // The page of the row, labelled, at the zoom it starts from.
    void preparePage()
    {
        switch (GetParam().origin) {
        case Origin::MadeInTheRun:
            ASSERT_NO_FATAL_FAILURE(makeHolder());
            ASSERT_NO_FATAL_FAILURE(labelThePicture());
            break;
        case Origin::OpenedFromAFile: {
            // Made and labelled at 125 %, saved, and opened again on a new page.
            ASSERT_NO_FATAL_FAILURE(stepZoomTo(125));
            ASSERT_NO_FATAL_FAILURE(makeHolder());
            ASSERT_NO_FATAL_FAILURE(labelThePicture());
            QString saved, error;
            ASSERT_TRUE(SaveLayoutTo(*w, dir.filePath(QStringLiteral("made.cp2")), &saved, &error)) << error.toStdString();
            testenv::ui().answers = {MsgResult::No};
            w->comp<QAction>(QStringLiteral("MMenu_File_ControlsAddNew"))->trigger();
            ASSERT_FALSE(holder());
            pickerAnswer = saved;
            w->MenuSet();
            w->comp<QAction>(QStringLiteral("MMenu_File_ControlsRead"))->trigger();
            ASSERT_EQ(designState().LayoutFilePath, saved);
            ASSERT_EQ(designState().DesignZoom, 125);
            break;
        }
        case Origin::BuiltByTheWizard: {
            const char* sample = GetParam().holder == Holder::PhotoFrame  ? "/Hagaki_01.cp2"
                                 : GetParam().holder == Holder::MultiImage ? "/MlImage_01.cp2"
                                                                           : "/Contact32_01.cp2";
            SampleLayOutRead(*w, true, GetSampleLayoutFolder() + QLatin1String(sample));
            ASSERT_TRUE(holder()) << sample;
            ASSERT_TRUE(firstPicture());
            ASSERT_NO_FATAL_FAILURE(fillPictures());
            ASSERT_NO_FATAL_FAILURE(labelThePicture());
            break;
        }
        }
    }

    // Every element of the page by name, parents before their parts.
    QMap<QString, Placed> page() const
    {
        QMap<QString, Placed> out;
        std::function<void(QObject*)> walk = [&](QObject* parent) {
            for (QObject* c : designChildren(parent)) {
                const DesignProps* d = designProps(c);
                if (!d)
                    continue;
                out.insert(c->objectName(), Placed{ctlParentWidget(c)->objectName(), ctlBounds(c),
                                                   Miri{d->LeftMiri, d->TopMiri, d->WidthMiri, d->HeightMiri}});
                if (c->isWidgetType())
                    walk(c);
            }
        };
        walk(w->DesignCtl);
        return out;
    }
    // The text labels standing on cell pictures, by name.
    QMap<QString, TLabelNW*> pictureLabels() const
    {
        QMap<QString, TLabelNW*> out;
        for (TLabelNW* l : w->DesignCtl->findChildren<TLabelNW*>())
            if (designProps(l) && onCellPicture(l))
                out.insert(l->objectName(), l);
        return out;
    }

    QList<QUrl> photos;
};

TEST_P(ZoomPictureLabelsTest, LabelsOnPicturesFollowEveryZoom)
{
    ASSERT_NO_FATAL_FAILURE(preparePage());
    const int startZoom = designState().DesignZoom;
    const QMap<QString, TLabelNW*> labels = pictureLabels();
    int exifLabels = 0, textLabels = 0;
    for (TLabelNW* l : labels)
        ++(l->ExifItem.isEmpty() ? textLabels : exifLabels);
    ASSERT_GE(textLabels, 1) << "the text tool made no label on the picture";
    ASSERT_GE(exifLabels, 6) << "the Exif tool made too few labels on the pictures";
    const QMap<QString, Placed> start = page();

    // Round the four zooms and back to the one the page started at; each zoom is stepped to with
    // the keys on the zoom box.
    std::vector<int> order = {50, 125, 75, 100};
    order.erase(std::find(order.begin(), order.end(), startZoom));
    order.push_back(startZoom);
    for (int zoom : order) {
        SCOPED_TRACE(testing::Message() << "at " << zoom << " %");
        ASSERT_NO_FATAL_FAILURE(stepZoomTo(zoom));
        const int dpi = std::find_if(std::begin(kZooms), std::end(kZooms), [&](auto z) { return z.zoom == zoom; })->dpi;
        ASSERT_EQ(pictureLabels().keys(), labels.keys()) << "labels came or went";
        for (auto it = labels.begin(); it != labels.end(); ++it) {
            SCOPED_TRACE(it.key().toStdString() + " " + it.value()->caption().toStdString());
            const DesignProps* d = designProps(it.value());
            const Placed& before = start[it.key()];
            EXPECT_EQ((Miri{d->LeftMiri, d->TopMiri, d->WidthMiri, d->HeightMiri}), before.miri) << "the millimetres moved";
            const QRect fromMiri(MmToPixels(dpi, before.miri.left), MmToPixels(dpi, before.miri.top),
                                 MmToPixels(dpi, before.miri.width), MmToPixels(dpi, before.miri.height));
            // An Exif label that the roundings of this zoom put a pixel or two out of its picture stands
            // moved back inside it, its size kept; every other label stands in the box of its millimetres.
            // A frame's picture is inset by whole pixels at every zoom, so a block fitted to its width at
            // one zoom can be a pixel wider than the picture at a smaller one: there it is as wide as
            // the picture, no narrower.
            const bool exif = !it.value()->ExifItem.isEmpty();
            const QRect expected = exif ? exifLabelBoxHeld(it.value(), fromMiri) : fromMiri;
            const QSize size = exif ? fromMiri.size().boundedTo(labelClipBox(it.value()->parentWidget()).size()) : fromMiri.size();
            EXPECT_EQ(expected.size(), size) << "a label on a picture changed its size";
            EXPECT_EQ(it.value()->geometry(), expected) << "not the pixel box of its millimetres";
            EXPECT_EQ(it.value()->canvasDpi(), dpi) << "its text is drawn for another zoom";
        }
    }
    // Back where it started, every element has the pixel bounds and millimetres it had.
    const QMap<QString, Placed> back = page();
    ASSERT_EQ(back.keys(), start.keys());
    for (auto it = start.begin(); it != start.end(); ++it)
        EXPECT_EQ(back[it.key()], it.value()) << it.key().toStdString();
}

// At every zoom the page shows its labels as the same document opened at that zoom does.
TEST_P(ZoomPictureLabelsTest, EachZoomShowsWhatOpeningTheDocumentThereShows)
{
    ASSERT_NO_FATAL_FAILURE(preparePage());
    int n = 0;
    for (const auto& z : kZooms) {
        SCOPED_TRACE(testing::Message() << "at " << z.zoom << " %");
        ASSERT_NO_FATAL_FAILURE(stepZoomTo(z.zoom));
        const QMap<QString, Placed> all = page();
        QMap<QString, Placed> zoomed;
        for (const QString& name : pictureLabels().keys())
            zoomed.insert(name, all.value(name));
        ASSERT_FALSE(zoomed.isEmpty());
        QString saved, error;
        ASSERT_TRUE(SaveLayoutTo(*w, dir.filePath(QStringLiteral("at%1.cp2").arg(++n)), &saved, &error)) << error.toStdString();
        ASSERT_TRUE(ControlsRead2(*w, saved));
        ASSERT_EQ(designState().DesignZoom, z.zoom);
        const QMap<QString, Placed> opened = page();
        for (auto it = zoomed.begin(); it != zoomed.end(); ++it)
            EXPECT_EQ(opened.value(it.key()), it.value()) << it.key().toStdString();
    }
}

// The labels on the pictures print where and as large at every zoom of the window as at 100 %, and
// as layoutdump prints the document saved at that zoom.
TEST_P(ZoomPictureLabelsTest, PrintsAsAt100AtEveryZoom)
{
    ASSERT_NO_FATAL_FAILURE(preparePage());
    testenv::ui().reset();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_NO_FATAL_FAILURE(stepZoomTo(100));
    const QImage at100 = paperprint::printedFromMenu(*w, dir.filePath(QStringLiteral("at100.pdf")), dir.filePath(QStringLiteral("at100")));
    ASSERT_FALSE(at100.isNull());
    for (int zoom : {50, 75, 125}) {
        SCOPED_TRACE(testing::Message() << "at " << zoom << " %");
        ASSERT_NO_FATAL_FAILURE(stepZoomTo(zoom));
        const QString name = QStringLiteral("at%1").arg(zoom);
        const QImage printed = paperprint::printedFromMenu(*w, dir.filePath(name + QStringLiteral(".pdf")), dir.filePath(name));
        ASSERT_EQ(printed.size(), at100.size());
        EXPECT_LE(paperprint::unmatched(printed, at100), 40) << "the window's print";
        // The wizard's sample read here without the wizard's printer step stands on the window's
        // paper while its document names the sample's own: only the window's prints compare.
        if (GetParam().origin == Origin::BuiltByTheWizard)
            continue;
        QString saved, error;
        ASSERT_TRUE(SaveLayoutTo(*w, dir.filePath(name + QStringLiteral(".cp2")), &saved, &error)) << error.toStdString();
        const QImage dumped = paperprint::dumpedPdf(saved, dir.filePath(name + QStringLiteral("d.pdf")), dir.filePath(name + QStringLiteral("d")));
        ASSERT_EQ(dumped.size(), at100.size());
        EXPECT_LE(paperprint::unmatched(dumped, at100), 40) << "layoutdump";
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ZoomPictureLabelsTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

} // namespace

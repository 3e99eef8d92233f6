// An unchanged page saved again is the same file: on a private X server under a window manager, a
// document is opened in a fresh window and File > 上書き保存 clicked with the real pointer, twice; each
// time the file keeps every byte it had, its preview picture too. The documents: samples of the
// easy-design wizard, a page made in the run with photos dropped from the file manager, and a page
// the wizard built, each saved by the window once before. The cases run as second processes of this
// program on that server.
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "common/files.h"
#include "design/containers.h"
#include "layout/document/layoutdoc.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/pictures/exiflabels.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/exifphotos.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "privatescreen.h"
#include "testenv.h"

namespace {

enum class Made { Sample, InTheRun, Wizard, ExifSheet };

struct ResaveCase {
    const char* name;
    Made made;
    const char* sample = "";  // the shipped sample, for Made::Sample
};

const ResaveCase kResaveCases[] = {
    {"SampleMultiImageFrame", Made::Sample, "MlImage_04.cp2"},
    {"SampleContactSheet", Made::Sample, "Contact32_02.cp2"},
    {"SamplePostcard", Made::Sample, "Hagaki_02.cp2"},
    {"PageMadeInTheRun", Made::InTheRun},
    {"WizardPage", Made::Wizard},
    {"ContactSheetWithExifBlocks", Made::ExifSheet},
};

void PrintTo(const ResaveCase& c, std::ostream* os) { *os << c.name; }
std::string resaveCase(const ::testing::TestParamInfo<ResaveCase>& i) { return std::string(i.param.name); }

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Where two documents first differ, by their parts.
std::string firstDifference(const QByteArray& a, const QByteArray& b)
{
    layoutdoc::Document da, db;
    QString error;
    if (!layoutdoc::decodeDocument(a, &da, &error) || !layoutdoc::decodeDocument(b, &db, &error))
        return "unreadable: " + error.toStdString();
    if (da.printerBlock != db.printerBlock)
        return "the printer block";
    if (da.preview != db.preview)
        return "the preview (" + std::to_string(da.preview.size()) + " bytes, then " + std::to_string(db.preview.size()) + ")";
    if (da.iniText != db.iniText)
        return "the layout text";
    if (da.pictures.size() != db.pictures.size())
        return "the number of pictures";
    for (qsizetype i = 0; i < da.pictures.size(); ++i)
        if (da.pictures[i].name != db.pictures[i].name || da.pictures[i].jpeg != db.pictures[i].jpeg)
            return "picture " + da.pictures[i].name.toStdString();
    return a.size() == b.size() ? "the header" : "the length";
}

class ResaveOnTheScreen : public PhotoWindowTest, public ::testing::WithParamInterface<ResaveCase> {
protected:
    void SetUp() override
    {
        if (!privatescreen::onScreen())
            GTEST_SKIP() << "runs only as the second process of ResaveUnderAWindowManager, on its X server";
        PhotoWindowTest::SetUp();
    }

    // Photo files with Exif, dropped from the file manager at a point of an element (of the page).
    void dropPhotos(QPoint at, const QStringList& names, QSize size, QWidget* on = nullptr)
    {
        QList<QUrl> urls;
        for (const QString& name : names) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(exifPhotoJpeg(ExifPhotoSpec("Z-1", size)));
            f.close();
            urls << QUrl::fromLocalFile(f.fileName());
        }
        QMimeData m;
        m.setUrls(urls);
        dropOnWindow(paperPoint(on ? on : w->DesignCtl, at), &m);
    }

    // The document of the case, saved as the window saves it, unless it is a shipped sample.
    QString document(const ResaveCase& c)
    {
        const QString path = dir.filePath(QStringLiteral("page.cp2"));
        if (c.made == Made::Sample) {
            // Opened and saved by the window, which keeps its own printer with it.
            EXPECT_TRUE(QFile::copy(GetSampleLayoutFolder() + QLatin1String(c.sample), path));
            EXPECT_TRUE(ControlsRead2(*w, path));
        } else if (c.made == Made::InTheRun) {
            trigger("MMenu_File_ControlsAddNew");
            dropPhotos(QPoint(40, 40), {QStringLiteral("wide.jpg")}, QSize(640, 427));
            dropPhotos(QPoint(w->DesignCtl->width() / 2, w->DesignCtl->height() / 2), {QStringLiteral("tall.jpg")}, QSize(300, 400));
            EXPECT_EQ(w->DesignCtl->findChildren<TPhoto*>().size(), 2u);
        } else if (c.made == Made::ExifSheet) {
            // A contact sheet, two photos dropped onto its first frame, the Exif tool onto that photo
            // with two items ticked.
            TFrmExifDisplay* panel = w->FrmExifDisplay1;
            for (int r = 0; r < panel->KoumokuCount; ++r)
                if (panel->SelButtons[r]->isChecked())
                    panel->SelButtons[r]->click();
            for (const char* key : {"SBR", "M_MODEL"})
                panel->SelButtons[panel->GetExifKoumokuPos(QLatin1String(key))]->click();
            dropTool("BBtnContact", w->DesignCtl, QPoint(40, 40));
            TContactWW* sheet = w->DesignCtl->findChildren<TContactWW*>().value(0);
            auto* cell = sheet ? qobject_cast<TMlKomaBaseWW*>(FindContactCtl(sheet, 210, 0)) : nullptr;
            EXPECT_TRUE(cell && cell->KomaImage);
            if (!cell || !cell->KomaImage)
                return QString();
            dropPhotos(cell->rect().center(), {QStringLiteral("s1.jpg"), QStringLiteral("s2.jpg")}, QSize(150, 100), cell);
            TImageWW* picture = cell->KomaImage.data();
            QTest::mouseClick(win, Qt::LeftButton, {}, paperPoint(cell, cell->rect().center()));
            dropTool("BBtnExif", picture, QPoint(picture->width() / 4, picture->height() / 4));
            EXPECT_EQ(ExifLabelsBelow(w->DesignCtl).size(), 8);
        } else {
            EXPECT_TRUE(buildWithWizard(0, 1));
            const QList<TPhoto*> frames = w->DesignCtl->findChildren<TPhoto*>();
            EXPECT_FALSE(frames.isEmpty());
            if (!frames.isEmpty())
                dropPhotos(frames.first()->geometry().center(), {QStringLiteral("frame.jpg")}, QSize(600, 400));
        }
        QString saved, error;
        EXPECT_TRUE(SaveLayoutTo(*w, path, &saved, &error)) << error.toStdString();
        return saved;
    }
};

TEST_P(ResaveOnTheScreen, AnUnchangedPageSavedAgainKeepsEveryByte)
{
    const ResaveCase& c = GetParam();
    const QString path = document(c);
    ASSERT_FALSE(HasFailure());
    const QByteArray original = bytesOf(path);
    ASSERT_FALSE(original.isEmpty());

    // A fresh window opens it.
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_TRUE(ControlsRead2(*w, path));
    ASSERT_FALSE(designState().DocModified);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    privatescreen::Hands hands;
    auto* save = w->comp<QAction>(QStringLiteral("MMenu_File_ControlsUpdate"));
    ASSERT_TRUE(save);
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE("save " + std::to_string(n));
        w->MenuSet();
        ASSERT_TRUE(hands.chooseFromMenuBar(w->menuBar(), save)) << "上書き保存 was not chosen";
        EXPECT_TRUE(testenv::ui().boxes.isEmpty()) << testenv::ui().boxes.value(0).text.toStdString();
        const QByteArray now = bytesOf(path);
        EXPECT_TRUE(now == original) << "the file differs in " << firstDifference(original, now);
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, ResaveOnTheScreen, ::testing::ValuesIn(kResaveCases), resaveCase);

// The cases above on a private X server with openbox, each as a second process of this program.
class ResaveUnderAWindowManager : public ::testing::TestWithParam<ResaveCase> {};

TEST_P(ResaveUnderAWindowManager, AnUnchangedPageSavedAgainKeepsEveryByte)
{
    privatescreen::runInnerCase(QStringLiteral("Documents/ResaveOnTheScreen.AnUnchangedPageSavedAgainKeepsEveryByte/") +
                                QLatin1String(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Documents, ResaveUnderAWindowManager, ::testing::ValuesIn(kResaveCases), resaveCase);

} // namespace

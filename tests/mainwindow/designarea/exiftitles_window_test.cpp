// The Exif panel's title column across the layout commands: a page opened from a document (File >
// Open, a dropped or command-line layout, a sample the easy-design wizard reads) or made new keeps
// the titles of the loaded item set, so a picture read from the document shows its titles beside
// its values just as a freshly placed photo does.
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <functional>
#include <string>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "design/containers.h"
#include "exif/exiftexts.h"
#include "fakeprinterbackend.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"
#include "layout/pictures/pictureload.h"
#include "mainwindow/dialogs/frmkantandesign.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/numedit.h"
#include "layout/editing/jyougi.h"
#include "mainwindow/windowfixture.h"
#include "mainwindow/commands/layoutcommands.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

// The title column as one readable text, a row a line.
std::string titleColumn(const TFrmExifDisplay* p)
{
    QStringList out;
    for (int r = 0; r < p->SGrdExif->rowCount(); ++r)
        out << p->titleCell(r);
    return out.join(u'\n').toStdString();
}

TPhoto* firstPhoto(QWidget* base)
{
    const QList<TPhoto*> photos = base->findChildren<TPhoto*>();
    return photos.isEmpty() ? nullptr : photos.first();
}

// Selects the photo frame as a click does and lets the panel show its picture.
TImageWW* show(TFrmVelmora& w, TPhoto* photo)
{
    designState().CurrentCtl = photo;
    CtlSelectOnly(photo);
    w.DisplayExif(photo);
    return qobject_cast<TImageWW*>(w.FrmExifDisplay1->TargetControl.data());
}

class ExifTitlesWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        answerLayoutPicker();
        MainWindowTest::SetUp();
    }
    void start(const QStringList& commandLine)
    {
        TFrmVelmora::Options o;
        o.commandLine = commandLine;
        openWindow(std::move(o));
    }
    // A photo without Exif data (the reader leaves its maker group empty), placed in a new frame.
    TImageWW* placePlainPhoto()
    {
        const QString file = dir.filePath(QStringLiteral("plain.jpg"));
        if (!QFileInfo::exists(file)) {
            QImage img(64, 48, QImage::Format_RGB32);
            img.fill(QColor(120, 160, 200));
            EXPECT_TRUE(img.save(file, "JPEG"));
        }
        TPhoto* photo = PhotoCtlNew(w->DesignCtl, 20, 20, designElementHandlers());
        if (!photo)
            return nullptr;
        EXPECT_GE(LoadPhotoImage(photo, {file}, 0), 0);
        return show(*w, photo);
    }

    QTemporaryDir dir;
};

TEST_F(ExifTitlesWindowTest, PicturesReadFromADocumentShowTheTitleColumn)
{
    TFrmExifDisplay* panel = w->FrmExifDisplay1;
    const std::string startTitles = titleColumn(panel);
    const int fileRow = panel->GetExifKoumokuPos(QStringLiteral("FILENM"));
    ASSERT_NE(fileRow, 999);
    const QString fileTitle = ReadExifTitleText(QStringLiteral("TITLE"), QStringLiteral("FILENM"));
    ASSERT_FALSE(fileTitle.isEmpty());
    ASSERT_EQ(panel->titleCell(fileRow), fileTitle);

    // A freshly placed photo shows the titles.
    TImageWW* placed = placePlainPhoto();
    ASSERT_TRUE(placed);
    ASSERT_TRUE(placed->ImageExif.MakerGroup.isEmpty());
    EXPECT_EQ(titleColumn(panel), startTitles);

    pickerAnswer = dir.filePath(QStringLiteral("plain.cp2"));
    ASSERT_TRUE(ControlsNameUpDate(*w));
    const QString doc = pickerAnswer;

    const struct {
        const char* how;
        std::function<void()> open;
    } cases[] = {
        {"File > Open", [&] { pickerAnswer = doc; ControlsRead(*w); }},
        {"a dropped layout", [&] { ASSERT_TRUE(w->openLayoutHandler); w->openLayoutHandler(doc); }},
        {"a sample the wizard reads",
         [&] {
             ASSERT_TRUE(w->sampleLayoutReadHandler) << "the wizard's page build reads nothing";
             EXPECT_TRUE(w->sampleLayoutReadHandler(doc));
             EXPECT_TRUE(designState().DocModified);
         }},
        {"the command line", [&] { start({doc}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        designState().DocModified = false;
        c.open();
        ASSERT_TRUE(w);
        panel = w->FrmExifDisplay1;
        EXPECT_TRUE(testenv::ui().boxes.isEmpty());
        TPhoto* photo = firstPhoto(w->DesignCtl);
        ASSERT_TRUE(photo);
        TImageWW* pic = show(*w, photo);
        ASSERT_TRUE(pic) << "the panel shows no picture";
        // The picture carries the standard titles; the panel shows the loaded set's titles with its values.
        EXPECT_EQ(pic->ImageExifTitle.FILENM, fileTitle);
        EXPECT_EQ(titleColumn(panel), startTitles);
        EXPECT_EQ(panel->titleCell(fileRow), fileTitle);
        EXPECT_EQ(panel->valueCell(fileRow), QStringLiteral("plain.jpg"));
    }

    // File > New empties the values only; a photo placed afterwards shows its titles too.
    ControlsAddNew(*w);
    EXPECT_EQ(titleColumn(panel), startTitles);
    EXPECT_EQ(panel->valueCell(fileRow), QString());
    EXPECT_FALSE(panel->TargetControl);
    ASSERT_TRUE(placePlainPhoto());
    EXPECT_EQ(titleColumn(panel), startTitles);
}

// The easy-design wizard at work in the window: its printer button asks for the page setup, its page
// build reads the chosen sample and selects the frames it brought, and a picture of that page shows
// its titles.
TEST_F(ExifTitlesWindowTest, TheWizardBuildsItsPageFromTheChosenSample)
{
    testenv::useImagingModule();
    TFrmExifDisplay* panel = w->FrmExifDisplay1;
    const std::string startTitles = titleColumn(panel);
    QString chosen;
    bool driven = false;
    QTimer::singleShot(0, w.get(), [&] {
        auto* wizard = w->findChild<TFrmKantanDesign*>();
        if (!wizard)
            return;
        wizard->SelectSlot(1);
        chosen = wizard->SelectedPath;
        wizard->NextClick();
        wizard->SetPrinterClick();
        EXPECT_TRUE(wizard->PrinterSetFlg);
        wizard->NextClick();
        wizard->PageBuildClick();
        driven = true;
    });
    w->KantanDesign();
    ASSERT_TRUE(driven) << "the wizard did not open";
    ASSERT_TRUE(QFileInfo::exists(chosen)) << chosen.toStdString();
    EXPECT_EQ(testenv::ui().pageSetupDialogs, 1);
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
    EXPECT_TRUE(designState().DocModified);
    EXPECT_TRUE(designState().LayoutFilePath.isEmpty());
    TPhoto* photo = firstPhoto(w->DesignCtl);
    ASSERT_TRUE(photo) << "the page was not built";
    EXPECT_TRUE(photo->GetFocusFlg) << "the frames the wizard brought are not selected";
    TImageWW* pic = show(*w, photo);
    ASSERT_TRUE(pic);
    EXPECT_EQ(titleColumn(panel), startTitles);
    const int fileRow = panel->GetExifKoumokuPos(QStringLiteral("FILENM"));
    ASSERT_NE(fileRow, 999);
    EXPECT_EQ(panel->valueCell(fileRow), QFileInfo(pic->FileName).fileName());
    EXPECT_FALSE(panel->valueCell(fileRow).isEmpty());
}

// A photo with Exif shown in the panel keeps its titles when its frame's cells change: the new empty
// pictures of the new cells take their no-Exif titles into their own records, and every display set
// of the panel shows each value beside its title.
TEST_F(ExifTitlesWindowTest, NewCellsLeaveTheShownPhotosTitles)
{
    const QString corpus = testenv::corpusDir();
    if (corpus.isEmpty())
        GTEST_SKIP() << "the shared corpus is not present";
    testenv::useImagingModule();
    TFrmExifDisplay* panel = w->FrmExifDisplay1;
    TMlImageWW* f = MlImageCtlNew(w->DesignCtl, 20, 20, designElementHandlers());
    ASSERT_TRUE(f);
    ASSERT_EQ(LoadMlImageImages(f, {corpus + QStringLiteral("/exif/Canon.jpg")}, 0, 0), 1);
    TImageWW* photo = nullptr;
    for (TImageWW* img : f->findChildren<TImageWW*>())
        if (img->hImage)
            photo = img;
    ASSERT_TRUE(photo);
    // A click on the photo shows it in the panel.
    w->ScrollBox1->ensureVisible(0, 0);
    clickInWindow(photo->mapTo(w.get(), photo->rect().center()));
    ASSERT_EQ(panel->TargetControl.data(), photo);
    ASSERT_EQ(panel->MakerName, QStringLiteral("CANON"));
    auto expectTitled = [&](const char* stage) {
        SCOPED_TRACE(stage);
        int shown = 0;
        for (int r = 0; r < panel->SGrdExif->rowCount(); ++r) {
            if (panel->valueCell(r).trimmed().isEmpty())
                continue;
            ++shown;
            EXPECT_FALSE(panel->titleCell(r).trimmed().isEmpty())
                << "row " << r << " shows " << panel->valueCell(r).toStdString() << " without a title";
        }
        EXPECT_GT(shown, 5);
    };
    expectTitled("the photo clicked");
    // One more row typed into the page's row field.
    auto* rows = w->comp<NumUpDownEdit>(QStringLiteral("EdtKomaSuuV"));
    ASSERT_TRUE(rows && rows->isEnabled() && rows->isVisibleTo(w.get()));
    clickInWindow(rows->edit()->mapTo(w.get(), rows->edit()->rect().center()));
    QTest::keyClick(win, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(win, Qt::Key_3);
    QTest::keyClick(win, Qt::Key_Return);
    ASSERT_EQ(f->ImageVCnt, 3);
    ASSERT_EQ(panel->TargetControl.data(), photo);
    for (QToolButton* set : {panel->SBtnGroup2, panel->SBtnGroup3, panel->SBtnGroup1}) {
        ASSERT_TRUE(set->isVisibleTo(w.get()));
        clickInWindow(set->mapTo(w.get(), set->rect().center()));
        expectTitled(("display set " + set->text()).toStdString().c_str());
    }
}


// The value column as one readable text, a row a line.
std::string valueColumn(const TFrmExifDisplay* p)
{
    QStringList out;
    for (int r = 0; r < p->SGrdExif->rowCount(); ++r)
        out << p->valueCell(r);
    return out.join(u'\n').toStdString();
}

// Photos clicked one after another in the window: a photo without Exif data keeps the item set and
// titles the panel shows, and shows no value but its own file name (nothing of the photo before it);
// switching the set then leaves the grid empty; the camera's photo clicked again shows its values.
TEST_F(ExifTitlesWindowTest, APhotoWithoutExifKeepsTheShownItemsAndShowsOnlyItsFileName)
{
    const QString corpus = testenv::corpusDir();
    if (corpus.isEmpty())
        GTEST_SKIP() << "the shared corpus is not present";
    testenv::useImagingModule();
    TFrmExifDisplay* panel = w->FrmExifDisplay1;
    TImageWW* plain = placePlainPhoto();
    ASSERT_TRUE(plain);
    ASSERT_TRUE(plain->ImageExif.MakerGroup.isEmpty());
    TPhoto* canonFrame = PhotoCtlNew(w->DesignCtl, 300, 20, designElementHandlers());
    ASSERT_TRUE(canonFrame);
    ASSERT_GE(LoadPhotoImage(canonFrame, {corpus + QStringLiteral("/exif/Canon.jpg")}, 0), 0);
    TImageWW* canon = canonFrame->findChild<TImageWW*>();
    ASSERT_TRUE(canon);
    SelectionClear();
    designState().CurrentCtl = nullptr;
    w->MenuSet();
    auto clickOn = [&](QWidget* c) {
        if (w->ScrollBox1->isAncestorOf(c))
            w->ScrollBox1->ensureWidgetVisible(c, 10, 10);
        ASSERT_TRUE(c->isVisibleTo(w.get()));
        clickInWindow(c->mapTo(w.get(), c->rect().center()));
    };

    // What the Canon photo shows when it is clicked first.
    clickOn(canon);
    ASSERT_EQ(panel->TargetControl.data(), canon);
    ASSERT_EQ(panel->MakerName, QStringLiteral("CANON"));
    ASSERT_NE(panel->GetExifKoumokuPos(QStringLiteral("BODY_NO")), 999) << "the maker's list has no body number";
    const int fileRow = panel->GetExifKoumokuPos(QStringLiteral("FILENM"));
    ASSERT_NE(fileRow, 999);
    const std::string canonTitles = titleColumn(panel);
    const std::string canonValues = valueColumn(panel);
    ASSERT_EQ(panel->valueCell(fileRow), QStringLiteral("Canon.jpg"));
    ASSERT_NE(panel->valueCell(panel->GetExifKoumokuPos(QStringLiteral("M_MODEL"))), QString());

    std::string onlyFileName;
    {
        QStringList values;
        for (int r = 0; r < panel->SGrdExif->rowCount(); ++r)
            values << (r == fileRow ? QStringLiteral("plain.jpg") : QString());
        onlyFileName = values.join(u'\n').toStdString();
    }
    // A column of empty cells.
    const std::string emptyColumn(size_t(panel->SGrdExif->rowCount() - 1), '\n');
    const struct {
        const char* step;
        std::function<void()> act;
        const char* makerName;
        std::string titles;
        std::string values;
    } steps[] = {
        {"the photo without Exif", [&] { clickOn(plain); }, "", canonTitles, onlyFileName},
        {"the Canon photo again", [&] { clickOn(canon); }, "CANON", canonTitles, canonValues},
        {"the photo without Exif again", [&] { clickOn(plain); }, "", canonTitles, onlyFileName},
        {"the second set switched on it", [&] { clickOn(panel->SBtnGroup2); }, "", emptyColumn, emptyColumn},
        {"the Canon photo once more", [&] { clickOn(canon); }, "CANON", canonTitles, canonValues},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(panel->MakerName, QString::fromLatin1(s.makerName));
        EXPECT_EQ(titleColumn(panel), s.titles);
        EXPECT_EQ(valueColumn(panel), s.values);
        EXPECT_EQ(panel->EdtExif->text(), panel->valueCell(0));
    }
}

} // namespace

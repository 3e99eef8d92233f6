#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "common/imagekit6.h"
#include "common/settings.h"
#include "mainwindow/dialogs/frmkantandesign.h"
#include "common/files.h"
#include "platform/specialfolders.h"
#include "platform/textvault.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

// A wizard over a private sample folder and caption file: category 0 has five templates (the sixth
// slot empty), entry 2's preview is missing and entry 4's preview is not a picture.
class KantanDesignTest : public ::testing::Test {
protected:
    QTemporaryDir samples;
    int printerAnswers = 0;
    bool printerAnswer = true;
    QStringList readPaths;
    int afterBuilds = 0;

    void SetUp() override
    {
        testenv::resetUserFolders();
        ASSERT_TRUE(testenv::loadImagingModule()) << "the imaging module is not built";
        QDir().mkpath(SpecialFolders::dataFolder());
        QFile er(SpecialFolders::dataFolder() + QStringLiteral("ER.tmp"));
        ASSERT_TRUE(er.open(QIODevice::WriteOnly));
        er.write("[FrmKantanDesign]\r\nE120=choose\r\nE121=printer\r\n");
        er.close();
        QFile ch(SpecialFolders::dataFolder() + QStringLiteral("CH.tmp"));
        ASSERT_TRUE(ch.open(QIODevice::WriteOnly));
        QByteArray text = "[FrmKantanDesign]\r\nParam_PaperSize0=A4\r\nParam_PaperSize27=PC\r\nParam_PaperSize27-2=L2\r\n"
                          "Param_PaperSize27-3=L3\r\nYoko_Caption=YOKO\r\nTate_Caption=TATE\r\nFuchi_Caption=FUCHI\r\n"
                          "NotFuchi_Caption=NOFUCHI\r\n";
        for (int n = 0; n < 5; ++n)
            text += "Param_FName" + QByteArray::number(n) + "=T" + QByteArray::number(n) + ".jpg\r\nParam_Hint" +
                    QByteArray::number(n) + "=Hint " + QByteArray::number(n) + "|long\r\n";
        text += "Param_FName6=M0.jpg\r\n";
        ch.write(text);
        ch.close();
        for (int n : {0, 1, 3}) {
            QImage img(n == 1 ? 60 : 120, n == 1 ? 120 : 80, QImage::Format_RGB32);
            img.fill(Qt::darkGreen);
            ASSERT_TRUE(img.save(samples.filePath(QStringLiteral("T%1.jpg").arg(n)), "JPG"));
        }
        QFile bad(samples.filePath(QStringLiteral("T4.jpg")));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        bad.close();
    }

    std::unique_ptr<TFrmKantanDesign> open()
    {
        TFrmKantanDesign::Hooks h;
        h.printerSetup = [this] { ++printerAnswers; return printerAnswer; };
        h.readSampleLayout = [this](const QString& p) { readPaths << p; return true; };
        h.afterBuild = [this] { ++afterBuilds; };
        auto w = std::make_unique<TFrmKantanDesign>(std::move(h));
        w->SampleFolder = samples.path() + QLatin1Char('/');
        w->show();
        return w;
    }
};

TEST_F(KantanDesignTest, SlotsShowTheTemplatesOfTheCategory)
{
    auto w = open();
    struct Row { int slot; bool enabled; bool error; };
    const Row rows[] = {{1, true, false}, {2, true, false}, {3, false, true}, {4, true, false}, {5, false, true}, {6, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.slot);
        EXPECT_EQ(w->slot(r.slot)->isEnabled(), r.enabled);
        EXPECT_EQ(w->slotError(r.slot)->isVisibleTo(w.get()), r.error);
        EXPECT_EQ(!w->slotImage(r.slot)->pixmap().isNull(), r.enabled);
    }
    // Slot 1 is selected at showing; the layout of the same name is the choice.
    EXPECT_EQ(w->SelectedPath, w->SampleFolder + QStringLiteral("T0.cp2"));
    EXPECT_EQ(w->slot(1)->property("Tag").toInt(), 1);
    // A tall preview is fitted by its height, centred across.
    const QRect g = w->slotImage(2)->geometry();
    EXPECT_EQ(g.height(), w->slot(2)->height() - 4);
    EXPECT_EQ(g.top(), 2);
    EXPECT_EQ(g.left(), (w->slot(2)->width() - g.width() - 2) / 2);
    // Another category: entry 6 has no preview file.
    w->LoadCategory(6);
    EXPECT_FALSE(w->slot(1)->isEnabled());
    EXPECT_TRUE(w->slotError(1)->isVisibleTo(w.get()));
    EXPECT_FALSE(w->slotError(2)->isVisibleTo(w.get()));
    // Nothing that can be built is chosen: forward shows E120 and stays.
    testenv::ui().reset();
    w->NextClick();
    EXPECT_EQ(w->Step, 0);
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes[0].text, QStringLiteral("choose"));
}

// The pointer over a template shows its name as the pop-up hint and its description in the status
// bar; off it, the status bar is empty again.
TEST_F(KantanDesignTest, TheStatusBarDescribesTheTemplateUnderThePointer)
{
    auto w = open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QLabel* img = w->slotImage(2);
    EXPECT_EQ(img->toolTip(), QStringLiteral("Hint 1"));
    QWindow* win = w->windowHandle();
    // The pointer comes into the window first, then onto the picture.
    QTest::mouseMove(win, QPoint(2, 2));
    QTest::mouseMove(win, img->mapTo(w.get(), img->rect().center()));
    EXPECT_EQ(w->findChild<QStatusBar*>()->currentMessage(), QStringLiteral("long"));
    // Slot 3's picture is missing: it has no hint, and the bar is cleared.
    QTest::mouseMove(win, w->slot(3)->mapTo(w.get(), QPoint(4, 4)));
    EXPECT_EQ(w->findChild<QStatusBar*>()->currentMessage(), QString());
}

TEST_F(KantanDesignTest, StepsNeedAChoiceAndAConfirmedPrinterSetup)
{
    auto w = open();
    w->NextClick();
    EXPECT_EQ(w->Step, 1);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("LblPrinterSetYousiSize2"))->text(), QStringLiteral("A4"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("LblPrinterMuki2"))->text(), QStringLiteral("YOKO"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("LblPrinterFuchi2"))->text(), QStringLiteral("NOFUCHI"));
    EXPECT_TRUE(w->PnlSetPrinter->isVisibleTo(w.get()));
    EXPECT_FALSE(w->PnlPageBuild->isVisibleTo(w.get()));

    // Forward before the printer is set: E121, stays on step 1; a cancelled setup keeps the flag clear.
    testenv::ui().reset();
    w->NextClick();
    EXPECT_EQ(w->Step, 1);
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(testenv::ui().boxes[0].text, QStringLiteral("printer"));
    printerAnswer = false;
    w->SetPrinterClick();
    EXPECT_FALSE(w->PrinterSetFlg);
    printerAnswer = true;
    w->SetPrinterClick();
    w->NextClick();
    EXPECT_EQ(w->Step, 2);
    EXPECT_TRUE(w->PnlPageBuild->isVisibleTo(w.get()));
    EXPECT_FALSE(w->PnlNext->isVisibleTo(w.get()));

    // Back to the designs, another template: the printer must be set again.
    w->PreviousClick();
    w->PreviousClick();
    EXPECT_EQ(w->Step, 0);
    QTest::mouseClick(w->slot(4), Qt::LeftButton);
    EXPECT_EQ(w->SelectedPath, w->SampleFolder + QStringLiteral("T3.cp2"));
    EXPECT_EQ(w->slot(1)->property("Tag").toInt(), 0);
    EXPECT_FALSE(w->PrinterSetFlg);
    w->NextClick();
    testenv::ui().reset();
    w->NextClick();
    EXPECT_EQ(w->Step, 1);
    EXPECT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("LblPrinterFuchi2"))->text(), QStringLiteral("FUCHI"));
}

TEST_F(KantanDesignTest, BuildReadsTheSampleAndBothWaysOutStoreTheCheckBox)
{
    {
        auto w = open();
        w->CBoxKantanDesign->setChecked(true);
        w->NextClick();
        w->SetPrinterClick();
        w->NextClick();
        w->PageBuildClick();
        EXPECT_EQ(w->result(), int(QDialog::Rejected));
        ASSERT_EQ(readPaths.size(), 1);
        EXPECT_EQ(readPaths[0], w->SampleFolder + QStringLiteral("T0.cp2"));
        EXPECT_EQ(afterBuilds, 1);
    }
    EXPECT_TRUE(ReadEnvKantanDesign());
    {
        auto w = open();
        EXPECT_TRUE(w->CBoxKantanDesign->isChecked());
        w->CBoxKantanDesign->setChecked(false);
        w->PnlCansel->click();
    }
    EXPECT_FALSE(ReadEnvKantanDesign());
    EXPECT_EQ(readPaths.size(), 1);
}

TEST_F(KantanDesignTest, TemplateTableFixedProperties)
{
    KantanDesignTable t;
    FillKantanDesignParams(t);
    struct Row { int e; bool yoko; bool fuchi; };
    const Row rows[] = {{0, true, false}, {3, true, true}, {9, true, true}, {12, true, true}, {13, false, true},
                        {21, false, false}, {22, true, false}, {18, true, true}, {24, true, false}, {27, false, true},
                        {29, false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.e);
        EXPECT_EQ(t[r.e].YokoKbn, r.yoko);
        EXPECT_EQ(t[r.e].FuchiKbn, r.fuchi);
    }
    EXPECT_EQ(t[27].PaperSize2, QStringLiteral("L2"));
    EXPECT_EQ(t[29].PaperSize2, QStringLiteral("A4"));
    EXPECT_TRUE(t[5].FName.isEmpty());
}

} // namespace

namespace {

// The wizard as shipped: the program's caption file and the sample folder beside the program.
TEST(KantanDesignShipped, EverySlotShowsItsSamplePreview)
{
    testenv::resetUserFolders();
    ASSERT_TRUE(testenv::loadImagingModule()) << "the imaging module is not built";
    QDir().mkpath(SpecialFolders::dataFolder());
    ASSERT_TRUE(textvault::Write_Caption_Hin(SpecialFolders::dataFolder() + QStringLiteral("CH.tmp")));
    QStringList read;
    TFrmKantanDesign::Hooks h;
    h.readSampleLayout = [&read](const QString& p) { read << p; return true; };
    TFrmKantanDesign w(std::move(h));
    EXPECT_EQ(w.SampleFolder, GetSampleLayoutFolder());
    w.show();
    for (int category : {0, 6, 12, 18, 24}) {
        w.LoadCategory(category);
        for (int k = 1; k <= 6; ++k) {
            SCOPED_TRACE(category + k - 1);
            EXPECT_TRUE(w.slot(k)->isEnabled());
            EXPECT_FALSE(w.slotError(k)->isVisibleTo(&w));
            EXPECT_FALSE(w.slotImage(k)->pixmap().isNull());
            EXPECT_FALSE(w.slotImage(k)->toolTip().isEmpty());
            w.SelectSlot(k);
            // The layout chosen is the sample document of the preview's name, and it is there.
            EXPECT_TRUE(QFileInfo(w.SelectedPath).isFile()) << w.SelectedPath.toStdString();
            EXPECT_EQ(QFileInfo(w.SelectedPath).completeBaseName(),
                      QFileInfo(KantanDesignParams()[category + k - 1].FName).completeBaseName());
        }
    }
}

// The samples the wizard offers for borderless printing cover their sheet to every edge: along the
// outermost rows and columns of the page as printed (drawn by the program's renderer through
// layoutdump) no run of white is longer than the 1 mm white lattice between the photos of a
// multi-image frame that meets the edge; bare paper along an edge would be a strip all its length.
TEST(KantanDesignShipped, EveryBorderlessSampleCoversItsSheetToEveryEdge)
{
    testenv::resetUserFolders();
    QDir().mkpath(SpecialFolders::dataFolder());
    ASSERT_TRUE(textvault::Write_Caption_Hin(SpecialFolders::dataFolder() + QStringLiteral("CH.tmp")));
    KantanDesignTable table;
    ASSERT_TRUE(FillKantanDesignParams(table));
    QStringList borderless;
    for (const ControlRec& r : table)
        if (r.FuchiKbn && !r.FName.isEmpty())
            borderless << QFileInfo(r.FName).completeBaseName();
    ASSERT_FALSE(borderless.isEmpty());
    QTemporaryDir out;
    for (const QString& name : borderless) {
        SCOPED_TRACE(name.toStdString());
        const QString png = out.filePath(name + QStringLiteral(".png"));
        QProcess tool;
        tool.start(QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layoutdump"),
                   {GetSampleLayoutFolder() + name + QStringLiteral(".cp2"), QStringLiteral("--png"), png,
                    QStringLiteral("150")});
        ASSERT_TRUE(tool.waitForFinished(120000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        const QImage page(png);
        ASSERT_FALSE(page.isNull());
        const int W = page.width(), H = page.height();
        struct Edge {
            const char* name;
            QPoint from, step;
            int length;
        };
        const Edge edges[] = {{"top", {0, 0}, {1, 0}, W},
                              {"bottom", {0, H - 1}, {1, 0}, W},
                              {"left", {0, 0}, {0, 1}, H},
                              {"right", {W - 1, 0}, {0, 1}, H}};
        const int twoMm = 2 * 150 * 10 / 254;
        for (const Edge& e : edges) {
            int run = 0, longest = 0, longestEnd = 0;
            for (int i = 0; i < e.length; ++i) {
                run = page.pixel(e.from + e.step * i) == qRgb(255, 255, 255) ? run + 1 : 0;
                if (run > longest) {
                    longest = run;
                    longestEnd = i;
                }
            }
            EXPECT_LT(longest, twoMm) << e.name << " edge: " << longest << " white pixels in a row up to "
                                      << longestEnd << " of " << e.length;
        }
    }
}

} // namespace

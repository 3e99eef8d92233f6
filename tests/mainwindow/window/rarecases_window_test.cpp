// Rare cases of the main window, one row each: what the user does and what the window must show then.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "common/messages.h"
#include "design/containers.h"
#include "design/designcontrol.h"
#include "hostiledocs.h"
#include "layout/containers/containerops.h"
#include "layout/document/layoutkinds.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/window/captions.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/textfiles.h"
#include "mainwindow/windowfixture.h"
#include "platform/inifile.h"
#include "platform/textvault.h"
#include "testenv.h"

namespace {

class RareCasesTest;

struct RareCase {
    const char* name;
    std::function<void(RareCasesTest&)> run;
};
void PrintTo(const RareCase& c, std::ostream* os) { *os << c.name; }

class RareCasesTest : public MainWindowTest, public ::testing::WithParamInterface<RareCase> {
public:
    using MainWindowTest::clickInWindow;
    using MainWindowTest::closeWindow;
    using MainWindowTest::dropTool;
    using MainWindowTest::openWindow;
    using MainWindowTest::paperPoint;
    using MainWindowTest::w;
    using MainWindowTest::win;
    using MainWindowTest::windowSize;

    RareCasesTest() : MainWindowTest(QSize(1500, 950)) {}
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        MainWindowTest::SetUp();
    }

    bool enabled(const char* name) const
    {
        auto* c = w->comp<QWidget>(QLatin1String(name));
        return c && c->isEnabled();
    }
    void clickControl(const char* name)
    {
        auto* c = w->comp<QWidget>(QLatin1String(name));
        ASSERT_TRUE(c && c->isEnabled() && c->isVisibleTo(w.get())) << name;
        // On a check box's own box, whatever the width of the control.
        const QPoint at = qobject_cast<QCheckBox*>(c) ? QPoint(8, c->height() / 2) : c->rect().center();
        clickInWindow(c->mapTo(w.get(), at));
    }
    QString photo(const char* name)
    {
        QImage img(120, 80, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        const QString file = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(img.save(file, "JPEG"));
        return file;
    }
    // A photo placed as a new photo frame and shown in the Exif panel.
    TImageWW* shownPhoto(const QString& file)
    {
        TPhoto* p = PhotoCtlNew(w->DesignCtl, 40, 40, designElementHandlers());
        if (!p || LoadPhotoImage(p, {file}, 0) < 0)
            return nullptr;
        designState().CurrentCtl = p;
        CtlSelectOnly(p);
        w->DisplayExif(p);
        return qobject_cast<TImageWW*>(w->FrmExifDisplay1->TargetControl.data());
    }
    // The bytes of an empty page saved by the window, for documents made from it.
    QByteArray emptyDocument()
    {
        QString saved, error;
        EXPECT_TRUE(SaveLayoutTo(*w, dir.filePath(QStringLiteral("empty.cp2")), &saved, &error)) << error.toStdString();
        QFile f(saved);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString writeDocument(const char* name, const QByteArray& bytes)
    {
        const QString file = dir.filePath(QLatin1String(name));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return file;
    }
    QStringList elementNames() const
    {
        QStringList names;
        std::function<void(QObject*)> walk = [&](QObject* in) {
            for (QObject* c : designChildren(in)) {
                if (designProps(c))
                    names << c->objectName();
                walk(c);
            }
        };
        walk(w->DesignCtl);
        return names;
    }
    QStringList boxTexts() const
    {
        QStringList t;
        for (const auto& b : testenv::ui().boxes)
            t << b.text;
        return t;
    }

    QTemporaryDir dir;
};

TEST_P(RareCasesTest, Holds)
{
    GetParam().run(*this);
}

const RareCase kRareCases[] = {
    // With no multi-image frame current, every control of its page is off, also those
    // that follow a ticked box.
    {"DeletingAFrameTurnsOffEveryControlOfItsPage",
     [](RareCasesTest& t) {
         t.dropTool("BBtnMlImage", t.w->DesignCtl, QPoint(40, 40));
         QPointer<TMlImageWW> frame = qobject_cast<TMlImageWW*>(designState().CurrentCtl.data());
         ASSERT_TRUE(frame) << "the tool made no current frame";
         for (const char* box : {"CBoxKousi", "CBoxWaku"})
             if (!t.w->comp<QCheckBox>(QLatin1String(box))->isChecked())
                 t.clickControl(box);
         ASSERT_TRUE(t.enabled("EdtKousiWidth") && t.enabled("PnlKousiColor"));
         ASSERT_TRUE(t.enabled("EdtWakuWidth") && t.enabled("PnlWakuColor"))
             << "frame border " << frame->KomaWakuFlg << ", box " << t.w->comp<QCheckBox>(QStringLiteral("CBoxWaku"))->isChecked();
         // The frame clicked (the focus leaves the page) and the Delete key.
         t.clickInWindow(t.paperPoint(frame, frame->rect().center()));
         ASSERT_EQ(designState().CurrentCtl.data(), frame.data());
         QTest::keyClick(t.win, Qt::Key_Delete);
         ASSERT_TRUE(frame.isNull()) << "Delete removed nothing";
         for (const char* n : {"EdtKomaSuuV", "EdtKomaSuuH", "EdtKomaHeight", "EdtKomaWidth", "CBoxLock", "PnlKomaColor",
                               "CBoxKousi", "CBoxWaku", "CBoxTitle", "CBoxCaption", "EdtKousiWidth", "PnlKousiColor",
                               "EdtWakuWidth", "PnlWakuColor", "RGroupTitleIchi", "EdtTitleHeight", "RGroupCaptionIchi",
                               "EdtCaptionHeight"})
             EXPECT_FALSE(t.enabled(n)) << n << " stands for no frame";
     }},
    // A click on a value cell of the Exif grid chooses its row and leaves the grid where it stands.
    {"AClickOnAnExifValueLeavesTheGridWhereItStands",
     [](RareCasesTest& t) {
         ASSERT_TRUE(t.shownPhoto(t.photo("plain.jpg")));
         TFrmExifDisplay* panel = t.w->FrmExifDisplay1;
         QTableWidget* grid = panel->SGrdExif;
         const int row = panel->GetExifKoumokuPos(QStringLiteral("FILENM"));
         ASSERT_NE(row, 999);
         auto cellInWindow = [&](int column) {
             const QRect r = grid->visualRect(grid->model()->index(row, column));
             return QRect(grid->viewport()->mapTo(t.w.get(), r.topLeft()), r.size());
         };
         panel->SBoxExif->ensureWidgetVisible(grid, 0, 0);
         const QRect title = cellInWindow(0);
         const QPoint value = cellInWindow(1).topLeft() + QPoint(30, cellInWindow(1).height() / 2);
         ASSERT_EQ(t.w->childAt(value), grid->viewport());
         QTest::mouseClick(t.win, Qt::LeftButton, {}, value);
         EXPECT_EQ(grid->currentRow(), row);
         // A view scrolls to a clicked cell once the time of a double click has passed.
         EXPECT_FALSE(QTest::qWaitFor([&] { return grid->horizontalScrollBar()->value() != 0 || cellInWindow(0) != title; },
                                      QApplication::doubleClickInterval() + 500))
             << "the titles moved by " << title.left() - cellInWindow(0).left() << " px";
     }},
    // The working copies of the program's texts removed while it runs: the texts stay, no box says
    // "ReadError", and the question at the end has its words.
    {"WorkingCopiesRemovedWhileRunningLeaveTheTexts",
     [](RareCasesTest& t) {
         const QString data = captions::dataFolder();
         QStringList removed;
         for (const QString& name : textfiles::mainTextFiles() + textfiles::itemSetFiles())
             if (QFile::remove(textfiles::tmpPath(data, name)))
                 removed << name;
         ASSERT_TRUE(removed.contains(QStringLiteral("ER.txt")) && removed.contains(QStringLiteral("CH.txt")))
             << removed.join(u' ').toStdString();
         const IniFile builtIn = IniFile::fromText(IniFile::decodeText(textvault::defaultText(QStringLiteral("ER.txt"))));
         testenv::ui().reset();
         // A photo shown in the Exif panel reads the titles and the item set.
         TImageWW* pic = t.shownPhoto(t.photo("shown.jpg"));
         ASSERT_TRUE(pic);
         TFrmExifDisplay* panel = t.w->FrmExifDisplay1;
         const int row = panel->GetExifKoumokuPos(QStringLiteral("FILENM"));
         ASSERT_NE(row, 999) << "the item set was not read";
         EXPECT_FALSE(panel->titleCell(row).isEmpty());
         EXPECT_EQ(panel->valueCell(row), QStringLiteral("shown.jpg"));
         // The page changed, then closed: the question asks in words.
         t.dropTool("BBtnPanel", t.w->DesignCtl, QPoint(300, 60));
         ASSERT_TRUE(designState().DocModified);
         t.closeWindow();
         ASSERT_FALSE(testenv::ui().boxes.isEmpty());
         for (const auto& b : testenv::ui().boxes) {
             EXPECT_FALSE(b.text.contains(QStringLiteral("ReadError"))) << b.text.toStdString();
             EXPECT_FALSE(b.text.trimmed().isEmpty());
         }
         EXPECT_EQ(testenv::ui().boxes.last().kind, MsgKind::Confirmation);
         EXPECT_EQ(testenv::ui().boxes.last().text, builtIn.readString(QStringLiteral("F_KAVIDESK"), QStringLiteral("E019")));
     }},
    // A picture named at start that cannot be read leaves a page with nothing to save.
    {"AnUnreadablePictureNamedAtStartLeavesThePageUnchanged",
     [](RareCasesTest& t) {
         const QString broken = t.writeDocument("broken.jpg", QByteArray("\xFF\xD8\xFF\xE0 not a picture"));
         TFrmVelmora::Options opt;
         opt.commandLine = QStringList{broken};
         t.openWindow(std::move(opt));
         EXPECT_TRUE(t.elementNames().isEmpty());
         EXPECT_FALSE(designState().DocModified);
         t.closeWindow();
         for (const auto& b : testenv::ui().boxes)
             EXPECT_NE(b.kind, MsgKind::Confirmation) << "asked to save: " << b.text.toStdString();
     }},
    // A document of more elements than the program opens, named at start: the window comes first,
    // then one box that says how many it holds and how many the program opens.
    {"ADocumentOverTheElementCapIsToldOverTheWindowWithItsCount",
     [](RareCasesTest& t) {
         const int count = layoutkinds::kMaxLayoutElements + 5;
         const QString big = t.writeDocument("big.cp2", hostile::flatElements(t.emptyDocument(), count));
         t.closeWindow();
         testenv::ui().reset();
         TFrmVelmora::Options opt;
         opt.commandLine = QStringList{big};
         t.w = std::make_unique<TFrmVelmora>(std::move(opt));
         t.w->resize(t.windowSize);
         t.w->show();
         EXPECT_TRUE(testenv::ui().boxes.isEmpty()) << "a box before the window: " << t.boxTexts().join(u'|').toStdString();
         ASSERT_TRUE(QTest::qWaitForWindowExposed(t.w.get()));
         t.win = t.w->windowHandle();
         ASSERT_TRUE(QTest::qWaitFor([] { return !testenv::ui().boxes.isEmpty(); }, 30000));
         QCoreApplication::processEvents();
         ASSERT_EQ(testenv::ui().boxes.size(), 1) << t.boxTexts().join(u'|').toStdString();
         const auto& box = testenv::ui().boxes[0];
         EXPECT_EQ(box.kind, MsgKind::Error);
         EXPECT_EQ(box.text, ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E133"))
                                 .arg(QString::number(count), QString::number(layoutkinds::kMaxLayoutElements)));
         EXPECT_TRUE(box.text.contains(QString::number(count))) << box.text.toStdString();
         EXPECT_TRUE(t.elementNames().isEmpty());
         EXPECT_TRUE(designState().LayoutFilePath.isEmpty());
     }},
    // Panels that name each other as their parents: the document opens with the rest of its page and
    // one box names the elements left out.
    {"PanelsInAParentCycleAreNamedInOneBox",
     [](RareCasesTest& t) {
         using hostile::elementSection;
         const QByteArray sections = elementSection(1000, 6, "CT000001001") + elementSection(1001, 6, "CT000001000") +
                                     elementSection(1002, 6, "CT000001001") + elementSection(1003, 6, "DesignCtl");
         const QString doc = t.writeDocument("cycle.cp2", hostile::extendDocument(t.emptyDocument(), sections));
         testenv::ui().reset();
         t.w->handOver({doc});
         ASSERT_TRUE(QTest::qWaitFor([] { return !testenv::ui().boxes.isEmpty(); }, 30000));
         QCoreApplication::processEvents();
         ASSERT_EQ(testenv::ui().boxes.size(), 1) << t.boxTexts().join(u'|').toStdString();
         const QString text = testenv::ui().boxes[0].text;
         EXPECT_TRUE(text.startsWith(ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E134")))) << text.toStdString();
         for (const char* name : {"CT000001000", "CT000001001", "CT000001002"})
             EXPECT_TRUE(text.contains(QLatin1String(name))) << name << " in " << text.toStdString();
         EXPECT_FALSE(text.contains(QStringLiteral("CT000001003"))) << text.toStdString();
         EXPECT_EQ(t.elementNames(), QStringList{QStringLiteral("CT000001003")});
         EXPECT_EQ(designState().LayoutFilePath, doc);
     }},
};

INSTANTIATE_TEST_SUITE_P(Window, RareCasesTest, ::testing::ValuesIn(kRareCases),
                         [](const ::testing::TestParamInfo<RareCase>& i) { return std::string(i.param.name); });

} // namespace

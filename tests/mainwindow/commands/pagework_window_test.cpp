// Work on a whole page in the shown window: a document opened over the page (from the menu, over
// itself, handed over by a later start), a new page, the easy-design wizard over a page, every element
// selected and deleted (menu, Delete key) or cut. Each leaves the page it should, the page area and its
// rulers take repaints again, and what the screen shows is the page as the window paints it afresh. A
// message about the opened document is shown over that page, not over the one before.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

#include "common/messages.h"
#include "design/designcontrol.h"
#include "hostiledocs.h"
#include "layout/editing/jyougi.h"
#include "layout/page/designstate.h"
#include "mainwindow/windowfixture.h"
#include "testenv.h"

namespace {

// Records the boxes as the test's services do, and whether the page area took repaints and how many
// elements the page held when each box was shown.
class BoxWatchUi final : public UiServices {
public:
    explicit BoxWatchUi(std::function<void()> atBox) : m_atBox(std::move(atBox)) {}
    MsgResult messageBox(MsgKind kind, const QString& text, const QString& caption, MsgButtons buttons,
                         QWidget* parent) override
    {
        m_atBox();
        return testenv::ui().messageBox(kind, text, caption, buttons, parent);
    }
    void beep() override { testenv::ui().beep(); }
    std::optional<TColor> chooseColor(TColor initial, std::array<TColor, 16>& custom, QWidget* parent) override
    {
        return testenv::ui().chooseColor(initial, custom, parent);
    }
    std::optional<QFont> chooseFont(const QFont& initial, TColor& color, const QString& colorCaption,
                                    QWidget* parent) override
    {
        return testenv::ui().chooseFont(initial, color, colorCaption, parent);
    }
    bool openUrl(const QUrl& url) override { return testenv::ui().openUrl(url); }
    bool shiftAndCtrlHeld() override { return testenv::ui().shiftAndCtrlHeld(); }
    Qt::KeyboardModifiers keyboardModifiers() override { return testenv::ui().keyboardModifiers(); }

private:
    std::function<void()> m_atBox;
};

class PageWorkTest : public PhotoWindowTest {
public:
    using MainWindowTest::buildWithWizard;
    using MainWindowTest::pickerAnswer;
    using MainWindowTest::trigger;
    using MainWindowTest::w;
    using MainWindowTest::win;

    void SetUp() override
    {
        PhotoWindowTest::SetUp();
        QFile f(testenv::fixturesDir() + QStringLiteral("/labels.cp2"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        real = f.readAll();
        small = write("small.cp2", real);
        large = write("large.cp2", hostile::extendDocument(real, grid(kPanels)));
    }

    // count panels in a grid on the design base, each where the page shows it.
    static QByteArray grid(int count)
    {
        QByteArray s;
        for (int i = 0; i < count; ++i)
            s += "[CT" + QByteArray::number(5000 + i).rightJustified(9, '0') + "]\r\nCtlNo=6\r\nLeft=" +
                 QByteArray::number(8 + (i % 20) * 9) + "\r\nTop=" + QByteArray::number(8 + (i / 20) * 9) +
                 "\r\nWidth=6\r\nHeight=6\r\nParent=DesignCtl\r\n";
        return s;
    }
    QString write(const char* name, const QByteArray& bytes)
    {
        const QString file = dir.filePath(QLatin1String(name));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return file;
    }
    // The window started with a document named on its command line.
    void startWith(const QString& file)
    {
        TFrmVelmora::Options opt;
        opt.commandLine = QStringList{file};
        ASSERT_NO_FATAL_FAILURE(openWindow(std::move(opt)));
        ASSERT_TRUE(QTest::qWaitFor([this] { return elements() > 0; }, 30000));
    }
    int elements() const
    {
        int n = 0;
        for (QObject* c : designChildren(w->DesignCtl))
            n += designProps(c) ? 1 : 0;
        return n;
    }
    int gridPanelsLeft() const
    {
        int n = 0;
        for (QObject* c : designChildren(w->DesignCtl)) {
            const int number = c->objectName().mid(2).toInt();
            n += designProps(c) && number >= 5000 && number < 5000 + kPanels ? 1 : 0;
        }
        return n;
    }
    bool pageTakesRepaints() const
    {
        return w->DesignCtl->isVisible() && w->ScrollBox1->updatesEnabled() && w->JyougiYoko->updatesEnabled() &&
               w->JyougiTate->updatesEnabled();
    }
    // The pixels the window shows of the page and its rulers, once what it has queued is painted.
    QImage onScreen() const
    {
        QCoreApplication::sendPostedEvents();
        QRect area = w->ScrollBox1->geometry();
        for (QWidget* part : {static_cast<QWidget*>(w->ScrollBox1), static_cast<QWidget*>(w->JyougiYoko),
                              static_cast<QWidget*>(w->JyougiTate)})
            area |= QRect(part->mapTo(w.get(), QPoint(0, 0)), part->size());
        return w->screen()->grabWindow(w->winId()).toImage().copy(area).convertToFormat(QImage::Format_RGB32);
    }
    // The screen shows what the window paints when the whole of it is painted again.
    void expectShowsItsPage()
    {
        EXPECT_TRUE(pageTakesRepaints()) << "the page is hidden or its area takes no repaints";
        const QImage shown = onScreen();
        w->repaint();
        EXPECT_TRUE(onScreen() == shown) << "the screen did not show the page the window holds";
    }

    static constexpr int kPanels = 300;
    QByteArray real;
    QString small, large;
};

struct PageWork {
    const char* name;
    bool startLarge;  // the window starts with the page of panels, else with the small page
    // The user's command, and what the page holds once the window has answered it (smallElements: the
    // elements of the small page).
    std::function<void(PageWorkTest&)> act;
    std::function<void(PageWorkTest&, int smallElements)> expect;
};

void expectOpenedLarge(PageWorkTest& t, int smallElements)
{
    EXPECT_EQ(t.elements(), smallElements + PageWorkTest::kPanels);
    EXPECT_EQ(designState().LayoutFilePath, t.large);
    EXPECT_FALSE(designState().DocModified);
}

void expectNoPanelLeft(PageWorkTest& t, int) { EXPECT_EQ(t.gridPanelsLeft(), 0); }

void selectAll(PageWorkTest& t) { t.trigger("MMenu_Edit_SelectAll"); }

const PageWork kPageWork[] = {
    {"FileOpenOverASmallPage", false,
     [](PageWorkTest& t) {
         t.pickerAnswer = t.large;
         t.trigger("MMenu_File_ControlsRead");
     },
     expectOpenedLarge},
    {"FileOpenOverItself", true,
     [](PageWorkTest& t) {
         t.pickerAnswer = t.large;
         t.trigger("MMenu_File_ControlsRead");
     },
     expectOpenedLarge},
    {"HandedOverToTheRunningWindow", false,
     [](PageWorkTest& t) {
         t.w->handOver({t.large});
         ASSERT_TRUE(QTest::qWaitFor([&t] { return t.w->handOversWaiting() == 0 && !designState().LayoutFilePath.isEmpty() &&
                                                   designState().LayoutFilePath == t.large; },
                                     30000));
     },
     expectOpenedLarge},
    {"FileNewOverThePage", true, [](PageWorkTest& t) { t.trigger("MMenu_File_ControlsAddNew"); },
     [](PageWorkTest& t, int) {
         EXPECT_EQ(t.elements(), 0);
         EXPECT_TRUE(designState().LayoutFilePath.isEmpty());
     }},
    {"WizardOverThePage", true,
     [](PageWorkTest& t) { ASSERT_TRUE(t.buildWithWizard(0, 1)); },
     [](PageWorkTest& t, int) {
         EXPECT_EQ(t.gridPanelsLeft(), 0);
         EXPECT_GT(t.elements(), 0);
     }},
    {"SelectAllThenDeleteFromTheMenu", true,
     [](PageWorkTest& t) {
         selectAll(t);
         t.trigger("MMenu_Edit_Delete");
     },
     expectNoPanelLeft},
    {"SelectAllThenTheDeleteKey", true,
     [](PageWorkTest& t) {
         selectAll(t);
         t.w->DesignCtl->setFocus();
         QTest::keyClick(t.win, Qt::Key_Delete);
     },
     expectNoPanelLeft},
    {"SelectAllThenCut", true,
     [](PageWorkTest& t) {
         selectAll(t);
         t.trigger("MMenu_Edit_Cut");
     },
     expectNoPanelLeft},
};

class PageWorkCase : public PageWorkTest, public ::testing::WithParamInterface<PageWork> {};

TEST_P(PageWorkCase, LeavesThePageItShouldAndShowsIt)
{
    const PageWork& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startWith(small));
    const int smallElements = elements();
    ASSERT_GT(smallElements, 0);
    if (c.startLarge) {
        ASSERT_NO_FATAL_FAILURE(startWith(large));
        ASSERT_EQ(elements(), smallElements + kPanels);
    }
    ASSERT_NO_FATAL_FAILURE(onScreen());
    testenv::ui().reset();
    designState().DocModified = false;
    ASSERT_NO_FATAL_FAILURE(c.act(*this));
    for (const auto& b : testenv::ui().boxes)
        ADD_FAILURE() << "a box was shown: " << b.text.toStdString();
    c.expect(*this, smallElements);
    expectShowsItsPage();
}

INSTANTIATE_TEST_SUITE_P(Window, PageWorkCase, ::testing::ValuesIn(kPageWork),
                         [](const ::testing::TestParamInfo<PageWork>& i) { return std::string(i.param.name); });

// Every element of the page selected: the move handles are drawn by one layer over the paper, never
// as hundreds of widgets beside it (Qt paints the shown children of a widget by one nested call each,
// with the paper's own elements nested below the last: thousands of them overran the stack). A press
// on a handle reaches the handle and drags the selection; a press on the page between the handles
// reaches the page.
TEST_F(PageWorkTest, SelectAllStandsTheHandlesOnALayerAndThePageStillTakesPresses)
{
    ASSERT_NO_FATAL_FAILURE(startWith(large));
    QList<TControlWW*> panels;
    for (QObject* c : designChildren(w->DesignCtl)) {
        const int number = c->objectName().mid(2).toInt();
        if (auto* p = qobject_cast<TControlWW*>(c); p && number >= 5000 && number < 5000 + kPanels)
            panels << p;
    }
    ASSERT_EQ(panels.size(), kPanels);
    trigger("MMenu_Edit_SelectAll");
    QWidget* backdrop = w->PnlPaperDai;
    int selected = 0;
    for (QObject* c : designChildren(w->DesignCtl))
        if (DesignProps* d = designProps(c); d && d->GetFocusFlg)
            ++selected;
    ASSERT_GE(selected, kPanels);
    for (TControlWW* p : panels) {
        ASSERT_TRUE(p->GetFocusFlg) << p->objectName().toStdString();
        ASSERT_TRUE(p->OyaHandle && p->OyaHandle->isVisible()) << p->objectName().toStdString();
        EXPECT_EQ(p->OyaHandle->backdrop(), backdrop);
    }
    // The backdrop shows the paper, the handle layer and the resize handles, however many are selected.
    int shownOnBackdrop = 0, layers = 0;
    for (QObject* c : backdrop->children()) {
        shownOnBackdrop += c->isWidgetType() && !static_cast<QWidget*>(c)->isHidden() ? 1 : 0;
        layers += qobject_cast<THandleLayer*>(c) ? 1 : 0;
    }
    EXPECT_LE(shownOnBackdrop, 1 + 1 + 8);
    EXPECT_EQ(layers, 1);
    THandleLayer* layer = THandleLayer::on(backdrop);
    // The page as the screen shows it is the page the window paints, each handle drawn in its colour.
    expectShowsItsPage();
    {
        const QImage screen = w->screen()->grabWindow(w->winId()).toImage();
        for (TControlWW* p : panels) {
            const QPoint centre = p->OyaHandle->mapTo(w.get(), QPoint(4, 4));
            if (w->ScrollBox1->viewport()->rect().contains(w->ScrollBox1->viewport()->mapFrom(w.get(), centre))) {
                EXPECT_EQ(screen.pixelColor(centre), p->OyaHandle->style().brushColor.toQColor())
                    << p->objectName().toStdString() << " shows no move handle";
            }
        }
    }

    // A press on a move handle takes it, and the drag moves the whole selection.
    TControlWW* dragged = panels[kPanels / 2];
    THandleWOya* handle = dragged->OyaHandle;
    const QPoint from = paperPoint(layer, handle->mapTo(layer, QPoint(4, 4)));
    ASSERT_EQ(w->childAt(from), layer);
    QList<QPoint> before;
    for (TControlWW* p : panels)
        before << p->pos();
    const QPoint travel(0, 40);
    QTest::mousePress(win, Qt::LeftButton, {}, from);
    QTest::mouseMove(win, from + travel / 2);
    QTest::mouseMove(win, from + travel);
    QTest::mouseRelease(win, Qt::LeftButton, {}, from + travel);
    // The selection is placed on the paper's grid of 4 pixels.
    EXPECT_EQ(dragged->y(), before[kPanels / 2].y() + travel.y());
    EXPECT_LT(std::abs(dragged->x() - before[kPanels / 2].x()), 4);
    for (int i = 0; i < kPanels; ++i) {
        EXPECT_GT(panels[i]->y(), before[i].y()) << panels[i]->objectName().toStdString() << " stayed";
        EXPECT_TRUE(panels[i]->GetFocusFlg) << panels[i]->objectName().toStdString();
    }

    // A point of the page among the panels that no handle covers: the page takes the press there.
    QRect gridArea;
    for (TControlWW* p : panels)
        gridArea |= QRect(p->mapTo(backdrop, QPoint(0, 0)), p->size());
    std::optional<QPoint> between;
    for (int y = gridArea.top(); y <= gridArea.bottom() && !between; ++y)
        for (int x = gridArea.left(); x <= gridArea.right() && !between; ++x) {
            bool onHandle = layer->isVisible() && layer->handleAt(layer->mapFrom(backdrop, QPoint(x, y)));
            for (const QPointer<THandleWOya>& h : sharedResizeHandles())
                onHandle = onHandle || (h && h->isVisible() && h->geometry().contains(QPoint(x, y)));
            if (!onHandle && w->DesignCtl->rect().contains(w->DesignCtl->mapFrom(backdrop, QPoint(x, y))))
                between = QPoint(x, y);
        }
    ASSERT_TRUE(between) << "every point among the panels is under a handle";
    const QPoint onPage = paperPoint(backdrop, *between);
    QWidget* taker = w->childAt(onPage);
    ASSERT_TRUE(taker == w->DesignCtl || designProps(taker)) << (taker ? taker->metaObject()->className() : "nothing");
    if (taker == w->DesignCtl) {
        // The design base lets the whole selection go.
        clickInWindow(onPage);
        for (TControlWW* p : panels) {
            EXPECT_FALSE(p->GetFocusFlg) << p->objectName().toStdString();
            EXPECT_FALSE(p->OyaHandle && p->OyaHandle->isVisible()) << p->objectName().toStdString();
        }
        EXPECT_TRUE(layer->isHidden()) << "a layer without a handle shown stands over the page";
        // No handle is left drawn on the screen.
        expectShowsItsPage();
    } else {
        // An element takes the press and becomes the one selected.
        clickInWindow(onPage);
        EXPECT_EQ(designState().CurrentCtl, taker);
    }
}

// A document of which some elements are left out (their parents form a loop): the box that names them
// stands over the page as opened, which the window shows.
TEST_F(PageWorkTest, AMessageAboutTheOpenedDocumentStandsOverThatPage)
{
    using hostile::elementSection;
    const QString looped = write("looped.cp2", hostile::extendDocument(real, grid(kPanels) +
                                                                               elementSection(9000, 6, "CT000009001") +
                                                                               elementSection(9001, 6, "CT000009000")));
    ASSERT_NO_FATAL_FAILURE(startWith(small));
    const int smallElements = elements();
    struct AtBox {
        int elements;
        bool takesRepaints;
    };
    QList<AtBox> atBoxes;
    BoxWatchUi watch([&] { atBoxes << AtBox{elements(), pageTakesRepaints()}; });
    setUiServices(&watch);
    testenv::ui().reset();
    pickerAnswer = looped;
    trigger("MMenu_File_ControlsRead");
    setUiServices(&testenv::ui());
    ASSERT_EQ(testenv::ui().boxes.size(), 1);
    EXPECT_TRUE(testenv::ui().boxes[0].text.startsWith(ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E134"))))
        << testenv::ui().boxes[0].text.toStdString();
    ASSERT_EQ(atBoxes.size(), 1);
    EXPECT_EQ(atBoxes[0].elements, smallElements + kPanels);
    EXPECT_TRUE(atBoxes[0].takesRepaints) << "the box stands over a page area that takes no repaints";
    EXPECT_EQ(elements(), smallElements + kPanels);
    expectShowsItsPage();
}

} // namespace

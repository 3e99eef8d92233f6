// The zoom is a view: a page printed from the window at 50, 75, 100 or 125 % comes out as the same
// page printed at 100 % and as layoutdump prints the saved document, whatever zoom that document was
// saved at; the print preview shows the same page at every zoom of the window; and printing leaves
// the window as it was (zoom, selection, scroll position, modified flag, the bytes of a save, the
// pixels it shows of the page).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "common/files.h"
#include "common/imagekit6.h"
#include "common/settings.h"
#include "design/calendarctl.h"
#include "design/designcontrol.h"
#include "design/libcalendar.h"
#include "layout/page/designstate.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/dialogs/frmkantandesign.h"
#include "mainwindow/dialogs/frmpreview.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/paperprint.h"
#include "mainwindow/windowfixture.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

enum class Page { GridCalendar, LineCalendar, SampleOpened, SampleFromWizard };

struct PaperCase {
    Page page;
    int zoom;
};

const char* pageName(Page p)
{
    switch (p) {
    case Page::GridCalendar: return "gridCalendar";
    case Page::LineCalendar: return "lineCalendar";
    case Page::SampleOpened: return "sampleOpened";
    case Page::SampleFromWizard: return "sampleFromWizard";
    }
    return "?";
}

void PrintTo(const PaperCase& c, std::ostream* os) { *os << pageName(c.page) << c.zoom; }

class PaperZoomBase : public PhotoWindowTest {
protected:
    void SetUp() override
    {
        PhotoWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        // Calendars show October 2027, whatever today is.
        CalendarShared& s = calendarShared();
        s.CalendarYear = 2027;
        s.CalendarMonth = 10;
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    // The page of the case, made as a user makes it, at 100 %.
    void makePage(Page page)
    {
        ASSERT_NO_FATAL_FAILURE(stepZoomTo(100));
        switch (page) {
        case Page::GridCalendar:
        case Page::LineCalendar: {
            WriteCalendarType(page == Page::GridCalendar ? 1 : 0);
            dropTool("BBtnCalendar", w->DesignCtl, QPoint(40, 40));
            const QList<TImageNW*> cals = w->DesignCtl->findChildren<TImageNW*>();
            ASSERT_EQ(cals.size(), 1);
            ASSERT_TRUE(cals.first()->YearFlg);
            break;
        }
        case Page::SampleOpened:
            // File > Open of a shipped sample with photos and text labels on the paper and in cells.
            pickerAnswer = GetSampleLayoutFolder() + QStringLiteral("MlImage_03.cp2");
            ASSERT_NO_FATAL_FAILURE(trigger("MMenu_File_ControlsRead"));
            ASSERT_EQ(designState().LayoutFilePath.toStdString(), pickerAnswer.toStdString());
            break;
        case Page::SampleFromWizard:
            ASSERT_TRUE(buildWithWizard(0, 2));
            break;
        }
        backToWindow();
        ASSERT_FALSE(designChildren(w->DesignCtl).isEmpty());
    }

    // File > Print to the PDF printer's file, rasterised.
    QImage printed(const QString& name)
    {
        return paperprint::printedFromMenu(*w, dir.filePath(name + QStringLiteral(".pdf")), dir.filePath(name));
    }

    // layoutdump --pdf of a saved document, rasterised.
    QImage dumped(const QString& doc, const QString& name)
    {
        return paperprint::dumpedPdf(doc, dir.filePath(name + QStringLiteral(".pdf")), dir.filePath(name),
                                     {QStringLiteral("--month"), QStringLiteral("2027-10")});
    }

    QByteArray save(const QString& name)
    {
        QString saved, error;
        EXPECT_TRUE(SaveLayoutTo(*w, dir.filePath(name), &saved, &error)) << error.toStdString();
        QFile f(saved);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // What the user sees of the window besides the page itself.
    struct WindowSeen {
        int zoom;
        QString zoomText;
        QObject* current;
        QList<QObject*> selected;
        int scrollX, scrollY;
        bool modified;
        QStringList bounds;
        bool operator==(const WindowSeen&) const = default;
    };
    WindowSeen seen() const
    {
        WindowSeen s{designState().DesignZoom,
                     w->CBoxZoom->currentText(),
                     designState().CurrentCtl.data(),
                     {},
                     w->ScrollBox1->horizontalScrollBar()->value(),
                     w->ScrollBox1->verticalScrollBar()->value(),
                     designState().DocModified,
                     {}};
        std::function<void(QObject*)> walk = [&](QObject* parent) {
            for (QObject* c : designChildren(parent)) {
                const DesignProps* d = designProps(c);
                if (!d)
                    continue;
                if (d->GetFocusFlg)
                    s.selected << c;
                const QRect r = ctlBounds(c);
                s.bounds << QStringLiteral("%1 %2,%3 %4x%5").arg(c->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
                if (c->isWidgetType())
                    walk(c);
            }
        };
        walk(w->DesignCtl);
        return s;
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
    // The window shows the page again as it did before a job (shown): it is painted again, and
    // nothing of the page as laid out for paper is left on the screen.
    void expectShownAsBefore(const QImage& shown, const char* job)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen() == shown; }, 20000))
            << "the window does not show the page as before the " << job;
    }
};

class PaperZoomTest : public PaperZoomBase, public ::testing::WithParamInterface<PaperCase> {};

TEST_P(PaperZoomTest, PrintsTheSamePageAtEveryZoom)
{
    const PaperCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(makePage(c.page));
    const QImage at100 = printed(QStringLiteral("at100"));
    ASSERT_FALSE(at100.isNull());

    ASSERT_NO_FATAL_FAILURE(stepZoomTo(c.zoom));
    // Something selected and the page scrolled, as a user leaves it before printing.
    const QList<QObject*> top = designChildren(w->DesignCtl);
    ASSERT_FALSE(top.isEmpty());
    auto* first = top.first();
    const QRect b = ctlBounds(first);
    QWidget* host = ctlParentWidget(first);
    clickInWindow(paperPoint(host, b.topLeft() + QPoint(3, 3)));
    w->ScrollBox1->verticalScrollBar()->setValue(w->ScrollBox1->verticalScrollBar()->maximum() / 2);
    w->ScrollBox1->horizontalScrollBar()->setValue(w->ScrollBox1->horizontalScrollBar()->maximum() / 3);
    const QByteArray before = save(QStringLiteral("before.cp2"));
    const WindowSeen was = seen();
    const QImage shown = onScreen();

    const QImage atZoom = printed(QStringLiteral("atZoom"));
    ASSERT_FALSE(atZoom.isNull());
    EXPECT_TRUE(seen() == was) << "the window changed with the print";
    expectShownAsBefore(shown, "print");
    EXPECT_TRUE(save(QStringLiteral("after.cp2")) == before) << "a save after the print differs from one before";

    ASSERT_EQ(atZoom.size(), at100.size());
    EXPECT_LE(paperprint::unmatched(atZoom, at100), 40) << "printed at " << c.zoom << " % against 100 %";
    const QImage tool = dumped(dir.filePath(QStringLiteral("before.cp2")), QStringLiteral("dump"));
    ASSERT_FALSE(tool.isNull());
    if (qEnvironmentVariableIsSet("PAPERZOOM_KEEP")) {
        tool.save(QStringLiteral("/tmp/pz_tool.png"));
        at100.save(QStringLiteral("/tmp/pz_100.png"));
        atZoom.save(QStringLiteral("/tmp/pz_zoom.png"));
    }
    ASSERT_EQ(tool.size(), at100.size());
    EXPECT_LE(paperprint::unmatched(tool, at100), 40) << "layoutdump of the page saved at " << c.zoom << " %";
}

INSTANTIATE_TEST_SUITE_P(Pages, PaperZoomTest,
                         ::testing::ValuesIn([] {
                             std::vector<PaperCase> out;
                             for (Page p : {Page::GridCalendar, Page::LineCalendar, Page::SampleOpened, Page::SampleFromWizard})
                                 for (int z : {50, 75, 100, 125})
                                     out.push_back({p, z});
                             return out;
                         }()),
                         [](const ::testing::TestParamInfo<PaperCase>& info) {
                             return std::string(pageName(info.param.page)) + "_" + std::to_string(info.param.zoom);
                         });

// The print preview, opened at each zoom of the window, shows the page as it shows it at 100 %; when
// it closes the window is as it was.
class PreviewZoomTest : public PaperZoomBase {};

TEST_F(PreviewZoomTest, ThePreviewIsTheSameAtEveryZoom)
{
    ASSERT_NO_FATAL_FAILURE(makePage(Page::SampleOpened));
    auto previewed = [this] {
        QImage shot;
        w->previewHook = [&shot](TFrmPreview* p) {
            QTimer::singleShot(0, p, [p, &shot] {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(p));
                shot = p->PBoxPreview->grab().toImage().convertToFormat(QImage::Format_RGB32);
                p->reject();
            });
        };
        trigger("MMenu_File_Preview");
        w->previewHook = nullptr;
        backToWindow();
        return shot;
    };
    const QImage at100 = previewed();
    ASSERT_FALSE(at100.isNull());
    for (int zoom : {50, 75, 125}) {
        SCOPED_TRACE(zoom);
        ASSERT_NO_FATAL_FAILURE(stepZoomTo(zoom));
        const WindowSeen was = seen();
        const QImage onScreenBefore = onScreen();
        const QImage shown = previewed();
        ASSERT_EQ(shown.size(), at100.size());
        EXPECT_LE(paperprint::unmatched(shown, at100), 40);
        EXPECT_TRUE(seen() == was) << "the window changed with the preview";
        expectShownAsBefore(onScreenBefore, "preview");
    }
}

} // namespace

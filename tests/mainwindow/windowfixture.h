#pragma once
// The main window as a user meets it: started with a fake printer list, shown and exposed before a
// case begins, and closed at the end answering No to the question whether to save a changed page.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "design/designcontrol.h"
#include "fakeprinterbackend.h"
#include "imagingmodule.h"
#include "layout/page/designstate.h"
#include "layout/editing/jyougi.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/dialogs/frmkantandesign.h"
#include "mainwindow/window/frmvelmora.h"
#include "testenv.h"

// The dialog of type D the program shows (the last one shown), or null.
template <class D>
D* shownDialog()
{
    D* d = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<D*>(top); c && c->isVisible())
            d = c;
    return d;
}

class MainWindowTest : public ::testing::Test {
protected:
    explicit MainWindowTest(QSize size = QSize(1400, 900)) : windowSize(size) {}

    void SetUp() override
    {
        testenv::resetUserFolders();
        openWindow();
    }
    void TearDown() override
    {
        closeWindow();
        if (m_pickerAnswered)
            layoutFilePicker() = m_savedPicker;
        m_pickerAnswered = false;
    }

    // The layout file picker of Open, Save as and the save-first question answers pickerAnswer (no
    // name unless a case sets one) instead of showing itself, until the case ends.
    void answerLayoutPicker()
    {
        if (!m_pickerAnswered)
            m_savedPicker = layoutFilePicker();
        m_pickerAnswered = true;
        layoutFilePicker() = [this](QWidget*, bool, const QString&, const QString&) { return pickerAnswer; };
    }

    // Starts the window with these options (closing the one open first) and waits until it shows.
    void openWindow(TFrmVelmora::Options options = {})
    {
        closeWindow();
        w = std::make_unique<TFrmVelmora>(std::move(options));
        w->resize(windowSize);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        ASSERT_FALSE(w->StartFailed);
        win = w->windowHandle();
        testenv::ui().reset();
    }
    void closeWindow()
    {
        if (w) {
            testenv::ui().answers = {MsgResult::No};  // a changed page is not saved
            w->close();
        }
        w.reset();
        win = nullptr;
    }

    // A command of the menu, as the user chooses it: the menu brought up to date, the command there
    // and enabled.
    void trigger(const char* action)
    {
        w->MenuSet();
        auto* a = w->comp<QAction>(QLatin1String(action));
        ASSERT_TRUE(a) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
    }
    // The window active again after a dialog, as the user finds it.
    void backToWindow()
    {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // Every element of the page with its pixel box, as the window shows it, parents before their
    // parts.
    QStringList elementBoxes() const
    {
        QStringList out;
        std::function<void(QObject*)> walk = [&](QObject* parent) {
            for (QObject* c : designChildren(parent)) {
                if (!designProps(c))
                    continue;
                const QRect r = ctlBounds(c);
                out << QStringLiteral("%1 %2,%3 %4x%5").arg(c->objectName()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
                if (c->isWidgetType())
                    walk(c);
            }
        };
        walk(w->DesignCtl);
        return out;
    }

    // A click of the left button at a point of the window, as the user's mouse gives it.
    void clickInWindow(QPoint p)
    {
        QTest::mousePress(win, Qt::LeftButton, {}, p);
        QTest::mouseRelease(win, Qt::LeftButton, {}, p);
    }
    // Drags resize handle 1 to 8 of the current element by travel, in two moves.
    void dragHandle(int handle, QPoint travel)
    {
        THandleWOya* h = sharedResizeHandles()[handle - 1];
        ASSERT_TRUE(h && h->isVisible()) << "handle " << handle;
        const QPoint from = h->mapTo(w.get(), QPoint(4, 4));
        ASSERT_EQ(w->childAt(from), THandleLayer::on(h->backdrop()));
        QTest::mousePress(win, Qt::LeftButton, {}, from);
        QTest::mouseMove(win, from + travel / 2);
        QTest::mouseMove(win, from + travel);
        QTest::mouseRelease(win, Qt::LeftButton, {}, from + travel);
    }

    // A point of an element or of the design base, scrolled into view, in the window's pixels.
    QPoint paperPoint(QWidget* in, QPoint at)
    {
        const QPoint inContent = in->mapTo(w->ScrollBox1->widget(), at);
        w->ScrollBox1->ensureVisible(inContent.x(), inContent.y(), 30, 30);
        return in->mapTo(w.get(), at);
    }
    // A drag dropped at a point of the window, handed on as the platform's drag would be, and the
    // main loop's turn right after it.
    void dropOnWindow(QPoint at, const QMimeData* mime)
    {
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win, &drop);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    // A tool of the tool box (BBtnCalendar, BBtnExif, ...) dragged onto a point of an element.
    void dropTool(const char* tool, QWidget* in, QPoint at)
    {
        QMimeData m;
        m.setData(QLatin1String(kToolButtonMime), QByteArray(tool));
        dropOnWindow(paperPoint(in, at), &m);
    }
    // An item of a combo box of the settings pages chosen with the pointer: a click opens its list, a
    // click on the item chooses it.
    void chooseWithPointer(QComboBox* box, int item)
    {
        ASSERT_TRUE(box);
        ASSERT_TRUE(QTest::qWaitFor([box] { return box->isVisible() && box->isEnabled(); }, 5000));
        for (QWidget* p = box->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                area->ensureWidgetVisible(box);
                break;
            }
        QTest::mouseClick(win, Qt::LeftButton, {}, box->mapTo(w.get(), box->rect().center()));
        QWidget* popup = box->view()->window();
        ASSERT_TRUE(QTest::qWaitFor([popup] { return popup->isVisible(); }, 5000));
        // The part of the item that the list's window shows: a narrow box's list is narrower than
        // its items.
        const QRect r = box->view()->visualRect(box->model()->index(item, 0)).translated(box->view()->viewport()->mapTo(popup, QPoint(0, 0)));
        const QRect shown = r & popup->rect();
        ASSERT_FALSE(shown.isEmpty());
        const QPoint at = shown.center();
        QTest::mouseMove(popup->windowHandle(), at);
        QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(QTest::qWaitFor([popup] { return !popup->isVisible(); }, 5000));
        ASSERT_EQ(box->currentIndex(), item);
    }
    // The zoom box stepped with the arrow keys until it shows zoom.
    void stepZoomTo(int zoom)
    {
        // The page takes the focus after each step: the box is clicked into again.
        QComboBox* box = w->CBoxZoom;
        for (int n = 0; n < 4 && designState().DesignZoom != zoom; ++n) {
            box->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 5000));
            QTest::keyClick(win, designState().DesignZoom > zoom ? Qt::Key_Down : Qt::Key_Up);
        }
        ASSERT_EQ(designState().DesignZoom, zoom);
    }

    // Runs the easy-design wizard from the menu as a user does: the category, the slot, Next, the
    // printer, Next, Build. True when the page was built.
    bool buildWithWizard(int category, int slot)
    {
        TFrmVelmora* window = w.get();
        w->kantanDesignHandler = [window] { window->KantanDesign(); };
        bool built = false;
        QTimer::singleShot(0, w.get(), [&] {
            auto* d = shownDialog<TFrmKantanDesign>();
            if (!d) {
                ADD_FAILURE() << "the wizard is not shown";
                return;
            }
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
            bool ok = true;
            auto click = [d, &ok](QWidget* c) {
                if (!ok || !c || !c->isVisibleTo(d) || !c->isEnabled()) {
                    if (ok)
                        ADD_FAILURE() << (c ? c->objectName().toStdString() : std::string("no control")) << " cannot be clicked";
                    ok = false;
                    return;
                }
                QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, c->mapTo(d, c->rect().center()));
            };
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->property("Tag").isValid() && b->property("Tag").toInt() == category && b->isVisibleTo(d))
                    click(b);
            click(d->slot(slot));
            click(d->PnlNext);
            click(d->PnlSetPrinter);
            click(d->PnlNext);
            click(d->PnlPageBuild);
            built = ok;
            if (d->isVisible())
                d->reject();
        });
        w->MenuSet();
        auto* a = w->comp<QAction>(QStringLiteral("MMenu_File_KantanDesign"));
        EXPECT_TRUE(a && a->isEnabled());
        if (!a || !a->isEnabled())
            return false;
        a->trigger();
        return built;
    }

    QSize windowSize;
    QString pickerAnswer;
    FakePrinterBackend printer;
    ScopedPrinterBackend scoped{&printer};
    std::unique_ptr<TFrmVelmora> w;
    QWindow* win = nullptr;

private:
    LayoutFilePicker m_savedPicker;
    bool m_pickerAnswered = false;
};

// A window case with photos: the imaging module loaded, a folder of the case's own for its files and
// the layout file picker answering before the window starts.
class PhotoWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testenv::loadImagingModule()) << testenv::imagingModulePath().toStdString();
        ASSERT_TRUE(dir.isValid());
        answerLayoutPicker();
        MainWindowTest::SetUp();
    }

    QTemporaryDir dir;
};

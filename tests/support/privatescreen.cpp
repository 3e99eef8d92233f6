/*
 * Drives GUI cases on a private X server. runInnerCase starts Xvfb, waits for its display number,
 * starts openbox and waits until a root-window spy sees it take the screen, then reruns this test
 * program on that display, filtered to one case. In that second process onScreen is true, and a
 * Hands object synthesises pointer and key input through xdotool. Its application-wide event
 * filter records moves, presses and releases, so each step waits on the program's own events
 * rather than on fixed sleeps.
 */
#include "privatescreen.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollArea>
#include <QTest>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace privatescreen {

bool onScreen()
{
    // Both must hold: the variable is set only by runInnerCase, and the xcb check keeps an
    // offscreen run with it set from counting.
    return qEnvironmentVariable("VELMORA_ON_SCREEN") == QLatin1String("1") &&
           QGuiApplication::platformName() == QLatin1String("xcb");
}

void runInnerCase(const QString& filter, const QProcessEnvironment& extra)
{
    // Each tool is checked before anything starts, so a missing one fails with a hint rather than
    // a timeout.
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "stdbuf"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            << tool << " is missing: scripts/install-deps installs xvfb, openbox, xdotool and x11-utils";
    // Kills a child still running when it goes out of scope, including on an early return from a
    // failed ASSERT.
    struct Child {
        QProcess p;
        ~Child()
        {
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished(10000);
            }
        }
    };
    // Declared so that destruction runs run, spy, openbox, then xvfb, leaving the server to go
    // last.
    Child xvfb, openbox, spy, run;  // ended in the reverse order
    // With -displayfd 1 the server writes its display number and a newline to stdout once it
    // accepts clients.
    xvfb.p.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                                          QStringLiteral("1600x1200x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                          QStringLiteral("-noreset")});
    ASSERT_TRUE(xvfb.p.waitForStarted(10000)) << "Xvfb does not start";
    // The server tells its display's number once it takes clients.
    QByteArray number;
    // One deadline bounds both waits, the display number and the window manager, to 60 seconds in
    // all.
    const QDeadlineTimer guard(std::chrono::seconds(60));
    while (!number.contains('\n') && !guard.hasExpired() && xvfb.p.state() == QProcess::Running) {
        xvfb.p.waitForReadyRead(1000);
        number += xvfb.p.readAllStandardOutput();
    }
    ASSERT_TRUE(number.contains('\n')) << "Xvfb gave no display number";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(number.trimmed()));
    // The private server was started without an authority file of its own.
    env.remove(QStringLiteral("XAUTHORITY"));

    // The window manager has taken the screen when it names itself on the root window; the spy
    // prints the root window's properties at once and each one again as it changes.
    spy.p.setProcessEnvironment(env);
    // stdbuf -oL line-buffers xprop, so each property line arrives when printed instead of when a
    // pipe buffer fills.
    spy.p.start(QStringLiteral("stdbuf"), {QStringLiteral("-oL"), QStringLiteral("xprop"), QStringLiteral("-root"), QStringLiteral("-spy")});
    ASSERT_TRUE(spy.p.waitForStarted(10000));
    openbox.p.setProcessEnvironment(env);
    openbox.p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    openbox.p.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(openbox.p.waitForStarted(10000)) << "openbox does not start";
    QByteArray said;
    // Stops early if the spy dies, since no more output could then arrive.
    while (!said.contains("_NET_SUPPORTING_WM_CHECK(WINDOW)") && !guard.hasExpired() && spy.p.state() == QProcess::Running) {
        spy.p.waitForReadyRead(1000);
        said += spy.p.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("_NET_SUPPORTING_WM_CHECK(WINDOW)")) << "openbox did not take the screen";

    // Only now are the inner-case variables added, so Xvfb's spy and openbox never saw them.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("VELMORA_ON_SCREEN"), QStringLiteral("1"));
    env.insert(extra);
    run.p.setProcessEnvironment(env);
    run.p.setProcessChannelMode(QProcess::MergedChannels);
    // The same executable, so the filtered case runs with this build's code.
    run.p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    ASSERT_TRUE(run.p.waitForStarted(30000));
    ASSERT_TRUE(run.p.waitForFinished(600000)) << "the case on the screen did not end";
    const QString out = QString::fromLocal8Bit(run.p.readAll());
    EXPECT_EQ(run.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.p.exitCode(), 0) << out.toStdString();
    // A filter matching nothing prints "0 tests", so this also catches a wrong filter.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}

// Installed on the application, so it sees events of every widget and window, menus and popups
// included.
Hands::Hands() { qApp->installEventFilter(this); }

Hands::~Hands()
{
    qApp->removeEventFilter(this);
    // Gives each xdotool run time to finish before killing it, so no run outlives the hands.
    for (QProcess* p : m_runs) {
        if (!p->waitForFinished(10000))
            p->kill();
        p->waitForFinished(10000);
        delete p;
    }
}

void Hands::xdotool(const QStringList& args)
{
    // Not waited for here; steps wait on the program's events instead, and the process is reaped
    // in the destructor.
    m_runs << new QProcess;
    m_runs.last()->start(QStringLiteral("xdotool"), args);
}

bool Hands::moveTo(QPoint global)
{
    // The server reports no motion to the point where the pointer already stands.
    if (lastMove == global && QCursor::pos() == global)
        return true;
    // Reset so that only a move taken after this command can satisfy the wait.
    lastMove = QPoint(-1, -1);
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
    return QTest::qWaitFor([&] { return lastMove == global; }, 30000);
}

bool Hands::clickAt(QPoint global)
{
    if (!moveTo(global))
        return false;
    // Releases are counted from here, never cleared: a click that opens a modal dialog waits while
    // the dialog is driven with clicks of its own.
    lastRelease = QPoint(-1, -1);
    // Index of the first release this click may count, which keeps earlier releases out of the
    // match.
    const qsizetype from = releases.size();
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    return QTest::qWaitFor([&] { return releases.mid(from).contains(global); }, 30000);
}

bool Hands::press()
{
    // Cleared so the wait sees only widgets reached by this press.
    pressedOn.clear();
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    return QTest::qWaitFor([&] { return !pressedOn.isEmpty(); }, 30000);
}

bool Hands::releaseAt(QPoint global)
{
    lastRelease = QPoint(-1, -1);
    const qsizetype from = releases.size();
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    return QTest::qWaitFor([&] { return releases.mid(from).contains(global); }, 30000);
}

namespace {

// The actions that open the menus leading to item, from the menu bar's title down.
bool menuPath(const QList<QAction*>& actions, QAction* item, QList<QAction*>* path)
{
    // Depth-first: an action with a menu is appended, and removed again when neither its menu nor
    // any submenu holds item, so on success path runs from the bar title down.
    for (QAction* a : actions) {
        if (!a->menu())
            continue;
        path->append(a);
        if (a->menu()->actions().contains(item) || menuPath(a->menu()->actions(), item, path))
            return true;
        path->removeLast();
    }
    return false;
}

} // namespace

bool Hands::chooseFromMenuBar(QMenuBar* bar, QAction* item)
{
    QList<QAction*> path;
    // A disabled item cannot be triggered, so it is refused before any click.
    if (!menuPath(bar->actions(), item, &path) || !item->isEnabled())
        return false;
    int chosen = 0;
    // Counts triggers while the clicks run; bar as context removes the connection should the bar
    // be destroyed.
    const QMetaObject::Connection c = QObject::connect(item, &QAction::triggered, bar, [&chosen] { ++chosen; });
    // The title clicked, each submenu's entry clicked in the menu above it, then the item.
    QWidget* in = bar;
    bool ok = true;
    for (QAction* opens : path) {
        // The first opener is a title on the bar; every later one is an entry of the menu opened
        // before it.
        const QRect at = in == bar ? bar->actionGeometry(opens) : static_cast<QMenu*>(in)->actionGeometry(opens);
        const bool clicked = clickAt(in->mapToGlobal(at.center()));
        EXPECT_TRUE(clicked) << "the click on " << opens->text().toStdString() << " did not reach the program";
        QMenu* menu = opens->menu();
        // Both the menu's visibility and its exposure are awaited, since an unexposed menu may not
        // yet take the next click.
        const bool opened = clicked && QTest::qWaitFor([menu] { return menu->isVisible(); }, 30000) && QTest::qWaitForWindowExposed(menu);
        EXPECT_TRUE(!clicked || opened) << "the menu of " << opens->text().toStdString() << " did not open";
        if (!opened) {
            ok = false;
            break;
        }
        in = menu;
    }
    // After the loop, in is the deepest opened menu, which holds item.
    const bool itemClicked = ok && clickAt(in->mapToGlobal(static_cast<QMenu*>(in)->actionGeometry(item).center()));
    EXPECT_TRUE(!ok || itemClicked) << "the click on the item did not reach the program";
    ok = itemClicked && QTest::qWaitFor([&chosen] { return chosen > 0; }, 30000);
    QObject::disconnect(c);
    // Exactly one trigger: a second means the click fired the action twice.
    return ok && chosen == 1;
}

bool Hands::clickControl(QWidget* c, std::optional<QPoint> at)
{
    // Waits up to 20 seconds for the control to be visible and enabled.
    if (!c || !QTest::qWaitFor([c] { return c->isVisible() && c->isEnabled(); }, 20000))
        return false;
    // Only the nearest enclosing scroll area scrolls; outer ones are left alone.
    for (QWidget* p = c->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p)) {
            area->ensureWidgetVisible(c);
            break;
        }
    return clickAt(c->mapToGlobal(at.value_or(c->rect().center())));
}

bool Hands::chooseFromList(QComboBox* box, int item)
{
    if (!box || !clickControl(box))
        return false;
    // The list shows in a separate popup window, which must be exposed before its item can be
    // clicked.
    QWidget* popup = box->view()->window();
    if (!QTest::qWaitFor([popup] { return popup->isVisible(); }, 20000) || !QTest::qWaitForWindowExposed(popup))
        return false;
    // The part of the item that the list's window shows: a narrow box's list is narrower than its
    // items.
    const QRect inList = box->view()->visualRect(box->model()->index(item, 0)).translated(box->view()->viewport()->mapToGlobal(QPoint(0, 0)));
    // For example, an item spanning 300 pixels in a 200-pixel popup is clicked at the middle of
    // its visible 200 pixels.
    const QRect shown = inList & QRect(popup->mapToGlobal(QPoint(0, 0)), popup->size());
    if (shown.isEmpty() || !clickAt(shown.center()))
        return false;
    // The popup closing and the box's index both confirm that the click picked item.
    return QTest::qWaitFor([popup] { return !popup->isVisible(); }, 20000) && box->currentIndex() == item;
}

void Hands::keys(const QStringList& names)
{
    // 40 ms between keys lets the program take each one before the next.
    xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + names);
}

bool Hands::eventFilter(QObject* o, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseMove: lastMove = static_cast<QMouseEvent*>(e)->globalPosition().toPoint(); break;
    case QEvent::MouseButtonPress:
        // The widgets it reaches, not the window that hands it to them.
        if (o->isWidgetType())
            pressedOn << o;
        break;
    case QEvent::MouseButtonRelease:
        lastRelease = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        releases << lastRelease;
        break;
    default: break;
    }
    // Events are only observed, never swallowed, so the program handles each one as usual.
    return QObject::eventFilter(o, e);
}

} // namespace privatescreen

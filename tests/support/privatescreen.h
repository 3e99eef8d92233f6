#pragma once
// Cases that need the real pointer run as a second process of their test program on a private X
// server (Xvfb) under a window manager (openbox), with the xcb platform; the pointer is then driven
// from outside with xdotool. The first process starts the server and the window manager, runs the
// program again filtered to the inner cases, and reports their outcome; the inner cases skip
// themselves anywhere else.
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>

class QAction;
class QComboBox;
class QMenuBar;
class QProcess;

namespace privatescreen {

// Whether this process is the second process on the private screen.
bool onScreen();

// Starts Xvfb and openbox, runs this program with --gtest_filter=filter on them (with extra added to
// the environment), and checks that exactly one case ran and passed. Fails the calling test
// otherwise (call it within ASSERT_NO_FATAL_FAILURE).
void runInnerCase(const QString& filter, const QProcessEnvironment& extra = QProcessEnvironment());

// The user's hands on the private screen: xdotool run from outside, and the program's own events
// telling when each step was taken.
class Hands : public QObject {
public:
    Hands();
    // Waits for the xdotool runs it started.
    ~Hands() override;
    // xdotool with these arguments, started now (a run is waited for when the hands go).
    void xdotool(const QStringList& args);
    // The pointer moved to a point of the screen; true once the program has taken the move (at once
    // when the pointer stands there and the program has taken its last move there).
    bool moveTo(QPoint global);
    // The left button clicked at a point of the screen. True once the program has taken the release;
    // a modal dialog the click opens runs (and is to be closed by the case) before this returns.
    bool clickAt(QPoint global);
    // The left button pressed where the pointer stands; true once a widget has taken the press
    // (pressedOn lists the widgets it reached, the first one first).
    bool press();
    // The left button let go; true once the program has taken the release at global, where the
    // pointer stands. A modal dialog the release opens runs before this returns.
    bool releaseAt(QPoint global);
    // An item of a window's menu bar chosen: its menu's title clicked, the entries of the submenus
    // leading to it, then the item. True once the item was chosen once (and what it runs has ended).
    bool chooseFromMenuBar(QMenuBar* bar, QAction* item);
    // A control of a window (a tool bar's, a settings page's, a dialog's) scrolled into view once it
    // is shown and enabled, and clicked in its middle or at the point given. True once the click was
    // taken.
    bool clickControl(QWidget* control, std::optional<QPoint> at = std::nullopt);
    // An item of a list box chosen with the pointer from its opened list. True once the box shows it.
    bool chooseFromList(QComboBox* box, int item);
    // Keys (xdotool key names such as "w" or "Return") pressed and released one after another, now.
    void keys(const QStringList& names);

    QPoint lastMove{-1, -1};
    QPoint lastRelease{-1, -1};
    // Where each release was taken, in order: a click or release asked for looks at those taken since
    // it began (a release that opens a dialog is followed by those of the dialog's own clicks).
    QList<QPoint> releases;
    QList<QPointer<QObject>> pressedOn;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QList<QProcess*> m_runs;
};

} // namespace privatescreen

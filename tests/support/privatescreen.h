#pragma once
// Cases that need the real pointer run as a second process of their test program on a private X
// server (Xvfb) under a window manager (openbox), with the xcb platform; the pointer is then driven
// from outside with xdotool. The first process starts the server and the window manager, runs the
// program again filtered to the inner cases, and reports their outcome; the inner cases skip
// themselves anywhere else.
#include <QList>
#include <QObject>
#include <QPoint>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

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
    // The pointer moved to a point of the screen; true once the program has taken the move.
    bool moveTo(QPoint global);
    // The left button clicked at a point of the screen. True once the program has taken the release;
    // a modal dialog the click opens runs (and is to be closed by the case) before this returns.
    bool clickAt(QPoint global);
    // Keys (xdotool key names such as "w" or "Return") pressed and released one after another, now.
    void keys(const QStringList& names);

    QPoint lastMove{-1, -1};
    QPoint lastRelease{-1, -1};

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QList<QProcess*> m_runs;
};

} // namespace privatescreen

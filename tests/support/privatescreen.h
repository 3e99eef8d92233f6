#pragma once
// Cases that need the real pointer run as a second process of their test program on a private X
// server (Xvfb) under a window manager (openbox), with the xcb platform; the pointer is then driven
// from outside with xdotool. The first process starts the server and the window manager, runs the
// program again filtered to the inner cases, and reports their outcome; the inner cases skip
// themselves anywhere else.
#include <QProcessEnvironment>
#include <QString>

namespace privatescreen {

// Whether this process is the second process on the private screen.
bool onScreen();

// Starts Xvfb and openbox, runs this program with --gtest_filter=filter on them (with extra added to
// the environment), and checks that exactly one case ran and passed. Fails the calling test
// otherwise (call it within ASSERT_NO_FATAL_FAILURE).
void runInnerCase(const QString& filter, const QProcessEnvironment& extra = QProcessEnvironment());

} // namespace privatescreen

#pragma once
// Failures that code without windows of its own (the readers of the program's text files) reports to
// the user. The user-interface services (uiservices.h) take the reports over wherever they are part of
// the program and show each in an error box with an OK button; a program without them (a command-line
// tool) gets them on stderr.
#include <QString>

using ErrorReporter = void (*)(const QString& text, const QString& caption);

// Reports a failure; caption empty = the application title.
void reportError(const QString& text, const QString& caption = QString());
// Installs the reporter (nullptr: stderr).
void setErrorReporter(ErrorReporter reporter);

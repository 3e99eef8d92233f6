#include "platform/errorreport.h"

#include <cstdio>

namespace {
ErrorReporter g_reporter = nullptr;
} // namespace

void reportError(const QString& text, const QString& caption)
{
    if (g_reporter) {
        g_reporter(text, caption);
        return;
    }
    const QByteArray t = text.trimmed().toUtf8();
    const QByteArray c = caption.trimmed().toUtf8();
    if (c.isEmpty())
        std::fprintf(stderr, "%s\n", t.constData());
    else
        std::fprintf(stderr, "%s: %s\n", c.constData(), t.constData());
}

void setErrorReporter(ErrorReporter reporter) { g_reporter = reporter; }

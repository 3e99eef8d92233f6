#pragma once
// Hints of the caption file have a short part and a long part, separated by "|". The main window
// shows the short part as the pop-up hint and the long part in its status bar; windows without a
// status bar show both in the pop-up hint.
#include <QString>

namespace hinttext {

// The part before "|" (the whole text when there is none).
inline QString shortPart(const QString& hint)
{
    const int bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

// The part after "|" (the whole text when there is none).
inline QString longPart(const QString& hint)
{
    const int bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

// The pop-up hint of a window without a status bar: the short part, a line break, then the long
// part; a part that is blank, or a long part that only repeats the short one, is left out.
inline QString withLongPart(const QString& hint)
{
    const QString s = shortPart(hint).trimmed();
    const QString l = longPart(hint).trimmed();
    if (s.isEmpty())
        return l;
    if (l.isEmpty() || l == s)
        return s;
    return s + u'\n' + l;
}

} // namespace hinttext

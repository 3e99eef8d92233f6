#pragma once
// The note on an element the page leaves out because the parents it names lead back to it (itself,
// or panels naming each other): the listing and the page output name it alike.
#include <QString>

inline QString leftOutNote(const QString& name)
{
    return QStringLiteral("[%1] left out: its parents lead back to it").arg(name);
}

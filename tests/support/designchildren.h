#pragma once
// The elements of one kind directly below a design control (the design base, a panel, a frame), in
// their stacking order.
#include <QList>

#include "design/designcontrol.h"

template <class T>
QList<T*> designChildrenOf(const QObject* parent)
{
    QList<T*> out;
    for (QObject* c : designChildren(parent))
        if (auto* t = qobject_cast<T*>(c))
            out << t;
    return out;
}

// The printer's name in a settings block: apart from the printer code (libprint.cpp), so that listing a
// document's printer block needs nothing but Qt Core.
#include "common/libprint.h"

QString DevModeDeviceName(const QByteArray& block)
{
    if (block.size() < DevModeNameBytes)
        return QString();
    const QByteArray raw = block.left(DevModeNameBytes);
    const qsizetype end = raw.indexOf('\0');
    return QString::fromUtf8(end < 0 ? raw : raw.left(end));
}

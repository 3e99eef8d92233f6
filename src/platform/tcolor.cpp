/*
 * Turns a stored colour into a QColor. A plain colour maps its red, green and blue bytes directly.
 * A system colour picks a role of the running GUI application's palette by its low byte.
 */
#include "platform/tcolor.h"

#include <QGuiApplication>

QColor TColor::toQColor() const
{
    if (!isSystemColor())
        return QColor(red(), green(), blue());
    // Without a QGuiApplication, such as in a console program, a default-constructed QPalette
    // answers instead of the application palette.
    const QPalette pal = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                             ? QGuiApplication::palette() : QPalette();
    // Only the low byte picks the role; any index not listed here, 0x0F among them, gives the
    // button colour.
    switch (value & 0xFF) {
    case 0x05: return pal.color(QPalette::Base);            // window background
    case 0x08: return pal.color(QPalette::Text);            // window text
    case 0x0D: return pal.color(QPalette::Highlight);
    case 0x0E: return pal.color(QPalette::HighlightedText);
    case 0x12: return pal.color(QPalette::ButtonText);
    case 0x11: return pal.color(QPalette::Disabled, QPalette::Text);
    case 0x17: return pal.color(QPalette::ToolTipText);
    case 0x18: return pal.color(QPalette::ToolTipBase);
    case 0x0F:                                              // button face
    default: return pal.color(QPalette::Button);
    }
}

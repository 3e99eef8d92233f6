#pragma once
// Small builders the main window's component code shares: dark panels, glyph and shape icons, tool
// buttons, colour swatches and group headings.
#include <QColor>
#include <QFont>
#include <QIcon>

class QLabel;
class QToolButton;
class QWidget;

class QPalette;

namespace mwui {
// The one palette of the main window: dark panels with light text, edit fields and buttons that stay
// readable, and greyed text and darker fields for every disabled control.
QPalette windowPalette();
// A text colour for a label while it is enabled; disabled, it takes the palette's greyed text.
void setTextColor(QWidget* w, const QColor& c);
// The dark background of the window's palette, painted (side panels and the paper surround).
void darken(QWidget* w);
// A small picture for a tool button, drawn from a glyph (the button's hint says what it does).
QIcon glyphIcon(const QString& glyph, QFont::Weight weight = QFont::Normal, bool italic = false,
                bool underline = false, QColor color = Qt::white);
// Pictures of the element kinds: 0 multi-image frame, 1 contact sheet, 2 photo frame, 3 calendar,
// 4 panel, 5 vertical line, 6 horizontal line.
QIcon shapeIcon(int kind);
QToolButton* toolBtn(QWidget* parent, const QIcon& icon, bool checkable = false);
QToolButton* swatch(QWidget* parent, QColor c);
QLabel* groupLabel(QWidget* parent);
} // namespace mwui

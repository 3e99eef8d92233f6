// Drawing step of calendars: the calendar's own painter at the target resolution; a frame box is
// never drawn.
#include <QPainter>

#include "design/calendarctl.h"
#include "layout/render/renderkinds.h"

namespace {

bool isCalendarOrBox(const QObject* e) { return qobject_cast<const TImageNW*>(e) != nullptr; }

bool drawCalendar(QPainter& p, QObject* e, int dpi, const RenderTarget& t)
{
    const auto* cal = static_cast<const TImageNW*>(e);
    if (cal->CBoxType != 0)
        return true;
    p.save();
    PaintCalendar(cal, p, dpi, t.rect);
    p.restore();
    return true;
}

const RenderKindRegistrar reg(RenderOrder::Calendar, "calendar", isCalendarOrBox, drawCalendar);

} // namespace

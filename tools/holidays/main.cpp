// holidays: prints every day that the calendar's rules colour as a holiday, so that the rules can be
// compared with published holiday tables.
//
//   holidays FROM TO        FROM and TO: a year (2026) or a date (2026-05-03), both inclusive
//
// One line per day: "YYYY-MM-DD<TAB>kind<TAB>name", kind being "holiday", "substitute" (a weekday
// after a Sunday holiday) or "citizens" (a day between two holidays). The names come from section
// "Holidays" of the program's default caption file.
#include <QDate>

#include <cstdio>

#include "design/libcalendar.h"
#include "platform/inifile.h"

namespace {

bool parseDate(const char* arg, bool end, QDate* out)
{
    const QString s = QString::fromUtf8(arg).trimmed();
    if (s.size() == 4) {
        bool ok = false;
        const int y = s.toInt(&ok);
        if (!ok)
            return false;
        *out = end ? QDate(y, 12, 31) : QDate(y, 1, 1);
    } else {
        *out = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    }
    return out->isValid();
}

} // namespace

int main(int argc, char** argv)
{
    QDate from, to;
    if (argc != 3 || !parseDate(argv[1], false, &from) || !parseDate(argv[2], true, &to) || from > to) {
        std::fprintf(stderr, "usage: holidays FROM TO   (FROM, TO: YYYY or YYYY-MM-DD, FROM <= TO)\n");
        return 2;
    }
    const IniFile names(QStringLiteral(":/texts/CH.txt"));
    for (const HolidayOnDate& h : HolidaysBetween(from, to)) {
        const QString kind = h.kind == HolidayKind::Substitute ? QStringLiteral("substitute")
                             : h.kind == HolidayKind::Citizens ? QStringLiteral("citizens")
                                                               : QStringLiteral("holiday");
        const QString name = names.readString(QStringLiteral("Holidays"), QString::fromLatin1(h.nameKey));
        const QByteArray line = (h.date.toString(QStringLiteral("yyyy-MM-dd")) + u'\t' + kind + u'\t' + name + u'\n').toUtf8();
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    }
    return 0;
}

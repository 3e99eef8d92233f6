#include "exif/exifdatetime.h"

#include <QLocale>

#include "common/settings.h"
#include "exif/exiftexts.h"

namespace {

// The first character of a locale format that is not a pattern letter: its separator.
QChar separatorOf(const QString& format, QChar fallback)
{
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace() && c != u'\'')
            return c;
    return fallback;
}

// Patterns of the value-text file are formatted with the conventions of the program's language.
const QLocale& patternLocale()
{
    static const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    return japanese;
}

} // namespace

QString exifMonthAbbrEn(int month)
{
    static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

QString FormatExifDate(int d, int month, const QDateTime& t)
{
    const QLocale& loc = patternLocale();
    const QString mon = exifMonthAbbrEn(month);
    switch (d) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
        return loc.toString(t, ReadDateTimeFormat(QStringLiteral("Date_0") + QString::number(d)));
    case 8: return loc.toString(t, QStringLiteral("d-")) + mon + loc.toString(t, QStringLiteral("-yyyy"));
    case 9: return loc.toString(t, QStringLiteral("d-")) + mon + loc.toString(t, QStringLiteral("-yy"));
    case 10: return loc.toString(t, QStringLiteral("d-")) + mon;
    case 11: return mon + loc.toString(t, QStringLiteral("-yy"));
    default: return QString();
    }
}

QString FormatExifTime(int t, const QDateTime& dt)
{
    if (t < 0 || t > 5)
        return QString();
    return patternLocale().toString(dt, ReadDateTimeFormat(QStringLiteral("Time_0") + QString::number(t)));
}

void FormatExifDateTime(const QString& raw, QString* dateText, QString* timeText)
{
    dateText->clear();
    timeText->clear();
    if (raw.size() != 19)
        return;
    if (raw == QLatin1String("0000:00:00 00:00:00")) {
        const QLocale sys = QLocale::system();
        const QChar ds = separatorOf(sys.dateFormat(QLocale::ShortFormat), u'/');
        const QChar ts = separatorOf(sys.timeFormat(QLocale::ShortFormat), u':');
        *dateText = QStringLiteral("0000") + ds + QStringLiteral("00") + ds + QStringLiteral("00");
        *timeText = QStringLiteral("00") + ts + QStringLiteral("00") + ts + QStringLiteral("00");
        return;
    }
    // Parsed as a plain calendar date and clock time (no time zone, so no daylight-saving gaps).
    const QDate date = QDate::fromString(raw.left(10), QStringLiteral("yyyy:MM:dd"));
    const QTime time = QTime::fromString(raw.mid(11), QStringLiteral("HH:mm:ss"));
    if (raw.at(10) != u' ' || !date.isValid() || !time.isValid())
        return;
    const QDateTime t(date, time, Qt::UTC);
    *dateText = FormatExifDate(ReadExifDateFormat(), t.date().month(), t);
    *timeText = FormatExifTime(ReadExifTimeFormat(), t);
}

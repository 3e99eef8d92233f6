#pragma once
// Date and time texts of a photo's raw Exif date-time ("yyyy:MM:dd HH:mm:ss") in the formats the
// user chose (settings "DateFormat" and "TimeFormat" of section "Exif").
#include <QDateTime>
#include <QString>

// Both outputs are always assigned; both are empty when the raw text is not a date-time.
void FormatExifDateTime(const QString& raw, QString* dateText, QString* timeText);
// Date format 0..7: pattern "Date_0<d>" of the value-text file; 8..11 built-in; other: empty.
QString FormatExifDate(int d, int month, const QDateTime& t);
// Time format 0..5: pattern "Time_0<t>"; other: empty.
QString FormatExifTime(int t, const QDateTime& dt);
// "Jan".."Dec" for 1..12, else empty.
QString exifMonthAbbrEn(int month);

#pragma once
// Reading a layout document or an older text layout into memory and checking it, with nothing on screen
// changed and nothing of it built yet (layoutio.h builds the page from what is read here).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "layout/document/layoutdoc.h"
#include "layout/document/layoutkinds.h"

// The years the calendar page offers; a kept calendar month lies within them.
inline constexpr int kCalendarYearMin = 1900;
inline constexpr int kCalendarYearMax = 2150;
bool calendarMonthValid(int year, int month);
// A document or older text layout read into memory and checked, with nothing on screen changed.
struct LoadedLayout {
    int format = layoutdoc::FormatNone;   // 400, 350, 30 or 20
    layoutdoc::Header header;             // for a text layout: filled from its "Tavrin" section
    QByteArray printerBlock;
    layoutkinds::IniText ini;
    QList<layoutdoc::Picture> pictures;   // the first "ThumbCnt" records
    QByteArray preview;                   // the document's preview JPEG, as stored
    QByteArray fingerprint;               // layoutdoc::fingerprintWithoutPreview of the document
    QStringList messages;                 // values the reading had to drop or correct
    bool zoomGiven = true;                // a text layout without "Scale" keeps the current zoom
    int calendarYear = 0;                 // the month the calendars started from when it was saved;
    int calendarMonth = 0;                // both 0 when the document does not keep one
    qsizetype elementCount = 0;           // with TooManyElements: how many elements the text holds
    QStringList leftOut;                  // elements not built: their "Parent" names lead back to them
};

// TooManyElements: the document holds more than kMaxLayoutElements elements (elementCount says how
// many); nothing of it is built.
enum class LoadError { None, NotLayout, Damaged, Unreadable, TooManyElements };
// The checks a text must pass before anything of it is built or applied: every element section
// has a sound name, no name appears twice, and no element stands more than kMaxElementDepth
// elements deep (counted through the "Parent" names as the page builder resolves them).
bool CheckLayoutSections(const layoutkinds::IniText& ini, bool oldText, QString* detail);
// Reads and checks a file. A text layout whose "PH_Db" is set or whose "APPName" is not right is
// refused as NotLayout.
LoadError LoadLayoutFile(const QString& path, LoadedLayout* out, QString* detail);
LoadError LoadLayoutBytes(const QByteArray& bytes, LoadedLayout* out, QString* detail);

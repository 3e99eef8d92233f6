// Reading a layout document or an older text layout into memory and checking it, before anything of
// it is built: apart from building the page (layoutio.cpp), so that reading needs nothing but Qt Core.
#include "layout/document/layoutload.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

#include "common/libprint.h"
#include "design/elementdepth.h"
#include "layout/document/kindcatalogue.h"

using namespace layoutkinds;

namespace {

// The kind of element a section makes: by its old class name where it has one, else by its kind
// code; null where no element is made of it.
const KindInfo* kindOfSection(SectionReader& r)
{
    const KindInfo* k = nullptr;
    if (r.has(QStringLiteral("ControlType")))
        k = kindInfoForOldClass(r.readString(QStringLiteral("ControlType")));
    if (!k)
        k = kindInfoForCode(r.readInt(QStringLiteral("CtlNo"), 0));
    return k;
}

// The name of the element a section is placed in, widened as the element names are.
QString parentOfSection(SectionReader& r)
{
    QString pn = r.readString(QStringLiteral("Parent"), QStringLiteral("DesignBase"));
    if (pn.size() == 9 && isElementName(pn))
        pn = widenElementName(pn);
    return pn;
}

}  // namespace

bool calendarMonthValid(int year, int month)
{
    return year >= kCalendarYearMin && year <= kCalendarYearMax && month >= 1 && month <= 12;
}

bool CheckLayoutSections(const IniText& ini, bool oldText, QString* detail)
{
    // Depth of every element that can hold others, by name; the design base is depth 0.
    QHash<QString, int> depthOf;
    QSet<QString> seen;
    depthOf.reserve(qsizetype(ini.sections.size()));
    seen.reserve(qsizetype(ini.sections.size()));
    // The sections are read as the page builder reads them (what the reader says is not kept).
    ReadContext rc;
    for (const IniSection& s : ini.sections) {
        if (s.name.compare(QLatin1String("Head"), Qt::CaseInsensitive) == 0)
            continue;
        if (oldText && s.name.compare(QLatin1String("Tavrin"), Qt::CaseInsensitive) == 0)
            continue;
        if (!isElementName(s.name)) {
            *detail = QStringLiteral("bad section name [%1]").arg(s.name.left(40));
            return false;
        }
        const QString name = widenElementName(s.name);
        if (seen.contains(name)) {
            *detail = QStringLiteral("section [%1] appears twice").arg(name);
            return false;
        }
        seen.insert(name);
        SectionReader r(s, rc);
        const KindInfo* k = kindOfSection(r);
        if (!k)
            continue;  // no element is made of it
        const QString pn = parentOfSection(r);
        const int parentDepth = depthOf.value(pn, 0);
        // A picture put on a cell that shows one lies in that picture: one level more.
        const int depth = parentDepth + 1 + (k->name == QLatin1String("picture") && parentDepth > 0 ? 1 : 0);
        if (depth > kMaxElementDepth) {
            *detail = QStringLiteral("[%1] stands more than %2 elements deep").arg(name).arg(kMaxElementDepth);
            return false;
        }
        if (k->windowed)
            depthOf.insert(name, depth);
    }
    return true;
}

namespace {

bool isHeadSection(const IniSection& s, bool oldText)
{
    return s.name.compare(QLatin1String("Head"), Qt::CaseInsensitive) == 0 ||
           (oldText && s.name.compare(QLatin1String("Tavrin"), Qt::CaseInsensitive) == 0);
}

// How many of the sections read are elements: every one but the sections that are no element.
qsizetype elementSections(const IniText& ini, bool oldText)
{
    return std::count_if(ini.sections.begin(), ini.sections.end(),
                         [oldText](const IniSection& s) { return !isHeadSection(s, oldText); });
}

// The elements of a text that holds more sections than a document may: every section line but the
// ones that are no element.
qsizetype elementsOfCutText(const IniText& ini, bool oldText)
{
    return ini.sectionLines - (qsizetype(ini.sections.size()) - elementSections(ini, oldText));
}

// Elements whose chain of "Parent" names comes back to itself (panels that name each other) have no
// place on the page, nor has anything placed in them: their sections are taken out of the text and
// their names returned, in the text's order.
QStringList leaveOutParentCycles(IniText& ini, bool oldText)
{
    // The parent each element names, where that is an element that can hold others.
    QHash<QString, QString> parentOf;
    QSet<QString> holders;
    QStringList order;
    ReadContext rc;
    for (const IniSection& s : ini.sections) {
        if (isHeadSection(s, oldText) || !isElementName(s.name))
            continue;
        SectionReader r(s, rc);
        const KindInfo* k = kindOfSection(r);
        if (!k)
            continue;
        const QString name = widenElementName(s.name);
        const QString pn = parentOfSection(r);
        parentOf.insert(name, pn);
        order << name;
        if (k->windowed)
            holders.insert(name);
    }
    enum { Unknown, OnWalk, Placed, LeftOut };
    QHash<QString, int> state;
    for (const QString& start : std::as_const(order)) {
        QStringList walk;
        QString at = start;
        int end = Placed;
        for (;;) {
            const int st = state.value(at, Unknown);
            if (st == Placed || st == LeftOut) {
                end = st;
                break;
            }
            if (st == OnWalk) {
                end = LeftOut;  // back at an element of this walk
                break;
            }
            state.insert(at, OnWalk);
            walk << at;
            const QString parent = parentOf.value(at);
            // The design base, or a name of nothing that holds elements: the page builder places it.
            if (!holders.contains(parent))
                break;
            at = parent;
        }
        for (const QString& n : std::as_const(walk))
            state.insert(n, end);
    }
    QStringList out;
    for (const QString& n : std::as_const(order))
        if (state.value(n) == LeftOut)
            out << n;
    if (!out.isEmpty()) {
        const QSet<QString> gone(out.cbegin(), out.cend());
        ini.sections.erase(std::remove_if(ini.sections.begin(), ini.sections.end(),
                                          [&](const IniSection& s) {
                                              return isElementName(s.name) && gone.contains(widenElementName(s.name));
                                          }),
                           ini.sections.end());
    }
    return out;
}

// Reads bytes; when owned is given (the same bytes, the caller's to give up), the document's text is
// made in that buffer instead of in a copy.
LoadError loadLayout(const QByteArray& bytes, QByteArray* owned, LoadedLayout* out, QString* detail)
{
    *out = LoadedLayout();
    int kind = 0;
    out->format = layoutdoc::formatOf(bytes.left(layoutdoc::kHeaderSize), &kind);
    if (out->format == layoutdoc::FormatNone) {
        *detail = QStringLiteral("not a layout document");
        return LoadError::NotLayout;
    }
    layoutdoc::Header& h = out->header;
    if (out->format == layoutdoc::FormatText) {
        if (!IniText::parse(bytes, &out->ini, detail)) {
            if (out->ini.sectionLines == 0)
                return LoadError::Damaged;
            out->elementCount = elementsOfCutText(out->ini, true);
            return LoadError::TooManyElements;
        }
        const IniSection* t = out->ini.section(QStringLiteral("Tavrin"));
        if (!t) {
            *detail = QStringLiteral("no [Tavrin] section");
            return LoadError::NotLayout;
        }
        ReadContext rc;
        SectionReader r(*t, rc);
        if (r.readBool(QStringLiteral("PH_Db"), false)) {
            *detail = QStringLiteral("a database layout");
            return LoadError::NotLayout;
        }
        if (r.readString(QStringLiteral("APPName")) != QLatin1String("Tavrin")) {
            *detail = QStringLiteral("APPName is not Tavrin");
            return LoadError::NotLayout;
        }
        h = layoutdoc::Header();
        h.version = 0;
        h.kind = layoutdoc::KindLayout;
        h.designColor = r.readColor(QStringLiteral("BackColor"), TColor(0xFFFFFF)).value;
        out->zoomGiven = r.has(QStringLiteral("Scale"));
        h.zoom = r.readInt(QStringLiteral("Scale"), 100, 0, 1000);
        h.orientation = r.readInt(QStringLiteral("POrientation"), 1, 0, 0xFFFF);
        h.paperSize = r.readInt(QStringLiteral("PaperSize"), 9, 0, 0xFFFF);
        h.paperWidth = r.readInt(QStringLiteral("PWidth"), 2100);
        h.paperLength = r.readInt(QStringLiteral("PLength"), 2970);
        out->messages = rc.messages;
    } else {
        layoutdoc::Document doc;
        if (!(owned ? layoutdoc::decodeDocument(std::move(*owned), &doc, detail)
                    : layoutdoc::decodeDocument(bytes, &doc, detail)))
            return LoadError::Damaged;
        h = doc.header;
        out->preview = doc.preview;
        out->fingerprint = layoutdoc::fingerprintWithoutPreview(doc);
        if (!IniText::parse(doc.iniText, &out->ini, detail)) {
            if (out->ini.sectionLines == 0)
                return LoadError::Damaged;
            out->elementCount = elementsOfCutText(out->ini, false);
            return LoadError::TooManyElements;
        }
        out->printerBlock = doc.printerBlock;
        int thumbs = 0;
        if (const IniSection* head = out->ini.section(QStringLiteral("Head"))) {
            ReadContext rc;
            SectionReader r(*head, rc);
            thumbs = r.readInt(QStringLiteral("ThumbCnt"), 0, 0, layoutdoc::kMaxPictures);
            // The calendar month is kept only whole: a year without its month is no month.
            const int year = r.readCode(QStringLiteral("CalendarYear"), 0, kCalendarYearMin, kCalendarYearMax);
            const int month = r.readCode(QStringLiteral("CalendarMonth"), 0, 1, 12);
            if (calendarMonthValid(year, month)) {
                out->calendarYear = year;
                out->calendarMonth = month;
            }
            out->messages << rc.messages;
        }
        if (thumbs > doc.pictures.size()) {
            out->messages << QStringLiteral("[Head] ThumbCnt: %1 pictures announced, %2 present").arg(thumbs).arg(doc.pictures.size());
            thumbs = static_cast<int>(doc.pictures.size());
        }
        out->pictures = doc.pictures.mid(0, thumbs);
    }
    out->messages << out->ini.cut;
    const qsizetype elements = elementSections(out->ini, out->format == layoutdoc::FormatText);
    if (elements > kMaxLayoutElements) {
        out->elementCount = elements;
        *detail = QStringLiteral("%1 elements").arg(elements);
        return LoadError::TooManyElements;
    }
    if (!CheckLayoutSections(out->ini, out->format == layoutdoc::FormatText, detail))
        return LoadError::Damaged;
    out->leftOut = leaveOutParentCycles(out->ini, out->format == layoutdoc::FormatText);
    // Header values the page cannot take are corrected here, once for every caller.
    if (h.orientation != OrientationPortrait && h.orientation != OrientationLandscape) {
        out->messages << QStringLiteral("orientation %1 read as portrait").arg(h.orientation);
        h.orientation = OrientationPortrait;
    }
    if (h.paperWidth < 0 || h.paperWidth > 100000 || h.paperLength < 0 || h.paperLength > 100000) {
        out->messages << QStringLiteral("paper size out of range, ignored");
        h.paperWidth = h.paperLength = 0;
    }
    return LoadError::None;
}

} // namespace

LoadError LoadLayoutFile(const QString& path, LoadedLayout* out, QString* detail)
{
    QByteArray bytes;
    if (!layoutdoc::readFileBytes(path, &bytes, detail))
        return LoadError::Unreadable;
    return loadLayout(bytes, &bytes, out, detail);
}

LoadError LoadLayoutBytes(const QByteArray& bytes, LoadedLayout* out, QString* detail)
{
    return loadLayout(bytes, nullptr, out, detail);
}

/*
 * Keeps one fixed table of element kinds, each with a name, the CtlNo codes of its sections, older
 * class names and a windowed flag. It answers two lookups over that table. The code lookup builds
 * a hash once, on its first call. The class-name lookup scans the table in order and returns the
 * first kind that lists the name.
 */
#include "layout/document/kindcatalogue.h"

#include <QHash>

namespace layoutkinds {

const std::vector<KindInfo>& kindCatalogue()
{
    // A function-local static, built on the first call and never changed, so the returned
    // reference and pointers into it stay valid for the rest of the program.
    static const std::vector<KindInfo> kinds = {
        {QStringLiteral("calendar"), {3, 7, 153, 157, 253, 257, 353, 357}, {QStringLiteral("TImageNW")}, false},
        {QStringLiteral("mlimage"), {100}, {}, true},
        {QStringLiteral("cell"), {110, 120, 130, 131, 141, 142, 210, 310, 320}, {}, true},
        {QStringLiteral("contact"), {200}, {}, true},
        {QStringLiteral("photo"), {300}, {}, true},
        {QStringLiteral("label"), {2, 111, 121, 152, 252, 321, 352}, {QStringLiteral("TLabelNW")}, false},
        {QStringLiteral("line"), {4, 5, 154, 155, 254, 255, 354, 355}, {QStringLiteral("TLineNW")}, false},
        {QStringLiteral("panel"), {6, 156, 256, 356}, {QStringLiteral("TPaintBoxWW")}, true},
        {QStringLiteral("picture"), {1, 151, 251, 351}, {QStringLiteral("TImageWW")}, true},
    };
    return kinds;
}

const KindInfo* kindInfoForCode(int ctlNo)
{
    // A code registered twice belongs to the kind registered last, as in the registry.
    static const QHash<int, const KindInfo*> byCode = [] {
        QHash<int, const KindInfo*> h;
        for (const KindInfo& k : kindCatalogue())
            for (int c : k.codes)
                h.insert(c, &k);
        return h;
    }();
    return byCode.value(ctlNo, nullptr);
}

const KindInfo* kindInfoForOldClass(const QString& className)
{
    // Matching is exact and case-sensitive, because QStringList::contains defaults to
    // Qt::CaseSensitive.
    for (const KindInfo& k : kindCatalogue())
        if (k.oldClassNames.contains(className))
            return &k;
    return nullptr;
}

} // namespace layoutkinds

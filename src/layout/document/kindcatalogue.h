#pragma once
// What reading a layout text must know of each element kind before anything of it is built: the kind's
// name, the CtlNo codes of its sections, the "ControlType" of older texts, and whether it can hold
// other elements. Reading and checking a document needs nothing else of the kinds (and so nothing but
// Qt Core); the kinds' own files (kind_*.cpp) register the same values with their behaviour, and a
// test holds the two alike.
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace layoutkinds {

struct KindInfo {
    QString name;
    QList<int> codes;
    QStringList oldClassNames;
    bool windowed = true;
};

// Every kind, in the order of their registration.
const std::vector<KindInfo>& kindCatalogue();
const KindInfo* kindInfoForCode(int ctlNo);
const KindInfo* kindInfoForOldClass(const QString& className);

} // namespace layoutkinds

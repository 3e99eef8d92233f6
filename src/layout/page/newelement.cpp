/*
 * Works out the kind code a new element takes from the element it is made in. kindCodeInParent
 * picks the code, and NewElementPlace stores it on the element's props together with the
 * container, the cell number and a new name.
 */
#include "layout/page/newelement.h"

#include "layout/page/designstate.h"

// Inside a cell of a container coded 200, kind 2 becomes 252. A cell of any other container code
// gives 0. A parent that is itself a container coded 300 gives 352. Anywhere else the top-level
// kind stays as given.
int kindCodeInParent(const QWidget* parent, int kind, QWidget** containerOut)
{
    const DesignProps* pp = designProps(parent);
    if (pp && pp->MlImageOya) {
        if (containerOut)
            *containerOut = pp->MlImageOya;
        const int ck = ctlNoOf(pp->MlImageOya);
        if (ck == 100 || ck == 200 || ck == 300)
            return ck + 50 + kind;
        return 0;
    }
    // A container itself holds its free elements in its own hundred.
    if (pp && isContainerKind(pp->CtlNo)) {
        if (containerOut)
            *containerOut = const_cast<QWidget*>(parent);
        return pp->CtlNo + 50 + kind;
    }
    return kind;
}

void NewElementPlace(QObject* el, DesignProps* d, QWidget* parent, int kind)
{
    QWidget* container = nullptr;
    d->CtlNo = kindCodeInParent(parent, kind, &container);
    // Only the two container branches set container, so an element on the plain base keeps its
    // MlImageOya and KomaNo untouched.
    if (container) {
        d->MlImageOya = container;
        if (const DesignProps* pp = designProps(parent))
            d->KomaNo = pp->KomaNo;
    }
    el->setObjectName(CtlNameNew(QStringLiteral("CT")));
}

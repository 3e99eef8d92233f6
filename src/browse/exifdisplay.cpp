#include "browse/exifdisplay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "exif/exifgetters.h"
#include "exif/exifitemsets.h"
#include "platform/textvault.h"

namespace {
// Writes the built-in default of an item-set file ("EXE01.txt" ...) to txtPath.
bool writeDefaultItemSet(const QString& fileName, const QString& txtPath)
{
    for (const ExifItemSet& set : exifDefaultItemSets())
        if (set.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return textvault::writeFileAtomic(txtPath, exifItemSetText(set));
    return false;
}

QStringList itemSetNames()
{
    QStringList l{QStringLiteral("EXE01.txt"), QStringLiteral("EXE99.txt")};
    for (int i = 2; i <= 8; ++i)
        l << QStringLiteral("EXE%1.txt").arg(i, 2, 10, QLatin1Char('0'));
    return l;
}

QToolButton* toolButton(QWidget* parent, const QString& name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    return b;
}
} // namespace

TFrmExifDisplay::TFrmExifDisplay(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FrmExifDisplay1"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    // White text while enabled; a disabled label keeps the greyed text of the palette it came with.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        pal.setColor(g, QPalette::WindowText, Qt::white);
    setPalette(pal);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);

    PnlExif = new QFrame(this);
    PnlExif->setObjectName(QStringLiteral("PnlExif"));
    auto* head = new QHBoxLayout(PnlExif);
    head->setContentsMargins(0, 0, 0, 0);
    PnlDispExifMainus = toolButton(PnlExif, QStringLiteral("PnlDispExifMainus"));
    PnlDispExifMainus->setArrowType(Qt::RightArrow);
    LblExif = new QLabel(PnlExif);
    LblExif->setObjectName(QStringLiteral("LblExif"));
    head->addWidget(PnlDispExifMainus);
    head->addWidget(LblExif, 1);
    v->addWidget(PnlExif);

    auto* groups = new QHBoxLayout;
    LblGroup = new QLabel(this);
    LblGroup->setObjectName(QStringLiteral("LblGroup"));
    groups->addWidget(LblGroup);
    SBtnGroup1 = toolButton(this, QStringLiteral("SBtnGroup1"));
    SBtnGroup2 = toolButton(this, QStringLiteral("SBtnGroup2"));
    SBtnGroup3 = toolButton(this, QStringLiteral("SBtnGroup3"));
    int tag = 0;
    for (QToolButton* b : {SBtnGroup1, SBtnGroup2, SBtnGroup3}) {
        b->setText(QString::number(++tag));  // the group numbers are the buttons' glyphs
        b->setProperty("Tag", tag - 1);
        b->setCheckable(true);
        b->setEnabled(false);
        groups->addWidget(b);
    }
    SBtnGroup1->setChecked(true);
    groups->addStretch();
    SBtnMoveUp = toolButton(this, QStringLiteral("SBtnMoveUp"));
    SBtnMoveUp->setArrowType(Qt::UpArrow);
    SBtnMoveDwn = toolButton(this, QStringLiteral("SBtnMoveDwn"));
    SBtnMoveDwn->setArrowType(Qt::DownArrow);
    SBtnMoveUp->setEnabled(false);
    SBtnMoveDwn->setEnabled(false);
    groups->addWidget(SBtnMoveUp);
    groups->addWidget(SBtnMoveDwn);
    v->addLayout(groups);

    SBoxExif = new QScrollArea(this);
    SBoxExif->setObjectName(QStringLiteral("SBoxExif"));
    SBoxExif->setWidgetResizable(true);
    auto* inner = new QWidget;
    auto* h = new QHBoxLayout(inner);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    auto* toggles = new QVBoxLayout;
    toggles->setContentsMargins(0, 0, 0, 0);
    toggles->setSpacing(0);
    constexpr int rowH = 18;
    for (int i = 0; i < kRows; ++i) {
        auto* b = toolButton(inner, QStringLiteral("SBtn_Sel%1").arg(i + 1));
        b->setCheckable(true);
        b->setFixedSize(12, 12);
        b->setProperty("Tag", i);
        b->setEnabled(false);
        auto* cell = new QWidget(inner);
        cell->setFixedSize(14, rowH);
        auto* cl = new QVBoxLayout(cell);
        cl->setContentsMargins(1, 3, 1, 3);
        cl->addWidget(b);
        toggles->addWidget(cell);
        SelButtons << b;
    }
    toggles->addStretch();
    h->addLayout(toggles);
    SGrdExif = new QTableWidget(kRows, 2, inner);
    SGrdExif->setObjectName(QStringLiteral("SGrdExif"));
    SGrdExif->horizontalHeader()->hide();
    SGrdExif->verticalHeader()->hide();
    SGrdExif->verticalHeader()->setDefaultSectionSize(rowH);
    SGrdExif->setColumnWidth(0, 120);
    SGrdExif->horizontalHeader()->setStretchLastSection(true);
    SGrdExif->setSelectionBehavior(QAbstractItemView::SelectRows);
    SGrdExif->setSelectionMode(QAbstractItemView::SingleSelection);
    SGrdExif->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGrdExif->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGrdExif->setFixedHeight(rowH * kRows + 2);
    h->addWidget(SGrdExif, 1);
    SBoxExif->setWidget(inner);
    v->addWidget(SBoxExif, 1);

    EdtExif = new QLineEdit(this);
    EdtExif->setObjectName(QStringLiteral("EdtExif"));
    EdtExif->setEnabled(false);
    v->addWidget(EdtExif);
}

void TFrmExifDisplay::Init(const QString& dataFolder)
{
    SGrdExif->setColumnWidth(0, 120);
    GridClear(0);
    QDir().mkpath(dataFolder);
    for (const QString& name : itemSetNames()) {
        const QString txt = dataFolder + name;
        const QString dat = textvault::withExtension(txt, QStringLiteral(".dat"));
        auto rebuild = [&] {
            const bool ok = writeDefaultItemSet(name, txt) && textvault::ParamFileSec(txt);
            QFile::remove(txt);
            return ok;
        };
        if (!QFileInfo::exists(dat))
            rebuild();
        // A damaged protected set is made again from its default; a sound one is kept.
        if (!textvault::ParamFileDeSec(dat) && QFileInfo::exists(dat) && rebuild())
            textvault::ParamFileDeSec(dat);
    }
}

void TFrmExifDisplay::Close(const QString& dataFolder)
{
    QStringList names{QStringLiteral("EXT01.txt"), QStringLiteral("EXK01.txt")};
    names += itemSetNames();
    for (const QString& n : names)
        QFile::remove(textvault::withExtension(dataFolder + n, QStringLiteral(".tmp")));
}

void TFrmExifDisplay::GridClear(int mode)
{
    for (int r = 0; r < kRows; ++r) {
        SGrdExif->setItem(r, 1, new QTableWidgetItem);
        if (mode == 0)
            SGrdExif->setItem(r, 0, new QTableWidgetItem);
    }
    EdtExif->clear();
    if (mode == 0)
        for (QToolButton* b : SelButtons)
            b->setChecked(false);
}

void TFrmExifDisplay::SetGridFromExif(int mode)
{
    GridClear(mode);
    QString group = MakerName.isEmpty() ? QStringLiteral("OTHERS") : MakerName;
    const ExifItemSet* set = exifDefaultItemSet(group);
    if (!set) {
        group = QStringLiteral("OTHERS");
        set = exifDefaultItemSet(group);
    }
    if (!set)
        return;
    const ExifList list = exifListOfGroup(group);
    const ExifItemSetGroup& g = set->groups[std::clamp(GroupNo, 0, 2)];
    for (int r = 0; r < kRows && r < g.keys.size(); ++r) {
        const QString& key = g.keys[r];
        SGrdExif->setItem(r, 0, new QTableWidgetItem(GetExifItemTitle(list, key)));
        SGrdExif->setItem(r, 1, new QTableWidgetItem(TargetControl ? GetExifItemValue(list, ExifData, key) : QString()));
        if (r < SelButtons.size())
            SelButtons[r]->setChecked(g.selected.value(r));
    }
    EdtExif->setText(SGrdExif->item(0, 1) ? SGrdExif->item(0, 1)->text() : QString());
}

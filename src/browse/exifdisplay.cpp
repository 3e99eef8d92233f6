#include "browse/exifdisplay.h"

#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "exif/exifdatetime.h"
#include "exif/exifgetters.h"
#include "exif/exifitemsets.h"
#include "exif/exiftexts.h"
#include "platform/inifile.h"
#include "platform/inistore.h"
#include "platform/uiservices.h"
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

const QString kProductKey = QStringLiteral("Software\\Zunaki\\Velmora\\");
const QString kExifSection = QStringLiteral("Exif");

void showPanelError(const QString& text) { ui().messageBox(MsgKind::Error, text, QString(), MsgButtons::Ok); }

// The title slot of a key as the panel shows it: BODY_NO and BLAKET read the ETC_1 slot.
QString titleOfKey(const QString& key)
{
    const QString slotKey = (key == QLatin1String("BODY_NO") || key == QLatin1String("BLAKET")) ? QStringLiteral("ETC_1") : key;
    const QString* slot = exifTitleSlotByKey(ExifTitles, slotKey);
    return slot ? *slot : QString();
}

QToolButton* toolButton(QWidget* parent, const QString& name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    return b;
}
} // namespace

ExifItemSetFile exifItemSetFileOf(const QString& g)
{
    static const struct { const char* group; const char* file; int rows; } kFiles[] = {
        {"OTHERS", "EXE01.txt", 26},  {"NON_EXIF", "EXE99.txt", 6}, {"NIKON", "EXE02.txt", 44},
        {"CANON", "EXE03.txt", 41},   {"PENTAX", "EXE04.txt", 43},  {"SONY", "EXE05.txt", 42},
        {"PANASONIC", "EXE06.txt", 43}, {"OLYMPUS", "EXE07.txt", 41}, {"FUJIFILM", "EXE08.txt", 45},
    };
    for (const auto& f : kFiles)
        if (g == QLatin1String(f.group))
            return {QString::fromLatin1(f.file), f.rows};
    return {};
}

QStringList exifDisplayKeysOf(const QString& g)
{
    if (exifMakerGroupIndex(g) < 0)
        return {};
    // A routine knows the keys its maker list answers a title for.
    const ExifList list = exifListOfGroup(g);
    QStringList keys;
    for (const ExifTitleSlotDef& d : kExifTitleSlots) {
        const QString k = QString::fromLatin1(d.key);
        if (exifListHasTitle(list, k))
            keys << k;
    }
    for (const char* extra : {"BODY_NO", "BLAKET"})
        if (exifListHasTitle(list, QLatin1String(extra)))
            keys << QLatin1String(extra);
    return keys;
}

bool exifRowStoresKey(const QString& key)
{
    static const QStringList kStored = [] {
        QStringList l = QString::fromLatin1(
            "C_SPC M_MAKE M_MODEL COMMENT DATE TIME LZ_NM LZ_STN LZ_FNO SYTR SBR RT_HSI RT_MD SK_MD WHITE_BLC ISO "
            "IMG_SZ FL_SIZE GPS_NS GPS_EW GPS_ALT GPS_TIME GPS_DIREC AF_MD AF_AREA_MD VR HEIGH_NR FPNR FLASH_1 "
            "FLASH_2 FLASH_3 FLASH_4 QUALITY ACTIV_D PICTSTYLE_1 PICTSTYLE_2 PICTSTYLE_3 PICTSTYLE_4 PICTSTYLE_5 "
            "PICTSTYLE_6 PICTSTYLE_7 PICTSTYLE_8 DRIVE_MD BODY_NO BLAKET ETC_1 ETC_2 TITLE PLACE").split(u' ');
        return l;
    }();
    return kStored.contains(key);
}

QString exifGridHint(const QString& title, const QString& value)
{
    return value.isEmpty() ? QStringLiteral("| ") + title : QStringLiteral("| ") + title + QStringLiteral(" = ") + value;
}

bool exifParseItemSetRow(const QString& value, QString* key, bool* flag)
{
    const qsizetype slash = value.lastIndexOf(u'/');
    const QString k = slash < 0 ? value : value.left(slash);
    const QString f = slash < 0 ? QString() : value.mid(slash + 1).trimmed();
    int n = 0;
    if (!IniFile::parseInteger(f, &n))
        return false;
    *key = k.trimmed();
    *flag = n == 1;
    return true;
}

int exifClampGroup(int stored) { return stored >= 0 && stored <= 2 ? stored : 0; }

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
        b->setAutoExclusive(true);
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
    // The row toggles stand in a column of their own beside the grid, each placed level with its row
    // at whatever height the grid's rows have (the style may make them taller than asked).
    m_toggleColumn = new QWidget(inner);
    m_toggleColumn->setObjectName(QStringLiteral("SelColumn"));
    m_toggleColumn->setFixedWidth(kToggleColumnWidth);
    for (int i = 0; i < kRows; ++i) {
        auto* b = toolButton(m_toggleColumn, QStringLiteral("SBtn_Sel%1").arg(i + 1));
        b->setCheckable(true);
        b->setProperty("Tag", i);
        b->setStyleSheet(QStringLiteral("QToolButton{border:1px solid #a0a0a0;background:#404040;}"
                                        "QToolButton:checked{background:#ff8c40;border-color:#ffd0a0;}"));
        SelButtons << b;
    }
    h->addWidget(m_toggleColumn, 0, Qt::AlignTop);
    SGrdExif = new QTableWidget(kRows, 2, inner);
    SGrdExif->setObjectName(QStringLiteral("SGrdExif"));
    SGrdExif->horizontalHeader()->hide();
    SGrdExif->verticalHeader()->hide();
    SGrdExif->verticalHeader()->setDefaultSectionSize(kRowPitch);
    SGrdExif->setColumnWidth(0, 120);
    SGrdExif->horizontalHeader()->setStretchLastSection(true);
    SGrdExif->setSelectionBehavior(QAbstractItemView::SelectRows);
    SGrdExif->setSelectionMode(QAbstractItemView::SingleSelection);
    SGrdExif->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid is as tall as its rows: the scroll box scrolls it together with the toggles, and the
    // grid never scrolls itself (a click on a value would slide the titles under the toggles).
    SGrdExif->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGrdExif->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGrdExif->setAutoScroll(false);
    SGrdExif->setFrameShape(QFrame::NoFrame);
    h->addWidget(SGrdExif, 1, Qt::AlignTop);
    SBoxExif->setWidget(inner);
    v->addWidget(SBoxExif, 1);

    EdtExif = new QLineEdit(this);
    EdtExif->setObjectName(QStringLiteral("EdtExif"));
    // The value editor stands in the top band, above the scroll box.
    v->removeWidget(EdtExif);
    v->insertWidget(2, EdtExif);

    for (QToolButton* b : {SBtnGroup1, SBtnGroup2, SBtnGroup3})
        connect(b, &QToolButton::clicked, this, [this, b] { SBtnGroupClick(b->property("Tag").toInt()); });
    for (int i = 0; i < kRows; ++i)
        connect(SelButtons[i], &QToolButton::clicked, this, [this, i](bool down) { SelToggled(i, down); });
    SBtnMoveUp->installEventFilter(this);
    SBtnMoveDwn->installEventFilter(this);
    SGrdExif->setMouseTracking(true);
    SGrdExif->viewport()->setMouseTracking(true);
    SGrdExif->viewport()->installEventFilter(this);
    SGrdExif->installEventFilter(this);
    m_toggleColumn->installEventFilter(this);
    connect(SGrdExif, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) {
        SGrdExifClick();
        ensureRowVisible(row);
    });
    connect(SGrdExif->verticalHeader(), &QHeaderView::sectionResized, this, [this] { fitGridToRows(); });
    // Once more when the header has finished laying out all of its sections.
    connect(SGrdExif->verticalHeader(), &QHeaderView::sectionResized, this, [this] { fitGridToRows(); }, Qt::QueuedConnection);
    connect(SGrdExif->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeToggles(); });
    QPalette gp = SGrdExif->palette();
    gp.setColor(QPalette::Base, QColor(64, 64, 64));
    // White text while enabled; a disabled grid keeps the greyed text of its palette.
    for (QPalette::ColorGroup cg : {QPalette::Active, QPalette::Inactive})
        gp.setColor(cg, QPalette::Text, Qt::white);
    SGrdExif->setPalette(gp);
    SGrdExif->setShowGrid(true);
    QFont f = SGrdExif->font();
    f.setPixelSize(11);
    SGrdExif->setFont(f);
    EdtExifEnableSet();
    fitGridToRows();
}

bool TFrmExifDisplay::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease && (o == SBtnMoveUp || o == SBtnMoveDwn)) {
        auto* b = static_cast<QToolButton*>(o);
        if (b->isEnabled() && b->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint())) {
            if (o == SBtnMoveUp)
                MoveUp();
            else
                MoveDown();
        }
    } else if (o == SGrdExif || o == SGrdExif->viewport() || o == m_toggleColumn) {
        switch (e->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
            if (o == SGrdExif)
                fitGridToRows();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            placeToggles();
            break;
        default: break;
        }
    }
    if (e->type() == QEvent::MouseMove && o == SGrdExif->viewport()) {
        gridMouseMove(static_cast<QMouseEvent*>(e)->position().toPoint().y());
    } else if (e->type() == QEvent::KeyPress && o == SGrdExif) {
        // Esc puts back the text the value had when its editing began (empty: nothing to restore).
        if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && !EditOldText.isEmpty() && SGrdExif->currentRow() >= 0)
            setCell(SGrdExif->currentRow(), 1, EditOldText);
    }
    return QFrame::eventFilter(o, e);
}


void TFrmExifDisplay::setCell(int row, int col, const QString& text)
{
    if (row < 0 || row >= kRows)
        return;
    auto* it = new QTableWidgetItem(text);
    if (col == 0)
        it->setBackground(QColor(32, 32, 32));
    SGrdExif->setItem(row, col, it);
}

QString TFrmExifDisplay::titleCell(int row) const
{
    const QTableWidgetItem* it = SGrdExif->item(row, 0);
    return it ? it->text() : QString();
}

QString TFrmExifDisplay::valueCell(int row) const
{
    const QTableWidgetItem* it = SGrdExif->item(row, 1);
    return it ? it->text() : QString();
}

void TFrmExifDisplay::setValueCell(int row, const QString& text) { setCell(row, 1, text); }

QString TFrmExifDisplay::rowKey(int row) const
{
    if (row < 0 || row >= kRows)
        return QString();
    return ExifItemKeys[size_t(exifClampGroup(GroupNo) * kRows + row)];
}

void TFrmExifDisplay::Init(const QString& dataFolder)
{
    m_dataFolder = dataFolder;
    SGrdExif->setColumnWidth(0, 120);
    for (int i = 0; i < kRows; ++i)
        SelButtons[i]->setProperty("Tag", i);
    GridClear(0);
    TargetControl = nullptr;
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
        const QString tmp = textvault::withExtension(txt, QStringLiteral(".tmp"));
        const bool opened = textvault::ParamFileDeSec(dat);
        if ((opened && !IniFile(tmp).decodedWithoutLoss()) || (!opened && QFileInfo::exists(dat))) {
            // A damaged protected set, or one whose text cannot be decoded without loss, stays as it
            // is; this run reads its default.
            m_keptSets << name;
            writeDefaultItemSet(name, tmp);
        }
    }
    KeptDamagedFiles = !m_keptSets.isEmpty();
    Read_Exif_Settei();
    Read_ExifSelect(MakerName);
    SetExifTitleFromIni(MakerName);
    LoadedMakerName = MakerName;
    DispExifGrid(2);
    SBtnEnableSet();
}

void TFrmExifDisplay::writeFailed()
{
    if (m_quietWrites)
        m_writeFailed = true;
    else
        showPanelError(QStringLiteral("WriteError"));
}

bool TFrmExifDisplay::Close(const QString& dataFolder, bool tell)
{
    if (m_dataFolder.isEmpty())
        m_dataFolder = dataFolder;
    m_quietWrites = !tell;
    m_writeFailed = false;
    if (!m_dataFolder.isEmpty() && StoreAtClose) {
        Write_Exif_Settei();
        const QString path = Write_ExifSelect();
        if (!path.isEmpty()) {
            if (!textvault::ParamFileSec(path))
                writeFailed();
            QFile::remove(path);
        }
    }
    m_quietWrites = false;
    QStringList names{QStringLiteral("EXT01.txt"), QStringLiteral("EXK01.txt")};
    names += itemSetNames();
    for (const QString& n : names)
        QFile::remove(textvault::withExtension(dataFolder + n, QStringLiteral(".tmp")));
    return !m_writeFailed;
}

void TFrmExifDisplay::GridClear(int mode)
{
    for (int r = 0; r < kRows; ++r) {
        setCell(r, 1, QString());
        if (mode == 0)
            setCell(r, 0, QString());
    }
    EdtExif->clear();
    if (mode == 0)
        for (QToolButton* b : SelButtons)
            b->setChecked(false);
    rememberShownValues();
}

void TFrmExifDisplay::KoumokuClear()
{
    for (QString& k : ExifItemKeys)
        k.clear();
    SelFlags.fill(false);
    KoumokuCount = 0;
}

void TFrmExifDisplay::Read_Exif_Settei()
{
    // A store that cannot be read is told by the window, once with the other settings.
    const IniStore store(kProductKey);
    if (!store.readable())
        return;
    QString name;
    MakerName = store.read(kExifSection, QStringLiteral("MAKERNAME"), &name) && !name.isEmpty() ? name : ExifGroup::Others;
    for (size_t i = 0; i < kExifMakerGroups.size(); ++i) {
        QString v;
        int n = 0;
        if (store.read(kExifSection, kExifMakerGroups[i], &v) && IniFile::parseInteger(v.trimmed(), &n))
            ExifGroupOfMaker[i] = exifClampGroup(n);  // a stored value outside the three groups shows group 1
        else
            ExifGroupOfMaker[i] = 0;
    }
    if (const int idx = exifMakerGroupIndex(MakerName); idx >= 0)
        GroupNo = ExifGroupOfMaker[size_t(idx)];
    GroupBtnSet();
}

void TFrmExifDisplay::Write_Exif_Settei()
{
    // A photo without Exif data shown last has no maker group: the set the panel shows is the
    // loaded one, and the groups chosen in this run are kept all the same.
    const QString shown = MakerName.isEmpty() ? LoadedMakerName : MakerName;
    if (shown.isEmpty())
        return;
    QList<QPair<QString, QString>> values{{QStringLiteral("MAKERNAME"), shown}};
    for (size_t i = 0; i < kExifMakerGroups.size(); ++i)
        values.append({kExifMakerGroups[i], QString::number(exifClampGroup(ExifGroupOfMaker[i]))});
    if (!IniStore(kProductKey).writeMany(kExifSection, values))
        writeFailed();
}

void TFrmExifDisplay::Read_ExifSelect(const QString& makerGroup)
{
    KoumokuClear();
    const ExifItemSetFile f = exifItemSetFileOf(makerGroup);
    KoumokuCount = f.rows;
    GroupNo = exifClampGroup(GroupNo);
    if (!f.fileName.isEmpty()) {
        // A working copy removed while the program runs reads as the set it was made from.
        QByteArray builtIn;
        for (const ExifItemSet& set : exifDefaultItemSets())
            if (set.fileName.compare(f.fileName, Qt::CaseInsensitive) == 0)
                builtIn = exifItemSetText(set);
        const IniFile ini = textvault::readWorkingCopy(
            textvault::withExtension(m_dataFolder + f.fileName, QStringLiteral(".tmp")), builtIn);
        bool failed = ini.status() == IniFile::Status::ReadError;
        for (int g = 0; g < 3 && !failed; ++g) {
            const QString sec = QStringLiteral("Group_%1").arg(g);
            for (int n = 0; n < KoumokuCount; ++n) {
                const QString v = ini.readString(sec, QString::number(n));
                if (v.isEmpty())
                    break;
                QString key;
                bool flag = false;
                if (!exifParseItemSetRow(v, &key, &flag)) {
                    failed = true;
                    break;
                }
                ExifItemKeys[size_t(g * kRows + n)] = key;
                SelFlags[size_t(g * kRows + n)] = flag;
                if (g == GroupNo)
                    SelButtons[n]->setChecked(flag);
            }
        }
        if (failed)
            showPanelError(QStringLiteral("ReadError"));
    }
    LoadedGroupNo = GroupNo;
    SetChanged = false;
}

QString TFrmExifDisplay::Write_ExifSelect()
{
    const ExifItemSetFile f = exifItemSetFileOf(LoadedMakerName);
    if (f.fileName.isEmpty() || m_dataFolder.isEmpty() || m_keptSets.contains(f.fileName))
        return QString();
    const QString path = m_dataFolder + f.fileName;
    QByteArray out = "[Data]\r\nVer=340\r\n";
    for (int g = 0; g < 3; ++g) {
        out += "[Group_" + QByteArray::number(g) + "]\r\n";
        for (int n = 0; n < KoumokuCount; ++n)
            out += QByteArray::number(n) + '=' + ExifItemKeys[size_t(g * kRows + n)].toUtf8() + '/' +
                   (SelFlags[size_t(g * kRows + n)] ? '1' : '0') + "\r\n";
    }
    if (!textvault::writeFileAtomic(path, out)) {
        // Nothing half-written may be sealed over the protected set.
        writeFailed();
        return QString();
    }
    return path;
}

void TFrmExifDisplay::SaveLayOut()
{
    if (!SetChanged)
        return;
    const QString path = Write_ExifSelect();
    if (path.isEmpty())
        return;
    if (!textvault::ParamFileSec(path))
        showPanelError(QStringLiteral("WriteError"));
    QFile::remove(path);
    textvault::ParamFileDeSec(textvault::withExtension(path, QStringLiteral(".dat")));
}

void TFrmExifDisplay::SetExifTitleFromIni(const QString& g)
{
    if (g == ExifGroup::Nikon) {
        LoadExifTitlesNikon();
        LoadNikonPictureControlTitles();
    } else if (g == ExifGroup::Canon) LoadExifTitlesCanon();
    else if (g == ExifGroup::Pentax) LoadExifTitlesPentax();
    else if (g == ExifGroup::Sony) LoadExifTitlesSony();
    else if (g == ExifGroup::Panasonic) LoadExifTitlesPanasonic();
    else if (g == ExifGroup::Olympus) LoadExifTitlesOlympus();
    else if (g == ExifGroup::Fujifilm) LoadExifTitlesFujifilm();
    else if (g == ExifGroup::NonExif) LoadExifTitlesNoExif();
    else if (g == ExifGroup::Others) LoadExifTitles();
}

int TFrmExifDisplay::GetExifKoumokuPos(const QString& key) const
{
    const int g = exifClampGroup(GroupNo);
    for (int r = 0; r < KoumokuCount && r < kRows; ++r)
        if (ExifItemKeys[size_t(g * kRows + r)] == key)
            return r;
    return 999;
}

void TFrmExifDisplay::DispExifGrid(int mode)
{
    const int idx = exifMakerGroupIndex(MakerName);
    if (idx < 0)
        return;
    GroupNo = exifClampGroup(ExifGroupOfMaker[size_t(idx)]);
    DispExifOf(MakerName, mode);
}

void TFrmExifDisplay::DispExifOf(const QString& makerGroup, int mode)
{
    const QStringList keys = exifDisplayKeysOf(makerGroup);
    if (keys.isEmpty())
        return;
    const ExifList list = exifListOfGroup(makerGroup);
    const int g = exifClampGroup(GroupNo);
    for (const QString& key : keys) {
        const int row = GetExifKoumokuPos(key);
        if (row == 999)
            continue;
        if (mode == 0 || mode == 2)
            setCell(row, 0, titleOfKey(key));
        if (mode == 1 || mode == 2) {
            QString v;
            if (TargetControl) {
                if (key == QLatin1String("BODY_NO") || key == QLatin1String("BLAKET"))
                    v = ExifData.ETC_1;
                else
                    v = GetExifItemValue(list, ExifData, key);
            }
            setCell(row, 1, v);
        }
        SelButtons[row]->setChecked(SelFlags[size_t(g * kRows + row)]);
    }
    if (mode == 1 || mode == 2)
        rememberShownValues();
}

void TFrmExifDisplay::SetGridFromExif(int)
{
    SBoxExif->ensureVisible(0, 0);
    if (MakerName == LoadedMakerName && GroupNo == LoadedGroupNo && !MakerName.isEmpty()) {
        GridClear(1);
        DispExifGrid(2);
    } else if (!MakerName.isEmpty()) {
        SaveLayOut();
        GridClear(0);
        if (const int idx = exifMakerGroupIndex(MakerName); idx >= 0)
            GroupNo = exifClampGroup(ExifGroupOfMaker[size_t(idx)]);
        Read_ExifSelect(MakerName);
        LoadedMakerName = MakerName;
        DispExifGrid(2);
    } else {
        GridClear(1);
        const int row = GetExifKoumokuPos(QStringLiteral("FILENM"));
        if (row != 999)
            setCell(row, 1, TargetControl ? GetExifItemValue(ExifList::Std, ExifData, QStringLiteral("FILENM")) : QString());
    }
    rememberShownValues();
    GroupBtnSet();
    SGrdExif->setCurrentCell(0, 0);
    SBtnEnableSet();
}

void TFrmExifDisplay::ExifTitleCopy()
{
    if (TargetControl && titleCopyHook)
        titleCopyHook();
}

void TFrmExifDisplay::SaveToExifData()
{
    for (int r = 0; r < kRows; ++r) {
        const QString key = rowKey(r);
        if (!exifRowStoresKey(key) || valueCell(r) == m_shownValues.value(key))
            continue;
        // The date and the time are shown from the recorded date and time while there is one; an
        // edited date or time takes its place, so both are kept from now on as the texts shown.
        if ((key == QLatin1String("DATE") || key == QLatin1String("TIME")) && !ExifData.DATETIME.isEmpty()) {
            FormatExifDateTime(ExifData.DATETIME, &ExifData.DATE, &ExifData.TIME);
            ExifData.DATETIME.clear();
        }
        if (QString* f = exifFieldByKey(ExifData, key))
            *f = valueCell(r);
    }
    rememberShownValues();
}

// The panel shows some values formatted (the date and time in the chosen formats, "---" left out),
// so a value is compared with what was shown for it, never with the stored field.
bool TFrmExifDisplay::ExifDataIsChange() const
{
    for (int r = 0; r < kRows; ++r) {
        const QString key = rowKey(r);
        if (exifRowStoresKey(key) && exifFieldByKey(static_cast<const TExif&>(ExifData), key)
            && valueCell(r) != m_shownValues.value(key))
            return true;
    }
    return false;
}

void TFrmExifDisplay::setShownValue(int row, const QString& text)
{
    setValueCell(row, text);
    const QString key = rowKey(row);
    if (!key.isEmpty())
        m_shownValues.insert(key, text);
}

void TFrmExifDisplay::rememberShownValues()
{
    m_shownValues.clear();
    for (int r = 0; r < kRows; ++r) {
        const QString key = rowKey(r);
        if (!key.isEmpty())
            m_shownValues.insert(key, valueCell(r));
    }
}

void TFrmExifDisplay::SetLensName(const QString& name)
{
    const int row = GetExifKoumokuPos(QStringLiteral("LZ_NM"));
    if (row != 999)
        setCell(row, 1, name);
}

void TFrmExifDisplay::SetExifFileName()
{
    const int row = GetExifKoumokuPos(QStringLiteral("FILENM"));
    if (TargetControl && row != 999)
        setShownValue(row, GetExifItemValue(ExifList::Std, ExifData, QStringLiteral("FILENM")));
}

void TFrmExifDisplay::SGrdExifClick() { SBtnEnableSet(); }

void TFrmExifDisplay::SBtnEnableSet()
{
    const int r = SGrdExif->currentRow();
    SBtnMoveUp->setEnabled(r > 0 && r < KoumokuCount);
    SBtnMoveDwn->setEnabled(r >= 0 && r < KoumokuCount - 1);
}

void TFrmExifDisplay::SBtnGroupClick(int g)
{
    if (g == GroupNo || g < 0 || g > 2) {
        GroupBtnSet();
        return;
    }
    if (beforeGroupSwitch)
        beforeGroupSwitch();
    GroupNo = g;
    GroupBtnFontColorSet();
    GridClear(0);
    const int idx = exifMakerGroupIndex(MakerName);
    if (idx >= 0) {
        DispExifOf(MakerName, 2);
        ExifGroupOfMaker[size_t(idx)] = g;
    }
    emit groupSwitched();
}

void TFrmExifDisplay::GroupBtnSet()
{
    QToolButton* b = GroupNo == 1 ? SBtnGroup2 : GroupNo == 2 ? SBtnGroup3 : SBtnGroup1;
    b->setChecked(true);
    GroupBtnFontColorSet();
}

void TFrmExifDisplay::GroupBtnFontColorSet()
{
    if (GroupNo < 0 || GroupNo > 2)
        return;
    int i = 0;
    for (QToolButton* b : {SBtnGroup1, SBtnGroup2, SBtnGroup3}) {
        // The current group in red (light enough to read on the dark panel); disabled buttons keep the
        // greyed text of their palette.
        QPalette p = b->palette();
        for (QPalette::ColorGroup cg : {QPalette::Active, QPalette::Inactive})
            p.setColor(cg, QPalette::ButtonText, i == GroupNo ? QColor(0xff, 0x70, 0x70) : palette().color(cg, QPalette::WindowText));
        p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x5a, 0x5a, 0x5a));
        b->setPalette(p);
        ++i;
    }
}

void TFrmExifDisplay::SelToggled(int row, bool down)
{
    if (row < 0 || row >= kRows)
        return;
    SelFlags[size_t(exifClampGroup(GroupNo) * kRows + row)] = down;
    SetChanged = true;
    emit setChanged();
}

void TFrmExifDisplay::moveRow(int r, int m)
{
    const int g = exifClampGroup(GroupNo);
    SwapTitle = titleCell(m);
    SwapValue = valueCell(m);
    const QString keyAside = ExifItemKeys[size_t(g * kRows + m)];
    setCell(m, 0, titleCell(r));
    setCell(m, 1, valueCell(r));
    setCell(r, 0, SwapTitle);
    setCell(r, 1, SwapValue);
    ExifItemKeys[size_t(g * kRows + m)] = ExifItemKeys[size_t(g * kRows + r)];
    ExifItemKeys[size_t(g * kRows + r)] = keyAside;
    SwapDown = SelButtons[m]->isChecked();
    SelButtons[m]->setChecked(SelButtons[r]->isChecked());
    SelButtons[r]->setChecked(SwapDown);
    SelFlags[size_t(g * kRows + m)] = SelFlags[size_t(g * kRows + r)];
    SelFlags[size_t(g * kRows + r)] = SwapDown;
    SGrdExif->setCurrentCell(m, 0);
    SBtnEnableSet();
    SetChanged = true;
    emit setChanged();
}

void TFrmExifDisplay::MoveUp()
{
    const int r = SGrdExif->currentRow();
    if (r > 0 && r < KoumokuCount)
        moveRow(r, r - 1);
}

void TFrmExifDisplay::MoveDown()
{
    const int r = SGrdExif->currentRow();
    if (r >= 0 && r < KoumokuCount - 1)
        moveRow(r, r + 1);
}

QStringList TFrmExifDisplay::GetExifKoumokuList_Form_StringGrid() const
{
    QStringList keys;
    for (int r = 0; r < kRows; ++r)
        if (SelButtons[r]->isChecked() && !rowKey(r).isEmpty())
            keys << rowKey(r);
    return keys;
}

void TFrmExifDisplay::gridMouseMove(int y)
{
    const int row = SGrdExif->rowAt(y);
    if (row < 0 || row >= kRows)
        return;
    m_gridHint = exifGridHint(titleCell(row), valueCell(row));
    SGrdExif->viewport()->setToolTip(m_gridHint.mid(2));
    SGrdExif->setStatusTip(m_gridHint.mid(2));
}

void TFrmExifDisplay::fitGridToRows()
{
    if (!SGrdExif || !m_toggleColumn)
        return;
    const int height = SGrdExif->verticalHeader()->length() + 2 * SGrdExif->frameWidth();
    if (SGrdExif->minimumHeight() != height || SGrdExif->maximumHeight() != height)
        SGrdExif->setFixedHeight(height);
    if (m_toggleColumn->minimumHeight() != height || m_toggleColumn->maximumHeight() != height)
        m_toggleColumn->setFixedHeight(height);
    placeToggles();
}

void TFrmExifDisplay::placeToggles()
{
    if (!SGrdExif || !m_toggleColumn)
        return;
    const QWidget* vp = SGrdExif->viewport();
    // Grid and column stand side by side in the scroll box's widget.
    const int dy = SGrdExif->y() + vp->y() - m_toggleColumn->y();
    const int gridLine = SGrdExif->showGrid() ? 1 : 0;
    for (int r = 0; r < kRows && r < SelButtons.size(); ++r) {
        QToolButton* b = SelButtons[r];
        const int top = SGrdExif->rowViewportPosition(r);
        const int height = SGrdExif->rowHeight(r) - gridLine;  // the row's cells, without the grid line
        const int side = std::clamp(height - 2, 4, kToggleSide);
        b->setGeometry((m_toggleColumn->width() - side) / 2, dy + top + (height - side) / 2, side, side);
        // A row scrolled out of the grid's own view takes its toggle with it.
        b->setVisible(top + height > 0 && top < vp->height());
    }
}

void TFrmExifDisplay::ensureRowVisible(int row)
{
    if (row < 0 || row >= kRows || !SBoxExif->widget())
        return;
    const int top = SGrdExif->viewport()->mapTo(SBoxExif->widget(), QPoint(0, SGrdExif->rowViewportPosition(row))).y();
    const int half = SGrdExif->rowHeight(row) / 2;
    SBoxExif->ensureVisible(0, top + half, 0, half + 1);
}

void TFrmExifDisplay::EdtExifEnableSet()
{
    if (!EdtExif)
        return;
    // Typing goes into a picture's record: without a picture shown the editor takes none.
    EdtExif->setReadOnly(TargetControl.isNull() || (targetTakesTyping && !targetTakesTyping(TargetControl.data())));
    if (m_watchedTarget != TargetControl.data()) {
        disconnect(m_targetGone);
        m_watchedTarget = TargetControl.data();
        // A picture deleted while it is shown leaves the panel without a picture.
        if (m_watchedTarget)
            m_targetGone = connect(m_watchedTarget, &QObject::destroyed, this, [this] {
                m_watchedTarget = nullptr;
                EdtExif->setReadOnly(true);
            });
    }
}

ExifPanelTarget& ExifPanelTarget::operator=(QObject* o)
{
    QPointer<QObject>::operator=(o);
    if (m_panel)
        m_panel->EdtExifEnableSet();
    return *this;
}

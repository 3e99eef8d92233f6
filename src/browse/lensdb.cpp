#include "browse/lensdb.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QStatusTipEvent>
#include <QToolTip>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/hinttext.h"
#include "platform/inifile.h"
#include "platform/inistore.h"

namespace {
const QString kFamilyKey = QStringLiteral("Software\\Zunaki\\Orvane\\");
QString valueName(int row) { return QStringLiteral("L%1").arg(row, 3, 10, QLatin1Char('0')); }
} // namespace

TFram_LenDB::TFram_LenDB(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Fram_LenDB1"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    PnlLensDb = new QFrame(this);
    PnlLensDb->setObjectName(QStringLiteral("PnlLensDb"));
    PnlLensDb->setAutoFillBackground(true);
    QPalette pal = PnlLensDb->palette();
    pal.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    // White text while enabled; a disabled label keeps the greyed text of the palette it came with.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        pal.setColor(g, QPalette::WindowText, Qt::white);
    PnlLensDb->setPalette(pal);
    v->addWidget(PnlLensDb);
    auto* pv = new QVBoxLayout(PnlLensDb);
    pv->setContentsMargins(2, 2, 2, 2);
    LblLens = new QLabel(PnlLensDb);
    LblLens->setObjectName(QStringLiteral("LblLens"));
    LblLens->setFixedHeight(20);
    LblLens->installEventFilter(this);
    pv->addWidget(LblLens);
    EdtLense = new QLineEdit(PnlLensDb);
    EdtLense->setObjectName(QStringLiteral("EdtLense"));
    pv->addWidget(EdtLense);
    SBoxLensDb = new QScrollArea(PnlLensDb);
    SBoxLensDb->setObjectName(QStringLiteral("SBoxLensDb"));
    SBoxLensDb->setWidgetResizable(true);
    SGridLensDB = new QTableWidget(kRows, 2);
    SGridLensDB->setObjectName(QStringLiteral("SGridLensDB"));
    SGridLensDB->horizontalHeader()->hide();
    SGridLensDB->verticalHeader()->hide();
    SGridLensDB->setColumnWidth(0, 28);
    SGridLensDB->horizontalHeader()->setStretchLastSection(true);
    SGridLensDB->verticalHeader()->setDefaultSectionSize(18);
    SBoxLensDb->setWidget(SGridLensDB);
    pv->addWidget(SBoxLensDb, 1);
    auto* buttons = new QHBoxLayout;
    PnlLenseOk = new QPushButton(PnlLensDb);
    PnlLenseOk->setObjectName(QStringLiteral("PnlLenseOk"));
    PnlLenseCancel = new QPushButton(PnlLensDb);
    PnlLenseCancel->setObjectName(QStringLiteral("PnlLenseCancel"));
    buttons->addStretch();
    buttons->addWidget(PnlLenseOk);
    buttons->addWidget(PnlLenseCancel);
    buttons->addStretch();
    pv->addLayout(buttons);
    connect(PnlLenseCancel, &QPushButton::clicked, this, &TFram_LenDB::titleClicked);
    // A row reached by click or by the arrow keys becomes the row the edit box writes to.
    auto selectRow = [this](int row) {
        if (row < 0 || row >= kRows)
            return;
        EditRow = row;
        EdtLense->setText(lensName(row));
    };
    connect(SGridLensDB, &QTableWidget::cellClicked, this, [selectRow](int row, int) { selectRow(row); });
    connect(SGridLensDB, &QTableWidget::currentCellChanged, this, [selectRow](int row, int, int, int) { selectRow(row); });
    SGridLensDB->setMouseTracking(true);
    SGridLensDB->viewport()->setMouseTracking(true);
    SGridLensDB->viewport()->installEventFilter(this);
    connect(EdtLense, &QLineEdit::textEdited, this, [this](const QString& t) { setLensName(EditRow, t); });
}

bool TFram_LenDB::eventFilter(QObject* o, QEvent* e)
{
    if (o == LblLens && e->type() == QEvent::MouseButtonRelease)
        emit titleClicked();
    if (o == SGridLensDB->viewport()) {
        switch (e->type()) {
        case QEvent::MouseMove: gridMouseMove(static_cast<QMouseEvent*>(e)->position().toPoint().y()); break;
        case QEvent::Enter:
        case QEvent::Leave:
            // The pointer came in over the hints of the frame and the grid: the row's hint is shown
            // again at its first move.
            m_tipShown = false;
            break;
        case QEvent::ToolTip:
            // A row's hint has no pop-up part; the frame's own pop-up hint does not stand in for it.
            if (m_rowHint) {
                QToolTip::hideText();
                return true;
            }
            break;
        default: break;
        }
    }
    return QFrame::eventFilter(o, e);
}

QString TFram_LenDB::lensName(int row) const
{
    const QTableWidgetItem* it = SGridLensDB->item(row, 1);
    return it ? it->text() : QString();
}

void TFram_LenDB::setLensName(int row, const QString& name)
{
    if (row < 0 || row >= kRows)
        return;
    SGridLensDB->setItem(row, 1, new QTableWidgetItem(name));
}

bool TFram_LenDB::Init()
{
    for (int r = 0; r < kRows; ++r) {
        auto* n = new QTableWidgetItem(QString::number(r + 1));
        n->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        n->setFlags(Qt::ItemIsEnabled);
        SGridLensDB->setItem(r, 0, n);
        SGridLensDB->setItem(r, 1, new QTableWidgetItem);
    }
    const IniStore store(kFamilyKey);
    const IniFile file(store.filePath());
    if (file.status() == IniFile::Status::ReadError)
        return false;
    for (int r = 0; r < kRows; ++r) {
        QString v;
        if (store.read(QStringLiteral("Lens"), valueName(r), &v))
            setLensName(r, v);
    }
    return true;
}

bool TFram_LenDB::WriteLensDB()
{
    QList<QPair<QString, QString>> values;
    for (int r = 0; r < kRows; ++r)
        values.append({valueName(r), lensName(r)});
    return IniStore(kFamilyKey).writeMany(QStringLiteral("Lens"), values);
}

QString lensHintOf(const QString& name) { return name.isEmpty() ? QString() : QStringLiteral("| ") + name; }

void TFram_LenDB::gridMouseMove(int y)
{
    const int row = SGridLensDB->rowAt(y);
    if (row < 0 || row >= kRows)
        return;  // below the last row the hint stays
    m_hint = lensHintOf(lensName(row));
    m_rowHint = true;
    // "| " and the name: no pop-up part, the name is the long part and stands in the status bar; a
    // row without a name has no hint at all.
    const QString tip = hinttext::longPart(m_hint).mid(1);
    SGridLensDB->setToolTip(QString());
    SGridLensDB->setStatusTip(tip);
    if (m_tipShown && tip == m_shownTip)
        return;
    m_tipShown = true;
    m_shownTip = tip;
    QStatusTipEvent event(tip);
    QCoreApplication::sendEvent(SGridLensDB, &event);
}

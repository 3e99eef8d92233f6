#include "browse/sboximagelist.h"

#include <algorithm>

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QColor kStripBack(0x20, 0x20, 0x20);

QToolButton* stripButton(QWidget* parent, const QString& name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setFixedSize(17, 17);
    return b;
}
} // namespace

TFram_Pnl_Image::TFram_Pnl_Image(const QString& fileName, QWidget* parent) : QFrame(parent), FileName(fileName)
{
    setObjectName(QStringLiteral("PPanel"));
    setFrameShape(QFrame::Box);
    setFixedSize(96, 90);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    PImage = new QLabel(this);
    PImage->setObjectName(QStringLiteral("PImage"));
    PImage->setAlignment(Qt::AlignCenter);
    PImage->setWordWrap(true);
    PImage->setText(QFileInfo(fileName).fileName());
    v->addWidget(PImage);
}

TFramSBoxImageList::TFramSBoxImageList(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FramSBoxImageList1"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kStripBack);
    // White text while enabled; a disabled label keeps the greyed text of the palette it came with.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        pal.setColor(g, QPalette::WindowText, Qt::white);
    setPalette(pal);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    LblImagePnl = new QLabel(this);
    LblImagePnl->setObjectName(QStringLiteral("LblImagePnl"));
    LblImagePnl->setFixedHeight(ImagePnlMainusHeight);
    LblImagePnl->installEventFilter(this);
    v->addWidget(LblImagePnl);

    PnlImageList = new QFrame(this);
    PnlImageList->setObjectName(QStringLiteral("PnlImageList"));
    PnlImageList->installEventFilter(this);
    auto* pv = new QHBoxLayout(PnlImageList);
    pv->setContentsMargins(0, 0, 0, 0);
    pv->setSpacing(2);
    auto* bar = new QVBoxLayout;
    bar->setSpacing(1);
    SBtnImagePnlMainus = stripButton(PnlImageList, QStringLiteral("SBtnImagePnlMainus"));
    SBtnImagePnlMainus->setArrowType(Qt::DownArrow);
    SBtnSelectFolda = stripButton(PnlImageList, QStringLiteral("SBtnSelectFolda"));
    SBtnSelectFolda->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    SBtnSelectFolda->setEnabled(false);
    SBtn_SBox_AllSelect = stripButton(PnlImageList, QStringLiteral("SBtn_SBox_AllSelect"));
    SBtn_SBox_AllSelect->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    SBtn_SBox_UnSelect = stripButton(PnlImageList, QStringLiteral("SBtn_SBox_UnSelect"));
    SBtn_SBox_UnSelect->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    for (QToolButton* b : {SBtnImagePnlMainus, SBtnSelectFolda, SBtn_SBox_AllSelect, SBtn_SBox_UnSelect})
        bar->addWidget(b);
    LblFileCount = new QLabel(PnlImageList);
    LblFileCount->setObjectName(QStringLiteral("LblFileCount"));
    bar->addWidget(LblFileCount);
    bar->addStretch();
    pv->addLayout(bar);
    SBoxImage = new QScrollArea(PnlImageList);
    SBoxImage->setObjectName(QStringLiteral("SBoxImage"));
    SBoxImage->setWidgetResizable(true);
    SBoxImage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_strip = new QWidget;
    auto* sl = new QHBoxLayout(m_strip);
    sl->setContentsMargins(2, 2, 2, 2);
    sl->addStretch();
    Label999 = new QLabel(m_strip);
    Label999->setObjectName(QStringLiteral("Label999"));
    SBoxImage->setWidget(m_strip);
    pv->addWidget(SBoxImage, 1);
    v->addWidget(PnlImageList, 1);

    SBtnImagePnlPuLas = stripButton(this, QStringLiteral("SBtnImagePnlPuLas"));
    SBtnImagePnlPuLas->setArrowType(Qt::UpArrow);
    SBtnImagePnlPuLas->hide();

    connect(SBtnImagePnlMainus, &QToolButton::clicked, this, &TFramSBoxImageList::collapseClicked);
    connect(SBtnImagePnlPuLas, &QToolButton::clicked, this, &TFramSBoxImageList::expandClicked);
    connect(SBtn_SBox_AllSelect, &QToolButton::clicked, this, &TFramSBoxImageList::Image_select_All);
    connect(SBtn_SBox_UnSelect, &QToolButton::clicked, this, &TFramSBoxImageList::Image_Unselect_All);
    LblImagePnl->hide();
    updateCount();
}

bool TFramSBoxImageList::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == LblImagePnl)
            emit expandClicked();
        else if (o == PnlImageList)
            PnlImageListClick();
    }
    return QFrame::eventFilter(o, e);
}

QStringList TFramSBoxImageList::pictureFiles(const QString& folder)
{
    QStringList out;
    const QDir d(folder);
    for (const QFileInfo& fi : d.entryInfoList(QDir::Files, QDir::Name)) {
        const QString ext = fi.suffix().toUpper();
        if (ext == QLatin1String("JPG") || ext == QLatin1String("JPEG") || ext == QLatin1String("TIF")
            || ext == QLatin1String("TIFF"))
            out << fi.absoluteFilePath();
    }
    // Folders list their files by name without regard to case.
    std::stable_sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        return QFileInfo(a).fileName().compare(QFileInfo(b).fileName(), Qt::CaseInsensitive) < 0;
    });
    return out;
}

void TFramSBoxImageList::FileRead_Set_SBoxImage(const QString& folder)
{
    qDeleteAll(m_cells);
    m_cells.clear();
    auto* sl = static_cast<QHBoxLayout*>(m_strip->layout());
    int at = 0;
    for (const QString& f : pictureFiles(folder)) {
        auto* c = new TFram_Pnl_Image(f, m_strip);
        sl->insertWidget(at++, c);
        m_cells << c;
    }
    FileCount = m_cells.size();
    SelectedCount = 0;
    updateCount();
}

void TFramSBoxImageList::updateCount()
{
    LblFileCount->setText(QStringLiteral("%1/%2").arg(SelectedCount).arg(FileCount));
}

void TFramSBoxImageList::Image_select_All()
{
    for (TFram_Pnl_Image* c : m_cells) {
        c->SelectFlg = true;
        c->setFrameShadow(QFrame::Sunken);
        c->setLineWidth(2);
    }
    SelectedCount = m_cells.size();
    updateCount();
}

void TFramSBoxImageList::Image_Unselect_All()
{
    for (TFram_Pnl_Image* c : m_cells) {
        c->SelectFlg = false;
        c->setFrameShadow(QFrame::Plain);
        c->setLineWidth(1);
    }
    SelectedCount = 0;
    updateCount();
}

void TFramSBoxImageList::SBtnImagePnlPuLasClick()
{
    m_expanded = true;
    PnlImageList->show();
    SBtnImagePnlPuLas->hide();
    LblImagePnl->hide();
}

void TFramSBoxImageList::SBtnImagePnlMainusClick()
{
    m_expanded = false;
    PnlImageList->hide();
    LblImagePnl->show();
    SBtnImagePnlPuLas->show();
    SBtnImagePnlPuLas->move(width() - 20, 0);
}

void TFramSBoxImageList::PnlImageListClick() { Image_Unselect_All(); }

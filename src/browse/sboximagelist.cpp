#include "browse/sboximagelist.h"

#include <QApplication>
#include <QDrag>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/tcolor.h"

namespace {
const QColor kStripBack(0x20, 0x20, 0x20);
const TColor kSelected{0xFF0000};
const TColor kErrorText{0x0000FF};
// A drag starts once the pointer has moved this far with the button held.
constexpr int kDragDistance = 10;

QToolButton* stripButton(QWidget* parent, const QString& name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setFixedSize(25, 25);
    return b;
}
} // namespace

// ---------------------------------------------------------------- view

ThumbStripView::ThumbStripView(TFramSBoxImageList* strip, QWidget* parent) : QAbstractScrollArea(parent), m_strip(strip)
{
    setObjectName(QStringLiteral("SBoxImage"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Window);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, kStripBack);
    pal.setColor(QPalette::Base, kStripBack);
    viewport()->setPalette(pal);
    viewport()->setMouseTracking(true);
}

int ThumbStripView::cellSide() const { return std::max(1, viewport()->height()); }

QRect ThumbStripView::cellRect(int index) const
{
    const int s = cellSide();
    return QRect(index * s - horizontalScrollBar()->value(), 0, s, s);
}

int ThumbStripView::cellAt(QPoint p) const
{
    if (p.x() < 0 || p.y() < 0 || p.y() >= cellSide())
        return -1;
    const int i = (p.x() + horizontalScrollBar()->value()) / cellSide();
    return i < m_strip->model().cells.size() ? i : -1;
}

std::pair<int, int> ThumbStripView::visibleRange() const
{
    const int s = cellSide();
    const int first = horizontalScrollBar()->value() / s;
    const int last = (horizontalScrollBar()->value() + viewport()->width()) / s;
    return {first, std::min(last, int(m_strip->model().cells.size()) - 1)};
}

void ThumbStripView::updateScroll()
{
    const int total = int(m_strip->model().cells.size()) * cellSide();
    horizontalScrollBar()->setRange(0, std::max(0, total - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(cellSide());
    viewport()->update();
}

void ThumbStripView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const auto& cells = m_strip->model().cells;
    const auto [first, last] = visibleRange();
    const int s = cellSide();
    for (int i = std::max(first, 0); i <= last; ++i) {
        const QRect r = cellRect(i);
        p.fillRect(r, cells[i].SelectFlg ? kSelected.toQColor() : kStripBack);
        const ThumbResult* t = m_strip->thumb(i);
        if (!t)
            continue;
        if (t->state == ThumbState::Shown) {
            p.save();
            p.setClipRect(r);
            p.drawImage(t->bounds.translated(r.topLeft()), t->image);
            p.restore();
        } else if (t->state == ThumbState::Error) {
            p.setPen(kErrorText.toQColor());
            p.drawText(r, Qt::AlignCenter, QStringLiteral("Error"));
        }
    }
    Q_UNUSED(s);
}

bool ThumbStripView::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        // A cell's hint has no short part: the path is its long part, shown in the status bar.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}

void ThumbStripView::mousePressEvent(QMouseEvent* e)
{
    const int i = cellAt(e->position().toPoint());
    if (i < 0) {
        if (e->button() == Qt::LeftButton)
            m_strip->PnlImageListClick();
        return;
    }
    const int button = e->button() == Qt::LeftButton ? 0 : e->button() == Qt::RightButton ? 1 : 2;
    m_strip->PImageMouseDown(i, button, e->modifiers());
    m_pressPos = e->position().toPoint();
    m_armed = true;
    viewport()->update();
}

void ThumbStripView::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() == Qt::NoButton) {
        // The cell's hint has only a long part, the path: it goes to the status bar.
        const int i = cellAt(e->position().toPoint());
        const QString tip = i >= 0 ? m_strip->model().cells[i].hint().mid(1) : QString();
        if (tip != m_statusTip) {
            m_statusTip = tip;
            QStatusTipEvent ev(tip);
            QApplication::sendEvent(this, &ev);
        }
        return;
    }
    if (!m_armed)
        return;
    if ((e->position().toPoint() - m_pressPos).manhattanLength() < kDragDistance)
        return;
    m_armed = false;
    const QStringList files = m_strip->selectedFiles();
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(kThumbnailMime), files.join(u'\n').toUtf8());
    QList<QUrl> urls;
    for (const QString& f : files)
        urls << QUrl::fromLocalFile(f);
    mime->setUrls(urls);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const int i = cellAt(m_pressPos);
    if (const ThumbResult* t = m_strip->thumb(i); t && t->state == ThumbState::Shown)
        drag->setPixmap(QPixmap::fromImage(t->image.scaled(64, 64, Qt::KeepAspectRatio)));
    drag->exec(Qt::CopyAction);
}

void ThumbStripView::mouseReleaseEvent(QMouseEvent*) { m_armed = false; }

void ThumbStripView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScroll();
    m_strip->restartThumbnails();
}

void ThumbStripView::scrollContentsBy(int, int)
{
    const auto [first, last] = visibleRange();
    m_strip->loader().prioritize(first, last);
    viewport()->update();
}

// ---------------------------------------------------------------- strip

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
    pv->setContentsMargins(1, 1, 1, 1);
    pv->setSpacing(2);
    auto* bar = new QVBoxLayout;
    bar->setSpacing(1);
    SBtnImagePnlMainus = stripButton(PnlImageList, QStringLiteral("SBtnImagePnlMainus"));
    SBtnImagePnlMainus->setFixedSize(14, 14);
    SBtnImagePnlMainus->setArrowType(Qt::DownArrow);
    SBtnSelectFolda = stripButton(PnlImageList, QStringLiteral("SBtnSelectFolda"));
    SBtnSelectFolda->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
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
    SBoxImage = new ThumbStripView(this, PnlImageList);
    pv->addWidget(SBoxImage, 1);
    // Kept just beyond the scroll box's right edge; the scroll bar is always shown anyway.
    Label999 = new QLabel(SBoxImage);
    Label999->setObjectName(QStringLiteral("Label999"));
    Label999->setFixedWidth(13);
    Label999->hide();
    v->addWidget(PnlImageList, 1);

    SBtnImagePnlPuLas = stripButton(this, QStringLiteral("SBtnImagePnlPuLas"));
    SBtnImagePnlPuLas->setFixedSize(14, 14);
    SBtnImagePnlPuLas->setArrowType(Qt::UpArrow);
    SBtnImagePnlPuLas->hide();

    connect(SBtnImagePnlMainus, &QToolButton::clicked, this, &TFramSBoxImageList::collapseClicked);
    connect(SBtnImagePnlPuLas, &QToolButton::clicked, this, &TFramSBoxImageList::expandClicked);
    connect(SBtn_SBox_AllSelect, &QToolButton::clicked, this, &TFramSBoxImageList::Image_select_All);
    connect(SBtn_SBox_UnSelect, &QToolButton::clicked, this, &TFramSBoxImageList::Image_Unselect_All);
    connect(&m_loader, &ThumbLoader::thumbReady, this, &TFramSBoxImageList::onThumb);
    connect(&m_loader, &ThumbLoader::allDone, this, [this] {
        if (!m_listing)
            emit thumbnailsDone();
    });
    m_listBox = std::make_shared<FileListPostBox>(this, [this](const FileListBatch& b) { onListBatch(b); });
    LblImagePnl->hide();
    showCounter();
}

TFramSBoxImageList::~TFramSBoxImageList()
{
    // A listing still running posts nowhere and ends on its own; nothing waits for it.
    m_listBox->detach();
    if (m_listCancel)
        m_listCancel->store(true);
    m_loader.stop();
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

const ThumbResult* TFramSBoxImageList::thumb(int index) const
{
    if (index < 0 || index >= m_thumbs.size() || m_thumbs[index].state == ThumbState::Pending)
        return nullptr;
    return &m_thumbs[index];
}

void TFramSBoxImageList::FileRead_Set_SBoxImage(const QString& folder)
{
    m_folder = folder;
    if (m_listCancel)
        m_listCancel->store(true);
    m_listCancel = makeCancelToken();
    const quint64 generation = ++m_listGeneration;
    m_listing = true;
    // Thumbnails of the folder shown before are dropped without waiting for them.
    m_loader.start({}, std::max(1, m_side), 0, -1);
    m_model.setFiles({});
    FileCount = 0;
    m_thumbs.clear();
    SBoxImage->horizontalScrollBar()->setValue(0);
    SBoxImage->updateScroll();
    m_side = 0;
    showCounter();
    runDetached([box = m_listBox, cancel = m_listCancel, generation, folder, batch = m_listBatch] {
        fileListJob(box, cancel, generation, folder, PictureFiles, batch);
    });
}

void TFramSBoxImageList::onListBatch(const FileListBatch& b)
{
    if (b.generation != m_listGeneration || !m_listing)
        return;  // a folder no longer shown
    if (!b.paths.isEmpty()) {
        m_model.appendFiles(b.paths);
        FileCount = m_model.FileCount;
        const qsizetype from = m_thumbs.size();
        m_thumbs.resize(m_model.cells.size());
        for (qsizetype i = from; i < m_thumbs.size(); ++i)
            m_thumbs[i].state = ThumbState::Pending;
        SBoxImage->updateScroll();
        showCounter();
    }
    if (!b.last)
        return;
    m_listing = false;
    m_side = 0;
    restartThumbnails();
    emit filesListed();
}

void TFramSBoxImageList::restartThumbnails()
{
    const int s = SBoxImage->cellSide();
    if (s == m_side && m_side != 0)
        return;
    // Not laid out yet (or collapsed): the thumbnails wait for a real cell size.
    if (s < 16) {
        m_side = 0;
        m_loader.stop();
        return;
    }
    m_side = s;
    if (m_listing)
        return;  // the thumbnails start once the folder is listed
    for (ThumbResult& t : m_thumbs)
        t.state = ThumbState::Pending;
    QStringList files;
    for (const StripCell& c : m_model.cells)
        files << c.FileName;
    const auto [first, last] = SBoxImage->visibleRange();
    m_loader.start(files, s, first, last);
}

void TFramSBoxImageList::onThumb(int index, const ThumbResult& r)
{
    if (index < 0 || index >= m_thumbs.size())
        return;
    m_thumbs[index] = r;
    StripCell& c = m_model.cells[index];
    c.state = r.state;
    // A file gone before its cell was shown leaves a blank cell without a name.
    if (r.state == ThumbState::Missing)
        c.FileName.clear();
    SBoxImage->viewport()->update(SBoxImage->cellRect(index));
}

void TFramSBoxImageList::syncCounts()
{
    FileCount = m_model.FileCount;
    SelectedCount = m_model.SelectedCount;
}

void TFramSBoxImageList::showCounter()
{
    m_model.SelectedCount = SelectedCount;
    m_model.FileCount = FileCount;
    LblFileCount->setText(m_model.counterText());
}

StripDragCursor TFramSBoxImageList::PImageMouseDown(int index, int button, Qt::KeyboardModifiers mods)
{
    const StripDragCursor c = m_model.mouseDown(index, button, mods & Qt::ControlModifier, mods & Qt::ShiftModifier);
    syncCounts();
    showCounter();
    SBoxImage->viewport()->update();
    return c;
}

void TFramSBoxImageList::Image_select_All()
{
    m_model.selectAll();
    syncCounts();
    showCounter();
    SBoxImage->viewport()->update();
}

void TFramSBoxImageList::Image_Unselect_All()
{
    m_model.unselectAll();
    syncCounts();
    showCounter();
    SBoxImage->viewport()->update();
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
    SBtnImagePnlPuLas->move(1, 1);
    SBtnImagePnlPuLas->raise();
}

void TFramSBoxImageList::PnlImageListClick() { Image_Unselect_All(); }

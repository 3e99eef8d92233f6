/*
 * Shows a print preview: a white sheet the size of the physical paper with the printable area
 * inside it at its offset, drawn by a paint box at the screen resolution scaled by the zoom
 * percentage. FormShow runs once, restoring placement and the stored zoom. Zoom changes, window
 * resizes and successful prints recompute the paper geometry through PaperSet and re-centre it
 * with FormResize. The header also prints through the printPage hook and exports the page as a
 * JPEG with a thumbnail to a target chosen by chooseExportTarget. Shared render flags are set
 * around each draw and reset after printing.
 */
#include "mainwindow/dialogs/frmpreview.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "browse/filegets2.h"
#include "common/files.h"
#include "common/globals.h"
#include "common/imagekit6.h"
#include "common/libik5.h"
#include "common/messages.h"
#include "common/settings.h"
#include "layout/page/designstate.h"
#include "layout/render/pagerender.h"
#include "layout/render/printjob.h"
#include "mainwindow/window/captions.h"
#include "mainwindow/commands/jpegexport.h"
#include "platform/printerbackend.h"
#include "platform/uiservices.h"
#include "platform/vclmath.h"

namespace {

// The paint box: everything it shows is drawn by its owner.
class PaintBox : public QWidget {
public:
    // The callback runs on every paint event, so it must be set and stay callable for the widget's
    // lifetime.
    PaintBox(QWidget* parent, std::function<void()> paint) : QWidget(parent), m_paint(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent*) override { m_paint(); }

private:
    std::function<void()> m_paint;
};

// The panel shows c itself, not the background role it would take from the dark scroll area.
void setColor(QWidget* w, const QColor& c)
{
    w->setBackgroundRole(QPalette::Window);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

// Returns false when the chooser ends with a nonzero result, its folder or name widget is missing,
// or the name is left empty. The initial name field gets only the file-name part of initial.
bool defaultChooser(QWidget* parent, const QString& start, const QString& initial, QString* folder, QString* name)
{
    TFrmFileGets2 dialog(parent);
    dialog.PickMode = 5;
    dialog.PickStartFolder = start;
    dialog.PickInitialFile = initial;
    if (dialog.EdtFileName)
        dialog.EdtFileName->setText(QFileInfo(initial).fileName());
    dialog.exec();
    if (dialog.PickResult != 0 || !dialog.LblDirectory || !dialog.EdtFileName)
        return false;
    *folder = dialog.LblDirectory->text();
    *name = dialog.EdtFileName->text();
    return !name->isEmpty();
}

} // namespace

TFrmPreview::TFrmPreview(std::function<PrinterPage()> page, QWidget* parent) : QDialog(parent), m_page(std::move(page))
{
    setObjectName(QStringLiteral("FrmPreview"));
    // The default chooser; the member can be replaced to supply another way of picking the export
    // target.
    chooseExportTarget = [this](const QString& s, const QString& i, QString* f, QString* n) {
        return defaultChooser(this, s, i, f, n);
    };
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    PnlHedder = new QWidget(this);
    PnlHedder->setObjectName(QStringLiteral("PnlHedder"));
    auto* h = new QHBoxLayout(PnlHedder);
    h->setContentsMargins(6, 4, 6, 4);
    PnlPrint = new QPushButton(PnlHedder);
    PnlPrint->setObjectName(QStringLiteral("PnlPrint"));
    SBtnImgFileOut = new QToolButton(PnlHedder);
    SBtnImgFileOut->setObjectName(QStringLiteral("SBtnImgFileOut"));
    SBtnZoomUp = new QToolButton(PnlHedder);
    SBtnZoomUp->setObjectName(QStringLiteral("SBtnZoomUp"));
    SBtnZoomUp->setText(QStringLiteral("+"));
    SBtnZoomDown = new QToolButton(PnlHedder);
    SBtnZoomDown->setObjectName(QStringLiteral("SBtnZoomDown"));
    SBtnZoomDown->setText(QStringLiteral("-"));
    LblScale1 = new QLabel(PnlHedder);
    LblScale1->setObjectName(QStringLiteral("LblScale1"));
    LblScale2 = new QLabel(PnlHedder);
    LblScale2->setObjectName(QStringLiteral("LblScale2"));
    h->addWidget(PnlPrint);
    h->addWidget(SBtnImgFileOut);
    h->addSpacing(16);
    h->addWidget(LblScale1);
    h->addWidget(SBtnZoomDown);
    h->addWidget(LblScale2);
    h->addWidget(SBtnZoomUp);
    h->addStretch(1);
    v->addWidget(PnlHedder);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // The content widget is not resized by the scroll area; FormResize sizes it from the viewport
    // and the paper.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setBackgroundRole(QPalette::Dark);
    auto* content = new QWidget;
    PnlPaper = new QWidget(content);
    PnlPaper->setObjectName(QStringLiteral("PnlPaper"));
    setColor(PnlPaper, Qt::white);
    PnlPreview = new QWidget(PnlPaper);
    PnlPreview->setObjectName(QStringLiteral("PnlPreview"));
    setColor(PnlPreview, DesignBaseColor());
    PBoxPreview = new PaintBox(PnlPreview, [this] { PBoxPreviewPaint(); });
    PBoxPreview->setObjectName(QStringLiteral("PBoxPreview"));
    // Resize events of PnlPreview, the viewport and the status bar are caught in eventFilter to
    // keep the paint box, centring and progress bar in step.
    PnlPreview->installEventFilter(this);
    ScrollBox1->setWidget(content);
    ScrollBox1->viewport()->installEventFilter(this);
    v->addWidget(ScrollBox1, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    StatusBar1->installEventFilter(this);
    v->addWidget(StatusBar1);

    connect(SBtnZoomUp, &QToolButton::clicked, this, [this] { SBtnZoomUpClick(); });
    connect(SBtnZoomDown, &QToolButton::clicked, this, [this] { SBtnZoomDownClick(); });
    connect(PnlPrint, &QPushButton::clicked, this, [this] { BBtnPrintClick(); });
    connect(SBtnImgFileOut, &QToolButton::clicked, this, [this] { SBtnImgFileOutClick(); });

    // The caption is the job's title.
    setWindowTitle(PrintJobTitle());
    resize(900, 700);
}

TFrmPreview::~TFrmPreview() { FormDestroy(); }

void TFrmPreview::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmPreview::FormShow()
{
    SetCaptionHintTo_FrmPreview();
    ::LoadWindowPlacement(this, PlacementKind::Preview);
    renderFlags().PrintAbortFlag = false;
    // Zeroed so PreviewZoomSet never returns early because the stored value equals the current
    // zoom; a stored value out of range falls back to 100%.
    m_zoom = 0;
    const int stored = ::ReadPreviewScale();
    PreviewZoomSet(stored >= kZoomMin && stored <= kZoomMax ? stored : 100);
    LblScale2->setText(QString::number(m_zoom) + QStringLiteral("%"));
    PaperSet();
    FormResize();
    StatusBar1Resize();
}

void TFrmPreview::SetCaptionHintTo_FrmPreview()
{
    const captions::CaptionFile ch;
    if (!ch.ok()) {
        ui().beep();
        showError(ReadErrorMessage(QStringLiteral("ALLFORM"), QStringLiteral("E002")));
        return;
    }
    const QString s = QStringLiteral("FrmPreview");
    captions::applyCaption(PnlPrint, ch.read(s, QStringLiteral("BBtnPrint_Caption")));
    captions::applyDialogHint(PnlPrint, ch.read(s, QStringLiteral("BBtnPrint_Hint")));
    captions::applyDialogHint(SBtnZoomUp, ch.read(s, QStringLiteral("SBtnZoomUp_Hint")));
    captions::applyDialogHint(SBtnZoomDown, ch.read(s, QStringLiteral("SBtnZoomDown_Hint")));
    captions::applyDialogHint(PnlPaper, ch.read(s, QStringLiteral("PnlPaper_Hint")));
    captions::applyDialogHint(PBoxPreview, ch.read(s, QStringLiteral("PBoxPreview_Hint")));
    captions::applyCaption(LblScale1, ch.read(s, QStringLiteral("LblBairitu1_Caption")));
    captions::applyCaption(SBtnImgFileOut, ch.read(s, QStringLiteral("SBtnImgFileOut_Caption")));
    captions::applyDialogHint(SBtnImgFileOut, ch.read(QStringLiteral("Main"), QStringLiteral("SBtnImgFileOut_Hint")));
}

void TFrmPreview::PaperSet()
{
    const PrinterPage page = m_page ? m_page() : PrinterPage{};
    if (page.dpiY <= 0)
        return;
    // Converts printer device pixels to screen pixels at the zoom. For example, ScreenPpi 96, dpiY
    // 600 and zoom 100 give b = 0.16, so a 4960-pixel-wide sheet becomes 794 pixels. A page with
    // no vertical resolution leaves the geometry as it was.
    const double b = static_cast<double>(designState().ScreenPpi) / page.dpiY * m_zoom / 100.0;
    auto r = [b](int v) { return vcl::roundInt(v * b); };
    PnlPaper->setGeometry(0, 0, r(page.physWidth), r(page.physHeight));
    PnlPreview->setGeometry(r(page.offsetX), r(page.offsetY), r(page.pageWidth), r(page.pageHeight));
    PBoxPreview->setGeometry(0, 0, PnlPreview->width(), PnlPreview->height());
}

void TFrmPreview::PreviewZoomSet(int zoom)
{
    // The same zoom or one outside kZoomMin..kZoomMax is ignored. The buttons are disabled at each
    // limit.
    if (zoom == m_zoom || zoom < kZoomMin || zoom > kZoomMax)
        return;
    m_zoom = zoom;
    LblScale2->setText(QString::number(m_zoom) + QStringLiteral("%"));
    SBtnZoomUp->setEnabled(m_zoom < kZoomMax);
    SBtnZoomDown->setEnabled(m_zoom > kZoomMin);
    PaperSet();
    FormResize();
    PBoxPreview->update();
}

// For example, ScreenPpi 96 at 150% gives 144.
int TFrmPreview::previewDpi() const { return vcl::mulDiv(designState().ScreenPpi, m_zoom, 100); }

void TFrmPreview::PBoxPreviewPaint()
{
    // Painting is skipped while a print runs, so the shared render flags are not changed in the
    // middle of the job.
    if (m_printing)
        return;
    SBtnZoomUp->setEnabled(m_zoom < kZoomMax);
    SBtnZoomDown->setEnabled(m_zoom > kZoomMin);
    QPainter p(PBoxPreview);
    renderFlags().PrintToPrinter = false;
    PageRenderContext ctx;
    ctx.preview = true;
    PrintForm(p, previewDpi(), ctx);
    // The frame round the paint box.
    p.setClipping(false);
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, PBoxPreview->width() - 1, PBoxPreview->height() - 1);
}

void TFrmPreview::FormResize()
{
    QWidget* content = ScrollBox1->widget();
    const QSize client = ScrollBox1->viewport()->size();
    const QSize paper = PnlPaper->size();
    // Each axis is centred only when the paper is smaller than the viewport. For example, a
    // 500x700 sheet in an 800x600 viewport goes to (150, 0) on an 800x700 content widget, which
    // scrolls vertically.
    const int x = paper.width() < client.width() ? (client.width() - paper.width()) / 2 : 0;
    const int y = paper.height() < client.height() ? (client.height() - paper.height()) / 2 : 0;
    content->resize(std::max(client.width(), paper.width()), std::max(client.height(), paper.height()));
    PnlPaper->move(x, y);
}

void TFrmPreview::StatusBar1Resize()
{
    // The progress bar takes the right part of the status bar.
    const int w = std::max(40, StatusBar1->width() / 3);
    ProgressBar1->setGeometry(StatusBar1->width() - w + 3, 3, w - 4 - 3, std::max(1, StatusBar1->height() - 5));
}

void TFrmPreview::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    FormResize();
    StatusBar1Resize();
}

void TFrmPreview::keyPressEvent(QKeyEvent* e)
{
    // Keys do nothing here; Escape still closes the window.
    if (e->key() == Qt::Key_Escape)
        QDialog::keyPressEvent(e);
}

bool TFrmPreview::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::Resize) {
        if (o == ScrollBox1->viewport())
            FormResize();
        else if (o == StatusBar1)
            StatusBar1Resize();
        else if (o == PnlPreview)
            PBoxPreview->setGeometry(0, 0, PnlPreview->width(), PnlPreview->height());
    }
    return QDialog::eventFilter(o, e);
}

void TFrmPreview::BBtnPrintClick()
{
    if (!printPage)
        return;
    // Set around the call so paint events during printing do nothing. Afterwards the flags are
    // reset whether or not the print succeeded.
    m_printing = true;
    const bool printed = printPage(this, ProgressBar1);
    m_printing = false;
    renderFlags().PrintToPrinter = false;
    renderFlags().PrintAbortFlag = false;
    // The sheet of the printer now current: the one chosen in the dialog.
    if (printed) {
        PaperSet();
        FormResize();
    }
    PBoxPreview->update();
}

QImage TFrmPreview::ExportLayoutJpeg()
{
    // The picture has the size of the paint box, so it matches what the preview shows at the
    // current zoom.
    const QSize size = PBoxPreview->size();
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    image.fill(DesignBaseColor());
    QPainter p(&image);
    // RenderAllFlag is set only for this render and cleared right after it.
    renderFlags().RenderAllFlag = true;
    renderFlags().PrintToPrinter = false;
    PageRender(designState().DesignCtl, p, previewDpi());
    renderFlags().RenderAllFlag = false;
    p.end();
    return image;
}

bool TFrmPreview::MakeHeader(const QString& fileName)
{
    const QImage page = ExportLayoutJpeg();
    if (page.isNull())
        return false;
    const int dpi = previewDpi();
    QByteArray picture;
    if (!EncodeJpeg(page, kExportJpegQuality, dpi, &picture))
        return false;
    // The thumbnail is the same page made smaller.
    const QSize small = ReducedSize(page.size(), kExportThumbLongSide);
    const QImage thumb = ReduceImage(page, small);
    if (thumb.isNull()) {
        const int status = ImageKitProcs.IKGetErrorStatus();
        // Only library error statuses above 1 are shown; the export fails either way.
        if (status > 1)
            ShowIkError(status);
        return false;
    }
    // The thumbnail's resolution is scaled by the ratio of the long sides. For example, dpi 144,
    // page 800x600 and thumbnail 160x120 give 144*160/800 = 28; it is never below 1.
    const int thumbDpi = std::max(1, vcl::mulDiv(dpi, std::max(small.width(), small.height()),
                                                 std::max(page.width(), page.height())));
    QByteArray thumbnail;
    if (!EncodeJpeg(thumb, kExportJpegQuality, thumbDpi, &thumbnail))
        return false;
    return WriteExportFiles(fileName, picture, thumbnail);
}

void TFrmPreview::SBtnImgFileOutClick()
{
    // The start folder always ends with a slash. The suggested name is the layout path without its
    // extension, or NoNameText when no layout file is set.
    QString start = ::ReadEnvSnapShotDir(ProductKey);
    if (!start.endsWith(QLatin1Char('/')))
        start += QLatin1Char('/');
    const QString layout = designState().LayoutFilePath;
    QString initial = NoNameText;
    if (!layout.isEmpty()) {
        const QFileInfo fi(layout);
        initial = fi.path() + QLatin1Char('/') + fi.completeBaseName();
    }
    ProgressBar1->setValue(0);
    QProgressBar* previous = designState().PrintProgressBar;
    // The preview's progress bar is lent to the shared state during the export and the earlier one
    // is put back afterwards, whether or not a target was chosen.
    designState().PrintProgressBar = ProgressBar1;
    QString folder, name;
    const bool chosen = chooseExportTarget && chooseExportTarget(start, initial, &folder, &name);
    if (chosen) {
        // Only a plain file name is taken from the dialog; a picture gets the ".JPG" extension.
        name = QFileInfo(name).fileName();
        if (QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".JPG");
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        const QString target = folder + name;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = !name.isEmpty() && MakeHeader(target);
        QApplication::restoreOverrideCursor();
        ui().beep();
        if (ok) {
            ui().messageBox(MsgKind::Information,
                            GetErrMsg_E101() + QStringLiteral("\n\r\n\r") + GetErrMsg_E060() + QStringLiteral("[") +
                                QFileInfo(target).absoluteFilePath() + QStringLiteral("]"),
                            QString(), MsgButtons::Ok, this);
            ::WriteEnvSnapShotDir(folder, ProductKey);
        } else {
            showError(GetErrMsg_E100());
        }
    }
    ProgressBar1->setValue(0);
    designState().PrintProgressBar = previous;
}

void TFrmPreview::FormDestroy()
{
    ::SaveWindowPlacement(this, PlacementKind::Preview);
    // Only a zoom within range is stored, so a dialog that never ran FormShow, with zoom still 0,
    // leaves the stored scale alone.
    if (m_zoom >= kZoomMin && m_zoom <= kZoomMax)
        ::WritePreviewScale(m_zoom);
}

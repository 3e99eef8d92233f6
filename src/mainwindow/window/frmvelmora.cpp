#include "mainwindow/commands/texttools.h"
#include "mainwindow/window/frmvelmora.h"

#include "platform/inistore.h"
#include "mainwindow/designarea/commandstate.h"
#include "mainwindow/designarea/exifglue.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "browse/exifdisplay.h"
#include "common/files.h"
#include "common/globals.h"
#include "common/imagekit6.h"
#include "common/messages.h"
#include "common/settings.h"
#include "browse/lensdb.h"
#include "browse/sboximagelist.h"
#include "design/libcalendar.h"
#include "layout/page/designstate.h"
#include "layout/render/pagerender.h"
#include "platform/printerbackend.h"
#include "layout/page/selection.h"
#include "layout/editing/jyougi.h"
#include "mainwindow/dialogs/aboutbox.h"
#include "mainwindow/pages/calendarpage.h"
#include "mainwindow/window/captions.h"
#include "mainwindow/window/mwsettings.h"
#include "mainwindow/window/textfiles.h"
#include "mainwindow/commands/browsecommands.h"
#include "mainwindow/pages/containerpages.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/window/uiparts.h"
#include "mainwindow/designarea/designmouse.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/commands/editcommands.h"
#include "mainwindow/commands/picturecommands.h"
#include "platform/heapreserve.h"
#include "platform/tcolor.h"
#include "platform/uiservices.h"
#include "platform/vclmath.h"

namespace {
constexpr int kCollapsed = 17;
constexpr int kModeBarHeight = 40;
constexpr int kLensOpenHeight = 434;
constexpr int kLensClosedHeight = 20;
// The red that marks what is open: light enough to stay readable on the grey of titles and sub-tabs.
const QColor kRed(0xFF, 0x70, 0x70);

void setFontColor(QWidget* w, const QColor& c) { mwui::setTextColor(w, c); }
} // namespace

QString KeptFilesMessage(const QStringList& stores, const QStringList& textFiles)
{
    // A settings store is read where it can be and this run's changes end with it; a text file of the
    // program gives way to the program's own texts. Each is told with what happens to it.
    QStringList parts;
    if (!stores.isEmpty())
        parts << ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E130")) + messages::Break +
                     stores.join(messages::Break) + messages::DoubleBreak +
                     ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E131"));
    if (!textFiles.isEmpty())
        parts << ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E132")) + messages::Break +
                     textFiles.join(messages::Break);
    return parts.join(messages::DoubleBreak);
}

CommandLinePlan planCommandLine(const QStringList& params)
{
    CommandLinePlan plan;
    for (int i = 0; i < params.size(); ++i) {
        const QFileInfo fi(params[i]);
        const QString ext = fi.suffix().toUpper();
        if (ext == QLatin1String("CP2")) {
            if (i == 0)
                plan.layout = params[i];
            continue;
        }
        if ((ext == QLatin1String("JPG") || ext == QLatin1String("JPEG") || ext == QLatin1String("TIF")) && fi.isFile())
            plan.pictures << params[i];
    }
    std::sort(plan.pictures.begin(), plan.pictures.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return plan;
}

TFrmVelmora::TFrmVelmora(Options options, QWidget* parent) : QMainWindow(parent), m_opt(std::move(options))
{
    setObjectName(QStringLiteral("FrmVelmora"));
    // Before the window's work starts threads (thumbnails, pictures, print jobs): what they free is
    // kept in a few arenas of the heap, not in one for every thread that ever ran.
    HeapShareArenas();
    setPalette(mwui::windowPalette());
    // Hand-overs waiting for one of the program's own boxes go on once it has closed.
    onUiBoxClosed(this, [this] { postHandOvers(); });
    m_paper = m_opt.paper ? std::move(m_opt.paper) : makeSystemPaperSource();
    setMinimumSize(1000, 600);

    auto* central = new QWidget(this);
    setCentralWidget(central);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* top = new QWidget(central);
    top->setObjectName(QStringLiteral("PnlTop"));
    v->addWidget(top);
    m_splitter = new QSplitter(Qt::Horizontal, central);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(3);
    v->addWidget(m_splitter, 1);
    PnlSetControl = new QWidget;
    reg(PnlSetControl, QStringLiteral("PnlSetControl"));
    PnlCenter = new QWidget;
    reg(PnlCenter, QStringLiteral("PnlCenter"));
    PnlSetExif = new QWidget;
    reg(PnlSetExif, QStringLiteral("PnlSetExif"));
    m_splitter->addWidget(PnlSetControl);
    m_splitter->addWidget(PnlCenter);
    m_splitter->addWidget(PnlSetExif);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->handle(1)->setObjectName(QStringLiteral("SplitterL"));
    m_splitter->handle(2)->setObjectName(QStringLiteral("SplitterR"));
    connect(m_splitter, &QSplitter::splitterMoved, this, [this](int, int index) {
        if (index == 1 && m_controlExpanded)
            ToolPanelWidth = PnlSetControl->width();  // SplitterLMoved
        if (index == 2 && m_exifExpanded)
            ExifPanelWidth = PnlSetExif->width();     // SplitterRMoved
    });

    buildMenus();
    buildToolBars(top);
    buildSettingsPanel();
    buildCenter();
    buildExifPanel();
    buildStatusBar();
    buildPopupMenus();
    new TextTools(this);
    PnlSetControl->installEventFilter(this);
    ScrollBox1->viewport()->installEventFilter(this);
    connect(CBoxZoom, &QComboBox::currentIndexChanged, this, [this] {
        if (designState().ToolEventsEnabled)
            CBoxZoomChange();
    });
    FormCreate();
}

TFrmVelmora::~TFrmVelmora() { FormDestroy(); }

void TFrmVelmora::FormCreate()
{
    LibFormDesignInit();
    DesignState& ds = designState();
    // The strip's spacer label takes the strip's colour.
    setFontColor(FramSBoxImageList1->Label999, FramSBoxImageList1->palette().color(QPalette::Window));
    StartFailed = false;
    // The calendar page starts at this month.
    if (auto* y = comp<QSpinBox>(QStringLiteral("EdtYear")))
        y->setValue(QDate::currentDate().year());
    if (auto* m = comp<QSpinBox>(QStringLiteral("EdtMonth")))
        m->setValue(QDate::currentDate().month());
    CalendarSharedReset();
    calendarShared().CalendarYear = QDate::currentDate().year();
    calendarShared().CalendarMonth = QDate::currentDate().month();
    // Zoom.
    ds.DesignZoom = mwenv::ReadKavideskScale();
    int idx = mwenv::zoomComboIndex(ds.DesignZoom);
    if (idx < 0) {
        ds.DesignZoom = 100;
        idx = 1;
    }
    {
        const QSignalBlocker b(CBoxZoom);
        CBoxZoom->setCurrentIndex(idx);
    }
    // Status bar.
    StatusPanel1->clear();
    mwenv::FirstTimeCheck(mwenv::kProductKey);
    DataFolderPath = GetCommonDataFolder();
    const QString data = captions::dataFolder();
    // Rebuild on Shift+Ctrl; otherwise clear what an abnormal end left behind.
    if (m_opt.shiftCtrlAtStart)
        textfiles::DeleteDatFiles(data);
    else
        textfiles::CaptionHintReSet(data);
    // Working copies, captions, Exif panel and lens list.
    QStringList keptTexts;
    textfiles::MakeDatFiles(data, &keptTexts);
    Set_Caption_Hint();
    if (DebugMessageTest)
        MsgTestAll();
    FrmExifDisplay1->Init(data);
    SetCaptionHintTo_ExifDisplay();
    SetCaptionHintTo_LenzeDB();
    // Damaged settings and text files are kept as they are and told once, all of them in one box.
    Fram_LenDB1->Init();
    QStringList keptStores, largeStores, keptTextFiles;
    for (const QString& key : {mwenv::kProductKey, FamilyKey})
        if (const IniStore store(key); !store.writable())
            (store.tooLarge() ? largeStores : keptStores) << QDir::toNativeSeparators(store.filePath());
    for (const QString& name : keptTexts + FrmExifDisplay1->keptSets())
        keptTextFiles << QDir::toNativeSeparators(textfiles::datPath(data, name));
    SettingsKept = !keptStores.isEmpty() || !largeStores.isEmpty() || !keptTextFiles.isEmpty();
    if (SettingsKept) {
        // A store too large to be read is told with its size, and the limit, as the reason.
        QStringList parts;
        if (!keptStores.isEmpty() || !keptTextFiles.isEmpty())
            parts << KeptFilesMessage(keptStores, keptTextFiles);
        if (!largeStores.isEmpty())
            parts << ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E138"))
                             .replace(QLatin1String("%1"),
                                      QString::number(IniStore::kMaxStoreBytes / (1024 * 1024)) + QStringLiteral(" MiB")) +
                         messages::Break + largeStores.join(messages::Break) + messages::DoubleBreak +
                         ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E131"));
        showError(parts.join(messages::DoubleBreak));
    }
    // Rulers.
    JyougiYoko->setVertical(false);
    JyougiTate->setVertical(true);
    for (TFramJyougi* r : {JyougiYoko, JyougiTate}) {
        r->setMarksEnabled(false);
        r->SetLinePos(0, 0);
    }
    ds.CurrentCtl = nullptr;
    ds.PressedCtl = nullptr;
    ds.SelectAnchor = nullptr;
    ds.AnchorContainer = nullptr;
    ds.DropTargetCtl = nullptr;
    ds.PasteCount = 0;
    QPalette pp = PnlPaper->palette();
    pp.setColor(QPalette::Window, ::ReadEnvPaperWakuColor().toQColor());
    PnlPaper->setPalette(pp);
    ds.LayoutFilePath.clear();
    ds.PrintProgressBar = nullptr;
    ds.CtlNameCounter = 0;
    // Design base.
    ds.DesignCtl = DesignCtl;
    captions::applyHint(DesignCtl, GetErrMsg_E089());
    LoadImageKitLibraries();
    ds.PaperPanel = PnlPaper;
    ds.PaperBase = PnlPaperDai;
    PnlPaperDai->move(0, 0);
    ds.ScreenPpi = 96;
    for (TFramJyougi* r : {JyougiYoko, JyougiTate})
        r->setScreenPpi(ds.ScreenPpi);
    // The design-area mouse and the eight shared resize handles.
    AttachDesignMouse(*this);
    AttachContainerPages(*this);
    // New, Open, Save, Save as, the help page and the opening of named or dropped layouts.
    AttachLayoutCommands(*this);
    AttachDrops(*this);
    AttachExifGlue(*this);
    AttachBrowse(*this);
    AttachEditCommands(*this);
    AttachPictureCommands(*this);
    PastDisable();
    // Panels start at their stored widths until the first showing restores their states.
    ToolPanelWidth = ::ReadEnvToolPnlWidth();
    ExifPanelWidth = ::ReadEnvExifPnlWidth();
    m_splitter->setSizes({ToolPanelWidth, 800, ExifPanelWidth});
    PnlSetControl->setMinimumWidth(230);
    PnlSetExif->setMinimumWidth(230);
    PnlSetExif->setMaximumWidth(410);
    PnlSetExifResize(0);
    openSettingsPage(0);
}

void TFrmVelmora::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrmVelmora::FormShow()
{
    DesignState& ds = designState();
    // Printer check.
    if (!m_paper->selectDefaultPrinter()) {
        startFailure();
        return;
    }
    // Exif panel.
    ExifPanelWidth = ::ReadEnvExifPnlWidth();
    if (::ReadEnvExifPanelSize())
        PnlDispExifPulasClick();
    else
        FrmExifDisplay1PnlDispExifMainusClick();
    // Exif label tools.
    auto setDown = [this](const char* n, bool on) {
        if (auto* b = comp<QToolButton>(QLatin1String(n)))
            b->setChecked(on);
    };
    setDown("SBtnExifTitle", ::ReadExifTitleOn());
    setDown("SBtnExifULine", ::ReadExifULine());
    setDown("SBtnExif1Gyou", ::ReadExif1Gyou());
    setDown("SBtnWidthAut", ::ReadExifWidthAuto());
    if (auto* t = comp<QSpinBox>(QStringLiteral("UpDwnTitle_W"))) {
        t->setMinimum(10);
        t->setValue(::ReadExifTitleWidth());
        ds.ExifTitleWidthMm = t->value();
    }
    if (auto* x = comp<QSpinBox>(QStringLiteral("UpDwnExif_W"))) {
        x->setMinimum(10);
        x->setValue(::ReadExifKoumokuWidth());
        ds.ExifValueWidthMm = x->value();
    }
    SetExif_Caption_Hint();
    // Calendar page and anniversaries.
    if (auto* cp = findChild<CalendarPage*>())
        cp->formShow();
    // Settings panel.
    ToolPanelWidth = ::ReadEnvToolPnlWidth();
    if (::ReadEnvToolPanelSize())
        SBtnSetControlPlasClick();
    else
        SBtnSetControlMainusClick();
    // Thumbnail strip.
    FramSBoxImageList1->setFixedHeight(120);
    FramSBoxImageList1->StoredHeight = 120;
    FramSBoxImageList1->FileRead_Set_SBoxImage(::ReadEnvImageReadPath(mwenv::kProductKey));
    if (::ReadEnvPnlImageListSize())
        FramSBoxImageList1SBtnImagePnlPuLasClick();
    else
        FramSBoxImageList1SBtnImagePnlMainusClick();
    // The multi-image page.
    openSettingsPage(0);
    // Fonts of the text tool bar and the calendar page.
    DefaultFontName = BuildErrMsg_E050();
    const QString defaultFont = DefaultFontName;
    const QStringList families = QFontDatabase::families();
    for (const char* n : {"CBoxFontName", "CBoxYFontName", "CBoxMFontName", "CBoxDFontName"}) {
        if (auto* c = comp<QComboBox>(QLatin1String(n))) {
            c->clear();
            c->addItems(families);
            const int at = c->findText(defaultFont);
            c->setCurrentIndex(at >= 0 ? at : 0);
        }
    }
    if (auto* s = comp<QComboBox>(QStringLiteral("CBoxFontSize")))
        s->setCurrentText(QStringLiteral("11"));
    ds.ToolEventsEnabled = true;
    ds.ResizingFlag = false;
    OpenSettingsPage = 0;
    DesignInit();
    // Paper, command line and placement; a failure here does not stop the showing.
    try {
        setAcceptDrops(true);
        m_paper->setLandscape(true);
        if (m_paper->paper(&CurrentPaper))
            applyPaperHints();
        SetPaper(false);
        OpeningCommandLine = true;
        runCommandLine(m_opt.commandLine);
        OpeningCommandLine = false;
        ::LoadWindowPlacement(this, PlacementKind::MainWindow);
        fitIntoScreen();
    } catch (...) {
        OpeningCommandLine = false;
    }
    SetCaptionHintTo_FrmVelmora();
    MenuSet();
    // The easy-design wizard, unless the user turned it off or files were named.
    if (!::ReadEnvKantanDesign() && m_opt.commandLine.isEmpty() && kantanDesignHandler)
        kantanDesignHandler();
    SetSelectModeBtn(0);
    // Typing at start goes to the page, not to the zoom box.
    DesignCtl->setFocus(Qt::OtherFocusReason);
}

void TFrmVelmora::fitIntoScreen()
{
    // A stored size from a larger desktop, or a damaged one, is brought down to this screen's working
    // area; so is the rectangle a maximised window goes back to (without a window manager it is the
    // one shown).
    QScreen* sc = screen();
    if (!sc)
        return;
    const Qt::WindowStates states = windowState();
    const bool maximised = states & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (maximised)
        setWindowState(states & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    const QRect avail = sc->availableGeometry();
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    const int w = std::min(width(), avail.width() - frameExtra.width());
    const int h = std::min(height(), avail.height() - frameExtra.height());
    const bool resized = w != width() || h != height();
    if (resized)
        resize(std::max(w, minimumWidth()), std::max(h, minimumHeight()));
    const QRect f = KeepRectInArea(frameGeometry(), avail);
    // A resize places the window by its client area again: the frame, title bar included, is put
    // back where it belongs.
    if (resized || f.topLeft() != frameGeometry().topLeft())
        ::MoveWindowFrame(this, f.topLeft());
    if (maximised)
        setWindowState(states);
}

void TFrmVelmora::applyPaperHints()
{
    const captions::CaptionFile ch;
    // フチなし印刷 as the printer setup has it: asked for, and the printer can (a printer without
    // margins prints the whole sheet without being asked).
    PaperRecord shown = CurrentPaper;
    shown.borderless = printerBackend().borderless();
    const QString hint = GetPaperHint(ch, shown);
    captions::applyHint(PnlPaper, hint + GetPaperYohaku(ch));
    captions::applyHint(DesignCtl, hint + GetPrintArea(ch));
}

void TFrmVelmora::startFailure()
{
    designState().DocModified = false;
    Clear_Caption_Hint_Main();
    Clear_Exif_Title_Caption_Hint();
    ::LoadWindowPlacement(this, PlacementKind::MainWindow);
    StartFailed = true;
    for (const char* n : {"MMenu_File", "MMenu_Edit", "MMenu_Syoshiki", "MMenu_Help"})
        if (auto* m = comp<QMenu>(QLatin1String(n)))
            m->menuAction()->setVisible(false);
    PnlPaperDai->hide();
    JyougiYoko->hide();
    JyougiTate->hide();
    MenuSet();
    ui().beep();
    ui().messageBox(MsgKind::Error, BuildErrMsg_E017_E018(), QString(), MsgButtons::Ok, this);
}

void TFrmVelmora::runCommandLine(const QStringList& params)
{
    const CommandLinePlan plan = planCommandLine(params);
    if (!plan.layout.isEmpty())
        OpenDroppedLayout(plan.layout);
    if (!plan.pictures.isEmpty() && placePicturesHandler)
        placePicturesHandler(plan.pictures, commandLinePicturePoint(int(plan.pictures.size())));
}

QPoint TFrmVelmora::commandLinePicturePoint(int count) const
{
    const DesignState& ds = designState();
    const double scale = (ds.DesignZoom > 0 ? ds.DesignZoom : 100) / 100.0;
    QPoint at(vcl::roundInt(310 * scale), vcl::roundInt(150 * scale));
    // A new photo frame is 120 mm on its long side; its border and caption add a little, and each
    // further picture starts 8 pixels down and right of the one before.
    const int dpi = DesignDpi() > 0 ? DesignDpi() : 96;
    const int room = vcl::roundInt(140.0 * dpi / 25.4) + 8 * std::max(0, count - 1);
    at.setX(std::clamp(at.x(), 0, std::max(0, DesignCtl->width() - room)));
    at.setY(std::clamp(at.y(), 0, std::max(0, DesignCtl->height() - room)));
    return DesignCtl->mapTo(this, at);
}

void TFrmVelmora::handOver(const QStringList& params)
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
    if (StartFailed)
        return;
    m_handOvers.append(params);
    postHandOvers();
}

void TFrmVelmora::postHandOvers()
{
    if (m_handOversPosted || m_handOvers.isEmpty())
        return;
    m_handOversPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_handOversPosted = false;
            openHandOvers();
        },
        Qt::QueuedConnection);
}

void TFrmVelmora::openHandOvers()
{
    if (m_handOvers.isEmpty() || m_handingOver || m_closing)
        return;
    // A print job lets events run: what was handed over waits until the job is done.
    if (renderFlags().PrintToPrinter) {
        QTimer::singleShot(200, this, [this] { postHandOvers(); });
        return;
    }
    // A modal dialog or message box stands: the hand-overs wait until it has closed.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal != m_handOverBlocker) {
            if (m_handOverBlocker)
                m_handOverBlocker->removeEventFilter(this);
            m_handOverBlocker = modal;
            modal->installEventFilter(this);
            connect(modal, &QObject::destroyed, this, [this] {
                m_handOverSettle = true;
                postHandOvers();
            });
        }
        return;
    }
    if (uiBoxesOpen() > 0)
        return;  // told again when it closes
    // The dialog that closed is still ending its own event loop in the turn it closed in: one turn more.
    if (m_handOverSettle) {
        m_handOverSettle = false;
        postHandOvers();
        return;
    }
    const QStringList params = m_handOvers.takeFirst();
    m_handingOver = true;
    runCommandLine(params);
    m_handingOver = false;
    postHandOvers();
}

void TFrmVelmora::showAbout()
{
    TFrmKVVersion box(this);
    box.exec();
}

void TFrmVelmora::closeEvent(QCloseEvent* e)
{
    if (FormClose())
        e->accept();
    else
        e->ignore();
}

bool TFrmVelmora::FormClose()
{
    // A later start while the window closes is refused, so that it opens its own window once this
    // one has ended: what it hands over is never taken by a window that goes.
    emit handOversRefused(true);
    if (StartFailed)
        return true;
    DesignState& ds = designState();
    const auto stayOpen = [this] {
        // A window already closed keeps refusing: it opens nothing any more.
        if (!m_closing)
            emit handOversRefused(false);
        return false;
    };
    // A value typed into the Exif panel counts as a change and goes into the saved file.
    SaveExif();
    if (ds.DocModified) {
        const MsgResult r = ui().messageBox(MsgKind::Confirmation, BuildErrMsg_E019(), QString(),
                                            MsgButtons::YesNoCancel, this);
        if (r == MsgResult::Yes) {
            // The page is only given up once it is safely saved; a failed or cancelled save keeps
            // the window and the page as they are.
            if (!saveHandler || !saveHandler()) {
                if (!saveHandler)
                    ui().beep();
                return stayOpen();
            }
        } else if (r != MsgResult::No) {
            return stayOpen();
        }
    }
    // What was handed over before the close began and is still waiting was confirmed to its start:
    // the window stays to open it.
    if (!m_handOvers.isEmpty()) {
        postHandOvers();
        return stayOpen();
    }
    // Delete all design elements.
    const QObjectList kids = DesignCtl->children();
    for (QObject* c : kids)
        if (GetCtlNo(c) > 0)
            delete c;
    // Panel states.
    ::WriteEnvExifPanelSize(m_exifExpanded && PnlSetExif->width() > 100);
    ::WriteEnvExifPnlWidth(ExifPanelWidth);
    ::WriteEnvToolPanelSize(m_controlExpanded && PnlSetControl->width() > 100);
    ::WriteEnvToolPnlWidth(ToolPanelWidth);
    ::WriteEnvPnlImageListSize(FramSBoxImageList1->expanded());
    ds.CurrentCtl = nullptr;
    m_closing = true;
    return true;
}

void TFrmVelmora::FormDestroy()
{
    const QString data = captions::dataFolder();
    // On a full disk every setting fails alike: the window says so once for all of them, its own
    // and the Exif panel's; every file keeps its previous contents.
    bool writeFailed = false;
    if (!StartFailed) {
        ::SaveWindowPlacement(this, PlacementKind::MainWindow);
        writeFailed = !Fram_LenDB1->WriteLensDB();
        if (auto* t = comp<QSpinBox>(QStringLiteral("UpDwnTitle_W")))
            ::WriteExifTitleWidth(t->value());
        if (auto* x = comp<QSpinBox>(QStringLiteral("UpDwnExif_W")))
            ::WriteExifKoumokuWidth(x->value());
        mwenv::WrightKavideskScale(designState().DesignZoom);
        if (auto* cp = findChild<CalendarPage*>(); cp && !cp->formDestroy())
            writeFailed = true;
    }
    CalendarSharedReset();
    textfiles::CaptionHintDelete(data);
    FrmExifDisplay1->StoreAtClose = !StartFailed;
    if (!FrmExifDisplay1->Close(data, false))
        writeFailed = true;
    if (IniStore::takeWriteFailure() || (writeFailed && !SettingsKept))
        showError(captions::kWriteError);
    // The settings of this run held for files kept as they were end with it.
    IniStore::dropHeldValues();
    FramSBoxImageList1->stopThumbnails();
    FreeImageKitLibraries();
    designState().DesignCtl = nullptr;
    designState().PaperPanel = nullptr;
    designState().PaperBase = nullptr;
    LibFormDesignDone();
}

// ---------------------------------------------------------------- command state

void TFrmVelmora::enableComponent(QObject* o)
{
    m_disabledUntilLater.removeAll(QPointer<QObject>(o));
    if (auto* w = qobject_cast<QWidget*>(o))
        w->setEnabled(true);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setEnabled(true);
}

void TFrmVelmora::MenuSet()
{
    if (!DesignCtl)
        return;
    // Commands whose work is not part of this window yet stay disabled.
    for (const QPointer<QObject>& o : m_disabledUntilLater) {
        if (auto* a = qobject_cast<QAction*>(o.data()))
            a->setEnabled(false);
        else if (auto* w = qobject_cast<QWidget*>(o.data()))
            w->setEnabled(false);
    }
    applyCommandState(CommandStateOf(commandSnapshot()));
    if (auto* a = comp<QAction>(QStringLiteral("MMenu_Help_About")))
        a->setEnabled(!StartFailed);
    if (StartFailed)
        return;
    for (const auto& hook : menuSetHooks)
        hook();
    if (auto* cp = findChild<CalendarPage*>())
        cp->currentChanged();
}

void TFrmVelmora::DesignInit()
{
    DesignStateReset();
    MenuSet();
}

void TFrmVelmora::DesignChanged()
{
    designState().DocModified = true;
    MenuSet();
}

void TFrmVelmora::PastDisable()
{
    for (const char* n : {"MMenu_Edit_Paste", "PopMenuSet_Past", "PopMenuMlImage_Past", "PopMenuContact_Past",
                          "PopMenuImage_Past", "PopMenuPanel_Past", "PopMenuLabel_Past", "PopMenuLine_Past",
                          "PopMenuCalendar_Past"})
        if (auto* a = comp<QAction>(QLatin1String(n)))
            a->setEnabled(false);
}

void TFrmVelmora::SetSelectModeBtn(int mode)
{
    designState().SelectMode = mode;
    const char* names[] = {"SBtnMlImageSelect", "SBtnMlImage_Shift", "SBtnMlImage_Alt"};
    if (mode >= 0 && mode < 3)
        if (auto* b = comp<QToolButton>(QLatin1String(names[mode])))
            b->setChecked(true);
}

// ---------------------------------------------------------------- paper view

void TFrmVelmora::SetPaper(bool relayout)
{
    // Laying the paper out resizes the view, which asks for the paper again: one layout at a time.
    if (m_settingPaper || !m_paper->hasPrinter())
        return;
    m_settingPaper = true;
    const DesignState& ds = designState();
    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
    const QSize client = ScrollBox1->viewport()->size();
    m_paperLayout = computePaperLayout(m_paper->page(), ds.ScreenPpi, ds.DesignZoom, client.width(), client.height());
    PnlPaperDai->setGeometry(m_paperLayout.backdrop);
    PnlPaper->setGeometry(m_paperLayout.paper);
    DesignCtl->setGeometry(m_paperLayout.design);
    OrientationChange();
    if (relayout && controlsReplaceByMiri)
        controlsReplaceByMiri();
    SetZeroPoint();
    JyougiYoko->setDesignScale(ds.DesignZoom);
    JyougiTate->setDesignScale(ds.DesignZoom);
    // The handles lie on the backdrop, which the paper may have moved on.
    SelectionFramesRefresh();
    m_settingPaper = false;
}

void TFrmVelmora::SelectionFramesRefresh()
{
    const DesignState& ds = designState();
    if (ds.ResizingFlag || !ds.CurrentCtl || !DesignCtl)
        return;
    SelectedCtlsRefresh(DesignCtl);
    CtlStatusShow(ds.CurrentCtl);
}

void TFrmVelmora::SetZeroPoint()
{
    const QPoint p = JyougiTate->mapFromGlobal(PnlPaper->mapToGlobal(QPoint(0, 0)));
    JyougiYoko->setZeroPoint(p.x());
    JyougiTate->setZeroPoint(p.y());
}

void TFrmVelmora::FResize()
{
    SetZeroPoint();
    JyougiYoko->setDesignScale(designState().DesignZoom);
    JyougiTate->setDesignScale(designState().DesignZoom);
    JyougiYoko->update();
    JyougiTate->update();
    SelectionFramesRefresh();
}

void TFrmVelmora::OrientationChange()
{
    const bool landscape = m_paper->landscape();
    // Windowless elements (lines, labels) follow the paper's orientation as well as windowed ones.
    for (QObject* c : designChildren(DesignCtl)) {
        const DesignProps* d = designProps(c);
        if (!d || d->CtlNo <= 0)
            continue;
        ctlSetVisible(c, landscape ? d->YokoVisible : d->TateVisible);
    }
}

void TFrmVelmora::CBoxZoomChange()
{
    DesignState& ds = designState();
    static const QHash<QString, int> zooms{{QStringLiteral("125%"), 125}, {QStringLiteral("100%"), 100},
                                           {QStringLiteral("75%"), 75}, {QStringLiteral("50%"), 50}};
    const int z = zooms.value(CBoxZoom->currentText(), ds.DesignZoom);
    if (z != ds.DesignZoom)
        ds.DocModified = true;
    ds.DesignZoom = z;
    SetPaper(false);
    if (controlsZoomRelayout)
        controlsZoomRelayout();
    for (int i = 0; i < 3; ++i)
        focusNextChild();
    MenuSet();
}

void TFrmVelmora::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    layoutExifSide();
}

bool TFrmVelmora::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_handOverBlocker && o) {
        if (e->type() == QEvent::Hide) {
            o->removeEventFilter(this);
            m_handOverBlocker = nullptr;
            m_handOverSettle = true;
            postHandOvers();
        }
        return QMainWindow::eventFilter(o, e);
    }
    if (e->type() == QEvent::Resize) {
        if (o == ScrollBox1->viewport())
            SetPaper(false);
        else if (o == PnlSetControl)
            PnlSetControlResize();
        else if (o == PnlSetExif)
            layoutExifSide();
    } else if (e->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 4; ++i)
            if (o == m_pageTitles[i]) {
                openSettingsPage(i);
                return true;
            }
        if (o == LblSetControl) {
            SBtnSetControlPlasClick();
            return true;
        }
        if (o == LblExifGlip) {
            PnlDispExifPulasClick();
            return true;
        }
        if (o->property("Tag").isValid() && qobject_cast<QLabel*>(o)) {
            selectSubTab(o);
            return true;
        }
    }
    return QMainWindow::eventFilter(o, e);
}

// ---------------------------------------------------------------- side panels

void TFrmVelmora::SBtnSetControlPlasClick()
{
    m_controlExpanded = true;
    LblSetControl->hide();
    PnlSetControl->setMinimumWidth(230);
    PnlSetControl->setMaximumWidth(QWIDGETSIZE_MAX);
    splitterColumns(ToolPanelWidth, -1);
    m_splitter->handle(1)->setEnabled(true);
    PnlSelMode->show();
    for (QWidget* p : m_pages)
        p->show();
    SBtnSetControlPulas->hide();
    PnlSetControlResize();
    SetPaper(false);
}

void TFrmVelmora::SBtnSetControlMainusClick()
{
    if (m_controlExpanded)
        ToolPanelWidth = PnlSetControl->width() > kCollapsed ? PnlSetControl->width() : ToolPanelWidth;
    m_controlExpanded = false;
    LblSetControl->show();
    PnlSetControl->setMinimumWidth(kCollapsed);
    PnlSetControl->setMaximumWidth(kCollapsed);
    splitterColumns(kCollapsed, -1);
    m_splitter->handle(1)->setEnabled(false);
    PnlSelMode->hide();
    for (QWidget* p : m_pages)
        p->hide();
    SBtnSetControlPulas->show();
    PnlSetControlResize();
    SetPaper(false);
}

void TFrmVelmora::splitterColumns(int left, int right)
{
    // The paper view takes all the room the side panels leave, so that no dead space stays beside
    // a collapsed panel.
    QList<int> s = m_splitter->sizes();
    if (left >= 0)
        s[0] = left;
    if (right >= 0)
        s[2] = right;
    const int room = m_splitter->width() - 2 * m_splitter->handleWidth();
    s[1] = std::max(100, room - s[0] - s[2]);
    m_splitter->setSizes(s);
}

void TFrmVelmora::PnlDispExifPulasClick()
{
    m_exifExpanded = true;
    LblExifGlip->hide();
    PnlSetExif->setMinimumWidth(230);
    PnlSetExif->setMaximumWidth(410);
    splitterColumns(-1, std::clamp(ExifPanelWidth, 230, 410));
    m_splitter->handle(2)->setEnabled(true);
    FrmExifDisplay1->show();
    Fram_LenDB1->show();
    PnlDispExifPulas->hide();
    PnlSetExifResize(0);
    SetPaper(false);
}

void TFrmVelmora::FrmExifDisplay1PnlDispExifMainusClick()
{
    if (m_exifExpanded && PnlSetExif->width() > kCollapsed)
        ExifPanelWidth = PnlSetExif->width();
    m_exifExpanded = false;
    LblExifGlip->show();
    PnlSetExif->setMinimumWidth(kCollapsed);
    PnlSetExif->setMaximumWidth(kCollapsed);
    splitterColumns(-1, kCollapsed);
    m_splitter->handle(2)->setEnabled(false);
    FrmExifDisplay1->hide();
    Fram_LenDB1->hide();
    PnlDispExifPulas->show();
    layoutExifSide();
    SetPaper(false);
}

void TFrmVelmora::LensPanelClose()
{
    m_lensOpen = false;
    setFontColor(Fram_LenDB1->LblLens, Qt::white);
    Fram_LenDB1->LblLens->setFixedHeight(kLensClosedHeight - 2);
    Fram_LenDB1->EdtLense->hide();
    Fram_LenDB1->SBoxLensDb->hide();
    Fram_LenDB1->PnlLenseOk->hide();
    Fram_LenDB1->PnlLenseCancel->hide();
    layoutExifSide();
}

void TFrmVelmora::PnlSetExifResize(int mode)
{
    if (mode == 0 || m_lensOpen) {
        LensPanelClose();
        return;
    }
    m_lensOpen = true;
    setFontColor(Fram_LenDB1->LblLens, kRed);
    Fram_LenDB1->LblLens->setFixedHeight(20);
    Fram_LenDB1->EdtLense->show();
    Fram_LenDB1->SBoxLensDb->show();
    Fram_LenDB1->PnlLenseOk->show();
    Fram_LenDB1->PnlLenseCancel->show();
    Fram_LenDB1->EdtLense->setText(Fram_LenDB1->lensName(Fram_LenDB1->SGridLensDB->currentRow()));
    layoutExifSide();
}

void TFrmVelmora::layoutExifSide()
{
    const int w = PnlSetExif->width();
    const int h = PnlSetExif->height();
    if (!m_exifExpanded) {
        PnlDispExifPulas->move(0, 1);
        LblExifGlip->setGeometry(0, kCollapsed + 2, w, std::max(0, h - kCollapsed - 2));
        return;
    }
    const int lensH = m_lensOpen ? kLensOpenHeight : kLensClosedHeight;
    Fram_LenDB1->setGeometry(0, h - lensH, w, lensH);
    FrmExifDisplay1->setGeometry(0, 0, w, std::max(0, h - lensH - 2));
}

void TFrmVelmora::openSettingsPage(int page)
{
    OpenSettingsPage = std::clamp(page, 0, 3);
    PnlSetControlResize();
    if (OpenSettingsPage == 0)
        selectSubTab(component(QStringLiteral("PnlMlImageKihon")));
    else if (OpenSettingsPage == 3)
        selectSubTab(component(QStringLiteral("PnlCarendarSelect")));
}

void TFrmVelmora::PnlSetControlResize()
{
    const int w = PnlSetControl->width();
    const int h = PnlSetControl->height();
    if (!m_controlExpanded) {
        SBtnSetControlPulas->move(0, 1);
        LblSetControl->setGeometry(0, kCollapsed + 2, w, std::max(0, h - kCollapsed - 2));
        return;
    }
    PnlSelMode->setGeometry(0, 0, w, kModeBarHeight);
    int top = kModeBarHeight + 1;
    for (int i = 0; i < 4; ++i) {
        const bool open = i == OpenSettingsPage;
        const int ph = open ? std::max(20, h - kModeBarHeight - 61) : 20;
        m_pages[i]->setGeometry(0, top, w, ph);
        m_pageTitles[i]->setGeometry(0, 0, w, 20);
        m_pageBoxes[i]->setGeometry(0, 20, w, std::max(0, ph - 20));
        m_pageBoxes[i]->setVisible(open);
        setFontColor(m_pageTitles[i], open ? kRed : QColor(Qt::white));
        top += ph + 1;
    }
}

void TFrmVelmora::selectSubTab(QObject* header)
{
    if (!header)
        return;
    const QString name = header->objectName();
    const bool ml = name.startsWith(QLatin1String("PnlMlImage"));
    const QString h0 = ml ? QStringLiteral("PnlMlImageKihon") : QStringLiteral("PnlCarendarSelect");
    const QString h1 = ml ? QStringLiteral("PnlMlImageText") : QStringLiteral("PnlCarendarKinenbi");
    const QString p0 = ml ? QStringLiteral("PnlMlImage_Kihon") : QStringLiteral("PnlCalendar1");
    const QString p1 = ml ? QStringLiteral("PnlMlImage_Text") : QStringLiteral("PnlCalendar2");
    const bool second = header->property("Tag").toInt() == 1;
    if (auto* a = comp<QWidget>(p0))
        a->setVisible(!second);
    if (auto* b = comp<QWidget>(p1))
        b->setVisible(second);
    for (const QString& hn : {h0, h1}) {
        auto* l = comp<QLabel>(hn);
        if (!l)
            continue;
        const bool active = (hn == h1) == second;
        QPalette p = l->palette();
        // The active header is lighter than the inactive one, yet dark enough for its red text.
        p.setColor(QPalette::Window, active ? QColor(0x4A, 0x4A, 0x4A) : QColor(32, 32, 32));
        l->setPalette(p);
        setFontColor(l, active ? kRed : QColor(Qt::white));
    }
}

void TFrmVelmora::FramSBoxImageList1SBtnImagePnlMainusClick()
{
    FramSBoxImageList1->SBtnImagePnlMainusClick();
    FramSBoxImageList1->setFixedHeight(TFramSBoxImageList::ImagePnlMainusHeight);
    SetPaper(false);
    JyougiTate->update();
}

void TFrmVelmora::FramSBoxImageList1SBtnImagePnlPuLasClick()
{
    FramSBoxImageList1->SBtnImagePnlPuLasClick();
    FramSBoxImageList1->setFixedHeight(FramSBoxImageList1->StoredHeight);
    SetPaper(false);
    SetZeroPoint();
}

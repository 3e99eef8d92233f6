#include "mainwindow/commands/layoutcommands.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QUrl>
#include <QWindow>

#include "browse/exifdisplay.h"
#include "browse/filegets2.h"
#include "common/files.h"
#include "common/globals.h"
#include "common/libprint.h"
#include "common/messages.h"
#include "common/settings.h"
#include "design/containers.h"
#include "design/libcalendar.h"
#include "layout/editing/calendarset.h"
#include "layout/page/designstate.h"
#include "layout/editing/moveresize.h"
#include "layout/document/layoutio.h"
#include "layout/render/pagerender.h"
#include "layout/page/selection.h"
#include "mainwindow/window/captions.h"
#include "mainwindow/commands/picturecommands.h"
#include "mainwindow/designarea/designmouse.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/pages/calendarpage.h"
#include "mainwindow/pages/containerpages.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/mwsettings.h"
#include "mainwindow/window/repaintscope.h"
#include "platform/printerbackend.h"
#include "platform/specialfolders.h"
#include "platform/uiservices.h"

namespace {

// Waits for the window to be on the screen, then shows an information box over it (queued, never
// from inside the event).
class InformWhenExposed final : public QObject {
public:
    InformWhenExposed(QWidget* window, MsgKind kind, QString text)
        : QObject(window), m_window(window), m_kind(kind), m_text(std::move(text))
    {
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Expose && m_window->windowHandle() && m_window->windowHandle()->isExposed()) {
            o->removeEventFilter(this);
            QMetaObject::invokeMethod(
                m_window,
                [w = m_window, kind = m_kind, text = m_text] {
                    if (kind == MsgKind::Error)
                        ui().beep();
                    ui().messageBox(kind, text, QString(), MsgButtons::Ok, w);
                },
                Qt::QueuedConnection);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* m_window;
    MsgKind m_kind;
    QString m_text;
};

// A box about the page just opened (an error box beeps). A document named on the command line is
// opened while the window is being shown: its box waits for the window, so that it never stands alone
// on an empty screen.
void informOverWindow(TFrmVelmora& w, const QString& text, MsgKind kind = MsgKind::Information)
{
    QWindow* handle = w.windowHandle();
    if (!w.OpeningCommandLine || !handle || handle->isExposed()) {
        if (kind == MsgKind::Error)
            ui().beep();
        ui().messageBox(kind, text, QString(), MsgButtons::Ok, &w);
        return;
    }
    handle->installEventFilter(new InformWhenExposed(&w, kind, text));
}

DesignState& ds() { return designState(); }

// The preview of the document last read or written, with the fingerprint of the rest of it: the page
// saved again unchanged keeps it (LayoutSaveInput::keptPreview).
struct KeptPreview {
    QByteArray fingerprint;
    QByteArray jpeg;
};
KeptPreview& keptPreview()
{
    static KeptPreview kept;
    return kept;
}

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The progress bar of the main window lent to the reading or writing.
// Advances the lent progress bar.
void progressStep(int n)
{
    if (QProgressBar* bar = ds().PrintProgressBar)
        bar->setValue(std::min(bar->maximum(), bar->value() + n));
}

class ProgressLoan {
public:
    explicit ProgressLoan(TFrmVelmora& w)
    {
        ds().PrintProgressBar = w.ProgressBar1;
        if (w.ProgressBar1)
            w.ProgressBar1->setValue(0);
    }
    ~ProgressLoan()
    {
        if (ds().PrintProgressBar)
            ds().PrintProgressBar->setValue(0);
        ds().PrintProgressBar = nullptr;
    }
};

TColor designColorOf(const QWidget* d)
{
    const QColor c = d->palette().color(QPalette::Window);
    const QVariant v = d->property("vmDesignColor");
    if (v.isValid() && TColor(v.toUInt()).toQColor() == c)
        return TColor(v.toUInt());
    return TColor(static_cast<std::uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16)));
}

void setDesignColor(QWidget* d, TColor c)
{
    QPalette p = d->palette();
    p.setColor(QPalette::Window, c.toQColor());
    d->setPalette(p);
    d->setProperty("vmDesignColor", static_cast<uint>(c.value));
}

QPoint paperOffset(const TFrmVelmora& w) { return w.DesignCtl->mapTo(w.PnlPaper, QPoint(0, 0)); }

void setCaption(TFrmVelmora& w, const QString& path)
{
    if (path.isEmpty())
        w.setWindowTitle(AppTitleText);
    else
        w.setWindowTitle(AppTitleText + QStringLiteral(" (") + QFileInfo(path).completeBaseName() + QLatin1Char(')'));
}

QString folderWithSlash(const QString& path) { return SpecialFolders::withSlash(QFileInfo(path).absolutePath()); }

// A folder as the file system names it (links resolved where the folder exists), without a
// trailing slash.
QString realFolder(const QString& folder)
{
    const QFileInfo fi(folder);
    const QString real = fi.exists() ? fi.canonicalFilePath() : QString();
    return QDir::cleanPath(real.isEmpty() ? fi.absoluteFilePath() : real);
}

// Whether a folder is the program's own folder or lies below it (its samples and resources).
bool inProgramFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    const QString program = realFolder(SpecialFolders::programFolder());
    const QString f = realFolder(folder);
    return f == program || f.startsWith(program + u'/');
}

// The folder of the last layout saved: the save pickers start there. Settings of older versions
// kept it as the layout folder alone.
QString lastSavedFolder()
{
    const QString saved = ReadEnvLayoutSaveDir(QString());
    return saved.isEmpty() ? ReadEnvLayoutDir(QString()) : saved;
}

// A layout saved: its folder is where the save pickers and the next Open start.
void recordSavedFolder(const QString& saved)
{
    const QString folder = folderWithSlash(saved);
    WriteEnvLayoutSaveDir(folder, QString());
    WriteEnvLayoutDir(folder, QString());
}

// A layout chosen in Open: its folder is where the next Open starts, unless it is the program's own
// folder (its samples), which is never offered. The save pickers keep the folder of the last layout
// saved.
void recordOpenedFolder(const QString& opened)
{
    const QString folder = folderWithSlash(opened);
    if (inProgramFolder(folder))
        return;
    if (ReadEnvLayoutSaveDir(QString()).isEmpty())
        WriteEnvLayoutSaveDir(ReadEnvLayoutDir(QString()), QString());
    WriteEnvLayoutDir(folder, QString());
}

// The folder Open starts in: the folder opened from or saved in last, else the default layout
// folder; never the program's own folder.
QString openPickerFolder()
{
    const QString last = ReadEnvLayoutDir(QString());
    if (!last.isEmpty() && !inProgramFolder(last))
        return last;
    return GetLayoutFolder();
}

// Our own printer block is the 68-byte block of the printer code; anything else was written by
// another system: only its device name is used.
bool isOwnPrinterBlock(const QByteArray& b)
{
    if (b.size() != DevModeBlockSize)
        return false;
    const int size = static_cast<std::uint8_t>(b[36]) | (static_cast<std::uint8_t>(b[37]) << 8);
    const int extra = static_cast<std::uint8_t>(b[38]) | (static_cast<std::uint8_t>(b[39]) << 8);
    return size == DevModeBlockSize && extra == 0;
}

int zoomIndex(int zoom)
{
    switch (zoom) {
    case 125: return 0;
    case 100: return 1;
    case 75: return 2;
    case 50: return 3;
    default: return -1;
    }
}

void showE092()
{
    ui().beep();
    ui().messageBox(MsgKind::Confirmation, BuildErrMsg_E092(), QString(), MsgButtons::Ok);
}

void showDamaged()
{
    ui().beep();
    ui().messageBox(MsgKind::Error, GetErrMsg_E002(), QString(), MsgButtons::Ok);
}

// The program's own picker in its layout modes: open (1) with the layout preview, or save (2) with the
// name edit; an existing file is replaced only after the picker's question was answered with OK.
// The preview box of the open mode is kept as the choice for the following pickers.
QString defaultPicker(QWidget* parent, bool save, const QString& startFolder, const QString& initialFile)
{
    TFrmFileGets2 dlg(parent);
    dlg.KeyPath = mwenv::kProductKey;
    dlg.PickMode = save ? 2 : 1;
    dlg.PickMaxCount = 999;
    dlg.PickStartFolder = startFolder;
    dlg.PickInitialFile = save ? initialFile : QString();
    if (save)
        dlg.EdtFileName->setText(QFileInfo(initialFile).fileName());
    dlg.exec();
    if (dlg.PickResult != 0)
        return QString();
    if (!save) {
        WriteEnvThumbDisp(dlg.CBoxPreview->isChecked());
        return dlg.PickSelectedFile;
    }
    if (dlg.EdtFileName->text().isEmpty())
        return QString();
    return AddTrailingBackslash(dlg.LblDirectory->text()) + dlg.EdtFileName->text();
}

// Reads and checks the whole document, with nothing on screen changed; a refused one is told
// (E092 or E002) and gives false. sample: the wizard's sample layouts, which open only as versions
// 350 and 300 of a plain layout.
bool loadForPage(TFrmVelmora& w, const QString& path, LoadedLayout* doc, bool sample)
{
    QString detail;
    switch (LoadLayoutFile(path, doc, &detail)) {
    case LoadError::None: break;
    case LoadError::NotLayout: showE092(); return false;
    case LoadError::Damaged:
    case LoadError::Unreadable: showDamaged(); return false;
    case LoadError::TooManyElements:
        // How many it holds and how many the program opens (numbers without grouping).
        informOverWindow(w,
                         ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E133"))
                             .arg(QString::number(doc->elementCount), QString::number(layoutkinds::kMaxLayoutElements)),
                         MsgKind::Error);
        return false;
    }
    const bool text = doc->format == layoutdoc::FormatText;
    if (!text && doc->header.kind == layoutdoc::KindPlain) {
        showE092();
        return false;
    }
    if (sample && !text && (doc->format == layoutdoc::Format400 || doc->header.kind != layoutdoc::KindLayout)) {
        showE092();
        return false;
    }
    return true;
}

// Puts a document read whole in place of the (already emptied) page: its printer and paper, then
// its elements, built on a detached page first. sample: the wizard's samples open in template mode.
bool applyToPage(TFrmVelmora& w, LoadedLayout& doc, bool sample)
{
    QString detail;
    const bool text = doc.format == layoutdoc::FormatText;
    const bool templateMode = sample ? !text : (!text && doc.header.kind == layoutdoc::KindTemplate);
    const layoutdoc::Header& h = doc.header;
    // The page is painted once, when it stands whole; each message is shown over the page as it then
    // stands.
    PageRepaintScope repaint(w);

    // The printer: ours with its settings, a block from elsewhere by its device name only.
    bool printerTaken = false;
    bool borderlessRefused = false;
    if (!templateMode && !doc.printerBlock.isEmpty()) {
        if (isOwnPrinterBlock(doc.printerBlock)) {
            printerTaken = SetPrinterDevMode(doc.printerBlock, &borderlessRefused);
        } else {
            const QString name = DevModeDeviceName(doc.printerBlock);
            if (!name.isEmpty() && PrinterExists(name))
                printerBackend().selectPrinter(name);
        }
    }
    if (!text)
        w.CurrentPaper.paperName = h.paperName.left(PaperNameMax);
    else
        w.CurrentPaper.paperName.clear();
    setDesignColor(w.DesignCtl, TColor(h.designColor));
    const int zi = zoomIndex(h.zoom);
    if (zi >= 0 && doc.zoomGiven) {
        ds().DesignZoom = h.zoom;
        const QSignalBlocker block(w.CBoxZoom);
        w.CBoxZoom->setCurrentIndex(zi);
    } else if (!text || doc.zoomGiven) {
        doc.messages << QStringLiteral("zoom %1 not used").arg(h.zoom);
    }
    w.CurrentPaper.orientation = h.orientation;
    w.CurrentPaper.paperSize = h.paperSize;
    w.CurrentPaper.paperWidth = static_cast<int>(h.paperWidth);
    w.CurrentPaper.paperLength = static_cast<int>(h.paperLength);
    w.CurrentPaper.borderless = PrinterIsBorderless();
    if (!text)
        WriteContactRotate(h.contactRotate);
    w.applyPaperHints();
    if (!templateMode) {
        if (!printerTaken)
            SetPrinterPaper(w.CurrentPaper);
        if (w.paperSource())
            w.paperSource()->setLandscape(h.orientation == OrientationLandscape);
    }
    // A template keeps the printer and its paper, but the paper view, the rulers and the page built
    // below follow the zoom the document brought.
    w.SetPaper(false);
    w.FResize();

    PageBuildInput in;
    in.designSize = w.DesignCtl->size();
    in.paperOffset = paperOffset(w);
    in.screenPpi = ds().ScreenPpi > 0 ? ds().ScreenPpi : 96;
    in.zoom = ds().DesignZoom > 0 ? ds().DesignZoom : 100;
    in.portrait = w.CurrentPaper.orientation != OrientationLandscape;
    in.programFolder = SpecialFolders::programFolder();
    // Every element read takes the same mouse and drop handlers as one made by its tool.
    in.handlers = designElementHandlers();
    in.progress = progressStep;
    QStringList notes;
    // The page is shown with its new elements when the scope ends, not also when it is placed.
    repaint.hidePageUntilEnd();
    const bool placed = PlaceLayoutPage(doc, in, w.DesignCtl, &notes, &detail);
    if (!placed || borderlessRefused)
        repaint.end();
    // The page was set up borderless; this printer prints it with its margins.
    if (borderlessRefused)
        ui().messageBox(MsgKind::Information, ReadErrorMessage(QStringLiteral("LibPrint"), QStringLiteral("E078")),
                        QString(), MsgButtons::Ok, &w);
    if (!placed) {
        showDamaged();
        return false;
    }
    // The calendars start from the month the document was saved with. A document that keeps none
    // (one written on Windows) and the wizard's samples start from this month.
    int year = doc.calendarYear, month = doc.calendarMonth;
    if (sample || !calendarMonthValid(year, month)) {
        year = QDate::currentDate().year();
        month = QDate::currentDate().month();
    }
    if (auto* page = w.findChild<CalendarPage*>()) {
        page->setSharedMonth(year, month);
    } else {
        calendarShared().CalendarYear = year;
        calendarShared().CalendarMonth = month;
    }
    // A page with a multi-image frame works with the cell lock on.
    if (!w.DesignCtl->findChildren<TMlImageWW*>().isEmpty())
        MlImageLockCheck(w);
    // One box: the elements left out by name, then whether values were put right.
    QStringList told;
    if (!doc.leftOut.isEmpty())
        told << ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E134")) + messages::Break +
                    doc.leftOut.join(messages::Break);
    if (!notes.isEmpty())
        told << ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E108"));
    repaint.end();
    if (!told.isEmpty())
        informOverWindow(w, told.join(messages::DoubleBreak));
    return true;
}

// Asks whether a modified page is saved first; false when the caller must stop.
bool offerSave(TFrmVelmora& w, bool withCancel)
{
    // A value typed into the Exif panel is a change of the page like any other.
    w.SaveExif();
    if (!ds().DocModified)
        return true;
    const MsgResult r = ui().messageBox(MsgKind::Confirmation, BuildErrMsg_E093(), QString(),
                                        withCancel ? MsgButtons::YesNoCancel : MsgButtons::YesNo, &w);
    if (r == MsgResult::No)
        return true;
    if (r != MsgResult::Yes)
        return false;
    // The page is only given up after it was saved under the name chosen in the picker.
    return ControlsNameUpDate(w);
}

void clearPage(TFrmVelmora& w)
{
    PageRepaintScope repaint(w);
    PhotoTrimmingEnd(w);
    DeletePageElements(w.DesignCtl);
    // Only the values go: the titles of the loaded item set stay, for a picture whose photo has no
    // maker group (no Exif data) shows its values beside them.
    if (w.FrmExifDisplay1) {
        w.FrmExifDisplay1->GridClear(1);
        w.FrmExifDisplay1->TargetControl = nullptr;
    }
    // The settings pages show no value of an element that is gone.
    SettingsPagesFromDefaults(w);
}

} // namespace

QString LayoutSaveFolder(const QString& pageFile)
{
    if (!pageFile.isEmpty()) {
        const QString own = folderWithSlash(pageFile);
        if (!inProgramFolder(own))
            return own;
    }
    const QString last = lastSavedFolder();
    if (!last.isEmpty() && !inProgramFolder(last))
        return last;
    return GetLayoutFolder();
}

bool InProgramFolder(const QString& path) { return inProgramFolder(path); }

LayoutFilePicker& layoutFilePicker()
{
    static LayoutFilePicker picker = defaultPicker;
    return picker;
}

QString helpPagePath() { return SpecialFolders::programFolder() + QStringLiteral("help/index.html"); }

void OpenHelpPage(TFrmVelmora& w)
{
    const QString page = helpPagePath();
    if (!QFileInfo(page).isFile() || !ui().openUrl(QUrl::fromLocalFile(page))) {
        ui().beep();
        ui().messageBox(MsgKind::Error, BuildErrMsg_E102(), QString(), MsgButtons::Ok, &w);
    }
}

bool ControlsRead2(TFrmVelmora& w, const QString& path)
{
    bool ok = false;
    {
        WaitCursor wait;
        ProgressLoan loan(w);
        // The page, its file and its title stay until the new document has been read whole.
        LoadedLayout doc;
        if (loadForPage(w, path, &doc, false)) {
            ds().CtlNameCounter = 0;
            clearPage(w);
            w.DesignInit();
            keptPreview() = {doc.fingerprint, doc.preview};
            ok = applyToPage(w, doc, false);
            // A page that could not be built leaves an empty page that belongs to no file.
            setCaption(w, ok ? path : QString());
            if (ok) {
                ds().DocModified = false;
                ds().LayoutFilePath = path;
            }
        }
    }
    w.MenuSet();
    return ok;
}

void SampleLayOutRead(TFrmVelmora& w, bool markModified, const QString& path)
{
    ds().CtlNameCounter = 0;
    w.SaveExif();
    if (ds().DocModified) {
        const MsgResult r =
            ui().messageBox(MsgKind::Confirmation, BuildErrMsg_E093(), QString(), MsgButtons::YesNo, &w);
        if (r == MsgResult::Yes && !ControlsNameUpDate(w))
            return;  // the page is given up only after it was saved
    }
    {
        WaitCursor wait;
        ProgressLoan loan(w);
        clearPage(w);
        w.DesignInit();
        LoadedLayout doc;
        if (loadForPage(w, path, &doc, true) && applyToPage(w, doc, true)) {
            ds().LayoutFilePath.clear();
            setCaption(w, QString());
        }
    }
    w.MenuSet();
    if (markModified) {
        w.DesignChanged();
        ds().LayoutFilePath.clear();
    }
}

bool OfferSaveFirst(TFrmVelmora& w) { return offerSave(w, false); }

bool BuildWizardPage(TFrmVelmora& w, const QString& path, const std::function<void()>& paperForPage)
{
    bool ok = false;
    {
        WaitCursor wait;
        ProgressLoan loan(w);
        // The open page stays as it is until the sample has been read whole.
        LoadedLayout doc;
        if (loadForPage(w, path, &doc, true)) {
            ds().CtlNameCounter = 0;
            clearPage(w);
            w.DesignInit();
            setCaption(w, QString());
            if (paperForPage)
                paperForPage();
            ok = applyToPage(w, doc, true);
            ds().LayoutFilePath.clear();
        }
    }
    w.MenuSet();
    // A page the wizard built is new work: it counts as modified and belongs to no file.
    if (ok)
        w.DesignChanged();
    return ok;
}

void ControlsRead(TFrmVelmora& w)
{
    if (!offerSave(w, false))
        return;
    const QString path = layoutFilePicker()(&w, false, openPickerFolder(), QString());
    if (!path.isEmpty()) {
        recordOpenedFolder(path);
        ControlsRead2(w, path);
    }
    w.MenuSet();
}

bool OpenLayoutFile(TFrmVelmora& w, const QString& path)
{
    // Yes saves under a name chosen in the picker, as every other save-first question does.
    if (!offerSave(w, false))
        return false;
    return ControlsRead2(w, path);
}

void ControlsAddNew(TFrmVelmora& w)
{
    if (!offerSave(w, true))
        return;
    clearPage(w);
    HandlesHide();
    ds().CurrentCtl = nullptr;
    ds().LayoutFilePath.clear();
    // The new page starts from the default printer as it comes, whatever the page before had set on it.
    if (PaperSource* p = w.paperSource(); p && p->selectDefaultPrinter()) {
        p->takeFreshSettings();
        p->setLandscape(true);
        PaperRecord rec;
        if (p->paper(&rec)) {
            w.CurrentPaper = rec;
            w.applyPaperHints();
        }
    }
    w.SetPaper(false);
    w.FResize();
    setCaption(w, QString());
    ds().CtlNameCounter = 0;
    w.DesignInit();
    setDesignColor(w.DesignCtl, TColor(0xFFFFFF));
    w.MenuSet();
}

bool SaveLayoutTo(TFrmVelmora& w, const QString& path, QString* savedPath, QString* error)
{
    // The name always gets the layout extension before anything is written: a typed "photo.jpg"
    // becomes "photo.cp2" and the photo stays untouched.
    const QString target = layoutdoc::withKindExtension(path, layoutdoc::KindLayout);
    LayoutSaveInput in;
    in.designCtl = w.DesignCtl;
    in.paperOffset = paperOffset(w);
    in.screenPpi = ds().ScreenPpi > 0 ? ds().ScreenPpi : 96;
    in.zoom = ds().DesignZoom > 0 ? ds().DesignZoom : 100;
    in.programFolder = SpecialFolders::programFolder();
    in.kind = layoutdoc::KindLayout;
    in.header.paperName = w.CurrentPaper.paperName;
    in.header.designColor = designColorOf(w.DesignCtl).value;
    in.header.zoom = in.zoom;
    in.header.orientation = w.CurrentPaper.orientation;
    in.header.paperSize = w.CurrentPaper.paperSize;
    const bool user = w.CurrentPaper.paperSize == PaperSizeUser;
    in.header.paperWidth = user ? w.CurrentPaper.paperWidth : 0;
    in.header.paperLength = user ? w.CurrentPaper.paperLength : 0;
    in.header.contactRotate = ReadContactRotate();
    in.printerBlock = GetPrinterDevMode();
    in.makePreview = [kind = in.kind] { return MakeLayoutPreview(previewLongSide(kind)); };
    in.keptPreview = keptPreview().jpeg;
    in.keptFingerprint = keptPreview().fingerprint;
    in.progress = progressStep;
    // The month the calendars show is kept with a page that has calendars.
    if (CalendarsPresent(w.DesignCtl)) {
        in.calendarYear = calendarShared().CalendarYear;
        in.calendarMonth = calendarShared().CalendarMonth;
    }
    KeptPreview written;
    const QByteArray bytes = BuildLayoutDocument(in, &written.fingerprint, &written.jpeg);
    if (!layoutdoc::writeFileAtomically(target, bytes, error))
        return false;
    keptPreview() = written;
    if (savedPath)
        *savedPath = target;
    return true;
}

bool ControlsNameUpDate(TFrmVelmora& w)
{
    const QString current = ds().LayoutFilePath;
    const QString chosen = layoutFilePicker()(&w, true, LayoutSaveFolder(current), current);
    bool ok = false;
    if (!chosen.isEmpty()) {
        w.SaveExif();
        QString saved, error;
        {
            WaitCursor wait;
            ProgressLoan loan(w);
            ok = SaveLayoutTo(w, chosen, &saved, &error);
        }
        if (ok) {
            w.DesignInit();
            ds().LayoutFilePath = saved;
            setCaption(w, saved);
            recordSavedFolder(saved);
        } else {
            ui().beep();
            ui().messageBox(MsgKind::Error, GetErrMsg_E001(), QString(), MsgButtons::Ok, &w);
        }
    }
    designMouse().NoSelectClick();
    return ok;
}

bool ControlsUpdate(TFrmVelmora& w)
{
    w.SaveExif();
    if (ds().LayoutFilePath.isEmpty())
        return ControlsNameUpDate(w);
    QString saved, error;
    bool ok = false;
    {
        WaitCursor wait;
        ProgressLoan loan(w);
        ok = SaveLayoutTo(w, ds().LayoutFilePath, &saved, &error);
    }
    if (ok) {
        w.DesignInit();
        ds().LayoutFilePath = saved;
        setCaption(w, saved);
        recordSavedFolder(saved);
    } else {
        // The same message as a save under a name: the file and the page stay as they were.
        ui().beep();
        ui().messageBox(MsgKind::Error, GetErrMsg_E001(), QString(), MsgButtons::Ok, &w);
    }
    designMouse().NoSelectClick();
    return ok;
}

void AttachLayoutCommands(TFrmVelmora& w)
{
    auto bind = [&w](const char* name, std::function<void()> f) {
        if (auto* a = w.comp<QAction>(QLatin1String(name)))
            QObject::connect(a, &QAction::triggered, &w, f);
    };
    bind("MMenu_File_ControlsAddNew", [&w] { ControlsAddNew(w); });
    bind("MMenu_File_ControlsRead", [&w] { ControlsRead(w); });
    bind("MMenu_File_ControlsUpdate", [&w] { ControlsUpdate(w); });
    bind("MMenu_File_ControlsNameUpDate", [&w] { ControlsNameUpDate(w); });
    bind("MMenu_Help_HP", [&w] { OpenHelpPage(w); });
    // The program has no video channel page.
    if (auto* a = w.comp<QAction>(QStringLiteral("MMenu_Help_YouTube")))
        a->setVisible(false);
    w.saveHandler = [&w] { return ControlsUpdate(w); };
    w.openLayoutHandler = [&w](const QString& path) { OpenLayoutFile(w, path); };
    // The easy-design wizard: its page build (the chosen sample read as a template, the page then
    // counts as modified) and the selection of the frames it brought.
    w.sampleLayoutReadHandler = [&w](const QString& path) { return BuildWizardPage(w, path, nullptr); };
    w.containersSelectAllHandler = [&w] {
        ContainersSelectAll();
        // The frame made current shows its handles and its settings page, as a click on it shows
        // them: what Delete, Cut and the settings page act on is what the user sees selected.
        if (QObject* cur = designState().CurrentCtl) {
            CtlStatusShow(cur);
            w.CurrentCtlSetteiPanel();
        }
    };
}

#pragma once
// The main window: menus, tool bars, settings pages, the paper view with its rulers, the Exif side
// panel and the thumbnail strip, and its lifecycle from creation to destruction.
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

#include "mainwindow/window/paperview.h"

class ActionMessage;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolButton;
class TFramJyougi;
class TFram_LenDB;
class TFramSBoxImageList;
class TFrmExifDisplay;
class TFrmPreview;
class TScrollBoxWJyougi;
class CaptionFileView;
struct CommandSnapshot;
struct CommandState;

namespace captions { class CaptionFile; }

// What the command line asks for: a layout (first parameter only) and pictures, sorted by name.
struct CommandLinePlan {
    QString layout;
    QStringList pictures;
};
CommandLinePlan planCommandLine(const QStringList& params);

// The box told at start about the files kept as they were: the settings stores (read where they
// could be; this run's changes are not written to them) and the program's text files (the built-in
// texts are used in their place), each list with what happens to its files.
QString KeptFilesMessage(const QStringList& stores, const QStringList& textFiles);

// The short part of the paper hint and the two long parts (texts of section "PaperHint").
QString GetPaperHint(const captions::CaptionFile& ch, const PaperRecord& paper);
QString GetPaperYohaku(const captions::CaptionFile& ch);
QString GetPrintArea(const captions::CaptionFile& ch);
// The name the user reads for a paper size: the caption file's name of its sheet (section
// "PaperName", the names the easy-design wizard uses), else fallback (the printer's own name).
QString PaperDisplayName(const captions::CaptionFile& ch, const QPageSize& size, const QString& fallback);

class TFrmVelmora : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        std::unique_ptr<PaperSource> paper;  // the system's printers when empty
        bool shiftCtrlAtStart = false;
        QStringList commandLine;             // parameters after the program name
    };
    explicit TFrmVelmora(Options options, QWidget* parent = nullptr);
    ~TFrmVelmora() override;

    // Hooks for the commands whose code lives in the layout and placement code.
    // Saves the page (File > Save); true when it was saved.
    std::function<bool()> saveHandler;
    // Opens a layout document given on the command line or handed over by a later start.
    std::function<void(const QString&)> openLayoutHandler;
    // Places pictures as new photo frames from a point of the design base.
    std::function<void(const QStringList&, QPoint)> placePicturesHandler;
    // Opens the easy-design wizard (File > Easy design).
    std::function<void()> kantanDesignHandler;
    // Builds the wizard's page from a sample layout on the printer as it is set (true when built).
    std::function<bool(const QString&)> sampleLayoutReadHandler;
    // Selects every frame container on the page (after the wizard built a page).
    std::function<void()> containersSelectAllHandler;
    // Opens the easy-design wizard: a modified page is offered for saving first; the wizard's printer
    // step sets up the page it builds, and the open page stays as it is until that page is built.
    void KantanDesign();
    // The Exif date or time format changed in the settings dialog: the Exif panel's rows and the
    // Exif labels on the page follow.
    std::function<void(bool dateChanged, bool timeChanged)> exifFormatsChangedHandler;
    // Lays every element out again from its millimetres (after a printer change) or for the zoom.
    std::function<void()> controlsReplaceByMiri;
    std::function<void()> controlsZoomRelayout;
    // Further parts of the command state, run at the end of every MenuSet.
    QList<std::function<void()>> menuSetHooks;
    // Fills settings page `page` (0 multi-image, 1 contact sheet, 2 photo frame, 3 calendar; -1 the
    // panel, text and line tools) from an element, when the current element changes.
    std::function<void(int page, QObject* element)> settingsPageFill;

    bool StartFailed = false;
    // A settings store or text file of the program could not be read without loss: it is kept as it
    // was, the user was told at start which file it is, and its settings of this run end with it.
    bool SettingsKept = false;
    // True while the documents named on the command line are opened, as the window is first shown
    // (before it is on the screen).
    bool OpeningCommandLine = false;
    PaperRecord CurrentPaper;
    int ExifPanelWidth = 230;
    int ToolPanelWidth = 236;
    int OpenSettingsPage = 0;

    // A named component of the window (menu item, tool button, settings control ...), or nullptr.
    QObject* component(const QString& name) const;
    template <class T> T* comp(const QString& name) const { return qobject_cast<T*>(component(name)); }
    // A control whose commands are built elsewhere: it is enabled and no longer held disabled; a
    // component may also be given a new control under its name.
    void enableComponent(QObject* o);
    void setComponent(const QString& name, QObject* o) { m_named.insert(name, o); }

    // Lifecycle (FormShow runs at the first showing; FormClose from closeEvent).
    void FormShow();
    // Closing: false when the window stays open (the close called off, or something handed over
    // before the close began is still to be opened).
    bool FormClose();

    // Loaders of the caption file.
    void Set_Caption_Hint();
    void SetCaptionHintTo_FrmVelmora();
    void SetCaptionHintTo_ExifDisplay();
    void SetCaptionHintTo_LenzeDB();
    void SetExif_Caption_Hint();
    void SetSBtnTateYokoHint();
    void SetSBtnKomaLockHint();
    void SetContactKomakankakuHint();
    void SetSBtnNoTrimHint();
    void Clear_Caption_Hint_Main();
    void Clear_Exif_Title_Caption_Hint();

    // Paper view.
    void SetPaper(bool relayout);
    void SetZeroPoint();
    void FResize();
    // Places the selection frames and the current element's handles where the elements now are.
    void SelectionFramesRefresh();
    void OrientationChange();
    void CBoxZoomChange();
    void MenuSet();
    // The paper hints of the paper panel and the design base from CurrentPaper.
    void applyPaperHints();
    // A printer or paper chosen in the printer setup or a print dialog is the page's: a page holding an
    // element that can be moved is marked changed (so that closing asks to save it).
    void markPrinterChoice();
    // After a job on a printer or paper chosen in its print dialog: CurrentPaper and the hints follow
    // the paper taken, and the page is marked as by markPrinterChoice.
    void printerChoiceTaken();
    // How many times a choice marked the page changed; a scope that keeps the modified flag through
    // its work keeps such a mark.
    int printerChoiceMarks() const { return m_printerChoiceMarks; }
    void DesignInit();
    void DesignChanged();
    void PastDisable();
    void SetSelectModeBtn(int mode);
    // Commands whose work is built leave the list of commands of later work; MenuSet decides their state.
    void commandsReady(const QStringList& names);
    // Runs fn on the named actions' triggers and the named buttons' clicks; from then on MenuSet
    // decides their state.
    void bindCommand(const QStringList& names, const std::function<void()>& fn);
    // The names of the components still held disabled because their work is not built.
    QStringList heldForLater() const;
    bool isHeldForLater(QObject* o) const;

    // After a selection change: the settings page of the current element is filled and opened (with
    // open false it is only filled and the open page stays); the Exif panel shows the picture that
    // belongs to the element (none: it is cleared).
    void CurrentCtlSetteiPanel(bool open = true);
    void DisplayExif(QObject* element);
    // Writes the Exif panel's edits into its picture's record (when they differ) and marks the
    // layout modified.
    void SaveExif();
    // Exif labels from the panel: mode 0 the checked rows (the Exif tool), 1 the current row (the
    // panel's title); target the element dropped on, at in its pixels. Returns the labels made.
    int DragDropExif(QObject* target, int mode, QPoint at);
    // Tells, until the next action, how many of the Exif items ticked do not fit their cells or
    // captions (E140); with none, endOtherwise ends the message standing.
    void ExifItemsCutTell(qsizetype items, bool endOtherwise = true);
    // Runs change, which may give the elements holding Exif blocks another shape, and keeps each
    // block inside what its element shows (ExifBlocksKeeper); the items that still do not fit are
    // told.
    void ExifBlocksKeptThrough(const std::function<void()>& change);
    // A press on the backdrop: the cell lock is checked, the month shift and the paste count go to 0.
    void backdropReset();
    // A message after an action (items that do not fit, ...): it stands in the status bar until the
    // user's next action in the window; the hints of the widgets under the pointer do not replace it
    // meanwhile. endActionMessage ends it at once (the hint under the pointer comes back).
    void showActionMessage(const QString& text);
    void endActionMessage();
    // The message standing, or an empty text.
    QString actionMessage() const;

    // Side panels and pages.
    void SBtnSetControlPlasClick();
    void SBtnSetControlMainusClick();
    void PnlDispExifPulasClick();
    void FrmExifDisplay1PnlDispExifMainusClick();
    void PnlSetExifResize(int mode);
    void LensPanelClose();
    void PnlSetControlResize();
    void openSettingsPage(int page);
    void selectSubTab(QObject* header);
    void FramSBoxImageList1SBtnImagePnlMainusClick();
    void FramSBoxImageList1SBtnImagePnlPuLasClick();
    bool lensListOpen() const { return m_lensOpen; }

    // A later start handed over its parameters: the window is restored and raised, and what they
    // name is opened later from the event loop, one hand-over after another, each only once no
    // modal dialog or message box stands (each with its own questions).
    void handOver(const QStringList& params);
    // Hand-overs received and not yet opened.
    int handOversWaiting() const { return int(m_handOvers.size()); }
    // Opens what the parameters name now: the layout, then the pictures as new photo frames.
    void runCommandLine(const QStringList& params);
    // Where the pictures of a command line or a hand-over start, in window pixels: the same spot of
    // the paper at every zoom, drawn in from the paper's far edges so that the new frames of count
    // pictures lie on the paper wherever it is large enough.
    QPoint commandLinePicturePoint(int count) const;
    void showAbout();

    // Printing, the printer setup, the print preview and the Exif table print (frmvelmora_print.cpp).
    void SBtnPrintClick();
    void SBtnPrintExifClick();
    void SBtnPreView2Click();
    void SBtnPrinterSetClick() { SBtnPrinterSet(); }
    // The printer setup dialog; false when it was cancelled.
    bool SBtnPrinterSet();
    // Runs on each preview before it is shown (tests set its export target and close it).
    std::function<void(TFrmPreview*)> previewHook;

    // Components the tests and the layout code reach directly.
    TScrollBoxWJyougi* ScrollBox1 = nullptr;
    QWidget* PnlPaperDai = nullptr;
    QWidget* PnlPaper = nullptr;
    QWidget* DesignCtl = nullptr;
    TFramJyougi* JyougiYoko = nullptr;
    TFramJyougi* JyougiTate = nullptr;
    QWidget* PnlCenter = nullptr;
    QWidget* PnlSetControl = nullptr;
    QWidget* PnlSetExif = nullptr;
    TFrmExifDisplay* FrmExifDisplay1 = nullptr;
    TFram_LenDB* Fram_LenDB1 = nullptr;
    TFramSBoxImageList* FramSBoxImageList1 = nullptr;
    QComboBox* CBoxZoom = nullptr;
    QLabel* StatusPanel1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    ActionMessage* StatusMessage = nullptr;
    PaperSource* paperSource() const { return m_paper.get(); }
    PaperLayout lastPaperLayout() const { return m_paperLayout; }

signals:
    // Whether hand-overs are refused: from the moment the window starts closing (its questions
    // included) until the close is called off; a closing window would never open them.
    void handOversRefused(bool refused);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    friend class SettingsRows;
    void FormCreate();
    void FormDestroy();
    void buildMenus();
    void buildPopupMenus();
    void buildToolBars(QWidget* host);
    void buildSettingsPanel();
    // One builder per settings page; each fills the scrolled contents of its page.
    void buildMlImagePage(QWidget* contents);
    void buildContactPage(QWidget* contents);
    void buildImagePage(QWidget* contents);
    void buildCalendarPage(QWidget* contents);
    void buildCenter();
    void buildExifPanel();
    void buildStatusBar();
    void layoutExifSide();
    void startFailure();
    void fitIntoScreen();
    // The hand-overs: posted to the event loop, opened when nothing modal stands.
    void postHandOvers();
    void openHandOvers();
    // The command state: a snapshot of the selection, the page and the page controls the rules read,
    // and the rules' result applied to the named components.
    CommandSnapshot commandSnapshot() const;
    void applyCommandState(const CommandState& st);
    // Sets the widths of the side panels (-1 keeps one) and gives the paper view the rest.
    void splitterColumns(int left, int right);

    QAction* act(QMenu* menu, const QString& name, bool enabled = false);
    QMenu* sub(QMenu* menu, const QString& name);
    void reg(QObject* o, const QString& name);
    void alias(const QString& name, QObject* o) { m_named.insert(name, o); }

    Options m_opt;
    std::unique_ptr<PaperSource> m_paper;
    QHash<QString, QObject*> m_named;
    QList<QPointer<QObject>> m_disabledUntilLater;
    QList<QMenu*> m_popups;
    QHash<QString, QStringList> m_caseAliases;
    QSplitter* m_splitter = nullptr;
    QWidget* m_pages[4] = {};
    QLabel* m_pageTitles[4] = {};
    QWidget* m_pageBoxes[4] = {};
    QWidget* PnlSelMode = nullptr;
    QLabel* LblSetControl = nullptr;
    QToolButton* SBtnSetControlPulas = nullptr;
    QToolButton* SBtnSetControlMainus = nullptr;
    QLabel* LblExifGlip = nullptr;
    QToolButton* PnlDispExifPulas = nullptr;
    PaperLayout m_paperLayout;
    bool m_shown = false;
    bool m_controlExpanded = true;
    bool m_exifExpanded = true;
    bool m_lensOpen = false;
    bool m_closing = false;
    bool m_settingPaper = false;
    int m_printerChoiceMarks = 0;
    QList<QStringList> m_handOvers;
    bool m_handOversPosted = false;
    bool m_handingOver = false;
    // The modal dialog the hand-overs wait for, and whether one more turn of the event loop is
    // awaited after it closed (the turn in which its own loop ends).
    QPointer<QWidget> m_handOverBlocker;
    bool m_handOverSettle = false;
};

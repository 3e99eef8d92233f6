#pragma once
// The layout-document commands of the main window: New, Open, Save, Save As, opening a layout named
// on the command line or dropped on the window, and the help page of the Help menu.
#include <QString>
#include <functional>

class QWidget;
class TFrmVelmora;

// The file chooser of the layout commands: save false picks a layout to open, true a name to save
// under (initialFile: the page's file, whose name the save picker offers). Empty on cancel. By
// default the program's own picker; tests of the commands behind it install their own.
using LayoutFilePicker =
    std::function<QString(QWidget* parent, bool save, const QString& startFolder, const QString& initialFile)>;
LayoutFilePicker& layoutFilePicker();

// The folder the save pickers start in for a page whose file is pageFile (empty: not saved yet):
// the file's own folder, else the folder of the last layout saved, else <documents>/Velmora/Layout/;
// never the program's own folder (its samples) or a folder below it.
QString LayoutSaveFolder(const QString& pageFile);
// Whether a file or folder lies in the program's own folder (links resolved).
bool InProgramFolder(const QString& path);

// Binds the File menu's New, Open, Save and Save As, the Help menu's help page, the window's save
// hook (closing) and its layout-opening hook (command line, later starts, drops).
void AttachLayoutCommands(TFrmVelmora& w);

// File > Open: offers to save a modified page, asks for a file, opens it.
void ControlsRead(TFrmVelmora& w);
// Clears the page and opens path. False when the file was not opened (a message was shown).
bool ControlsRead2(TFrmVelmora& w, const QString& path);
// A layout from the command line or a drop: a modified page is offered for saving first (No opens
// without saving; Yes opens only after the save succeeded).
bool OpenLayoutFile(TFrmVelmora& w, const QString& path);
// The easy-design wizard's page: a sample layout read in template mode (the printer and the paper
// view stay); a version 400 or template document is refused. markModified: the page counts as
// modified afterwards.
void SampleLayOutRead(TFrmVelmora& w, bool markModified, const QString& path);
// Asks whether a modified page is saved first (Yes and No; Yes saves under a name chosen in the
// picker). False when the caller must stop: the page was to be saved and was not.
bool OfferSaveFirst(TFrmVelmora& w);
// The easy-design wizard's page build: the sample is read whole first (a refused one is told and
// the open page stays); then the page is emptied, paperForPage puts the printer and paper the
// wizard chose in place, and the sample is placed in template mode. The page counts as modified,
// belongs to no file and the title bar shows the program's name alone. False when the sample was
// refused or could not be placed.
bool BuildWizardPage(TFrmVelmora& w, const QString& path, const std::function<void()>& paperForPage);
// File > New.
void ControlsAddNew(TFrmVelmora& w);
// File > Save as (also Save of a page without a file). True when the page was saved.
bool ControlsNameUpDate(TFrmVelmora& w);
// File > Save: overwrites the page's file (asks for a name when there is none).
bool ControlsUpdate(TFrmVelmora& w);
// Writes the page as a layout document to path (its extension made ".cp2" first) without any
// question; the old file stays until the new one is complete. False with *error on failure.
bool SaveLayoutTo(TFrmVelmora& w, const QString& path, QString* savedPath, QString* error);

// The help page installed with the program.
QString helpPagePath();
void OpenHelpPage(TFrmVelmora& w);

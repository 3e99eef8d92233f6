#pragma once
// The mouse of the design area: which element a press targets under the selection mode, selection
// by click, Shift and Ctrl, moving the selection by dragging (4-pixel grid with a dead zone; Alt or
// Super suspends the snapping), resizing by the eight handles, the pop-up menus, and the tool
// buttons that act on the whole selection.
//
// The main window supplies what only it has (menus, settings pages, Exif panel, rulers, status bar)
// through DesignMouseHooks; all of them may be left empty.
#include <QPoint>
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "design/designcontrol.h"
#include "layout/pictures/exiflabels.h"

class QWidget;

struct DesignMouseHooks {
    std::function<void()> menuSet;
    // Opens the named pop-up menu at a screen point.
    std::function<void(const QString& menu, QPoint globalPos)> popup;
    // Releases the photo-trimming button and runs its click handler.
    std::function<void()> trimmingOff;
    // Fills and opens the settings page of the current element.
    std::function<void(QObject* current)> settingsPage;
    // SaveExif, then DisplayExif for the element (nullptr: the Exif grid is cleared).
    std::function<void(QObject* element)> exifShow;
    // Ruler marks: on/off and the span (horizontal from/to, vertical from/to, paper pixels).
    std::function<void(bool on, const std::array<int, 4>& span)> rulers;
    std::function<void(const QString& text)> status;
    // The keyboard focus goes to the toolbox.
    std::function<void()> focusToolbox;
    // The backdrop press: selection mode 0 pressed in, the cell lock checked, month shift reset.
    std::function<void()> backdropReset;
    // Presses the selection-mode button of the mode in (SetSelectModeBtn).
    std::function<void(int mode)> setSelectModeButton;
    // Tells how many Exif items ticked do not fit their cells after a resize or a trim (E140).
    std::function<void(qsizetype items)> exifItemsCut;
};

class DesignMouse {
public:
    DesignMouseHooks hooks;

    // The handlers bound to every element and move handle.
    MouseHandlers elementHandlers();
    // Binds the backdrop, the paper and the design base to DesignBaseMouseDown.
    void bindDesignArea(QWidget* backdrop, QWidget* paper, QWidget* designBase);
    // Creates the eight resize handles on the backdrop with this machine's handlers.
    void createResizeHandles();

    void ControlMouseDown(QObject* sender, int button, int shift, int x, int y);
    void ControlMouseMove(QObject* sender, int shift, int x, int y);
    void ControlMouseUp(QObject* sender, int button, int shift, int x, int y);
    void ControlMouseDown_Lib(QObject* target, int button, int shift, int x, int y);
    void ControlMouseMove_Lib(QObject* sender, int shift, int x, int y);
    void ControlMouseUp_Lib(QObject* sender, int button, int shift, int x, int y);
    void DesignBaseMouseDown(QObject* sender, int button, int shift, int x, int y);
    void Resize4MouseDown(QObject* sender, int button, int shift, int x, int y);
    void Resize4MouseUp(QObject* sender, int button, int shift, int x, int y);
    void ResizeMouseMove(int handle, QObject* sender, int shift, int x, int y);

    void AllSelectClick();
    void NoSelectClick();
    // Mouse-up on a selection-mode button (tag 0, 1, 2); alreadyDown: the button was down before.
    void SelectModeButtonUp(int tag, bool alreadyDown);

    // The element's extent in paper pixels (horizontal from, to; vertical from, to).
    std::array<int, 4> GetCtlRect(const QObject* element) const;
    void GetCtlRect2(QObject* parent);

private:
    void showRulers(bool on);
    // The Exif blocks of the page as they stood when a resize or the move of a photo in its cell
    // began: they are kept inside their cells when it ends.
    void exifBlocksNote();
    void exifBlocksRestore();
    QPointer<THandleWOya> m_grabbed;
    std::optional<ExifBlocksKeeper> m_exifBlocks;
};

DesignMouse& designMouse();

class TFrmVelmora;
// Wires the design-area mouse into the main window: its menus, status bar, rulers, selection-mode
// and selection buttons, the eight resize handles on the backdrop, and the zoom relayout.
void AttachDesignMouse(TFrmVelmora& window);

#pragma once
// The text, line and panel tools of the main window's tool bar and their menu commands: they load
// from the current element, apply to the selection, and follow the window's command state.
#include <QObject>
#include <QPointer>

#include "design/labelcontrol.h"

class TFrmVelmora;
class QToolButton;
class QComboBox;
class NumUpDownEdit;

class TextTools : public QObject {
    Q_OBJECT
public:
    explicit TextTools(TFrmVelmora* window);

    // Loads the text tool bar from a label / resets it.
    void SBtnFontSet(TLabelNW* label);
    void SBtnFontReSet(bool full);
    void SBtnLabelTYSet(TLabelNW* label);
    void SetSBtnFontFromCurrentCtl();
    void ReadLineParam();
    void FromCtlToLineParam();
    void ReadPanelParam();
    void FromCtlToPanelColor();
    void GyoukanChange(int n);
    void Line_ColorSet();
    void Line_WidthSet();

    // Part of the window's command state: enables the tools and follows the current element.
    void menuSet();

    // Handlers (public for the menus and tests).
    void SBtnLabelSetClick();
    void SBtnTateYokoClick();
    void MMenu_Syoshiki_YokoClick();
    void MMenu_Syoshiki_TateClick();
    // The selected labels across (true) or down, from the menus.
    void writingDirectionSet(bool across);
    void PopMenuLabel_TYClick();
    void PopMenuSet_LineColorClick();
    void SBtnBackColorClick();

    // Colours of the swatches and the "A" button.
    static TColor swatchColor(const QObject* swatch);
    static void setSwatchColor(QObject* swatch, TColor c);

private:
    template <class T> T* c(const char* name) const;
    TLabelNW* currentLabel() const;
    TLabelNW* selectedLabel() const;
    TLineNW* currentLine() const;
    bool currentIsPanel() const;
    void colourTool(const char* swatch, const std::function<void(TColor)>& apply, bool needLabel);

    TFrmVelmora* m_w;
    QPointer<QObject> m_loadedFrom;
    bool m_loaded = false;
};

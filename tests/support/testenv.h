#pragma once
// Test environment: every test program runs offscreen, with a private HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME and documents folder, and with RecordingUi installed as the UI services.
#include <QString>
#include <QStringList>
#include <QList>
#include <functional>
#include <ostream>

#include "platform/uiservices.h"

// Records every message box and beep instead of showing anything; answers from a queue.
class RecordingUi final : public UiServices {
public:
    struct Box {
        MsgKind kind;
        QString text;
        QString caption;
        MsgButtons buttons;
    };
    QList<Box> boxes;
    int beeps = 0;
    QList<MsgResult> answers;              // answers for the next boxes; default Ok / Yes
    std::optional<TColor> colorAnswer;     // what the colour dialog returns
    std::optional<QFont> fontAnswer;
    std::optional<TColor> fontColorAnswer;  // the colour the font dialog returns with fontAnswer
    QString fontColorCaption;               // the colour caption the last font dialog was given
    QList<QUrl> openedUrls;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

    void reset();

    MsgResult messageBox(MsgKind kind, const QString& text, const QString& caption, MsgButtons buttons,
                         QWidget* parent) override;
    void beep() override { ++beeps; }
    std::optional<TColor> chooseColor(TColor initial, std::array<TColor, 16>& custom, QWidget* parent) override;
    std::optional<QFont> chooseFont(const QFont& initial, TColor& color, const QString& colorCaption,
                                    QWidget* parent) override;
    bool openUrl(const QUrl& url) override
    {
        openedUrls << url;
        return true;
    }
    bool shiftAndCtrlHeld() override
    {
        return (modifiers & Qt::ShiftModifier) && (modifiers & Qt::ControlModifier);
    }
    Qt::KeyboardModifiers keyboardModifiers() override { return modifiers; }
    // The print and printer setup dialogs: each call is counted and answered (default OK). The
    // optional action of the print dialog runs on the printer first, as a user's choices would; the
    // optional action of the printer setup gets the real dialog (not yet shown), may drive it with
    // events, and gives the answer.
    int printDialogs = 0, pageSetupDialogs = 0;
    bool printAnswer = true, pageSetupAnswer = true;
    std::function<void(QPrinter*)> onPrintDialog;
    std::function<bool(QDialog&)> onPrinterSetup;
    bool printDialog(QPrinter* printer, QWidget*) override
    {
        ++printDialogs;
        if (onPrintDialog)
            onPrintDialog(printer);
        return printAnswer;
    }
    bool printerSetupDialog(QDialog& dialog) override
    {
        ++pageSetupDialogs;
        if (onPrinterSetup)
            return onPrinterSetup(dialog);
        return pageSetupAnswer;
    }
};

// Texts given to a test as values or parameters print as their text, not as their bytes (case names
// and failure messages stay readable).
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}

namespace testenv {
// The recording UI services installed for this test program.
RecordingUi& ui();
// The private root folder of this test program (holds home/, config/, data/).
QString root();
// Removes and recreates the private config, data and documents folders, resets the recording UI.
void resetUserFolders();
// The shared corpus folder, or an empty text when it is not present.
QString corpusDir();
QString fixturesDir();
} // namespace testenv

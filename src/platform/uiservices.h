#pragma once
// Modal user-interface services behind one injectable interface: message boxes, beeps, the colour
// and font dialogs, opening web pages, and the keyboard state. Tests install their own
// implementation so that nothing modal ever blocks.
#include <QColor>
#include <QFont>
#include <QString>
#include <QUrl>
#include <array>
#include <functional>
#include <optional>

#include "platform/tcolor.h"

class QDialog;
class QObject;
class QPrinter;
class QWidget;

enum class MsgKind { Error, Warning, Information, Confirmation };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

class UiServices {
public:
    virtual ~UiServices() = default;

    // Shows a modal message box; caption empty = the application title.
    virtual MsgResult messageBox(MsgKind kind, const QString& text, const QString& caption = QString(),
                                 MsgButtons buttons = MsgButtons::Ok, QWidget* parent = nullptr) = 0;
    virtual void beep() = 0;
    // The colour dialog. customColors (16 entries) is shown and returned as the user left it.
    virtual std::optional<TColor> chooseColor(TColor initial, std::array<TColor, 16>& customColors,
                                              QWidget* parent = nullptr) = 0;
    // The font dialog, with the font's colour beside its face, size and style: color is shown and,
    // on OK, returned as the user left it; colorCaption names the colour choice.
    virtual std::optional<QFont> chooseFont(const QFont& initial, TColor& color, const QString& colorCaption,
                                            QWidget* parent = nullptr) = 0;
    virtual bool openUrl(const QUrl& url) = 0;
    // True when Shift and Ctrl are both held right now.
    virtual bool shiftAndCtrlHeld() = 0;
    virtual Qt::KeyboardModifiers keyboardModifiers() = 0;
    // The print dialog for printer; true when the user chose OK. Stand-ins that show nothing answer
    // false (cancelled).
    virtual bool printDialog(QPrinter* printer, QWidget* parent = nullptr);
    // Runs the program's printer setup dialog modally; true when the user chose OK. Stand-ins that
    // show nothing answer false (cancelled).
    virtual bool printerSetupDialog(QDialog& dialog);
};

// The services in use: the Qt implementation unless a test installed its own.
UiServices& ui();
// Installs services (not owned); nullptr restores the Qt implementation.
void setUiServices(UiServices* services);

// The system's print dialog for printer, as the Qt implementation shows it; true when the user chose
// OK. A printer that writes a PDF file is offered as that file (Qt's dialog would otherwise turn it into
// the first print queue as it opens), and a cancelled dialog leaves it as it was. The printer's paper
// and orientation change only where the user confirmed them in the dialog's properties for the printer
// chosen there (Qt's dialog would otherwise give a printer chosen in it a paper of its own choosing).
bool execPrintDialog(QPrinter* printer, QWidget* parent = nullptr);
// Message boxes and dialogs of these services standing open right now (one opened from within
// another counts twice).
int uiBoxesOpen();
// fn runs each time a box or dialog of these services has closed and its caller has its answer,
// for as long as context lives.
void onUiBoxClosed(QObject* context, std::function<void()> fn);

// Convenience: a message box that shows an error with an OK button.
inline void showError(const QString& text, const QString& caption = QString())
{
    ui().messageBox(MsgKind::Error, text, caption, MsgButtons::Ok);
}

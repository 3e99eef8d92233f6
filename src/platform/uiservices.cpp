#include "platform/uiservices.h"

#include "platform/errorreport.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QDialog>
#include <QPrintDialog>

namespace {

class QtUiServices final : public UiServices {
public:
    MsgResult messageBox(MsgKind kind, const QString& text, const QString& caption, MsgButtons buttons,
                         QWidget* parent) override
    {
        QMessageBox box(parent ? parent : QApplication::activeWindow());
        box.setText(text);
        box.setWindowTitle(caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption);
        switch (kind) {
        case MsgKind::Error: box.setIcon(QMessageBox::Critical); break;
        case MsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgKind::Information: box.setIcon(QMessageBox::Information); break;
        case MsgKind::Confirmation: box.setIcon(QMessageBox::Question); break;
        }
        QMessageBox::StandardButtons b;
        QMessageBox::StandardButton escape = QMessageBox::NoButton;
        switch (buttons) {
        case MsgButtons::Ok: b = QMessageBox::Ok; escape = QMessageBox::Ok; break;
        case MsgButtons::OkCancel: b = QMessageBox::Ok | QMessageBox::Cancel; escape = QMessageBox::Cancel; break;
        case MsgButtons::YesNo: b = QMessageBox::Yes | QMessageBox::No; escape = QMessageBox::No; break;
        case MsgButtons::YesNoCancel:
            b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            escape = QMessageBox::Cancel;
            break;
        case MsgButtons::RetryCancel: b = QMessageBox::Retry | QMessageBox::Cancel; escape = QMessageBox::Cancel; break;
        }
        box.setStandardButtons(b);
        box.setEscapeButton(escape);
        switch (box.exec()) {
        case QMessageBox::Ok: return MsgResult::Ok;
        case QMessageBox::Yes: return MsgResult::Yes;
        case QMessageBox::No: return MsgResult::No;
        case QMessageBox::Retry: return MsgResult::Retry;
        default: return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
        }
    }

    void beep() override { QApplication::beep(); }

    std::optional<TColor> chooseColor(TColor initial, std::array<TColor, 16>& custom, QWidget* parent) override
    {
        for (int i = 0; i < 16; ++i)
            QColorDialog::setCustomColor(i, custom[i].toQColor());
        const QColor c = QColorDialog::getColor(initial.toQColor(), parent);
        for (int i = 0; i < 16; ++i)
            custom[i] = TColor::fromQColor(QColorDialog::customColor(i));
        if (!c.isValid())
            return std::nullopt;
        return TColor::fromQColor(c);
    }

    std::optional<QFont> chooseFont(const QFont& initial, QWidget* parent) override
    {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, parent);
        if (!ok)
            return std::nullopt;
        return f;
    }

    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    bool shiftAndCtrlHeld() override
    {
        const auto m = keyboardModifiers();
        return (m & Qt::ShiftModifier) && (m & Qt::ControlModifier);
    }

    Qt::KeyboardModifiers keyboardModifiers() override { return QGuiApplication::queryKeyboardModifiers(); }
    bool printDialog(QPrinter* printer, QWidget* parent) override
    {
        if (!printer)
            return false;
        QPrintDialog dialog(printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    bool printerSetupDialog(QDialog& dialog) override { return dialog.exec() == QDialog::Accepted; }
};

UiServices* g_services = nullptr;

} // namespace

bool UiServices::printDialog(QPrinter*, QWidget*) { return false; }
bool UiServices::printerSetupDialog(QDialog&) { return false; }

UiServices& ui()
{
    static QtUiServices qtServices;
    return g_services ? *g_services : qtServices;
}

void setUiServices(UiServices* services) { g_services = services; }

namespace {
// Failures reported by code without windows show in an error box wherever these services are part of
// the program.
void errorBox(const QString& text, const QString& caption) { ui().messageBox(MsgKind::Error, text, caption, MsgButtons::Ok); }
[[maybe_unused]] const bool g_errorBoxes = (setErrorReporter(&errorBox), true);
} // namespace

/*
 * Implements the modal services with Qt and sends every call through one counting wrapper. ui()
 * returns a CountingUiServices that forwards each call to target(): the installed services if
 * there are any, else a static QtUiServices. Each call that shows a box or dialog holds a BoxCount
 * while it runs, so uiBoxesOpen() reflects nesting. After each close, the listeners whose context
 * object still exists are called. execPrintDialog wraps QPrintDialog to keep PDF output and to
 * guard paper changes. During static initialisation the error reporter is set to show errors
 * through ui().
 */
#include "platform/uiservices.h"

#include "platform/errorreport.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPointer>
#include <vector>

namespace {

class QtUiServices final : public UiServices {
public:
    MsgResult messageBox(MsgKind kind, const QString& text, const QString& caption, MsgButtons buttons,
                         QWidget* parent) override
    {
        // Without a parent the box belongs to the active window, or to none when no window is
        // active.
        QMessageBox box(parent ? parent : QApplication::activeWindow());
        box.setText(text);
        box.setWindowTitle(caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption);
        switch (kind) {
        case MsgKind::Error: box.setIcon(QMessageBox::Critical); break;
        case MsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgKind::Information: box.setIcon(QMessageBox::Information); break;
        case MsgKind::Confirmation: box.setIcon(QMessageBox::Question); break;
        }
        // The escape button is the least committing choice: Cancel, or No for Yes/No, and Ok for a
        // lone OK.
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
        // Any other result, such as Cancel or a close that matches no button, gives Ok for an
        // OK-only box and Cancel otherwise.
        default: return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
        }
    }

    void beep() override { QApplication::beep(); }

    std::optional<TColor> chooseColor(TColor initial, std::array<TColor, 16>& custom, QWidget* parent) override
    {
        // QColorDialog keeps its custom colours statically for all its dialogs, so the caller's
        // array is loaded before the dialog runs and copied back afterwards, even when the user
        // cancels.
        for (int i = 0; i < 16; ++i)
            QColorDialog::setCustomColor(i, custom[i].toQColor());
        const QColor c = QColorDialog::getColor(initial.toQColor(), parent);
        for (int i = 0; i < 16; ++i)
            custom[i] = TColor::fromQColor(QColorDialog::customColor(i));
        if (!c.isValid())
            return std::nullopt;
        return TColor::fromQColor(c);
    }

    std::optional<QFont> chooseFont(const QFont& initial, TColor& color, const QString& colorCaption,
                                    QWidget* parent) override
    {
        // Qt's font dialog has no colour: it is shown inside a dialog of ours with a colour swatch
        // below it, as one choice of face, size, style and colour.
        QDialog dlg(parent);
        // Every widget here is a child of dlg and is deleted with it; fonts stays alive until the
        // return reads currentFont.
        auto* fonts = new QFontDialog(initial, &dlg);
        fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        // As a plain widget, the font dialog sits inside dlg's layout instead of opening a window
        // of its own.
        fonts->setWindowFlags(Qt::Widget);
        dlg.setWindowTitle(fonts->windowTitle());
        auto* v = new QVBoxLayout(&dlg);
        v->addWidget(fonts);
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(colorCaption, &dlg);
        auto* swatch = new QToolButton(&dlg);
        swatch->setObjectName(QStringLiteral("FontColor"));
        swatch->setFixedSize(40, 20);
        label->setBuddy(swatch);
        // Changes go to a local copy, so cancelling leaves the caller's color untouched.
        TColor chosen = color;
        // chosen is captured by reference; that is only valid because every call happens while
        // dlg.exec() runs inside this function.
        auto paint = [swatch, &chosen] {
            swatch->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #808080; }")
                                      .arg(chosen.toQColor().name()));
        };
        paint();
        // The context dlg disconnects this slot when dlg is destroyed at the end of the function.
        // The nested colour dialog is opened directly on QColorDialog, not through the services.
        QObject::connect(swatch, &QToolButton::clicked, &dlg, [&] {
            const QColor c = QColorDialog::getColor(chosen.toQColor(), &dlg);
            if (c.isValid()) {
                chosen = TColor::fromQColor(c);
                paint();
            }
        });
        row->addWidget(label);
        row->addWidget(swatch);
        row->addStretch();
        v->addLayout(row);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
        v->addWidget(buttons);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        color = chosen;
        return fonts->currentFont();
    }

    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    bool shiftAndCtrlHeld() override
    {
        // queryKeyboardModifiers reads the keys held at call time, not those of the last event
        // handled.
        const auto m = keyboardModifiers();
        return (m & Qt::ShiftModifier) && (m & Qt::ControlModifier);
    }

    Qt::KeyboardModifiers keyboardModifiers() override { return QGuiApplication::queryKeyboardModifiers(); }
    bool printDialog(QPrinter* printer, QWidget* parent) override { return execPrintDialog(printer, parent); }
    bool printerSetupDialog(QDialog& dialog) override { return dialog.exec() == QDialog::Accepted; }
};

UiServices* g_services = nullptr;

// g_services is read on every call, so setUiServices takes effect at once, also through a
// CountingUiServices obtained earlier.
UiServices& target()
{
    static QtUiServices qtServices;
    return g_services ? *g_services : qtServices;
}

// context is a QPointer and becomes null when its object is destroyed, which marks the listener
// for removal.
struct BoxClosedListener {
    QPointer<QObject> context;
    std::function<void()> fn;
};
int g_boxesOpen = 0;
std::vector<BoxClosedListener> g_boxClosedListeners;

// Counts the boxes and dialogs that stand open, and tells the listeners when one has closed.
class BoxCount {
public:
    BoxCount() { ++g_boxesOpen; }
    ~BoxCount()
    {
        // The count drops before the listeners run, so they already see this box as closed.
        --g_boxesOpen;
        // Dead listeners are pruned first. The list is then copied, so a listener that registers
        // another during its call neither breaks the loop nor runs the new one in this round.
        std::erase_if(g_boxClosedListeners, [](const BoxClosedListener& l) { return !l.context; });
        const std::vector<BoxClosedListener> listeners = g_boxClosedListeners;
        for (const BoxClosedListener& l : listeners)
            if (l.context && l.fn)
                l.fn();
    }
    BoxCount(const BoxCount&) = delete;
    BoxCount& operator=(const BoxCount&) = delete;
};

// What the program calls: the services in use, with the boxes counted.
class CountingUiServices final : public UiServices {
public:
    MsgResult messageBox(MsgKind kind, const QString& text, const QString& caption, MsgButtons buttons,
                         QWidget* parent) override
    {
        // The counter lives until the forwarded call returns, so it covers the whole modal run.
        const BoxCount count;
        return target().messageBox(kind, text, caption, buttons, parent);
    }
    // A beep shows nothing, so it is not counted.
    void beep() override { target().beep(); }
    std::optional<TColor> chooseColor(TColor initial, std::array<TColor, 16>& custom, QWidget* parent) override
    {
        const BoxCount count;
        return target().chooseColor(initial, custom, parent);
    }
    std::optional<QFont> chooseFont(const QFont& initial, TColor& color, const QString& colorCaption,
                                    QWidget* parent) override
    {
        const BoxCount count;
        return target().chooseFont(initial, color, colorCaption, parent);
    }
    bool openUrl(const QUrl& url) override { return target().openUrl(url); }
    bool shiftAndCtrlHeld() override { return target().shiftAndCtrlHeld(); }
    Qt::KeyboardModifiers keyboardModifiers() override { return target().keyboardModifiers(); }
    bool printDialog(QPrinter* printer, QWidget* parent) override
    {
        const BoxCount count;
        return target().printDialog(printer, parent);
    }
    bool printerSetupDialog(QDialog& dialog) override
    {
        const BoxCount count;
        return target().printerSetupDialog(dialog);
    }
};

} // namespace

// These base versions show nothing and answer false; QtUiServices overrides both.
bool UiServices::printDialog(QPrinter*, QWidget*) { return false; }

namespace {

// Whether the user confirmed the print dialog's properties for the printer chosen at the end. The
// toolkit drops the properties when another printer is chosen, and on OK applies those of the printer
// chosen whether or not they were shown: a printer chosen without its properties would get a paper of
// the page setup's own choosing.
class PropertiesWatch final : public QObject {
public:
    explicit PropertiesWatch(QDialog* printDialog) : m_dialog(printDialog) { qApp->installEventFilter(this); }
    ~PropertiesWatch() override { qApp->removeEventFilter(this); }
    bool taken() const { return m_taken; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The filter watches Show events across the whole application and always returns false, so
        // it only observes and never swallows an event.
        if (e->type() != QEvent::Show || o == m_dialog)
            return false;
        auto* properties = qobject_cast<QDialog*>(o);
        // Only dialogs nested under the print dialog count. m_seen keeps a dialog shown again from
        // being connected twice.
        if (!properties || m_seen.contains(properties) || !within(properties))
            return false;
        m_seen << properties;
        connect(properties, &QDialog::accepted, this, [this] { m_taken = true; });
        connect(properties, &QObject::destroyed, this, [this, properties] {
            m_seen.removeAll(properties);
            // Destroying a properties dialog clears the flag, so only a confirmation from a dialog
            // still alive at the end counts.
            m_taken = false;
        });
        return false;
    }

private:
    bool within(QObject* o) const
    {
        // Walks the parent chain upward, so children at any depth of the print dialog match.
        for (QObject* p = o->parent(); p; p = p->parent())
            if (p == m_dialog)
                return true;
        return false;
    }

    QDialog* m_dialog;
    QList<QObject*> m_seen;
    bool m_taken = false;
};

} // namespace

bool execPrintDialog(QPrinter* printer, QWidget* parent)
{
    if (!printer)
        return false;
    // The output settings are captured before the dialog is built, because building QPrintDialog
    // changes the printer.
    const bool toFile = printer->outputFormat() == QPrinter::PdfFormat;
    const QString file = printer->outputFileName();
    const QPageLayout layout = printer->pageLayout();
    const bool fullPage = printer->fullPage();
    auto backToFile = [&] {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        printer->setFullPage(fullPage);
        printer->setPageLayout(layout);
    };
    QPrintDialog dialog(printer, parent);
    // The dialog has made the printer its first print queue, with that queue's margins: the printer
    // writes its file again, and the dialog, seeing that, offers the file.
    if (toFile)
        backToFile();
    // The watch is set up after the PDF settings are restored and before exec, so every properties
    // dialog opened during exec is seen. Its destructor removes the filter when this function
    // returns.
    const PropertiesWatch properties(&dialog);
    if (dialog.exec() == QDialog::Accepted) {
        // A paper and orientation the user did not confirm in the properties are the printer's as before.
        const QPageLayout now = printer->pageLayout();
        // Nothing is restored when the user confirmed properties or when paper and orientation are
        // unchanged.
        if (!properties.taken() &&
            (now.pageSize().key() != layout.pageSize().key() || now.orientation() != layout.orientation()) &&
            !printer->setPageLayout(layout)) {
            // setPageLayout returns false when the saved layout does not fit the chosen printer;
            // then at least the paper size and orientation are put back one by one.
            printer->setPageSize(layout.pageSize());
            printer->setPageOrientation(layout.orientation());
        }
        return true;
    }
    // On cancel, PDF output is restored, because building the dialog switched the printer to a
    // print queue.
    if (toFile)
        backToFile();
    return false;
}
bool UiServices::printerSetupDialog(QDialog&) { return false; }

UiServices& ui()
{
    // One wrapper for the whole program; it holds no state of its own.
    static CountingUiServices counting;
    return counting;
}

int uiBoxesOpen() { return g_boxesOpen; }

void onUiBoxClosed(QObject* context, std::function<void()> fn)
{
    // Listeners are never removed here, and a duplicate is kept as a second entry; a listener is
    // pruned at the next box close after its context dies.
    g_boxClosedListeners.push_back({context, std::move(fn)});
}

void setUiServices(UiServices* services) { g_services = services; }

namespace {
// Failures reported by code without windows show in an error box wherever these services are part of
// the program.
void errorBox(const QString& text, const QString& caption) { ui().messageBox(MsgKind::Error, text, caption, MsgButtons::Ok); }
// The comma expression registers errorBox during static initialisation of this file; the bool
// exists only to run it.
[[maybe_unused]] const bool g_errorBoxes = (setErrorReporter(&errorBox), true);
} // namespace

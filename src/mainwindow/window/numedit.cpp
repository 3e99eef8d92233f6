/*
 * Builds a numeric field from a line edit and two auto-repeating arrow buttons, and filters the
 * edit's key and focus events: digits and editing keys reach the text, Up and Down step the value,
 * and Enter or leaving the field checks and applies it. The shared designState().EnterApplied flag
 * links these paths: Enter sets it before applying, typing or any other key press on a current
 * element clears it, and focus-out applies only while it is clear, then clears it. m_last holds
 * the last in-range number the edit held, so stepping and applying still work while the text is
 * not a number.
 */
#include "mainwindow/window/numedit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include "layout/page/designstate.h"
#include "platform/uiservices.h"

void ClearEnterAppliedOnTyping(QLineEdit* edit)
{
    if (edit)
        QObject::connect(edit, &QLineEdit::textEdited, edit, [] { designState().EnterApplied = false; });
}

void FocusToNextControl(QWidget* field)
{
    if (!field)
        return;
    QWidget* next = field->nextInFocusChain();
    // A candidate must lie outside the field, accept Tab focus, be visible and enabled, and not
    // forward its focus to the field.
    auto takesTab = [field](QWidget* w) {
        return w != field && !field->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
               w->isEnabled() && (!w->focusProxy() || w->focusProxy() != field);
    };
    // Walks the chain once round; arriving back at the field means no control qualifies, and the
    // focus is dropped instead.
    while (next && next != field && !takesTab(next))
        next = next->nextInFocusChain();
    if (next && next != field)
        next->setFocus(Qt::TabFocusReason);
    else
        field->clearFocus();
}

NumUpDownEdit::NumUpDownEdit(QWidget* parent) : QWidget(parent)
{
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("edit"));
    m_edit->setText(QStringLiteral("0"));
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    h->addWidget(m_edit);
    auto* v = new QVBoxLayout;
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    m_up = new QToolButton(this);
    m_up->setObjectName(QStringLiteral("up"));
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setObjectName(QStringLiteral("down"));
    m_down->setArrowType(Qt::DownArrow);
    // The buttons take no focus, so clicking them keeps the focus in the edit and triggers no
    // focus-out apply; holding one repeats the step.
    for (QToolButton* b : {m_up, m_down}) {
        b->setFixedSize(14, 10);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        v->addWidget(b);
    }
    h->addLayout(v);
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
    // eventFilter handles only m_edit, so the filter must sit on the edit itself.
    m_edit->installEventFilter(this);
    ClearEnterAppliedOnTyping(m_edit);
    setFocusProxy(m_edit);
}

void NumUpDownEdit::setRange(int min, int max)
{
    m_min = min;
    // A max below min is raised to min, so the range never becomes empty.
    m_max = std::max(min, max);
}

int NumUpDownEdit::position() const
{
    bool ok = false;
    // Text that parses updates m_last, clamped; otherwise the last good value stands. With range
    // 0..100, "250" then "abc" gives 100.
    const int v = m_edit->text().toInt(&ok);
    if (ok)
        m_last = std::clamp(v, m_min, m_max);
    return std::clamp(m_last, m_min, m_max);
}

void NumUpDownEdit::setPosition(int v)
{
    m_last = std::clamp(v, m_min, m_max);
    m_edit->setText(QString::number(m_last));
}

QString NumUpDownEdit::text() const { return m_edit->text(); }
// Calling position() stores the new text's number in m_last.
void NumUpDownEdit::setText(const QString& t) { m_edit->setText(t); position(); }

bool NumUpDownEdit::check()
{
    const QString t = m_edit->text().trimmed();
    bool ok = false;
    const long long v = t.toLongLong(&ok);
    int result;
    bool same = true;
    static const QRegularExpression digits(QStringLiteral("^-?[0-9]+$"));
    // Empty text, or text that is not a plain run of digits, falls to the minimum.
    if (t.isEmpty() || (!ok && !digits.match(t).hasMatch())) {
        result = m_min;
        same = false;
    } else if (!ok) {
        // More digits than any number holds: beyond the nearest limit.
        result = t.startsWith(u'-') ? m_min : m_max;
        same = false;
    } else if (v > m_max) {
        result = m_max;
        same = false;
    } else if (v < m_min) {
        result = m_min;
        same = false;
    } else {
        result = int(v);
    }
    // A correction rewrites the text, e.g. "150" in 0..100 shows "100" and returns false; an
    // accepted value only updates m_last and leaves the text as typed.
    if (!same) {
        setPosition(result);
        if (checkBeeps)
            ui().beep();
    } else {
        m_last = result;
    }
    return same;
}

void NumUpDownEdit::checkAndApply()
{
    // Without refused, the corrected value is applied.
    if (!check() && refused) {
        refused();
        return;
    }
    if (apply)
        apply(position());
}

void NumUpDownEdit::focusNext() { FocusToNextControl(m_edit); }

void NumUpDownEdit::step(int delta)
{
    const int before = position();
    const int after = std::clamp(before + delta, m_min, m_max);
    if (after == before)
        return;
    // The new value is shown even when tool events are off or the element is of another kind; only
    // applying is held back, with a beep in the latter case.
    setPosition(after);
    if (!designState().ToolEventsEnabled)
        return;
    if (!isKind()) {
        ui().beep();
        return;
    }
    if (apply)
        apply(after);
}

bool NumUpDownEdit::eventFilter(QObject* o, QEvent* e)
{
    if (o != m_edit)
        return QWidget::eventFilter(o, e);
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Key down.
        if (!hasCurrent() && enter) {
            // Without a current element, Enter only moves the focus on and applies nothing.
            focusNext();
            return true;
        }
        // An element of another kind beeps but the key is still filtered below, so digits still
        // reach the text.
        if (hasCurrent() && !isKind()) {
            ui().beep();
        } else if (hasCurrent()) {
            designState().EnterApplied = false;
            if (enter) {
                designState().EnterApplied = true;
                checkAndApply();
                focusNext();
                return true;
            }
        }
        if (enter)
            return true;
        // Key press: what may reach the text.
        for (QKeySequence::StandardKey edit : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                               QKeySequence::Undo, QKeySequence::Redo})
            if (k->matches(edit))
                return false;
        // Pasting passes only when every character is an ASCII digit; an empty clipboard passes.
        if (k->matches(QKeySequence::Paste)) {
            const QString pasted = QApplication::clipboard()->text();
            for (QChar c : pasted)
                if (!c.isDigit() || c.unicode() > '9') {
                    ui().beep();
                    return true;
                }
            return false;
        }
        switch (k->key()) {
        case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Home:
        case Qt::Key_End: case Qt::Key_Tab: case Qt::Key_Backtab:
            return false;
        case Qt::Key_Escape:
            // Not typing: it goes on to the window (a dialog's Cancel), without a beep.
            return false;
        // Arrow keys step as the buttons do and apply at once.
        case Qt::Key_Up:
            step(1);
            return true;
        case Qt::Key_Down:
            step(-1);
            return true;
        default: break;
        }
        const QString t = k->text();
        if (t.isEmpty())
            return false;  // modifiers alone
        // Only a single ASCII digit passes, so a minus sign cannot be typed.
        if (t.size() == 1 && t[0] >= QLatin1Char('0') && t[0] <= QLatin1Char('9'))
            return false;
        if (t == QLatin1String(".")) {
            if (dotBeeps)
                ui().beep();
            return true;
        }
        ui().beep();
        return true;
    }
    if (e->type() == QEvent::FocusOut) {
        // Applies only for a current element of the field's kind when Enter has not applied since
        // the last typing; the flag is cleared either way.
        if (hasCurrent() && isKind() && !designState().EnterApplied) {
            // Putting m_last back first makes an empty field apply unchanged instead of falling to
            // the minimum.
            if (exitFillsEmpty && m_edit->text().trimmed().isEmpty())
                m_edit->setText(QString::number(position()));
            checkAndApply();
        }
        designState().EnterApplied = false;
    }
    return QWidget::eventFilter(o, e);
}

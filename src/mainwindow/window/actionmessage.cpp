#include "mainwindow/window/actionmessage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QWidget>
#include <QWindow>

ActionMessage::ActionMessage(QMainWindow* window) : QObject(window), m_window(window)
{
    // The hints reach the window as status-tip events, sent up from the widget under the pointer.
    window->installEventFilter(this);
    // The user's actions are watched on the whole program: a press goes to the widget under the
    // pointer, a key to the focus, a shortcut to its action. Each is noted as it comes, also while
    // no message stands, so that a message it shows is not ended by the same key or press handed on
    // to the widgets around the first one.
    qApp->installEventFilter(this);
}

ActionMessage::~ActionMessage()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

void ActionMessage::show(const QString& text)
{
    m_text = text;
    m_standing = true;
    m_window->statusBar()->showMessage(text);
}

void ActionMessage::end()
{
    if (!m_standing)
        return;
    m_standing = false;
    QStatusBar* bar = m_window->statusBar();
    if (bar->currentMessage() != m_text)
        return;
    if (m_hint.isEmpty())
        bar->clearMessage();
    else
        bar->showMessage(m_hint);
}

ActionMessage::Action ActionMessage::actionOf(const QEvent* e)
{
    Action a;
    a.type = int(e->type());
    if (const auto* m = dynamic_cast<const QMouseEvent*>(e)) {
        // A press handed on to the parents of a widget reaches each as a copy of its own.
        a.timestamp = m->timestamp();
        a.global = m->globalPosition();
        a.button = int(m->button());
        return a;
    }
    a.event = e;
    if (const auto* k = dynamic_cast<const QKeyEvent*>(e)) {
        a.timestamp = k->timestamp();
        a.key = k->key();
    }
    return a;
}

bool ActionMessage::ofWindow(QObject* o) const
{
    if (auto* win = qobject_cast<QWindow*>(o)) {
        // The platform's events first reach the window's native window (or a popup's).
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == win)
                return ofWindow(top);
        return false;
    }
    for (QObject* p = o; p; p = p->parent())
        if (p == m_window)
            return true;
    return false;
}

bool ActionMessage::eventFilter(QObject* o, QEvent* e)
{
    switch (e->type()) {
    case QEvent::StatusTip:
        if (o != m_window)
            break;
        m_hint = static_cast<QStatusTipEvent*>(e)->tip();
        // Taken here while the message stands: it is not replaced.
        return m_standing;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Drop:
        // The next action ends the message before the action itself runs, so that a message the
        // action gives stands after it, also while the action is handed on to other widgets.
        if (o == qApp || !ofWindow(o))
            break;
        if (const Action a = actionOf(e); !m_actionKept || !(a == m_action)) {
            m_action = a;
            if (!m_actionKept) {
                // Forgotten once the event loop turns again: the delivery has ended by then, and an
                // event made later at the same place is another action.
                m_actionKept = true;
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_actionKept = false;
                        m_action = {};
                    },
                    Qt::QueuedConnection);
            }
            end();
        }
        break;
    default: break;
    }
    return false;
}

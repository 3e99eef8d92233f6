#include "mainwindow/window/actionmessage.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QWidget>
#include <QWindow>

ActionMessage::ActionMessage(QMainWindow* window) : QObject(window), m_window(window)
{
    // The hints reach the window as status-tip events, sent up from the widget under the pointer.
    window->installEventFilter(this);
}

ActionMessage::~ActionMessage() { watchActions(false); }

void ActionMessage::show(const QString& text)
{
    m_text = text;
    m_standing = true;
    watchActions(true);
    m_window->statusBar()->showMessage(text);
}

void ActionMessage::end()
{
    if (!m_standing)
        return;
    m_standing = false;
    watchActions(false);
    QStatusBar* bar = m_window->statusBar();
    if (bar->currentMessage() != m_text)
        return;
    if (m_hint.isEmpty())
        bar->clearMessage();
    else
        bar->showMessage(m_hint);
}

void ActionMessage::watchActions(bool on)
{
    if (on == m_watching)
        return;
    m_watching = on;
    // The user's actions are watched on the whole program only while a message stands: a press goes
    // to the widget under the pointer, a key to the focus, a shortcut to its action.
    if (on)
        qApp->installEventFilter(this);
    else if (qApp)
        qApp->removeEventFilter(this);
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
        // action gives stands after it.
        if (m_standing && o != qApp && ofWindow(o))
            end();
        break;
    default: break;
    }
    return false;
}

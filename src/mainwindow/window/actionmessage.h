#pragma once
// The message the window shows in its status bar after an action of the user (for instance that
// Exif items do not fit their cell). It stands until the user's next action in the window: a press
// of a mouse button, a key, a drop. A pointer that only moves over the window leaves it standing:
// the hints of the widgets it passes do not replace it. When it ends, the hint of the widget under
// the pointer comes back, as it would have stood without the message. The action that shows a
// message is not the next one: a key or press that its first widget leaves to the widgets around it
// (Enter in a field, which the field's page takes too) ends no message it gave on the way.
#include <QObject>
#include <QPointF>
#include <QString>

class QMainWindow;

class ActionMessage : public QObject {
public:
    explicit ActionMessage(QMainWindow* window);
    ~ActionMessage() override;

    // Shows text in the status bar until the user's next action (a message standing is replaced).
    void show(const QString& text);
    // Ends the standing message now; the hint under the pointer comes back.
    void end();
    bool standing() const { return m_standing; }
    // The standing message, or an empty text.
    QString text() const { return m_standing ? m_text : QString(); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Whether o belongs to the window: one of its widgets, its menus and dialogs, its actions.
    bool ofWindow(QObject* o) const;
    // What tells one action of the user from another: the same key or press handed on from a widget
    // to its parents is one action (the event itself, or for a press a copy with the same time and
    // place).
    struct Action {
        const QEvent* event = nullptr;
        int type = 0;
        quint64 timestamp = 0;
        int key = 0;
        QPointF global;
        int button = 0;
        bool operator==(const Action&) const = default;
    };
    static Action actionOf(const QEvent* e);

    QMainWindow* m_window;
    // The action being delivered (forgotten at the next turn of the event loop).
    Action m_action;
    bool m_actionKept = false;
    QString m_text;
    QString m_hint;  // the last hint the widgets under the pointer gave
    bool m_standing = false;
};

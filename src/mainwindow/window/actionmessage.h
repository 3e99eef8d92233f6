#pragma once
// The message the window shows in its status bar after an action of the user (for instance that
// Exif items do not fit their cell). It stands until the user's next action in the window: a press
// of a mouse button, a key, a drop. A pointer that only moves over the window leaves it standing:
// the hints of the widgets it passes do not replace it. When it ends, the hint of the widget under
// the pointer comes back, as it would have stood without the message.
#include <QObject>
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
    void watchActions(bool on);

    QMainWindow* m_window;
    QString m_text;
    QString m_hint;  // the last hint the widgets under the pointer gave
    bool m_standing = false;
    bool m_watching = false;
};

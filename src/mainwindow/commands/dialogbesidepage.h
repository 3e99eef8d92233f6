#pragma once
// A dialog of the main window that is shown over its page (the print dialog) is not put where it hides
// the page: while a scope lives, the first dialog of the window to be shown stands centred over the
// window as usual where that leaves the page shown in the design area uncovered, else beside the page
// (to its right, its left, below or above it) on the screen; where no place on the screen leaves the
// whole page uncovered, where it covers the least of it.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;
class TFrmVelmora;

class DialogBesidePage : public QObject {
public:
    // Nothing happens unless parent is the main window (a dialog over the preview stands over the
    // preview's own page).
    explicit DialogBesidePage(QWidget* parent);
    ~DialogBesidePage() override;
    DialogBesidePage(const DialogBesidePage&) = delete;
    DialogBesidePage& operator=(const DialogBesidePage&) = delete;

    // The frame of a dialog frameSize large: where it covers the least of page, the screen's
    // available area being screen, preferring centred (its frame centred on `centred`) over right,
    // left, below and above the page. Pure geometry, in the screen's pixels.
    static QRect placeBeside(QSize frameSize, QRect centred, QRect page, QRect screen);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QPointer<TFrmVelmora> m_window;
    bool m_placed = false;
};

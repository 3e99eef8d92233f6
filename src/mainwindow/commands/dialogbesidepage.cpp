#include "mainwindow/commands/dialogbesidepage.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QWindow>

#include "common/settings.h"
#include "layout/editing/jyougi.h"
#include "mainwindow/window/frmvelmora.h"

namespace {

// Room left between the page and a dialog put beside it.
constexpr int kGap = 8;

qint64 areaOf(const QRect& r) { return r.isEmpty() ? 0 : qint64(r.width()) * r.height(); }

// The part of the sheet that the design area shows, in the screen's pixels.
QRect shownPage(const TFrmVelmora& w)
{
    const QWidget* sheet = w.PnlPaper && w.PnlPaper->isVisible() ? w.PnlPaper : w.DesignCtl;
    const QWidget* view = w.ScrollBox1 ? w.ScrollBox1->viewport() : nullptr;
    if (!sheet || !view || !sheet->isVisible())
        return {};
    const QRect page(sheet->mapToGlobal(QPoint(0, 0)), sheet->size());
    return page & QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
}

} // namespace

DialogBesidePage::DialogBesidePage(QWidget* parent) : m_window(qobject_cast<TFrmVelmora*>(parent))
{
    if (m_window && m_window->isVisible())
        qApp->installEventFilter(this);
}

DialogBesidePage::~DialogBesidePage() { qApp->removeEventFilter(this); }

QRect DialogBesidePage::placeBeside(QSize frameSize, QRect centred, QRect page, QRect screen)
{
    QRect at(QPoint(0, 0), frameSize);
    at.moveCenter(centred.center());
    if (page.isEmpty())
        return at;
    QRect right = at, left = at, below = at, above = at;
    right.moveLeft(page.right() + 1 + kGap);
    right.moveTop(page.center().y() - frameSize.height() / 2);
    left.moveRight(page.left() - 1 - kGap);
    left.moveTop(right.top());
    below.moveTop(page.bottom() + 1 + kGap);
    below.moveLeft(page.center().x() - frameSize.width() / 2);
    above.moveBottom(page.top() - 1 - kGap);
    above.moveLeft(below.left());
    QRect best;
    qint64 least = -1;
    for (const QRect& c : {at, right, left, below, above}) {
        const QRect r = screen.isEmpty() ? c : KeepRectInArea(c, screen);
        const qint64 covered = areaOf(r & page);
        if (least < 0 || covered < least) {
            least = covered;
            best = r;
        }
        if (least == 0)
            break;
    }
    return best;
}

bool DialogBesidePage::eventFilter(QObject* o, QEvent* e)
{
    // Seen before the dialog's own show handling, which centres a dialog not moved yet.
    if (m_placed || e->type() != QEvent::Show || !m_window)
        return false;
    auto* dialog = qobject_cast<QDialog*>(o);
    if (!dialog || !dialog->isWindow() || !dialog->parentWidget() || dialog->parentWidget()->window() != m_window)
        return false;
    m_placed = true;
    if (dialog->testAttribute(Qt::WA_Moved))
        return false;
    const QRect page = shownPage(*m_window);
    if (page.isEmpty())
        return false;
    // The dialog's frame is not known before it is shown: the window's own frame stands for it.
    QMargins frame;
    if (const QWindow* handle = m_window->windowHandle())
        frame = handle->frameMargins();
    const QSize frameSize = dialog->size().grownBy(frame);
    const QScreen* screen = m_window->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QRect placed = placeBeside(frameSize, m_window->frameGeometry(), page, area);
    QRect centred(QPoint(0, 0), frameSize);
    centred.moveCenter(m_window->frameGeometry().center());
    if (placed == centred)
        return false;
    // A window's position is that of its frame.
    dialog->move(placed.topLeft());
    return false;
}

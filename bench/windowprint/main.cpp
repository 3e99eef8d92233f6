// The main window after a print job, measured through the window as the user meets it (the program's
// window, offscreen, with the "PDF file" printer):
//  1. the page of 20,000 panels side by side (the document bench_documents opens), at 100 % and at
//     50 %: File > Print, from the end of the job (its PDF written whole) to the first moment the
//     window answers again (its repainting done and an event posted after the job handled; the time
//     from the command is given beside it), and the same from closing the print preview; the median
//     of 5 each (target under 0.5 s);
//  2. the same print at 100 % of 5,000 and 10,000 panels: the time per element after the job at
//     20,000 over the time per element at 5,000 (linear growth is 1, a cost that grows with the
//     square 4; target at most 1.5);
//  3. ten prints from the window of a page of 400 pictures (20 x 20 on A4, 24-megapixel JPEGs): how
//     much the resident size grows over them, each size read once settled after its print (target
//     under 5 MiB).
//  4. the page of 20,000 panels side by side opened through the window: File > Open of it over a small
//     page and over itself, through the program's picker (its entry clicked, then OK, with the mouse),
//     from the click on OK, and its hand-over by a later start of the program naming it (a process of
//     its own), from that start; each to the window answering with the page in it, beyond what the
//     same document takes on the command line (the program shown with it, less a plain start: the
//     median of 5 in turns; target under 0.5 s); File > New, and Edit > Select all then Delete, over that page,
//     from the command to the window answering (target under 0.5 s); the time per element of File >
//     Open at 20,000 over the time per element at 5,000 (target at most 1.5).
// A print that fails (no PDF written, or a message shown), and a page that does not show what the
// command leaves (every element opened, or none left after New and Delete), fail their figure.
//
//   bench_windowprint [--answer | --memory | --documents]   (every figure, or only those of 1 and 2,
//                                                            of 3, or of 4)
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QWindow>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "benchutil.h"
#include "hostiledocs.h"
#include "browse/filegets2.h"
#include "browse/folderview.h"
#include "common/files.h"
#include "common/imagekit6.h"
#include "common/settings.h"
#include "design/designcontrol.h"
#include "layout/page/designstate.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/dialogs/frmpreview.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/singleinstance.h"
#include "mainwindow/window/startup.h"
#include "platform/heapreserve.h"
#include "platform/printerbackend.h"
#include "platform/uiservices.h"

namespace {

// The user's answers: the print dialog is confirmed with the PDF printer's file; every message box is
// counted (a print that failed says so) and answered No (a changed page is not saved) or Cancel.
class BenchUi final : public bench::QuietUi {
public:
    MsgResult messageBox(MsgKind, const QString& text, const QString&, MsgButtons buttons, QWidget*) override
    {
        ++boxes;
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel ? MsgResult::No : MsgResult::Cancel;
    }
    bool printDialog(QPrinter* printer, QWidget*) override
    {
        ++dialogs;
        printer->setOutputFileName(pdf);
        return true;
    }

    QString pdf;
    int boxes = 0;
    int dialogs = 0;
};

// Counts the painting work of the program's windows, and notes when a print job ends: the first event
// handled once its PDF is there (the job writes its file whole at its very end).
class PaintWatch final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Looked for at most every 0.2 ms, so that looking costs the program nothing that counts.
        if (m_waiting) {
            const qint64 now = clock.nsecsElapsed();
            if (now - m_looked > 200000) {
                m_looked = now;
                if (::access(m_pdf.constData(), F_OK) == 0) {
                    jobEnd = now;
                    m_waiting = false;
                }
            }
        }
        switch (e->type()) {
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::Paint:
        case QEvent::Expose: ++work; break;
        default: break;
        }
        return false;
    }
    // A job that writes pdf begins (the file is not there yet).
    void newJob(const QString& pdf)
    {
        m_pdf = QFile::encodeName(pdf);
        m_waiting = true;
        m_looked = 0;
        jobEnd = -1;
    }
    quint64 work = 0;
    QElapsedTimer clock;
    qint64 jobEnd = -1;  // ns on clock

private:
    QByteArray m_pdf;
    bool m_waiting = false;
    qint64 m_looked = 0;
};

PaintWatch* g_watch = nullptr;

// An event posted behind everything the window has queued: it runs fn when it is handled.
class Marker final : public QObject {
public:
    std::function<void()> fn;
    void post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority); }
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        fn();
        return true;
    }
};

// Seconds from since until the window answers: an event posted behind the window's queued work is
// handled with no painting done since it was posted (the window's repaint posts its own work first,
// and any painting moves the marker behind it again). Negative when it does not within 5 minutes.
// With arm, the marker is first posted when arm calls the function it is given (when what the user
// started reaches the window), not at once.
double secondsUntilAnswered(const QElapsedTimer& since,
                            const std::function<void(const std::function<void()>&)>& arm = nullptr)
{
    QEventLoop loop;
    double at = -1;
    quint64 seen = g_watch->work;
    Marker marker;
    marker.fn = [&] {
        if (g_watch->work != seen) {
            seen = g_watch->work;
            marker.post();
            return;
        }
        at = double(since.nsecsElapsed()) / 1e9;
        loop.quit();
    };
    const std::function<void()> begin = [&] {
        seen = g_watch->work;
        marker.post();
    };
    if (arm)
        arm(begin);
    else
        begin();
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    loop.exec();
    return at;
}

// The program's window with a document named on its command line, shown and painted; nullptr when it
// does not show the page with at least `elements` elements on it.
std::unique_ptr<TFrmVelmora> openWindow(const QString& document, int elements)
{
    TFrmVelmora::Options opt;
    opt.commandLine = {document};
    auto w = std::make_unique<TFrmVelmora>(std::move(opt));
    w->resize(1400, 900);
    w->show();
    QElapsedTimer t;
    t.start();
    while (!(w->windowHandle() && w->windowHandle()->isExposed()) && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (w->StartFailed || secondsUntilAnswered(t) < 0 || !w->DesignCtl ||
        designChildren(w->DesignCtl).size() < elements)
        return nullptr;
    return w;
}

void closeWindow(std::unique_ptr<TFrmVelmora>& w)
{
    designState().DocModified = false;
    w->close();
    w.reset();
}

bool setZoom(TFrmVelmora& w, int zoom)
{
    const int i = w.CBoxZoom->findText(QString::number(zoom) + QLatin1Char('%'));
    if (i < 0)
        return false;
    w.CBoxZoom->setCurrentIndex(i);
    QElapsedTimer t;
    t.start();
    return secondsUntilAnswered(t) >= 0 && designState().DesignZoom == zoom;
}

QAction* menuCommand(TFrmVelmora& w, const char* name)
{
    w.MenuSet();
    auto* a = w.comp<QAction>(QLatin1String(name));
    return a && a->isEnabled() ? a : nullptr;
}

// File > Print to the PDF printer: seconds from the command, and from the end of the job, to the
// window answering again; both negative when the page did not print (no PDF written, or a message
// shown).
struct Printed {
    double fromCommand = -1, afterJob = -1;
};
Printed printFromMenu(TFrmVelmora& w, BenchUi& ui)
{
    QFile::remove(ui.pdf);
    QAction* print = menuCommand(w, "MMenu_File_Print");
    if (!print)
        return {};
    const int boxes = ui.boxes, dialogs = ui.dialogs;
    g_watch->newJob(ui.pdf);
    const qint64 command = g_watch->clock.nsecsElapsed();
    print->trigger();
    const double s = secondsUntilAnswered(g_watch->clock);
    const bool printed = ui.dialogs == dialogs + 1 && ui.boxes == boxes && QFileInfo(ui.pdf).size() > 0;
    if (!printed || s < 0 || g_watch->jobEnd < 0)
        return {};
    return {s - double(command) / 1e9, s - double(g_watch->jobEnd) / 1e9};
}

// File > Print preview, shown and painted, then closed: seconds from closing it to the window
// answering again; negative when the preview did not show or a message was shown.
double closePreview(TFrmVelmora& w, BenchUi& ui)
{
    QAction* preview = menuCommand(w, "MMenu_File_Preview");
    if (!preview)
        return -1;
    const int boxes = ui.boxes;
    QElapsedTimer closedAt;
    bool shown = false;
    w.previewHook = [&](TFrmPreview* p) {
        QTimer::singleShot(0, p, [&, p] {
            QElapsedTimer s;
            s.start();
            shown = secondsUntilAnswered(s) >= 0 && p->isVisible();
            closedAt.start();
            p->close();
        });
    };
    preview->trigger();
    w.previewHook = nullptr;
    if (!shown || !closedAt.isValid())
        return -1;
    const double s = secondsUntilAnswered(closedAt);
    return ui.boxes == boxes ? s : -1;
}

// The median of rounds runs of fn; negative when one failed.
double medianOf(int rounds, const std::function<double()>& fn)
{
    std::vector<double> v;
    for (int i = 0; i < rounds; ++i) {
        const double s = fn();
        if (s < 0)
            return -1;
        v.push_back(s);
    }
    return bench::median(v);
}

double residentMiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = f.readAll().simplified().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : -1;
}

// The resident size once settled after a print: the window has answered, and the heap is given back
// to the system as at the end of a job. Read right after the job instead, it also holds what the
// C library keeps of the memory the repaint since has taken and freed, more or less from one run to
// the next, while the memory in use is the same.
double settledResidentMiB()
{
    HeapGiveBack();
    return residentMiB();
}

// How much the sizes after successive prints grow from the first print to the last, as the straight
// line through them that the median of the slopes between every two prints gives: memory that every
// print keeps raises each slope, while a single step (the C library's own caches filling during one
// of the first prints, sooner or later as the threads of the job happen to run) moves only the few
// slopes across it.
double growthOverPrints(const std::vector<double>& sizes)
{
    std::vector<double> slopes;
    for (size_t i = 0; i < sizes.size(); ++i)
        for (size_t j = i + 1; j < sizes.size(); ++j)
            slopes.push_back((sizes[j] - sizes[i]) / double(j - i));
    return sizes.size() < 2 ? 0 : bench::median(slopes) * double(sizes.size() - 1);
}

bool writeFile(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A page of 400 pictures, 20 x 20 on the real document's paper, from 20 different 24-megapixel
// photos (each under 20 names).
QByteArray pictureGrid(const QByteArray& real, const QStringList& photos)
{
    QByteArray s;
    for (int i = 0; i < photos.size(); ++i) {
        const double left = 10 + (i % 20) * 9.5, top = 10 + (i / 20) * 13.5;
        s += "[CT" + QByteArray::number(1000 + i).rightJustified(9, '0') + "]\r\nCtlNo=1\r\nLeft=" +
             QByteArray::number(left) + "\r\nTop=" + QByteArray::number(top) + "\r\nWidth=9\r\nHeight=12.5\r\n" +
             "Parent=DesignCtl\r\nFileName=" + photos[i].toUtf8() + "\r\n";
    }
    return hostile::extendDocument(real, s);
}

// Seconds from a command to the window answering after it; negative when it showed a message.
double timeCommand(BenchUi& ui, const std::function<void()>& command)
{
    designState().DocModified = false;
    const int boxes = ui.boxes;
    QElapsedTimer t;
    t.start();
    command();
    const double s = secondsUntilAnswered(t);
    return ui.boxes == boxes ? s : -1;
}

int pageElements(const TFrmVelmora& w) { return w.DesignCtl ? int(designChildren(w.DesignCtl).size()) : -1; }

void clickOn(QWidget* w, QPoint local)
{
    QWidget* top = w->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, w->mapTo(top, local));
}

// The picker of File > Open as the user meets it: once it shows its folder listed, the entry of the
// file is clicked and then OK. confirmed starts at the click on OK; it is left invalid when the file
// is not listed (the picker is then cancelled).
class PickerScript final : public QObject {
public:
    PickerScript(const QString& name, QElapsedTimer& confirmed) : m_name(name), m_confirmed(confirmed)
    {
        qApp->installEventFilter(this);
    }
    ~PickerScript() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* p = e->type() == QEvent::Show && !m_shown ? qobject_cast<TFrmFileGets2*>(o) : nullptr;
        if (p && p->isModal()) {
            m_shown = true;
            // Once the picker's own showing is done, from its event loop.
            QMetaObject::invokeMethod(
                this, [this, picker = QPointer<TFrmFileGets2>(p)] {
                    if (picker)
                        choose(*picker);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    void choose(TFrmFileGets2& p)
    {
        // Its start folder reached in the tree and listed whole (not timed: the user looks for the file).
        const bool ready = QTest::qWaitForWindowExposed(&p) && QTest::qWaitFor([&p] {
            QTreeWidgetItem* n = p.FolderView_Frame1->FolderView->currentItem();
            return n && !p.listing() && AddTrailingBackslash(TFolderView::nodeData(n).Path) == p.PickStartFolder;
        }, 60000);
        const QList<QListWidgetItem*> items =
            ready ? p.FileListView->findItems(m_name, Qt::MatchExactly) : QList<QListWidgetItem*>();
        if (items.isEmpty()) {
            p.reject();
            return;
        }
        QListWidget* list = p.FileListView;
        list->scrollToItem(items[0]);
        clickOn(list->viewport(), list->visualItemRect(items[0]).center());
        if (p.LblFileName->text() != m_name) {
            p.reject();
            return;
        }
        m_confirmed.start();
        clickOn(p.PnlBtnOk, p.PnlBtnOk->rect().center());
    }

    QString m_name;
    QElapsedTimer& m_confirmed;
    bool m_shown = false;
};

// File > Open of file through the program's picker: seconds from the click on its OK to the window
// answering; negative when the picker did not offer the file or a message was shown.
double openFromPicker(TFrmVelmora& w, BenchUi& ui, const QString& file)
{
    QAction* open = menuCommand(w, "MMenu_File_ControlsRead");
    if (!open)
        return -1;
    designState().DocModified = false;
    const int boxes = ui.boxes;
    QElapsedTimer confirmed;
    {
        PickerScript script(QFileInfo(file).fileName(), confirmed);
        open->trigger();
    }
    if (!confirmed.isValid())
        return -1;
    const double s = secondsUntilAnswered(confirmed);
    return ui.boxes == boxes ? s : -1;
}

// A later start of the program naming file while the window runs, as the user starts it: seconds from
// starting the process to the window answering with what it handed over; negative when the process
// did not hand it over and end, or a message was shown.
double handOverFromProcess(TFrmVelmora& w, SingleInstance& instance, BenchUi& ui, const QString& file)
{
    // The window of the round before refused hand-overs from then on as it closed (as the program
    // does when it ends); this one takes them as the program's window does.
    instance.setRefusing(false);
    ConnectHandOvers(instance, w);
    designState().DocModified = false;
    const int boxes = ui.boxes;
    QProcess later;
    later.setStandardOutputFile(QProcess::nullDevice());
    later.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer started;
    bool received = false;
    QList<QMetaObject::Connection> watching;
    const double s = secondsUntilAnswered(started, [&](const std::function<void()>& begin) {
        // After the window's own connection: the window has queued what it was handed.
        watching << QObject::connect(&instance, &SingleInstance::argumentsReceived, [&received, begin] {
            received = true;
            begin();
        });
        // A start that ended without handing anything over (it was answered before it ended, and the
        // answer's arguments are queued before its end is seen): the window is looked at as it is.
        auto ended = [&received, begin, &later] {
            QMetaObject::invokeMethod(
                &later, [&received, begin] {
                    if (!received)
                        begin();
                },
                Qt::QueuedConnection);
        };
        watching << QObject::connect(&later, &QProcess::finished, &later, ended);
        watching << QObject::connect(&later, &QProcess::errorOccurred, &later, ended);
        started.start();
        later.start(QStringLiteral(VELMORA_BIN_DIR "/Velmora"), {file});
    });
    for (const QMetaObject::Connection& c : watching)
        QObject::disconnect(c);
    // It has mostly ended already (its end seen while the window was waited for).
    const bool ended = later.state() == QProcess::NotRunning || later.waitForFinished(60000);
    if (!ended) {
        later.kill();
        later.waitForFinished();
    }
    const bool handedOver = ended && received && later.error() != QProcess::FailedToStart &&
                            later.exitStatus() == QProcess::NormalExit && later.exitCode() == 0;
    return handedOver && ui.boxes == boxes ? s : -1;
}

// 4. Large documents opened, handed over, cleared and deleted in the shown window; Select all + Delete
// last.
void documentFigures(const QByteArray& real, QTemporaryDir& tmp, SingleInstance& instance, BenchUi& ui,
                     bench::Report& report)
{
    const QString small = tmp.filePath(QStringLiteral("small.cp2"));
    const QString flat = tmp.filePath(QStringLiteral("flat-open.cp2"));
    const QString quarter = tmp.filePath(QStringLiteral("quarter-open.cp2"));
    constexpr int kLarge = 19990, kQuarter = 4990;  // with the real document's own elements
    const int realElements = [&] {
        std::unique_ptr<TFrmVelmora> w =
            writeFile(small, real) && writeFile(flat, hostile::flatElements(real, kLarge)) &&
                    writeFile(quarter, hostile::flatElements(real, kQuarter))
                ? openWindow(small, 1)
                : nullptr;
        const int n = w ? pageElements(*w) : -1;
        if (w)
            closeWindow(w);
        return n;
    }();
    const int large = realElements + kLarge;
    // The picker of File > Open starts in the folder of the documents (as after an open from there).
    WriteEnvLayoutDir(AddTrailingBackslash(tmp.path()), QString());
    // What the document takes on the command line: the window shown with it, less a plain start.
    auto shownIn = [](const QString& file, int elements) {
        QElapsedTimer t;
        t.start();
        std::unique_ptr<TFrmVelmora> w = openWindow(file, elements);
        const double s = double(t.nsecsElapsed()) / 1e9;
        if (!w)
            return -1.0;
        closeWindow(w);
        return s;
    };
    std::vector<double> withDoc, plain;
    bool ok = realElements > 0;
    for (int i = 0; i < bench::kRounds && ok; ++i) {
        withDoc.push_back(shownIn(flat, large));
        plain.push_back(shownIn(small, realElements));
        ok = withDoc.back() >= 0 && plain.back() >= 0;
    }
    const double commandLine = ok ? bench::median(withDoc) - bench::median(plain) : -1;
    std::printf("20000 elements named on the command line: shown %.3f s, a plain start %.3f s (median of %d in "
                "turns)\n",
                ok ? bench::median(withDoc) : -1, ok ? bench::median(plain) : -1, bench::kRounds);

    // Each command on its own window: fn answers the seconds (negative when it failed).
    auto rounds = [&](const QString& first, int elements, const std::function<double(TFrmVelmora&)>& fn) {
        if (!ok)
            return -1.0;
        return medianOf(bench::kRounds, [&] {
            std::unique_ptr<TFrmVelmora> w = openWindow(first, elements);
            const double s = w ? fn(*w) : -1;
            if (w)
                closeWindow(w);
            return s;
        });
    };
    const double opened = rounds(small, realElements, [&](TFrmVelmora& w) {
        const double s = openFromPicker(w, ui, flat);
        return pageElements(w) == large ? s : -1;
    });
    const double openedAgain = rounds(flat, large, [&](TFrmVelmora& w) {
        const double s = openFromPicker(w, ui, flat);
        return pageElements(w) == large ? s : -1;
    });
    const double handedOver = rounds(small, realElements, [&](TFrmVelmora& w) {
        const double s = handOverFromProcess(w, instance, ui, flat);
        return pageElements(w) == large && w.handOversWaiting() == 0 ? s : -1;
    });
    const double cleared = rounds(flat, large, [&](TFrmVelmora& w) {
        QAction* addNew = menuCommand(w, "MMenu_File_ControlsAddNew");
        const double s = addNew ? timeCommand(ui, [addNew] { addNew->trigger(); }) : -1;
        return pageElements(w) == 0 ? s : -1;
    });
    const double openedQuarter = rounds(small, realElements, [&](TFrmVelmora& w) {
        const double s = openFromPicker(w, ui, quarter);
        return pageElements(w) == realElements + kQuarter ? s : -1;
    });
    std::printf("20000 elements: File > Open %.3f s and over itself %.3f s from OK in the picker, handed over %.3f s "
                "from the later start, File > New %.3f s; 5000 elements: File > Open %.3f s\n",
                opened, openedAgain, handedOver, cleared, openedQuarter);
    auto beyond = [&](const std::string& what, double s) {
        if (s < 0 || commandLine < 0)
            report.notMeasured(what, "the window did not show the page the command leaves", "< 0.5 s");
        else
            report.seconds(what, s - commandLine, 0.5);
    };
    auto within = [&](const std::string& what, double s) {
        if (s < 0)
            report.notMeasured(what, "the window did not show the page the command leaves", "< 0.5 s");
        else
            report.seconds(what, s, 0.5);
    };
    beyond("20000 elements, File > Open over a small page: from OK in the picker to the window answering, beyond "
           "the command line's",
           opened);
    beyond("20000 elements, File > Open over itself: from OK in the picker to the window answering, beyond the "
           "command line's",
           openedAgain);
    beyond("20000 elements, handed over by a later start of the program: from its start to the window answering, "
           "beyond the command line's",
           handedOver);
    within("20000 elements, File > New: to the window answering", cleared);
    if (opened < 0 || openedQuarter < 0)
        report.notMeasured("time per element of File > Open, 20000 elements over 5000",
                           "the window did not show the page", "<= 1.5");
    else
        report.ratio("time per element of File > Open, 20000 elements over 5000",
                     (opened / large) / (openedQuarter / (realElements + kQuarter)), 1.5);
    // Last: a page that fails here takes nothing else with it.
    std::fflush(stdout);
    std::vector<double> selectAllAlone;
    const double deleted = rounds(flat, large, [&](TFrmVelmora& w) {
        // Both commands, each to the window answering.
        QAction* all = menuCommand(w, "MMenu_Edit_SelectAll");
        const double selected = all ? timeCommand(ui, [all] { all->trigger(); }) : -1;
        selectAllAlone.push_back(selected);
        QAction* del = selected < 0 ? nullptr : menuCommand(w, "MMenu_Edit_Delete");
        const double s = del ? timeCommand(ui, [del] { del->trigger(); }) : -1;
        return s >= 0 && pageElements(w) <= realElements ? selected + s : -1;
    });
    std::printf("20000 elements: Select all + Delete %.3f s (Select all alone %.3f s)\n", deleted,
                selectAllAlone.empty() ? -1.0 : bench::median(selectAllAlone));
    within("20000 elements, Select all + Delete: to the window answering", deleted);
}

} // namespace

int main(int argc, char** argv)
{
    // A profile of its own: settings that skip the first-start steps and the wizard, its own folders,
    // and no print queue of the system (the "PDF file" printer only).
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/bench-windowprint-XXXXXX"));
    const QString h = home.path();
    for (const char* d : {"config/Zunaki", "data", "runtime", "Documents"})
        QDir().mkpath(h + u'/' + QLatin1String(d));
    QFile::setPermissions(h + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(h + QStringLiteral("/config/Zunaki/Velmora.ini"), "[Env]\r\nVer7.02=1\r\nKantanDesign=1\r\n");
    qputenv("HOME", h.toUtf8());
    qputenv("XDG_CONFIG_HOME", (h + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (h + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (h + QStringLiteral("/runtime")).toUtf8());
    qputenv("CUPS_SERVER", (h + QStringLiteral("/no-scheduler.sock")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The running instance of the profile, as the program is at start: a later start of the program
    // hands what it names over to the window connected to it.
    SingleInstance instance;
    if (!instance.tryBecomePrimary()) {
        std::fprintf(stderr, "another instance of the program runs in this profile\n");
        return 2;
    }
    instance.setReady();
    BenchUi ui;
    setUiServices(&ui);
    PaintWatch watch;
    watch.clock.start();
    g_watch = &watch;
    app.installEventFilter(&watch);
    if (!LoadImageKitLibraries()) {
        std::fprintf(stderr, "the imaging module could not be loaded from %s\n", qPrintable(ImageKitModulePath()));
        return 2;
    }
    if (!printerBackend().selectPrinter(pdfPrinterName())) {
        std::fprintf(stderr, "the PDF printer is not there\n");
        return 2;
    }
    const QByteArray real = bench::readFile(QStringLiteral(VELMORA_FIXTURES_DIR "/labels.cp2"));
    if (real.isEmpty()) {
        std::fprintf(stderr, "the real document tests/fixtures/labels.cp2 cannot be read\n");
        return 2;
    }
    QTemporaryDir tmp;
    ui.pdf = tmp.filePath(QStringLiteral("page.pdf"));
    const QByteArray part = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    const bool answer = part.isEmpty() || part == "--answer", memory = part.isEmpty() || part == "--memory",
               documents = part.isEmpty() || part == "--documents";
    bench::Report report("bench_windowprint", (answer ? 5 : 0) + (memory ? 1 : 0) + (documents ? 6 : 0));

    // 1 and 2: pages of panels side by side.
    auto flatDocument = [&](int elements) {
        const QString file = tmp.filePath(QStringLiteral("flat%1.cp2").arg(elements));
        return writeFile(file, hostile::flatElements(real, elements)) ? file : QString();
    };
    struct Timed {
        double print = -1, printTotal = -1, preview = -1;
    };
    auto timeWindow = [&](int elements, int zoom, bool withPreview) {
        Timed out;
        const QString file = flatDocument(elements);
        std::unique_ptr<TFrmVelmora> w = file.isEmpty() ? nullptr : openWindow(file, elements);
        if (!w)
            return out;
        if (zoom == 100 || setZoom(*w, zoom)) {
            std::vector<double> total;
            out.print = medianOf(bench::kRounds, [&] {
                const Printed p = printFromMenu(*w, ui);
                total.push_back(p.fromCommand);
                return p.afterJob;
            });
            out.printTotal = bench::median(total);
            if (withPreview)
                out.preview = medianOf(bench::kRounds, [&] { return closePreview(*w, ui); });
        }
        closeWindow(w);
        return out;
    };
    auto figure = [&](const std::string& what, double s) {
        if (s < 0) {
            report.failed(what + ": the page did not print, or the window did not answer");
            s = 1e9;
        }
        report.seconds(what, s, 0.5);
    };
    constexpr int kLarge = 19990;  // with the real document's own elements, 20,000
    for (int zoom : {100, 50}) {
        if (!answer)
            break;
        const Timed t = timeWindow(kLarge, zoom, true);
        const std::string at = "20000 elements at " + std::to_string(zoom) + " %";
        std::printf("%s, File > Print: %.3f s from the command to the window answering\n", at.c_str(), t.printTotal);
        figure(at + ", File > Print: from the end of the job to the window answering", t.print);
        figure(at + ", print preview: from closing it to the window answering", t.preview);
    }
    std::vector<double> perElement;
    for (int n : {4990, 9990, kLarge}) {
        if (!answer)
            break;
        const Timed t = timeWindow(n, 100, false);
        std::printf("%d elements at 100 %%, File > Print: the window answering %.3f s after the job, %.3f s after the "
                    "command\n",
                    n + 10, t.print, t.printTotal);
        perElement.push_back(t.print / (n + 10));
    }
    if (answer) {
        if (std::any_of(perElement.begin(), perElement.end(), [](double v) { return v < 0; }))
            report.failed("the pages of 5000, 10000 and 20000 elements did not print");
        report.ratio("time per element to the window answering after a print, 20000 elements over 5000",
                     perElement[2] / perElement[0], 1.5);
    }
    if (!memory) {
        if (documents)
            documentFigures(real, tmp, instance, ui, report);
        return report.finish();
    }

    // 3. Memory after ten prints of 400 pictures.
    QStringList photos;
    for (int i = 0; i < 20; ++i) {
        const QString p = tmp.filePath(QStringLiteral("photo%1.jpg").arg(i));
        if (!bench::writeTestPhoto(p, 1000 + i, (1000 + i) * 37, i % 3 == 1)) {
            std::fprintf(stderr, "could not write the test photos\n");
            return 2;
        }
        photos << p;
    }
    QStringList many;
    for (int i = 0; i < 400; ++i)
        many << bench::linkCopies(photos[i % 20], tmp.filePath(QStringLiteral("grid")), 1, QStringLiteral("g%1_").arg(i))
                    .first();
    const QString gridFile = tmp.filePath(QStringLiteral("grid.cp2"));
    std::vector<double> resident;
    if (writeFile(gridFile, pictureGrid(real, many))) {
        if (std::unique_ptr<TFrmVelmora> w = openWindow(gridFile, 400)) {
            for (int i = 0; i < 10; ++i) {
                const double s = printFromMenu(*w, ui).fromCommand;
                if (s < 0)
                    break;
                resident.push_back(settledResidentMiB());
                std::printf("print %d of 400 pictures: %.2f s to the window answering, resident %.1f MiB\n", i + 1, s,
                            resident.back());
            }
            closeWindow(w);
        }
    }
    const std::string grown = "resident size growth over ten prints of 400 pictures, settled after each";
    if (resident.size() != 10)
        report.notMeasured(grown, "the page of 400 pictures did not print ten times", "< 5 MiB");
    else
        report.mebibytes(grown, growthOverPrints(resident), 5);
    if (documents)
        documentFigures(real, tmp, instance, ui, report);
    return report.finish();
}

// Later starts of the program hand their files over to the running window. Each hand-over is answered
// at once and kept; the window opens them from its event loop, one after another, only while no box
// stands, each with its own questions, and stays alive. A picture handed over lands on the paper.
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "common/messages.h"
#include "design/containers.h"
#include "design/designcontrol.h"
#include "design/elementdepth.h"
#include "handoverhelper.h"
#include "hostiledocs.h"
#include "layout/editing/creation.h"
#include "layout/page/designstate.h"
#include "layout/editing/jyougi.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/window/singleinstance.h"
#include "mainwindow/window/startup.h"
#include "mainwindow/windowfixture.h"
#include "platform/uiservices.h"
#include "testenv.h"

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray jpeg(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 85);
    return out;
}

int elementCount(QWidget* base)
{
    int n = 0;
    for (QObject* c : designChildren(base))
        n += designProps(c) ? 1 : 0;
    return n;
}

// The message boxes standing now.
QList<QMessageBox*> standingBoxes()
{
    QList<QMessageBox*> out;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(t); b && b->isVisible())
            out << b;
    return out;
}

// Clicks a button of a message box with the mouse.
void clickButton(QMessageBox* box, QMessageBox::StandardButton which)
{
    QAbstractButton* b = box->button(which);
    ASSERT_TRUE(b) << "no such button";
    QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, b->mapTo(box, b->rect().center()));
}

// The real message boxes as the user meets them: each one is seen when it shows (how many boxes stand
// with it is noted), and answered by the next step from within its own event loop, with the mouse.
class BoxAnswers : public QObject {
public:
    using Step = std::function<void(QMessageBox*)>;
    struct Seen {
        QString text;
        int standing = 0;
    };
    BoxAnswers() { qApp->installEventFilter(this); }
    ~BoxAnswers() override { qApp->removeEventFilter(this); }
    void add(Step s) { m_steps.push_back(std::move(s)); }
    bool done() const { return m_steps.empty() && m_running == 0; }
    QList<Seen> seen;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show)
            return false;
        auto* box = qobject_cast<QMessageBox*>(o);
        if (!box || m_known.contains(box))
            return false;
        m_known << box;
        int others = 0;
        for (QMessageBox* b : standingBoxes())
            others += b != box ? 1 : 0;
        seen.append({box->text(), others + 1});
        Step s = m_steps.empty() ? Step([](QMessageBox* b) { clickButton(b, QMessageBox::Ok); }) : std::move(m_steps.front());
        if (!m_steps.empty())
            m_steps.pop_front();
        ++m_running;
        QPointer<QMessageBox> bp(box);
        QMetaObject::invokeMethod(
            this,
            [this, bp, s] {
                if (bp && QTest::qWaitForWindowExposed(bp.data()))
                    s(bp.data());
                --m_running;
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    std::deque<Step> m_steps;
    QList<QPointer<QMessageBox>> m_known;
    int m_running = 0;
};

class HandOverTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(runtime.isValid());
        MainWindowTest::SetUp();
        // The window is the running instance, wired as at the program's start.
        instance = std::make_unique<SingleInstance>(runtime.path());
        ASSERT_TRUE(instance->tryBecomePrimary());
        ConnectHandOvers(*instance, *w);
        instance->setReady();
        // Real boxes, answered with the mouse.
        setUiServices(nullptr);
    }
    void TearDown() override
    {
        setUiServices(&testenv::ui());
        MainWindowTest::TearDown();
        instance.reset();
    }

    // A page of `panels` panels saved as name, the page then emptied.
    QString savedPage(const QString& name, int panels)
    {
        designState().DocModified = false;
        ControlsAddNew(*w);
        for (int i = 0; i < panels; ++i)
            PanelCtlNew(w->DesignCtl, 30 + 60 * i, 40, designElementHandlers());
        QString saved, error;
        EXPECT_TRUE(SaveLayoutTo(*w, dir.filePath(name), &saved, &error)) << error.toStdString();
        ControlsAddNew(*w);
        return saved;
    }

    // Hands each file over from a second process, each as its own later start, while the caller's
    // event loop runs; true when every one was confirmed.
    bool handOverFromAnotherProcess(const QStringList& files)
    {
        std::unique_ptr<QProcess> p(startHandOverHelper(QStringLiteral("each"), runtime.path(), files));
        const bool ended = QTest::qWaitFor([&] { return p->state() == QProcess::NotRunning; }, 120000);
        return ended && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    }

    QList<TPhoto*> photos() const { return w->DesignCtl->findChildren<TPhoto*>(Qt::FindDirectChildrenOnly); }

    QTemporaryDir dir, runtime;
    std::unique_ptr<SingleInstance> instance;
};

} // namespace

TEST_F(HandOverTest, HandOversWhileABoxStandsComeOneAtATimeAfterItAndTheWindowLives)
{
    const QString base = savedPage(QStringLiteral("base.cp2"), 2);
    const QString other = savedPage(QStringLiteral("other.cp2"), 3);
    const QString deep = dir.filePath(QStringLiteral("deep.cp2"));
    ASSERT_TRUE(writeFile(deep, hostile::deepNesting(readFile(base), kMaxElementDepth + 1)));
    const QString note = dir.filePath(QStringLiteral("note.cp2"));
    ASSERT_TRUE(writeFile(note, "just some text"));
    const QString picture = dir.filePath(QStringLiteral("picture.jpg"));
    ASSERT_TRUE(writeFile(picture, jpeg(600, 400)));
    auto* newAction = w->comp<QAction>(QStringLiteral("MMenu_File_ControlsAddNew"));
    ASSERT_TRUE(newAction);

    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        designState().DocModified = false;
        ASSERT_TRUE(ControlsRead2(*w, base));
        // A change of the page, so that File > New asks first.
        PanelCtlNew(w->DesignCtl, 300, 300, designElementHandlers());
        w->DesignChanged();

        BoxAnswers boxes;
        bool confirmed = false;
        int waitingWhileTheBoxStood = -1;
        // File > New's question stands while a later start hands over four files; then Cancel.
        boxes.add([&](QMessageBox* b) {
            confirmed = handOverFromAnotherProcess({other, deep, note, picture});
            EXPECT_TRUE(QTest::qWaitFor([&] { return w->handOversWaiting() == 4; }, 20000));
            waitingWhileTheBoxStood = w->handOversWaiting();
            clickButton(b, QMessageBox::Cancel);
        });
        // The other layout: the page is modified, so its own question comes first: No.
        boxes.add([](QMessageBox* b) { clickButton(b, QMessageBox::No); });
        // The document nested too deep, then the text that is no layout: each told on its own.
        boxes.add([](QMessageBox* b) { clickButton(b, QMessageBox::Ok); });
        boxes.add([](QMessageBox* b) { clickButton(b, QMessageBox::Ok); });
        QMenuBar* bar = w->menuBar();
        auto* menu = w->comp<QMenu>(QStringLiteral("MMenu_File"));
        ASSERT_TRUE(menu);
        QTest::mouseClick(win, Qt::LeftButton, {}, bar->mapTo(w.get(), bar->actionGeometry(menu->menuAction()).center()));
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 20000));
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, menu->actionGeometry(newAction).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.done() && w->handOversWaiting() == 0 && photos().size() == 1; },
                                    120000))
            << "boxes seen: " << boxes.seen.size() << ", hand-overs waiting: " << w->handOversWaiting();

        EXPECT_TRUE(confirmed) << "the later start did not get its answer while the box stood";
        EXPECT_EQ(waitingWhileTheBoxStood, 4);
        QStringList texts;
        for (const auto& s : boxes.seen) {
            texts << s.text;
            EXPECT_EQ(s.standing, 1) << s.text.toStdString();
        }
        EXPECT_EQ(texts, (QStringList{BuildErrMsg_E093(), BuildErrMsg_E093(), GetErrMsg_E002(), BuildErrMsg_E092()}));
        // The window lives with the other layout and the picture on it; the refused ones changed nothing.
        ASSERT_TRUE(w->isVisible());
        EXPECT_EQ(elementCount(w->DesignCtl), 4);
        EXPECT_EQ(designState().LayoutFilePath, other);
        EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" (other)")));
        EXPECT_TRUE(standingBoxes().isEmpty());
    }
}

TEST_F(HandOverTest, AHandedOverPictureLiesOnThePaperAtEveryZoom)
{
    const QString picture = dir.filePath(QStringLiteral("wide.jpg"));
    ASSERT_TRUE(writeFile(picture, jpeg(900, 600)));
    for (const char* zoom : {"50%", "75%", "100%", "125%"}) {
        SCOPED_TRACE(zoom);
        designState().DocModified = false;
        ControlsAddNew(*w);
        w->CBoxZoom->setCurrentText(QLatin1String(zoom));
        ASSERT_TRUE(handOverFromAnotherProcess({picture}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return photos().size() == 1; }, 60000));
        TPhoto* p = photos().first();
        ASSERT_TRUE(p->isVisible());
        const QRect onPaper(p->mapTo(w->PnlPaper, QPoint(0, 0)), p->size());
        EXPECT_TRUE(w->PnlPaper->rect().contains(onPaper))
            << "frame at " << onPaper.x() << "," << onPaper.y() << " size " << onPaper.width() << "x"
            << onPaper.height() << " on paper " << w->PnlPaper->width() << "x" << w->PnlPaper->height();
        // The same spot of the paper at every zoom: (310, 150) of the printable area at 100 %.
        const int z = designState().DesignZoom;
        EXPECT_LE((p->pos() - QPoint(310 * z / 100, 150 * z / 100)).manhattanLength(), 6)
            << "at " << p->x() << "," << p->y();
        // A window nothing covers shows it where the user looks: inside the visible part of the view.
        const QRect inView(p->mapTo(w->ScrollBox1->viewport(), QPoint(0, 0)), p->size());
        EXPECT_TRUE(w->ScrollBox1->viewport()->rect().intersects(inView));
    }
}

namespace {

// The window's question whether to save before closing stands while the program is started again
// with a file. The closing window never takes the file: the later start is refused until the answer.
// いいえ and はい (the page saved) close the window, and the later start becomes the running instance
// once this one has ended, to open the file in its own window; キャンセル keeps the window, which then
// takes the file and shows it.
struct CloseAnswer {
    const char* name;
    QMessageBox::StandardButton button;
    bool closes;
    bool saved;
};

class HandOverWhileClosing : public HandOverTest, public ::testing::WithParamInterface<CloseAnswer> {};

TEST_P(HandOverWhileClosing, TheFileIsNeverLost)
{
    const CloseAnswer& c = GetParam();
    const QString base = savedPage(QStringLiteral("base.cp2"), 2);
    const QString other = savedPage(QStringLiteral("other.cp2"), 3);
    designState().DocModified = false;
    ASSERT_TRUE(ControlsRead2(*w, base));
    PanelCtlNew(w->DesignCtl, 300, 300, designElementHandlers());
    w->DesignChanged();
    const QByteArray before = readFile(base);

    QSignalSpy refused(instance.get(), &SingleInstance::handOverRefused);
    std::unique_ptr<QProcess> later;
    int waitingWhileTheBoxStood = -1;
    BoxAnswers boxes;
    // The close question: the program is started again with the other layout while it stands.
    boxes.add([&](QMessageBox* b) {
        later.reset(startHandOverHelper(QStringLiteral("start"), runtime.path(), {other}));
        EXPECT_TRUE(QTest::qWaitFor([&] { return refused.count() > 0; }, 60000)) << "the later start was never answered";
        waitingWhileTheBoxStood = w->handOversWaiting();
        clickButton(b, c.button);
    });
    // Kept open: the other layout is opened over the changed page, which asks first: いいえ.
    if (!c.closes)
        boxes.add([](QMessageBox* b) { clickButton(b, QMessageBox::No); });
    // The user closes the window.
    QMetaObject::invokeMethod(w.get(), [this] { w->close(); }, Qt::QueuedConnection);

    if (c.closes) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.done() && !w->isVisible(); }, 120000))
            << "boxes seen: " << boxes.seen.size();
        ASSERT_TRUE(later);
        // The later start waits for this instance's end, then runs as the instance with the file.
        EXPECT_EQ(later->state(), QProcess::Running);
        instance.reset();
        ASSERT_TRUE(QTest::qWaitFor([&] { return later->state() == QProcess::NotRunning; }, 120000));
        EXPECT_EQ(later->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(later->exitCode(), 10) << "the later start did not become the running instance";
        EXPECT_EQ(w->handOversWaiting(), 0);
        // The page was saved or given up as answered.
        EXPECT_EQ(readFile(base) != before, c.saved);
        openWindow();
        ASSERT_TRUE(ControlsRead2(*w, base));
        EXPECT_EQ(elementCount(w->DesignCtl), c.saved ? 3 : 2);
    } else {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return boxes.done() && later && later->state() == QProcess::NotRunning && w->handOversWaiting() == 0
                         && designState().LayoutFilePath == other; },
            120000))
            << "boxes seen: " << boxes.seen.size() << ", hand-overs waiting: " << w->handOversWaiting();
        EXPECT_EQ(later->exitCode(), 0) << "the later start was not handed over";
        ASSERT_TRUE(w->isVisible());
        EXPECT_EQ(elementCount(w->DesignCtl), 3);
        EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" (other)")));
        EXPECT_EQ(readFile(base), before);
    }
    EXPECT_EQ(waitingWhileTheBoxStood, 0) << "the closing window took the hand-over";
    ASSERT_FALSE(boxes.seen.isEmpty());
    EXPECT_EQ(boxes.seen.first().text, BuildErrMsg_E019());
}

INSTANTIATE_TEST_SUITE_P(Answers, HandOverWhileClosing,
                         ::testing::Values(CloseAnswer{"No", QMessageBox::No, true, false},
                                           CloseAnswer{"YesSaved", QMessageBox::Yes, true, true},
                                           CloseAnswer{"Cancel", QMessageBox::Cancel, false, false}),
                         [](const ::testing::TestParamInfo<CloseAnswer>& info) { return std::string(info.param.name); });

// A file handed over just before the window is closed, not yet opened, was confirmed to its start:
// the window stays and shows it, and takes hand-overs again afterwards.
TEST_F(HandOverTest, AFileWaitingWhenTheCloseBeginsKeepsTheWindowToShowIt)
{
    const QString other = savedPage(QStringLiteral("other.cp2"), 3);
    designState().DocModified = false;
    w->handOver({other});
    EXPECT_FALSE(w->close());
    ASSERT_TRUE(QTest::qWaitFor([&] { return designState().LayoutFilePath == other; }, 60000));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(elementCount(w->DesignCtl), 3);
    ControlsAddNew(*w);
    ASSERT_TRUE(handOverFromAnotherProcess({other}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return designState().LayoutFilePath == other; }, 60000));
}

} // namespace

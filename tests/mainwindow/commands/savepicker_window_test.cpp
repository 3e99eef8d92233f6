// The save picker met with the real keyboard: on a private X server under a window manager, File >
// 名前を付けて保存 is clicked with the real pointer, a name is typed key by key as soon as the picker
// shows, and Enter is pressed (xdotool, from outside the program); the page is saved under that name.
// The case runs as a second process of this program on that server.
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "browse/filegets2.h"
#include "common/settings.h"
#include "layout/editing/creation.h"
#include "layout/page/designstate.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/mwsettings.h"
#include "mainwindow/windowfixture.h"
#include "privatescreen.h"
#include "testenv.h"

namespace {

// Types the keys once the save picker has the keyboard, as a user does as soon as it shows. A picker
// still open well after the keys went in is closed, so that a case whose keys went astray ends.
class PickerTypist : public QObject {
public:
    PickerTypist(privatescreen::Hands& hands, QStringList keys) : m_hands(hands), m_keys(std::move(keys))
    {
        qApp->installEventFilter(this);
    }
    ~PickerTypist() override { qApp->removeEventFilter(this); }
    bool typed = false;
    bool leftOpen = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* picker = qobject_cast<TFrmFileGets2*>(o);
        if (!typed && picker && e->type() == QEvent::WindowActivate) {
            typed = true;
            m_hands.keys(m_keys);
            QPointer<TFrmFileGets2> p(picker);
            QTimer::singleShot(std::chrono::seconds(30), this, [this, p] {
                if (p && p->isVisible()) {
                    leftOpen = true;
                    p->reject();
                }
            });
        }
        return false;
    }

private:
    privatescreen::Hands& m_hands;
    QStringList m_keys;
};

struct TypedName {
    const char* name;
    bool hasFile;  // the page was saved before: its name is offered in the picker
    const char* typed;
};

void PrintTo(const TypedName& c, std::ostream* os) { *os << c.name; }
std::string typedNameCase(const ::testing::TestParamInfo<TypedName>& i) { return std::string(i.param.name); }

const TypedName kTypedNames[] = {{"APageWithoutAFile", false, "wiz"}, {"ASavedPage", true, "zz"}};

class SavePickerOnTheScreen : public MainWindowTest, public ::testing::WithParamInterface<TypedName> {
protected:
    void SetUp() override
    {
        if (!privatescreen::onScreen())
            GTEST_SKIP() << "runs only as the second process of SavePickerUnderAWindowManager, on its X server";
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
};

TEST_P(SavePickerOnTheScreen, ANameTypedAtOnceIsSavedWithEnter)
{
    const TypedName& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteEnvLayoutSaveDir(dir.path() + u'/', mwenv::kProductKey);
    PanelCtlNew(w->DesignCtl, 40, 40, designElementHandlers());
    if (c.hasFile) {
        QString saved, error;
        ASSERT_TRUE(SaveLayoutTo(*w, dir.filePath(QStringLiteral("page.cp2")), &saved, &error)) << error.toStdString();
        w->DesignInit();
        designState().LayoutFilePath = saved;
    }
    designState().DocModified = true;
    testenv::ui().reset();

    privatescreen::Hands hands;
    QStringList keys;
    for (const char* k = c.typed; *k; ++k)
        keys << QString(QLatin1Char(*k));
    keys << QStringLiteral("Return");
    PickerTypist typist(hands, keys);
    auto* menu = w->comp<QMenu>(QStringLiteral("MMenu_File"));
    auto* saveAs = w->comp<QAction>(QStringLiteral("MMenu_File_ControlsNameUpDate"));
    ASSERT_TRUE(menu && saveAs);
    QMenuBar* bar = w->menuBar();
    ASSERT_TRUE(hands.clickAt(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).center())));
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 20000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu->windowHandle()));
    ASSERT_TRUE(saveAs->isEnabled());
    // The click runs the picker; the typist types into it, and Enter closes it.
    ASSERT_TRUE(hands.clickAt(menu->mapToGlobal(menu->actionGeometry(saveAs).center())));
    EXPECT_TRUE(typist.typed) << "the picker did not show";
    EXPECT_FALSE(typist.leftOpen) << "the picker stayed open after the name and Enter were typed";

    const QString saved = dir.filePath(QLatin1String(c.typed) + QStringLiteral(".cp2"));
    EXPECT_TRUE(QFileInfo(saved).isFile()) << QDir(dir.path()).entryList(QDir::Files).join(u' ').toStdString();
    EXPECT_EQ(designState().LayoutFilePath, saved);
    EXPECT_FALSE(designState().DocModified);
    EXPECT_TRUE(testenv::ui().boxes.isEmpty()) << testenv::ui().boxes.value(0).text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Names, SavePickerOnTheScreen, ::testing::ValuesIn(kTypedNames), typedNameCase);

// The cases above on a private X server with openbox, each as a second process of this program.
class SavePickerUnderAWindowManager : public ::testing::TestWithParam<TypedName> {};

TEST_P(SavePickerUnderAWindowManager, ANameTypedAtOnceIsSavedWithEnter)
{
    privatescreen::runInnerCase(QStringLiteral("Names/SavePickerOnTheScreen.ANameTypedAtOnceIsSavedWithEnter/") +
                                QLatin1String(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Names, SavePickerUnderAWindowManager, ::testing::ValuesIn(kTypedNames), typedNameCase);

} // namespace

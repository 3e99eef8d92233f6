#include <QCoreApplication>
#include <QDir>
#include <QLocalSocket>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <unistd.h>

#include "handoverhelper.h"
#include "mainwindow/window/singleinstance.h"
#include "testenv.h"

namespace {

QProcess* startHelper(const QString& role, const QString& folder, const QStringList& args = {})
{
    return startHandOverHelper(role, folder, args);
}

TEST(SingleInstanceHelper, Run)
{
    const QString role = qEnvironmentVariable("VELMORA_SI_ROLE");
    if (role.isEmpty())
        GTEST_SKIP() << "runs only as the second process of the single-instance tests";
    SingleInstance si(qEnvironmentVariable("VELMORA_SI_FOLDER"));
    const QStringList args = qEnvironmentVariable("VELMORA_SI_ARGS").split(u'\n', Qt::SkipEmptyParts);
    if (role == QLatin1String("second")) {
        ASSERT_FALSE(si.tryBecomePrimary());
        ASSERT_TRUE(si.sendToPrimary(args));
    } else if (role == QLatin1String("each")) {
        ASSERT_FALSE(si.tryBecomePrimary());
        for (const QString& a : args)
            ASSERT_TRUE(si.sendToPrimary({a})) << a.toStdString();
    } else if (role == QLatin1String("start")) {
        // A later start as the program makes it: 10 when it became the running instance itself
        // (and would open its own window), 0 when its arguments were handed over.
        ::_exit(si.becomePrimaryOrHandOver(args) ? 10 : 0);
    } else if (role == QLatin1String("crash")) {
        ASSERT_TRUE(si.tryBecomePrimary());
        ::_exit(3);  // ends without releasing the lock or the socket
    }
}

TEST(SingleInstance, ASecondStartHandsItsArgumentsToTheFirst)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.tryBecomePrimary());
    first.setReady();
    QSignalSpy spy(&first, &SingleInstance::argumentsReceived);
    std::unique_ptr<QProcess> second(startHelper(QStringLiteral("second"), dir.path(),
                                                 {QStringLiteral("/p/a.jpg"), QStringLiteral("relative.cp2")}));
    ASSERT_TRUE(spy.wait(60000));
    ASSERT_TRUE(second->waitForFinished(60000));
    EXPECT_EQ(second->exitCode(), 0);
    const QStringList got = spy.at(0).at(0).toStringList();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0], QStringLiteral("/p/a.jpg"));
    EXPECT_TRUE(QFileInfo(got[1]).isAbsolute());  // made absolute against the second start's folder
    EXPECT_TRUE(got[1].endsWith(QStringLiteral("/relative.cp2")));
}

TEST(SingleInstance, AHandOverWhileTheFirstIsStillStartingIsKeptUntilItIsReady)
{
    // Both started at the same moment: the second one's message arrives while the first still
    // shows its splash and lets events run, before its window can take anything.
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.tryBecomePrimary());
    QSignalSpy spy(&first, &SingleInstance::argumentsReceived);
    std::unique_ptr<QProcess> second(startHelper(QStringLiteral("second"), dir.path(), {QStringLiteral("/p/early.jpg")}));
    while (second->state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(second->exitCode(), 0);  // the first confirmed it
    EXPECT_EQ(spy.count(), 0);
    first.setReady();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toStringList(), QStringList{QStringLiteral("/p/early.jpg")});
}

TEST(SingleInstance, ALockLeftByAKilledProcessIsTakenOver)
{
    QTemporaryDir dir;
    std::unique_ptr<QProcess> crashed(startHelper(QStringLiteral("crash"), dir.path()));
    ASSERT_TRUE(crashed->waitForFinished(60000));
    EXPECT_EQ(crashed->exitCode(), 3);
    ASSERT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("velmora.lock"))));
    SingleInstance next(dir.path());
    EXPECT_TRUE(next.tryBecomePrimary());
    // Its socket works although the dead one's file was left behind.
    SingleInstance other(dir.path());
    EXPECT_FALSE(other.tryBecomePrimary());
}

TEST(SingleInstance, MalformedMessagesAreIgnored)
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    ASSERT_TRUE(first.tryBecomePrimary());
    QSignalSpy spy(&first, &SingleInstance::argumentsReceived);
    QLocalSocket s;
    s.connectToServer(first.socketPath());
    ASSERT_TRUE(s.waitForConnected(5000));
    s.write(QByteArray(64, '\xFF'));
    s.flush();
    EXPECT_FALSE(spy.wait(500));
}

// The environment of the program started by a case: offscreen, with its settings, data and runtime
// folders (the instance's lock and socket) of its own under home.
QProcessEnvironment programEnvironment(const QTemporaryDir& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* sub : {"config", "data", "runtime", "home"})
        QDir().mkpath(home.filePath(QLatin1String(sub)));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    return env;
}

TEST(SingleInstance, TheProgramEndsAtOnceWhenAnInstanceRuns)
{
    const QString bin = QStringLiteral(VELMORA_BIN_DIR "/Velmora");
    if (!QFileInfo::exists(bin))
        GTEST_SKIP() << "the Velmora program is not built";
    QTemporaryDir home;
    const QProcessEnvironment env = programEnvironment(home);
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(bin, {});
    ASSERT_TRUE(first.waitForStarted(30000));
    const QString sock = home.filePath(QStringLiteral("runtime/velmora/velmora.sock"));
    for (int i = 0; i < 600 && !QFileInfo::exists(sock); ++i)
        QThread::msleep(100);
    ASSERT_TRUE(QFileInfo::exists(sock));
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(bin, {QStringLiteral("/nowhere/x.jpg")});
    EXPECT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(30000);
}


// The program started while the running instance closes (its question whether to save stands) is
// refused; it waits for that instance's end and then runs as the instance itself, with its own window,
// instead of ending with its file lost.
TEST(SingleInstance, TheProgramStartedWhileTheInstanceClosesRunsItselfOnceThatOneHasEnded)
{
    const QString bin = QStringLiteral(VELMORA_BIN_DIR "/Velmora");
    if (!QFileInfo::exists(bin))
        GTEST_SKIP() << "the Velmora program is not built";
    QTemporaryDir home;
    const QProcessEnvironment env = programEnvironment(home);
    const QString folder = home.filePath(QStringLiteral("runtime/velmora"));

    auto closing = std::make_unique<SingleInstance>(folder);
    ASSERT_TRUE(closing->tryBecomePrimary());
    closing->setReady();
    closing->setRefusing(true);
    QSignalSpy taken(closing.get(), &SingleInstance::argumentsReceived);
    QSignalSpy refused(closing.get(), &SingleInstance::handOverRefused);
    QProcess later;
    later.setProcessEnvironment(env);
    later.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    later.start(bin, {});
    ASSERT_TRUE(later.waitForStarted(30000));
    ASSERT_TRUE(refused.wait(120000)) << "the later start was never refused";
    EXPECT_EQ(taken.count(), 0);
    // Refused, it keeps waiting instead of ending.
    EXPECT_EQ(later.state(), QProcess::Running);

    // The closing instance ends: the later start becomes the running instance and answers the next start.
    closing.reset();
    SingleInstance next(folder);
    EXPECT_TRUE(next.sendToPrimary({}, 120000)) << "the later start did not become the running instance";
    EXPECT_FALSE(next.tryBecomePrimary());
    EXPECT_EQ(later.state(), QProcess::Running);
    later.kill();
    later.waitForFinished(30000);
}

} // namespace

#pragma once
// Seams of the browsing jobs for tests: a file-system function put in for one test, and a gate at
// which such a function stops as a folder on a dead network mount does.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "browse/folderscan.h"

// Puts a seam's function in for one test and the file system's back after it.
template <class Fn>
class ScopedSeam {
public:
    ScopedSeam(void (*set)(Fn), Fn fn) : m_set(set) { m_set(std::move(fn)); }
    ~ScopedSeam() { m_set({}); }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

private:
    void (*m_set)(Fn);
};

// Jobs that reach pass() get no answer until the test opens the gate, whatever their cancel tokens
// say. Held by shared_ptr: a job may still stand at it when the test's own objects are gone.
class Gate {
public:
    static std::shared_ptr<Gate> make() { return std::make_shared<Gate>(); }
    void pass()
    {
        std::unique_lock lk(m_lock);
        ++m_entered;
        m_change.notify_all();
        m_change.wait(lk, [&] { return m_open; });
        ++m_left;
        m_change.notify_all();
    }
    // At least n jobs have reached the gate.
    bool waitEntered(int n = 1)
    {
        std::unique_lock lk(m_lock);
        return m_change.wait_for(lk, std::chrono::seconds(20), [&] { return m_entered >= n; });
    }
    int entered()
    {
        std::lock_guard g(m_lock);
        return m_entered;
    }
    // Every job that reached the gate has gone on.
    bool waitAllLeft()
    {
        std::unique_lock lk(m_lock);
        return m_change.wait_for(lk, std::chrono::seconds(20), [&] { return m_left == m_entered; });
    }
    void open()
    {
        {
            std::lock_guard g(m_lock);
            m_open = true;
        }
        m_change.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_change;
    bool m_open = false;
    int m_entered = 0;
    int m_left = 0;
};

// Waits until no background job is waiting or running, without running the GUI thread's events
// (their batches stay posted).
inline bool waitJobsDone(int ms = 20000)
{
    QElapsedTimer t;
    t.start();
    while (detachedJobsInFlight() > 0 && t.elapsed() < ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return detachedJobsInFlight() == 0;
}

// Runs this test program again, as a process of its own, with only the tests of filter and with
// envVar set: it must end normally, with its one test passed.
inline void expectChildProgramPasses(const QString& filter, const QString& envVar)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(envVar, QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    ASSERT_TRUE(p.waitForFinished(120000)) << "the program did not end";
    const QByteArray err = p.readAllStandardError();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    const QByteArray out = p.readAllStandardOutput();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

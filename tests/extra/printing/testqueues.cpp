/*
 * Starts one CupsScheduler per test process on the first call to testScheduler, with four queues
 * whose names carry the process id, and hands every later caller the same scheduler, or null with
 * the first failure's message. A global test environment deletes it after the last test.
 */
#include <QString>
#include <gtest/gtest.h>
#include <unistd.h>

#include "cupsscheduler.h"

namespace {

// Points per millimetre: 10 mm × 72 / 25.4 ≈ 28.35 pt.
constexpr double kPt = 72.0 / 25.4;

CupsScheduler* g_scheduler = nullptr;
QString g_error;
bool g_started = false;

// Stops the scheduler when every test of the program has run.
class SchedulerStop final : public ::testing::Environment {
public:
    void TearDown() override
    {
        delete g_scheduler;
        g_scheduler = nullptr;
    }
};
const auto* const g_stop = ::testing::AddGlobalTestEnvironment(new SchedulerStop);

} // namespace

QString officeQueue() { return QStringLiteral("vmtest%1").arg(getpid()); }
QString fullQueue() { return QStringLiteral("vmtest%1-full").arg(getpid()); }
QString photoQueue() { return QStringLiteral("vmtest%1-photo").arg(getpid()); }
QString shippedQueue() { return QStringLiteral("vmtest%1-shipped").arg(getpid()); }

CupsScheduler* testScheduler(QString* error)
{
    if (!g_started) {
        // Set before starting, so a failed start is not retried and later calls report the same
        // error.
        g_started = true;
        g_scheduler = new CupsScheduler;
        const double m = kPhotoMarginMm * kPt;
        if (!g_scheduler->start(officeQueue(), kOfficeLeftMm * kPt, kOfficeBottomMm * kPt, kOfficeRightMm * kPt,
                                kOfficeTopMm * kPt) ||
            !g_scheduler->addQueue(fullQueue(), 0, 0, 0, 0) || !g_scheduler->addQueue(photoQueue(), m, m, m, m, true) ||
            !g_scheduler->addShippedQueue(shippedQueue()))
            g_error = g_scheduler->error();
    }
    if (error)
        *error = g_error;
    // Null whenever any queue step failed, though the scheduler object lives on until TearDown
    // deletes it.
    return g_error.isEmpty() ? g_scheduler : nullptr;
}

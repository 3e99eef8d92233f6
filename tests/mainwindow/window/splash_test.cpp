/*
 * Checks the splash for each combination of held modifier keys: the rebuild request is on exactly
 * when both Shift and Ctrl are held, extra keys such as Alt notwithstanding, and the version label
 * and fixed size never change.
 */
#include <QLabel>
#include <gtest/gtest.h>

#include "mainwindow/window/splash.h"
#include "testenv.h"

namespace {

TEST(Splash, OnlyShiftAndCtrlTogetherAskForTheRebuild)
{
    const struct {
        Qt::KeyboardModifiers held;
        bool rebuild;
    } cases[] = {
        {Qt::NoModifier, false},
        {Qt::ShiftModifier, false},
        {Qt::ControlModifier, false},
        {Qt::ShiftModifier | Qt::ControlModifier, true},
        {Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, true},
    };
    for (const auto& c : cases) {
        testenv::ui().modifiers = c.held;
        TFrmOpenning splash;
        EXPECT_EQ(splash.shiftCtrlAtStart(), c.rebuild) << c.held.toInt();
        EXPECT_EQ(splash.LblVersion2->text(), QStringLiteral("7.02"));
        EXPECT_EQ(splash.size(), QSize(559, 362));
    }
    // The modifiers are shared test state, so they are put back for the tests that follow.
    testenv::ui().modifiers = Qt::NoModifier;
}

} // namespace

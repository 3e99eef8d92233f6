#pragma once
// The main window as a user meets it: started with a fake printer list, shown and exposed before a
// case begins, and closed at the end answering No to the question whether to save a changed page.
#include <QSize>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

#include "fakeprinterbackend.h"
#include "mainwindow/window/frmvelmora.h"
#include "testenv.h"

class MainWindowTest : public ::testing::Test {
protected:
    explicit MainWindowTest(QSize size = QSize(1400, 900)) : windowSize(size) {}

    void SetUp() override
    {
        testenv::resetUserFolders();
        openWindow();
    }
    void TearDown() override { closeWindow(); }

    // Starts the window with these options (closing the one open first) and waits until it shows.
    void openWindow(TFrmVelmora::Options options = {})
    {
        closeWindow();
        w = std::make_unique<TFrmVelmora>(std::move(options));
        w->resize(windowSize);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        ASSERT_FALSE(w->StartFailed);
        win = w->windowHandle();
        testenv::ui().reset();
    }
    void closeWindow()
    {
        if (w) {
            testenv::ui().answers = {MsgResult::No};  // a changed page is not saved
            w->close();
        }
        w.reset();
        win = nullptr;
    }

    QSize windowSize;
    FakePrinterBackend printer;
    ScopedPrinterBackend scoped{&printer};
    std::unique_ptr<TFrmVelmora> w;
    QWindow* win = nullptr;
};

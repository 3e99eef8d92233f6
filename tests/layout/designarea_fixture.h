#pragma once
// A design area as the main window builds it: the backdrop (parent of all handles), the sheet of
// paper inside it and the design base inside the paper, offset so that paper and design-base
// coordinates differ by (6, 5).
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "design/designcontrol.h"
#include "layout/document/layoutio.h"
#include "layout/page/designstate.h"
#include "common/messages.h"
#include "layout/page/selection.h"
#include "platform/textvault.h"

// The message catalogue's working copy, so that messages read as the program's own texts.
inline bool writeMessageCatalogue()
{
    QDir().mkpath(QFileInfo(messages::catalogPath()).absolutePath());
    return textvault::Write_ErrorMsg(messages::catalogPath());
}

class DesignAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LibFormDesignInit();
        ASSERT_TRUE(writeMessageCatalogue());
        backdrop = std::make_unique<QWidget>();
        backdrop->resize(900, 900);
        paper = new QWidget(backdrop.get());
        paper->setGeometry(30, 20, 800, 800);
        base = new QWidget(paper);
        base->setGeometry(6, 5, 780, 780);
        UseDesignArea(backdrop.get(), paper, base);
        std::array<std::function<void(QObject*, int, int, int)>, 8> moves;
        HandlesCreate(moves, nullptr, nullptr);
    }
    void TearDown() override
    {
        HandlesFree();
        backdrop.reset();
        LibFormDesignInit();
    }

    template <class T>
    T* element(QWidget* parent, int kind, QRect bounds, const char* name = "")
    {
        auto* e = new T(parent);
        e->CtlNo = kind;
        e->CanMoveFlg = true;
        e->setObjectName(QString::fromLatin1(name));
        ctlSetBounds(e, bounds);
        return e;
    }

    // What the writer needs to write the design base as a layout at 100 %, with a small white preview.
    LayoutSaveInput saveInput() const
    {
        LayoutSaveInput in;
        in.designCtl = base;
        in.paperOffset = base->pos();
        in.screenPpi = 96;
        in.zoom = 100;
        in.programFolder = QDir::tempPath();
        QImage preview(32, 24, QImage::Format_RGB32);
        preview.fill(Qt::white);
        in.preview = preview;
        return in;
    }

    std::unique_ptr<QWidget> backdrop;
    QWidget* paper = nullptr;
    QWidget* base = nullptr;
};

// A calendar, text, line or panel that stands inside a container has the page or tool of its own
// kind, with its controls enabled and its values, after it was dropped into a cell and after a click
// on it; a click on the container still shows the container's page.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "design/calendarctl.h"
#include "design/containers.h"
#include "design/labelcontrol.h"
#include "layout/containers/containerops.h"
#include "layout/page/designstate.h"
#include "layout/editing/jyougi.h"
#include "layout/editing/moveresize.h"
#include "layout/page/selection.h"
#include "mainwindow/designarea/drops.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/numedit.h"
#include "mainwindow/windowfixture.h"
#include "testenv.h"

namespace {

DesignState& ds() { return designState(); }

class InnerPagesTest : public MainWindowTest {
protected:
    InnerPagesTest() : MainWindowTest(QSize(1500, 950)) {}

    void dropTool(const char* tool, QPoint inWindow)
    {
        QMimeData m;
        m.setData(QLatin1String(kToolButtonMime), QByteArray(tool));
        QDragEnterEvent enter(inWindow, Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win, &enter);
        QDragMoveEvent move(inWindow, Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win, &move);
        ASSERT_TRUE(move.isAccepted()) << tool << " refused";
        QDropEvent drop(QPointF(inWindow), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(win, &drop);
    }
    void click(QPoint p)
    {
        QTest::mousePress(win, Qt::LeftButton, {}, p);
        QTest::mouseRelease(win, Qt::LeftButton, {}, p);
    }
    // The window point of an element's middle (a windowless one through its parent).
    QPoint middleOf(QObject* el)
    {
        QWidget* host = qobject_cast<QWidget*>(el) ? static_cast<QWidget*>(el) : ctlParentWidget(el);
        // A windowless element is hit where it lies inside its parent.
        const QRect b = qobject_cast<QWidget*>(el) ? QRect(QPoint(), host->size()) : ctlBounds(el).intersected(host->rect());
        w->ScrollBox1->ensureWidgetVisible(host, 10, 10);
        return host->mapTo(w.get(), b.center());
    }
    bool enabled(const char* name) const
    {
        auto* c = w->comp<QWidget>(QLatin1String(name));
        return c && c->isEnabled() && c->isVisibleTo(w.get());
    }
    int radioIndex(const char* group) const
    {
        const QList<QRadioButton*> rs = w->comp<QWidget>(QLatin1String(group))->findChildren<QRadioButton*>();
        for (int i = 0; i < rs.size(); ++i)
            if (rs[i]->isChecked())
                return i;
        return -1;
    }
    static TImageWW* picture(QWidget* frame, int no)
    {
        for (TImageWW* p : frame->findChildren<TImageWW*>())
            if (p->KomaNo == no && p->MlImageOya == frame)
                return p;
        return nullptr;
    }
    // The page or tool of an element of its own kind shows it: enabled, with its values.
    void expectOwnPage(QObject* el, int pageBefore)
    {
        ASSERT_EQ(ds().CurrentCtl.data(), el);
        const int k = ctlNoOf(el);
        if (auto* cal = qobject_cast<TImageNW*>(el)) {
            EXPECT_EQ(w->OpenSettingsPage, 3) << "the calendar page is not open";
            for (const char* n : {"RGroupType", "RGroupWeek", "RGroupYear", "CBoxTukiSuu", "EdtShiftMonth"})
                EXPECT_TRUE(enabled(n)) << n;
            EXPECT_EQ(radioIndex("RGroupType"), cal->CalendarType != 0 ? 1 : 0);
            EXPECT_EQ(radioIndex("RGroupWeek"), cal->English ? 0 : 1);
            return;
        }
        // Texts, lines and panels keep the open page; their tools show them.
        EXPECT_EQ(w->OpenSettingsPage, pageBefore) << "kind " << k << " opened another page";
        if (auto* l = qobject_cast<TLabelNW*>(el)) {
            for (const char* n : {"CBoxFontName", "CBoxFontSize", "SBtnFontBold", "SBtnAlCenter"})
                EXPECT_TRUE(enabled(n)) << n;
            EXPECT_EQ(w->comp<QComboBox>(QStringLiteral("CBoxFontName"))->currentText().toStdString(), l->Font.Name.toStdString());
            EXPECT_EQ(w->comp<QAbstractButton>(QStringLiteral("SBtnFontBold"))->isChecked(), l->Font.Bold);
        } else if (auto* line = qobject_cast<TLineNW*>(el)) {
            for (const char* n : {"PnlLineColor", "CBoxLineWidth"})
                EXPECT_TRUE(enabled(n)) << n;
            EXPECT_EQ(w->comp<QComboBox>(QStringLiteral("CBoxLineWidth"))->currentIndex(), LineWidthIndex(true, line->LineWidth));
        } else if (auto* panel = qobject_cast<TPaintBoxWW*>(el)) {
            EXPECT_TRUE(enabled("PnlBackColor"));
            EXPECT_EQ(w->comp<QWidget>(QStringLiteral("PnlBackColor"))->property("vmColor").toUInt(), panel->Color.value);
        }
        // The container's page does not stand for it.
        for (const char* n : {"EdtKomaSuuH", "EdtKomaSuuV", "CBoxKousi"})
            EXPECT_FALSE(enabled(n)) << n;
    }
};

TEST_F(InnerPagesTest, ElementsInsideAContainerShowThePageOfTheirOwnKind)
{
    TMlImageWW* frame = MlImageCtlNew(w->DesignCtl, 12, 12, designElementHandlers());
    ASSERT_TRUE(frame);
    CtlSelectOnly(frame);
    MlImageCountSet(w->DesignCtl, 2, 2);
    SelectionClear();
    ds().CurrentCtl = nullptr;
    // The frame's own page first: the page a click on an inner element must not keep standing for.
    click(middleOf(frame));
    ASSERT_EQ(ds().CurrentCtl.data(), frame);
    EXPECT_EQ(w->OpenSettingsPage, 0);

    const char* tools[] = {"BBtnCalendar", "BBtnLabel", "BBtnLineYoko", "BBtnPanel"};
    const int kinds[] = {153, 152, 154, 156};
    QList<QPointer<QObject>> made;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(tools[i]);
        TImageWW* pic = picture(frame, i);
        ASSERT_TRUE(pic);
        w->ScrollBox1->ensureWidgetVisible(pic, 10, 10);
        const int pageBefore = w->OpenSettingsPage;
        dropTool(tools[i], pic->mapTo(w.get(), QPoint(12, 12)));
        QObject* el = ds().CurrentCtl;
        ASSERT_TRUE(el);
        ASSERT_EQ(ctlNoOf(el), kinds[i]);
        expectOwnPage(el, pageBefore);
        made << el;
    }
    // Values of their own, then a click on each after a click on the paper.
    auto* cal = qobject_cast<TImageNW*>(made[0].data());
    auto* label = qobject_cast<TLabelNW*>(made[1].data());
    auto* line = qobject_cast<TLineNW*>(made[2].data());
    auto* panel = qobject_cast<TPaintBoxWW*>(made[3].data());
    ASSERT_TRUE(cal && label && line && panel);
    cal->CalendarType = cal->CalendarType != 0 ? 0 : 1;
    cal->English = !cal->English;
    label->Font.Bold = !label->Font.Bold;
    line->LineWidth = line->LineWidth == 9 ? 3 : 9;
    panel->setColor(TColor(0x3080C0));
    // A free place of the paper beside the frame.
    auto clickPaper = [&] {
        const QPoint inDesign(frame->x() + frame->width() + 40, frame->y() + frame->height() / 2 + 20);
        const QPoint inContent = w->DesignCtl->mapTo(w->ScrollBox1->widget(), inDesign);
        w->ScrollBox1->ensureVisible(inContent.x(), inContent.y(), 30, 30);
        const QPoint paper = w->DesignCtl->mapTo(w.get(), inDesign);
        ASSERT_EQ(w->childAt(paper), w->DesignCtl) << (w->childAt(paper) ? w->childAt(paper)->metaObject()->className() : "");
        click(paper);
        ASSERT_EQ(ds().CurrentCtl.data(), nullptr);
    };
    for (QObject* el : {static_cast<QObject*>(cal), static_cast<QObject*>(label), static_cast<QObject*>(line),
                        static_cast<QObject*>(panel)}) {
        SCOPED_TRACE(ctlNoOf(el));
        clickPaper();
        const int pageBefore = w->OpenSettingsPage;
        click(middleOf(el));
        expectOwnPage(el, pageBefore);
    }
    // The container itself still shows its page, enabled, with its counts.
    clickPaper();
    click(middleOf(frame));
    EXPECT_EQ(w->OpenSettingsPage, 0);
    EXPECT_TRUE(enabled("EdtKomaSuuH"));
    EXPECT_EQ(w->comp<NumUpDownEdit>(QStringLiteral("EdtKomaSuuH"))->position(), 2);
    EXPECT_EQ(w->comp<NumUpDownEdit>(QStringLiteral("EdtKomaSuuV"))->position(), 2);
}

} // namespace

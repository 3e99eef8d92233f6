// The main window as a user meets it at start: the keyboard focus, Qt's own texts in Japanese, and
// the room the side panels give to the paper view when they are collapsed.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <cmath>
#include <optional>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

#include "fakeprinterbackend.h"
#include "layout/page/designstate.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "mainwindow/window/startup.h"
#include "testenv.h"

namespace {

class WindowStartTest : public MainWindowTest {
protected:
    // The 1400 by 800 size is handed to the fixture, which resizes the window to it before it is
    // shown.
    WindowStartTest() : MainWindowTest(QSize(1400, 800)) {}

    // The first QSplitter below the centre panel's parent; unusedWidth falls back to it only when
    // that parent is not itself a splitter.
    QSplitter* splitter() const { return w->PnlCenter->parentWidget()->findChild<QSplitter*>(); }
    // Room of the three columns and the handles together: the splitter's whole width is used.
    int unusedWidth() const
    {
        QSplitter* s = qobject_cast<QSplitter*>(w->PnlCenter->parentWidget());
        if (!s)
            s = splitter();
        // Each column after the first also pays for the handle before it: columns 300, 800 and 290
        // wide with 5-pixel handles use 300 + 805 + 295 = 1400, so a 1400-wide splitter leaves 0.
        int used = 0;
        for (int i = 0; i < s->count(); ++i)
            used += s->widget(i)->width() + (i > 0 ? s->handleWidth() : 0);
        return s->width() - used;
    }

};

TEST_F(WindowStartTest, TheFocusStartsOnTheDesignAreaSoThatTypingLeavesTheZoomAlone)
{
    // The keys below go to the window, so they reach whichever widget holds the focus; had the
    // zoom box held it, "5" and Down could change the zoom.
    EXPECT_EQ(w->focusWidget(), w->DesignCtl);
    const int zoom = designState().DesignZoom;
    QTest::keyClick(w.get(), Qt::Key_5);
    QTest::keyClick(w.get(), Qt::Key_Down);
    EXPECT_EQ(designState().DesignZoom, zoom);
    // The keys must also leave the page unchanged, not only the zoom.
    EXPECT_FALSE(designState().DocModified);
}

TEST_F(WindowStartTest, CollapsedSidePanelsGiveTheirRoomToThePaperView)
{
    // Pending layout events are run first so the widths read are the ones the window settled on at
    // start.
    QCoreApplication::processEvents();
    const int centre = w->PnlCenter->width();
    const int control = w->PnlSetControl->width();
    const int exif = w->PnlSetExif->width();
    w->SBtnSetControlMainusClick();
    QCoreApplication::processEvents();
    // A collapsed panel keeps 17 pixels, so the centre gains the rest: with control 250 and centre
    // 600, the centre becomes 600 + 250 - 17 = 833.
    EXPECT_EQ(w->PnlSetControl->width(), 17);
    EXPECT_EQ(w->PnlCenter->width(), centre + control - 17);
    // Checks that the gained room went to the centre column and was not left empty in the
    // splitter.
    EXPECT_EQ(unusedWidth(), 0);
    w->FrmExifDisplay1PnlDispExifMainusClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->PnlSetExif->width(), 17);
    EXPECT_EQ(w->PnlCenter->width(), centre + control - 17 + exif - 17);
    EXPECT_EQ(unusedWidth(), 0);
    // Opening them again takes the room back.
    w->SBtnSetControlPlasClick();
    // Both panels are opened before the events run, so the widths are compared only once both have
    // taken their room back.
    w->PnlDispExifPulasClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->PnlCenter->width(), centre);
    EXPECT_EQ(unusedWidth(), 0);
}

// Relative luminance and contrast ratio of two colours, as accessibility guidelines measure them.
double luminance(const QColor& c)
{
    // Turns one sRGB channel from 0..1 into linear light: 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4,
    // about 0.214; values at or below 0.03928 are scaled by 1 / 12.92 instead.
    auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the ratio is at least 1 whatever the order: black on
    // white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(WindowStartTest, EveryControlIsReadableEnabledAndLooksDisabledWhenDisabled)
{
    struct Roles {
        QPalette::ColorRole text, back;
    };
    // Picks the palette roles the control's text and background are painted with; an editable
    // combo box draws like a line edit, any other like a button.
    auto rolesOf = [](QWidget* c) -> std::optional<Roles> {
        if (auto* combo = qobject_cast<QComboBox*>(c))
            return combo->isEditable() ? Roles{QPalette::Text, QPalette::Base} : Roles{QPalette::ButtonText, QPalette::Button};
        if (qobject_cast<QAbstractSpinBox*>(c) || qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractItemView*>(c))
            return Roles{QPalette::Text, QPalette::Base};
        if (qobject_cast<QAbstractButton*>(c))
            return Roles{QPalette::ButtonText, QPalette::Button};
        if (qobject_cast<QLabel*>(c))
            return Roles{QPalette::WindowText, QPalette::Window};
        // Widgets of any other kind are not checked at all.
        return std::nullopt;
    };
    int checked = 0;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        // Colour swatches show their colour; the page's elements and the strip's spacer draw themselves.
        if (!c->styleSheet().isEmpty() || w->DesignCtl->isAncestorOf(c) || c->objectName() == QLatin1String("Label999"))
            continue;
        const std::optional<Roles> r = rolesOf(c);
        if (!r)
            continue;
        // Counts only the controls actually checked, so the final check fails if every control was
        // skipped.
        ++checked;
        const QPalette& p = c->palette();
        const std::string name = (c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className())
                                                            : c->objectName()).toStdString();
        const QColor on = p.color(QPalette::Active, r->text), back = p.color(QPalette::Active, r->back);
        EXPECT_GE(contrast(on, back), 3.0) << name << ": enabled text " << on.name().toStdString() << " on "
                                           << back.name().toStdString();
        const QColor off = p.color(QPalette::Disabled, r->text), offBack = p.color(QPalette::Disabled, r->back);
        // The disabled pair must have less than two thirds of the enabled contrast: with enabled
        // text at 21, disabled text must stay under 14.
        EXPECT_LT(contrast(off, offBack) * 1.5, contrast(on, back))
            << name << ": disabled text " << off.name().toStdString() << " on " << offBack.name().toStdString()
            << " looks like the enabled " << on.name().toStdString() << " on " << back.name().toStdString();
    }
    EXPECT_GT(checked, 0);
}

TEST_F(WindowStartTest, AcceleratorLettersAreUniqueInEveryMenu)
{
    // With two items of one letter, the letter only moves the highlight and runs nothing.
    int menus = 0;
    for (QMenu* m : w->findChildren<QMenu*>()) {
        QHash<QChar, QString> seen;
        for (QAction* a : m->actions()) {
            const QString text = a->text();
            // Finds accelerators written as "(&X)": for "ファイル(&F)", amp points at "(" and the
            // letter is the one two places on.
            const qsizetype amp = text.indexOf(QLatin1String("(&"));
            // The size check keeps a text ending in "(&" from reading past its end.
            if (a->isSeparator() || amp < 0 || amp + 2 >= text.size())
                continue;
            // Upper-casing makes "(&f)" and "(&F)" count as the same letter.
            const QChar letter = text.at(amp + 2).toUpper();
            EXPECT_FALSE(seen.contains(letter)) << m->objectName().toStdString() << ": " << text.toStdString()
                                                << " and " << seen.value(letter).toStdString();
            seen.insert(letter, text);
        }
        // Only menus with at least one accelerator count towards the total.
        menus += seen.isEmpty() ? 0 : 1;
    }
    EXPECT_GT(menus, 8);
}

TEST(QtTexts, StandardButtonsAndQtDialogsSpeakJapanese)
{
    // Asserted, since the lookups below would only return the English source texts without the
    // installed translations.
    ASSERT_TRUE(installQtJapanese(*QCoreApplication::instance()))
        << "Qt's Japanese translations are missing: scripts/install-deps installs qt6-translations-l10n";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    // Only checks that some translation of "&Yes" exists, not its wording.
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

} // namespace

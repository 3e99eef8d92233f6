#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLabel>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include "fakeprinterbackend.h"
#include "layout/page/designstate.h"
#include "layout/editing/labeledit.h"
#include "layout/page/selection.h"
#include "mainwindow/dialogs/frmedittext.h"
#include "mainwindow/dialogs/frmsetline.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "mainwindow/window/numedit.h"
#include "mainwindow/commands/texttools.h"
#include "testenv.h"

namespace {

// Sends the event directly instead of moving the focus. The widget's focus-out handling then runs
// even when no other widget could take the focus or the window is not active.
void focusOut(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

// Types text character by character (any script) as key presses carrying the text.
void typeText(QWidget* w, const QString& text)
{
    // Each piece from splitCodePoints goes in as one press and release pair carrying that piece as
    // its text, so characters outside ASCII arrive whole.
    for (const QString& ch : splitCodePoints(text)) {
        // A single ASCII character gets its upper-case code as the key, so 'a' gives 0x41, which
        // is Qt::Key_A. Anything else, such as '日', gets Key_unknown, so the widget has to go by
        // the event's text.
        const int key = ch.size() == 1 && ch[0].unicode() < 128 ? ch[0].toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &release);
    }
}

// The label belongs to the given parent. The caption "見出し" is the text the dialog cases expect to
// find unchanged after a cancel. EditKbn true leaves the dialog's text box enabled; a case below
// sets it false and expects the box disabled.
TLabelNW* plainLabel(QWidget* parent)
{
    auto* l = new TLabelNW(parent);
    l->CtlNo = 2;
    l->Font.Name = QStringLiteral("IPAGothic");
    l->FSize = 12;
    l->ScaleFlg = true;
    l->EditKbn = true;
    l->MaxLength = 255;
    l->setGeometry(10, 10, 120, 20);
    l->setCaption(QStringLiteral("見出し"));
    return l;
}

} // namespace

// ---------------------------------------------------------------- numeric fields

class NumField : public ::testing::Test {
protected:
    // Each case starts with no beeps, tool events on and no Enter mark. The range is 0 to 20 and
    // the position is 3. apply records every value handed to the element. isKind and hasCurrent
    // read the members below, so a case can flip them partway through.
    void SetUp() override
    {
        testenv::ui().reset();
        designState().ToolEventsEnabled = true;
        designState().EnterApplied = false;
        field.setRange(0, 20);
        field.apply = [this](int v) { applied << v; };
        field.isKind = [this] { return kind; };
        field.hasCurrent = [this] { return current; };
        field.setPosition(3);
    }
    // Built directly, without a window, so only the field's own key, step and focus handling is
    // exercised.
    NumUpDownEdit field;
    // Every value the field applied, in order; a value applied twice would show up twice.
    QList<int> applied;
    // Answers for isKind and hasCurrent: whether the current element is of the field's kind, and
    // whether there is one at all.
    bool kind = true, current = true;
};

// "25" is above the top of 0..20, so Enter puts 20 into the field and applies it once. The
// focus-out afterwards must not apply 20 a second time.
TEST_F(NumField, EnterGivesTheClampedValueAndLeavingDoesNotApplyItAgain)
{
    field.edit()->clear();
    QTest::keyClicks(field.edit(), QStringLiteral("25"));
    QTest::keyClick(field.edit(), Qt::Key_Return);
    EXPECT_EQ(field.text(), QStringLiteral("20"));
    EXPECT_EQ(applied, QList<int>{20});
    EXPECT_EQ(testenv::ui().beeps, 0);  // the line-spacing field corrects silently
    focusOut(field.edit());
    EXPECT_EQ(applied, QList<int>{20});
}

// In "1a.2" only the digits stay, giving "12". The letter costs one beep. The dot costs none until
// dotBeeps is set, and then the next dot beeps (2). The paste "1,5" is refused as a whole: the
// text stays "12" and one more beep makes 3.
TEST_F(NumField, KeysOtherThanDigitsAreRefused)
{
    field.edit()->clear();
    QTest::keyClicks(field.edit(), QStringLiteral("1a.2"));
    EXPECT_EQ(field.text(), QStringLiteral("12"));
    EXPECT_EQ(testenv::ui().beeps, 1);  // "a" beeps, "." is swallowed silently
    field.dotBeeps = true;
    QTest::keyClick(field.edit(), Qt::Key_Period);
    EXPECT_EQ(testenv::ui().beeps, 2);
    QApplication::clipboard()->setText(QStringLiteral("1,5"));
    QTest::keySequence(field.edit(), QKeySequence::Paste);
    EXPECT_EQ(field.text(), QStringLiteral("12"));
    EXPECT_EQ(testenv::ui().beeps, 3);
}

// A field emptied and then left falls back to the position, 3, and applies it.
TEST_F(NumField, EmptiedFieldLeftAppliesThePosition)
{
    field.edit()->clear();
    QTest::keyClick(field.edit(), Qt::Key_Backspace);  // a key down clears the Enter mark
    focusOut(field.edit());
    EXPECT_EQ(field.text(), QStringLiteral("3"));
    EXPECT_EQ(applied, QList<int>{3});
}

// Up from 3 applies 4. At the top, 20, up applies nothing. With kind false, down beeps and applies
// nothing. With tool events off, down applies nothing even though kind is back to true.
TEST_F(NumField, StepsApplyAtOnceWithinTheRange)
{
    field.findChild<QToolButton*>(QStringLiteral("up"))->click();
    EXPECT_EQ(applied, QList<int>{4});
    field.setPosition(20);
    field.findChild<QToolButton*>(QStringLiteral("up"))->click();
    EXPECT_EQ(applied, QList<int>{4});  // already at the top
    kind = false;
    field.findChild<QToolButton*>(QStringLiteral("down"))->click();
    EXPECT_EQ(applied, QList<int>{4});
    EXPECT_EQ(testenv::ui().beeps, 1);
    designState().ToolEventsEnabled = false;
    kind = true;
    field.findChild<QToolButton*>(QStringLiteral("down"))->click();
    EXPECT_EQ(applied, QList<int>{4});
}

// With no current element, Enter applies nothing. With an element of the wrong kind, a typed digit
// beeps, and leaving the field still applies nothing.
TEST_F(NumField, WithoutACurrentElementEnterOnlyMovesOn)
{
    current = false;
    field.edit()->clear();
    QTest::keyClicks(field.edit(), QStringLiteral("7"));
    QTest::keyClick(field.edit(), Qt::Key_Return);
    EXPECT_TRUE(applied.isEmpty());
    current = true;
    kind = false;
    QTest::keyClicks(field.edit(), QStringLiteral("1"));
    EXPECT_EQ(testenv::ui().beeps, 1);
    focusOut(field.edit());
    EXPECT_TRUE(applied.isEmpty());
}

// ---------------------------------------------------------------- text box of the edit dialog

TEST(CaptionText, CommaAndLineSeparatorAreRefusedTypedOrPasted)
{
    // Traced cases. "a,b" drops the comma, giving "ab" with one beep. A '^' right after a '~' is
    // dropped: "a~^b" gives "a~b", and "^~^" gives "^~", keeping the leading '^'. Pasting "^,x~^y"
    // after "a~" drops the first '^', the comma and the last '^', giving "a~x~y" with one beep for
    // the whole paste. Full-width "、" is kept without a beep.
    testenv::ui().reset();
    const struct {
        QString typed;
        QString pasted;
        QString text;
        int beeps;
    } cases[] = {
        {QStringLiteral("a,b"), QString(), QStringLiteral("ab"), 1},
        {QStringLiteral("a~^b"), QString(), QStringLiteral("a~b"), 1},
        {QStringLiteral("^~^"), QString(), QStringLiteral("^~"), 1},
        {QStringLiteral("a~"), QStringLiteral("^,x~^y"), QStringLiteral("a~x~y"), 1},
        {QStringLiteral("日本"), QStringLiteral("語、です"), QStringLiteral("日本語、です"), 0},
    };
    for (const auto& c : cases) {
        // The reset and the fresh box on each pass keep each case's beep count and text separate
        // from the others.
        testenv::ui().reset();
        CaptionEdit e;
        typeText(&e, c.typed);
        if (!c.pasted.isEmpty()) {
            QApplication::clipboard()->setText(c.pasted);
            QTest::keySequence(&e, QKeySequence::Paste);
        }
        EXPECT_EQ(e.toPlainText(), c.text) << qPrintable(c.typed + c.pasted);
        EXPECT_EQ(testenv::ui().beeps, c.beeps) << qPrintable(c.typed + c.pasted);
    }
}

// With maxLength 5, "ab", Return and "cdef" leave "ab\ncd": the line break counts as one
// character. The 'e' and 'f' that no longer fit beep once each, making 2.
TEST(CaptionText, EnterAddsALineAndTheLengthIsLimited)
{
    testenv::ui().reset();
    CaptionEdit e;
    e.maxLength = 5;
    typeText(&e, QStringLiteral("ab"));
    QTest::keyClick(&e, Qt::Key_Return);
    typeText(&e, QStringLiteral("cdef"));
    EXPECT_EQ(e.toPlainText(), QStringLiteral("ab\ncd"));
    EXPECT_EQ(testenv::ui().beeps, 2);
}

// ---------------------------------------------------------------- text-edit dialog

class EditDialog : public ::testing::Test {
protected:
    // LibFormDesignInit runs both here and in TearDown, so each case starts and ends with it. The
    // label is a child of host and goes away with it.
    void SetUp() override
    {
        testenv::resetUserFolders();
        LibFormDesignInit();
        host.resize(400, 300);
        target = plainLabel(&host);
    }
    void TearDown() override { LibFormDesignInit(); }
    QWidget host;
    TLabelNW* target = nullptr;
};

// Each closer is tried on the same label, so the caption and the bold flag are restored at the top
// of every pass. Without that, a pass after an applying closer would start from the edited text.
// Ctrl+End and Return put the new line after the existing text. The preview follows each keystroke
// and button before anything reaches the label.
TEST_F(EditDialog, OkCopiesThePreviewAndCancelLeavesTheLabel)
{
    for (const char* closer : {"PnlOk", "PnlCancel", "close box", "Esc"}) {
        target->setCaption(QStringLiteral("見出し"));
        target->Font.Bold = false;
        TFrmEditText dlg;
        dlg.TargetLabel = target;
        dlg.show();
        auto* text = dlg.findChild<CaptionEdit*>(QStringLiteral("EdtHensyuu"));
        ASSERT_TRUE(text->isVisible());
        QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(text, Qt::Key_Return);
        typeText(text, QStringLiteral("二行目"));
        EXPECT_EQ(dlg.PreviewLabel->caption(), QStringLiteral("見出し\n二行目"));
        dlg.findChild<QToolButton*>(QStringLiteral("SBtnFontBold"))->click();
        EXPECT_TRUE(dlg.PreviewLabel->Font.Bold);
        if (QLatin1String(closer) == QLatin1String("close box")) {
            dlg.close();
        } else if (QLatin1String(closer) == QLatin1String("Esc")) {
            // The key goes where the user types: the text box has the focus.
            dlg.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
            text->setFocus();
            // The Escape key goes to the window, so Qt delivers it to the focused text box, as it
            // would for a real key press.
            QTest::keyClick(dlg.windowHandle(), Qt::Key_Escape);
            EXPECT_FALSE(dlg.isVisible());
        } else {
            dlg.findChild<QPushButton*>(QLatin1String(closer))->click();
        }
        // OK and the close box write the preview to the label and leave CancelFlg at 0. Cancel and
        // Esc leave the label as it was and set CancelFlg to 1.
        const bool applied = QLatin1String(closer) == QLatin1String("PnlOk") || QLatin1String(closer) == QLatin1String("close box");
        EXPECT_EQ(dlg.CancelFlg, applied ? 0 : 1) << closer;
        EXPECT_EQ(target->caption(), applied ? QStringLiteral("見出し\n二行目") : QStringLiteral("見出し")) << closer;
        EXPECT_EQ(target->Font.Bold, applied) << closer;
    }
}

// With EditKbn false the text box is disabled, but the style buttons still reach the label through
// OK. TateYokoKbn false shows as a checked SBtnTitleTateYoko, and the preview copies false.
TEST_F(EditDialog, ALabelWhoseTextIsFixedCanStillBeFormatted)
{
    target->EditKbn = false;
    target->TateYokoKbn = false;
    TFrmEditText dlg;
    dlg.TargetLabel = target;
    dlg.show();
    EXPECT_FALSE(dlg.findChild<CaptionEdit*>(QStringLiteral("EdtHensyuu"))->isEnabled());
    EXPECT_TRUE(dlg.findChild<QToolButton*>(QStringLiteral("SBtnTitleTateYoko"))->isChecked());
    EXPECT_FALSE(dlg.PreviewLabel->TateYokoKbn);
    dlg.findChild<QToolButton*>(QStringLiteral("SBtnFontItalic"))->click();
    dlg.findChild<QPushButton*>(QStringLiteral("PnlOk"))->click();
    EXPECT_TRUE(target->Font.Italic);
}

// The scripted font answer is IPAMincho 16 pt with underline. The dialog moves the underline into
// the label's own UnderLine field, clears it from Font, and checks the U button. The answer is
// reset at the end so it does not carry over to later cases.
TEST_F(EditDialog, AnUnderlinedFontBecomesTheLabelsOwnUnderline)
{
    QFont f(QStringLiteral("IPAMincho"));
    f.setPointSize(16);
    f.setUnderline(true);
    testenv::ui().fontAnswer = f;
    TFrmEditText dlg;
    dlg.TargetLabel = target;
    dlg.show();
    dlg.findChild<QPushButton*>(QStringLiteral("SBtnSetFont"))->click();
    EXPECT_TRUE(dlg.PreviewLabel->UnderLine);
    EXPECT_FALSE(dlg.PreviewLabel->Font.Underline);
    EXPECT_EQ(dlg.PreviewLabel->FSize, 16);
    EXPECT_EQ(dlg.PreviewLabel->Font.Name, QStringLiteral("IPAMincho"));
    EXPECT_TRUE(dlg.findChild<QToolButton*>(QStringLiteral("SBtnFontUnderLine"))->isChecked());
    testenv::ui().fontAnswer.reset();
}

// The font dialog of the text dialog offers the text colour with the face, size and style (the
// label's font carries its colour); the swatch beside B, I and U says that it colours the underline,
// and keeps to it.
class EditDialogInWindow : public MainWindowTest {};

// Two passes. In the first, no font answer is scripted, so the font dialog counts as cancelled and
// the text stays black. In the second, 0x3366CC is chosen. The underline colour 0x0000FF must stay
// untouched either way. The timer callback runs inside LabelTextEdit's modal loop, clicks through
// real mouse events and sets ran only if it gets to the end.
TEST_F(EditDialogInWindow, TheFontDialogCarriesTheTextColourAndTheSwatchTheUnderlines)
{
    TLabelNW* target = plainLabel(w->DesignCtl);
    target->Font.Color = TColor(0x000000);
    target->UnderLineColor = TColor(0x0000FF);
    QFont f(QStringLiteral("IPAGothic"));
    f.setPointSize(14);
    const struct {
        bool chosen;
        TColor text;
    } cases[] = {{false, TColor(0x000000)}, {true, TColor(0x3366CC)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen ? "a colour chosen" : "the font dialog cancelled");
        testenv::ui().reset();
        if (c.chosen) {
            testenv::ui().fontAnswer = f;
            testenv::ui().fontColorAnswer = c.text;
        }
        QString swatchHint, swatchStatus;
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TFrmEditText*>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "the text dialog is not shown";
                return;
            }
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
            auto click = [d](QWidget* b) { QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, b->mapTo(d, b->rect().center())); };
            auto* swatch = d->findChild<QWidget*>(QStringLiteral("PnlUnderLineColor"));
            swatchHint = swatch->toolTip();
            swatchStatus = swatch->statusTip();
            click(d->findChild<QPushButton*>(QStringLiteral("SBtnSetFont")));
            EXPECT_EQ(d->PreviewLabel->Font.Color, c.text);
            EXPECT_EQ(d->PreviewLabel->UnderLineColor, TColor(0x0000FF));
            click(d->findChild<QPushButton*>(QStringLiteral("PnlOk")));
            ran = true;
        });
        // LabelTextEdit returns only after the callback has closed the dialog with OK. The checks
        // that follow therefore see the values the dialog applied.
        EXPECT_EQ(LabelTextEdit(target, 96), 0);
        ASSERT_TRUE(ran);
        // The dialog names the colour it offers.
        EXPECT_FALSE(testenv::ui().fontColorCaption.isEmpty());
        EXPECT_EQ(target->Font.Color, c.text);
        EXPECT_EQ(target->UnderLineColor, TColor(0x0000FF));
        EXPECT_TRUE(swatchHint.contains(QStringLiteral("下線"))) << swatchHint.toStdString();
        EXPECT_TRUE(swatchStatus.contains(QStringLiteral("下線"))) << swatchStatus.toStdString();
    }
    // Clears the scripted answers so they do not reach later cases.
    testenv::ui().reset();
}

// The program's own font dialog: Qt's font choice with a colour swatch beneath it, named by the
// caption given; the colour chosen through the swatch comes back with the font on OK.
TEST(FontDialog, OffersTheColourBesideTheFont)
{
    // With no services installed, chooseFont shows a real dialog the callback can find and click.
    // The services are installed again before the first ASSERT, so a failing case still leaves
    // them in place.
    setUiServices(nullptr);
    const QColor want(0x33, 0x66, 0xCC);
    bool ran = false;
    QString caption;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no font dialog";
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
        EXPECT_TRUE(d->findChild<QFontDialog*>());
        auto* swatch = d->findChild<QToolButton*>(QStringLiteral("FontColor"));
        auto* buttons = d->findChild<QDialogButtonBox*>();
        if (!swatch || !buttons) {
            ADD_FAILURE() << "no colour swatch or no buttons";
            d->reject();
            return;
        }
        // The caption is read from the label whose buddy is the swatch; it must be the text handed
        // to chooseFont.
        for (QLabel* l : d->findChildren<QLabel*>())
            if (l->buddy() == swatch)
                caption = l->text();
        // Queued before the swatch is clicked. It fires inside the colour dialog's modal loop,
        // sets the colour there and presses that dialog's OK.
        QTimer::singleShot(0, [&] {
            auto* cd = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!cd) {
                ADD_FAILURE() << "the swatch opened no colour dialog";
                return;
            }
            cd->setCurrentColor(want);
            QAbstractButton* ok = cd->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            QTest::mouseClick(cd->windowHandle(), Qt::LeftButton, {}, ok->mapTo(cd, ok->rect().center()));
        });
        QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, swatch->mapTo(d, swatch->rect().center()));
        QAbstractButton* ok = buttons->button(QDialogButtonBox::Ok);
        QTest::mouseClick(d->windowHandle(), Qt::LeftButton, {}, ok->mapTo(d, ok->rect().center()));
        ran = true;
    });
    QFont f(QStringLiteral("IPAGothic"));
    f.setPointSize(12);
    TColor colour(0x000000);
    // colour is passed in and receives the colour chosen through the swatch. The returned font
    // keeps the 12 pt it was given.
    const std::optional<QFont> chosen = ui().chooseFont(f, colour, QStringLiteral("文字の色:"));
    setUiServices(&testenv::ui());
    ASSERT_TRUE(ran);
    EXPECT_EQ(caption, QStringLiteral("文字の色:"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->pointSize(), 12);
    EXPECT_EQ(colour, TColor::fromQColor(want));
}

// With a null label, LabelTextEdit returns 0 without showing a dialog. It must return at once,
// because no timer is queued yet to close a dialog.
TEST_F(EditDialog, LabelTextEditRunsTheDialogModally)
{
    EXPECT_EQ(LabelTextEdit(nullptr, 96), 0);
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<TFrmEditText*>(QApplication::activeModalWidget())) {
            d->findChild<QToolButton*>(QStringLiteral("SBtnTitleTateYoko"))->click();
            d->findChild<QPushButton*>(QStringLiteral("PnlOk"))->click();
        }
    });
    const QRect before = target->geometry();
    EXPECT_EQ(LabelTextEdit(target, 96), 0);
    EXPECT_FALSE(target->TateYokoKbn);
    // The size is at least the old one with width and height swapped. A 120×20 label becomes at
    // least 20×120, and so taller than it is wide.
    EXPECT_EQ(target->geometry().size(), QSize(before.height(), before.width()).expandedTo(target->geometry().size()));
    EXPECT_GT(target->height(), target->width());
}

// ---------------------------------------------------------------- line and size dialogs

TEST(LineDialog, OpensAtTheLinesWidthAndStoresTheChoice)
{
    testenv::resetUserFolders();
    QWidget host;
    const struct {
        int width, index;
    } cases[] = {{3, 1}, {17, 5}, {1, 0}, {4, 0}};
    for (const auto& c : cases) {
        // A new line on each pass, owned by host, because the previous pass changed its line to
        // 17.
        auto* line = new TLineNW(&host);
        line->LineWidth = c.width;
        line->LineColor = tc::Red;
        TFrmSetLine dlg;
        dlg.Line = line;
        dlg.Dpi = 96;
        dlg.show();
        EXPECT_EQ(dlg.CBoxLineW->currentIndex(), c.index) << c.width;
        EXPECT_EQ(dlg.swatchColor(), tc::Red);
        dlg.CBoxLineW->setCurrentIndex(5);
        dlg.close();  // the close box applies like OK
        EXPECT_EQ(line->LineWidth, 17);
    }
    EXPECT_EQ(LineWidthDelegate::barThickness(96, 13, true), 9);
    EXPECT_EQ(LineWidthDelegate::barThickness(96, 1, true), 1);
}

// PnlOK is spelt with a capital K in this dialog. Only OK and the close box write width 17; Cancel
// and Esc keep 3 and set CancelFlg to 1.
TEST(LineDialog, OkAndTheCloseBoxApplyCancelAndEscLeaveTheLine)
{
    testenv::resetUserFolders();
    QWidget host;
    const struct {
        const char* closer;
        bool applied;
    } cases[] = {{"PnlOK", true}, {"PnlCancel", false}, {"close box", true}, {"Esc", false}};
    for (const auto& c : cases) {
        auto* line = new TLineNW(&host);
        line->LineWidth = 3;
        line->LineColor = tc::Red;
        TFrmSetLine dlg;
        dlg.Line = line;
        dlg.Dpi = 96;
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        dlg.CBoxLineW->setCurrentIndex(5);
        if (QLatin1String(c.closer) == QLatin1String("close box")) {
            dlg.close();
        } else if (QLatin1String(c.closer) == QLatin1String("Esc")) {
            dlg.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
            dlg.CBoxLineW->setFocus();
            QTest::keyClick(dlg.windowHandle(), Qt::Key_Escape);
        } else {
            dlg.findChild<QPushButton*>(QLatin1String(c.closer))->click();
        }
        EXPECT_FALSE(dlg.isVisible()) << c.closer;
        EXPECT_EQ(dlg.CancelFlg, c.applied ? 0 : 1) << c.closer;
        EXPECT_EQ(line->LineWidth, c.applied ? 17 : 3) << c.closer;
    }
}

// CancelFlg is already 1 before the dialog is closed in any way. With the aspect fixed, choosing a
// width mode (RBtnWMin gives widthMode 1) disables RBtnHMax, and RBtnWNone enables it again. An
// emptied width field left becomes "0", and a typed 'x' beeps without changing it.
TEST(SizeDialog, AspectLockedSelectionSetsOneSideOnly)
{
    testenv::resetUserFolders();
    testenv::ui().reset();
    TFrmSetCtlSize dlg;
    dlg.FixedAspect = true;
    dlg.show();
    EXPECT_EQ(dlg.CancelFlg, 1);
    dlg.button(QStringLiteral("RBtnWMin"))->click();
    EXPECT_EQ(dlg.widthMode(), 1);
    EXPECT_EQ(dlg.heightMode(), 0);
    EXPECT_FALSE(dlg.button(QStringLiteral("RBtnHMax"))->isEnabled());
    dlg.button(QStringLiteral("RBtnWNone"))->click();
    EXPECT_TRUE(dlg.button(QStringLiteral("RBtnHMax"))->isEnabled());
    dlg.button(QStringLiteral("RBtnWidth"))->click();
    EXPECT_TRUE(dlg.EdtWidth->isEnabled());
    dlg.EdtWidth->clear();
    focusOut(dlg.EdtWidth);
    EXPECT_EQ(dlg.EdtWidth->text(), QStringLiteral("0"));
    QTest::keyClicks(dlg.EdtWidth, QStringLiteral("x"));
    EXPECT_EQ(testenv::ui().beeps, 1);
    EXPECT_EQ(dlg.EdtWidth->text(), QStringLiteral("0"));
}

// parseDots accepts an empty text as 0 and plain digits as their value. It refuses a dot anywhere
// and a number larger than an int holds. In the dialog, "1.5" makes OK beep and keep the dialog
// open with CancelFlg 1. "15" closes it with height mode 3, the mode set by RBtnHeight.
TEST(SizeDialog, DecimalDotsAreRefusedAtOk)
{
    testenv::resetUserFolders();
    testenv::ui().reset();
    const struct {
        const char* text;
        bool ok;
        int value;
    } parse[] = {{"", true, 0}, {"120", true, 120}, {"1.5", false, 0}, {".", false, 0}, {"12345678901", false, 0}};
    for (const auto& p : parse) {
        int v = -1;
        EXPECT_EQ(TFrmSetCtlSize::parseDots(QLatin1String(p.text), &v), p.ok) << p.text;
        if (p.ok) {
            EXPECT_EQ(v, p.value) << p.text;
        }
    }
    TFrmSetCtlSize dlg;
    dlg.show();
    dlg.button(QStringLiteral("RBtnHeight"))->click();
    dlg.EdtHeight->clear();
    QTest::keyClicks(dlg.EdtHeight, QStringLiteral("1.5"));
    dlg.findChild<QPushButton*>(QStringLiteral("PnlOK"))->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.CancelFlg, 1);
    EXPECT_EQ(testenv::ui().beeps, 1);
    dlg.EdtHeight->setText(QStringLiteral("15"));
    dlg.findChild<QPushButton*>(QStringLiteral("PnlOK"))->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.CancelFlg, 0);
    EXPECT_EQ(dlg.heightMode(), 3);
}

// Unlike the line dialog, the close box here cancels.
TEST(SizeDialog, CloseBoxCancels)
{
    testenv::resetUserFolders();
    TFrmSetCtlSize dlg;
    dlg.show();
    dlg.button(QStringLiteral("RBtnWMax"))->click();
    dlg.close();
    EXPECT_EQ(dlg.CancelFlg, 1);
}

// ---------------------------------------------------------------- tools of the main window

class TextToolBar : public MainWindowTest {
protected:
    // The label is made current and selected before MenuSet, so the tools load from it. The UI
    // reset comes last, so beeps made during setup do not count in the cases.
    void SetUp() override
    {
        testenv::resetUserFolders();
        openWindow();
        if (HasFatalFailure())
            return;
        int x = 40, y = 40;
        label = LabelCtlNew(w->DesignCtl, x, y, {}, 1, 255, true);
        ASSERT_TRUE(label);
        CtlSelect(label);
        designState().CurrentCtl = label;
        w->MenuSet();
        testenv::ui().reset();
    }
    // Clears the modified mark that the editing cases set before the window is torn down.
    // LibFormDesignInit runs after the base TearDown.
    void TearDown() override
    {
        designState().DocModified = false;
        MainWindowTest::TearDown();
        LibFormDesignInit();
    }
    TLabelNW* label = nullptr;
};

// The tool bar's line-spacing field clamps like the field above: "25" becomes 20. Here it writes
// Gyoukan and marks the document modified.
TEST_F(TextToolBar, LineSpacingFieldClampsOnEnter)
{
    auto* g = w->comp<NumUpDownEdit>(QStringLiteral("EdtGyoukan"));
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->isEnabled());
    g->edit()->clear();
    QTest::keyClicks(g->edit(), QStringLiteral("25"));
    QTest::keyClick(g->edit(), Qt::Key_Return);
    EXPECT_EQ(g->text(), QStringLiteral("20"));
    EXPECT_EQ(label->Gyoukan, 20);
    EXPECT_TRUE(designState().DocModified);
}

// Making no element current and then the label again, with MenuSet each time, makes the tools
// reload from the label. Loading checks the buttons without changing the label. SBtnTateYoko shows
// checked while TateYokoKbn is false.
TEST_F(TextToolBar, ToolsLoadFromTheLabelWithoutChangingIt)
{
    label->setTransparent(true);
    label->Alignment = lbl::taCenter;
    label->TateYokoKbn = false;
    designState().CurrentCtl = nullptr;
    w->MenuSet();
    designState().CurrentCtl = label;
    w->MenuSet();
    EXPECT_TRUE(w->comp<QToolButton>(QStringLiteral("SBtnTransparent"))->isChecked());
    EXPECT_TRUE(w->comp<QToolButton>(QStringLiteral("SBtnAlCenter"))->isChecked());
    EXPECT_TRUE(w->comp<QToolButton>(QStringLiteral("SBtnTateYoko"))->isChecked());
    EXPECT_TRUE(label->transparent());
    // The transparency button then applies.
    w->comp<QToolButton>(QStringLiteral("SBtnTransparent"))->click();
    EXPECT_FALSE(label->transparent());
}

TEST_F(TextToolBar, WritingDirectionAndStyleButtonsApplyToTheSelection)
{
    const QRect before = label->geometry();
    w->comp<QToolButton>(QStringLiteral("SBtnTateYoko"))->click();
    EXPECT_FALSE(label->TateYokoKbn);
    // Turning the writing direction also turns the label's rectangle, as labelTurnedRect computes
    // from the old one.
    EXPECT_EQ(label->geometry(), labelTurnedRect(before));
    w->comp<QToolButton>(QStringLiteral("SBtnFontItalic"))->click();
    EXPECT_TRUE(label->Font.Italic);
    w->comp<QToolButton>(QStringLiteral("SBtnAlRight"))->click();
    EXPECT_EQ(label->Alignment, lbl::taRightJustify);
    auto* size = w->comp<QComboBox>(QStringLiteral("CBoxFontSize"));
    size->setCurrentIndex(size->findText(QStringLiteral("24")));
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted by hand to reach the size handler.
    emit size->activated(size->currentIndex());
    EXPECT_EQ(label->FSize, 24);
}

TEST_F(TextToolBar, PanelColourWithALabelCurrentBeepsButKeepsTheSwatch)
{
    testenv::ui().colorAnswer = tc::Lime;
    // The panel tools are off without a panel; their handler still refuses a label.
    auto* panelColour = w->comp<QToolButton>(QStringLiteral("PnlBackColor"));
    EXPECT_FALSE(panelColour->isEnabled());
    // The button is disabled, so click() would do nothing. Emitting the signal reaches the
    // handler, which beeps for the label but still sets the swatch to Lime.
    emit panelColour->clicked();
    EXPECT_EQ(testenv::ui().beeps, 1);
    EXPECT_EQ(TextTools::swatchColor(w->component(QStringLiteral("PnlBackColor"))), tc::Lime);
    // Font colour through the "A" button's dialog.
    testenv::ui().colorAnswer = tc::Blue;
    w->comp<QToolButton>(QStringLiteral("SBtnFontColor2"))->click();
    EXPECT_EQ(label->Font.Color, tc::Blue);
    testenv::ui().colorAnswer.reset();
}

TEST_F(TextToolBar, FontNameWithoutACurrentElementBeeps)
{
    designState().CurrentCtl = nullptr;
    auto* names = w->comp<QComboBox>(QStringLiteral("CBoxFontName"));
    // With no current element, choosing a font name beeps.
    emit names->activated(0);
    EXPECT_EQ(testenv::ui().beeps, 1);
}

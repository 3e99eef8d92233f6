// Every dialog, wizard step and settings page at the default font, with the default texts: no label,
// button, check box or group title is cut, no two visible controls overlap, none sticks out of the
// widget that holds it, the settings pages fit their panel without a horizontal scroll bar, and window
// titles fit their window.
#include <algorithm>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "browse/filegets2.h"
#include "common/imagekit6.h"
#include "fakeprinterbackend.h"
#include "layout/page/designstate.h"
#include "mainwindow/dialogs/aboutbox.h"
#include "mainwindow/dialogs/frmedittext.h"
#include "mainwindow/dialogs/frmgetkinenbi.h"
#include "mainwindow/dialogs/frmkantandesign.h"
#include "mainwindow/dialogs/frmpreview.h"
#include "mainwindow/dialogs/frmsetline.h"
#include "mainwindow/dialogs/frmvelmoraconfig.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "imagingmodule.h"
#include "testenv.h"

namespace {

// Builds a readable path for fault messages from the widget up to, but not including, root, using
// each widget's object name or its class name when unnamed; for example an unnamed QWidget holding
// a button named BtnOk gives "QWidget/BtnOk". If root is not an ancestor, the walk runs to the
// top-level widget.
QString where(const QWidget* w, const QWidget* root)
{
    QStringList names;
    for (const QWidget* p = w; p && p != root; p = p->parentWidget())
        names.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
    return names.join(u'/');
}

// The text as drawn: "&" marks a mnemonic and is not shown, "&&" shows one "&".
QString shown(QString t, bool mnemonics)
{
    // Callers pass false for labels without a buddy, whose ampersands are drawn as typed.
    if (!mnemonics)
        return t;
    // The doubled ampersand is parked as a control character before the single ones are removed,
    // so it survives as one literal ampersand: "Save && &Close" becomes "Save & Close".
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(QChar(1), u'&');
    return t;
}

// Multi-line text is as wide as its widest line, so "ab\nabcdef" measures only "abcdef".
int widest(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    for (const QString& line : text.split(u'\n'))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// Containers whose children are their own machinery (scroll bars, tab bar and stack, spin box edit):
// their children are not laid out by us and may touch.
bool ownMachinery(const QWidget* parent)
{
    return qobject_cast<const QAbstractScrollArea*>(parent) || qobject_cast<const QTabWidget*>(parent) ||
           qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent) ||
           qobject_cast<const QStatusBar*>(parent);
}

// Children of a scroll area's viewport are scrolled content and may be larger than the viewport,
// so placeFaults skips its containment check for them.
bool isViewport(const QWidget* w)
{
    const auto* area = w->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) : nullptr;
    return area && area->viewport() == w;
}

// Compares the space each text needs under the widget's own font with the space its widget gives,
// and appends one message per shortfall. Pixmap labels and rich text are skipped because plain
// font metrics cannot measure them.
void textFaults(QWidget* w, const QWidget* root, QStringList& out)
{
    const QFontMetrics fm = w->fontMetrics();
    const QString at = where(w, root);
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (!l->pixmap().isNull() || l->text().isEmpty())
            return;
        if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
            return;
        // The label margin is taken off on all four sides, on top of the frame already removed by
        // contentsRect.
        const QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        const QString text = shown(l->text(), l->buddy() != nullptr);
        // A wrapping label breaks its lines itself, so only its height can fall short;
        // heightForWidth gives the height the text needs at the current width.
        if (l->wordWrap()) {
            const int need = l->heightForWidth(l->width());
            if (need > l->height())
                out << QStringLiteral("%1: 「%2」 needs %3 px of height, has %4").arg(at, text).arg(need).arg(l->height());
            return;
        }
        // A negative indent means the default, so it is treated as no indent.
        const int avail = cr.width() - std::max(0, l->indent());
        const int need = widest(fm, text);
        if (need > avail)
            out << QStringLiteral("%1: 「%2」 is %3 px wide, the label %4").arg(at, text).arg(need).arg(avail);
        const int lines = int(text.count(u'\n')) + 1;
        // The first line takes the full font height and each later line one line spacing, so three
        // lines need 2 × lineSpacing + height.
        const int needH = fm.lineSpacing() * (lines - 1) + fm.height();
        if (needH > cr.height())
            out << QStringLiteral("%1: 「%2」 is %3 px high, the label %4").arg(at, text).arg(needH).arg(cr.height());
        return;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        const QString text = shown(b->text(), true);
        if (text.isEmpty())
            return;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        // An icon adds its width plus 4 px of gap before the text.
        const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        int avail = 0;
        if (qobject_cast<QCheckBox*>(b)) {
            avail = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b).width();
        } else if (qobject_cast<QRadioButton*>(b)) {
            avail = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b).width();
        } else if (auto* p = qobject_cast<QPushButton*>(b)) {
            // Some styles draw a default frame around auto-default buttons, which narrows the
            // contents rectangle, so the option must carry that feature for the style to report
            // the right width.
            if (p->autoDefault() || p->isDefault())
                opt.features |= QStyleOptionButton::AutoDefaultButton;
            avail = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
        } else if (auto* t = qobject_cast<QToolButton*>(b)) {
            // An icon-only tool button draws no text, so there is nothing to cut.
            if (t->toolButtonStyle() == Qt::ToolButtonIconOnly && !t->icon().isNull())
                return;
            avail = t->width() - 2 * t->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, t);
        } else {
            // Other button kinds are not measured.
            return;
        }
        const int need = widest(fm, text) + icon;
        if (need > avail)
            out << QStringLiteral("%1: 「%2」 is %3 px wide, the button has %4").arg(at, text).arg(need).arg(avail);
        return;
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        const QString text = shown(g->title(), true);
        // 16 px is allowed for the title's margins; an empty title is never reported.
        const int need = widest(fm, text) + 16;
        if (!text.isEmpty() && need > g->width())
            out << QStringLiteral("%1: 「%2」 is %3 px wide with its margins, the group %4").arg(at, text).arg(need).arg(g->width());
    }
}

// Checks the direct children of one parent: each must lie inside the parent's rectangle, and no
// two may intersect. Windows, hidden widgets and zero-size widgets are left out.
void placeFaults(QWidget* parent, const QWidget* root, QStringList& out)
{
    if (ownMachinery(parent))
        return;
    QList<QWidget*> kids;
    for (QObject* o : parent->children()) {
        auto* k = qobject_cast<QWidget*>(o);
        if (k && !k->isWindow() && k->isVisible() && !k->geometry().isEmpty())
            kids << k;
    }
    // Each pair is tested once (j starts after i), so n children take n(n-1)/2 comparisons and
    // each overlap is reported once.
    for (int i = 0; i < kids.size(); ++i) {
        // Child geometry is in the parent's coordinates, which is why it is tested against
        // parent->rect() rather than the parent's own geometry.
        if (!isViewport(parent) && !parent->rect().contains(kids[i]->geometry()))
            out << QStringLiteral("%1 reaches outside %2").arg(where(kids[i], root), where(parent, root));
        for (int j = i + 1; j < kids.size(); ++j)
            if (kids[i]->geometry().intersects(kids[j]->geometry()))
                out << QStringLiteral("%1 overlaps %2").arg(where(kids[i], root), where(kids[j], root));
    }
}

// A text of letters only, with no Japanese: English on screen. Words the program keeps as they are
// (format and product names, units, the About box's version caption) pass, and so do paths.
bool english(const QString& text)
{
    static const QStringList kept = {QStringLiteral("Exif"), QStringLiteral("JPEG"), QStringLiteral("TIFF"),
                                     QStringLiteral("Velmora"), QStringLiteral("Version"), QStringLiteral("mm"),
                                     QStringLiteral("OK"), QStringLiteral("PDF"), QStringLiteral("A")};
    static const QRegularExpression fileName(QStringLiteral("\\.[A-Za-z0-9]{2,4}$"));
    // A slash or a short trailing extension marks a path or file name, which is never counted as
    // English.
    if (text.contains(u'/') || fileName.match(text).hasMatch())
        return false;
    // Any character outside ASCII means Japanese is present, so the text is not English.
    for (QChar c : text)
        if (c.unicode() > 0x7F)
            return false;
    // Single letters are the glyphs of format buttons (bold, italic, underline); a part of a kept
    // word is a kept word drawn in pieces (the About box's logo).
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    // The regex ignores single letters, and a word passes if it is a substring of any kept word;
    // "Exif data" is reported because "data" is in no kept word, while "Ve" alone passes as a
    // piece of "Velmora".
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString w = it.next().captured();
        if (std::none_of(kept.begin(), kept.end(), [&](const QString& k) { return k.contains(w); }))
            return true;
    }
    return false;
}

void englishFaults(QWidget* w, const QWidget* root, QStringList& out)
{
    // Widgets of any other kind leave the text empty, and english() returns false for text with no
    // words.
    QString text;
    if (auto* l = qobject_cast<QLabel*>(w))
        text = l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(w))
        text = shown(b->text(), true);
    else if (auto* g = qobject_cast<QGroupBox*>(w))
        text = shown(g->title(), true);
    if (english(text))
        out << QStringLiteral("%1 shows English: 「%2」").arg(where(w, root), text);
}

// In a window without a status bar the pop-up hint holds the long part too.
void hiddenHintFaults(QWidget* w, const QWidget* root, QStringList& out)
{
    // The status tip is trimmed before the search, so surrounding spaces in it do not cause a
    // false report.
    const QString tip = w->statusTip().trimmed();
    if (!tip.isEmpty() && !w->toolTip().contains(tip))
        out << QStringLiteral("%1: the hint 「%2」 is shown nowhere").arg(where(w, root), tip);
}

// Every fault under root as it is shown now.
QStringList faults(QWidget* root)
{
    // The root itself is checked along with all its descendants, but hidden widgets and separate
    // top-level windows below it are skipped.
    QStringList out;
    QList<QWidget*> all{root};
    all += root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisible() || (w != root && w->isWindow()))
            continue;
        textFaults(w, root, out);
        placeFaults(w, root, out);
        englishFaults(w, root, out);
    }
    if (root->isWindow()) {
        const QString title = root->windowTitle();
        // The window manager's buttons and icon take about 120 px of the title bar.
        QFont f = QApplication::font();
        f.setBold(true);
        // The bold application font is used to approximate the title bar's font.
        const int need = QFontMetrics(f).horizontalAdvance(title) + 120;
        if (need > root->width())
            out << QStringLiteral("title 「%1」 needs %2 px, the window is %3").arg(title).arg(need).arg(root->width());
    }
    return out;
}

// The three children that ask for the most width, for the message of a page that is too wide.
std::string widestChildren(QWidget* page)
{
    // Only visible children count; they are sorted by minimum size hint width, largest first, and
    // at most three are named.
    QList<QWidget*> kids = page->findChildren<QWidget*>();
    kids.removeIf([](QWidget* k) { return !k->isVisible(); });
    std::sort(kids.begin(), kids.end(), [](QWidget* a, QWidget* b) {
        return a->minimumSizeHint().width() > b->minimumSizeHint().width();
    });
    QStringList out;
    for (int i = 0; i < std::min<qsizetype>(3, kids.size()); ++i)
        out << QStringLiteral("%1 %2 px").arg(where(kids[i], page)).arg(kids[i]->minimumSizeHint().width());
    return out.join(QStringLiteral(", ")).toStdString();
}

std::string joined(const QStringList& l) { return l.join(u'\n').toStdString(); }

class TextFitTest : public MainWindowTest {
protected:
    // The main window is opened at 1200 × 800, so the settings panels are measured at that window
    // size.
    TextFitTest() : MainWindowTest(QSize(1200, 800)) {}
    void SetUp() override
    {
        testenv::resetUserFolders();
        testenv::loadImagingModule();
        // The main window makes the working copies of the default text files.
        openWindow();
    }
    void TearDown() override
    {
        // The shared design state is reset so that the document is not left marked as modified
        // when the fixture closes the main window.
        designState().DocModified = false;
        MainWindowTest::TearDown();
    }
};

struct DialogCase {
    const char* name;
    // Builds a fresh dialog for each run; the main window is passed for dialogs that read from it.
    std::function<std::unique_ptr<QWidget>(TFrmVelmora&)> make;
    // Further states to look at (tabs, steps); each returns false when there is no such state.
    std::function<bool(QWidget&, int)> state;
    bool ownStatusBar = false;  // the window shows the long hints in its status bar
};

template <class T>
std::unique_ptr<QWidget> plain(TFrmVelmora&)
{
    return std::make_unique<T>();
}

// Each entry is shown, and faults are checked in every state its state function can reach.
const DialogCase kDialogs[] = {
    {"settings dialog", plain<TFrmVelmoraConfig>,
     [](QWidget& d, int i) {
         // Each call selects tab i of the settings dialog; once i passes the tab count, the loop
         // stops.
         auto* tabs = d.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
         if (!tabs || i >= tabs->count())
             return false;
         tabs->setCurrentIndex(i);
         return true;
     }},
    {"text-edit dialog", plain<TFrmEditText>, nullptr},
    {"line dialog", plain<TFrmSetLine>, nullptr},
    {"size dialog", plain<TFrmSetCtlSize>, nullptr},
    {"anniversary dialog", plain<TFrmGetKinenbi>, nullptr},
    {"About box", plain<TFrmKVVersion>, nullptr},
    {"wizard",
     [](TFrmVelmora&) -> std::unique_ptr<QWidget> { return std::make_unique<TFrmKantanDesign>(TFrmKantanDesign::Hooks{}); },
     [](QWidget& d, int i) {
         // The wizard has pages 0 to 2, so i = 3 ends its loop.
         if (i > 2)
             return false;
         static_cast<TFrmKantanDesign&>(d).PageView(i);
         return true;
     },
     true},
    {"preview",
     [](TFrmVelmora& m) -> std::unique_ptr<QWidget> {
         TFrmVelmora* mp = &m;
         // The raw pointer is captured so that the page source is read from the main window each
         // time the preview asks for it.
         return std::make_unique<TFrmPreview>([mp] { return mp->paperSource()->page(); }, mp);
     },
     nullptr},
    {"picker",
     [](TFrmVelmora&) -> std::unique_ptr<QWidget> { return std::make_unique<TFrmFileGets2>(); },
     nullptr},
};

} // namespace

TEST_F(TextFitTest, DialogsShowEveryTextWholeAndNoControlOverAnother)
{
    for (const DialogCase& c : kDialogs) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> d = c.make(*w);
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        for (int i = 0;; ++i) {
            // Without a state function, i > 0 ends the loop after the first pass, so only the
            // dialog as opened is checked. With one, the loop runs until it returns false; the
            // wizard is checked at i = 0, 1 and 2.
            if (c.state ? !c.state(*d, i) : i > 0)
                break;
            // Pending layout and resize events are run so that the geometries reflect the state
            // just selected.
            QApplication::processEvents();
            EXPECT_EQ(joined(faults(d.get())), "") << c.name << ", state " << i;
            // A window with its own status bar shows the long hints there, so the check that
            // tooltips hold them is skipped.
            if (c.ownStatusBar)
                continue;
            QStringList hidden;
            for (QWidget* x : d->findChildren<QWidget*>())
                hiddenHintFaults(x, d.get(), hidden);
            EXPECT_EQ(joined(hidden), "") << c.name << ", state " << i;
        }
        d->close();
    }
}

TEST_F(TextFitTest, SettingsPagesFitTheirPanel)
{
    const char* const boxes[] = {"SBoxSetMlimage", "SBoxSetContact", "SBoxSetImage", "SBoxSetCalendar"};
    // The pages with two sub-pages: the header of each.
    const char* const subHeaders[][2] = {{"PnlMlImageKihon", "PnlMlImageText"}, {nullptr, nullptr}, {nullptr, nullptr},
                                         {"PnlCarendarSelect", "PnlCarendarKinenbi"}};
    // Pages 1 and 2 have null headers, so the inner loop runs once and breaks. Pages 0 and 3 click
    // each header in turn and check both of their sub-pages.
    for (int page = 0; page < 4; ++page) {
        w->openSettingsPage(page);
        for (const char* header : subHeaders[page]) {
            if (header) {
                auto* h = w->comp<QWidget>(QLatin1String(header));
                ASSERT_NE(h, nullptr) << header;
                // The click is sent through the window handle at the header's centre, mapped into
                // window coordinates, so it arrives as a real pointer press on whatever is drawn
                // there.
                QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, h->mapTo(w.get(), h->rect().center()));
            }
            QApplication::processEvents();
            auto* box = w->comp<QScrollArea>(QLatin1String(boxes[page]));
            ASSERT_NE(box, nullptr) << boxes[page];
            SCOPED_TRACE(boxes[page]);
            // A visible horizontal scroll bar means the page's minimum width exceeds the viewport;
            // the message gives both widths and the three widest children.
            EXPECT_FALSE(box->horizontalScrollBar()->isVisible())
                << boxes[page] << " needs " << box->widget()->minimumSizeHint().width() << " px, the panel gives "
                << box->viewport()->width() << "; widest: " << widestChildren(box->widget());
            EXPECT_EQ(joined(faults(box->widget())), "") << boxes[page] << (header ? header : "");
            if (!header)
                break;
        }
    }
}

// The photo-frame page keeps its ratio caption and shows the ratio in a label of its own.
TEST_F(TextFitTest, ThePhotoPageShowsTheRatioBesideItsCaption)
{
    // Page 2 is the photo-frame page, whose scroll area is SBoxSetImage.
    w->openSettingsPage(2);
    QApplication::processEvents();
    auto* caption = w->comp<QLabel>(QStringLiteral("LblPhoto_Aspect"));
    auto* ratio = w->comp<QLabel>(QStringLiteral("LblPhotoKomaLock"));
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(caption->text(), QStringLiteral("縦横比（幅÷高さ）"));
    EXPECT_EQ(ratio->text(), QStringLiteral("1.50"));
    EXPECT_TRUE(caption->isVisible());
    EXPECT_TRUE(ratio->isVisible());
    // Both labels must be visible and have geometries that do not intersect, so the ratio never
    // covers its caption.
    EXPECT_FALSE(caption->geometry().intersects(ratio->geometry()));
}

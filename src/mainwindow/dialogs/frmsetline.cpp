/*
 * Holds the line dialog, the size dialog and the width-list drawing they rely on.
 * LineSettingDialog hands the dialog a line and a resolution and runs it modally; showEvent loads
 * the captions and the line's color and width, and done writes them back when CancelFlg is 0.
 * LineWidthDelegate draws each width entry as a bar at that resolution in the dialog's current
 * color, read back through callbacks. The size dialog keeps a mode and a dot value for width and
 * height; showEvent marks it cancelled, and only accept, after checking both enabled edits, clears
 * CancelFlg.
 */
#include "mainwindow/dialogs/frmsetline.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/settings.h"
#include "layout/editing/moveresize.h"
#include "mainwindow/window/captions.h"
#include "platform/uiservices.h"
#include "platform/vclmath.h"

namespace {

// The row order matters: a row index becomes a width through LineWidthIndex(false, row), and
// showEvent maps a width back to its row with LineWidthIndex(true, width).
const char* const kWidthItems[6] = {"  1：", "  3：", "  5：", "  9：", " 13：", " 17："};

// The swatch shows the color as the button's style-sheet background, so it survives the platform
// style, with a gray frame to set off light colors.
void paintSwatch(QToolButton* b, TColor c)
{
    b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #808080; }").arg(c.toQColor().name()));
}

// Finds the buttons by object name, so both dialogs can use it; a dialog without one of the names
// simply keeps that button's text.
void readOkCancel(const captions::CaptionFile& ch, QWidget* dlg)
{
    if (auto* b = dlg->findChild<QPushButton*>(QStringLiteral("PnlOK")))
        b->setText(ch.read(QStringLiteral("ALL"), QStringLiteral("BBtnOK_Caption")));
    if (auto* b = dlg->findChild<QPushButton*>(QStringLiteral("PnlCancel")))
        b->setText(ch.read(QStringLiteral("ALL"), QStringLiteral("BBtnCancel_Caption")));
}

} // namespace

// ---------------------------------------------------------------- width list

int LineWidthDelegate::barThickness(int dpi, int width, bool halvesAway)
{
    // The dialog rounds dpi * width / 144 half away from zero; the tool bar's list multiplies and
    // divides the same way (MulDiv).
    (void)halvesAway;
    // At least one pixel high. At 96 dpi, width 3 gives 96 x 3 / 144 = 2 pixels, width 5 gives
    // 3.33, so 3, and width 1 gives 0.67, so 1.
    return std::max(1, vcl::mulDiv(dpi, width, 144));
}

// Centers the bar vertically: with an item 20 high and t = 3, the top is 10 - 1 = 9, so the bar
// covers rows 9 to 11.
int LineWidthDelegate::barTop(int itemHeight, int t, bool dark)
{
    if (dark)
        return itemHeight / 2 - std::max(1, t / 2);
    return itemHeight / 2 - (t > 1 ? t / 2 : 1);
}

void LineWidthDelegate::paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const
{
    const QRect R = opt.rect;
    const int width = LineWidthIndex(false, index.row());
    const int t = barThickness(m_dpi(), width, true);
    p->save();
    // The dark variant uses a fixed dark gray ground with white text and a white bar; otherwise
    // the palette's colors and the dialog's chosen line color.
    p->fillRect(R, m_dark ? QColor(0x40, 0x40, 0x40) : opt.palette.color(QPalette::Base));
    p->setPen(m_dark ? Qt::white : opt.palette.color(QPalette::Text));
    p->drawText(QRect(R.left() + 2, R.top() + (m_dark ? 4 : 0), 40, R.height()), Qt::AlignLeft | (m_dark ? Qt::AlignTop : Qt::AlignVCenter),
                index.data().toString());
    // The bar, 55 pixels wide, starts 35 pixels in, to the right of the number.
    p->fillRect(QRect(R.left() + 35, R.top() + barTop(R.height(), t, m_dark), 55, t), m_dark ? QColor(Qt::white) : m_color().toQColor());
    if (opt.state & QStyle::State_Selected) {
        p->setPen(m_dark ? Qt::white : Qt::black);
        p->setBrush(Qt::NoBrush);
        // The selection frame spans x + 30 to x + 94, enclosing the bar (x + 35 to x + 90) with a
        // margin.
        p->drawRect(QRect(QPoint(R.left() + 30, R.top() + 1), QPoint(R.left() + 94, R.bottom() - 1)));
    }
    p->restore();
}

// ---------------------------------------------------------------- line dialog

TFrmSetLine::TFrmSetLine(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSetLine"));
    auto* g = new QGridLayout(this);
    auto* LblLineW = new QLabel(this);
    LblLineW->setObjectName(QStringLiteral("LblLineW"));
    g->addWidget(LblLineW, 0, 0);
    CBoxLineW = new QComboBox(this);
    CBoxLineW->setObjectName(QStringLiteral("CBoxLineW"));
    for (const char* s : kWidthItems)
        CBoxLineW->addItem(QString::fromUtf8(s));
    // The callbacks read Dpi and m_color at paint time, so the bars follow a resolution set after
    // construction and each new swatch color once the list repaints.
    CBoxLineW->setItemDelegate(new LineWidthDelegate(CBoxLineW, [this] { return Dpi; }, [this] { return m_color; }, false));
    CBoxLineW->setMinimumWidth(110);
    g->addWidget(CBoxLineW, 0, 1);
    auto* LblLineColor = new QLabel(this);
    LblLineColor->setObjectName(QStringLiteral("LblLineColor"));
    g->addWidget(LblLineColor, 1, 0);
    ShpImgLine = new QToolButton(this);
    ShpImgLine->setObjectName(QStringLiteral("ShpImgLine"));
    ShpImgLine->setFixedSize(40, 20);
    g->addWidget(ShpImgLine, 1, 1);
    connect(ShpImgLine, &QToolButton::clicked, this, [this] {
        // An empty result means the color picker was cancelled; the color stays.
        if (auto c = ChooseColorWithCustomColors(m_color, this)) {
            setSwatchColor(*c);
            CBoxLineW->update();
        }
    });
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("PnlOK"));
    auto* cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("PnlCancel"));
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    g->addLayout(row, 2, 0, 1, 2);
    // OK and Cancel only close; whether done writes back depends on the CancelFlg they set first.
    connect(ok, &QPushButton::clicked, this, [this] {
        CancelFlg = 0;
        close();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        CancelFlg = 1;
        close();
    });
    // Black until showEvent copies the line's own color.
    setSwatchColor(tc::Black);
}

void TFrmSetLine::setSwatchColor(TColor c)
{
    m_color = c;
    paintSwatch(ShpImgLine, c);
}

void TFrmSetLine::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    captions::CaptionFile ch;
    // When the captions cannot be read, the error is shown but the line's values are still loaded
    // below.
    if (!ch.ok()) {
        ui().messageBox(MsgKind::Error, captions::kReadError, QString(), MsgButtons::Ok, this);
    } else {
        const QString s = QStringLiteral("FrmSetLine");
        setWindowTitle(ch.read(s, QStringLiteral("Caption")));
        findChild<QLabel*>(QStringLiteral("LblLineW"))->setText(ch.read(s, QStringLiteral("LblLineW_Caption")));
        captions::applyDialogHint(CBoxLineW, ch.read(s, QStringLiteral("CBoxLineW_Hint")));
        findChild<QLabel*>(QStringLiteral("LblLineColor"))->setText(ch.read(s, QStringLiteral("LblLineW_Hint")));
        captions::applyDialogHint(ShpImgLine, ch.read(s, QStringLiteral("SBtnColor_Hint")));
        readOkCancel(ch, this);
    }
    // Without a line the dialog shows defaults, and done writes nothing.
    if (Line) {
        setSwatchColor(Line->LineColor);
        LineWidth = Line->LineWidth;
        CBoxLineW->setCurrentIndex(LineWidthIndex(true, LineWidth));
    }
    CBoxLineW->update();
}

void TFrmSetLine::keyPressEvent(QKeyEvent* e)
{
    // Escape with no modifier sets the flag so the close that QDialog's handler starts skips the
    // write-back in done.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier)
        CancelFlg = 1;
    QDialog::keyPressEvent(e);
}

void TFrmSetLine::done(int r)
{
    // Every way of closing ends here, close() included, through reject.
    if (CancelFlg == 0 && Line) {
        // No selection (-1) counts as the first row.
        LineWidth = LineWidthIndex(false, std::max(0, CBoxLineW->currentIndex()));
        Line->LineColor = m_color;
        Line->LineWidth = LineWidth;
    }
    QDialog::done(r);
}

int LineSettingDialog(TLineNW* line, int dpi)
{
    TFrmSetLine dlg;
    dlg.Line = line;
    dlg.Dpi = dpi;
    dlg.exec();
    // 0 after OK, 1 after Cancel or Escape.
    return dlg.CancelFlg;
}

// ---------------------------------------------------------------- size dialog

namespace {
// By index, the mode numbers widthMode and heightMode return: 0 none, 1 and 2 the two limits, 3 an
// explicit value whose edit is enabled.
const char* const kWButtons[4] = {"RBtnWNone", "RBtnWMin", "RBtnWMax", "RBtnWidth"};
const char* const kHButtons[4] = {"RBtnHNone", "RBtnHMin", "RBtnHMax", "RBtnHeight"};
const char* const kWLabels[4] = {"LblWNone", "LblWMin", "LblWMax", "LblWidth"};
const char* const kHLabels[4] = {"LblHNone", "LblHMin", "LblHMax", "LblHeight"};
} // namespace

TFrmSetCtlSize::TFrmSetCtlSize(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSetCtlSize"));
    auto* v = new QVBoxLayout(this);
    for (bool w : {true, false}) {
        auto* box = new QWidget(this);
        box->setObjectName(w ? QStringLiteral("GBoxWidth") : QStringLiteral("GBoxHeight"));
        auto* g = new QGridLayout(box);
        auto* title = new QLabel(box);
        title->setObjectName(w ? QStringLiteral("LblGBoxWidth") : QStringLiteral("LblGBoxHeight"));
        g->addWidget(title, 0, 0, 1, 3);
        for (int i = 0; i < 4; ++i) {
            auto* rb = new QRadioButton(box);
            rb->setObjectName(QLatin1String(w ? kWButtons[i] : kHButtons[i]));
            // Exclusivity is kept by radioClicked, which must also uncheck and disable the other
            // group when the aspect is fixed.
            rb->setAutoExclusive(false);
            rb->setChecked(i == 0);
            auto* lb = new QLabel(box);
            lb->setObjectName(QLatin1String(w ? kWLabels[i] : kHLabels[i]));
            g->addWidget(rb, i + 1, 0);
            g->addWidget(lb, i + 1, 1);
            connect(rb, &QRadioButton::clicked, this, [this, w, i] { radioClicked(w, i); });
        }
        auto* edit = new QLineEdit(box);
        edit->setObjectName(w ? QStringLiteral("EdtWidth") : QStringLiteral("EdtHeight"));
        edit->setEnabled(false);
        edit->setFixedWidth(70);
        edit->installEventFilter(this);
        edit->setContextMenuPolicy(Qt::NoContextMenu);
        g->addWidget(edit, 4, 2);
        auto* dot = new QLabel(box);
        dot->setObjectName(w ? QStringLiteral("LblWDot") : QStringLiteral("LblHDot"));
        g->addWidget(dot, 4, 3);
        (w ? EdtWidth : EdtHeight) = edit;
        v->addWidget(box);
    }
    auto* row = new QHBoxLayout;
    auto* ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("PnlOK"));
    auto* cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("PnlCancel"));
    // Return in an edit must not press OK; the event filter moves the focus instead.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    v->addLayout(row);
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    // Cancel leaves CancelFlg at the 1 that showEvent set.
    connect(cancel, &QPushButton::clicked, this, [this] { close(); });
}

QRadioButton* TFrmSetCtlSize::button(const QString& name) const { return findChild<QRadioButton*>(name); }

int TFrmSetCtlSize::widthMode() const
{
    // Searches from 3 down; the first checked button wins, and none checked means mode 0.
    for (int i = 3; i > 0; --i)
        if (button(QLatin1String(kWButtons[i]))->isChecked())
            return i;
    return 0;
}

int TFrmSetCtlSize::heightMode() const
{
    for (int i = 3; i > 0; --i)
        if (button(QLatin1String(kHButtons[i]))->isChecked())
            return i;
    return 0;
}

bool TFrmSetCtlSize::parseDots(const QString& text, int* out)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *out = 0;
        return true;
    }
    // Nine digits at most, so toInt cannot overflow: 999999999 fits in an int.
    if (t.size() > 9)
        return false;
    // ASCII digits only, so "12.5" or "-3" is refused even though the key filter lets '.' through.
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    *out = t.toInt();
    return true;
}

void TFrmSetCtlSize::radioClicked(bool widthGroup, int mode)
{
    const char* const* own = widthGroup ? kWButtons : kHButtons;
    const char* const* other = widthGroup ? kHButtons : kWButtons;
    QLineEdit* ownEdit = widthGroup ? EdtWidth : EdtHeight;
    QLineEdit* otherEdit = widthGroup ? EdtHeight : EdtWidth;
    for (int i = 0; i < 4; ++i)
        button(QLatin1String(own[i]))->setChecked(i == mode);
    // The edit is only usable for mode 3.
    ownEdit->setEnabled(mode == 3);
    if (mode != 0) {
        // With a fixed aspect, sizing one axis forces the other to none and locks it, so only one
        // dimension is ever given.
        if (FixedAspect) {
            for (int i = 0; i < 4; ++i) {
                button(QLatin1String(other[i]))->setChecked(i == 0);
                button(QLatin1String(other[i]))->setEnabled(false);
            }
            otherEdit->setEnabled(false);
        } else {
            for (int i = 0; i < 4; ++i)
                button(QLatin1String(other[i]))->setEnabled(true);
        }
    } else if (FixedAspect) {
        for (int i = 0; i < 4; ++i)
            button(QLatin1String(other[i]))->setEnabled(true);
        otherEdit->setEnabled(button(QLatin1String(other[3]))->isChecked());
    }
}

void TFrmSetCtlSize::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    captions::CaptionFile ch;
    if (!ch.ok()) {
        ui().messageBox(MsgKind::Error, captions::kReadError, QString(), MsgButtons::Ok, this);
    } else {
        const QString s = QStringLiteral("FrmSetCtlSize");
        setWindowTitle(ch.read(s, QStringLiteral("Caption")));
        findChild<QLabel*>(QStringLiteral("LblGBoxWidth"))->setText(ch.read(s, QStringLiteral("GBoxWidth_Caption")));
        captions::applyDialogHint(findChild<QWidget*>(QStringLiteral("GBoxWidth")), ch.read(s, QStringLiteral("GBoxWidth_Hint")));
        findChild<QLabel*>(QStringLiteral("LblGBoxHeight"))->setText(ch.read(s, QStringLiteral("GBoxHeight_Caption")));
        captions::applyDialogHint(findChild<QWidget*>(QStringLiteral("GBoxHeight")), ch.read(s, QStringLiteral("GBoxHeight_Hint")));
        const char* keys[8] = {"RBtnWNone_Caption", "RBtnWMin_Caption", "RBtnWMax_Caption", "RBtnWidth_Caption",
                               "RBtnHNone_Caption", "RBtnHMin_Caption", "RBtnHMax_Caption", "RBtnHeight_Caption"};
        for (int i = 0; i < 8; ++i)
            findChild<QLabel*>(QLatin1String(i < 4 ? kWLabels[i] : kHLabels[i - 4]))->setText(ch.read(s, QLatin1String(keys[i])));
        const QString dot = ch.read(s, QStringLiteral("LblWDot_Caption"));
        findChild<QLabel*>(QStringLiteral("LblWDot"))->setText(dot);
        findChild<QLabel*>(QStringLiteral("LblHDot"))->setText(dot);
        readOkCancel(ch, this);
    }
    // Set on every show, so any close other than an accepted OK reads as cancelled.
    CancelFlg = 1;
}

void TFrmSetCtlSize::accept()
{
    // A value that is no whole number of dots is refused here, before it can reach the sizing.
    for (QLineEdit* e : {EdtWidth, EdtHeight}) {
        int v = 0;
        // Disabled edits are not checked, since their value is not used.
        if (e->isEnabled() && !parseDots(e->text(), &v)) {
            ui().beep();
            e->setFocus();
            e->selectAll();
            return;
        }
    }
    // Reached only when both enabled edits hold whole numbers.
    CancelFlg = 0;
    close();
}

void TFrmSetCtlSize::closeEvent(QCloseEvent* e)
{
    // An empty edit becomes "0", so the caller always reads a number, matching parseDots, which
    // reads empty as 0.
    for (QLineEdit* ed : {EdtWidth, EdtHeight})
        if (ed->text().isEmpty())
            ed->setText(QStringLiteral("0"));
    QDialog::closeEvent(e);
}

bool TFrmSetCtlSize::eventFilter(QObject* o, QEvent* e)
{
    auto* ed = qobject_cast<QLineEdit*>(o);
    if (ed && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Return and Enter move to the next control instead of reaching the dialog's default
        // handling.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
        // Pasting is refused outright, since the per-key check below cannot see pasted text; the
        // context menu is disabled for the same reason.
        if (k->matches(QKeySequence::Paste)) {
            ui().beep();
            return true;
        }
        switch (k->key()) {
        // Editing and navigation keys pass to the edit unchanged.
        case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Home:
        case Qt::Key_End: case Qt::Key_Tab: case Qt::Key_Backtab:
            return false;
        default: break;
        }
        const QString t = k->text();
        // Keys producing no text, such as modifiers or up and down, pass.
        if (t.isEmpty())
            return false;
        // Single digits and '.' pass; any other text beeps and is eaten.
        if (t.size() == 1 && QStringLiteral(".0123456789").contains(t[0]))
            return false;
        ui().beep();
        return true;
    }
    // An edit left empty reads "0" once it loses focus.
    if (ed && e->type() == QEvent::FocusOut && ed->text().isEmpty())
        ed->setText(QStringLiteral("0"));
    return QDialog::eventFilter(o, e);
}

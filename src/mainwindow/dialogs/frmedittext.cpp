/*
 * Provides the text-edit dialog for one label and the text box it uses. CaptionEdit sends every
 * way of inserting text (typed keys, input-method commits, paste and drop) through acceptable(),
 * which strips commas and any "~^" pair and cuts the text to maxLength. TFrmEditText builds a
 * preview TLabelNW and format buttons whose signals write straight into the preview. On first show
 * it reads captions, copies the target label into the controls with FromCtlToLabelParam and sets
 * the direction hint. done() copies the preview back onto TargetLabel unless CancelFlg is 1, and
 * LabelTextEdit runs the whole dialog and returns that flag.
 */
#include "mainwindow/dialogs/frmedittext.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/settings.h"
#include "layout/editing/labeledit.h"
#include "mainwindow/window/captions.h"
#include "mainwindow/window/frmvelmora.h"
#include "platform/uiservices.h"

namespace {

// The layout text's line separator; acceptable() keeps it from arising in the label text.
const QString kSep = QStringLiteral("~^");

// Makes a checkable 26x24 tool button, used for each toggle in the format grid.
QToolButton* toggle(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setCheckable(true);
    b->setFixedSize(26, 24);
    return b;
}

void paintSwatch(QToolButton* b, TColor c)
{
    // Shows the underline colour as the button's background, with a grey border.
    b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #808080; }").arg(c.toQColor().name()));
}

TFrmVelmora* mainWindow()
{
    // Finds the main window among the top-level widgets. It is used as the dialog's parent and as
    // the source of button hints, and is null when no such window exists.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<TFrmVelmora*>(w))
            return m;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- CaptionEdit

CaptionEdit::CaptionEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

QString CaptionEdit::acceptable(const QString& inserted)
{
    const QTextCursor c = textCursor();
    const QString all = toPlainText();
    const int selLen = c.selectionEnd() - c.selectionStart();
    const QString before = all.left(c.selectionStart());
    const QString after = all.mid(c.selectionEnd());
    QString s = inserted;
    // Line breaks are normalised to "\n" first, so a CR LF pair counts as one character against
    // maxLength.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    bool refused = false;
    if (s.contains(QLatin1Char(','))) {
        s.remove(QLatin1Char(','));
        refused = true;
    }
    // "~^" must not arise inside the insert nor where it meets the text on either side.
    for (;;) {
        // One character of context on each side is enough because the separator is two characters
        // long. The loop repeats because removing one character can bring a new pair together.
        const QString joined = before.right(1) + s + after.left(1);
        const int at = joined.indexOf(kSep);
        if (at < 0)
            break;
        refused = true;
        // sAt is where the pair starts within s, and it is -1 when the "~" is the last character
        // before the cursor. Example: before ends in "~" and s is "^ab"; joined starts "~^ab", at
        // is 0, sAt is -1, so s[0] goes and "ab" is left. With empty before and s "a~^b", at is 1,
        // sAt is 1, and s[2] goes, giving "a~b".
        const int sAt = at - int(before.right(1).size());
        // Drop the inserted character of the pair (the "^" after a "~", or the "~" before a "^").
        if (sAt + 1 >= 0 && sAt + 1 < s.size())
            s.remove(sAt + 1, 1);
        else if (sAt >= 0 && sAt < s.size())
            s.remove(sAt, 1);
        else
            break;
    }
    // The room is the limit less the text that remains after the selection is replaced. Example:
    // maxLength 255 and 250 characters with 3 selected give a room of 8, so a 10-character paste
    // is cut to 8 and beeps. A negative room cuts the text to empty.
    const int room = maxLength - (int(all.size()) - selLen);
    if (s.size() > std::max(0, room)) {
        s = s.left(std::max(0, room));
        refused = true;
    }
    // One beep covers any mix of refusals.
    if (refused)
        ui().beep();
    return s;
}

void CaptionEdit::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    // Enter inserts a newline only when the newline itself fits; acceptable() has already beeped
    // when it does not.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (acceptable(QStringLiteral("\n")).isEmpty())
            return;
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    // Paste goes through paste() so the text reaches insertFromMimeData and is filtered there.
    if (e->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    // Printable text typed without Ctrl is filtered and inserted here. Control keys, navigation
    // and Ctrl shortcuts go to the base class.
    if (!t.isEmpty() && t.at(0).isPrint() && !(e->modifiers() & Qt::ControlModifier)) {
        const QString ok = acceptable(t);
        if (!ok.isEmpty())
            insertPlainText(ok);
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void CaptionEdit::inputMethodEvent(QInputMethodEvent* e)
{
    // A committed string from the input method is filtered. When filtering changes it, a new event
    // carries the same preedit text and replacement range with the shortened commit, so
    // composition is not broken.
    if (!e->commitString().isEmpty()) {
        const QString ok = acceptable(e->commitString());
        if (ok != e->commitString()) {
            QInputMethodEvent fixed(e->preeditString(), e->attributes());
            fixed.setCommitString(ok, e->replacementStart(), e->replacementLength());
            QPlainTextEdit::inputMethodEvent(&fixed);
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(e);
}

void CaptionEdit::insertFromMimeData(const QMimeData* source)
{
    // Drops and pastes without text insert nothing.
    if (!source || !source->hasText())
        return;
    const QString ok = acceptable(source->text());
    if (!ok.isEmpty())
        insertPlainText(ok);
}

// ---------------------------------------------------------------- TFrmEditText

TFrmEditText::TFrmEditText(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmEditText"));
    auto* v = new QVBoxLayout(this);
    // The text box stays hidden until FromCtlToLabelParam has a target to fill it from.
    EdtHensyuu = new CaptionEdit(this);
    EdtHensyuu->setObjectName(QStringLiteral("EdtHensyuu"));
    EdtHensyuu->setVisible(false);
    EdtHensyuu->setFixedHeight(90);
    EdtHensyuu->setAttribute(Qt::WA_InputMethodEnabled, true);
    v->addWidget(EdtHensyuu);

    PnlBack = new QWidget(this);
    PnlBack->setObjectName(QStringLiteral("PnlBack"));
    PnlBack->setFixedSize(420, 149);
    PnlBack->setAutoFillBackground(true);
    QPalette pal = PnlBack->palette();
    pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    PnlBack->setPalette(pal);
    ensureWindowlessHost(PnlBack);
    v->addWidget(PnlBack, 0, Qt::AlignHCenter);

    // The preview is a real TLabelNW drawn at 96 dpi without scaling. Every format control writes
    // to it, and done() copies it to the target.
    PreviewLabel = new TLabelNW(PnlBack);
    PreviewLabel->setObjectName(QStringLiteral("PreviewLabel"));
    PreviewLabel->AutoSize = false;
    PreviewLabel->FrameKbn = false;
    PreviewLabel->TateVisible = PreviewLabel->YokoVisible = true;
    PreviewLabel->ScaleFlg = false;
    PreviewLabel->setCanvasDpi(96);
    PreviewLabel->setGeometry(10, 10, PnlBack->width() - 20, PnlBack->height() - 20);

    auto* font = new QWidget(this);
    font->setObjectName(QStringLiteral("GBoxFont"));
    auto* g = new QGridLayout(font);
    auto* LblFont = new QLabel(font);
    LblFont->setObjectName(QStringLiteral("LblFont"));
    g->addWidget(LblFont, 0, 0, 1, 8);
    auto* al = new QButtonGroup(this);
    auto* tl = new QButtonGroup(this);
    int col = 0;
    // Each entry gives a button's object name, its symbol, its exclusive group and the alignment
    // or layout value it selects; the buttons fill columns 0 to 5 of row 1.
    for (const auto& [name, text, group, value] :
         {std::tuple{"SBtnAlLeft", "⇤", al, lbl::taLeftJustify}, {"SBtnAlCenter", "☰", al, lbl::taCenter},
          {"SBtnAlRight", "⇥", al, lbl::taRightJustify}, {"SBtnTlTop", "⊤", tl, lbl::tlTop},
          {"SBtnTlCenter", "⊝", tl, lbl::tlCenter}, {"SBtntlBottom", "⊥", tl, lbl::tlBottom}}) {
        QToolButton* b = toggle(font, QLatin1String(name), QString::fromUtf8(text));
        // Renamed so that lookups of "SBtntlCenter" in FromCtlToLabelParam and readCaptions find
        // this button.
        if (QLatin1String(name) == QLatin1String("SBtnTlCenter"))
            b->setObjectName(QStringLiteral("SBtntlCenter"));
        group->addButton(b);
        g->addWidget(b, 1, col++);
        const bool isAlign = group == al;
        const int v = value;
        // Only the button pressed down acts, since an exclusive group also sends toggled(false)
        // for the one released. While m_filling is set the preview is left alone, because
        // FromCtlToLabelParam sets it directly.
        connect(b, &QToolButton::toggled, this, [this, isAlign, v](bool down) {
            if (!down || m_filling)
                return;
            if (isAlign)
                PreviewLabel->setAlignment(v);
            else
                PreviewLabel->setLayout(v);
        });
    }
    al->setExclusive(true);
    tl->setExclusive(true);
    // Checked means horizontal: tateYokoChanged sets TateYokoKbn to the opposite of the checked
    // state.
    SBtnTitleTateYoko = toggle(font, QStringLiteral("SBtnTitleTateYoko"), QStringLiteral("⇅"));
    g->addWidget(SBtnTitleTateYoko, 1, col++);
    connect(SBtnTitleTateYoko, &QToolButton::toggled, this, [this] { tateYokoChanged(); });

    SBtnFontBold = toggle(font, QStringLiteral("SBtnFontBold"), QStringLiteral("B"));
    SBtnFontItalic = toggle(font, QStringLiteral("SBtnFontItalic"), QStringLiteral("I"));
    SBtnFontUnderLine = toggle(font, QStringLiteral("SBtnFontUnderLine"), QStringLiteral("U"));
    int c2 = 0;
    for (QToolButton* b : {SBtnFontBold, SBtnFontItalic, SBtnFontUnderLine})
        g->addWidget(b, 2, c2++);
    connect(SBtnFontBold, &QToolButton::toggled, this, [this](bool on) {
        PreviewLabel->Font.Bold = on;
        PreviewLabel->update();
    });
    connect(SBtnFontItalic, &QToolButton::toggled, this, [this](bool on) {
        PreviewLabel->Font.Italic = on;
        PreviewLabel->update();
    });
    connect(SBtnFontUnderLine, &QToolButton::toggled, this, [this](bool on) {
        PreviewLabel->UnderLine = on;
        PreviewLabel->update();
    });
    PnlUnderLineColor = new QToolButton(font);
    PnlUnderLineColor->setObjectName(QStringLiteral("PnlUnderLineColor"));
    PnlUnderLineColor->setFixedSize(22, 18);
    g->addWidget(PnlUnderLineColor, 2, c2++);
    auto* SBtnUnderLineColor = new QToolButton(font);
    SBtnUnderLineColor->setObjectName(QStringLiteral("SBtnUnderLineColor"));
    SBtnUnderLineColor->setText(QStringLiteral("…"));
    g->addWidget(SBtnUnderLineColor, 2, c2++);
    // Both the swatch and the "…" button open the colour dialog on the current swatch colour. A
    // chosen colour goes to the swatch and to the preview's underline; cancelling the dialog
    // changes nothing.
    auto underlineColour = [this] {
        if (auto c = ChooseColorWithCustomColors(m_swatch, this)) {
            setSwatch(*c);
            PreviewLabel->UnderLineColor = *c;
            PreviewLabel->update();
        }
    };
    connect(SBtnUnderLineColor, &QToolButton::clicked, this, underlineColour);
    connect(PnlUnderLineColor, &QToolButton::clicked, this, underlineColour);

    auto* SBtnSetFont = new QPushButton(font);
    SBtnSetFont->setObjectName(QStringLiteral("SBtnSetFont"));
    g->addWidget(SBtnSetFont, 2, c2, 1, 2);
    c2 += 2;
    connect(SBtnSetFont, &QPushButton::clicked, this, [this] { chooseFont(); });
    SBtnBackColor = new QPushButton(font);
    SBtnBackColor->setObjectName(QStringLiteral("SBtnBackColor"));
    g->addWidget(SBtnBackColor, 3, 0, 1, 3);
    // The colour dialog starts from the preview's background; the button is disabled while
    // transparency is on.
    connect(SBtnBackColor, &QPushButton::clicked, this, [this] {
        if (auto c = ChooseColorWithCustomColors(PreviewLabel->color(), this))
            PreviewLabel->setColor(*c);
    });
    SBtnTransparent = toggle(font, QStringLiteral("SBtnTransparent"), QStringLiteral("▢"));
    g->addWidget(SBtnTransparent, 3, 3);
    connect(SBtnTransparent, &QToolButton::toggled, this, [this](bool down) {
        PreviewLabel->setTransparent(down);
        SBtnBackColor->setEnabled(!down);
    });
    auto* LblGyoukan = new QLabel(font);
    LblGyoukan->setObjectName(QStringLiteral("LblGyoukan"));
    g->addWidget(LblGyoukan, 3, 4, 1, 2);
    UpDownGyoukan = new QSpinBox(font);
    UpDownGyoukan->setObjectName(QStringLiteral("UpDownGyoukan"));
    // Line spacing runs from 0 to 20, and each change redraws the preview.
    UpDownGyoukan->setRange(0, 20);
    g->addWidget(UpDownGyoukan, 3, 6, 1, 2);
    connect(UpDownGyoukan, &QSpinBox::valueChanged, this, [this](int v) {
        PreviewLabel->Gyoukan = v;
        PreviewLabel->update();
    });
    v->addWidget(font);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("PnlOk"));
    auto* cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("PnlCancel"));
    // With auto-default off, Enter is not taken as a click on OK or Cancel.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    // OK and Cancel only set CancelFlg and close; done() reads the flag to decide whether to
    // apply.
    connect(ok, &QPushButton::clicked, this, [this] {
        CancelFlg = 0;
        close();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        CancelFlg = 1;
        close();
    });
    // The preview follows every change in the text box.
    connect(EdtHensyuu, &QPlainTextEdit::textChanged, this, [this] { PreviewLabel->setCaption(EdtHensyuu->toPlainText()); });
    setSwatch(tc::Black);
}

TFrmEditText::~TFrmEditText() = default;

// PreviewLabel is returned directly. Other names are looked up among the dialog's children, so a
// renamed widget answers to its new name.
QObject* TFrmEditText::component(const QString& name) const
{
    if (name == QLatin1String("PreviewLabel"))
        return PreviewLabel;
    return findChild<QObject*>(name);
}

void TFrmEditText::setSwatch(TColor c)
{
    m_swatch = c;
    paintSwatch(PnlUnderLineColor, c);
}

void TFrmEditText::readCaptions()
{
    // On a read failure the error is shown and no captions are set.
    captions::CaptionFile ch;
    if (!ch.ok()) {
        ui().messageBox(MsgKind::Error, captions::kReadError, QString(), MsgButtons::Ok, this);
        return;
    }
    const QString s = QStringLiteral("FrmEditText");
    setWindowTitle(ch.read(s, QStringLiteral("Caption")));
    captions::applyDialogHint(EdtHensyuu, ch.read(s, QStringLiteral("EdtHensyuu_Hint")));
    if (auto* l = findChild<QLabel*>(QStringLiteral("LblFont")))
        l->setText(ch.read(s, QStringLiteral("GBoxFont")));
    if (auto* b = findChild<QPushButton*>(QStringLiteral("SBtnSetFont"))) {
        b->setText(ch.read(s, QStringLiteral("SBtnSetFont_Caption")));
        captions::applyDialogHint(b, ch.read(s, QStringLiteral("SBtnSetFont_Hint")));
    }
    if (auto* l = findChild<QLabel*>(QStringLiteral("LblGyoukan")))
        l->setText(ch.read(s, QStringLiteral("LblGyoukan_Caption")));
    SBtnBackColor->setText(ch.read(s, QStringLiteral("SBtnBackColor_Caption")));
    // The spin box takes its hint from the main window's line-spacing box.
    captions::applyDialogHint(UpDownGyoukan, ch.read(QStringLiteral("Main"), QStringLiteral("EdtGyoukan_Hint")));
    // The tool bar's colour hints tell of a right click that applies the shown colour; here a click
    // only opens the colour dialog, so these two hints are the dialog's own.
    captions::applyDialogHint(SBtnBackColor, ch.read(s, QStringLiteral("SBtnBackColor_Hint")));
    for (const char* n : {"PnlUnderLineColor", "SBtnUnderLineColor"})
        captions::applyDialogHint(findChild<QWidget*>(QLatin1String(n)), ch.read(s, QStringLiteral("PnlUnderLineColor_Hint")));
    if (auto* b = findChild<QPushButton*>(QStringLiteral("PnlOk")))
        b->setText(ch.read(QStringLiteral("ALL"), QStringLiteral("BBtnOK_Caption")));
    if (auto* b = findChild<QPushButton*>(QStringLiteral("PnlCancel")))
        b->setText(ch.read(QStringLiteral("ALL"), QStringLiteral("BBtnCancel_Caption")));
    // The format buttons carry the hints of the main window's buttons of the same names.
    if (TFrmVelmora* m = mainWindow()) {
        // For each name, the main window widget's tooltip and status tip are joined with "|" and
        // applied as this dialog's hint. Names missing on either side are skipped.
        for (const char* n : {"SBtnAlLeft", "SBtnAlCenter", "SBtnAlRight", "SBtnTlTop", "SBtntlCenter", "SBtntlBottom",
                              "SBtnFontBold", "SBtnFontItalic", "SBtnFontUnderLine", "SBtnTransparent"}) {
            QObject* src = m->component(QLatin1String(n));
            auto* dst = findChild<QWidget*>(QLatin1String(n));
            if (src && dst && src->isWidgetType()) {
                const auto* from = static_cast<QWidget*>(src);
                captions::applyDialogHint(dst, from->toolTip() + u'|' + from->statusTip());
            }
        }
    }
}

void TFrmEditText::FromCtlToLabelParam()
{
    TLabelNW* t = TargetLabel;
    // TargetLabel is a QPointer, so it is also null once the label has been destroyed; then
    // nothing is copied.
    if (!t)
        return;
    m_filling = true;
    EdtHensyuu->setVisible(true);
    // A target MaxLength of zero or less falls back to a limit of 255.
    EdtHensyuu->maxLength = t->MaxLength > 0 ? t->MaxLength : 255;
    EdtHensyuu->setPlainText(t->caption());
    // A label marked as not editable still shows its text, but the box is disabled.
    EdtHensyuu->setEnabled(t->EditKbn);
    PreviewLabel->setCaption(t->caption());
    PreviewLabel->UnderLine = t->UnderLine;
    PreviewLabel->UnderLineColor = t->UnderLineColor;
    PreviewLabel->Font = t->Font;
    PreviewLabel->setLayout(t->Layout);
    PreviewLabel->setAlignment(t->Alignment);
    PreviewLabel->setColor(t->color());
    PreviewLabel->FSize = t->FSize;
    PreviewLabel->TateYokoKbn = t->TateYokoKbn;
    PreviewLabel->Gyoukan = t->Gyoukan;
    PreviewLabel->setTransparent(t->transparent());
    PreviewLabel->WordWrap = true;
    SBtnFontUnderLine->setChecked(t->UnderLine);
    SBtnFontItalic->setChecked(t->Font.Italic);
    SBtnFontBold->setChecked(t->Font.Bold);
    // Any layout other than centre or bottom selects top, and any alignment other than centre or
    // right selects left.
    const char* layoutBtn = t->Layout == lbl::tlCenter ? "SBtntlCenter" : t->Layout == lbl::tlBottom ? "SBtntlBottom" : "SBtnTlTop";
    const char* alignBtn = t->Alignment == lbl::taCenter ? "SBtnAlCenter" : t->Alignment == lbl::taRightJustify ? "SBtnAlRight" : "SBtnAlLeft";
    if (auto* b = findChild<QToolButton*>(QLatin1String(layoutBtn)))
        b->setChecked(true);
    if (auto* b = findChild<QToolButton*>(QLatin1String(alignBtn)))
        b->setChecked(true);
    SBtnTitleTateYoko->setChecked(!t->TateYokoKbn);
    UpDownGyoukan->setValue(t->Gyoukan);
    SBtnTransparent->setChecked(t->transparent());
    SBtnBackColor->setEnabled(!t->transparent());
    setSwatch(t->UnderLineColor);
    m_filling = false;
    // Gyoukan is set again after the spin box because setValue clamps to 0..20 and its signal
    // writes the clamped value. A target spacing of 25 would otherwise become 20.
    PreviewLabel->Gyoukan = t->Gyoukan;
    PreviewLabel->update();
}

void TFrmEditText::tateYokoChanged()
{
    const bool down = SBtnTitleTateYoko->isChecked();
    PreviewLabel->TateYokoKbn = !down;
    PreviewLabel->update();
    captions::CaptionFile ch;
    // The hint key follows the button state: down reads SBtnTitleYoko_Hint and up reads
    // SBtnTitleTate_Hint.
    captions::applyDialogHint(SBtnTitleTateYoko, ch.read(QStringLiteral("FrmEditText"),
                                                   down ? QStringLiteral("SBtnTitleYoko_Hint") : QStringLiteral("SBtnTitleTate_Hint")));
}

void TFrmEditText::chooseFont()
{
    QFont f(PreviewLabel->Font.Name);
    // The point size is at least 1, so an unset FSize still gives a valid font.
    f.setPointSize(std::max(1, PreviewLabel->FSize));
    f.setBold(PreviewLabel->Font.Bold);
    f.setItalic(PreviewLabel->Font.Italic);
    f.setStrikeOut(PreviewLabel->Font.StrikeOut);
    f.setUnderline(PreviewLabel->UnderLine);
    // The font carries the text colour; the dialog offers it beside the face, size and style.
    TColor colour = PreviewLabel->Font.Color;
    const QString colourCaption =
        captions::CaptionFile().read(QStringLiteral("FrmEditText"), QStringLiteral("FontColor_Caption"));
    const std::optional<QFont> chosen = ui().chooseFont(f, colour, colourCaption, this);
    if (!chosen)
        return;
    LabelFont lf = PreviewLabel->Font;
    lf.Color = colour;
    lf.Name = chosen->family();
    // pointSize() is -1 when the chosen font is sized in pixels; the preview's own size is kept
    // then.
    lf.Size = chosen->pointSize() > 0 ? chosen->pointSize() : PreviewLabel->FSize;
    lf.Bold = chosen->bold();
    lf.Italic = chosen->italic();
    lf.StrikeOut = chosen->strikeOut();
    lf.Underline = false;  // the label draws its own underline
    PreviewLabel->Font = lf;
    PreviewLabel->FSize = lf.Size;
    // The underline chosen in the dialog goes to the label's own underline flag, not to the font.
    PreviewLabel->UnderLine = chosen->underline();
    // The style buttons are brought in line with the choice; their toggled handlers write the same
    // values to the preview.
    m_filling = true;
    SBtnFontUnderLine->setChecked(PreviewLabel->UnderLine);
    SBtnFontBold->setChecked(lf.Bold);
    SBtnFontItalic->setChecked(lf.Italic);
    m_filling = false;
    // Font is set again after the buttons are updated, so the dialog's choice is what the preview
    // keeps.
    PreviewLabel->Font = lf;
    PreviewLabel->update();
}

void TFrmEditText::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Captions and the copy from the target run on the first show only, so showing the dialog
    // again keeps the edits. tateYokoChanged is called directly because setChecked sends no
    // toggled signal when the state does not change.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    readCaptions();
    PnlUnderLineColor->setEnabled(true);
    FromCtlToLabelParam();
    tateYokoChanged();
}

int TFrmEditText::exec() { return QDialog::exec(); }

void TFrmEditText::keyPressEvent(QKeyEvent* e)
{
    // Escape sets CancelFlg before the base class rejects, so done() does not apply. A title-bar
    // close leaves CancelFlg at 0 and applies.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier)
        CancelFlg = 1;
    QDialog::keyPressEvent(e);
}

void TFrmEditText::done(int r)
{
    if (CancelFlg == 0 && TargetLabel) {
        // Attributes go from the preview to the target at the dialog's logical dpi, or at 96 when
        // that is not positive. The underline state and swatch colour are set afterwards on their
        // own.
        CopyLabelAttributes(PreviewLabel, TargetLabel, logicalDpiY() > 0 ? logicalDpiY() : 96);
        TargetLabel->UnderLine = PreviewLabel->UnderLine;
        TargetLabel->UnderLineColor = m_swatch;
        TargetLabel->update();
    }
    QDialog::done(r);
}

int LabelTextEdit(TLabelNW* label, int dpi)
{
    if (!label)
        return 0;
    // The dialog is modal on the stack, with the main window as parent when one exists.
    TFrmEditText dlg(mainWindow());
    dlg.TargetLabel = label;
    dlg.exec();
    const int flag = dlg.CancelFlg;
    // The copy is skipped if the label was destroyed while the dialog ran.
    if (flag == 0 && dlg.TargetLabel)
        CopyLabelAttributes(dlg.TargetLabel, label, dpi);
    return flag;
}

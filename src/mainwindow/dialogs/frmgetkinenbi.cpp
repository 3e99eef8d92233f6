/*
 * Asks for a month, a day and a short comment in a modal dialog and checks them before closing.
 * Key handling is split in two. An event filter on the three edits moves focus forward on Enter
 * when the field is valid and beeps otherwise, while keyPressEvent stops Enter from closing the
 * dialog and turns Escape into Cancel. OK runs CheckDay, which names the first bad field so focus
 * can go there; only a pass sets CancelFlg to 0 and accepts. month(), day() and comment() read the
 * edits afterwards.
 */
#include "mainwindow/dialogs/frmgetkinenbi.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/messages.h"
#include "mainwindow/window/captions.h"
#include "platform/uiservices.h"

namespace {

// A whole number without sign or fraction; -1 when the text is not one.
int wholeNumber(const QString& text)
{
    // At most four digits are allowed after trimming, so toInt cannot overflow. "12" gives 12 and
    // " 3 " gives 3, while "1.5", "+3", "" and "12345" give -1.
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 4)
        return -1;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return -1;
    return t.toInt();
}

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

} // namespace

TFrmGetKinenbi::TFrmGetKinenbi(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmGetKinenbi"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    LblNengetu = new QLabel(this);
    LblNengetu->setObjectName(QStringLiteral("LblNengetu"));
    LblKinenbi = new QLabel(this);
    LblKinenbi->setObjectName(QStringLiteral("LblKinenbi"));
    // Each edit has the dialog installed as its event filter, which routes their keys through
    // eventFilter.
    auto edit = [this](const char* name, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setFixedWidth(width);
        e->installEventFilter(this);
        return e;
    };
    EdtMonth = edit("EdtMonth", 40);
    EdtDay = edit("EdtDay", 40);
    EdtComment = edit("EdtComment", 200);
    // Numbers are typed with the input method closed; the name in hiragana mode.
    EdtMonth->setAttribute(Qt::WA_InputMethodEnabled, false);
    EdtDay->setAttribute(Qt::WA_InputMethodEnabled, false);
    EdtMonth->setInputMethodHints(Qt::ImhDigitsOnly);
    EdtDay->setInputMethodHints(Qt::ImhDigitsOnly);
    // The comment is limited to 12 characters.
    EdtComment->setMaxLength(12);
    PnlOk = new QPushButton(this);
    PnlOk->setObjectName(QStringLiteral("PnlOk"));
    // Auto-default is off on both buttons so Enter never clicks them by itself.
    PnlOk->setAutoDefault(false);
    PnlCancel = new QPushButton(this);
    PnlCancel->setObjectName(QStringLiteral("PnlCancel"));
    PnlCancel->setAutoDefault(false);
    connect(PnlOk, &QPushButton::clicked, this, &TFrmGetKinenbi::BBtnOkClick);
    connect(PnlCancel, &QPushButton::clicked, this, &TFrmGetKinenbi::PnlCancelClick);

    auto* g = new QGridLayout(this);
    g->addWidget(LblNengetu, 0, 0);
    auto* date = new QHBoxLayout;
    date->addWidget(EdtMonth);
    date->addWidget(new QLabel(QStringLiteral("/"), this));
    date->addWidget(EdtDay);
    date->addStretch();
    g->addLayout(date, 0, 1);
    g->addWidget(LblKinenbi, 1, 0);
    g->addWidget(EdtComment, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PnlOk);
    buttons->addWidget(PnlCancel);
    g->addLayout(buttons, 2, 0, 1, 2);
    setTabOrder(EdtMonth, EdtDay);
    setTabOrder(EdtDay, EdtComment);
    setTabOrder(EdtComment, PnlOk);
    setTabOrder(PnlOk, PnlCancel);
    // The size is fixed to the size hint here, and again after the captions have set the texts.
    setFixedSize(sizeHint());
}

void TFrmGetKinenbi::SetCaptionHintTo_FrmGetKinenbi()
{
    const captions::CaptionFile ch;
    if (!ch.ok()) {
        ui().messageBox(MsgKind::Error, ReadErrorMessage(QStringLiteral("ALLFORM"), QStringLiteral("E002")), QString(),
                        MsgButtons::Ok, this);
        return;
    }
    const QString s = QStringLiteral("FrmGetKinenbi");
    setWindowTitle(ch.read(s, QStringLiteral("Caption")));
    LblNengetu->setText(ch.read(s, QStringLiteral("LblNengetu_Caption")));
    LblKinenbi->setText(ch.read(s, QStringLiteral("LblKinenbi_Caption")));
    const QString monthHint = ch.read(s, QStringLiteral("EdtMonth_Hint"));
    captions::applyDialogHint(EdtMonth, monthHint);
    captions::applyDialogHint(EdtDay, monthHint);
    captions::applyDialogHint(EdtComment, ch.read(s, QStringLiteral("EdtComment_Hint")));
    PnlOk->setText(ch.read(QStringLiteral("ALL"), QStringLiteral("BBtnOK_Caption")));
    PnlCancel->setText(ch.read(QStringLiteral("ALL"), QStringLiteral("BBtnCancel_Caption")));
    setFixedSize(sizeHint());
}

void TFrmGetKinenbi::showEvent(QShowEvent* e)
{
    if (!m_captionsRead) {
        m_captionsRead = true;
        SetCaptionHintTo_FrmGetKinenbi();
        // Focus starts in the month box after the captions are read on first show.
        EdtMonth->setFocus();
    }
    QDialog::showEvent(e);
}

int TFrmGetKinenbi::CheckDay() const
{
    // The return code names the field to fix: 1 for month, 2 for day, 3 for comment and 0 when all
    // are valid. Empty fields are checked first, then ranges; non-numeric text gives -1 from
    // wholeNumber and fails the range test.
    if (EdtMonth->text().trimmed().isEmpty())
        return 1;
    if (EdtDay->text().trimmed().isEmpty())
        return 2;
    const int m = wholeNumber(EdtMonth->text());
    const int d = wholeNumber(EdtDay->text());
    if (m > 12 || m < 1)
        return 1;
    if (d < 1)
        return 2;
    // February accepts up to 29 whatever the year, April, June, September and November up to 30,
    // and the other months up to 31.
    if (m == 2 && d >= 30)
        return 2;
    if ((m == 4 || m == 6 || m == 9 || m == 11) && d > 30)
        return 2;
    if (d > 31)
        return 2;
    if (EdtComment->text().trimmed().isEmpty())
        return 3;
    return 0;
}

int TFrmGetKinenbi::month() const { return wholeNumber(EdtMonth->text()); }
int TFrmGetKinenbi::day() const { return wholeNumber(EdtDay->text()); }
QString TFrmGetKinenbi::comment() const { return EdtComment->text(); }

void TFrmGetKinenbi::BBtnOkClick()
{
    // CancelFlg stays 1 unless every check passes, so an OK that is refused still reports cancel
    // if the dialog is then closed.
    CancelFlg = 1;
    switch (CheckDay()) {
    case 1:
        ui().beep();
        EdtMonth->setFocus();
        return;
    case 2:
        ui().beep();
        EdtDay->setFocus();
        return;
    case 3:
        ui().beep();
        EdtComment->setFocus();
        return;
    default:
        CancelFlg = 0;
        accept();
    }
}

void TFrmGetKinenbi::PnlCancelClick()
{
    CancelFlg = 1;
    reject();
}

void TFrmGetKinenbi::keyPressEvent(QKeyEvent* e)
{
    // Enter and Escape do not close the dialog by themselves; Escape cancels.
    if (e->key() == Qt::Key_Escape) {
        PnlCancelClick();
        return;
    }
    if (isEnter(e->key()))
        return;
    QDialog::keyPressEvent(e);
}

bool TFrmGetKinenbi::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = isEnter(k->key());
    // In the month box, Enter moves to the day only for 1 to 12. Typed characters other than
    // digits and '.' beep and are swallowed, while Backspace and non-printable keys pass through.
    if (o == EdtMonth) {
        if (enter) {
            const int m = wholeNumber(EdtMonth->text());
            if (m < 1 || m > 12)
                ui().beep();
            else
                EdtDay->setFocus();
            return true;
        }
        const QString t = k->text();
        if (k->key() == Qt::Key_Backspace || t.isEmpty() || !t.at(0).isPrint())
            return false;
        if (!QStringLiteral(".0123456789").contains(t.at(0))) {
            ui().beep();
            return true;
        }
        return false;
    }
    // The day box filters only Enter; any typed text is allowed and is judged later by the range
    // check.
    if (o == EdtDay) {
        if (enter) {
            const int d = wholeNumber(EdtDay->text());
            if (EdtDay->text().trimmed().isEmpty() || d < 1 || d > 31)
                ui().beep();
            else
                EdtComment->setFocus();
            return true;
        }
        return false;
    }
    // Enter in the comment box moves focus to OK rather than accepting, so OK still has to be
    // pressed.
    if (o == EdtComment && enter) {
        if (EdtComment->text().trimmed().isEmpty())
            ui().beep();
        else
            PnlOk->setFocus();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

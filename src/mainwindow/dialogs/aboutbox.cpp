/*
 * Builds a fixed-size About dialog on a dark background. The dialog shows the application title as
 * a two-colour logo, a version line, a rule and one button that accepts the dialog. The title-bar
 * and button captions are read from the caption file after the layout is built, and an error is
 * shown when that file could not be read.
 */
#include "mainwindow/dialogs/aboutbox.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/globals.h"
#include "mainwindow/window/captions.h"
#include "platform/uiservices.h"

TFrmKVVersion::TFrmKVVersion(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmKVVersion"));
    // CustomizeWindowHint with only the title hint leaves the title bar without close, minimise or
    // maximise boxes, so the dialog is closed by its button or by Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(308, 187);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    QFont logo(QStringLiteral("IPAMincho"));
    logo.setBold(true);
    logo.setPixelSize(35);
    const QString name = captions::kAppTitle;
    // The first character of the title is drawn red and the rest white, both in the same bold
    // 35-pixel font. The zero spacing of the logo row below keeps them looking like one word.
    LblVelmora1 = new QLabel(name.left(1), this);
    LblVelmora1->setObjectName(QStringLiteral("LblVelmora1"));
    LblVelmora1->setFont(logo);
    LblVelmora1->setStyleSheet(QStringLiteral("color: #ff0000"));
    LblVelmora2 = new QLabel(name.mid(1), this);
    LblVelmora2->setObjectName(QStringLiteral("LblVelmora2"));
    LblVelmora2->setFont(logo);
    LblVelmora2->setStyleSheet(QStringLiteral("color: #ffffff"));
    Label2 = new QLabel(QStringLiteral("Version ："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    LblVersion = new QLabel(captions::kVersion, this);
    LblVersion->setObjectName(QStringLiteral("LblVersion"));
    auto* GroupBox1 = new QFrame(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFrameShape(QFrame::HLine);
    PnlClose = new QPushButton(this);
    PnlClose->setObjectName(QStringLiteral("PnlClose"));
    connect(PnlClose, &QPushButton::clicked, this, &QDialog::accept);

    auto* v = new QVBoxLayout(this);
    auto* logoRow = new QHBoxLayout;
    logoRow->setSpacing(0);
    logoRow->addStretch();
    logoRow->addWidget(LblVelmora1);
    logoRow->addWidget(LblVelmora2);
    logoRow->addStretch();
    v->addLayout(logoRow);
    auto* verRow = new QHBoxLayout;
    verRow->addStretch();
    verRow->addWidget(Label2);
    verRow->addWidget(LblVersion);
    verRow->addStretch();
    v->addLayout(verRow);
    v->addWidget(GroupBox1);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(PnlClose);
    v->addLayout(okRow);

    const captions::CaptionFile ch;
    // The window title is the application title followed by the caption read for this form.
    setWindowTitle(AppTitleText + ch.read(QStringLiteral("FrmKVVejion"), QStringLiteral("Caption")));
    PnlClose->setText(ch.read(QStringLiteral("ALL"), QStringLiteral("BBtnOK_Caption")));
    if (!ch.ok())
        showError(captions::kReadError);
}

/*
 * Builds the frameless, always-on-top splash window at a fixed 559 x 362. A title label covers the
 * whole window, and the version caption sits near the lower right, all in white over the
 * background that paintEvent draws. The constructor also records whether Shift and Ctrl were held
 * when it ran. When a primary screen exists, it centres the window on that screen's available
 * area.
 */
#include "mainwindow/window/splash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "mainwindow/window/captions.h"
#include "platform/uiservices.h"

TFrmOpenning::TFrmOpenning(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FrmOpenning"));
    m_shiftCtrl = false;
    setFixedSize(559, 362);
    OpenningImage = new QLabel(this);
    OpenningImage->setObjectName(QStringLiteral("OpenningImage"));
    OpenningImage->setGeometry(rect());
    QFont title(QStringLiteral("IPAMincho"));
    title.setBold(true);
    title.setPixelSize(64);
    OpenningImage->setFont(title);
    OpenningImage->setAlignment(Qt::AlignCenter);
    OpenningImage->setText(captions::kAppTitle);
    OpenningImage->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    QFont ver(QStringLiteral("Tahoma"));
    ver.setPixelSize(15);
    LblVersion1 = new QLabel(QStringLiteral("Ver "), this);
    LblVersion1->setObjectName(QStringLiteral("LblVersion1"));
    LblVersion1->setFont(ver);
    LblVersion1->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    LblVersion1->setGeometry(400, 300, 40, 20);
    LblVersion2 = new QLabel(this);
    LblVersion2->setObjectName(QStringLiteral("LblVersion2"));
    LblVersion2->setFont(ver);
    LblVersion2->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    LblVersion2->setGeometry(440, 300, 80, 20);
    LblVersion2->setText(captions::kVersion);
    // The keys are read once, here, so the flag reflects the moment the splash was created.
    if (ui().shiftAndCtrlHeld())
        m_shiftCtrl = true;
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// The labels have transparent backgrounds, so this dark vertical gradient shows behind them. The
// 3-pixel red band lies 40 pixels below the middle, at y = 221 for the height of 362.
void TFrmOpenning::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x30, 0x30, 0x30));
    g.setColorAt(1, QColor(0x10, 0x10, 0x10));
    p.fillRect(rect(), g);
    p.fillRect(QRect(0, height() / 2 + 40, width(), 3), QColor(0xC0, 0x20, 0x20));
}

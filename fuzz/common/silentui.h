#pragma once
// UI services for fuzz targets: nothing modal, nothing shown.
#include "platform/uiservices.h"

class SilentUi final : public UiServices {
public:
    MsgResult messageBox(MsgKind, const QString&, const QString&, MsgButtons, QWidget*) override { return MsgResult::Ok; }
    void beep() override {}
    std::optional<TColor> chooseColor(TColor, std::array<TColor, 16>&, QWidget*) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&, TColor&, const QString&, QWidget*) override { return std::nullopt; }
    bool openUrl(const QUrl&) override { return false; }
    bool shiftAndCtrlHeld() override { return false; }
    Qt::KeyboardModifiers keyboardModifiers() override { return Qt::NoModifier; }
};

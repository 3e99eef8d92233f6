#pragma once
// Shared pieces of the benchmark programs: a UI that shows nothing, the generated 24-megapixel test
// photo, libjpeg-turbo's own scaled decode to compare with, and peak memory.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/uiservices.h"

namespace bench {

// Nothing modal in a benchmark: every message is printed to stderr and answered with Cancel.
class QuietUi final : public UiServices {
public:
    MsgResult messageBox(MsgKind, const QString& text, const QString&, MsgButtons, QWidget*) override;
    void beep() override {}
    std::optional<TColor> chooseColor(TColor, std::array<TColor, 16>&, QWidget*) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&, QWidget*) override { return std::nullopt; }
    bool openUrl(const QUrl&) override { return false; }
    bool shiftAndCtrlHeld() override { return false; }
    Qt::KeyboardModifiers keyboardModifiers() override { return {}; }
};

// A 6000 x 4000 test photo at quality 90, encoded row by row (the picture is never whole in memory):
// gradients with noise from seed, the horizontal gradient moved by shift so that photos differ.
// portrait: 4000 x 6000 instead.
bool writeTestPhoto(const QString& path, unsigned seed = 12345, unsigned shift = 0, bool portrait = false);
QByteArray testPhotoBytes(unsigned seed = 12345, unsigned shift = 0);

// libjpeg-turbo alone: decodes at the smallest DCT scale whose long side is not below need.
bool plainScaledDecode(const QByteArray& file, int need);
QByteArray readFile(const QString& path);

// The files read and decoded as plainScaledDecode does, on `threads` threads at once (each takes the
// next file): the floor of decoding them on that many cores. False when one does not decode.
bool parallelScaledDecode(const QStringList& files, int need, int threads);

// n names for one file in folder (hard links where the file system has them, else copies).
QStringList linkCopies(const QString& source, const QString& folder, int n, const QString& prefix = QStringLiteral("p"));

// Peak resident memory of the process in KB (getrusage).
long peakKb();
// Peak resident memory since the last resetPeak, in KB (Linux VmHWM).
long peakKbSinceReset();
void resetPeak();

} // namespace bench

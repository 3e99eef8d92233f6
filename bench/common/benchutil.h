#pragma once
// Shared pieces of the benchmark programs: a UI that shows nothing, the generated 24-megapixel test
// photo, libjpeg-turbo's own scaled decode to compare with, and peak memory.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "platform/uiservices.h"

namespace bench {

// Nothing modal in a benchmark: every message is printed to stderr and answered with Cancel (a
// benchmark that answers otherwise overrides messageBox).
class QuietUi : public UiServices {
public:
    MsgResult messageBox(MsgKind, const QString& text, const QString&, MsgButtons, QWidget*) override;
    void beep() override {}
    std::optional<TColor> chooseColor(TColor, std::array<TColor, 16>&, QWidget*) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&, TColor&, const QString&, QWidget*) override { return std::nullopt; }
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

// The figures a benchmark prints against their targets. The report starts with the line
// "<program>: N figures to come", which `make bench` holds the program to. Every figure is a line of its
// own, "   <what>: <value> (target <op> <bound>)": "<what>: ratio R (target <= T)",
// "<what>: N s (target < T s)" or "<what>: N MiB (target < M MiB)", the numbers with "." whatever the
// locale. Each figure is judged as printed (`make bench` reads the numbers back and judges them
// itself); one that misses its target ends with "  TARGET MISSED", and finish() prints a closing line
// that names every missed figure, and the number printed when it is not the number named. A figure
// whose measured action failed is printed in its place as "<what>: not measured, <why> (target ...)"
// and missed, so that a failure never passes on a short time. Other lines a program prints are not
// figures, also when they mention a target.
class Report {
public:
    Report(const char* program, int figures);
    // Returns whether the figure met its target.
    bool ratio(const std::string& what, double value, double target);
    // Memory in MiB (2^20 bytes), as the system reports it in KiB / 1024.
    bool megabytes(const std::string& what, double mib, double targetBelow);
    // "<what>: N MiB (target < M MiB)", to a tenth of a MiB: for growth of a few MiB.
    bool mebibytes(const std::string& what, double mib, double targetBelow);
    bool seconds(const std::string& what, double s, double targetBelow);
    // The figure could not be measured (why: what failed); target as printed, e.g. "<= 0.25".
    void notMeasured(const std::string& what, const std::string& why, const std::string& target);
    // Something that went wrong outside the figures (a picture not placed, a crash): counts as missed,
    // and is not one of the figures named.
    void failed(const std::string& what);
    // Prints the closing line; answers the program's exit status: 0 when every target was met, else 1
    // (`make bench` runs the next program either way and fails at its end).
    int finish() const;

private:
    bool figure(const std::string& what, bool met, const std::string& shown);
    const char* m_program;
    int m_named;
    int m_printed = 0;  // figures against a target
    int m_figures = 0;  // and failures outside them
    std::vector<std::string> m_missed;
};

// The median of samples (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> samples);

// A program and its baseline measured in turns, A B A B ..., rounds times (at least 5), so that a
// machine busy with other work slows both alike: the median of each, in milliseconds.
struct Paired {
    double program = 0;
    double baseline = 0;
};
// Each function runs once and answers its time in ms, or a negative value when it failed (the
// pairing then stops and answers -1 for both).
Paired measureInTurns(int rounds, const std::function<double()>& program, const std::function<double()>& baseline);
inline constexpr int kRounds = 5;

// Peak resident memory of the process in KB (getrusage).
long peakKb();
// Peak resident memory since the last resetPeak, in KB (Linux VmHWM).
long peakKbSinceReset();
void resetPeak();

} // namespace bench

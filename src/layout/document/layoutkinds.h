#pragma once
// Element kinds of the layout INI text: one registry, one source file per kind.
//
// How a new kind registers: add a file src/layout/kind_<name>.cpp (the build finds every
// kind_*.cpp by itself and calls its registration once, before the first document is read or
// written) that holds
//
//     #include "layout/document/layoutkinds.h"
//     VELMORA_LAYOUT_KIND(<name>)          // <name>: the part of the file name after "kind_"
//     {
//         layoutkinds::KindSpec k;
//         k.name = QStringLiteral("<name>");
//         k.codes = {2, 111, 121};        // the CtlNo values whose sections this kind reads and writes
//         k.oldClassNames = {QStringLiteral("TLabelNW")};   // "ControlType" of older text layouts
//         k.writeKeys = [](const QObject* el, layoutkinds::SectionWriter& w, layoutkinds::WriteContext& ctx) { ... };
//         k.create = [](layoutkinds::SectionReader& r, QWidget* parent, layoutkinds::ReadContext& ctx) -> QObject* { ... };
//         reg.add(std::move(k));
//     }
//
// The writer writes the common keys (CtlNo, Left, Top, Width, Height, Parent, Print, Template,
// CanMove, TateVisible, YokoVisible, Shadow) itself, then calls writeKeys of the kind registered
// for the element's CtlNo, then descends into a windowed element's children. The reader resolves
// the section's "Parent" and calls create of the kind registered for its "CtlNo"; create makes the
// element under parent (use ReadContext::beginElement / placeElement / endElement for the steps
// every element shares) and reads its own keys through the SectionReader, whose getters clamp every
// value to the range given. Nothing here touches a file, a printer or the screen's page: the page is
// built below a detached root and swapped in by the caller when complete.
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <vector>

#include "layout/page/newelement.h"
#include "platform/tcolor.h"

class QObject;
class QWidget;
class TImageWW;

namespace layoutkinds {

// ---- INI text ----

// One "key=value" section of the text, in file order. Keys compare without case, the first one wins.
struct IniSection {
    QString name;
    QList<QPair<QString, QString>> values;
    const QString* find(const QString& key) const;
};

// Bounds of what a layout text may hold, each applied where the reader meets it: a label's text
// has at most kMaxLabelTextChars characters (the largest "Length" a label takes), so no value needs
// more characters (a longer one is cut before it is decoded); a picture's file name no more than a
// path of the file system.
inline constexpr int kMaxLabelTextChars = 100000;
inline constexpr qsizetype kMaxPathBytes = 4096;
// Notes kept of what a reading had to correct (the user is told once, whatever their number).
inline constexpr qsizetype kMaxNotes = 1000;
// The most elements a document may hold; one with more is refused whole, and the reader counts its
// sections to say how many it has.
inline constexpr int kMaxLayoutElements = 20000;

// The second line of our own texts, after "[Head]": it tells them from texts written elsewhere.
inline constexpr char kOurTextMarker[] = "TextCode=UTF-8";

// The layout INI text of one document, built in memory (never a temporary file).
class IniText {
public:
    // How the text was encoded: ours (UTF-8 with the marker, escapes in values), or foreign (no
    // marker: Windows profile rules, CP932 unless the whole text is UTF-8, "\" in paths read as "/").
    bool ours = true;
    std::vector<IniSection> sections;
    // Values and keys that were too long and were cut or skipped while parsing.
    QStringList cut;
    // Set when the text holds more sections than a document may: how many section lines it has
    // (the parsing stopped at the bound; the rest were only counted).
    qsizetype sectionLines = 0;

    const IniSection* section(const QString& name) const;
    // Parses text bytes. Lines are split and "=" found on the raw bytes; each value is decoded on its
    // own. False with *error set when the text cannot be a layout text (no section line first).
    static bool parse(const QByteArray& bytes, IniText* out, QString* error);
    // The text as a person reads it: UTF-8, or CP932 when the bytes are not UTF-8.
    static QString decodeForDisplay(const QByteArray& bytes);
};

// Writes sections of our own form: "[name]" and "key=value" lines ending in CR LF, UTF-8, values
// escaped so that CR, LF, NUL and "\" can never make a line of their own ("\r", "\n", "\0", "\\");
// spaces are kept as they are, never added or stripped. Numbers are written the same under every
// locale.
class SectionWriter {
public:
    explicit SectionWriter(QByteArray* out) : m_out(out) {}
    void writeInt(const char* key, long long value);
    void writeBool(const char* key, bool value);
    void writeColor(const char* key, TColor value) { writeInt(key, static_cast<int>(value.value)); }
    // The shortest text that reads back as the same number, with "." and no exponent (a value that
    // is not finite writes 0).
    void writeFloat(const char* key, double value);
    void writeString(const char* key, const QString& value);

    static QByteArray escape(const QString& value);
    static QString unescape(QByteArrayView value);
    static QByteArray formatFloat(double value);

private:
    void line(const char* key, const QByteArray& value);
    QByteArray* m_out;
};

// Reads one section with a default for every missing key; every getter keeps the value inside
// [lo, hi] and notes a value it had to clamp or could not read in the context's messages.
class ReadContext;
class SectionReader {
public:
    SectionReader(const IniSection& s, ReadContext& ctx) : m_s(s), m_ctx(ctx) {}
    const QString& name() const { return m_s.name; }
    bool has(const QString& key) const { return m_s.find(key) != nullptr; }
    int readInt(const QString& key, int def, int lo = std::numeric_limits<int>::min(),
                int hi = std::numeric_limits<int>::max());
    // Like readInt, but a value outside [lo, hi] gives def (for codes where another value means
    // "leave the default").
    int readCode(const QString& key, int def, int lo, int hi);
    bool readBool(const QString& key, bool def);
    // Millimetres or other real numbers: NaN, infinities and unreadable text give def, anything
    // else is clamped.
    double readFloat(const QString& key, double def, double lo = -10000.0, double hi = 10000.0);
    TColor readColor(const QString& key, TColor def);
    QString readString(const QString& key, const QString& def = QString());
    // A file path: "\" becomes "/" in foreign texts (after decoding).
    QString readPath(const QString& key);
    ReadContext& context() { return m_ctx; }

private:
    void note(const QString& key, const QString& what);
    const IniSection& m_s;
    ReadContext& m_ctx;
};

// Millimetre limits of every element read from a document.
inline constexpr double kMinMm = 0.1;
inline constexpr double kMaxMm = 2000.0;

// ---- Writing ----

// A picture read from a document keeps the JPEG it came with and the kit image made from it; while
// it still shows that image, the writer stores the same bytes again.
inline constexpr char kEmbeddedJpegProperty[] = "vmEmbeddedJpeg";
inline constexpr char kEmbeddedHandleProperty[] = "vmEmbeddedHandle";

struct WriteContext {
    int dpi = 96;              // design resolution of the pass: Trunc(ScreenPpi * DesignZoom / 100)
    QWidget* designCtl = nullptr;
    QPoint paperOffset;        // the design base's origin in paper-panel coordinates
    QString programFolder;     // picture paths are stored relative to it
    // Picture elements with a display image, in writing order (filled by the picture kind).
    QList<QPointer<TImageWW>>* pictures = nullptr;
    // Progress of the writing (advances of the progress bar); may be empty.
    std::function<void(int)> progress;
};

// ---- Reading ----

class ReadContext {
public:
    QWidget* root = nullptr;       // the detached stand-in of the design base
    QPoint paperOffset;            // the design base's origin in paper-panel coordinates
    int dpi = 96;                  // Round(ScreenPpi * DesignZoom / 100)
    int zoom = 100;
    int version = 350;             // version of the binary document (0 for older text layouts)
    bool oldText = false;          // a "[Tavrin" text layout
    bool portrait = true;          // current paper orientation (TateVisible/YokoVisible decide)
    QString programFolder;         // relative picture paths are taken against it
    ElementHandlers handlers;      // the main window's handlers for every element read
    bool foreign = false;          // the text is not ours (Windows profile rules)
    QStringList messages;          // what had to be refused or clamped, for the user (the first kMaxNotes)
    int nameCounter = 0;           // the largest element number seen
    // The embedded JPEG of an element, or empty.
    std::function<QByteArray(const QString& name)> embeddedJpeg;
    std::function<void(int)> progress;

    // Every element read so far by name (kept by the page builder).
    QHash<QString, QPointer<QObject>> byName;
    // The millimetres each element was placed with. Kinds lay their parts out in pixels of the
    // detached page and take millimetres from those on the way; the page builder puts these back.
    struct PlacedMiri {
        QPointer<QObject> element;
        double left, top, width, height;
    };
    std::vector<PlacedMiri> placed;
    // The element of that name read so far, or nullptr.
    QObject* findByName(const QString& name) const;

    // Steps shared by every element: name (older 9-character names widened), kind code, the flags
    // (visible by the paper's orientation), owning container and the handlers.
    void beginElement(QObject* el, SectionReader& r, int ctlNo, QWidget* parent);
    // Millimetre geometry to pixels; an element on root is measured from the sheet's corner.
    QRect mmRect(QWidget* parent, double left, double top, double width, double height) const;
    // Sets the bounds and OldRect, and keeps the millimetres as read.
    void placeElement(QObject* el, const QRect& bounds, double leftMm, double topMm, double widthMm, double heightMm);
    // Reads "Left", "Top", "Width", "Height" (defaults 0, 0, defW, defH; sizes kept within
    // [kMinMm, kMaxMm], positions within [-kMaxMm, kMaxMm]) and places the element.
    void readPlace(QObject* el, SectionReader& r, QWidget* parent, double defW, double defH);
    // Deselects and binds the move handle (hints are rebuilt once the page is in place).
    void endElement(QObject* el);
};

// Section names: "Head", or an element name of two capital letters and nine digits (older layouts:
// two letters, five digits and two further characters, widened to eleven characters).
bool isElementName(const QString& name);
QString widenElementName(const QString& name);
// The number behind an element name (0 when there is none).
int elementNumber(const QString& name);

// ---- The registry ----

struct KindSpec {
    QString name;
    QList<int> codes;            // CtlNo values whose sections the kind reads and writes
    QStringList oldClassNames;   // "ControlType" values of older text layouts
    std::function<void(const QObject* el, SectionWriter& w, WriteContext& ctx)> writeKeys;
    // The pixel rectangle "Left", "Top", "Width", "Height" are written from (the element's bounds
    // when empty; a line stores its axis).
    std::function<QRect(const QObject* el)> storedRect;
    // False for windowless kinds (labels, lines, calendars): they never hold other elements.
    bool windowed = true;
    // Makes the element from its section under parent; nullptr skips the section.
    std::function<QObject*(SectionReader& r, QWidget* parent, ReadContext& ctx)> create;
    // Called once after every section was read (links between elements); may be empty.
    std::function<void(ReadContext& ctx)> pageRead;
    // Called once the read page stands on the design base (steps that need the real design area,
    // with the name counter already past every name read); may be empty.
    std::function<void(QWidget* designCtl)> pagePlaced;
};

class Registry {
public:
    void add(KindSpec spec);
    const KindSpec* forCode(int ctlNo) const;
    const KindSpec* forOldClass(const QString& className) const;
    const std::vector<KindSpec>& kinds() const { return m_kinds; }

private:
    std::vector<KindSpec> m_kinds;
    QHash<int, int> m_byCode;
};

// Every kind of the program, registered once.
const Registry& registry();

} // namespace layoutkinds

#define VELMORA_LAYOUT_KIND(kindName) void layoutKindRegister_##kindName(layoutkinds::Registry& reg)

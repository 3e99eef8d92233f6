// The layout text reader on its edges: values at the length bound, escapes where a value is cut,
// texts written elsewhere in CP932 or UTF-8, a 50 MB value; and what a killed save left beside a
// document.
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <memory>
#include <gtest/gtest.h>

#include "design/labelcontrol.h"
#include "hostiledocs.h"
#include "layout/document/layoutdoc.h"
#include "layout/document/layoutio.h"
#include "testenv.h"

using layoutkinds::IniText;
using layoutkinds::kMaxLabelTextChars;

namespace {

const QByteArray kOurHead = QByteArray("[Head]\r\n") + layoutkinds::kOurTextMarker + "\r\n";

// The value of key A in section [CT000000001] of a text.
QString valueOf(const QByteArray& text, QStringList* cut = nullptr)
{
    IniText ini;
    QString error;
    EXPECT_TRUE(IniText::parse(text, &ini, &error)) << error.toStdString();
    if (cut)
        *cut = ini.cut;
    const layoutkinds::IniSection* s = ini.section(QStringLiteral("CT000000001"));
    const QString* v = s ? s->find(QStringLiteral("A")) : nullptr;
    return v ? *v : QStringLiteral("<missing>");
}

QByteArray ourText(const QByteArray& raw) { return kOurHead + "[CT000000001]\r\nA=" + raw + "\r\nB=after\r\n"; }

// The escapes of our texts, read the plain way.
QString unescapeReference(const QByteArray& raw)
{
    QByteArray out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            out += raw[i];
            continue;
        }
        const char n = raw[++i];
        out += n == 'r' ? QByteArray("\r") : n == 'n' ? QByteArray("\n") : n == '0' ? QByteArray(1, '\0')
             : n == '\\' ? QByteArray("\\") : QByteArray("\\") + n;
    }
    return QString::fromUtf8(out);
}

} // namespace

TEST(LayoutReaderText, ValuesAtTheLengthBoundAreKeptOrCutOnACharacterAndEscapeBoundary)
{
    // The bound counts characters: a character of several bytes and an escape count as one.
    const qsizetype b = kMaxLabelTextChars;
    const QByteArray e2 = "\xC3\xA9", e4 = "\xF0\x9F\x98\x80";
    auto times = [](const QByteArray& piece, qsizetype n) { return piece.repeated(n); };
    struct Case {
        const char* what;
        QByteArray raw;
        QString expected;
        bool cut;
    };
    const Case cases[] = {
        {"one character below the bound", QByteArray(b - 1, 'W'), QString(b - 1, u'W'), false},
        {"exactly at the bound", QByteArray(b, 'W'), QString(b, u'W'), false},
        {"one character over the bound", QByteArray(b + 1, 'W'), QString(b, u'W'), true},
        {"two-byte characters up to the bound", times(e2, b), QString(b, QChar(0xE9)), false},
        {"four-byte characters up to the bound", times(e4, b), QString::fromUtf8(times(e4, b)), false},
        {"a two-byte character past the bound", QByteArray(b, 'W') + e2, QString(b, u'W'), true},
        {"a two-byte character as the last one kept", QByteArray(b - 1, 'W') + e2 + "W",
         QString(b - 1, u'W') + QChar(0xE9), true},
        {"an escape past the bound", QByteArray(b, 'W') + "\\nW", QString(b, u'W'), true},
        {"an escape as the last character kept", QByteArray(b - 1, 'W') + "\\nW", QString(b - 1, u'W') + u'\n', true},
        {"an escaped backslash as the last character kept", QByteArray(b - 1, 'W') + "\\\\W",
         QString(b - 1, u'W') + u'\\', true},
        {"escapes at both ends of a value", "\\r\\nmiddle\\\\\\0", QStringLiteral("\r\nmiddle\\") + QChar(0), false},
        {"a lone backslash at the end", "end\\", QStringLiteral("end\\"), false},
        {"an unknown escape", "a\\qb", QStringLiteral("a\\qb"), false},
    };
    for (const Case& c : cases) {
        QStringList cut;
        EXPECT_EQ(valueOf(ourText(c.raw), &cut), c.expected) << c.what;
        EXPECT_EQ(cut.size(), c.cut ? 1 : 0) << c.what;
    }
    // An escape as the text's very last bytes, with no line end after it.
    EXPECT_EQ(valueOf(kOurHead + "[CT000000001]\r\nA=x\\n"), QStringLiteral("x\n"));
    EXPECT_EQ(valueOf(kOurHead + "[CT000000001]\r\nA=x\\"), QStringLiteral("x\\"));
}

TEST(LayoutReaderText, BytesThatAreNotUtf8InOurTextAreNotedAsPutRight)
{
    QStringEncoder toCp932("Shift_JIS");
    const QByteArray jp = toCp932.encode(QStringLiteral("写真"));
    const QByteArray replacement = QString(QChar::ReplacementCharacter).toUtf8();
    struct Case {
        const char* what;
        QByteArray raw;
        bool noted;
    };
    const Case cases[] = {
        {"a stray byte", "ab\xFF" "cd", true},
        {"a character cut short", "ab\xE5\x86", true},
        {"CP932 under the UTF-8 marker", jp, true},
        {"an encoded surrogate", "\xED\xA0\x80", true},
        {"a replacement character of its own", "ab" + replacement, false},
        {"plain UTF-8", QStringLiteral("写真").toUtf8(), false},
    };
    for (const Case& c : cases) {
        QStringList cut;
        const QString v = valueOf(ourText(c.raw), &cut);
        EXPECT_EQ(cut.size(), c.noted ? 1 : 0) << c.what;
        // The document is still read: the next value is there.
        IniText ini;
        QString error;
        ASSERT_TRUE(IniText::parse(ourText(c.raw), &ini, &error)) << c.what;
        EXPECT_EQ(*ini.section(QStringLiteral("CT000000001"))->find(QStringLiteral("B")), QStringLiteral("after")) << c.what;
    }
}

TEST(LayoutReaderText, ForeignTextsAreReadInTheCodeOfTheWholeText)
{
    QStringEncoder toCp932("Shift_JIS");
    const QByteArray jp = toCp932.encode(QStringLiteral("写真ソフト"));
    ASSERT_FALSE(jp.isEmpty());
    const QByteArray utf8jp = QStringLiteral("写真ソフト").toUtf8();
    // The whole text decides: UTF-8 when all of it is, else CP932 (as the decoders read it whole).
    auto reference = [](const QByteArray& text, const QByteArray& raw) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString whole = utf8.decode(text);
        if (!utf8.hasError())
            return QString::fromUtf8(raw);
        QStringDecoder sjis("Shift_JIS");
        return QString(sjis.decode(raw));
    };
    struct Case {
        const char* what;
        QByteArray a;     // the value read
        QByteArray rest;  // what follows in the text
    };
    const Case cases[] = {
        {"CP932 in the value", jp, ""},
        {"ASCII first, CP932 only in the last line", "plain", "C=" + jp + "\r\n"},
        {"UTF-8 only", utf8jp, "C=" + utf8jp + "\r\n"},
        {"UTF-8 first, CP932 later", utf8jp, "C=" + jp + "\r\n"},
        {"UTF-8 first, a character cut short at the end", utf8jp, "C=\xE5\x86"},
        {"a character cut short by the line's end", "\xE5\x86", ""},
        {"an overlong form", "\xC0\xAF", ""},
        {"a surrogate", "\xED\xA0\x80", ""},
        {"past U+10FFFF", "\xF4\x90\x80\x80", ""},
        {"a noncharacter", "\xEF\xBF\xBE", ""},
        {"the largest character", "\xF4\x8F\xBF\xBF", ""},
        {"CP932 whose second byte is a backslash", toCp932.encode(QStringLiteral("ソ\\ソ")), ""},
    };
    for (const Case& c : cases) {
        const QByteArray text = "[CT000000001]\r\nA=" + c.a + "\r\nB=after\r\n" + c.rest;
        EXPECT_EQ(valueOf(text), reference(text, c.a)) << c.what;
        // Lines ending in LF alone read the same.
        QByteArray lf = text;
        lf.replace("\r\n", "\n");
        EXPECT_EQ(valueOf(lf), reference(lf, c.a)) << c.what << " (LF)";
    }
    // Section names and keys are decoded in the text's code too.
    const QByteArray named = "[" + jp + "]\r\n" + jp + "=1\r\n";
    IniText ini;
    QString error;
    ASSERT_TRUE(IniText::parse(named, &ini, &error));
    ASSERT_EQ(ini.sections.size(), 1u);
    EXPECT_EQ(ini.sections[0].name, QStringLiteral("写真ソフト"));
    EXPECT_TRUE(ini.sections[0].find(QStringLiteral("写真ソフト")));
}

TEST(LayoutReaderText, AFiftyMegabyteValueReadsAsItsFirstBytes)
{
    // A value with Japanese text and escapes repeated to 50 MB, in a real document: the label
    // shows the first characters of it, as many as a label holds, with one message.
    QFile fixture(testenv::fixturesDir() + QStringLiteral("/labels.cp2"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray real = fixture.readAll();
    const QByteArray piece = QStringLiteral("写真\\r\\nW\\\\").toUtf8();
    QByteArray raw;
    raw.reserve(qsizetype(50) << 20);
    while (raw.size() < (qsizetype(50) << 20))
        raw += piece;
    const QByteArray doc = hostile::extendDocument(
        real, hostile::elementSection(1000, 2, "DesignCtl", "Caption=" + raw + "\r\nFSize=12\r\n"));
    // The value as read: its first characters up to the bound (the piece's escapes and characters
    // are whole in any whole number of pieces).
    const qsizetype pieces = kMaxLabelTextChars / 6 + 1;  // six characters a piece
    const QString keptValue = unescapeReference(raw.left(pieces * piece.size())).left(kMaxLabelTextChars);
    raw.clear();
    raw.squeeze();
    LoadedLayout loaded;
    QString detail;
    ASSERT_EQ(LoadLayoutBytes(doc, &loaded, &detail), LoadError::None) << detail.toStdString();
    const layoutkinds::IniSection* s = loaded.ini.section(QStringLiteral("CT000001000"));
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->find(QStringLiteral("Caption")));
    EXPECT_EQ(*s->find(QStringLiteral("Caption")), keptValue);
    EXPECT_EQ(*s->find(QStringLiteral("FSize")), QStringLiteral("12"));
    EXPECT_EQ(loaded.messages.filter(QStringLiteral("Caption")).size(), 1) << loaded.messages.join(u'|').toStdString();

    PageBuildInput in;
    in.designSize = QSize(1000, 700);
    in.programFolder = QDir::tempPath();
    std::unique_ptr<QWidget> root;
    int counter = 0;
    QStringList notes;
    ASSERT_TRUE(BuildLayoutPage(loaded, in, &root, &counter, &notes, &detail)) << detail.toStdString();
    auto* label = root->findChild<TLabelNW*>(QStringLiteral("CT000001000"));
    ASSERT_TRUE(label);
    // As many characters as a label holds, less a line end the cut leaves last (a label drops it).
    EXPECT_LE(label->caption().size(), layoutkinds::kMaxLabelTextChars);
    EXPECT_GE(label->caption().size(), layoutkinds::kMaxLabelTextChars - 2);
    EXPECT_TRUE(label->caption().startsWith(QStringLiteral("写真\r\nW\\写真")));
}

TEST(LayoutReaderText, NumbersAreReadInEachFormTheTextsUse)
{
    const QString longZeros = QString(70, u'0') + QStringLiteral("12");
    const struct {
        QString value;
        bool isInt;
        long long intValue;  // readInt's answer with -1 as the default
        bool isFloat;
        double floatValue;  // readFloat's answer with -1 as the default
    } rows[] = {
        {QStringLiteral("12"), true, 12, true, 12},
        {QStringLiteral("  12\t"), true, 12, true, 12},
        {QStringLiteral("+12"), true, 12, true, 12},
        {QStringLiteral("-7"), true, -7, true, -7},
        {QStringLiteral("$1F"), true, 31, false, -1},
        {QStringLiteral("0x1f"), true, 31, false, -1},
        {QStringLiteral("2.5"), false, -1, true, 2.5},
        {QStringLiteral("-0.125"), false, -1, true, -0.125},
        {QStringLiteral("12abc"), false, -1, false, -1},
        {QString(), false, -1, false, -1},
        {QStringLiteral("\uFF11\uFF12"), false, -1, false, -1},  // full-width digits are no number
        {QStringLiteral("1\u00B2"), false, -1, false, -1},       // a Latin-1 letter after a digit
        {longZeros, true, 12, true, 12},                      // longer than any number is written
        {QStringLiteral(" ") + longZeros + QStringLiteral("x"), false, -1, false, -1},
    };
    for (const auto& row : rows) {
        const QString& value = row.value;
        SCOPED_TRACE(value.toStdString());
        layoutkinds::IniSection s;
        s.name = QStringLiteral("CT000000001");
        s.values.append({QStringLiteral("N"), value});
        layoutkinds::ReadContext ctx;
        layoutkinds::SectionReader r(s, ctx);
        EXPECT_EQ(r.readInt(QStringLiteral("N"), -1), row.isInt ? row.intValue : -1);
        EXPECT_EQ(r.readFloat(QStringLiteral("N"), -1, -1e9, 1e9), row.isFloat ? row.floatValue : -1);
        // A value that is no number is said to be one the reader put right.
        EXPECT_EQ(ctx.messages.isEmpty(), row.isInt && row.isFloat);
    }
}

TEST(LayoutSaveLeftovers, ASaveRemovesOnlyWhatKilledSavesOfThatDocumentLeft)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList leftovers = {QStringLiteral("page.cp2.yrHQtl"), QStringLiteral("page.cp2.ABCDEF"),
                                   QStringLiteral("page.cp2.abcdef")};
    const QStringList others = {
        QStringLiteral("page.cp2.yrHQt"),    // five letters
        QStringLiteral("page.cp2.yrHQtlx"),  // seven
        QStringLiteral("page.cp2.yrHQ1l"),   // a digit
        QStringLiteral("page.cp2.bakbak.x"), QStringLiteral("page.cp2~"), QStringLiteral("Page.cp2.yrHQtl"),
        QStringLiteral("other.cp2.yrHQtl"),  // another document's
        QStringLiteral("page.cp1.yrHQtl"), QStringLiteral("xpage.cp2.yrHQtl"), QStringLiteral("page.cp2"),
    };
    for (const QString& name : leftovers + others) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // A folder and a link of the pattern are not files the save left.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("page.cp2.Folder")));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("other.cp2.yrHQtl")), dir.filePath(QStringLiteral("page.cp2.Linked"))));
    QString error;
    ASSERT_TRUE(layoutdoc::writeFileAtomically(dir.filePath(QStringLiteral("page.cp2")), "new", &error));
    QStringList expected = others + QStringList{QStringLiteral("page.cp2.Folder"), QStringLiteral("page.cp2.Linked")};
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              expected);
}

// A key is found whatever the case it was written in, as the profile functions the texts come from
// find them; keys of the same length that differ are never taken for it.
TEST(LayoutReaderText, KeysAreFoundWhateverTheirCaseAndOnlyThen)
{
    const struct {
        QString written;
        QString asked;
        bool found;
    } rows[] = {
        {QStringLiteral("Left"), QStringLiteral("Left"), true},
        {QStringLiteral("left"), QStringLiteral("Left"), true},
        {QStringLiteral("LEFT"), QStringLiteral("Left"), true},
        {QStringLiteral("lEFT"), QStringLiteral("Left"), true},
        {QStringLiteral("Lift"), QStringLiteral("Left"), false},
        {QStringLiteral("Text"), QStringLiteral("Left"), false},
        {QStringLiteral("Lefts"), QStringLiteral("Left"), false},
        {QStringLiteral("@Key"), QStringLiteral("`Key"), false},  // one bit apart, yet no letters
        {QStringLiteral("[Key"), QStringLiteral("{Key"), false},
        {QStringLiteral("1Key"), QStringLiteral("1KEY"), true},
        {QStringLiteral("\u00C4nderung"), QStringLiteral("\u00E4nderung"), true},  // beyond ASCII
        {QStringLiteral("\u00C4nderung"), QStringLiteral("Anderung"), false},
        {QStringLiteral("\u0394elta"), QStringLiteral("\u03B4ELTA"), true},
        {QStringLiteral("\u0394elta"), QStringLiteral("delta"), false},
        {QString(), QString(), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE((row.written + QStringLiteral(" / ") + row.asked).toStdString());
        layoutkinds::IniSection s;
        s.name = QStringLiteral("CT000000001");
        s.values.append({QStringLiteral("Before"), QStringLiteral("1")});
        s.values.append({row.written, QStringLiteral("2")});
        s.values.append({QStringLiteral("After"), QStringLiteral("3")});
        const QString* v = s.find(row.asked);
        if (row.found) {
            ASSERT_TRUE(v);
            EXPECT_EQ(*v, QStringLiteral("2"));
        } else {
            EXPECT_FALSE(v);
        }
    }
    // The first of two keys that differ only in case is the one found.
    layoutkinds::IniSection twice;
    twice.values.append({QStringLiteral("top"), QStringLiteral("first")});
    twice.values.append({QStringLiteral("Top"), QStringLiteral("second")});
    ASSERT_TRUE(twice.find(QStringLiteral("Top")));
    EXPECT_EQ(*twice.find(QStringLiteral("Top")), QStringLiteral("first"));
}

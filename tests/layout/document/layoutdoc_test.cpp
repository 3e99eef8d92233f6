// Layout documents: the container's bytes, the page written and read back, documents written
// elsewhere (CP932 text, another addend, older text layouts) and damaged documents.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <functional>
#include <iterator>
#include <vector>
#include <gtest/gtest.h>

#include "common/imagekit6.h"
#include "common/libprint.h"
#include "layout/designarea_fixture.h"
#include "design/elementdepth.h"
#include "design/labelcontrol.h"
#include "hostiledocs.h"
#include "layout/document/layoutdoc.h"
#include "layout/containers/containerops.h"
#include "layout/document/layoutio.h"
#include "layout/page/bounds.h"
#include "layout/pictures/pictureload.h"
#include "imagingmodule.h"
#include "testenv.h"

using namespace layoutdoc;
using layoutkinds::IniText;
using layoutkinds::SectionWriter;

namespace {

// Reads one byte as unsigned, so a byte of 0x80 or more does not turn negative when it is shifted
// and or-ed into a wider value.
std::uint8_t byteAt(const QByteArray& b, int at) { return static_cast<std::uint8_t>(b[at]); }
// Reads two bytes little-endian, low byte first: the bytes 0x44 0x01 give 0x0144, the printer
// length checked in the header test.
int u16At(const QByteArray& b, int at) { return byteAt(b, at) | (byteAt(b, at + 1) << 8); }
// Reads four bytes little-endian; the top byte is widened to uint32 before the shift by 24,
// because 0xFF shifted that far would overflow a plain int.
std::uint32_t u32At(const QByteArray& b, int at)
{
    return byteAt(b, at) | (byteAt(b, at + 1) << 8) | (byteAt(b, at + 2) << 16) | (std::uint32_t(byteAt(b, at + 3)) << 24);
}
// Writes the low 16 bits of v, low byte first, as u16At reads them; at + 1 must already lie inside
// b, since the array is not grown.
void setU16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
// Writes v as four bytes, least significant first; the four bytes from at must already exist in b,
// since operator[] does not grow the array.
void setU32(QByteArray& b, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Encodes with Qt's Shift_JIS encoder, which gives the two-byte codes the CP932 tests rely on,
// such as 0x83 0x5C for ソ.
QByteArray cp932(const QString& s)
{
    QStringEncoder enc("Shift_JIS");
    return enc.encode(s);
}

// A document as another system writes it: its own addend, its own printer block, no preview.
QByteArray foreignDocument(const QByteArray& iniText, int addend, const QByteArray& printerBlock = QByteArray(),
                           const QByteArray& tail = QByteArray())
{
    // The header claims version 350 and gives the lengths of the printer block and the text, so
    // the reader can find each part; no preview bytes are written.
    Header h;
    h.version = 350;
    h.printerLength = static_cast<int>(printerBlock.size());
    h.iniLength = iniText.size();
    h.paperName = QStringLiteral("A4");
    QByteArray out = encodeHeader(h);
    // Zero bytes run from the end of the header up to the fixed printer-block offset, so an empty
    // printer block puts the text's first byte at that offset.
    out.append(QByteArray(kPrinterBlockOffset - kHeaderSize, '\0'));
    out.append(printerBlock);
    // Each text byte is shifted by the addend modulo 256: with 0x31, '[' (0x5B) becomes 0x8C and
    // 0xF0 wraps to 0x21. The reader must undo the shift.
    for (char c : iniText)
        out.append(char((static_cast<std::uint8_t>(c) + addend) & 0xFF));
    out.append(tail);
    return out;
}

// A picture record is kEntrySize bytes followed by the JPEG: byte 0 holds the name's full length,
// bytes 1 to 11 hold at most 11 name bytes, and bytes 12 to 15 hold the JPEG length little-endian.
QByteArray pictureRecord(const QByteArray& name, const QByteArray& jpeg)
{
    QByteArray e(kEntrySize, '\0');
    e[0] = char(name.size());
    for (int i = 0; i < name.size() && i < 11; ++i)
        e[1 + i] = name[i];
    setU32(e, 12, static_cast<std::uint32_t>(jpeg.size()));
    return e + jpeg;
}

// Fixture over the design-area fixture, which supplies base, paper, backdrop and element<>. It
// adds a temporary folder, inputs for saving and building that match each other, and a page
// holding every element kind.
class LayoutDocTest : public DesignAreaTest {
protected:
    void SetUp() override
    {
        DesignAreaTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        testenv::ui().reset();
        // kit is false when the imaging module cannot be loaded; tests then skip their photo
        // checks and expect no picture records.
        kit = testenv::loadImagingModule();
    }

    // Saves a solid-colour JPEG into the temporary folder and returns its path. It uses EXPECT
    // rather than ASSERT because gtest's ASSERT macros only work in functions that return void.
    QString photo(const char* name, int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(qRgb(30, 120, 200));
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(img.save(path, "JPG", 90));
        return path;
    }

    // Fixed save inputs: the same page saved twice gives the same bytes. paperOffset is where the
    // design control's origin lies on the paper, and the 68 bytes of 0x11 are the printer block
    // that the layout test looks for after the header.
    LayoutSaveInput saveInput(QWidget* designBase)
    {
        LayoutSaveInput in;
        in.designCtl = designBase;
        in.paperOffset = designBase->mapTo(paper, QPoint(0, 0));
        in.screenPpi = 96;
        in.zoom = 100;
        in.programFolder = dir.path();
        in.header.paperName = QStringLiteral("A4");
        in.header.designColor = 0xFFEEDD;
        in.header.paperSize = 9;
        in.printerBlock = QByteArray(68, '\x11');
        QImage preview(160, 113, QImage::Format_RGB32);
        preview.fill(Qt::white);
        in.preview = preview;
        return in;
    }

    // Uses the same offset, 96 ppi and 100 % zoom as saveInput, so millimetres written by a save
    // come back to the same pixels when built.
    PageBuildInput buildInput()
    {
        PageBuildInput in;
        in.designSize = base->size();
        in.paperOffset = base->mapTo(paper, QPoint(0, 0));
        in.screenPpi = 96;
        in.zoom = 100;
        in.programFolder = dir.path();
        return in;
    }

    // Reads a document into a detached page; false when it was refused.
    bool build(const QByteArray& bytes, std::unique_ptr<QWidget>* root, QStringList* notes = nullptr,
               LoadError* loadError = nullptr)
    {
        // Loading and building are two stages. loadError is set even when loading refuses, so
        // callers can tell a refused document from one refused while building. On refusal the root
        // and the notes are left alone, and the element counter is thrown away.
        LoadedLayout doc;
        QString detail;
        const LoadError e = LoadLayoutBytes(bytes, &doc, &detail);
        if (loadError)
            *loadError = e;
        if (e != LoadError::None)
            return false;
        int counter = 0;
        QStringList n;
        const bool ok = BuildLayoutPage(doc, buildInput(), root, &counter, &n, &detail);
        if (notes)
            *notes = n;
        return ok;
    }

    // Every kind that exists: a picture showing a photo, an empty picture, a panel holding a line,
    // a horizontal and a vertical line, with texts that hold line breaks.
    void buildEveryKind()
    {
        // The second argument of element<> is the kind number that appears as CtlNo in the text: 1
        // for a picture, 6 for a panel, 4 for a horizontal line and 5 for a vertical one.
        auto* pic = element<TImageWW>(base, 1, QRect(12, 20, 200, 150), "CT000000001");
        if (kit) {
            // An ASSERT failure here ends only this helper, not the calling test.
            ASSERT_EQ(ImageFileLoadToCtl(pic, pic, photo("blue.jpg", 400, 300), false), ImageLoaded);
        }
        // The comment holds CR LF, a line that looks like a section header, and an embedded NUL.
        // Getting it back whole, and with no element CT000000099, shows the writer escapes values
        // instead of letting them open new lines.
        pic->ImageExif.COMMENT = QStringLiteral("line one\r\n[CT000000099]\r\nCtlNo=6\0end");
        pic->ImageExif.MakerKey = QStringLiteral("NIKON");
        // Leading and trailing spaces must survive in our own text; only documents from the other
        // system are trimmed.
        pic->ImageExifTitle.RT_MD = QStringLiteral(" spaced title ");
        pic->PrintFlg = true;
        pic->TateVisible = pic->YokoVisible = true;
        auto* empty = element<TImageWW>(base, 1, QRect(300, 24, 100, 96), "CT000000002");
        empty->PrintFlg = false;
        empty->TateVisible = empty->YokoVisible = true;
        auto* panel = element<TPaintBoxWW>(base, 6, QRect(40, 300, 200, 120), "CT000000003");
        panel->Color = TColor(0x00FF00);
        panel->TateVisible = true;
        panel->YokoVisible = false;
        pic->Shadow = true;  // only pictures and labels read the flag back
        auto* inner = element<TLineNW>(panel, 4, QRect(10, 50, 120, 5), "CT000000004");
        inner->LineWidth = 3;
        inner->TateVisible = inner->YokoVisible = true;
        auto* h = element<TLineNW>(base, 4, QRect(52, 500, 300, 5), "CT000000005");
        h->LineWidth = 3;
        h->LineColor = TColor(0x0000FF);
        h->PenStyle = 2;
        // The horizontal line names the picture by its element name; the round trip must keep that
        // name unchanged.
        h->ImageCtlName = QStringLiteral("CT000000001");
        h->TateVisible = h->YokoVisible = true;
        auto* v = element<TLineNW>(base, 5, QRect(600, 100, 3, 300), "CT000000006");
        // Yoko false marks the line as vertical, which the older-text test shows being read back
        // as kind 5.
        v->Yoko = false;
        v->LineWidth = 1;
        v->TateVisible = v->YokoVisible = true;
        // Pictures on the page stand in photo frames, as the program places them.
        if (framed) {
            // Each picture is wrapped in a photo frame at its own position, which later reads back
            // as the picture's grandparent with CtlNo 300.
            PhotoCtlFromImage(base, pic, 12, 20);
            PhotoCtlFromImage(base, empty, 300, 24);
        }
    }
    // When framed is false, buildEveryKind leaves the pictures directly on the base; the tests
    // shown here keep it true.
    bool framed = true;

    // The temporary folder holds the test photos and also serves as the program folder, so
    // relative picture paths in a document resolve beneath it.
    QTemporaryDir dir;
    bool kit = false;
};

} // namespace

// Encodes a header and checks every field at its byte offset: magic at 0, version at 16, kind at
// 18, printer offset and length at 20 and 22, preview length at 24, paper name at 28 to 78, colour
// at 80, sizes at 84 to 99, the rotate flag at 100 and the text length at 104.
TEST(LayoutHeader, FieldsStandAtTheirOffsetsLittleEndian)
{
    Header h;
    h.kind = KindTemplate;
    h.printerLength = 0x0144;
    h.previewLength = 0x01020304;
    h.paperName = QStringLiteral("Letter");
    h.designColor = 0x00112233;
    h.zoom = 75;
    h.orientation = 2;
    h.paperSize = 256;
    h.paperWidth = 1000;
    h.paperLength = 1480;
    h.contactRotate = true;
    h.iniLength = 0x00ABCDEF;
    const QByteArray b = encodeHeader(h);
    // The header always takes 108 bytes, whatever its fields hold.
    ASSERT_EQ(b.size(), 108);
    EXPECT_EQ(b.left(9), QByteArray("\x08Kavidesk"));
    EXPECT_EQ(b.mid(9, 7), QByteArray(7, '\0'));
    // version was not set, so this is the header's default.
    EXPECT_EQ(u16At(b, 16), 350);
    // The template kind is stored as 0xFFFF and read back as -1.
    EXPECT_EQ(u16At(b, 18), 0xFFFF);  // -1
    EXPECT_EQ(u16At(b, 20), 256);
    EXPECT_EQ(u16At(b, 22), 0x0144);
    EXPECT_EQ(u32At(b, 24), 0x01020304u);
    EXPECT_EQ(byteAt(b, 28), 6);
    EXPECT_EQ(b.mid(29, 6), QByteArray("Letter"));
    // Byte 79 is the first byte after the 50-byte name field (29 + 50), so the name cannot run
    // into the colour.
    EXPECT_EQ(byteAt(b, 79), 0);
    EXPECT_EQ(u32At(b, 80), 0x00112233u);
    EXPECT_EQ(u16At(b, 84), 75);
    EXPECT_EQ(u16At(b, 86), 2);
    EXPECT_EQ(u16At(b, 88), 256);
    EXPECT_EQ(u16At(b, 90), 0);
    EXPECT_EQ(u32At(b, 92), 1000u);
    EXPECT_EQ(u32At(b, 96), 1480u);
    // true is stored as 0xFF, with the byte after it left at zero.
    EXPECT_EQ(byteAt(b, 100), 0xFF);
    EXPECT_EQ(byteAt(b, 101), 0);
    EXPECT_EQ(u16At(b, 102), 1);
    EXPECT_EQ(u32At(b, 104), 0x00ABCDEFu);

    Header back;
    ASSERT_TRUE(decodeHeader(b, &back));
    EXPECT_EQ(back.kind, -1);
    EXPECT_EQ(back.paperName, QStringLiteral("Letter"));
    EXPECT_EQ(back.iniLength, 0x00ABCDEF);
    EXPECT_TRUE(back.contactRotate);
}

// U+30A2 takes 3 bytes in UTF-8, so 30 of them need 90 bytes. The 50-byte limit fits 16 whole
// characters (48 bytes), because a 17th would end at byte 51, so the name is cut at 48 rather than
// in the middle of a character.
TEST(LayoutHeader, LongPaperNameIsCutToFiftyBytesOnACharacterBoundary)
{
    Header h;
    h.paperName = QString(30, QChar(0x30A2));  // 90 bytes in UTF-8
    const QByteArray b = encodeHeader(h);
    EXPECT_EQ(byteAt(b, 28), 48);  // 16 whole characters
    Header back;
    ASSERT_TRUE(decodeHeader(b, &back));
    EXPECT_EQ(back.paperName, QString(16, QChar(0x30A2)));
}

// formatOf picks the format from the magic and version, or from an exact '[Tavrin' start. It
// writes the kind only for versioned formats, so the starting value 7 shows whether it was
// touched.
TEST(LayoutHeader, FormatCodesByVersionMagicAndFirstBytes)
{
    struct Case {
        const char* what;
        int version;
        bool magic;
        QByteArray plain;
        int code;
    };
    const Case cases[] = {
        {"version 400", 400, true, {}, Format400},
        {"version 350", 350, true, {}, Format350},
        {"version 300", 300, true, {}, Format300},
        {"version 200", 200, true, {}, FormatNone},
        {"text layout", 0, false, "[Tavrin]\r\nAPPName=x", FormatText},
        {"text layout, any tail", 0, false, "[TavrinXYZ garbage", FormatText},
        {"lower-case text", 0, false, "[tavrin]", FormatNone},
        {"magic with wrong length byte", 350, false, "\x07Kavidesk", FormatNone},
        {"empty", 0, false, "", FormatNone},
    };
    for (const Case& c : cases) {
        QByteArray b;
        if (c.magic) {
            Header h;
            h.version = c.version;
            h.kind = -1;
            b = encodeHeader(h);
        } else {
            b = c.plain;
            // The wrong-length case is padded to a full 108-byte header, so it is refused for its
            // length byte and not for being short.
            if (b.startsWith("\x07"))
                b = b.leftJustified(108, '\0');
        }
        int kind = 7;
        EXPECT_EQ(formatOf(b, &kind), c.code) << c.what;
        // Version 300 and above report the header's kind of -1; text layouts and refused bytes
        // leave the 7 in place.
        EXPECT_EQ(kind, c.code >= Format300 ? -1 : 7) << c.what;
    }
}

// Only the last suffix is replaced, and it is lower-cased: "t.x.cp2" keeps ".x". A dot in a folder
// name is not taken as a suffix, and a name with no suffix gets one appended.
TEST(LayoutHeader, ExtensionIsTheKindsWhateverWasTyped)
{
    EXPECT_EQ(withKindExtension(QStringLiteral("/a/photo.jpg"), KindLayout), QStringLiteral("/a/photo.cp2"));
    EXPECT_EQ(withKindExtension(QStringLiteral("/a/page"), KindLayout), QStringLiteral("/a/page.cp2"));
    EXPECT_EQ(withKindExtension(QStringLiteral("/a.b/page.CP2"), KindLayout), QStringLiteral("/a.b/page.cp2"));
    EXPECT_EQ(withKindExtension(QStringLiteral("/a/t.x.cp2"), KindTemplate), QStringLiteral("/a/t.x.cp0"));
}

// The writer must escape CR, LF, brackets, backslash and NUL so a value cannot start a new line or
// section. NaN is written as 0, tiny numbers without an exponent, and key lookup ignores case
// ("left" finds "Left").
TEST(LayoutIniText, ValuesNeverForgeLinesAndKeepTheirSpaces)
{
    QByteArray out = "[Head]\r\n";
    out += layoutkinds::kOurTextMarker;
    out += "\r\n[CT000000001]\r\n";
    SectionWriter w(&out);
    const QString nasty = QStringLiteral(" lead\r\n[CT000000002]\r\nCtlNo=6\nx\\y\0z trail ");
    w.writeString("Caption", QString(nasty.constData(), nasty.size()));
    w.writeFloat("Left", 25.4);
    w.writeFloat("Nan", std::numeric_limits<double>::quiet_NaN());
    w.writeFloat("Tiny", 1e-12);
    IniText t;
    QString err;
    ASSERT_TRUE(IniText::parse(out, &t, &err)) << err.toStdString();
    // Only [Head] and [CT000000001] exist: the "[CT000000002]" inside the caption did not open a
    // third section.
    ASSERT_EQ(t.sections.size(), 2u);
    // ours is set because the text carries kOurTextMarker.
    EXPECT_TRUE(t.ours);
    EXPECT_EQ(*t.sections[1].find(QStringLiteral("Caption")), nasty);
    EXPECT_EQ(*t.sections[1].find(QStringLiteral("left")), QStringLiteral("25.4"));
    EXPECT_EQ(*t.sections[1].find(QStringLiteral("Nan")), QStringLiteral("0"));
    EXPECT_FALSE(t.sections[1].find(QStringLiteral("Tiny"))->contains(u'e'));
}

// Save, build the bytes into a detached page, swap that page onto the emptied base, and save
// again: the two documents must be the same byte for byte.
TEST_F(LayoutDocTest, PageWithEveryKindWritesTheSameBytesAfterReadingItBack)
{
    buildEveryKind();
    const QByteArray first = BuildLayoutDocument(saveInput(base));
    std::unique_ptr<QWidget> root;
    QStringList notes;
    ASSERT_TRUE(build(first, &root, &notes));
    EXPECT_TRUE(notes.isEmpty()) << notes.join(u'\n').toStdString();
    DeletePageElements(base);
    SwapInPage(root.get(), base, 0);
    const QByteArray second = BuildLayoutDocument(saveInput(base));
    EXPECT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
    // When the bytes differ, both documents are decoded so the failure shows whether the text or
    // the picture count differs.
    if (first != second) {
        Document a, b;
        QString err;
        ASSERT_TRUE(decodeDocument(first, &a, &err));
        ASSERT_TRUE(decodeDocument(second, &b, &err));
        EXPECT_EQ(a.iniText.toStdString(), b.iniText.toStdString());
        EXPECT_EQ(a.pictures.size(), b.pictures.size());
    }

    // What came back, beyond the bytes.
    auto* pic = qobject_cast<TImageWW*>(CtlFindByName(base, QStringLiteral("CT000000001")));
    ASSERT_TRUE(pic);
    // The picture's grandparent is the photo frame, read back with CtlNo 300.
    EXPECT_EQ(pic->parent()->parent()->property("CtlNo").toInt(), 300);
    EXPECT_EQ(pic->ImageExif.COMMENT, QStringLiteral("line one\r\n[CT000000099]\r\nCtlNo=6\0end"));
    EXPECT_EQ(pic->ImageExifTitle.RT_MD, QStringLiteral(" spaced title "));
    if (kit) {
        EXPECT_NE(pic->hImage, 0u);
    }
    // The section-like line inside the comment stayed text and made no element.
    EXPECT_FALSE(CtlFindByName(base, QStringLiteral("CT000000099")));
    auto* h = qobject_cast<TLineNW*>(CtlFindByName(base, QStringLiteral("CT000000005")));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->geometry(), QRect(52, 500, 300, 5));
    EXPECT_EQ(h->PenStyle, 2);
    auto* inner = qobject_cast<TLineNW*>(CtlFindByName(base, QStringLiteral("CT000000004")));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->parent()->objectName(), QStringLiteral("CT000000003"));
    auto* panel = qobject_cast<TPaintBoxWW*>(CtlFindByName(base, QStringLiteral("CT000000003")));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->Color, TColor(0x00FF00));
    EXPECT_FALSE(panel->isHidden());  // portrait paper: TateVisible decides
}

// The window and the tool open a document onto the design base through one function; the page they
// get is the one read back above, and the document's sections are let go once it stands.
TEST_F(LayoutDocTest, APagePlacedOnTheDesignBaseWritesTheSameBytes)
{
    buildEveryKind();
    const QByteArray first = BuildLayoutDocument(saveInput(base));
    LoadedLayout doc;
    QString detail;
    ASSERT_EQ(LoadLayoutBytes(first, &doc, &detail), LoadError::None) << detail.toStdString();
    DeletePageElements(base);
    QStringList notes;
    ASSERT_TRUE(PlaceLayoutPage(doc, buildInput(), base, &notes, &detail)) << detail.toStdString();
    EXPECT_TRUE(notes.isEmpty()) << notes.join(u'\n').toStdString();
    EXPECT_TRUE(doc.ini.sections.empty());
    QPoint offset;
    EXPECT_FALSE(PageRootPaperOffset(base, &offset)) << "the design base is left marked as a detached page";
    EXPECT_TRUE(BuildLayoutDocument(saveInput(base)) == first);
}

// A page refused while it is being built (a section that comes twice, met after the elements before
// it were made) leaves the design base as it was: without elements when it had none (the page is
// then built on the base itself), with just its own when it held some; shown as it was and unmarked.
// A page that is taken stands after what the base held.
TEST_F(LayoutDocTest, ARefusedPageLeavesTheDesignBaseAsItWas)
{
    buildEveryKind();
    const QByteArray bytes = BuildLayoutDocument(saveInput(base));
    // The names the saved page holds, taken before the rows below empty the base.
    const QStringList written = [&] {
        QStringList names;
        for (QObject* c : designChildren(base))
            names << c->objectName();
        return names;
    }();
    // isVisible holds for base only when the widgets above it are shown, so the backdrop is shown
    // before that check.
    backdrop->show();
    const struct {
        const char* name;
        bool holding;  // the base holds an element of its own
        bool refused;
    } rows[] = {
        {"bare base, refused", false, true},
        {"holding base, refused", true, true},
        {"bare base, taken", false, false},
        {"holding base, taken", true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        DeletePageElements(base);
        if (row.holding)
            element<TPaintBoxWW>(base, 3, QRect(600, 600, 40, 40), "CT000000090");
        QStringList before;
        for (QObject* c : designChildren(base))
            before << c->objectName();
        LoadedLayout doc;
        QString detail;
        ASSERT_EQ(LoadLayoutBytes(bytes, &doc, &detail), LoadError::None) << detail.toStdString();
        if (row.refused)
            doc.ini.sections.push_back(doc.ini.sections.back());
        QStringList notes;
        EXPECT_EQ(PlaceLayoutPage(doc, buildInput(), base, &notes, &detail), !row.refused);
        QStringList after;
        for (QObject* c : designChildren(base))
            after << c->objectName();
        // (Windowless elements come before windowed ones whatever came first: compared as sets.)
        QStringList expected = row.refused ? before : before + written;
        expected.sort();
        after.sort();
        EXPECT_EQ(after, expected);
        EXPECT_TRUE(base->isVisible());
        QPoint offset;
        EXPECT_FALSE(PageRootPaperOffset(base, &offset)) << "the design base is left marked";
    }
}

// A multi-image frame whose section holds no lattice colour takes the system's window colour, the
// colour of a new frame, whether the page is built on the design base (whose colour differs) or apart.
TEST_F(LayoutDocTest, AFrameWithoutALatticeColourTakesTheSystemWindowColour)
{
    // One new multi-image frame is saved. The base's window colour is then changed so that a frame
    // taking the base's colour and one taking the system colour can be told apart.
    MlImageCtlNew(base, 20, 20, ElementHandlers());
    const QByteArray bytes = BuildLayoutDocument(saveInput(base));
    QPalette dp = base->palette();
    dp.setColor(QPalette::Window, QColor(0x12, 0x34, 0x56));
    base->setPalette(dp);
    const TColor system = TColor::fromQColor(QGuiApplication::palette().color(QPalette::Window));
    ASSERT_NE(system, TColor::fromQColor(QColor(0x12, 0x34, 0x56)));
    for (const bool onTheBase : {true, false}) {
        SCOPED_TRACE(onTheBase ? "on the design base" : "apart");
        DeletePageElements(base);
        LoadedLayout doc;
        QString detail;
        ASSERT_EQ(LoadLayoutBytes(bytes, &doc, &detail), LoadError::None) << detail.toStdString();
        int frames = 0;
        for (layoutkinds::IniSection& s : doc.ini.sections)
            frames += int(s.values.removeIf([](const auto& kv) { return kv.first == QLatin1String("KousiColor"); }));
        ASSERT_EQ(frames, 1);
        QStringList notes;
        std::unique_ptr<QWidget> root;
        if (onTheBase) {
            ASSERT_TRUE(PlaceLayoutPage(doc, buildInput(), base, &notes, &detail)) << detail.toStdString();
        } else {
            int counter = 0;
            ASSERT_TRUE(BuildLayoutPage(doc, buildInput(), &root, &counter, &notes, &detail)) << detail.toStdString();
        }
        // The frame is looked for under the base when placed there, otherwise under the detached
        // root.
        const QList<TMlImageWW*> read = (onTheBase ? base : root.get())->findChildren<TMlImageWW*>();
        ASSERT_EQ(read.size(), 1);
        EXPECT_EQ(read.front()->KousiColor, system);
    }
}

// Layout of a written document: a 108-byte header, zeros up to 256, the 68-byte printer block, the
// preview JPEG (starting with the FF D8 marker), the text shifted by kIniAddend, then one record
// for each picture that shows a photo.
TEST_F(LayoutDocTest, DocumentLayoutAndPictureRecords)
{
    buildEveryKind();
    const QByteArray bytes = BuildLayoutDocument(saveInput(base));
    Header h;
    ASSERT_TRUE(decodeHeader(bytes, &h));
    EXPECT_EQ(h.printerOffset, 256);
    EXPECT_EQ(h.printerLength, 68);
    EXPECT_EQ(bytes.mid(108, 148), QByteArray(148, '\0'));
    EXPECT_EQ(bytes.mid(256, 68), QByteArray(68, '\x11'));
    EXPECT_TRUE(bytes.mid(256 + 68, 2) == QByteArray("\xFF\xD8"));
    // The text starts right after the preview, whose length only the header gives.
    const qint64 iniAt = 256 + 68 + h.previewLength;
    EXPECT_EQ(byteAt(bytes, iniAt), ('[' + kIniAddend) & 0xFF);
    Document doc;
    QString err;
    ASSERT_TRUE(decodeDocument(bytes, &doc, &err)) << err.toStdString();
    // [Head] comes first; ThumbCnt counts records, and only the picture with a photo gives one,
    // not the empty picture.
    EXPECT_TRUE(doc.iniText.startsWith(QByteArray("[Head]\r\nTextCode=UTF-8\r\nThumbCnt=") + (kit ? "1" : "0")));
    ASSERT_EQ(doc.pictures.size(), kit ? 1 : 0);
    if (kit) {
        EXPECT_EQ(doc.pictures[0].name, QStringLiteral("CT000000001"));
    }
    // The file ends with the last record (or with the text when no picture shows a photo).
    EXPECT_EQ(iniAt + h.iniLength + (kit ? 16 + doc.pictures[0].jpeg.size() : 0), bytes.size());
}

// A template drops the printer block the input supplies, and its preview is scaled so the longer
// side is 100 pixels.
TEST_F(LayoutDocTest, TemplateKindStoresNoPrinterBlockAndASmallerPreview)
{
    LayoutSaveInput in = saveInput(base);
    in.kind = KindTemplate;
    const QByteArray bytes = BuildLayoutDocument(in);
    Document doc;
    QString err;
    ASSERT_TRUE(decodeDocument(bytes, &doc, &err));
    EXPECT_EQ(doc.header.kind, -1);
    EXPECT_EQ(doc.header.printerLength, 0);
    const QImage preview = QImage::fromData(doc.preview, "JPG");
    EXPECT_EQ(std::max(preview.width(), preview.height()), 100);
}

TEST_F(LayoutDocTest, WindowsDocumentInCp932WithAnotherAddend)
{
    // "ソ" is 0x83 0x5C in CP932: its second byte is a backslash, which must not become a "/".
    const QString text = QStringLiteral(
        "[CT000000001]\r\nCtlNo=1\r\nLeft=10\r\nTop=10\r\nWidth=50\r\nHeight=40\r\nParent=DesignCtl\r\n"
        "FileName=images\\ソ\\写真ソ.jpg\r\nCOMMENT= ソフト \r\nMAKERNM=\"CANON\"\r\n"
        "[Head]\r\nThumbCnt=0\r\n");
    const QByteArray ini = cp932(text);
    // The encoding really produced the backslash trail byte, so the path check below tests that
    // case.
    ASSERT_TRUE(ini.contains("\x83\x5C"));
    // The other system's printer block is 156 bytes, starting with a device name; it is kept
    // whole.
    QByteArray devmode(156, '\0');
    const QByteArray dev = "Canon iP7200 series";
    devmode.replace(0, dev.size(), dev);
    const QByteArray bytes = foreignDocument(ini, 0x31, devmode);

    LoadedLayout doc;
    QString detail;
    ASSERT_EQ(LoadLayoutBytes(bytes, &doc, &detail), LoadError::None) << detail.toStdString();
    EXPECT_FALSE(doc.ini.ours);
    EXPECT_EQ(doc.printerBlock.size(), 156);
    std::unique_ptr<QWidget> root;
    ASSERT_TRUE(build(bytes, &root));
    auto* pic = qobject_cast<TImageWW*>(CtlFindByName(root.get(), QStringLiteral("CT000000001")));
    ASSERT_TRUE(pic);
    // Backslashes become slashes only between characters, never inside ソ. The relative path is
    // resolved under the program folder.
    EXPECT_EQ(pic->FileName, QDir::cleanPath(dir.path() + QStringLiteral("/images/ソ/写真ソ.jpg")));
    EXPECT_EQ(pic->ImageExif.COMMENT, QStringLiteral("ソフト"));  // Windows rules: trimmed
    EXPECT_EQ(pic->ImageExif.MakerKey, QStringLiteral("CANON"));  // one pair of quotes stripped
    // Millimetres from the sheet's corner: 10 mm is 38 pixels, minus the design base's offset.
    EXPECT_EQ(pic->geometry().topLeft(), QPoint(38 - 6, 38 - 5));
}

// The older text's [Tavrin] fields fill the header. The digits of names like CT00007AB are widened
// to nine (CT000000007) and trailing letters dropped. Kinds come from ControlType when present,
// else from CtlNo, and Parent names are widened the same way.
TEST_F(LayoutDocTest, OlderTextLayoutWidensNamesAndTakesKindsFromClassNames)
{
    const QByteArray text =
        "[Tavrin]\r\nAPPName=Tavrin\r\nBackColor=255\r\nScale=75\r\nPOrientation=2\r\nPaperSize=256\r\n"
        "PWidth=1000\r\nPLength=1480\r\n"
        "[CT00007AB]\r\nControlType=TPaintBoxWW\r\nLeft=5\r\nTop=5\r\nWidth=40\r\nHeight=30\r\nColor=65280\r\n"
        "[CT00012XY]\r\nControlType=TLineNW\r\nYoko=0\r\nLeft=20\r\nTop=5\r\nHeight=60\r\nParent=CT00007AB\r\n"
        "[CT00003QQ]\r\nCtlNo=6\r\nLeft=50\r\nTop=50\r\nWidth=10\r\nHeight=10\r\n"
        "[CT00004ZZ]\r\nCtlNo=99\r\n";
    LoadedLayout doc;
    QString detail;
    ASSERT_EQ(LoadLayoutBytes(text, &doc, &detail), LoadError::None) << detail.toStdString();
    EXPECT_EQ(doc.format, FormatText);
    EXPECT_EQ(doc.header.designColor, 255u);
    EXPECT_EQ(doc.header.zoom, 75);
    EXPECT_EQ(doc.header.orientation, 2);
    EXPECT_EQ(doc.header.paperSize, 256);
    EXPECT_EQ(doc.header.paperWidth, 1000);
    std::unique_ptr<QWidget> root;
    int counter = 0;
    QStringList notes;
    ASSERT_TRUE(BuildLayoutPage(doc, buildInput(), &root, &counter, &notes, &detail));
    auto* panel = qobject_cast<TPaintBoxWW*>(CtlFindByName(root.get(), QStringLiteral("CT000000007")));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->CtlNo, 6);
    EXPECT_EQ(panel->Color, TColor(0x00FF00));
    auto* line = qobject_cast<TLineNW*>(CtlFindByName(root.get(), QStringLiteral("CT000000012")));
    ASSERT_TRUE(line);
    // A TLineNW with Yoko=0 becomes kind 5, the vertical line.
    EXPECT_EQ(line->CtlNo, 5);
    EXPECT_EQ(line->parent(), panel);
    // The counter ends at the highest number among the names, 12.
    EXPECT_EQ(counter, 12);
    EXPECT_EQ(notes.size(), 1);  // the unknown kind 99
}

// A [Tavrin] text is taken only when APPName is Tavrin and no PH_Db key is present; a missing
// APPName is refused too.
TEST_F(LayoutDocTest, OlderTextLayoutsOfOtherProgramsAreRefused)
{
    const QByteArray cases[] = {
        "[Tavrin]\r\nAPPName=Tavrin\r\nPH_Db=1\r\n",
        "[Tavrin]\r\nAPPName=Other\r\n",
        "[Tavrin]\r\n",
    };
    for (const QByteArray& c : cases) {
        LoadedLayout doc;
        QString detail;
        EXPECT_EQ(LoadLayoutBytes(c, &doc, &detail), LoadError::NotLayout) << c.constData();
    }
}

// Each row takes a good document of our own and damages one thing. Refused rows must fail to load
// and give no page. Corrected rows must build with at least one note, and with every element's x
// and width inside bounds.
TEST_F(LayoutDocTest, DamagedDocumentsAreRefusedOrCorrectedCleanly)
{
    const QByteArray goodIni = "[Head]\r\nTextCode=UTF-8\r\nThumbCnt=0\r\n[CT000000001]\r\nCtlNo=6\r\nLeft=1\r\nTop=1\r\n";
    auto ours = [](const QByteArray& ini, const QByteArray& tail = QByteArray()) {
        return foreignDocument(ini, kIniAddend, QByteArray(), tail);
    };
    const QByteArray good = ours(goodIni);
    // Overwrites one header field at its offset from the header test: 16 version, 20 printer
    // offset, 22 printer length, 24 preview length, 104 text length.
    auto patched = [&](int at, std::uint32_t v, bool wide) {
        QByteArray b = good;
        if (wide)
            setU32(b, at, v);
        else
            setU16(b, at, int(v));
        return b;
    };
    auto iniCase = [&](const QByteArray& section) { return ours(goodIni + section); };
    QImage tiny(8, 8, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    QByteArray jpeg;
    {
        QBuffer buf(&jpeg);
        buf.open(QIODevice::WriteOnly);
        tiny.save(&buf, "JPG");
    }
    // The record claims 1000 JPEG bytes but only 2 follow.
    QByteArray longRecord = pictureRecord("CT000000001", "xx");
    setU32(longRecord, 12, 1000);
    QByteArray manyRecords;
    // The loop runs kMaxPictures + 1 times, one record past the limit.
    for (int i = 0; i <= kMaxPictures; ++i)
        manyRecords += pictureRecord("CT000000001", QByteArray());

    enum Outcome { Refused, RefusedOnBuild, Corrected };
    struct Case {
        const char* what;
        QByteArray bytes;
        Outcome outcome;
    };
    const Case cases[] = {
        {"truncated header", good.left(60), Refused},
        {"truncated text", good.left(good.size() - 5), Refused},
        {"preview length past the end", patched(24, 0x7FFFFFFF, true), Refused},
        {"negative preview length", patched(24, 0xFFFFFFF0u, true), Refused},
        {"printer block past the end", patched(22, 0xFFFF, false), Refused},
        {"printer block offset inside the header", patched(20, 50, false), Refused},
        {"empty text", patched(104, 0, true), Refused},
        {"text length past the end", patched(104, 0x7FFFFFFF, true), Refused},
        {"version 200", patched(16, 200, false), Refused},
        {"picture record longer than the file", ours(goodIni, longRecord), Refused},
        {"picture name longer than 11", ours(goodIni, QByteArray(1, char(40)) + QByteArray(15, 'A')), Refused},
        {"truncated picture record", ours(goodIni, QByteArray(7, '\0')), Refused},
        {"too many picture records", ours(goodIni, manyRecords), Refused},
        {"text that is no INI text", ours("garbage without sections\r\n"), Refused},
        {"section line without end", ours("[Head\r\nx=1\r\n"), Refused},
        {"unknown addend giving no section line", foreignDocument("[Head]\r\n", 0) .replace(256, 1, "\x01"), Refused},
        {"bad section name", iniCase("[../../etc]\r\nCtlNo=6\r\n"), Refused},
        {"section name with letters in the number", iniCase("[CT00000000X]\r\nCtlNo=6\r\n"), Refused},
        {"duplicate section", iniCase("[CT000000001]\r\nCtlNo=4\r\n"), Refused},
        {"duplicate after widening", iniCase("[CT00001AA]\r\nCtlNo=6\r\n"), Refused},
        {"NaN width", iniCase("[CT000000002]\r\nCtlNo=6\r\nWidth=nan\r\n"), Corrected},
        {"huge millimetres", iniCase("[CT000000002]\r\nCtlNo=6\r\nLeft=1e308\r\nHeight=-5\r\n"), Corrected},
        {"huge line width", iniCase("[CT000000002]\r\nCtlNo=4\r\nLineWidth=100000\r\n"), Corrected},
        {"pen style out of range", iniCase("[CT000000002]\r\nCtlNo=4\r\nPenStyle=99\r\n"), Corrected},
        {"count beyond the records", ours("[Head]\r\nTextCode=UTF-8\r\nThumbCnt=5000\r\n"), Corrected},
        {"negative count", ours("[Head]\r\nTextCode=UTF-8\r\nThumbCnt=-3\r\n"), Corrected},
        {"corrupt embedded JPEG", ours("[Head]\r\nTextCode=UTF-8\r\nThumbCnt=1\r\n[CT000000001]\r\nCtlNo=1\r\n",
                                       pictureRecord("CT000000001", jpeg.left(jpeg.size() / 2) + QByteArray(40, '\x55'))),
         Corrected},
        {"colour that is text", iniCase("[CT000000002]\r\nCtlNo=6\r\nColor=red\r\n"), Corrected},
        {"kind out of int range", iniCase("[CT000000002]\r\nCtlNo=99999999999\r\n"), Corrected},
    };
    // Each row goes through the fixture's build helper, which stops after loading when the
    // document is refused.
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> root;
        QStringList notes;
        LoadError e = LoadError::None;
        const bool built = build(c.bytes, &root, &notes, &e);
        switch (c.outcome) {
        case Refused:
            EXPECT_NE(e, LoadError::None) << c.what;
            EXPECT_FALSE(root) << c.what;
            break;
        case RefusedOnBuild:
            EXPECT_EQ(e, LoadError::None) << c.what;
            EXPECT_FALSE(built) << c.what;
            EXPECT_FALSE(root) << c.what;
            break;
        case Corrected:
            EXPECT_TRUE(built) << c.what;
            EXPECT_FALSE(notes.isEmpty()) << c.what;
            if (root)
                for (QObject* o : designChildren(root.get())) {
                    const QRect r = ctlBounds(o);
                    // Corrected values must stay within 20000 pixels and give a positive width,
                    // whatever the file held.
                    EXPECT_LE(std::abs(r.x()), 20000) << c.what;
                    EXPECT_GT(r.width(), 0) << c.what;
                    EXPECT_LE(r.width(), 20000) << c.what;
                }
            break;
        }
    }
}

// Runs the layoutdump tool as its own process. On a good file it prints the header fields, the
// text and the pictures and exits with 0; on a file cut in half it exits with 1 and writes a line
// starting "ERROR: " to stderr.
TEST_F(LayoutDocTest, LayoutdumpShowsTheFieldsOrWhyTheFileCannotBeRead)
{
    buildEveryKind();
    const QString good = dir.filePath(QStringLiteral("page.cp2"));
    QString error;
    const QByteArray bytes = BuildLayoutDocument(saveInput(base));
    ASSERT_TRUE(writeFileAtomically(good, bytes, &error));
    const QString bad = dir.filePath(QStringLiteral("cut.cp2"));
    ASSERT_TRUE(writeFileAtomically(bad, bytes.left(bytes.size() / 2), &error));
    const QString tool = QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layoutdump");
    ASSERT_TRUE(QFile::exists(tool));

    QProcess p;
    p.start(tool, {good});
    // The tool gets 60 seconds before the test fails.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("HEADER.version=350\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("HEADER.printerLength=68\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("TEXT=ours\n")));
    EXPECT_TRUE(out.contains(QStringLiteral("\n[CT000000003]\r\nCtlNo=6\r\n")));
    if (kit) {
        EXPECT_TRUE(out.contains(QStringLiteral("PICTURE=CT000000001 ")));
    }

    p.start(tool, {bad});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).startsWith(QStringLiteral("ERROR: ")));
}

// The text holds a picture straight on DesignCtl and a panel named PT000000005. When the page is
// placed, the picture is wrapped in a new photo frame whose name must not clash with any name in
// the document.
TEST_F(LayoutDocTest, FreePictureStandsInAPhotoFrameOnceThePageIsPlaced)
{
    const QByteArray ini = "[Head]\r\nTextCode=UTF-8\r\nThumbCnt=0\r\n"
                           "[CT000000007]\r\nCtlNo=1\r\nLeft=20\r\nTop=30\r\nWidth=60\r\nHeight=40\r\nParent=DesignCtl\r\n"
                           "[PT000000005]\r\nCtlNo=6\r\nLeft=100\r\nTop=30\r\nWidth=20\r\nHeight=20\r\n";
    std::unique_ptr<QWidget> root;
    LoadedLayout doc;
    QString detail;
    ASSERT_EQ(LoadLayoutBytes(foreignDocument(ini, kIniAddend), &doc, &detail), LoadError::None);
    int counter = 0;
    QStringList notes;
    ASSERT_TRUE(BuildLayoutPage(doc, buildInput(), &root, &counter, &notes, &detail));
    // The counter is the highest number among the names, 7.
    EXPECT_EQ(counter, 7);
    SwapInPage(root.get(), base, counter);
    auto* pic = qobject_cast<TImageWW*>(CtlFindByName(base, QStringLiteral("CT000000007")));
    ASSERT_TRUE(pic);
    // Inside its new frame the picture takes CtlNo 351, and the frame itself is 300.
    EXPECT_EQ(pic->CtlNo, 351);
    QObject* frame = pic->parent() ? pic->parent()->parent() : nullptr;
    ASSERT_TRUE(frame);
    EXPECT_EQ(GetCtlNo(frame), 300);
    EXPECT_EQ(frame->parent(), base);
    // The frame's names come after every name the document holds.
    EXPECT_TRUE(frame->objectName().startsWith(QStringLiteral("PT")));
    EXPECT_GT(frame->objectName().mid(2).toInt(), 7);
    // The frame stands where the picture stood: 20 mm and 30 mm converted at 96 ppi, less the
    // design base's offset of 6 and 5 pixels.
    EXPECT_EQ(ctlBounds(frame).topLeft(), QPoint(MmToPixels(96, 20) - 6, MmToPixels(96, 30) - 5));
}

// Hostile documents, one row each, made from a real document by adding what an attacker would add:
// the reader refuses them or shows them corrected, within bounds, and the renderer of the print path
// (layoutdump --pdf, in a process of its own) is not taken down by them; a refused one writes nothing.
namespace {

// Refused must fail to load; ShownCorrected must build with notes; Shown must build with no notes.
enum class HostileOutcome { Refused, ShownCorrected, Shown };

// One hostile case: make turns the fixture document into the hostile bytes, and check, when set,
// inspects the built page.
struct HostileRow {
    const char* name;
    QByteArray (*make)(const QByteArray& real);
    HostileOutcome outcome;
    // Checks on the page built (may be null); realElements: the elements of the real document.
    void (*check)(QWidget* root, qsizetype realElements);
};

// Finds a descendant by its object name at any depth.
QObject* findIn(QWidget* root, const char* name) { return root->findChild<QObject*>(QLatin1String(name)); }

const HostileRow kHostileRows[] = {
    {"Panels5000Deep", [](const QByteArray& real) { return hostile::deepNesting(real, 5000); }, HostileOutcome::Refused,
     nullptr},
    {"PanelsOneLevelTooDeep", [](const QByteArray& real) { return hostile::deepNesting(real, kMaxElementDepth + 1); },
     HostileOutcome::Refused, nullptr},
    {"PanelsAsDeepAsAllowed", [](const QByteArray& real) { return hostile::deepNesting(real, kMaxElementDepth); },
     HostileOutcome::Shown,
     [](QWidget* root, qsizetype) {
         // Counting parents from this element up to the root must give exactly the depth limit.
         QObject* o = findIn(root, "CT000001063");
         ASSERT_NE(o, nullptr);
         int depth = 0;
         for (QObject* p = o; p && p != root; p = p->parent())
             ++depth;
         EXPECT_EQ(depth, kMaxElementDepth);
     }},
    {"Caption8MB", [](const QByteArray& real) { return hostile::hugeCaption(real, 8 << 20); },
     HostileOutcome::ShownCorrected,
     [](QWidget* root, qsizetype) {
         // An 8 MB caption is cut to kMaxLabelTextChars characters.
         auto* label = qobject_cast<TLabelNW*>(findIn(root, "CT000001000"));
         ASSERT_NE(label, nullptr);
         EXPECT_EQ(label->caption().size(), layoutkinds::kMaxLabelTextChars);
     }},
    {"PicturePathOf100000Characters", [](const QByteArray& real) { return hostile::longPath(real, 100000); },
     HostileOutcome::ShownCorrected,
     [](QWidget* root, qsizetype) {
         auto* img = root->findChild<TImageWW*>(QStringLiteral("CT000001000"));
         ASSERT_NE(img, nullptr);
         // A path of 100000 characters is dropped, leaving the picture without a file.
         EXPECT_TRUE(img->FileName.isEmpty());
     }},
    {"EmbeddedJpegOfThousandsOfScans", [](const QByteArray& real) { return hostile::embeddedScanBomb(real); },
     HostileOutcome::ShownCorrected,
     [](QWidget* root, qsizetype) {
         auto* img = root->findChild<TImageWW*>(QStringLiteral("CT000001000"));
         ASSERT_NE(img, nullptr);
         // The embedded JPEG is not decoded, so no image handle is set.
         EXPECT_EQ(img->hImage, 0u);
     }},
    {"Elements2000SideBySide", [](const QByteArray& real) { return hostile::flatElements(real, 2000); },
     HostileOutcome::Shown,
     [](QWidget* root, qsizetype realElements) { EXPECT_EQ(designChildren(root).size(), realElements + 2000); }},
};

// Runs the document fixture once for each row of kHostileRows.
class HostileDocumentTest : public LayoutDocTest, public ::testing::WithParamInterface<HostileRow> {};

} // namespace

// Starts layoutdump with --pdf on the hostile file, builds the same bytes in this process while it
// runs, then waits for it. Refused rows need Damaged, exit code 1 and no PDF; shown rows need exit
// code 0 and a non-empty PDF.
TEST_P(HostileDocumentTest, IsRefusedOrShownBoundedByTheReaderAndTheRenderer)
{
    const HostileRow& row = GetParam();
    QFile fixture(testenv::fixturesDir() + QStringLiteral("/labels.cp2"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray real = fixture.readAll();
    // The fixture must be a document the hostile helpers can extend, or every row would test
    // nothing.
    ASSERT_FALSE(hostile::extendDocument(real, QByteArray()).isEmpty());
    const QString tool = QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layoutdump");
    ASSERT_TRUE(QFile::exists(tool));
    const QByteArray bytes = row.make(real);
    ASSERT_FALSE(bytes.isEmpty());

    // The renderer of the print path starts first, in a process of its own, while the reader runs here.
    const QString file = dir.filePath(QStringLiteral("hostile.cp2"));
    const QString pdf = dir.filePath(QStringLiteral("hostile.pdf"));
    QString error;
    ASSERT_TRUE(writeFileAtomically(file, bytes, &error));
    QProcess p;
    p.start(tool, {file, QStringLiteral("--pdf"), pdf});

    {
        std::unique_ptr<QWidget> root;
        QStringList notes;
        LoadError e = LoadError::None;
        qsizetype realElements = 0;
        // The real document is built only when a check needs its element count.
        if (row.check) {
            std::unique_ptr<QWidget> realRoot;
            ASSERT_TRUE(build(real, &realRoot));
            realElements = designChildren(realRoot.get()).size();
        }
        const bool built = build(bytes, &root, &notes, &e);
        if (row.outcome == HostileOutcome::Refused) {
            EXPECT_EQ(e, LoadError::Damaged);
            EXPECT_FALSE(root);
        } else {
            ASSERT_TRUE(built);
            EXPECT_EQ(notes.isEmpty(), row.outcome == HostileOutcome::Shown) << notes.join(u'|').left(300).toStdString();
            // Notes are bounded by kMaxNotes, plus one line beyond them.
            EXPECT_LE(notes.size(), layoutkinds::kMaxNotes + 1);
            if (row.check)
                row.check(root.get(), realElements);
        }
    }

    // The wait of 120 seconds is generous because the renderer works on the same hostile bytes.
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), row.outcome == HostileOutcome::Refused ? 1 : 0) << p.readAllStandardError().left(300).toStdString();
    // A file that does not exist reports size 0, so a refused row must leave no PDF behind.
    EXPECT_EQ(QFileInfo(pdf).size() > 0, row.outcome != HostileOutcome::Refused);
}

// Each instantiated test is named after its row.
INSTANTIATE_TEST_SUITE_P(LayoutDocTest, HostileDocumentTest, ::testing::ValuesIn(kHostileRows),
                         [](const ::testing::TestParamInfo<HostileRow>& info) { return std::string(info.param.name); });

// A document opened from its file (as the window and layoutdump open it) is read into one buffer
// and its text made in that buffer: it must give what the same bytes give when read from memory,
// the pictures after the text and the printer block before it included, for a large text too.
TEST_F(LayoutDocTest, ADocumentReadFromItsFileHoldsWhatItsBytesHold)
{
    // Two JPEG-like blobs, from FF D8 to FF D9, one large and one small, so the records on either
    // side of a buffer size are read whole.
    const QByteArray jpegA = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(3000, 'a') + QByteArray("\xFF\xD9", 2);
    const QByteArray jpegB = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(70, 'b') + QByteArray("\xFF\xD9", 2);
    // In C++ source, "ab\\\\c\\r\\nd" is the text ab\\c\r\nd, which the reader unescapes to
    // "ab\c", CR LF, "d".
    const QByteArray sections = "[CT000000001]\r\nCtlNo=2\r\nLeft=10\r\nTop=10\r\nWidth=50\r\nHeight=20\r\n"
                                "Parent=DesignCtl\r\nCaption=ab\\\\c\\r\\nd\r\n";
    // The text's last byte ends no line.
    const QByteArray last = "[CT000000009]\r\nCtlNo=6\r\nParent=DesignCtl";
    // Encodes our own document with both pictures, a 68-byte printer block and a 4-byte preview;
    // more is spliced in before the last section.
    auto ours = [&](const QByteArray& more) {
        Document d;
        d.header.paperName = QStringLiteral("A4");
        d.printerBlock = QByteArray(68, '\x11');
        d.preview = QByteArray("\xFF\xD8\xFF\xD9", 4);
        d.iniText = QByteArray("[Head]\r\n") + layoutkinds::kOurTextMarker + "\r\nThumbCnt=2\r\n" + sections + more + last;
        d.pictures = {Picture{QStringLiteral("CT000000001"), jpegA}, Picture{QStringLiteral("CT000000002"), jpegB}};
        return encodeDocument(d);
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"ours", ours({})},
        {"foreign, another addend",
         foreignDocument(cp932(QStringLiteral("[Head]\r\nThumbCnt=2\r\n[CT000000001]\r\nCtlNo=2\r\nParent=DesignCtl\r\n"
                                              "Caption= 写真ソ \r\n") + last),
                         0x31, QByteArray(156, '\x22'),
                         pictureRecord("CT000000001", jpegA) + pictureRecord("CT000000002", jpegB))},
        // Past the size from which a buffer is asked for in large pages, a caption cut on the way.
        {"ours, 6 MB", ours("[CT000000002]\r\nCtlNo=2\r\nParent=DesignCtl\r\nCaption=" + QByteArray(6 << 20, 'W') +
                            "\r\n[CT000000003]\r\nCtlNo=6\r\nParent=DesignCtl\r\n")},
    };
    // The same bytes are loaded from memory and from a file. Format, header, printer block, every
    // section's values, messages and both pictures must match.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = dir.filePath(QStringLiteral("read.cp2"));
        QString error;
        ASSERT_TRUE(writeFileAtomically(path, row.bytes, &error)) << error.toStdString();
        LoadedLayout fromBytes, fromFile;
        QString detail;
        ASSERT_EQ(LoadLayoutBytes(row.bytes, &fromBytes, &detail), LoadError::None) << detail.toStdString();
        ASSERT_EQ(LoadLayoutFile(path, &fromFile, &detail), LoadError::None) << detail.toStdString();
        EXPECT_EQ(fromFile.format, fromBytes.format);
        EXPECT_EQ(fromFile.header.paperName, QStringLiteral("A4"));
        EXPECT_EQ(fromFile.header.iniLength, fromBytes.header.iniLength);
        EXPECT_EQ(fromFile.printerBlock, fromBytes.printerBlock);
        EXPECT_FALSE(fromFile.printerBlock.isEmpty());
        EXPECT_EQ(fromFile.ini.ours, fromBytes.ini.ours);
        ASSERT_EQ(fromFile.ini.sections.size(), fromBytes.ini.sections.size());
        for (size_t i = 0; i < fromFile.ini.sections.size(); ++i) {
            EXPECT_EQ(fromFile.ini.sections[i].name, fromBytes.ini.sections[i].name);
            EXPECT_TRUE(fromFile.ini.sections[i].values == fromBytes.ini.sections[i].values) << i;
        }
        EXPECT_EQ(fromFile.ini.section(QStringLiteral("CT000000001"))->values.back().second,
                  fromFile.ini.ours ? QStringLiteral("ab\\c\r\nd") : QStringLiteral("写真ソ"));
        // The last value must be read even though no line end follows it.
        EXPECT_EQ(fromFile.ini.sections.back().values.back().second, QStringLiteral("DesignCtl"));
        EXPECT_EQ(fromFile.messages, fromBytes.messages);
        ASSERT_EQ(fromFile.pictures.size(), 2);
        EXPECT_EQ(fromFile.pictures[0].name, QStringLiteral("CT000000001"));
        EXPECT_EQ(fromFile.pictures[0].jpeg, jpegA);
        EXPECT_EQ(fromFile.pictures[1].name, QStringLiteral("CT000000002"));
        EXPECT_EQ(fromFile.pictures[1].jpeg, jpegB);
    }
}

// Reading a small file must not set aside the largest buffer the reader allows: capacity stays
// below four times the file plus 4096 bytes.
TEST_F(LayoutDocTest, ReadingADocumentSetsAsideMemoryForWhatItHolds)
{
    // A small document beside the largest size read: the bytes read are the file's, not the limit's.
    buildEveryKind();
    const QString path = dir.filePath(QStringLiteral("small.cp2"));
    const QByteArray bytes = BuildLayoutDocument(saveInput(base));
    QString error;
    ASSERT_TRUE(writeFileAtomically(path, bytes, &error));
    QByteArray read;
    ASSERT_TRUE(readFileBytes(path, &read, &error));
    EXPECT_EQ(read, bytes);
    EXPECT_LT(read.capacity(), 4 * bytes.size() + 4096);
}

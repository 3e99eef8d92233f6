/*
 * Exercises the printing library's unit conversions, paper-code mapping, paper get/set, borderless
 * detection and settings-block round trips. The Paper fixture swaps in a FakePrinterBackend before
 * each test and writes a small message catalogue, so the helpers read their error and paper names
 * from it. Unit tests at file scope need no printer. PrinterBackendSystem runs against the real
 * backend and relies only on its PDF printer. Most fixture tests first set up printers on the
 * fake, then call the library, then inspect the fake's state directly.
 */
#include "common/globals.h"
#include "common/libprint.h"
#include "common/messages.h"
#include "fakeprinterbackend.h"
#include "platform/printerbackend.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QPen>
#include <QPrinter>
#include <gtest/gtest.h>

namespace {

// A catalogue working copy with the two texts the paper helpers use.
void writeCatalog()
{
    // The catalogue's folder is created first because SetUp has just reset the user folders, and
    // the file cannot be opened inside a missing directory.
    QDir().mkpath(QFileInfo(messages::catalogPath()).path());
    QFile f(messages::catalogPath());
    // Truncate makes each test start from exactly these two entries, whatever an earlier test left
    // behind.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // E017 and E077 are the only two texts the tests compare against: "NO PRINTER" on failures and
    // "USER SIZE" as the name of a code-256 paper.
    f.write("[F_KAVIDESK]\r\nE017=NO PRINTER\r\n[LibPrint]\r\nE077=USER SIZE\r\n");
}

// Each test gets a fresh fake backend with its default printer. Because fake is declared before
// installed, it is built first and destroyed last, so the scoped installation never outlives the
// backend it points at.
class Paper : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::resetUserFolders();
        // Clearing DataFolderPath together with the folder reset keeps one test's data folder from
        // steering where the next one reads the catalogue.
        DataFolderPath.clear();
        writeCatalog();
    }
    FakePrinterBackend fake;
    ScopedPrinterBackend installed{&fake};
};

// Builds a fake printer description. The default 100-pixel margins are why tests without
// borderless printing expect a printing offset of (100, 100).
FakePrinterBackend::Printer printer(const QString& name, int dpi = 600, QMargins margins = QMargins(100, 100, 100, 100))
{
    FakePrinterBackend::Printer p;
    p.name = name;
    p.dpi = dpi;
    p.marginsPx = margins;
    return p;
}

} // namespace

TEST(Units, MillimetresToPixelsRoundHalfToEven)
{
    // Each case gives dpi × mm / 25.4 before rounding. For example, 600 × 210 / 25.4 = 4960.6
    // gives 4961, and 254 × 0.25 / 25.4 = 2.5 falls to the even 2. A zero dpi gives 0 rather than
    // failing.
    struct Case { int dpi; double mm; int px; } cases[] = {
        {96, 25.4, 96}, {72, 12.7, 36}, {254, 1, 10}, {600, 210, 4961}, {600, 297, 7016},
        {96, 210, 794}, {96, 297, 1123}, {0, 10, 0},
        // Exact halves in decimal: to the even neighbour.
        {254, 0.25, 2},    // 2.5
        {254, 0.35, 4},    // 3.5
        {127, 0.1, 0},     // 0.5
        {127, 0.3, 2},     // 1.5
        {254, 112.25, 1122}, // 1122.5
        {254, 112.35, 1124}, // 1123.5
        {96, -25.4, -96},
        {254, -0.25, -2},
        // Just beside a half: the nearest.
        {254, 0.2501, 3}, {254, 0.2499, 2},
    };
    // The streamed dpi and mm identify which case failed, since the loop itself reports no index.
    for (const Case& c : cases)
        EXPECT_EQ(MmToPixels(c.dpi, c.mm), c.px) << c.dpi << " dpi, " << c.mm << " mm";
}

TEST(Units, PixelsToMillimetresAndBack)
{
    EXPECT_DOUBLE_EQ(PixelsToMm(96, 96), 25.4);
    EXPECT_DOUBLE_EQ(PixelsToMm(300, 600), 12.7);
    EXPECT_DOUBLE_EQ(PixelsToMmF(96, 48.0), 12.7);
    // A4 measured at the printer's 600 dpi shows at 96 dpi as 794 x 1123.
    const int w600 = MmToPixels(600, 210), h600 = MmToPixels(600, 297);
    // The 600-dpi A4 width of 4961 px converts back to about 210 mm, and 210 mm at 96 dpi rounds
    // to 794.
    EXPECT_EQ(MmToPixels(96, PixelsToMm(w600, 600)), 794);
    EXPECT_EQ(MmToPixels(96, PixelsToMm(h600, 600)), 1123);
    // Pixels survive the trip through millimetres at every zoom of the design area.
    for (int dpi : {48, 72, 96, 120}) {
        // Stepping by 7 from -5 covers negative, zero and odd pixel values up to about 3000 at
        // each zoom, and checks that pixel → mm → pixel is lossless.
        for (int px = -5; px < 3000; px += 7)
            ASSERT_EQ(MmToPixels(dpi, PixelsToMm(px, dpi)), px) << dpi << " " << px;
    }
}

TEST(Units, PenWidthsAndFontSizesFollowTheResolution)
{
    // The pen cases fit width × dpi / 144, rounded, with at least one pixel. For example, 15 × 600
    // / 144 = 62.5 gives 63. Zero and negative widths still draw 1 pixel.
    struct Pen { int width, dpi, px; } pens[] = {
        {1, 96, 1}, {0, 96, 1}, {-4, 96, 1}, {1, 600, 4}, {15, 600, 63}, {3, 96, 2}, {144, 300, 300}, {1, 72, 1},
    };
    for (const Pen& p : pens) {
        EXPECT_EQ(PenWidthForDpi(p.width, p.dpi), p.px) << p.width << "@" << p.dpi;
        // SetPenWidthForDpi must give the pen the same width that PenWidthForDpi returns.
        QPen pen;
        SetPenWidthForDpi(p.width, pen, p.dpi);
        EXPECT_EQ(pen.width(), p.px);
    }
    // The font cases fit points × dpi / 72, with at least one pixel. For example, 11 × 96 / 72 =
    // 14.67 gives 15, and 0 pt still gives 1.
    struct Font { int size, dpi, px; } fonts[] = {
        {11, 96, 15}, {10, 600, 83}, {12, 72, 12}, {9, 96, 12}, {0, 96, 1},
    };
    for (const Font& f : fonts) {
        QFont font;
        SetFontSizeForDpi(f.size, f.dpi, font);
        EXPECT_EQ(font.pixelSize(), f.px) << f.size << "pt @" << f.dpi;
    }
}

TEST(Units, PaperCodesMapBothWays)
{
    struct Case { int code; QPageSize::PageSizeId id; } cases[] = {
        {9, QPageSize::A4}, {8, QPageSize::A3}, {11, QPageSize::A5}, {70, QPageSize::A6},
        {1, QPageSize::Letter}, {5, QPageSize::Legal}, {12, QPageSize::JisB4}, {13, QPageSize::JisB5},
        {43, QPageSize::Postcard},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageSizeFromPaperCode(c.code).id(), c.id) << c.code;
        // Each code must survive the trip to a QPageSize and back unchanged.
        EXPECT_EQ(PaperCodeFromPageSize(QPageSize(c.id)), c.code) << c.code;
    }
    // A size of the user's own: 256 with its width and length in 0.1 mm.
    const QPageSize l = PageSizeFromPaperCode(256, 1270, 890);
    ASSERT_TRUE(l.isValid());
    EXPECT_EQ(l.size(QPageSize::Millimeter), QSizeF(89, 127));
    EXPECT_EQ(PaperCodeFromPageSize(l), 256);
    // Sizes without a code of their own count as the user's own.
    EXPECT_EQ(PaperCodeFromPageSize(QPageSize(QPageSize::B5)), 256);
    // An invalid, default-constructed page size also maps to 256 rather than to an error code.
    EXPECT_EQ(PaperCodeFromPageSize(QPageSize()), 256);
    // Codes that name nothing give no size.
    for (int bad : {0, -1, 9999})
        EXPECT_FALSE(PageSizeFromPaperCode(bad).isValid()) << bad;
    // A zero or negative dimension makes even code 256 invalid.
    EXPECT_FALSE(PageSizeFromPaperCode(256, 0, 890).isValid());
    EXPECT_FALSE(PageSizeFromPaperCode(256, 1270, -5).isValid());
}

TEST_F(Paper, StandardPaperKeepsItsFormNameAndNoLength)
{
    TPrinterRec rec;
    // The 77 is set only to show that a standard paper resets the length to 0 instead of keeping
    // the stale value.
    rec.paperLength = 77;
    ASSERT_TRUE(GetPrinterPaper(rec));
    EXPECT_EQ(fake.currentPrinterName(), "Fake Printer") << "the default printer is taken when none is current";
    EXPECT_EQ(rec.paperName, "A4");
    EXPECT_EQ(rec.paperSize, 9);
    EXPECT_EQ(rec.paperLength, 0);
    EXPECT_EQ(rec.paperWidth, 0);
    EXPECT_EQ(rec.orientation, OrientationLandscape) << "the default printer is selected in landscape";
    EXPECT_FALSE(rec.borderless);
}

TEST_F(Paper, UserSizeIsNamedFromTheCatalogue)
{
    // A printer must be current before SetPrinterPaper, so the default is selected first.
    ASSERT_FALSE(SelectDefaultPrinter().isEmpty());
    TPrinterRec in;
    in.orientation = OrientationPortrait;
    in.paperSize = PaperSizeUser;
    in.paperLength = 1270;
    in.paperWidth = 890;
    ASSERT_TRUE(SetPrinterPaper(in));
    EXPECT_EQ(fake.orientation(), QPageLayout::Portrait);
    TPrinterRec out;
    ASSERT_TRUE(GetPrinterPaper(out));
    EXPECT_EQ(out.paperName, "USER SIZE");
    EXPECT_EQ(out.paperSize, 256);
    EXPECT_EQ(out.paperLength, 1270);
    EXPECT_EQ(out.paperWidth, 890);
    EXPECT_EQ(out.orientation, OrientationPortrait);
    // The fake reports its sheet at 600 dpi, so 89 × 127 mm must match the same MmToPixels
    // conversion.
    EXPECT_EQ(fake.physicalPageSize(), QSize(MmToPixels(600, 89), MmToPixels(600, 127)));
}

TEST_F(Paper, SetPaperAppliesSizeAndOrientation)
{
    // Orientation 1 maps to portrait and 2 to landscape, and GetPrinterPaper must hand back the
    // same numbers that were set.
    struct Case { int orientation; int code; QPageSize::PageSizeId id; QPageLayout::Orientation o; } cases[] = {
        {1, 8, QPageSize::A3, QPageLayout::Portrait},
        {2, 11, QPageSize::A5, QPageLayout::Landscape},
        {2, 1, QPageSize::Letter, QPageLayout::Landscape},
    };
    for (const Case& c : cases) {
        TPrinterRec rec;
        rec.orientation = c.orientation;
        rec.paperSize = c.code;
        ASSERT_TRUE(SetPrinterPaper(rec)) << c.code;
        EXPECT_EQ(fake.pageSize().id(), c.id);
        EXPECT_EQ(fake.orientation(), c.o);
        TPrinterRec back;
        ASSERT_TRUE(GetPrinterPaper(back));
        EXPECT_EQ(back.paperSize, c.code);
        EXPECT_EQ(back.orientation, c.orientation);
    }
    // A code the printer cannot know leaves the paper as it was and says so.
    TPrinterRec bad;
    bad.paperSize = 9999;
    EXPECT_FALSE(SetPrinterPaper(bad));
    // Letter is what the last loop case applied, so an unchanged Letter proves the rejected code
    // 9999 touched nothing.
    EXPECT_EQ(fake.pageSize().id(), QPageSize::Letter);
}

TEST_F(Paper, NoPrinterGivesTheCatalogueMessage)
{
    // Both setups must fail the same way: having no printer at all and having a printer whose
    // settings cannot be read.
    struct Case { const char* what; std::function<void()> setup; } cases[] = {
        {"no printer at all", [this] { fake.setNoPrinters(); }},
        {"a printer without settings", [this] {
             auto p = printer("Broken");
             p.hasSettings = false;
             fake.setPrinters({p}, "Broken");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setup();
        TPrinterRec rec;
        rec.paperName = "kept";
        QString error;
        EXPECT_FALSE(GetPrinterPaper(rec, &error));
        EXPECT_EQ(error, "NO PRINTER");
        // On failure the record keeps its old contents, so callers can still fall back on them.
        EXPECT_EQ(rec.paperName, "kept") << "the record is left alone";
        error.clear();
        EXPECT_FALSE(SetPrinterPaper(rec, &error));
        EXPECT_EQ(error, "NO PRINTER");
        // Without a usable printer, borderless detection reports false rather than guessing.
        EXPECT_FALSE(PrinterIsBorderless());
    }
    // The library only returns the text; no message box may be recorded by the test UI.
    EXPECT_TRUE(testenv::ui().boxes.isEmpty()) << "the caller shows the message";
}

TEST_F(Paper, BorderlessOnlyWithinTwoPixels)
{
    // The left and top margins decide: up to 2 pixels counts as borderless, and 3 on either side
    // does not.
    struct Case { QMargins margins; bool borderless; } cases[] = {
        {QMargins(0, 0, 0, 0), true}, {QMargins(2, 2, 0, 0), true}, {QMargins(3, 0, 0, 0), false},
        {QMargins(0, 3, 0, 0), false}, {QMargins(100, 100, 100, 100), false},
    };
    for (const Case& c : cases) {
        fake.setPrinters({printer("P", 600, c.margins)}, "P");
        // Replacing the printer list leaves nothing current, so detection must answer false until
        // one is selected.
        EXPECT_FALSE(PrinterIsBorderless()) << "no printer is current yet";
        ASSERT_EQ(SelectDefaultPrinter(), "P");
        EXPECT_EQ(PrinterIsBorderless(), c.borderless) << c.margins.left() << "," << c.margins.top();
        TPrinterRec rec;
        ASSERT_TRUE(GetPrinterPaper(rec));
        // GetPrinterPaper must copy the same borderless result into the record.
        EXPECT_EQ(rec.borderless, c.borderless);
    }
}

TEST_F(Paper, DefaultPrinterIsSelectedAfreshInLandscape)
{
    // A3 portrait is set on the default printer and another printer is then selected, so the test
    // can check that selecting the default discards those leftovers.
    fake.setPrinters({printer("First"), printer("Second")}, "Second");
    ASSERT_TRUE(fake.selectPrinter("Second"));
    ASSERT_TRUE(fake.setPageSize(QPageSize(QPageSize::A3)));
    ASSERT_TRUE(fake.setOrientation(QPageLayout::Portrait));
    ASSERT_TRUE(fake.selectPrinter("First"));
    EXPECT_EQ(SelectDefaultPrinter(), "Second");
    EXPECT_EQ(fake.currentPrinterName(), "Second");
    // A4 is the fake printer's own default paper.
    EXPECT_EQ(fake.pageSize().id(), QPageSize::A4) << "the printer's own settings, not the ones left before";
    EXPECT_EQ(fake.orientation(), QPageLayout::Landscape);

    EXPECT_TRUE(PrinterExists("First"));
    EXPECT_FALSE(PrinterExists("first")) << "names compare with case";
    EXPECT_FALSE(PrinterExists(""));
    fake.setNoPrinters();
    // With no printers, the default selection returns an empty name instead of failing.
    EXPECT_EQ(SelectDefaultPrinter(), "");
}

// No fake is installed here, so this runs on the system backend, whose PDF printer is expected
// everywhere.
TEST(PrinterBackendSystem, PdfPrinterIsAlwaysThere)
{
    PrinterBackend& b = printerBackend();
    EXPECT_TRUE(b.printerNames().contains(pdfPrinterName()));
    EXPECT_FALSE(b.defaultPrinterName().isEmpty());
    ASSERT_TRUE(b.selectPrinter(pdfPrinterName()));
    EXPECT_FALSE(b.selectPrinter("no such printer here"));
    EXPECT_EQ(b.currentPrinterName(), pdfPrinterName());
    ASSERT_TRUE(b.hasSettings());
    ASSERT_TRUE(b.setPageSize(QPageSize(QPageSize::A4)));
    ASSERT_TRUE(b.setOrientation(QPageLayout::Portrait));
    const int dpi = b.resolution();
    ASSERT_GT(dpi, 0);
    // Qt measures the sheet in whole points, so its pixels may lie a few beside the exact ones.
    const auto near = [](QSize got, QSize want) {
        // A 4-pixel tolerance on each side absorbs the whole-point rounding of the page size.
        return std::abs(got.width() - want.width()) <= 4 && std::abs(got.height() - want.height()) <= 4;
    };
    EXPECT_TRUE(near(b.physicalPageSize(), QSize(MmToPixels(dpi, 210), MmToPixels(dpi, 297))));
    // The PDF printer has no hardware margins, so the printable area is the whole sheet.
    EXPECT_EQ(b.printingOffset(), QPoint(0, 0));
    EXPECT_EQ(b.printableSize(), b.physicalPageSize());
    ASSERT_TRUE(b.setOrientation(QPageLayout::Landscape));
    EXPECT_TRUE(near(b.physicalPageSize(), QSize(MmToPixels(dpi, 297), MmToPixels(dpi, 210))));
    EXPECT_FALSE(b.paperSizes().isEmpty());
    const std::unique_ptr<QPrinter> own = b.newPrinter();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->outputFormat(), QPrinter::PdfFormat);
    // After reset, the orientation goes back to portrait even though landscape was just set.
    EXPECT_TRUE(b.resetSettings());
    EXPECT_EQ(b.orientation(), QPageLayout::Portrait);
}

TEST_F(Paper, SettingsBlockCarriesPrinterAndPaper)
{
    fake.setPrinters({printer("Office"), printer("Photo Printer")}, "Office");
    ASSERT_TRUE(fake.selectPrinter("Photo Printer"));
    TPrinterRec rec;
    rec.orientation = OrientationPortrait;
    rec.paperSize = PaperSizeUser;
    rec.paperLength = 1270;
    rec.paperWidth = 890;
    ASSERT_TRUE(SetPrinterPaper(rec));
    const QByteArray block = GetPrinterDevMode();
    // A block of any other size is treated as broken, as the truncated 40-byte case below shows.
    ASSERT_EQ(block.size(), DevModeBlockSize);
    EXPECT_EQ(DevModeDeviceName(block), "Photo Printer");

    // Somewhere else, with another printer current: the block brings its printer and paper back.
    ASSERT_TRUE(fake.selectPrinter("Office"));
    // Other settings are changed on both printers, so the restore has to overwrite them from the
    // block instead of finding them already in place.
    ASSERT_TRUE(fake.setOrientation(QPageLayout::Landscape));
    ASSERT_TRUE(fake.selectPrinter("Photo Printer"));
    ASSERT_TRUE(fake.setPageSize(QPageSize(QPageSize::A4)));
    ASSERT_TRUE(fake.selectPrinter("Office"));
    // Applying the block also selects its printer, moving from Office back to Photo Printer.
    ASSERT_TRUE(SetPrinterDevMode(block));
    EXPECT_EQ(fake.currentPrinterName(), "Photo Printer");
    TPrinterRec back;
    ASSERT_TRUE(GetPrinterPaper(back));
    EXPECT_EQ(back.paperSize, 256);
    EXPECT_EQ(back.paperLength, 1270);
    EXPECT_EQ(back.paperWidth, 890);
    EXPECT_EQ(back.orientation, OrientationPortrait);

    // Damaged blocks or an absent printer change nothing.
    ASSERT_TRUE(fake.selectPrinter("Office"));
    QByteArray otherPrinter = block;
    // The device name starts at byte 0, so overwriting its first five bytes names a printer that
    // does not exist.
    otherPrinter.replace(0, 5, "Gone!");
    QByteArray badSize = block;
    // The block must be refused after this single byte is changed.
    badSize[36] = char(200);
    QByteArray badPaper = block;
    badPaper[46] = char(0x0F);
    // The two bytes hold 9999 low byte first, a paper code that SetPrinterPaper also rejects.
    badPaper[47] = char(0x27);   // 9999
    // An empty block, a short block and each damaged copy must fail without changing the current
    // printer.
    for (const QByteArray& bad : {QByteArray(), block.left(40), otherPrinter, badSize, badPaper}) {
        EXPECT_FALSE(SetPrinterDevMode(bad));
        EXPECT_EQ(fake.currentPrinterName(), "Office");
    }

    // A long name is cut whole, never inside a character.
    fake.setPrinters({printer(QString::fromUtf8("写真用プリンター・とても長い名前"))}, QString());
    ASSERT_TRUE(fake.selectPrinter(fake.printerNames().front()));
    const QByteArray longName = GetPrinterDevMode();
    ASSERT_EQ(longName.size(), DevModeBlockSize);
    EXPECT_TRUE(fake.printerNames().front().startsWith(DevModeDeviceName(longName)));
    // The stored name is cut to at most 31 UTF-8 bytes and must still be a prefix of the real
    // name, so no multibyte character is split.
    EXPECT_LE(DevModeDeviceName(longName).toUtf8().size(), 31);

    fake.setNoPrinters();
    EXPECT_TRUE(GetPrinterDevMode().isEmpty());
}

// Borderless printing travels with the settings block: a block from a borderless page makes its
// printer borderless again, or reports that the printer can no longer do it (it keeps its margins);
// a block without the mark leaves the printer's setting as it is.
TEST_F(Paper, SettingsBlockCarriesBorderlessPrinting)
{
    struct Case {
        const char* what;
        bool borderlessWhenSaved;
        bool formsWhenOpened;
        // A block without the mark must leave the printer's current borderless setting as it is.
        bool markCleared;   // a block written before the mark existed
        bool borderlessAfter;
        bool refused;
    };
    const Case cases[] = {
        {"borderless page, printer still has borderless paper", true, true, false, true, false},
        {"borderless page, printer lost its borderless paper", true, false, false, false, true},
        {"page with margins", false, true, false, false, false},
        {"older block", false, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePrinterBackend::Printer photo = printer("Photo");
        photo.borderlessForms = true;
        fake.setPrinters({photo, printer("Office")}, "Office");
        ASSERT_TRUE(fake.selectPrinter("Photo"));
        ASSERT_EQ(SetPrinterBorderless(c.borderlessWhenSaved), true);
        QByteArray block = GetPrinterDevMode();
        ASSERT_EQ(block.size(), DevModeBlockSize);
        // Clearing bit 0x10 of byte 43 removes the borderless mark, imitating such an older block.
        if (c.markCleared)
            block[43] = char(block[43] & ~0x10);

        photo.borderlessForms = c.formsWhenOpened;
        fake.setPrinters({photo, printer("Office")}, "Office");
        ASSERT_TRUE(fake.selectPrinter("Photo"));
        // An older block meets a printer that was set borderless here.
        ASSERT_TRUE(fake.setBorderless(c.markCleared));
        ASSERT_TRUE(fake.selectPrinter("Office"));
        // refused starts as the opposite of the expected value, so the check proves
        // SetPrinterDevMode wrote it.
        bool refused = !c.refused;
        ASSERT_TRUE(SetPrinterDevMode(block, &refused));
        EXPECT_EQ(fake.currentPrinterName(), "Photo");
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(PrinterIsBorderless(), c.borderlessAfter);
        // A borderless printer prints from the sheet's corner, and otherwise the fake's 100-pixel
        // margins show as the offset.
        EXPECT_EQ(fake.printingOffset(), c.borderlessAfter ? QPoint(0, 0) : QPoint(100, 100));
    }
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
}

// A page set up on a printer without margins, borderless printing not asked for: its block does
// not ask for it either, so the page opened again (and the printer setup after it) leaves
// borderless printing unticked, on that printer and on one with borderless paper.
TEST_F(Paper, SettingsBlockOfAPrinterWithoutMarginsDoesNotAskForBorderless)
{
    FakePrinterBackend::Printer photo = printer("Photo");
    photo.borderlessForms = true;
    fake.setPrinters({printer("Full", 600, QMargins()), photo}, "Full");
    ASSERT_TRUE(fake.selectPrinter("Full"));
    // Zero margins make Full count as borderless without borderless printing having been asked
    // for.
    ASSERT_TRUE(PrinterIsBorderless());
    const QByteArray block = GetPrinterDevMode();
    ASSERT_EQ(block.size(), DevModeBlockSize);
    QByteArray onPhoto = block;
    // Five bytes copy the name "Photo" over "Full" so that the same settings target the printer
    // that does have borderless paper.
    onPhoto.replace(0, 5, QByteArray("Photo", 5));
    for (const QByteArray& b : {block, onPhoto}) {
        ASSERT_TRUE(fake.selectPrinter("Photo"));
        // Both printers are set borderless before each apply, so only the block's own request can
        // clear the asked-for flag.
        ASSERT_TRUE(fake.setBorderless(true));
        ASSERT_TRUE(fake.selectPrinter("Full"));
        ASSERT_TRUE(fake.setBorderless(true));
        ASSERT_TRUE(SetPrinterDevMode(b));
        EXPECT_EQ(fake.currentPrinterName(), DevModeDeviceName(b));
        EXPECT_FALSE(fake.borderlessAsked());
    }
    EXPECT_TRUE(testenv::ui().boxes.isEmpty());
}

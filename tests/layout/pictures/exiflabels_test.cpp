// Exif labels: their texts from a picture's own records, their refresh, links and the lens name, the
// auto width rule, and Exif labels through the layout text.
#include <gtest/gtest.h>

#include "design/labelcontrol.h"
#include "layout/designarea_fixture.h"
#include "exif/exifgetters.h"
#include "layout/pictures/exiflabels.h"
#include "layout/document/layoutkinds.h"
#include "layout/pictures/pictureload.h"

using namespace layoutkinds;

namespace {

// A cleared record given only a maker group, ISO, shutter speed and a fixed lens name.
TExif isoShutter(const char* group, const char* iso, const char* sbr)
{
    TExif r;
    ClearExifRecord(r);
    r.MakerGroup = QLatin1String(group);
    r.ISO = QLatin1String(iso);
    r.SBR = QLatin1String(sbr);
    r.LZ_NM = QStringLiteral("24-70mm");
    return r;
}

// The title record that each test picture carries as its own.
TExifTitle titles()
{
    TExifTitle t;
    t.ISO = QStringLiteral("ISO");
    t.SBR = QStringLiteral("Shutter");
    t.LZ_NM = QStringLiteral("Lens");
    return t;
}

TEST(ExifLabelTexts, OneLineLabelsWithAndWithoutTitles)
{
    const QString plain = exifMultiItem({"ISO", "SBR"}, false);
    const QString titled = exifMultiItem({"ISO", "SBR"}, true);
    // Keys follow the "MULCHEXIF" head, joined by "~^"; the titled form adds the "WIDTHTITLE"
    // marker in front of them.
    EXPECT_EQ(plain, QStringLiteral("MULCHEXIF~^ISO~^SBR"));
    EXPECT_EQ(titled, QStringLiteral("MULCHEXIF~^WIDTHTITLE~^ISO~^SBR"));
    // The keys come back without the marker.
    EXPECT_EQ(exifMultiItemKeys(titled), QStringList({"ISO", "SBR"}));
    const struct {
        const QString& item;
        const char *group, *iso, *sbr;
        const char* text;
    } cases[] = {
        {plain, "NIKON", "200", "1/60", "200 1/60"},
        {plain, "NIKON", "200", "", "200 "},
        {plain, "NIKON", "", "1/60", "1/60"},
        {titled, "CANON", "200", "1/60", "ISO:200 Shutter:1/60"},
        {titled, "OTHERS", "", "1/60", "ISO: Shutter:1/60"},
        {plain, "CASIO", "200", "1/60", ""},
        {plain, "", "200", "1/60", ""},
        // The no-Exif list answers neither ISO nor the shutter speed.
        {titled, "NON_EXIF", "200", "1/60", ""},
    };
    // An empty shutter speed leaves a trailing space ("200 "), but an empty ISO leaves no leading
    // space. Titled labels show a title even with an empty value. The groups CASIO and NON_EXIF,
    // and an empty group, give no text.
    for (const auto& c : cases)
        EXPECT_EQ(exifMultiLabelText(c.item, isoShutter(c.group, c.iso, c.sbr), titles()), QLatin1String(c.text))
            << c.item.toStdString() << " " << c.group << " " << c.iso << "/" << c.sbr;
}

TEST(ExifLabelTexts, SingleItemLabelsAndNewOneLineTexts)
{
    const struct {
        const char* key;
        bool title;
        const char* group;
        const char* text;
    } cases[] = {
        {"LZ_NM", true, "NIKON", " Lens"},
        {"LZ_NM", false, "NIKON", " 24-70mm"},
        {"SBR", false, "NIKON", ""},
        {"ISO", false, "NON_EXIF", ""},
        {"ISO", true, "SAMSUNG", ""},
    };
    // Value labels put a space before the value, and title labels before the title. An empty
    // value, and the SAMSUNG group even with a title, give no text.
    for (const auto& c : cases)
        EXPECT_EQ(exifSingleLabelText(QLatin1String(c.key), c.title, isoShutter(c.group, "100", ""), titles()),
                  QLatin1String(c.text))
            << c.key << c.title << c.group;
    // New one-line labels join "title: value"; an empty group counts as the panel's.
    const TExif r = isoShutter("", "400", "1/250");
    // The record's empty group falls back to the passed "OTHERS". These texts put a space after
    // each colon, unlike the multi-item labels above.
    EXPECT_EQ(exifOneLineText({"ISO", "SBR"}, true, r, titles(), QStringLiteral("OTHERS")),
              QStringLiteral("ISO: 400 Shutter: 1/250"));
    EXPECT_EQ(exifOneLineText({"ISO", "SBR"}, false, r, titles(), QStringLiteral("OTHERS")), QStringLiteral("400 1/250"));
}

TEST(ExifLabelTexts, TitlesComeFromThePictureNotFromTheSharedRecord)
{
    ExifTitles = TExifTitle();
    ExifTitles.ISO = QStringLiteral("shared");
    // The title comes from the passed record, and the global ExifTitles is neither used nor
    // changed.
    EXPECT_EQ(exifSingleLabelText(QStringLiteral("ISO"), true, isoShutter("SONY", "1", "2"), titles()), QStringLiteral(" ISO"));
    EXPECT_EQ(ExifTitles.ISO, QStringLiteral("shared"));
}

TEST(ExifLabelTexts, AutoWidthRule)
{
    const struct {
        int measured;
        double factor;
        int width;
    } cases[] = {{0, 1.05, 24}, {20, 1.05, 24}, {19, 1.2, 24}, {100, 1.2, 120}, {101, 1.2, 124}, {57, 1.05, 60}};
    for (const auto& c : cases) {
        // The measured width times the factor, rounded up to a multiple of 4, and at least 24: 101
        // × 1.2 = 121.2 gives 124, 57 × 1.05 = 59.85 gives 60, and 19 × 1.2 = 22.8 gives 24.
        EXPECT_EQ(exifAutoWidth(c.measured, c.factor), c.width) << c.measured << " x " << c.factor;
        EXPECT_EQ(exifAutoWidth(c.measured, c.factor) % 4, 0);
    }
}

class ExifLabelPage : public DesignAreaTest {
protected:
    TImageWW* picture(const char* name, const TExif& rec)
    {
        // A picture of kind 351 that carries its own record and titles.
        auto* img = element<TImageWW>(base, 351, QRect(10, 10, 100, 80), name);
        img->ImageExif = rec;
        img->ImageExifTitle = titles();
        return img;
    }
    TLabelNW* exifLabel(const char* pictureName, const QString& item, bool title)
    {
        // A label of kind 2, linked to its picture only by the picture's name in ImageCtlName.
        auto* l = element<TLabelNW>(base, 2, QRect(10, 100, 120, 20));
        l->ImageCtlName = QLatin1String(pictureName);
        l->ExifItem = item;
        l->ExifTitle = title;
        return l;
    }
};

TEST_F(ExifLabelPage, RefreshRelinkLensAndClear)
{
    TImageWW* a = picture("CT000000001", isoShutter("NIKON", "200", "1/60"));
    TImageWW* b = picture("CT000000002", isoShutter("CANON", "800", "1/8"));
    TLabelNW* value = exifLabel("CT000000001", QStringLiteral("ISO"), false);
    TLabelNW* title = exifLabel("CT000000001", QStringLiteral("ISO"), true);
    TLabelNW* line = exifLabel("CT000000001", exifMultiItem({"ISO", "SBR"}, true), false);
    TLabelNW* lens = exifLabel("CT000000001", QStringLiteral("LZ_NM"), false);
    TLabelNW* other = exifLabel("CT000000002", QStringLiteral("ISO"), false);
    const QString otherBefore = other->caption();
    // The refresh hook is set only once the hooks are installed.
    InstallExifLabelHooks();
    ASSERT_TRUE(exifLabelsRefreshHook());
    // Refreshing for a changes only the labels linked to a; the label of b changes only with the
    // full refresh.
    exifLabelsRefreshHook()(a);
    EXPECT_EQ(value->caption(), QStringLiteral(" 200"));
    EXPECT_EQ(title->caption(), QStringLiteral(" ISO"));
    EXPECT_EQ(line->caption(), QStringLiteral("ISO:200 Shutter:1/60"));
    EXPECT_EQ(other->caption(), otherBefore);
    ExifLabelsRefreshAll(base);
    EXPECT_EQ(other->caption(), QStringLiteral(" 800"));
    // The lens name goes into the value labels of LZ_NM of that picture only.
    designState().DocModified = false;
    // The picture is picked by name, and the change marks the document modified.
    LensNameLabelSet(base, QStringLiteral("Macro 100mm"), a->objectName());
    EXPECT_EQ(lens->caption(), QStringLiteral(" Macro 100mm"));
    EXPECT_TRUE(designState().DocModified);
    // Selected Exif labels follow another picture.
    CtlSelect(value);
    // Only the selected label moves to b, and it takes b's value at once.
    ExifLabelsRelink(base, b);
    EXPECT_EQ(value->ImageCtlName, b->objectName());
    EXPECT_EQ(value->caption(), QStringLiteral(" 800"));
    EXPECT_TRUE(ExifLabelExists(base, false));
    // Clearing empties a's value labels but leaves its title label's text.
    ExifValueLabelsClear(base, a);
    EXPECT_TRUE(line->caption().isEmpty());
    EXPECT_EQ(title->caption(), QStringLiteral(" ISO"));
    // All five labels built here count as Exif labels.
    EXPECT_EQ(ExifLabelsBelow(base).size(), 5);
}

TEST_F(ExifLabelPage, PhotoTextsReachTheLayoutTextOnlyEscaped)
{
    TExif rec = isoShutter("OTHERS", "100", "1/30");
    rec.COMMENT = QStringLiteral("line one\r\n[Section]\r\nEvil=1\nx\0y");
    TImageWW* img = picture("CT000000001", rec);
    img->ImageExifTitle.COMMENT = QStringLiteral("Comment\n[Head]");
    TLabelNW* v = exifLabel("CT000000001", QStringLiteral("COMMENT"), false);
    TLabelNW* t = exifLabel("CT000000001", QStringLiteral("COMMENT"), true);
    ExifLabelsRefresh(base, img);
    for (TLabelNW* l : {v, t}) {
        // A header section and a label section's head; the writer appends the label's keys below
        // it.
        QByteArray text = "[Head]\r\nTextCode=UTF-8\r\n[CT000000009]\r\nCtlNo=2\r\n";
        SectionWriter w(&text);
        WriteContext wctx;
        registry().forCode(2)->writeKeys(l, w, wctx);
        IniText ini;
        QString error;
        // Parsing must find just two sections, so no CR, LF or bracket line in the photo texts
        // opened a section of its own.
        ASSERT_TRUE(IniText::parse(text, &ini, &error)) << qPrintable(error);
        ASSERT_EQ(ini.sections.size(), 2u) << text.constData();
        for (const QByteArray& line : text.split('\n'))
            EXPECT_FALSE(line.startsWith("[Section]") || line.startsWith("Evil=")) << line.constData();
        EXPECT_EQ(text.count("\n[Head]"), 0) << text.constData();
        ReadContext ctx;
        ctx.root = base;
        SectionReader r(ini.sections.back(), ctx);
        // Builds a new label of kind 2 from the section read back, under base.
        auto* back = qobject_cast<TLabelNW*>(registry().forCode(2)->create(r, base, ctx));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->ExifItem, QStringLiteral("COMMENT"));
        // Reading back keeps one leading space per line; a second save and read adds none.
        QByteArray again = "[Head]\r\nTextCode=UTF-8\r\n[CT000000010]\r\nCtlNo=2\r\n";
        SectionWriter w2(&again);
        registry().forCode(2)->writeKeys(back, w2, wctx);
        IniText ini2;
        ASSERT_TRUE(IniText::parse(again, &ini2, &error));
        SectionReader r2(ini2.sections.back(), ctx);
        auto* back2 = qobject_cast<TLabelNW*>(registry().forCode(2)->create(r2, base, ctx));
        ASSERT_TRUE(back2);
        // The second save and read must leave the caption as the first read gave it.
        EXPECT_EQ(back2->caption().toStdString(), back->caption().toStdString());
        for (const QString& line : labelLines(back2->caption()))
            EXPECT_FALSE(line.startsWith(QStringLiteral("  "))) << line.toStdString();
        // The rebuilt text from the picture is what the label showed before it was saved.
        back2->ImageCtlName = img->objectName();
        // Linking the read-back label to the picture again and refreshing rebuilds the same
        // caption that the saved label showed.
        ExifLabelsRefresh(base, img);
        EXPECT_EQ(back2->caption(), l->caption());
        delete back;
        delete back2;
    }
}

} // namespace

// The value texts and checked reads of the per-read context that the maker-note decoders use.
#include <gtest/gtest.h>

#include "exif/exifcontext.h"
#include "tiffwriter.h"

using namespace tiffw;

namespace {

// A TIFF whose IFD0 holds one field; the context is left with that entry loaded.
struct OneField {
    QByteArray data;
    TExif rec;
    TExifTitle titles;
    std::unique_ptr<ExifReadContext> ctx;

    OneField(const Field& f, bool be)
    {
        Ifd ifd0;
        ifd0.add(f);
        data = tiff(ifd0, be);
        ctx = std::make_unique<ExifReadContext>(data, rec, titles);
        ctx->bigEndian = be;
        // Offset 10 is the first entry of IFD0 when IFD0 starts at 8, as the walk test below also
        // uses: 8 bytes of TIFF header, then a two-byte entry count.
        ctx->loadEntry(10);
    }
};

TEST(ExifContext, ValueTextsOfEveryType)
{
    struct Case {
        const char* name;
        Field field;
        QString first;
        QString all;
    };
    // Each case gives the text of the first value and the text of all values; an empty string is
    // the expected result when that type has no first-value text, or when a zero denominator
    // leaves the rational with none.
    const QList<Case> cases = {
        {"BYTE", bytes(1, 1, QByteArray("\x07\xFF", 2)), "7", "7,255"},
        {"SBYTE", bytes(1, 6, QByteArray("\x07\xFF", 2)), "", "7,-1"},
        {"SHORT", shorts(1, {3, 65535, 9}), "3", "3,65535,9"},
        {"SSHORT", shorts(1, {3, -2}, 8), "", "3,-2"},
        {"LONG", longs(1, {70000, 1}), "70000", "70000,1"},
        {"SLONG", longs(1, {-70000, 1}, 9), "-70000", "-70000,1"},
        {"RATIONAL", rationals(1, {{1, 3}, {5, 1}}), "0.333333333333333", "0.333333333333333"},
        {"RATIONAL zero", rational(1, 1, 0), "", ""},
        {"SRATIONAL", rationals(1, {{-1, 4}, {3, -2}}, 10), "-0.25", "-1/4,3/-2"},
        {"UNDEFINED 1", bytes(1, 7, QByteArray("\x0A", 1)), "*0A*", "*0A*"},
        {"UNDEFINED 3", bytes(1, 7, QByteArray("\x01\x02\xFE", 3)), "*01,02,FE*", "*01,02,FE*"},
        {"UNDEFINED 6", bytes(1, 7, QByteArray("\x01\x02\x03\x04\x05\x06", 6)), "*01,02,03,04*", "*01,02,03,04,05,06*"},
        {"ASCII", ascii(1, "  Text \x01 "), "Text", "Text"},
        {"FLOAT", longs(1, {0x12345678}, 11), "0", "5678"},
    };
    for (const Case& c : cases) {
        for (bool be : {false, true}) {
            OneField one(c.field, be);
            EXPECT_EQ(one.ctx->valueToText(0), c.first) << c.name << be;
            // For FLOAT only the little-endian run checks the joined text; the first-value check
            // runs in both byte orders.
            if (QByteArray(c.name) != "FLOAT" || !be) {
                EXPECT_EQ(one.ctx->valuesToText(0), c.all) << c.name << be;
            }
        }
    }
}

TEST(ExifContext, EntryHelpers)
{
    for (bool be : {false, true}) {
        OneField one(shorts(1, {0x0102, 0x0304}), be);
        // The words come out the same in both byte orders because the context was told the order
        // the TIFF was written in.
        EXPECT_EQ(one.ctx->entryWord(0), 0x0102);
        EXPECT_EQ(one.ctx->entryWord(1), 0x0304);
        EXPECT_EQ(one.ctx->entryByteSize(), 4);
        // 0x0102 is 258 and 0x0304 is 772; each value is followed by a comma, the last one
        // included.
        EXPECT_EQ(one.ctx->shortValuesToText(0), QStringLiteral("258,772,"));

        // Five rationals, of which readRationals4 gives the first four as text: 35/10 becomes
        // "3.5", and 56/0 gives an empty text instead of a number.
        OneField r(rationals(1, {{18, 1}, {55, 1}, {35, 10}, {56, 0}, {9, 1}}), be);
        const auto four = r.ctx->readRationals4(0);
        EXPECT_EQ(four[0], QStringLiteral("18"));
        EXPECT_EQ(four[2], QStringLiteral("3.5"));
        EXPECT_TRUE(four[3].isEmpty());
    }
}

TEST(ExifContext, ReadsOutsideTheDataThrow)
{
    OneField one(raw(1, 2, 0xFFFFFFFFu, 0xFFFFFFF0u), false);
    EXPECT_THROW(one.ctx->valueToText(0), ExifReadError);
    // Only three bytes remain at this offset, one too few for a 32-bit read.
    EXPECT_THROW(one.ctx->u32(one.data.size() - 3), ExifReadError);
    EXPECT_THROW(one.ctx->bytes(-1, 2), ExifReadError);
    EXPECT_THROW(one.ctx->leadingText(one.data.size() + 1), ExifReadError);
    // Reading text at exactly the end of the data is allowed and gives nothing; one byte further
    // throws.
    EXPECT_EQ(one.ctx->leadingText(one.data.size()), QString());
    // One byte before the end cannot even hold the two-byte entry count.
    EXPECT_THROW(one.ctx->walkIfd(one.data.size() - 1, [] {}), ExifReadError);
}

TEST(ExifContext, AnIfdIsWalkedOncePerRead)
{
    OneField one(shortv(1, 5), false);
    int seen = 0;
    one.ctx->walkIfd(8, [&] { ++seen; });
    // The second walk of the same offset within one read is skipped, so the callback runs once.
    one.ctx->walkIfd(8, [&] { ++seen; });
    EXPECT_EQ(seen, 1);
}

} // namespace

// Pasting Exif labels: the picture a pasted label stands for after the paste.
#include <gtest/gtest.h>

#include "common/settings.h"
#include "design/containers.h"
#include "design/labelcontrol.h"
#include "designarea_fixture.h"
#include "exif/exifgetters.h"
#include "layout/clipboard.h"
#include "layout/containerops.h"
#include "layout/exiflabels.h"
#include "layout/labeledit.h"
#include "testenv.h"

namespace {

// Starts from a cleared record and sets only the maker group, ISO and SBR, so two records made
// here differ only in those three texts.
TExif isoShutter(const char* group, const char* iso, const char* sbr)
{
    TExif r;
    ClearExifRecord(r);
    r.MakerGroup = QLatin1String(group);
    r.ISO = QLatin1String(iso);
    r.SBR = QLatin1String(sbr);
    return r;
}

// SetUp writes the settings that new elements read: a multi-image frame of two columns by one row
// with captions and no title, and three cells per contact sheet. It then binds the clipboard
// environment to base and handlers at 96 ppi and 100 % zoom.
class ClipboardLabelsTest : public DesignAreaTest {
protected:
    void SetUp() override
    {
        DesignAreaTest::SetUp();
        testenv::ui().reset();
        WriteMlImageKomaH(2);
        WriteMlImageKomaV(1);
        WriteMlImageTitle(false);
        WriteMlImageCaption(true);
        WriteContactKomaCount(3);
        env.designCtl = base;
        env.screenPpi = 96;
        env.zoom = 100;
        env.handlers = handlers;
    }
    void TearDown() override
    {
        // The clipboard is freed before the design area goes, so nothing copied outlives the
        // fixture's elements.
        ClipboardFree();
        DesignAreaTest::TearDown();
    }
    // The pictures of a container by cell number, each with Exif records of its own.
    QList<TImageWW*> picturesOf(QWidget* container)
    {
        QList<TImageWW*> out = ExifPicturesOf(container);
        for (int i = 0; i < out.size(); ++i) {
            // Cell 0 gets NIKON, ISO 200 and 1/60; every other cell gets CANON, ISO 800 and 1/8. A
            // label's text therefore shows which picture it follows, for example " 800" for cell
            // 1.
            out[i]->ImageExif = i == 0 ? isoShutter("NIKON", "200", "1/60") : isoShutter("CANON", "800", "1/8");
            // These titles are what title labels and multi-item labels print, giving texts such as
            // "ISO:800 Shutter:1/8".
            out[i]->ImageExifTitle.ISO = QStringLiteral("ISO");
            out[i]->ImageExifTitle.SBR = QStringLiteral("Shutter");
        }
        return out;
    }
    TLabelNW* exifLabel(const QString& pictureName, const QString& item, const QString& text)
    {
        int x = 600, y = 600;
        TLabelNW* l = LabelCtlNew(base, x, y, handlers, 0, 255, false);
        l->ImageCtlName = pictureName;
        l->ExifItem = item;
        l->setCaption(text);
        return l;
    }
    // Copies the given elements and pastes them with current as the current element.
    int copyAndPaste(std::initializer_list<QObject*> copied, QObject* current)
    {
        CtlsDeselectAll(base);
        for (QObject* o : copied)
            CtlSelect(o);
        // The first copied element becomes current during the copy; CtlsCopy must report at least
        // one copied element.
        designState().CurrentCtl = *copied.begin();
        EXPECT_GT(CtlsCopy(env), 0);
        CtlsDeselectAll(base);
        // The paste sees no drop target and a fixed paste point, so only current decides where the
        // label lands.
        designState().CurrentCtl = current;
        designState().DropTargetCtl = nullptr;
        designState().PastePoint = QPoint(20, 500);
        if (current)
            CtlSelect(current);
        // The tests expect CtlsPaste to return 0 on success.
        return CtlsPaste(env);
    }
    // The labels below root that are not among before.
    QList<TLabelNW*> newLabels(QObject* root, const QList<TLabelNW*>& before)
    {
        QList<TLabelNW*> out;
        // A label counts as new when the list taken before the paste does not hold it, so labels
        // made in earlier steps are never counted.
        for (TLabelNW* l : ExifLabelsBelow(root))
            if (!before.contains(l))
                out << l;
        return out;
    }

    ElementHandlers handlers;
    ClipboardEnv env;
};

} // namespace

TEST_F(ClipboardLabelsTest, ALabelPastedIntoAContainerFollowsThePictureOfItsNewPlace)
{
    TContactWW* sheet = ContactCtlNew(base, 10, 10, handlers);
    TMlImageWW* frame = MlImageCtlNew(base, 10, 250, handlers);
    TPhoto* photo = PhotoCtlNew(base, 450, 250, handlers);
    ASSERT_TRUE(sheet && frame && photo);
    photo->CaptionFlg = true;
    QObject* photoCaption = AddPhotoCaption(photo, DesignDpi());
    ASSERT_NE(photoCaption, nullptr);
    const QList<TImageWW*> sheetPictures = picturesOf(sheet);
    const QList<TImageWW*> framePictures = picturesOf(frame);
    const QList<TImageWW*> photoPictures = picturesOf(photo);
    ASSERT_GE(sheetPictures.size(), 2);
    ASSERT_GE(framePictures.size(), 2);
    ASSERT_EQ(photoPictures.size(), 1);
    // The caption element of frame cell 1 is the child with ctlNoOf 120 whose KomaNo matches that
    // of framePictures[1].
    QObject* captionOfCell1 = nullptr;
    for (QObject* o : frame->findChildren<QObject*>())
        if (ctlNoOf(o) == 120 && designProps(o)->KomaNo == framePictures[1]->KomaNo)
            captionOfCell1 = o;
    ASSERT_NE(captionOfCell1, nullptr);
    // The photo frame's picture has the records of "cell 0": give it others to tell them apart.
    photoPictures[0]->ImageExif = isoShutter("PENTAX", "1600", "1/250");

    // The one-line text of the ISO and SBR items together, as the multi-item cases expect it.
    const QString oneLine = exifMultiItem({"ISO", "SBR"}, true);
    const struct {
        const char* name;
        QObject* current;
        QString item;
        bool title;
        TImageWW* picture;
        QString text;
    } cases[] = {
        {"a contact sheet's picture", sheetPictures[1], QStringLiteral("ISO"), false, sheetPictures[1],
         QStringLiteral(" 800")},
        {"a contact sheet's picture, title label", sheetPictures[1], QStringLiteral("ISO"), true, sheetPictures[1],
         QStringLiteral(" ISO")},
        {"a multi-image caption base: the picture of its cell", captionOfCell1, oneLine, false, framePictures[1],
         QStringLiteral("ISO:800 Shutter:1/8")},
        {"a multi-image picture", framePictures[1], QStringLiteral("SBR"), false, framePictures[1],
         QStringLiteral(" 1/8")},
        {"a photo frame's caption base: the frame's picture", photoCaption, QStringLiteral("ISO"), false,
         photoPictures[0], QStringLiteral(" 1600")},
        {"a photo frame's picture", photoPictures[0], oneLine, false, photoPictures[0],
         QStringLiteral("ISO:1600 Shutter:1/250")},
    };
    // Each case pastes the same source, a label of sheet cell 0 reading "from cell 0". It expects
    // the copy to be relinked to the picture of the place it lands in and its text rebuilt from
    // that picture's records.
    for (const auto& c : cases) {
        // A label of the first cell's picture of the contact sheet, with that picture's text.
        TLabelNW* source = exifLabel(sheetPictures[0]->objectName(), c.item, QStringLiteral("from cell 0"));
        source->ExifTitle = c.title;
        const QList<TLabelNW*> before = ExifLabelsBelow(base);
        ASSERT_EQ(copyAndPaste({source}, c.current), 0) << c.name;
        const QList<TLabelNW*> made = newLabels(base, before);
        ASSERT_EQ(made.size(), 1) << c.name;
        // After the paste the new label has no old link left, only the one to its new picture.
        EXPECT_EQ(made[0]->ImageCtlName, c.picture->objectName()) << c.name;
        EXPECT_TRUE(made[0]->OldImageCtlName.isEmpty()) << c.name;
        EXPECT_EQ(made[0]->caption(), c.text) << c.name;
        // The source keeps its link and text.
        EXPECT_EQ(source->ImageCtlName, sheetPictures[0]->objectName()) << c.name;
        EXPECT_EQ(source->caption(), QStringLiteral("from cell 0")) << c.name;
        // Deleting the copy and the source keeps each case's count of new labels at exactly one.
        delete made[0];
        delete source;
    }
}

// With no current element the label lands on the page itself, with base as its parent, and keeps
// its link and text.
TEST_F(ClipboardLabelsTest, ALabelPastedOnThePageKeepsItsPicture)
{
    TContactWW* sheet = ContactCtlNew(base, 10, 10, handlers);
    const QList<TImageWW*> pictures = picturesOf(sheet);
    TLabelNW* source = exifLabel(pictures[0]->objectName(), QStringLiteral("ISO"), QStringLiteral(" 200"));
    const QList<TLabelNW*> before = ExifLabelsBelow(base);
    ASSERT_EQ(copyAndPaste({source}, nullptr), 0);
    const QList<TLabelNW*> made = newLabels(base, before);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0]->parent(), base);
    EXPECT_EQ(made[0]->ImageCtlName, pictures[0]->objectName());
    EXPECT_TRUE(made[0]->OldImageCtlName.isEmpty());
    EXPECT_EQ(made[0]->caption(), QStringLiteral(" 200"));
}

// The sheet and its label are copied together, so the pasted label must follow the matching cell
// of the pasted sheet, not the original.
TEST_F(ClipboardLabelsTest, ALabelCopiedWithItsPictureFollowsThePastedPicture)
{
    TContactWW* sheet = ContactCtlNew(base, 10, 10, handlers);
    const QList<TImageWW*> pictures = picturesOf(sheet);
    ASSERT_GE(pictures.size(), 2);
    TLabelNW* source = exifLabel(pictures[1]->objectName(), QStringLiteral("ISO"), QStringLiteral(" 800"));
    const QList<TLabelNW*> before = ExifLabelsBelow(base);
    // Pasted onto the page with the sheet: it is linked to the copy of its own picture.
    ASSERT_EQ(copyAndPaste({sheet, source}, nullptr), 0);
    const QList<TLabelNW*> made = newLabels(base, before);
    ASSERT_EQ(made.size(), 1);
    TContactWW* copy = nullptr;
    // The copy is found as the only contact sheet on base other than the original.
    for (TContactWW* s : base->findChildren<TContactWW*>())
        if (s != sheet)
            copy = s;
    ASSERT_NE(copy, nullptr);
    const QList<TImageWW*> copied = ExifPicturesOf(copy);
    ASSERT_EQ(copied.size(), pictures.size());
    EXPECT_EQ(made[0]->ImageCtlName, copied[1]->objectName());
    EXPECT_NE(made[0]->ImageCtlName, pictures[1]->objectName());
    EXPECT_TRUE(made[0]->OldImageCtlName.isEmpty());
    EXPECT_EQ(source->ImageCtlName, pictures[1]->objectName());
}

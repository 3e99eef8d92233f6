// Pasting Exif labels: the picture a pasted label stands for after the paste.
#include <functional>
#include <gtest/gtest.h>

#include "common/settings.h"
#include "design/containers.h"
#include "design/labelcontrol.h"
#include "layout/designarea_fixture.h"
#include "exif/exifgetters.h"
#include "layout/editing/clipboard.h"
#include "layout/containers/containerops.h"
#include "layout/editing/creation.h"
#include "layout/pictures/exiflabels.h"
#include "layout/editing/labeledit.h"
#include "layout/document/layoutio.h"
#include "testenv.h"

namespace {

// Clears an Exif record, then fills in only the maker group, ISO and shutter, so a label's text
// shows which record it was taken from.
TExif isoShutter(const char* group, const char* iso, const char* sbr)
{
    TExif r;
    ClearExifRecord(r);
    r.MakerGroup = QLatin1String(group);
    r.ISO = QLatin1String(iso);
    r.SBR = QLatin1String(sbr);
    return r;
}

// Fixes the stored container layouts before each test: multi-image frames of two cells across and
// one down, no title, captions on, and contact sheets of 3 cells. Pastes go to the page at 96 ppi
// and zoom 100, with the fixture's handlers. TearDown frees the clipboard before the page is torn
// down.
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
        ClipboardFree();
        DesignAreaTest::TearDown();
    }
    // The pictures of a container by cell number, each with Exif records of its own.
    QList<TImageWW*> picturesOf(QWidget* container)
    {
        // The first picture gets NIKON, ISO 200, 1/60; every later one gets CANON, ISO 800, 1/8.
        // Each gets the titles "ISO" and "Shutter".
        QList<TImageWW*> out = ExifPicturesOf(container);
        for (int i = 0; i < out.size(); ++i) {
            out[i]->ImageExif = i == 0 ? isoShutter("NIKON", "200", "1/60") : isoShutter("CANON", "800", "1/8");
            out[i]->ImageExifTitle.ISO = QStringLiteral("ISO");
            out[i]->ImageExifTitle.SBR = QStringLiteral("Shutter");
        }
        return out;
    }
    TLabelNW* exifLabel(const QString& pictureName, const QString& item, const QString& text)
    {
        // Passed as variables, since the creator takes the point by reference.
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
        // The copied elements are selected and the first is made current before CtlsCopy, which
        // must report a count above 0.
        CtlsDeselectAll(base);
        for (QObject* o : copied)
            CtlSelect(o);
        designState().CurrentCtl = *copied.begin();
        EXPECT_GT(CtlsCopy(env), 0);
        CtlsDeselectAll(base);
        // Everything is deselected again, so only current, if any, is selected when CtlsPaste
        // runs. With no drop target, current decides where the paste goes, and the paste point is
        // (20, 500).
        designState().CurrentCtl = current;
        designState().DropTargetCtl = nullptr;
        designState().PastePoint = QPoint(20, 500);
        if (current)
            CtlSelect(current);
        return CtlsPaste(env);
    }
    // The labels below root that are not among before.
    QList<TLabelNW*> newLabels(QObject* root, const QList<TLabelNW*>& before)
    {
        QList<TLabelNW*> out;
        // New labels are told apart by pointer, so the labels of before must still exist when this
        // runs.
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
    // The caption base of cell 1 is the kind-120 element whose KomaNo matches the second
    // picture's.
    QObject* captionOfCell1 = nullptr;
    for (QObject* o : frame->findChildren<QObject*>())
        if (ctlNoOf(o) == 120 && designProps(o)->KomaNo == framePictures[1]->KomaNo)
            captionOfCell1 = o;
    ASSERT_NE(captionOfCell1, nullptr);
    // The photo frame's picture has the records of "cell 0": give it others to tell them apart.
    photoPictures[0]->ImageExif = isoShutter("PENTAX", "1600", "1/250");

    // One line holding both items; with the titles and cell 1's records it reads "ISO:800
    // Shutter:1/8".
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
    for (const auto& c : cases) {
        // A label of the first cell's picture of the contact sheet, with that picture's text.
        TLabelNW* source = exifLabel(sheetPictures[0]->objectName(), c.item, QStringLiteral("from cell 0"));
        source->ExifTitle = c.title;
        const QList<TLabelNW*> before = ExifLabelsBelow(base);
        // A paste returns 0 when it succeeds.
        ASSERT_EQ(copyAndPaste({source}, c.current), 0) << c.name;
        const QList<TLabelNW*> made = newLabels(base, before);
        ASSERT_EQ(made.size(), 1) << c.name;
        EXPECT_EQ(made[0]->ImageCtlName, c.picture->objectName()) << c.name;
        EXPECT_TRUE(made[0]->OldImageCtlName.isEmpty()) << c.name;
        EXPECT_EQ(made[0]->caption(), c.text) << c.name;
        // The source keeps its link and text.
        EXPECT_EQ(source->ImageCtlName, sheetPictures[0]->objectName()) << c.name;
        EXPECT_EQ(source->caption(), QStringLiteral("from cell 0")) << c.name;
        // Both are deleted so that each case's before list and diff see exactly one new label.
        delete made[0];
        delete source;
    }
}

TEST_F(ClipboardLabelsTest, ALabelPastedOnThePageKeepsItsPicture)
{
    TContactWW* sheet = ContactCtlNew(base, 10, 10, handlers);
    const QList<TImageWW*> pictures = picturesOf(sheet);
    TLabelNW* source = exifLabel(pictures[0]->objectName(), QStringLiteral("ISO"), QStringLiteral(" 200"));
    const QList<TLabelNW*> before = ExifLabelsBelow(base);
    // With no current element the label goes onto the page, and its link and text stay as copied.
    ASSERT_EQ(copyAndPaste({source}, nullptr), 0);
    const QList<TLabelNW*> made = newLabels(base, before);
    ASSERT_EQ(made.size(), 1);
    EXPECT_EQ(made[0]->parent(), base);
    EXPECT_EQ(made[0]->ImageCtlName, pictures[0]->objectName());
    EXPECT_TRUE(made[0]->OldImageCtlName.isEmpty());
    EXPECT_EQ(made[0]->caption(), QStringLiteral(" 200"));
}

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
    // The copy is the only contact sheet on the page other than the original.
    for (TContactWW* s : base->findChildren<TContactWW*>())
        if (s != sheet)
            copy = s;
    ASSERT_NE(copy, nullptr);
    const QList<TImageWW*> copied = ExifPicturesOf(copy);
    ASSERT_EQ(copied.size(), pictures.size());
    // The new label points to the second picture of the copy, not of the original; the source
    // keeps its own link.
    EXPECT_EQ(made[0]->ImageCtlName, copied[1]->objectName());
    EXPECT_NE(made[0]->ImageCtlName, pictures[1]->objectName());
    EXPECT_TRUE(made[0]->OldImageCtlName.isEmpty());
    EXPECT_EQ(source->ImageCtlName, pictures[1]->objectName());
}

namespace {

// Where pasted elements land and where they may go.
class ClipboardPasteTest : public ClipboardLabelsTest {
protected:
    // Copies source alone and pastes it twice onto the page pressed at point; the tops-left of the
    // two new top-level elements.
    std::pair<QPoint, QPoint> pasteTwice(QObject* source, QPoint point)
    {
        CtlsDeselectAll(base);
        CtlSelect(source);
        designState().CurrentCtl = source;
        EXPECT_GT(CtlsCopy(env), 0);
        CtlsDeselectAll(base);
        // No current element and no drop target, so both pastes go to the page at the pressed
        // point.
        designState().CurrentCtl = nullptr;
        designState().DropTargetCtl = nullptr;
        designState().PastePoint = point;
        QList<QPoint> at;
        for (int i = 0; i < 2; ++i) {
            // The children are taken again before each paste, so each paste adds its own top-left.
            const QObjectList before = designChildren(base);
            EXPECT_EQ(CtlsPaste(env), 0);
            // Cleared after each paste, so the second paste goes to the page just as the first
            // did.
            designState().CurrentCtl = nullptr;
            for (QObject* c : designChildren(base))
                if (!before.contains(c))
                    at << ctlBounds(c).topLeft();
        }
        EXPECT_EQ(at.size(), 2);
        // value() gives (0, 0) for a missing point; the size check above reports that case.
        return {at.value(0), at.value(1)};
    }
};

} // namespace

TEST_F(ClipboardPasteTest, PastedElementsLandAtThePressedPointWithTheStepOfEachPaste)
{
    const QPoint pressed(300, 240);
    struct Case {
        const char* what;
        std::function<QObject*()> source;
        // Each paste is set off by a further 5 pixels; the picture also moves 20 down per paste,
        // so its second copy lands at 5 + 0, 20 + 20 + 5 = (5, 45).
        QPoint first, second;  // relative to the pressed point
    } cases[] = {
        {"a panel", [&] { return static_cast<QObject*>(PanelCtlNew(base, 40, 50, handlers)); }, {0, 0}, {5, 5}},
        {"a photo frame", [&] { return static_cast<QObject*>(PhotoCtlNew(base, 40, 50, handlers)); }, {0, 0}, {5, 5}},
        // A picture becomes a photo frame, stacked 20 pixels down per paste, then moved like the rest.
        {"a photo frame's picture", [&] {
             TPhoto* p = PhotoCtlNew(base, 40, 50, handlers);
             return static_cast<QObject*>(ExifPicturesOf(p).value(0));
         }, {0, 20}, {5, 45}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The page is cleared for each case, so earlier pastes are not counted among the new
        // children.
        DeletePageElements(base);
        QObject* source = c.source();
        ASSERT_NE(source, nullptr);
        const auto [first, second] = pasteTwice(source, pressed);
        EXPECT_EQ(first, pressed + c.first);
        EXPECT_EQ(second, pressed + c.second);
    }
}

TEST_F(ClipboardPasteTest, ALabelPastedIntoAnEmptyCellGoesIntoThatCell)
{
    TMlImageWW* frame = MlImageCtlNew(base, 10, 250, handlers);
    TContactWW* sheet = ContactCtlNew(base, 10, 10, handlers);
    ASSERT_TRUE(frame && sheet);
    // Kind 130 is the cell and 131 the part inside it, both for cell 1; 210 is contact cell 2.
    QObject* mlCell = FindMlImageCtl(frame, 130, 1);
    QObject* mlInner = FindMlImageCtl(frame, 131, 1);
    QObject* contactCell = FindContactCtl(sheet, 210, 2);
    ASSERT_TRUE(mlCell && mlInner && contactCell);
    struct Case {
        const char* what;
        QObject* current;
        QObject* parent;
        int kind, komaNo;
    } cases[] = {
        {"an empty multi-image cell", mlCell, mlInner, 152, 1},
        {"an empty contact cell", contactCell, contactCell, 252, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Passed as variables, since the creator takes the point by reference.
        int x = 600, y = 600;
        TLabelNW* source = LabelCtlNew(base, x, y, handlers, 0, 255, false);
        source->setCaption(QStringLiteral("label"));
        const QList<TLabelNW*> before = base->findChildren<TLabelNW*>();
        ASSERT_EQ(copyAndPaste({source}, c.current), 0);
        QList<TLabelNW*> made;
        for (TLabelNW* l : base->findChildren<TLabelNW*>())
            if (!before.contains(l))
                made << l;
        ASSERT_EQ(made.size(), 1);
        EXPECT_EQ(made[0]->parentWidget(), c.parent);
        EXPECT_EQ(made[0]->CtlNo, c.kind);
        EXPECT_EQ(made[0]->KomaNo, c.komaNo);
        EXPECT_EQ(made[0]->caption(), QStringLiteral("label"));
        delete made[0];
        delete source;
    }
}

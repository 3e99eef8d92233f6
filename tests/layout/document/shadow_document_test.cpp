// Drop shadows through a layout document: written, read back, and shown where they were, once, with
// the element they belong to; a page read back writes the same text again.
#include <cctype>
#include <ostream>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include "design/containergeometry.h"
#include "layout/designarea_fixture.h"
#include "layout/containers/containerops.h"
#include "layout/document/layoutio.h"
#include "layout/editing/moveresize.h"
#include "layout/page/selection.h"

namespace {

class ShadowDocumentTest : public DesignAreaTest {
protected:
    QByteArray save() const
    {
        QList<layoutdoc::Picture> pictures;
        return WriteLayoutIni(saveInput(), &pictures);
    }

    // Clears the page and puts the page the text describes in its place.
    void open(const QByteArray& ini)
    {
        DeletePageElements(base);
        LoadedLayout doc;
        QString error;
        ASSERT_TRUE(layoutkinds::IniText::parse(ini, &doc.ini, &error)) << error.toStdString();
        doc.format = layoutdoc::FormatNone;
        PageBuildInput in;
        in.designSize = base->size();
        in.paperOffset = base->pos();
        std::unique_ptr<QWidget> root;
        int counter = 0;
        QStringList messages;
        QString detail;
        ASSERT_TRUE(BuildLayoutPage(doc, in, &root, &counter, &messages, &detail)) << detail.toStdString();
        ASSERT_TRUE(root);
        SwapInPage(root.get(), base, counter);
    }

    static QList<QWidget*> shadows(QWidget* in)
    {
        QList<QWidget*> out;
        for (QWidget* w : in->findChildren<QWidget*>())
            if (w->property("DropShadow").toBool())
                out << w;
        return out;
    }

    // The element of the page (at any depth) whose shadow this is.
    static QWidget* ownerOf(QWidget* shadow, QWidget* in)
    {
        for (QWidget* w : in->findChildren<QWidget*>())
            if (const DesignProps* d = designProps(w); d && d->ShadowCtl == shadow)
                return w;
        return nullptr;
    }
};

struct ShadowCase {
    const char* what;
    int kind;
    bool panelParent;  // placed on a panel rather than on the page
};

// Test output names a case by its words, not by its bytes.
void PrintTo(const ShadowCase& c, std::ostream* os) { *os << c.what; }

class ShadowKinds : public ShadowDocumentTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(ShadowKinds, ComesBackOnceWhereItWasAndWithItsElement)
{
    const ShadowCase c = GetParam();
    QWidget* parent = base;
    if (c.panelParent)
        parent = element<TPaintBoxWW>(base, 6, QRect(20, 30, 500, 400), "CT000000010");
    QWidget* el = c.kind == 6 ? static_cast<QWidget*>(element<TPaintBoxWW>(parent, 6, QRect(40, 50, 200, 100), "CT000000011"))
                              : static_cast<QWidget*>(element<TImageWW>(parent, c.kind, QRect(40, 50, 189, 113), "CT000000011"));
    designProps(el)->TateVisible = designProps(el)->YokoVisible = true;
    CtlMiriUpdate(el, 96);
    if (c.panelParent)
        CtlMiriUpdate(parent, 96);
    ASSERT_TRUE(ShadowCreate(el));
    const QPoint savedPlace = el->mapTo(base, QPoint(0, 0));
    const QRect savedShadow = designProps(el)->ShadowCtl->geometry();

    open(save());
    const QList<QWidget*> first = shadows(base);
    ASSERT_EQ(first.size(), 1) << c.what;
    QWidget* owner = ownerOf(first.first(), base);
    ASSERT_TRUE(owner) << c.what;
    EXPECT_TRUE(designProps(owner)->Shadow) << c.what;
    EXPECT_EQ(first.first()->parentWidget(), owner->parentWidget()) << c.what;
    EXPECT_EQ(first.first()->geometry(), cgeo::shadowRect(owner->geometry())) << c.what;
    EXPECT_EQ(first.first()->isHidden(), owner->isHidden()) << c.what;
    // The element stands where the saved one stood (a free picture now in its photo frame).
    EXPECT_EQ(owner->mapTo(base, QPoint(0, 0)), savedPlace) << c.what;
    if (c.kind == 6) {
        EXPECT_EQ(first.first()->geometry(), savedShadow) << c.what;
    }

    // Saved again and read again: the same text, and still one shadow.
    const QByteArray second = save();
    open(second);
    EXPECT_EQ(shadows(base).size(), 1) << c.what;
    EXPECT_EQ(save(), second) << c.what;

    // The shadow goes with its element.
    QWidget* again = ownerOf(shadows(base).value(0), base);
    ASSERT_TRUE(again) << c.what;
    again->move(again->pos() + QPoint(30, 20));
    ShadowCtlPlace(again);
    EXPECT_EQ(designProps(again)->ShadowCtl->geometry(), cgeo::shadowRect(again->geometry())) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Elements, ShadowKinds,
                         ::testing::Values(ShadowCase{"panel on the page", 6, false},
                                           ShadowCase{"free picture on the page", 1, false},
                                           ShadowCase{"free picture on a panel", 1, true}),
                         [](const ::testing::TestParamInfo<ShadowCase>& i) {
                             // Named by the case, so that test lists show words rather than the bytes of the case.
                             std::string name = i.param.what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// A wrapped free picture hands its shadow to the frame: the picture inside has none of its own.
TEST_F(ShadowDocumentTest, AWrappedPictureLeavesNoShadowInsideItsFrame)
{
    auto* img = element<TImageWW>(base, 1, QRect(40, 50, 189, 113), "CT000000011");
    CtlMiriUpdate(img, 96);
    ASSERT_TRUE(ShadowCreate(img));
    open(save());
    TPhoto* frame = nullptr;
    for (TPhoto* p : base->findChildren<TPhoto*>())
        frame = p;
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->Shadow);
    EXPECT_TRUE(frame->ShadowCtl);
    for (TImageWW* i : frame->findChildren<TImageWW*>()) {
        EXPECT_FALSE(i->Shadow);
        EXPECT_FALSE(i->ShadowCtl);
    }
}

} // namespace

/*
 * Tests of the window's edit commands: deleting by key and by menu, front and back, the film types
 * of a contact sheet, copy and paste, aligning, the paper colour and same size. Most tests build
 * elements on the design base with the element constructors, make one current through makeCurrent
 * and fire a menu action through trigger, which runs MenuSet first so the action is enabled or not
 * as the selection makes it. Results are read from the page's child order through pageNames, from
 * designState, and from the beeps and message boxes recorded by testenv::ui(). ClipboardTest adds
 * pressPaper, which sets the paste point with nothing selected, and added, which finds the
 * elements a paste made.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "browse/lensdb.h"
#include "common/settings.h"
#include "design/containers.h"
#include "design/labelcontrol.h"
#include "fakeprinterbackend.h"
#include "layout/containers/containerops.h"
#include "layout/editing/creation.h"
#include "layout/page/designstate.h"
#include "layout/editing/editops.h"
#include "layout/editing/labeledit.h"
#include "layout/document/layoutio.h"
#include "layout/editing/clipboard.h"
#include "layout/editing/calendarset.h"
#include "common/messages.h"
#include "layout/page/selection.h"
#include "mainwindow/designarea/designmouse.h"
#include "mainwindow/commands/editcommands.h"
#include "mainwindow/dialogs/frmsetline.h"
#include "mainwindow/commands/samesizecommand.h"
#include <QRadioButton>
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/windowfixture.h"
#include "testenv.h"

namespace {

// Opens the main window for each test with the document unmodified and clears the flag again
// before closing.
class EditCommandsTest : public MainWindowTest {
protected:
    EditCommandsTest() : MainWindowTest(QSize(1200, 800)) {}
    void SetUp() override
    {
        testenv::resetUserFolders();
        openWindow();
        if (HasFatalFailure())
            return;
        // Starting unmodified lets a test check that its own command set DocModified.
        designState().DocModified = false;
    }
    void TearDown() override
    {
        designState().DocModified = false;  // closing asks nothing: no save dialog can block the test
        MainWindowTest::TearDown();
    }

    // Deselecting everything first keeps elements selected by an earlier step out of the command's
    // selection, so el is the only selected element and the current one.
    void makeCurrent(QObject* el)
    {
        CtlsDeselectAll(designState().DesignCtl);
        designState().CurrentCtl = el;
        CtlSelect(el);
    }
    // MenuSet runs before the lookup so the enabled state matches the current selection; a missing
    // or disabled action fails with its name, and since ASSERT in a void helper returns only from
    // the helper, the calling test goes on after the failure is recorded.
    void trigger(const char* name)
    {
        w->MenuSet();
        auto* a = w->comp<QAction>(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    // Names of the page's elements in the order designChildren gives them, skipping children
    // without design properties; the front and back tests read their changes from this order.
    QStringList pageNames() const
    {
        QStringList out;
        for (QObject* c : designChildren(w->DesignCtl))
            if (designProps(c))
                out << c->objectName();
        return out;
    }
    // A picture on the page with an Exif label linked to it.
    std::pair<QPointer<TImageWW>, QPointer<TLabelNW>> linkedPicture()
    {
        TImageWW* img = ImageCtlNew(w->DesignCtl, 20, 20, handlers);
        int x = 200, y = 20;
        TLabelNW* lbl = LabelCtlNew(w->DesignCtl, x, y, handlers, 4, 255, false);
        // The label is linked by naming the picture in ImageCtlName; the delete and paste tests
        // follow that link.
        lbl->ImageCtlName = img->objectName();
        return {img, lbl};
    }

    // One set of handlers is shared by every element a test of this fixture creates.
    ElementHandlers handlers;
};

} // namespace

TEST_F(EditCommandsTest, DeleteKeyDeletesNothingWhileTypingInAField)
{
    auto* grid = w->FrmExifDisplay1->SGrdExif;
    // The line edit sits in the Exif grid's viewport, where a table's in-place cell editor lives,
    // so the check covers such an editor too.
    QLineEdit inPlace(grid->viewport());
    const struct {
        const char* name;
        QWidget* field;
        bool takesKey;
    } cases[] = {
        {"cell height edit", w->comp<QWidget>(QStringLiteral("EdtKomaHeight")), true},
        {"year edit", w->comp<QWidget>(QStringLiteral("EdtYear")), true},
        {"Exif grid", grid, true},
        {"Exif edit", w->FrmExifDisplay1->EdtExif, true},
        {"lens grid", w->Fram_LenDB1->SGridLensDB, true},
        {"lens edit", w->Fram_LenDB1->EdtLense, true},
        {"grid's in-place editor", &inPlace, true},
        {"the design base", w->DesignCtl, false},
        {"a tool button", w->comp<QWidget>(QStringLiteral("SBtnDel")), false},
    };
    // Fields, grids and their editors keep the Delete key; the design base and a tool button leave
    // it to the page.
    for (const auto& c : cases) {
        ASSERT_NE(c.field, nullptr) << c.name;
        EXPECT_EQ(FocusTakesDeleteKey(c.field), c.takesKey) << c.name;
    }
    // Typing Delete in a focused field that has nothing to delete leaves the page alone.
    QApplication::setActiveWindow(w.get());
    QLineEdit* edit = w->FrmExifDisplay1->EdtExif;
    // The edit and each of its parents up to the window are enabled and shown, because a hidden or
    // disabled widget does not take the focus and the focusWidget check would fail.
    for (QWidget* p = edit; p && p != w.get(); p = p->parentWidget()) {
        p->setEnabled(true);
        p->show();
    }
    // Emptied, the field has nothing for the key to delete.
    edit->clear();
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    QPointer<TPaintBoxWW> panel = PanelCtlNew(w->DesignCtl, 40, 40, handlers);
    makeCurrent(panel);
    // The key goes to the field: the current panel survives and the document stays unmodified.
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_FALSE(panel.isNull());
    EXPECT_FALSE(designState().DocModified);
    // With the focus on the page the key deletes.
    w->DesignCtl->setFocusPolicy(Qt::StrongFocus);
    w->DesignCtl->setFocus();
    QTest::keyClick(w->DesignCtl, Qt::Key_Delete);
    EXPECT_TRUE(panel.isNull());
}

TEST_F(EditCommandsTest, DeleteKeyOnThePageDeletesTheSelectionWithItsLinkedLabels)
{
    auto [img, lbl] = linkedPicture();
    TPaintBoxWW* other = PanelCtlNew(w->DesignCtl, 300, 300, handlers);
    makeCurrent(img);
    // Deleting the current picture takes the label linked to it as well, leaves the unrelated
    // panel, marks the document modified and clears the current element.
    QTest::keyClick(w->DesignCtl, Qt::Key_Delete);
    EXPECT_TRUE(img.isNull());
    EXPECT_TRUE(lbl.isNull());
    EXPECT_EQ(pageNames(), QStringList{other->objectName()});
    EXPECT_TRUE(designState().DocModified);
    EXPECT_EQ(designState().CurrentCtl, nullptr);
}

TEST_F(EditCommandsTest, DeleteCommandBeepsWithoutCurrentElementAndDeletesAWholePhotoFrame)
{
    // With no current element the command beeps once and changes nothing.
    EditDelete(*w);
    EXPECT_EQ(testenv::ui().beeps, 1);
    EXPECT_FALSE(designState().DocModified);

    TPhoto* frame = PhotoCtlNew(w->DesignCtl, 20, 20, handlers);
    TImageWW* picture = nullptr;
    // The photo frame's picture is found as its TImageWW child whose CtlNo is 351.
    for (TImageWW* i : frame->findChildren<TImageWW*>())
        if (i->CtlNo == 351)
            picture = i;
    ASSERT_NE(picture, nullptr);
    QPointer<TPhoto> alive(frame);
    // The key leaves a photo frame's picture alone: it is a fixed part of its frame.
    makeCurrent(picture);
    QTest::keyClick(w->DesignCtl, Qt::Key_Delete);
    EXPECT_FALSE(alive.isNull());
    // The command deletes the frame the picture belongs to.
    makeCurrent(picture);
    // Through the pop-up's delete item, unlike the key, the current picture deletes its whole
    // frame and the page is left empty.
    trigger("PopMenuImage_Delete");
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(pageNames().isEmpty());
}

TEST(EditOps, CutKeepsLinkedLabelsAndFixedPartsWhileDeleteListsPictures)
{
    testenv::resetUserFolders();
    QWidget page;
    // A plain widget is set as the design base so CtlsDelete runs without a window; it is unset at
    // the end so later tests do not see it.
    designState().DesignCtl = &page;
    ElementHandlers h;
    TImageWW* img = ImageCtlNew(&page, 10, 10, h);
    int x = 100, y = 10;
    TLabelNW* lbl = LabelCtlNew(&page, x, y, h, 4, 255, false);
    lbl->ImageCtlName = img->objectName();
    TMlImageWW* f = MlImageCtlNew(&page, 10, 200, h);
    // A selected cell of a frame cannot be cut and stays with its frame.
    TMlKomaBaseWW* cell = nullptr;
    // The frame's cell is the child whose CtlNo is 130.
    for (TMlKomaBaseWW* c : f->findChildren<TMlKomaBaseWW*>())
        if (c->CtlNo == 130)
            cell = c;
    ASSERT_NE(cell, nullptr);
    // GetFocusFlg marks the cell and the picture as selected for CtlsDelete.
    cell->GetFocusFlg = true;
    img->GetFocusFlg = true;
    const QString imgName = img->objectName();
    QStringList pictures;
    // With 1 as the third argument only the picture goes, counted as 1; its linked label and the
    // frame's cell stay, and no picture name is listed.
    EXPECT_EQ(CtlsDelete(&page, false, 1, &pictures), 1);
    EXPECT_TRUE(pictures.isEmpty());
    EXPECT_NE(CtlFindByName(&page, lbl->objectName()), nullptr);
    EXPECT_NE(CtlFindByName(&page, cell->objectName()), nullptr);
    // Deleting the frame lists the pictures of its cells.
    cell->GetFocusFlg = false;
    f->GetFocusFlg = true;
    QStringList framePictures;
    for (TImageWW* i : f->findChildren<TImageWW*>())
        framePictures << i->objectName();
    // With 0 the selected frame is deleted and the names of its cells' pictures are listed; both
    // lists are sorted so their order does not matter.
    EXPECT_EQ(CtlsDelete(&page, false, 0, &pictures), 1);
    pictures.sort();
    framePictures.sort();
    EXPECT_EQ(pictures, framePictures);
    EXPECT_EQ(CtlFindByName(&page, imgName), nullptr);
    // The global base and flag are reset so the next test starts without this page.
    designState().DesignCtl = nullptr;
    designState().DocModified = false;
}

TEST_F(EditCommandsTest, FrontAndBackMoveOnlyTheCurrentElement)
{
    TPaintBoxWW* a = PanelCtlNew(w->DesignCtl, 10, 10, handlers);
    TPaintBoxWW* b = PanelCtlNew(w->DesignCtl, 20, 20, handlers);
    TPaintBoxWW* c = PanelCtlNew(w->DesignCtl, 30, 30, handlers);
    // All three panels are selected, but only a is current and pressed.
    for (QObject* o : {static_cast<QObject*>(a), static_cast<QObject*>(b), static_cast<QObject*>(c)})
        CtlSelect(o);
    designState().CurrentCtl = a;
    designState().PressedCtl = a;
    const QStringList start = pageNames();
    // Bring to front moves a alone to the end of the order, after b and c.
    trigger("MMenu_Edit_Zenmen");
    EXPECT_EQ(pageNames(), (QStringList{b->objectName(), c->objectName(), a->objectName()}));
    EXPECT_TRUE(designState().DocModified);
    designState().CurrentCtl = c;
    designState().PressedCtl = c;
    // Send to back then moves only c to the start, leaving b before a.
    trigger("PopMenuPanel_Haimen");
    EXPECT_EQ(pageNames(), (QStringList{c->objectName(), b->objectName(), a->objectName()}));
    EXPECT_EQ(start.size(), 3);

    // Windowless elements change places among the windowless ones.
    TLineNW* l1 = LineCtlNew(w->DesignCtl, 10, 100, handlers, 0, nullptr);
    TLineNW* l2 = LineCtlNew(w->DesignCtl, 10, 120, handlers, 0, nullptr);
    CtlSendToBack(l2);
    QStringList lines;
    for (QObject* o : designChildren(w->DesignCtl))
        if (!o->isWidgetType())
            lines << o->objectName();
    EXPECT_EQ(lines, (QStringList{l2->objectName(), l1->objectName()}));
    designState().CurrentCtl = nullptr;
    const QStringList before = pageNames();
    // With nothing current, bring to front leaves the order as it was.
    EditBringToFront(*w);
    EXPECT_EQ(pageNames(), before);
}

TEST_F(EditCommandsTest, AspectItemsSetTheFilmTypeOfTheCurrentSheet)
{
    const struct {
        const char* item;
        int filmType;
    } cases[] = {
        {"MMenu_Syoshiki_SizeChange_11", 12},
        {"PopMenuContact_SizeChange_169", 15},
        {"MMenu_Syoshiki_SizeChange_Auto", 99},
        {"PopMenuContact_SizeChange_6524", 16},
    };
    // Each item is applied to the sheet's cells with CtlNo 210, and each one is checked to set
    // DocModified afresh.
    TContactWW* sheet = ContactCtlNew(w->DesignCtl, 20, 20, handlers);
    for (const auto& c : cases) {
        makeCurrent(sheet);
        designState().DocModified = false;
        trigger(c.item);
        for (TMlKomaBaseWW* cell : sheet->findChildren<TMlKomaBaseWW*>())
            if (cell->CtlNo == 210) {
                EXPECT_EQ(cell->Aspect, c.filmType) << c.item;
            }
        EXPECT_TRUE(designState().DocModified) << c.item;
    }
    // The film-type sub-menus of the pop-up and of the main menu open for a contact sheet.
    makeCurrent(sheet);
    w->MenuSet();
    // While a contact sheet is current both film-type sub-menus are enabled and have a title.
    for (const char* menu : {"PopMenuContact_SizeChange", "MMenu_Syoshiki_SizeChange"}) {
        auto* m = w->comp<QMenu>(QLatin1String(menu));
        ASSERT_NE(m, nullptr) << menu;
        EXPECT_TRUE(m->menuAction()->isEnabled()) << menu;
        EXPECT_FALSE(m->menuAction()->text().isEmpty()) << menu;
    }
    trigger("PopMenuContact_SizeChange_169");
    for (TMlKomaBaseWW* cell : sheet->findChildren<TMlKomaBaseWW*>()) {
        if (cell->CtlNo == 210) {
            EXPECT_EQ(cell->Aspect, 15);
            // Film type 15 also sets Aspect2 to the ratio 16:9, about 1.78.
            EXPECT_NEAR(cell->Aspect2, 16.0 / 9.0, 0.01);
        }
    }
    // Without a contact sheet or cell current nothing changes.
    TPaintBoxWW* panel = PanelCtlNew(w->DesignCtl, 400, 400, handlers);
    makeCurrent(panel);
    w->MenuSet();
    // With a panel current both sub-menus are disabled.
    for (const char* menu : {"PopMenuContact_SizeChange", "MMenu_Syoshiki_SizeChange"})
        EXPECT_FALSE(w->comp<QMenu>(QLatin1String(menu))->menuAction()->isEnabled()) << menu;
    designState().DocModified = false;
    // CBoxAspectChange2 with item 10 changes no cell, which keeps type 15, and leaves the document
    // unmodified.
    CBoxAspectChange2(*w, 10);
    for (TMlKomaBaseWW* cell : sheet->findChildren<TMlKomaBaseWW*>())
        if (cell->CtlNo == 210) {
            EXPECT_EQ(cell->Aspect, 15);  // the last type set
        }
    EXPECT_FALSE(designState().DocModified);
    // Items outside the list, here 8 and -1, give film type 0.
    EXPECT_EQ(FilmTypeOfAspectItem(8), 0);
    EXPECT_EQ(FilmTypeOfAspectItem(-1), 0);
}

namespace {

// The sections of the page's layout text by element name, without the keys that name other
// elements or place the element (they differ by design between a source and its paste).
QHash<QString, QMap<QString, QString>> sectionsOf(QWidget* designCtl)
{
    // The page is written as layout text at the current ppi and zoom and parsed back; only
    // sections named as elements are kept.
    LayoutSaveInput in;
    in.designCtl = designCtl;
    in.screenPpi = designState().ScreenPpi;
    in.zoom = designState().DesignZoom;
    layoutkinds::IniText ini;
    QString error;
    EXPECT_TRUE(layoutkinds::IniText::parse(WriteLayoutIni(in, nullptr), &ini, &error));
    QHash<QString, QMap<QString, QString>> out;
    for (const layoutkinds::IniSection& s : ini.sections) {
        if (!layoutkinds::isElementName(s.name))
            continue;
        QMap<QString, QString> values;
        // Key names are matched without case, so any spelling of Left or Parent is dropped.
        for (const auto& kv : s.values)
            if (!QStringList{QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Parent"),
                             QStringLiteral("ImageCtlName"), QStringLiteral("ExifCtlNm"), QStringLiteral("LTControl")}
                     .contains(kv.first, Qt::CaseInsensitive))
                values.insert(kv.first, kv.second);
        // Sections are keyed by element name; a second section of the same name replaces the
        // first.
        out.insert(s.name, values);
    }
    return out;
}

} // namespace

class ClipboardTest : public EditCommandsTest {
protected:
    // Presses the empty paper: nothing current, nothing selected, the paste point set.
    void pressPaper(QPoint at)
    {
        CtlsDeselectAll(w->DesignCtl);
        designState().CurrentCtl = nullptr;
        // Clearing DropTargetCtl sends the paste to the paper rather than into a container left as
        // target.
        designState().DropTargetCtl = nullptr;
        designState().PastePoint = at;
    }
    // Names on the page now that were not in before, in page order; the paste tests find what a
    // paste made with this.
    QStringList added(const QStringList& before) const
    {
        QStringList out;
        for (const QString& n : pageNames())
            if (!before.contains(n))
                out << n;
        return out;
    }
};

TEST_F(ClipboardTest, PastedGroupLandsAtThePressedPointAndStepsFiveOnEachPaste)
{
    TPaintBoxWW* a = PanelCtlNew(w->DesignCtl, 40, 60, handlers);
    TPaintBoxWW* b = PanelCtlNew(w->DesignCtl, 100, 80, handlers);
    makeCurrent(a);
    CtlSelect(b);
    // Paste is disabled while nothing has been copied.
    EXPECT_FALSE(w->comp<QAction>(QStringLiteral("MMenu_Edit_Paste"))->isEnabled());
    // Copy holds both selected panels and leaves the document unmodified.
    trigger("MMenu_Edit_Copy");
    EXPECT_FALSE(designState().DocModified);
    EXPECT_EQ(ctlClipboard().count, 2);
    const struct {
        QPoint first, second;
    } steps[] = {{{200, 200}, {260, 220}}, {{205, 205}, {265, 225}}};
    for (const auto& s : steps) {
        pressPaper(QPoint(200, 200));
        // PasteCount is set for each step by hand: 0 for the first paste, 1 for the second.
        designState().PasteCount = &s == &steps[0] ? 0 : 1;
        const QStringList before = pageNames();
        trigger("PopMenuSet_Past");
        const QStringList made = added(before);
        ASSERT_EQ(made.size(), 2);
        auto* p1 = qobject_cast<QWidget*>(CtlFindByName(w->DesignCtl, made[0]));
        auto* p2 = qobject_cast<QWidget*>(CtlFindByName(w->DesignCtl, made[1]));
        ASSERT_TRUE(p1 && p2);
        EXPECT_EQ(p1->pos(), s.first);
        EXPECT_EQ(p2->pos(), s.second);
        EXPECT_EQ(p1->size(), a->size());
        EXPECT_TRUE(designState().DocModified);
        // Two pasted elements leave a multiple selection.
        EXPECT_TRUE(designState().MultiSelectFlag);
    }
}

TEST_F(ClipboardTest, PasteAtHalfTheCopyZoomHalvesOffsetsAndSizes)
{
    TPaintBoxWW* a = PanelCtlNew(w->DesignCtl, 40, 60, handlers);
    // At y 81, b is 21 below a, an odd offset that halving must round.
    TPaintBoxWW* b = PanelCtlNew(w->DesignCtl, 100, 81, handlers);
    makeCurrent(a);
    CtlSelect(b);
    const int zoom = designState().DesignZoom;
    const QSize size = b->size();
    trigger("MMenu_Edit_Copy");
    // The zoom is halved between copy and paste, so the copied offsets and sizes are halved.
    designState().DesignZoom = zoom / 2;
    pressPaper(QPoint(0, 0));
    const QStringList before = pageNames();
    trigger("MMenu_Edit_Paste");
    const QStringList made = added(before);
    // The zoom is restored before the checks so a failing ASSERT cannot leave it halved.
    designState().DesignZoom = zoom;
    ASSERT_EQ(made.size(), 2);
    auto* p2 = qobject_cast<QWidget*>(CtlFindByName(w->DesignCtl, made[1]));
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p2->pos(), QPoint(30, 10));  // (60, 21) halved, 10.5 rounded half to even
    EXPECT_NEAR(p2->width(), size.width() / 2.0, 1.0);
    EXPECT_NEAR(p2->height(), size.height() / 2.0, 1.0);
}

TEST_F(ClipboardTest, EveryKindPastesAsItsDocumentSectionsRead)
{
    const struct {
        const char* name;
        std::function<QObject*(QWidget*, ElementHandlers&)> make;
    } kinds[] = {
        {"panel", [](QWidget* p, ElementHandlers& h) -> QObject* { return PanelCtlNew(p, 30, 30, h); }},
        {"label",
         [](QWidget* p, ElementHandlers& h) -> QObject* {
             int x = 30, y = 30;
             return LabelCtlNew(p, x, y, h, 4, 255, false);
         }},
        {"line", [](QWidget* p, ElementHandlers& h) -> QObject* { return LineCtlNew(p, 30, 30, h, 1, nullptr); }},
        {"calendar", [](QWidget* p, ElementHandlers& h) -> QObject* { return CalendarCtlNew(p, 30, 30, h); }},
        {"multi-image frame", [](QWidget* p, ElementHandlers& h) -> QObject* { return MlImageCtlNew(p, 30, 30, h); }},
        {"contact sheet", [](QWidget* p, ElementHandlers& h) -> QObject* { return ContactCtlNew(p, 30, 30, h); }},
        {"photo frame", [](QWidget* p, ElementHandlers& h) -> QObject* { return PhotoCtlNew(p, 30, 30, h); }},
    };
    for (const auto& k : kinds) {
        QObject* src = k.make(w->DesignCtl, handlers);
        ASSERT_NE(src, nullptr) << k.name;
        makeCurrent(src);
        // The sections are taken before copying, so every section that appears after the paste
        // belongs to the copy or its parts.
        const auto sourceSections = sectionsOf(w->DesignCtl);
        trigger("MMenu_Edit_Copy");
        pressPaper(QPoint(300, 300));
        trigger("MMenu_Edit_Paste");
        QObject* copy = designState().CurrentCtl;
        ASSERT_NE(copy, nullptr) << k.name;
        ASSERT_NE(copy, src) << k.name;
        // The copy is of the same kind as its source.
        EXPECT_EQ(ctlNoOf(copy), ctlNoOf(src)) << k.name;
        const auto after = sectionsOf(w->DesignCtl);
        // The copy and its parts have the sections of the source and its parts, in the same order.
        QList<QMap<QString, QString>> srcParts, copyParts;
        // The names of copy and source differ, so the sections are split by whether their name
        // existed before and compared as sorted lists of maps.
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (sourceSections.contains(it.key()))
                srcParts << it.value();
            else
                copyParts << it.value();
        }
        // byText orders maps by their keys and values joined with a bar, so both lists sort alike
        // whatever order the hash returns.
        auto byText = [](const QMap<QString, QString>& a, const QMap<QString, QString>& b) {
            return QStringList(a.keys() + a.values()).join(u'|') < QStringList(b.keys() + b.values()).join(u'|');
        };
        std::sort(srcParts.begin(), srcParts.end(), byText);
        std::sort(copyParts.begin(), copyParts.end(), byText);
        EXPECT_EQ(copyParts.size(), srcParts.size()) << k.name;
        EXPECT_TRUE(copyParts == srcParts) << k.name;
        designState().DocModified = false;
        // The page is emptied before the next kind so each kind is compared alone.
        DeletePageElements(w->DesignCtl);
    }
}

TEST_F(ClipboardTest, APastedPictureBecomesAPhotoFrameAndLinkedLabelsFollowTheirCopy)
{
    auto [img, lbl] = linkedPicture();
    makeCurrent(img);
    CtlSelect(lbl);
    trigger("MMenu_Edit_Copy");
    // A picture copied outside any frame sets holdsFreePicture.
    EXPECT_TRUE(ctlClipboard().holdsFreePicture);
    pressPaper(QPoint(100, 100));
    const QStringList before = pageNames();
    trigger("MMenu_Edit_Paste");
    const QStringList made = added(before);
    QObject* frame = nullptr;
    TLabelNW* label = nullptr;
    for (const QString& n : made) {
        QObject* o = CtlFindByName(w->DesignCtl, n);
        if (qobject_cast<TPhoto*>(o))
            frame = o;
        if (auto* l = qobject_cast<TLabelNW*>(o))
            label = l;
    }
    // The pasted picture comes back inside a new photo frame whose name begins PT and is 11
    // characters long, as its 351 picture.
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->objectName().startsWith(QLatin1String("PT")));
    EXPECT_EQ(frame->objectName().size(), 11);
    ASSERT_NE(label, nullptr);
    TImageWW* picture = frame->findChild<TImageWW*>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->CtlNo, 351);
    // The pasted label names the pasted picture while the source label still names the source.
    EXPECT_EQ(label->ImageCtlName, picture->objectName());
    EXPECT_EQ(lbl->ImageCtlName, img->objectName());
}

// A picture pasted onto the page becomes a photo frame at the point where the paper was pressed,
// 20 pixels lower for each paste, and moves on by the paste step like every other element.
TEST_F(ClipboardTest, APastedPictureLandsWhereThePaperWasPressed)
{
    TPhoto* photo = PhotoCtlNew(w->DesignCtl, 500, 300, handlers);
    ASSERT_NE(photo, nullptr);
    TImageWW* picture = photo->findChild<TImageWW*>();
    ASSERT_NE(picture, nullptr);
    makeCurrent(picture);
    trigger("MMenu_Edit_Copy");
    // A frame's picture, copied alone, also counts as a free picture.
    ASSERT_TRUE(ctlClipboard().holdsFreePicture);
    QWindow* win = w->windowHandle();
    ASSERT_NE(win, nullptr);
    // A real click at (120, 70) of the base, mapped to the window, sets PastePoint; up to 20
    // pixels off is allowed.
    QTest::mouseClick(win, Qt::LeftButton, {}, w->DesignCtl->mapTo(w.get(), QPoint(120, 70)));
    const QPoint pressed = designState().PastePoint;
    EXPECT_LE((pressed - QPoint(120, 70)).manhattanLength(), 20);
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        const QStringList before = pageNames();
        trigger("MMenu_Edit_Paste");
        TPhoto* made = nullptr;
        for (const QString& name : added(before))
            if (auto* p = qobject_cast<TPhoto*>(CtlFindByName(w->DesignCtl, name)))
                made = p;
        ASSERT_NE(made, nullptr);
        // Paste n lands 5(n-1) right and 20n + 5(n-1) down from the pressed point: paste 1 at +(0,
        // 20), paste 2 at +(5, 45).
        EXPECT_EQ(made->pos(), pressed + QPoint(5 * n - 5, 20 * n + 5 * n - 5));
    }
}

TEST_F(ClipboardTest, RefusedTargetsShowTheirMessageAndPasteNothing)
{
    TPaintBoxWW* panel = PanelCtlNew(w->DesignCtl, 10, 10, handlers);
    TImageWW* picture = ImageCtlNew(w->DesignCtl, 400, 10, handlers);
    TMlImageWW* frame = MlImageCtlNew(w->DesignCtl, 10, 300, handlers);
    TPhoto* photo = PhotoCtlNew(w->DesignCtl, 400, 300, handlers);
    // The first descendant of the container with the given CtlNo, or null.
    auto part = [](QObject* container, int kind) -> QObject* {
        for (QObject* o : container->findChildren<QObject*>())
            if (ctlNoOf(o) == kind)
                return o;
        return nullptr;
    };
    TContactWW* sheet = ContactCtlNew(w->DesignCtl, 700, 10, handlers);
    QObject* outerCell = part(frame, 130);
    QObject* photoCell = part(photo, 310);
    // The frame's 120 part if it has one, else its 110 part; null when it has neither, a case the
    // loop skips.
    QObject* titleOrCaption = part(frame, 120) ? part(frame, 120) : part(frame, 110);
    auto* contactCell = qobject_cast<TMlKomaBaseWW*>(part(sheet, 210));
    auto* fullCell = qobject_cast<TMlKomaBaseWW*>(part(frame, 130));
    ASSERT_TRUE(outerCell && photoCell && contactCell && fullCell);
    // Both cells must hold a KomaImage, which the two cases with message 54 mark as showing a
    // photo.
    ASSERT_TRUE(contactCell->KomaImage && fullCell->KomaImage);
    const struct {
        const char* name;
        QObject* copied;
        QObject* current;
        QObject* dropTarget;
        int code;
        TImageWW* shown = nullptr;  // a picture that shows a photo during the paste
    } cases[] = {
        {"drop target an outer cell", panel, nullptr, outerCell, 53},
        {"a multi-image frame pressed and current", panel, frame, frame, 53},
        {"a multi-image cell that shows a picture", picture, fullCell, nullptr, 54, fullCell->KomaImage},
        {"a contact cell that shows a picture", panel, contactCell, nullptr, 54, contactCell->KomaImage},
        {"current a photo cell", panel, photoCell, nullptr, 55},
        {"a picture into a caption base", picture, titleOrCaption, nullptr, 57},
        {"a frame into an empty cell", frame, outerCell, nullptr, 57},
    };
    for (const auto& c : cases) {
        if (c.current == titleOrCaption && !titleOrCaption)
            continue;  // a frame without title and caption bases
        makeCurrent(c.copied);
        trigger("MMenu_Edit_Copy");
        // Stands for a loaded photo only while the paste runs: nothing draws or copies it.
        struct Shown {
            TImageWW* p;
            // The destructor sets hImage back to 0 after each pass, also when an ASSERT leaves the
            // loop early.
            ~Shown()
            {
                if (p)
                    p->hImage = 0;
            }
        } shown{c.shown};
        if (c.shown)
            c.shown->hImage = 12345;
        CtlsDeselectAll(w->DesignCtl);
        designState().CurrentCtl = c.current;
        if (c.current)
            CtlSelect(c.current);
        designState().DropTargetCtl = c.dropTarget;
        // The ui record is reset so the one box and one beep counted belong to this paste.
        testenv::ui().reset();
        designState().DocModified = false;
        const QStringList before = pageNames();
        trigger("MMenu_Edit_Paste");
        // Each refused paste leaves the page as it was, shows exactly one box with its message,
        // beeps once and leaves the document unmodified.
        EXPECT_EQ(pageNames(), before) << c.name;
        ASSERT_EQ(testenv::ui().boxes.size(), 1) << c.name;
        EXPECT_EQ(testenv::ui().boxes[0].text, messages::text(c.code)) << c.name;
        EXPECT_EQ(testenv::ui().beeps, 1) << c.name;
        EXPECT_FALSE(designState().DocModified) << c.name;
    }
}

TEST_F(EditCommandsTest, AlignLeftPutsALineCentreOnThePictureEdgeAndLeavesFixedElements)
{
    TImageWW* picture = ImageCtlNew(w->DesignCtl, 100, 50, handlers);
    QObject tateButton;
    tateButton.setObjectName(QStringLiteral("BBtnLineTate"));
    // Created from a button named BBtnLineTate, the line is of a vertical kind, as the assert
    // checks.
    TLineNW* line = LineCtlNew(w->DesignCtl, 200, 300, handlers, 0, &tateButton);
    TPaintBoxWW* fixed = PanelCtlNew(w->DesignCtl, 20, 400, handlers);
    TPaintBoxWW* holder = PanelCtlNew(w->DesignCtl, 300, 300, handlers);
    holder->resize(200, 200);
    TPaintBoxWW* inner = PanelCtlNew(holder, 60, 20, handlers);
    TPaintBoxWW* inner2 = PanelCtlNew(holder, 90, 80, handlers);
    ASSERT_TRUE(isVerticalLineKind(line->CtlNo)) << line->CtlNo;
    makeCurrent(picture);
    for (QObject* o : {static_cast<QObject*>(line), static_cast<QObject*>(fixed), static_cast<QObject*>(inner),
                       static_cast<QObject*>(inner2)})
        CtlSelect(o);
    // fixed stays selected but cannot move, so the command leaves it at x 20.
    fixed->CanMoveFlg = false;
    const QPoint holderAt = holder->pos();
    // The edge is the current picture's left, 100: the vertical line's centre goes there, the two
    // panels inside holder align to the leftmost of them at 60, and holder itself does not move.
    trigger("PopMenuImage_RL_Left");
    EXPECT_EQ(picture->x(), 100);
    EXPECT_EQ(line->left() + line->width() / 2, 100);
    EXPECT_EQ(fixed->x(), 20);
    // Inside the panel the two selected panels align among themselves.
    EXPECT_EQ(inner->x(), 60);
    EXPECT_EQ(inner2->x(), 60);
    EXPECT_EQ(holder->pos(), holderAt);
    EXPECT_TRUE(designState().DocModified);
}

TEST_F(EditCommandsTest, PaperColourTakesTheChosenColourAndCancelKeepsIt)
{
    // The colour dialog answers 0x3366CC; the base keeps it in vmDesignColor and paints its window
    // colour with it.
    testenv::ui().colorAnswer = TColor(0x3366CC);
    trigger("MMenu_Edit_SetBackColor");
    EXPECT_EQ(w->DesignCtl->property("vmDesignColor").toUInt(), 0x3366CCu);
    EXPECT_EQ(w->DesignCtl->palette().color(QPalette::Window), TColor(0x3366CC).toQColor());
    EXPECT_TRUE(designState().DocModified);
    designState().DocModified = false;
    // With no answer the dialog counts as cancelled: the colour and the unmodified state stay.
    testenv::ui().colorAnswer.reset();
    trigger("PopMenuSetBackColorSet");
    EXPECT_EQ(w->DesignCtl->property("vmDesignColor").toUInt(), 0x3366CCu);
    EXPECT_FALSE(designState().DocModified);
}

TEST_F(EditCommandsTest, SameSizeIsOfferedForOneOrSeveralSelectedElements)
{
    const char* items[] = {"MMenu_Edit_Size", "PopMenuPanel_Size", "PopMenuSet_Size", "PopMenuImage_Size"};
    // Runs MenuSet and lists the same-size items that are enabled.
    auto enabled = [&] {
        w->MenuSet();
        QStringList on;
        for (const char* n : items)
            if (w->comp<QAction>(QLatin1String(n))->isEnabled())
                on << QLatin1String(n);
        return on;
    };
    EXPECT_TRUE(enabled().isEmpty());
    TPaintBoxWW* a = PanelCtlNew(w->DesignCtl, 20, 20, handlers);
    TPaintBoxWW* b = PanelCtlNew(w->DesignCtl, 200, 20, handlers);
    makeCurrent(a);
    // All four items are on for one current element and still on with a second selected.
    EXPECT_EQ(enabled().size(), 4) << enabled().join(u' ').toStdString();
    CtlSelect(b);
    EXPECT_EQ(enabled().size(), 4) << enabled().join(u' ').toStdString();
    CtlsDeselectAll(w->DesignCtl);
    designState().CurrentCtl = nullptr;
    EXPECT_TRUE(enabled().isEmpty());
}

TEST_F(EditCommandsTest, SameSizeAppliesTheDialogsChoice)
{
    TPaintBoxWW* a = PanelCtlNew(w->DesignCtl, 20, 20, handlers);
    TPaintBoxWW* b = PanelCtlNew(w->DesignCtl, 200, 20, handlers);
    TImageWW* picture = ImageCtlNew(w->DesignCtl, 400, 20, handlers);
    a->resize(40, 30);
    b->resize(90, 70);
    const QSize pictureSize = picture->size();
    makeCurrent(a);
    CtlSelect(b);
    CtlSelect(picture);
    {
        // Cancelled: nothing changes.
        TFrmSetCtlSize dlg;
        dlg.button(QStringLiteral("RBtnWMax"))->click();
        dlg.CancelFlg = 1;
        SameSizeFromDialog(*w, dlg);
        EXPECT_EQ(a->size(), QSize(40, 30));
    }
    TFrmSetCtlSize dlg;
    // RBtnWMax takes the widest width of the selected panels, 90 of b, and RBtnHeight sets the
    // height typed, 55: both panels become 90 by 55 and a keeps its position.
    dlg.button(QStringLiteral("RBtnWMax"))->click();
    dlg.button(QStringLiteral("RBtnHeight"))->click();
    dlg.EdtHeight->setText(QStringLiteral("55"));
    dlg.CancelFlg = 0;
    SameSizeFromDialog(*w, dlg);
    EXPECT_EQ(a->size(), QSize(90, 55));
    EXPECT_EQ(b->size(), QSize(90, 55));
    EXPECT_EQ(a->pos(), QPoint(20, 20));
    // The selected picture keeps its size and no beep sounds.
    EXPECT_EQ(picture->size(), pictureSize);
    EXPECT_EQ(testenv::ui().beeps, 0);
}

// A contact sheet keeps its millimetres at every zoom: clicked at 50, 75 or 125 %, the status bar gives
// the size it has at 100 %; copied and pasted with the keys of the Edit menu there, the copy is saved
// as large as its original; a save there writes the millimetres a save at 100 % writes; and layoutdump
// draws the copy as large as the original, as the sheet stands at 100 %. A sheet made with the tool at
// any of these zooms is the sheet made at 100 %: saved, printed and named in the status bar alike.
// Work on a container at any of these zooms saves what the same work saves at 100 %: a sheet's copy
// has its original's frames, a sheet taken through two aspects back to automatic is the sheet it was,
// a photo frame made by a dropped photo, turned a quarter (its sides swapped exactly), its width typed
// (the other side from the photo's own ratio) or its height field left with nothing typed (no change).
#include <QFile>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <functional>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "common/files.h"
#include "common/imagekit6.h"
#include "common/libprint.h"
#include "design/containers.h"
#include "design/labelcontrol.h"
#include "layout/containers/containerops.h"
#include "layout/document/layoutdoc.h"
#include "layout/document/layoutkinds.h"
#include "layout/page/designstate.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/windowfixture.h"
#include "mainwindow/paperprint.h"
#include "pixels.h"

namespace {

// Left, Top, Width and Height of an element as a saved document keeps them.
struct Place {
    double left = -1, top = -1, width = -1, height = -1;
    bool operator==(const Place&) const = default;
};

void PrintTo(const Place& p, std::ostream* os) { *os << p.left << ", " << p.top << " " << p.width << " x " << p.height; }

// The window with the imaging kit, a folder for the saves and what a save keeps of each element.
class ZoomSaveTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        qputenv("VELMORA_IMAGEKIT", QFile::encodeName(QStringLiteral(VELMORA_MODULE_DIR) + QStringLiteral("/libvelmora_imagekit.so")));
        ASSERT_TRUE(LoadImageKitLibraries());
        ASSERT_TRUE(dir.isValid());
        MainWindowTest::SetUp();
    }

    QString status() const { return w->StatusPanel1->text(); }

    // A click on the sheet's top margin, as the user's mouse gives it.
    void clickSheet(TContactWW* sheet) { clickInWindow(paperPoint(sheet, QPoint(sheet->width() / 2, 2))); }

    // A command of the Edit menu chosen from the keyboard: Alt+E opens the menu, the item's access
    // key chooses it.
    void editMenuKey(Qt::Key key, const char* action)
    {
        auto* menu = w->comp<QMenu>(QStringLiteral("MMenu_Edit"));
        auto* a = w->comp<QAction>(QLatin1String(action));
        ASSERT_TRUE(menu && a) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        QTest::keyClick(win, Qt::Key_E, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 20000)) << "the Edit menu did not open";
        bool triggered = false;
        const auto conn = QObject::connect(a, &QAction::triggered, [&triggered] { triggered = true; });
        QTest::keyClick(menu->windowHandle(), key);
        ASSERT_TRUE(QTest::qWaitFor([&triggered] { return triggered; }, 20000)) << action;
        QObject::disconnect(conn);
        ASSERT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 20000));
    }

    // The page saved as the window saves it: every element's place by its name.
    QHash<QString, Place> save(const QString& name)
    {
        QHash<QString, Place> out;
        QString saved, error;
        EXPECT_TRUE(SaveLayoutTo(*w, dir.filePath(name), &saved, &error)) << error.toStdString();
        QFile f(saved);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        layoutdoc::Document doc;
        EXPECT_TRUE(layoutdoc::decodeDocument(f.readAll(), &doc, &error)) << error.toStdString();
        layoutkinds::IniText ini;
        EXPECT_TRUE(layoutkinds::IniText::parse(doc.iniText, &ini, &error)) << error.toStdString();
        auto value = [](const layoutkinds::IniSection& s, const char* key) {
            const QString* v = s.find(QLatin1String(key));
            return v ? v->toDouble() : -1;
        };
        for (const layoutkinds::IniSection& s : ini.sections)
            out.insert(s.name, {value(s, "Left"), value(s, "Top"), value(s, "Width"), value(s, "Height")});
        lastSaved = saved;
        lastSections = ini.sections;
        return out;
    }

    // The page of the last save drawn by layoutdump at 96 dpi, as it goes to paper.
    QImage drawn()
    {
        QProcess p;
        const QString png = dir.filePath(QStringLiteral("page.png"));
        p.start(QStringLiteral(VELMORA_BIN_DIR) + QStringLiteral("/layoutdump"), {lastSaved, QStringLiteral("--png"), png, QStringLiteral("96")});
        if (!p.waitForFinished(120000) || p.exitCode() != 0) {
            ADD_FAILURE() << "layoutdump: " << p.readAllStandardError().toStdString();
            return {};
        }
        return QImage(png).convertToFormat(QImage::Format_RGB32);
    }

    // The width of what is drawn across the middle of a sheet standing at place on the paper: from
    // its first to its last pixel that is not white.
    static int drawnWidth(const QImage& page, const Place& place)
    {
        const int left = MmToPixels(96, place.left), top = MmToPixels(96, place.top);
        const int y = top + MmToPixels(96, place.height) / 2;
        const int right = left + MmToPixels(96, place.width);
        int first = -1, last = -1;
        for (int x = std::max(0, left - 12); x < std::min(page.width(), right + 40); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return first < 0 ? 0 : last - first + 1;
    }

    // Every key of an element in the last save but those named, as "key=value".
    QStringList savedFields(const QObject* el, const QStringList& leftOut) const
    {
        QStringList out;
        for (const layoutkinds::IniSection& s : lastSections)
            if (el && s.name == el->objectName())
                for (const auto& [key, value] : s.values)
                    if (!leftOut.contains(key))
                        out << key + QLatin1Char('=') + value;
        return out;
    }

    // Copied with the keys of the Edit menu, the bare page pressed below the sheet, pasted there: the
    // copy, or null.
    TContactWW* copyBelow(TContactWW* sheet)
    {
        editMenuKey(Qt::Key_C, "MMenu_Edit_Copy");
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        const QPoint below = sheet->geometry().bottomLeft() + QPoint(0, 24);
        const QPoint press = paperPoint(w->DesignCtl, below);
        EXPECT_EQ(w->childAt(press), w->DesignCtl) << "the point below the sheet is not bare";
        clickInWindow(press);
        editMenuKey(Qt::Key_P, "MMenu_Edit_Paste");
        const QList<TContactWW*> sheets = w->DesignCtl->findChildren<TContactWW*>();
        EXPECT_EQ(sheets.size(), 2);
        for (TContactWW* s : sheets)
            if (s != sheet)
                return s;
        return nullptr;
    }

    QTemporaryDir dir;
    QString lastSaved;
    std::vector<layoutkinds::IniSection> lastSections;
};

class ZoomContactTest : public ZoomSaveTest, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(ZoomContactTest, TheSheetAndItsCopyKeepTheMillimetresOf100)
{
    const int zoom = GetParam();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    ASSERT_EQ(designState().DesignZoom, 100);
    dropTool("BBtnContact", w->DesignCtl, QPoint(40, 40));
    TContactWW* sheet = w->DesignCtl->findChildren<TContactWW*>().value(0);
    ASSERT_TRUE(sheet);
    const QSize at100 = sheet->size();
    const QSizeF mm100(PixelsToMm(at100.width(), 96), PixelsToMm(at100.height(), 96));
    clickSheet(sheet);
    ASSERT_EQ(designState().CurrentCtl.data(), sheet);
    ASSERT_EQ(status(), CtlSizeText(at100, mm100));
    const Place saved100 = save(QStringLiteral("at100.cp2")).value(sheet->objectName());

    ASSERT_NO_FATAL_FAILURE(stepZoomTo(zoom));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    clickSheet(sheet);
    ASSERT_EQ(designState().CurrentCtl.data(), sheet);
    EXPECT_EQ(status(), CtlSizeText(sheet->size(), mm100)) << "clicked at " << zoom << " %";

    // Copied, the bare page pressed below the sheet, pasted there.
    TContactWW* copy = copyBelow(sheet);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->size(), sheet->size());
    clickSheet(copy);
    ASSERT_EQ(designState().CurrentCtl.data(), copy);
    EXPECT_EQ(status(), CtlSizeText(copy->size(), mm100)) << "the copy clicked at " << zoom << " %";

    // Saved at the zoom: the sheet as at 100 %, its copy as large as the sheet.
    const QHash<QString, Place> places = save(QStringLiteral("at%1.cp2").arg(zoom));
    const Place original = places.value(sheet->objectName()), pasted = places.value(copy->objectName());
    EXPECT_EQ(original, saved100) << "saved at " << zoom << " %";
    EXPECT_EQ(pasted.width, saved100.width) << "the copy saved at " << zoom << " %";
    EXPECT_EQ(pasted.height, saved100.height) << "the copy saved at " << zoom << " %";

    // Drawn by layoutdump as it goes to paper: both as wide as the sheet at 100 %.
    const QImage page = drawn();
    ASSERT_FALSE(page.isNull());
    const int originalWidth = drawnWidth(page, original), pastedWidth = drawnWidth(page, pasted);
    EXPECT_NEAR(originalWidth, at100.width(), 1);
    EXPECT_EQ(pastedWidth, originalWidth) << "the copy drawn from the save at " << zoom << " %";
}

TEST_P(ZoomContactTest, ASheetMadeAtTheZoomIsTheSheetMadeAt100)
{
    const int zoom = GetParam();
    // The sheet and its frames and pictures as the save keeps them (the sheet's corner left out: the
    // drop point is a point of the window, another on the paper at each zoom), the status bar's word
    // on the sheet clicked and the size layoutdump prints it at.
    struct Made {
        QList<QStringList> fields;
        QSizeF mm;
        QString status;
        QSize printed;
    };
    auto make = [&](const QString& name) {
        Made m;
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        dropTool("BBtnContact", w->DesignCtl, QPoint(40, 40));
        TContactWW* sheet = w->DesignCtl->findChildren<TContactWW*>().value(0);
        if (!sheet) {
            ADD_FAILURE() << "no sheet made at " << designState().DesignZoom << " %";
            return m;
        }
        clickSheet(sheet);
        EXPECT_EQ(designState().CurrentCtl.data(), sheet);
        m.status = status();
        const Place whole = save(name).value(sheet->objectName());
        m.mm = QSizeF(whole.width, whole.height);
        const QStringList parent = {QStringLiteral("Parent")};
        m.fields << savedFields(sheet, parent + QStringList{QStringLiteral("Left"), QStringLiteral("Top")});
        for (int n = 0; n < sheet->KomaCnt; ++n)
            for (int kind : {210, 251}) {
                const QObject* part = FindContactCtl(sheet, kind, n);
                EXPECT_TRUE(part) << kind << " " << n;
                m.fields << savedFields(part, parent);
            }
        // The sheet alone on the paper: what layoutdump prints of the page is the sheet.
        const QImage page = paperprint::dumpedPdf(lastSaved, lastSaved + QStringLiteral(".pdf"), lastSaved + QStringLiteral("-p"));
        EXPECT_FALSE(page.isNull());
        m.printed = pixels::inkBox(page, {}, 250).size();
        return m;
    };
    const Made at100 = make(QStringLiteral("made100.cp2"));
    ASSERT_GT(at100.fields.size(), 1);
    ASSERT_FALSE(at100.fields.first().isEmpty());
    ASSERT_FALSE(at100.printed.isEmpty());

    // A new page, the zoom stepped to, the tool dropped there.
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_NO_FATAL_FAILURE(stepZoomTo(zoom));
    const Made atZoom = make(QStringLiteral("made%1.cp2").arg(zoom));
    TContactWW* sheet = w->DesignCtl->findChildren<TContactWW*>().value(0);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(atZoom.fields.size(), at100.fields.size());
    for (qsizetype i = 0; i < at100.fields.size(); ++i)
        for (qsizetype k = 0; k < std::max(at100.fields[i].size(), atZoom.fields[i].size()); ++k)
            EXPECT_EQ(atZoom.fields[i].value(k), at100.fields[i].value(k)) << "made at " << zoom << " %, element " << i;
    EXPECT_EQ(atZoom.status, CtlSizeText(sheet->size(), at100.mm))
        << "made at " << zoom << " %";
    // On paper, as large as the sheet made at 100 % (a pixel of the corner's rounding apart).
    EXPECT_NEAR(atZoom.printed.width(), at100.printed.width(), 1) << "made at " << zoom << " %";
    EXPECT_NEAR(atZoom.printed.height(), at100.printed.height(), 1) << "made at " << zoom << " %";
}

INSTANTIATE_TEST_SUITE_P(Zooms, ZoomContactTest, ::testing::Values(50, 75, 100, 125),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

// ---------------------------------------------------------------- the same work at every zoom

namespace {

// Work done on a container through the window.
enum class Work {
    SheetPasted,          // a sheet made at 100 %, copied and pasted at the zoom
    SheetAspectsBack,     // a new sheet's aspect chosen 16:9, 4:3, then automatic again
    PhotoDropped,         // a 3:2 photo dropped on the paper
    PhotoTurned,          // the same, turned a quarter with the button
    SquareTurned,         // a square photo, its width typed 40, turned a quarter
    WidthTyped,           // a 2:3 photo, its width typed 89
    HeightLeftUntouched,  // a 3:2 photo, the height field entered and left with nothing typed
    FontSizeChosen,       // a new text's font size chosen three steps larger
};

struct WorkCase {
    Work work;
    const char* name;
};

void PrintTo(const WorkCase& c, std::ostream* os) { *os << c.name; }

class ZoomWorkTest : public ZoomSaveTest, public ::testing::WithParamInterface<std::tuple<WorkCase, int>> {
protected:
    // What the save keeps of the container worked on (its corner left out: the drop point is a point
    // of the window) and of every element below it, one list an element; and the container's state
    // before the work's last step, saved the same way.
    struct Done {
        QList<QStringList> fields, before;
        QString name;  // the container's
    };

    QString photoFile(const char* name, int width, int height)
    {
        const QString file = dir.filePath(QLatin1String(name));
        if (!QFile::exists(file)) {
            QImage img(width, height, QImage::Format_RGB32);
            img.fill(Qt::darkCyan);
            EXPECT_TRUE(img.save(file, "JPEG"));
        }
        return file;
    }

    // A photo file dropped from the file manager on a point of the paper; the frame it made.
    TPhoto* dropPhoto(const QString& file)
    {
        QMimeData m;
        m.setUrls({QUrl::fromLocalFile(file)});
        dropOnWindow(paperPoint(w->DesignCtl, QPoint(40, 40)), &m);
        TPhoto* p = w->DesignCtl->findChildren<TPhoto*>().value(0);
        EXPECT_TRUE(p && GetPhotoImageHandle(p)) << "the drop made no photo frame";
        return p;
    }

    // A click on the middle of an element, which makes it current.
    void clickOn(QWidget* el)
    {
        w->ScrollBox1->ensureWidgetVisible(el, 20, 20);
        clickInWindow(el->mapTo(w.get(), el->rect().center()));
        EXPECT_EQ(designState().CurrentCtl.data(), el);
    }
    void clickButton(const char* name)
    {
        auto* b = w->comp<QToolButton>(QLatin1String(name));
        ASSERT_TRUE(b && b->isEnabled() && b->isVisibleTo(w.get())) << name;
        clickInWindow(b->mapTo(w.get(), b->rect().center()));
    }
    // A field of a settings page clicked into with the pointer.
    QLineEdit* enterField(const char* name)
    {
        auto* e = w->comp<QLineEdit>(QLatin1String(name));
        EXPECT_TRUE(e && e->isEnabled() && e->isVisibleTo(w.get())) << name;
        if (!e)
            return nullptr;
        for (QWidget* p = e->parentWidget(); p; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p)) {
                area->ensureWidgetVisible(e);
                break;
            }
        clickInWindow(e->mapTo(w.get(), QPoint(6, e->height() / 2)));
        EXPECT_TRUE(e->hasFocus()) << name;
        return e;
    }
    // A number typed into a field, replacing its text, then Enter.
    void typeInto(const char* name, const QString& digits)
    {
        ASSERT_TRUE(enterField(name));
        QTest::keyClick(win, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : digits)
            QTest::keyClick(win, c.toLatin1());
        QTest::keyClick(win, Qt::Key_Return);
    }
    // The container and every element below it as the last save keeps them.
    QList<QStringList> savedBelow(QObject* container)
    {
        const QStringList parent = {QStringLiteral("Parent")};
        QList<QStringList> out;
        out << savedFields(container, parent + QStringList{QStringLiteral("Left"), QStringLiteral("Top")});
        std::function<void(QObject*)> walk = [&](QObject* in) {
            for (QObject* c : designChildren(in)) {
                if (!designProps(c))
                    continue;
                out << savedFields(c, parent);
                if (c->isWidgetType())
                    walk(c);
            }
        };
        walk(container);
        return out;
    }
    QList<QStringList> saveOf(QObject* container, const QString& name)
    {
        save(name);
        return savedBelow(container);
    }

    // A contact sheet dropped from the tool box and clicked, saved under name as the work's start.
    TContactWW* newSheet(Done* d, const QString& name)
    {
        dropTool("BBtnContact", w->DesignCtl, QPoint(40, 40));
        TContactWW* sheet = w->DesignCtl->findChildren<TContactWW*>().value(0);
        if (!sheet) {
            ADD_FAILURE() << "no sheet";
            return nullptr;
        }
        clickSheet(sheet);
        d->before = saveOf(sheet, name);
        return sheet;
    }

    // The work done on a new page at the zoom.
    Done run(Work work, int zoom)
    {
        Done d;
        openWindow();
        if (HasFatalFailure())
            return d;
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        if (work != Work::SheetPasted)
            stepZoomTo(zoom);
        if (HasFatalFailure())
            return d;
        const QString tag = QStringLiteral("-%1.cp2").arg(zoom);
        switch (work) {
        case Work::SheetPasted: {
            TContactWW* sheet = newSheet(&d, QStringLiteral("original") + tag);
            if (!sheet)
                return d;
            stepZoomTo(zoom);
            clickSheet(sheet);
            TContactWW* copy = copyBelow(sheet);
            if (!copy)
                return d;
            d.fields = saveOf(copy, QStringLiteral("pasted") + tag);
            d.name = copy->objectName();
            break;
        }
        case Work::SheetAspectsBack: {
            TContactWW* sheet = newSheet(&d, QStringLiteral("fresh") + tag);
            if (!sheet)
                return d;
            for (int item : {6, 2, 0}) {
                chooseWithPointer(w->comp<QComboBox>(QStringLiteral("CBoxAspect")), item);
                if (HasFatalFailure())
                    return d;
            }
            d.fields = saveOf(sheet, QStringLiteral("aspects") + tag);
            d.name = sheet->objectName();
            break;
        }
        case Work::FontSizeChosen: {
            dropTool("BBtnLabel", w->DesignCtl, QPoint(40, 40));
            TLabelNW* label = w->DesignCtl->findChildren<TLabelNW*>().value(0);
            auto* sizes = w->comp<QComboBox>(QStringLiteral("CBoxFontSize"));
            if (!label || !sizes || sizes->count() <= sizes->currentIndex() + 3) {
                ADD_FAILURE() << "no text, or no larger font size to choose";
                return d;
            }
            d.name = label->objectName();
            d.before = saveOf(label, QStringLiteral("made") + tag);
            chooseWithPointer(sizes, sizes->currentIndex() + 3);
            d.fields = saveOf(label, QStringLiteral("worked") + tag);
            break;
        }
        case Work::PhotoDropped:
        case Work::PhotoTurned:
        case Work::SquareTurned:
        case Work::WidthTyped:
        case Work::HeightLeftUntouched: {
            const QString file = work == Work::SquareTurned ? photoFile("square.jpg", 900, 900)
                                 : work == Work::WidthTyped  ? photoFile("upright.jpg", 1000, 1500)
                                                             : photoFile("wide.jpg", 1500, 1000);
            TPhoto* p = dropPhoto(file);
            if (!p)
                return d;
            clickOn(p);
            d.name = p->objectName();
            if (work == Work::SquareTurned)
                typeInto("EdtPhotoKomaWidth", QStringLiteral("40"));
            d.before = saveOf(p, QStringLiteral("dropped") + tag);
            if (work == Work::PhotoTurned || work == Work::SquareTurned) {
                clickButton("SBtnRotate270");
            } else if (work == Work::WidthTyped) {
                typeInto("EdtPhotoKomaWidth", QStringLiteral("89"));
            } else if (work == Work::HeightLeftUntouched) {
                QLineEdit* height = enterField("EdtPhotoKomaHeight");
                if (!height)
                    return d;
                QTest::keyClick(win, Qt::Key_Tab);
                EXPECT_FALSE(height->hasFocus()) << "the focus stayed in the field";
            }
            d.fields = saveOf(p, QStringLiteral("worked") + tag);
            break;
        }
        }
        return d;
    }

    // A key of the container worked on in one of its saves.
    static QString key(const QList<QStringList>& fields, const QString& name)
    {
        for (const QString& f : fields.value(0))
            if (f.startsWith(name + QLatin1Char('=')))
                return f.mid(name.size() + 1);
        return QStringLiteral("<none>");
    }
};

} // namespace

TEST_P(ZoomWorkTest, TheWorkKeepsTheMillimetresOf100)
{
    const WorkCase c = std::get<0>(GetParam());
    const int zoom = std::get<1>(GetParam());
    const Done at100 = run(c.work, 100);
    ASSERT_FALSE(HasFailure());
    // A container with its parts; a text alone.
    ASSERT_GT(at100.fields.size(), c.work == Work::FontSizeChosen ? 0 : 1);
    const Done atZoom = run(c.work, zoom);
    ASSERT_FALSE(HasFailure());

    // The same as the work at 100 %, key by key.
    ASSERT_EQ(atZoom.fields.size(), at100.fields.size());
    for (qsizetype i = 0; i < at100.fields.size(); ++i)
        EXPECT_EQ(atZoom.fields[i].join(u'\n').toStdString(), at100.fields[i].join(u'\n').toStdString())
            << c.name << " at " << zoom << " %, element " << i;

    // And what the work itself must give.
    const QList<QStringList>& done = atZoom.fields;
    const QList<QStringList>& before = atZoom.before;
    const QString width = QStringLiteral("KomaWidthMiri"), height = QStringLiteral("KomaHeightMiri");
    switch (c.work) {
    case Work::SheetPasted:
    case Work::SheetAspectsBack:
        // The copy as its original, the sheet back at automatic as it was made.
        ASSERT_EQ(done.size(), before.size());
        for (qsizetype i = 0; i < done.size(); ++i)
            EXPECT_EQ(done[i].join(u'\n').toStdString(), before[i].join(u'\n').toStdString()) << c.name << " at " << zoom << " %, element " << i;
        break;
    case Work::PhotoDropped:
        break;
    case Work::PhotoTurned:
        EXPECT_EQ(key(done, width), key(before, height));
        EXPECT_EQ(key(done, height), key(before, width));
        break;
    case Work::SquareTurned:
        EXPECT_EQ(key(before, width).toDouble(), 40);
        EXPECT_EQ(key(before, height).toDouble(), 40);
        EXPECT_EQ(key(done, width).toDouble(), 40);
        EXPECT_EQ(key(done, height).toDouble(), 40);
        break;
    case Work::WidthTyped:
        EXPECT_EQ(key(done, width).toDouble(), 89);
        EXPECT_EQ(key(done, height).toDouble(), 133.5);
        EXPECT_EQ(w->comp<QLineEdit>(QStringLiteral("EdtPhotoKomaHeight"))->text(), QStringLiteral("133.50"));
        break;
    case Work::HeightLeftUntouched:
        EXPECT_EQ(done, before);
        break;
    case Work::FontSizeChosen:
        // The text grew to its taller letters.
        EXPECT_GT(key(done, QStringLiteral("Height")).toDouble(), key(before, QStringLiteral("Height")).toDouble());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, ZoomWorkTest,
    ::testing::Combine(::testing::Values(WorkCase{Work::SheetPasted, "SheetPasted"},
                                         WorkCase{Work::SheetAspectsBack, "SheetAspectsBack"},
                                         WorkCase{Work::PhotoDropped, "PhotoDropped"},
                                         WorkCase{Work::PhotoTurned, "PhotoTurned"},
                                         WorkCase{Work::SquareTurned, "SquareTurned"},
                                         WorkCase{Work::WidthTyped, "WidthTyped"},
                                         WorkCase{Work::HeightLeftUntouched, "HeightLeftUntouched"},
                                         WorkCase{Work::FontSizeChosen, "FontSizeChosen"}),
                       ::testing::Values(50, 75, 100, 125)),
    [](const ::testing::TestParamInfo<std::tuple<WorkCase, int>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param));
    });

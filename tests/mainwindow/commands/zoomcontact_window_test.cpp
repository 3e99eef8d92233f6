// A contact sheet keeps its millimetres at every zoom: clicked at 50, 75 or 125 %, the status bar gives
// the size it has at 100 %; copied and pasted with the keys of the Edit menu there, the copy is saved
// as large as its original; a save there writes the millimetres a save at 100 % writes; and layoutdump
// draws the copy as large as the original, as the sheet stands at 100 %. A sheet made with the tool at
// any of these zooms is the sheet made at 100 %: saved, printed and named in the status bar alike.
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "common/files.h"
#include "common/imagekit6.h"
#include "common/libprint.h"
#include "design/containers.h"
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

class ZoomContactTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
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

    QTemporaryDir dir;
    QString lastSaved;
    std::vector<layoutkinds::IniSection> lastSections;
};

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
    ASSERT_NO_FATAL_FAILURE(editMenuKey(Qt::Key_C, "MMenu_Edit_Copy"));
    const QPoint below = sheet->geometry().bottomLeft() + QPoint(0, 24);
    const QPoint press = paperPoint(w->DesignCtl, below);
    ASSERT_EQ(w->childAt(press), w->DesignCtl) << "the point below the sheet is not bare";
    clickInWindow(press);
    ASSERT_NO_FATAL_FAILURE(editMenuKey(Qt::Key_P, "MMenu_Edit_Paste"));
    const QList<TContactWW*> sheets = w->DesignCtl->findChildren<TContactWW*>();
    ASSERT_EQ(sheets.size(), 2);
    TContactWW* copy = sheets.value(0) == sheet ? sheets.value(1) : sheets.value(0);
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

// The settings dialog over the settings file the user has: a file in any code that decodes without
// loss takes what the dialog stores and keeps every other value; a file that does not is left as it
// is, and what the dialog stored holds until the program ends. The dialog's whole-number fields,
// typed key by key.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "common/messages.h"
#include "common/settings.h"
#include "fakeprinterbackend.h"
#include "layout/page/designstate.h"
#include "mainwindow/dialogs/frmvelmoraconfig.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/mwsettings.h"
#include "mainwindow/window/numedit.h"
#include "platform/inifile.h"
#include "platform/inistore.h"
#include "testenv.h"

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class ConfigStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::resetUserFolders();
        IniStore::takeWriteFailure();
    }

    std::unique_ptr<TFrmVelmora> start()
    {
        auto w = std::make_unique<TFrmVelmora>(TFrmVelmora::Options{});
        w->resize(1200, 800);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    static QString storePath() { return IniStore(mwenv::kProductKey).filePath(); }

    // The settings dialog opened from the File menu; act works in it while it is shown and ends it
    // with a click on OK or Cancel.
    static void inDialog(TFrmVelmora& w, const std::function<void(TFrmVelmoraConfig&)>& act)
    {
        bool acted = false;
        QTimer::singleShot(0, &w, [&] {
            TFrmVelmoraConfig* d = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* c = qobject_cast<TFrmVelmoraConfig*>(top); c && c->isVisible())
                    d = c;
            if (!d) {
                ADD_FAILURE() << "the settings dialog is not shown";
                return;
            }
            acted = true;
            d->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            act(*d);
            if (d->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                d->reject();
            }
        });
        auto* config = w.comp<QAction>(QStringLiteral("MMenu_File_Config"));
        ASSERT_TRUE(config && config->isEnabled());
        config->trigger();
        EXPECT_TRUE(acted);
    }
    static void clickIn(QWidget* top, QWidget* target, QPoint at)
    {
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, target->mapTo(top, at));
    }
    static void clickCheckBox(QWidget* top, QCheckBox* box)
    {
        const int ind = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box);
        clickIn(top, box, QPoint(std::max(2, ind / 2), box->height() / 2));
    }
    static void clickButton(TFrmVelmoraConfig& d, const char* name)
    {
        auto* b = d.ctl<QPushButton>(QLatin1String(name));
        ASSERT_TRUE(b);
        clickIn(&d, b, b->rect().center());
    }
    static void showTab(TFrmVelmoraConfig& d, int index)
    {
        QTabBar* tabs = d.PageControl1->tabBar();
        clickIn(&d, tabs, tabs->tabRect(index).center());
        ASSERT_EQ(d.PageControl1->currentIndex(), index);
    }
    static QStringList boxTexts()
    {
        QStringList t;
        for (const auto& b : testenv::ui().boxes)
            t << b.text;
        return t;
    }

    FakePrinterBackend printer;
    ScopedPrinterBackend scoped{&printer};
};

// The values of a settings file written by hand: the zoom, texts with Japanese characters, an
// anniversary; the cell frame of new multi-image frames is off.
const QString kSettings = QStringLiteral(
    "[Env]\r\nVer7.02=1\r\nKantanDesign=1\r\nScale=75\r\n[Contact]\r\nFilmName=フィルム\r\n[Label]\r\nFontSize=14\r\n"
    "[Kinenbi]\r\nK0=0101 元日\r\n[MlImage]\r\nKomaWaku=0\r\n");

QByteArray utf16Le(const QString& text)
{
    QByteArray out("\xFF\xFE", 2);
    for (QChar ch : text)
        out.append(char(ch.unicode() & 0xFF)).append(char(ch.unicode() >> 8));
    return out;
}

struct FileForm {
    const char* name;
    QByteArray bytes;
    bool kept;  // cannot be decoded without loss: left as it is, the change held until exit
};

class ConfigStoreFormTest : public ConfigStoreTest, public ::testing::WithParamInterface<FileForm> {};

} // namespace

TEST_P(ConfigStoreFormTest, ADialogChangeLastsAsLongAsTheFileAllowsAndEveryOtherValueStays)
{
    const FileForm& form = GetParam();
    const QString path = storePath();
    ASSERT_TRUE(writeFile(path, form.bytes));
    QStringList told;  // read from the catalogue while the run has its working copy
    testenv::ui().reset();
    {
        auto w = start();
        if (form.kept)
            told << ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E130")) + messages::Break + path +
                        messages::DoubleBreak + ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E131"));
        EXPECT_EQ(boxTexts(), told);
        EXPECT_EQ(designState().DesignZoom, 75) << "the file was not read";
        testenv::ui().reset();
        // The cell frame ticked on the multi-image page, OK.
        inDialog(*w, [&](TFrmVelmoraConfig& d) {
            auto* frame = d.ctl<QCheckBox>(QStringLiteral("CBoxMlImageWaku"));
            ASSERT_TRUE(frame && frame->isVisibleTo(&d));
            EXPECT_FALSE(frame->isChecked());
            clickCheckBox(&d, frame);
            EXPECT_TRUE(frame->isChecked());
            clickButton(d, "PnlOK");
        });
        // Opened again in the same run: the box is ticked, and the film name is the file's.
        inDialog(*w, [&](TFrmVelmoraConfig& d) {
            EXPECT_TRUE(d.ctl<QCheckBox>(QStringLiteral("CBoxMlImageWaku"))->isChecked()) << "the change vanished";
            EXPECT_EQ(d.ctl<QLineEdit>(QStringLiteral("EdtContactFilmName"))->text(), QStringLiteral("フィルム"));
            clickButton(d, "PnlCancel");
        });
        EXPECT_TRUE(w->close());
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'|').toStdString();
    }
    const QByteArray after = readFile(path);
    if (form.kept) {
        EXPECT_EQ(after, form.bytes);
    } else {
        // The program's own form: UTF-8 without a mark, CRLF line ends; the change and every value
        // of the file.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8.decode(after);
        EXPECT_FALSE(utf8.hasError());
        EXPECT_FALSE(after.startsWith("\xEF\xBB\xBF"));
        EXPECT_EQ(after.count("\r\n"), after.count('\n'));
        const IniFile back = IniFile::fromText(text);
        const IniFile before = IniFile::fromText(kSettings);
        for (const QString& sec : before.readSections())
            for (const auto& [k, v] : before.readSectionValues(sec)) {
                const bool changed = sec == QLatin1String("MlImage") && k == QLatin1String("KomaWaku");
                EXPECT_EQ(back.readString(sec, k), changed ? QStringLiteral("1") : v) << sec.toStdString() << "/" << k.toStdString();
            }
    }
    // The next start: the change is there, unless the file could not take it (as the user was told).
    testenv::ui().reset();
    {
        auto w = start();
        EXPECT_EQ(boxTexts(), told);
        inDialog(*w, [&](TFrmVelmoraConfig& d) {
            EXPECT_EQ(d.ctl<QCheckBox>(QStringLiteral("CBoxMlImageWaku"))->isChecked(), !form.kept);
            clickButton(d, "PnlCancel");
        });
        EXPECT_TRUE(w->close());
    }
    if (form.kept) {
        EXPECT_EQ(readFile(path), form.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ConfigStoreFormTest,
    ::testing::Values(FileForm{"Utf8Mark", "\xEF\xBB\xBF" + kSettings.toUtf8(), false},
                      FileForm{"Utf16Mark", utf16Le(kSettings), false},
                      FileForm{"Cp932", QStringEncoder("Shift_JIS").encode(kSettings), false},
                      // A byte that no UTF-8 or CP932 text holds, among UTF-8 text.
                      FileForm{"StrayByte", kSettings.toUtf8().replace("Scale=75\r\n", "Scale=75\r\n\xFF\r\n"), true},
                      // UTF-8 text whose one line of Japanese besides the film name was written in
                      // CP932 by another program: the rest is still UTF-8.
                      FileForm{"DamagedLine",
                               kSettings.toUtf8().replace(QStringLiteral("0101 元日").toUtf8(),
                                                          QByteArray(QStringEncoder("Shift_JIS").encode(QStringLiteral("0101 元日")))),
                               true}),
    [](const ::testing::TestParamInfo<FileForm>& i) { return std::string(i.param.name); });

// Digits typed into a whole-number field one key at a time stay in it; leaving the field with Tab
// gives a value beyond the range the range's end, with one beep, as on the settings pages.
TEST_F(ConfigStoreTest, AWholeNumberTypedPastItsRangeBecomesTheRangesEndWithABeep)
{
    auto w = start();
    const struct {
        int tab;
        const char* field;
        const char* typed;
        int shown;
        std::function<int()> stored;
    } rows[] = {
        {0, "UpDwnMlImageKomaSuuV", "25", 20, [] { return ReadMlImageKomaV(); }},
        {0, "UpDwnMlImageKomaSuuH", "0", 1, [] { return ReadMlImageKomaH(); }},
        {1, "UpDwnContactKomaSuu", "99", 20, [] { return ReadContactKomaCount(); }},
        {0, "UpDownMlImageTitleH", "150", 100, [] { return ReadMlImageTitleHeight().toInt(); }},
    };
    testenv::ui().reset();
    inDialog(*w, [&](TFrmVelmoraConfig& d) {
        QWindow* win = d.windowHandle();
        // The title height is open to typing while the title is ticked.
        auto* title = d.ctl<QCheckBox>(QStringLiteral("CBoxMlImageTitle"));
        if (!title->isChecked())
            clickCheckBox(&d, title);
        for (const auto& r : rows) {
            SCOPED_TRACE(r.field);
            if (d.PageControl1->currentIndex() != r.tab)
                showTab(d, r.tab);
            auto* field = d.ctl<NumUpDownEdit>(QLatin1String(r.field));
            ASSERT_TRUE(field && field->isVisibleTo(&d) && field->isEnabled());
            QLineEdit* edit = field->edit();
            clickIn(&d, edit, edit->rect().center());
            ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }, 5000));
            QTest::keyClick(win, Qt::Key_A, Qt::ControlModifier);
            const int beeps = testenv::ui().beeps;
            for (const char* c = r.typed; *c; ++c)
                QTest::keyClick(win, *c);
            EXPECT_EQ(edit->text(), QLatin1String(r.typed)) << "a typed digit was dropped";
            EXPECT_EQ(testenv::ui().beeps, beeps);
            QTest::keyClick(win, Qt::Key_Tab);
            EXPECT_FALSE(edit->hasFocus());
            EXPECT_EQ(edit->text(), QString::number(r.shown));
            EXPECT_EQ(testenv::ui().beeps, beeps + 1);
        }
        clickButton(d, "PnlOK");
    });
    for (const auto& r : rows)
        EXPECT_EQ(r.stored(), r.shown) << r.field;
    EXPECT_TRUE(boxTexts().isEmpty());
    EXPECT_TRUE(w->close());
}

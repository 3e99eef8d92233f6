// The Exif panel: its item sets per maker group and their working copies, the shown group, row
// toggles and moves, the display of a picture's items and the store of edited values.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>

#include "browse/exifdisplay.h"
#include "browse/lensdb.h"
#include "exif/exifgetters.h"
#include "exif/exifitemsets.h"
#include "exif/exiftexts.h"
#include "exif/exiftypes.h"
#include "platform/inistore.h"
#include "platform/textvault.h"
#include "testenv.h"

namespace {

// Gives each test empty user folders holding the title and Kubun files the panel reads, and clears
// the cached texts so captions from an earlier test are not reused; returns the Exif data folder.
QString freshDataFolder()
{
    testenv::resetUserFolders();
    const QString f = exifDataFolder();
    QDir().mkpath(f);
    textvault::Write_Title(exifTitleFilePath());
    textvault::Write_Kubun(exifKubunFilePath());
    resetExifTextCache();
    return f;
}

// Returns the unprotected text of a .dat file, so tests compare set contents without dealing with
// the protection.
QByteArray plainOf(const QString& datPath)
{
    QFile f(datPath);
    f.open(QIODevice::ReadOnly);
    QByteArray plain;
    textvault::unprotectBytes(f.readAll(), &plain);
    return plain;
}

// A picture stand-in: the panel only asks whether it has a target.
struct Target : QObject {};

// Sets the shared ExifData record, the target and the maker name, then fills the grid;
// SetGridFromExif is called last so it sees all three.
void showRecord(TFrmExifDisplay& p, QObject* target, const TExif& rec)
{
    ExifData = rec;
    p.TargetControl = target;
    p.MakerName = rec.MakerGroup;
    p.SetGridFromExif(0);
}

// A record with a few filled fields: FILENM has folders so a test can see that only the file name
// is shown, and ETC_1 holds the text the body-number row shows.
TExif recordOf(const QString& group)
{
    TExif r;
    ClearExifRecord(r);
    r.MakerGroup = group;
    r.FILENM = QStringLiteral("/photos/a/DSC_0001.JPG");
    r.M_MODEL = QStringLiteral("Model X");
    r.ISO = QStringLiteral("200");
    r.LZ_NM = QStringLiteral("old lens");
    r.DATETIME = QStringLiteral("2024:05:06 07:08:09");
    r.ETC_1 = QStringLiteral("body 123");
    return r;
}

TEST(ExifPanelRules, ItemSetFilesAndRowsOfEachMakerGroup)
{
    const struct {
        const char* group;
        const char* file;
        int rows;
    } cases[] = {
        {"OTHERS", "EXE01.txt", 26}, {"NON_EXIF", "EXE99.txt", 6}, {"NIKON", "EXE02.txt", 44},
        {"CANON", "EXE03.txt", 41},  {"PENTAX", "EXE04.txt", 43},  {"SONY", "EXE05.txt", 42},
        {"PANASONIC", "EXE06.txt", 43}, {"OLYMPUS", "EXE07.txt", 41}, {"FUJIFILM", "EXE08.txt", 45},
        {"CASIO", "", 0}, {"", "", 0}, {"nikon", "", 0},
    };
    // Each maker group maps to one item-set file and its row count; CASIO, an empty name and
    // lower-case "nikon" get no file and 0 rows, so the match is by exact name.
    for (const auto& c : cases) {
        const ExifItemSetFile f = exifItemSetFileOf(QLatin1String(c.group));
        EXPECT_EQ(f.fileName, QLatin1String(c.file)) << c.group;
        EXPECT_EQ(f.rows, c.rows) << c.group;
    }
}

TEST(ExifPanelRules, EachDisplayRoutineKnowsTheKeysOfItsDefaultSet)
{
    // Fujifilm's routine also knows four keys its default set lacks.
    const QStringList fujiExtra{"DRIVE_MD", "ETC_1", "FPNR", "VR"};
    // For every maker group, the keys its display routine can fill must equal the keys of group 0
    // of its default set; both lists are sorted so order does not count.
    for (const QString& g : kExifMakerGroups) {
        const ExifItemSet* set = exifDefaultItemSet(g);
        ASSERT_TRUE(set) << g.toStdString();
        QStringList setKeys = set->groups[0].keys;
        if (g == ExifGroup::Fujifilm)
            for (const QString& k : fujiExtra)
                if (!setKeys.contains(k))
                    setKeys << k;
        QStringList known = exifDisplayKeysOf(g);
        std::sort(setKeys.begin(), setKeys.end());
        std::sort(known.begin(), known.end());
        EXPECT_EQ(known, setKeys) << g.toStdString();
    }
    // CASIO has no display routine, and Canon's has no LZ_FNO, which is why a later test finds no
    // LZ_FNO row for Canon.
    EXPECT_TRUE(exifDisplayKeysOf(QStringLiteral("CASIO")).isEmpty());
    EXPECT_FALSE(exifDisplayKeysOf(ExifGroup::Canon).contains(QStringLiteral("LZ_FNO")));
}

TEST(ExifPanelRules, HintsRowsAndStoredKeys)
{
    const struct {
        const char* title;
        const char* value;
        const char* hint;
    } hints[] = {
        {"ISO感度", "200", "| ISO感度 = 200"},
        {"ISO感度", "", "| ISO感度"},
        {"", "", "| "},
    };
    // A hint is "| " and the title, with " = value" added only when the value is not empty; two
    // empty strings give "| ".
    for (const auto& h : hints)
        EXPECT_EQ(exifGridHint(QString::fromUtf8(h.title), QString::fromUtf8(h.value)), QString::fromUtf8(h.hint));
    // These keys are written back into the record when edited; FILENM, EFFECT_1, DATETIME, an
    // empty key and an unknown one are not.
    for (const char* k : {"DATE", "TIME", "LZ_NM", "BODY_NO", "BLAKET", "ETC_1", "GPS_DIREC", "TITLE"})
        EXPECT_TRUE(exifRowStoresKey(QLatin1String(k))) << k;
    for (const char* k : {"FILENM", "EFFECT_1", "DATETIME", "", "NOSUCH"})
        EXPECT_FALSE(exifRowStoresKey(QLatin1String(k))) << k;
}

TEST(ExifPanelRules, StoredGroupNumbersAreClampedAndRowsParsed)
{
    const struct {
        int stored, shown;
    } groups[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {138, 0}, {1000000, 0}};
    // Only 0, 1 and 2 stay as stored; anything else, negative or as large as 1000000, shows group
    // 0.
    for (const auto& g : groups)
        EXPECT_EQ(exifClampGroup(g.stored), g.shown) << g.stored;
    const struct {
        const char* value;
        bool ok;
        const char* key;
        bool flag;
    } rows[] = {
        {"ISO/1", true, "ISO", true}, {"ISO/0", true, "ISO", false}, {"/1", true, "", true},
        {"ISO/x", false, "", false},  {"ISO", false, "", false},
    };
    // A row is key/flag: flag 1 or 0 parses, an empty key is allowed, a flag that is not a digit
    // or a row with no slash fails; key and flag are checked only when parsing succeeds.
    for (const auto& r : rows) {
        QString key;
        bool flag = false;
        EXPECT_EQ(exifParseItemSetRow(QLatin1String(r.value), &key, &flag), r.ok) << r.value;
        if (r.ok) {
            EXPECT_EQ(key, QLatin1String(r.key)) << r.value;
            EXPECT_EQ(flag, r.flag) << r.value;
        }
    }
}

TEST(ExifPanel, AStoredGroupOutsideTheThreeShowsTheFirstGroup)
{
    const QString f = freshDataFolder();
    IniStore store(QStringLiteral("Software\\Zunaki\\Velmora\\"));
    // NIKON stores group 137, outside the three, while CANON stores a valid 2; MAKERNAME picks
    // Nikon as the maker shown first.
    ASSERT_TRUE(store.writeMany(QStringLiteral("Exif"), {{"MAKERNAME", "NIKON"}, {"NIKON", "137"}, {"CANON", "2"}}));
    TFrmExifDisplay p;
    p.Init(f);
    EXPECT_EQ(p.MakerName, ExifGroup::Nikon);
    // Nikon's 137 is shown as group 0 with the first button checked, and Canon's 2 survives in
    // ExifGroupOfMaker, so only the bad value is replaced; 44 is the Nikon set's row count.
    EXPECT_EQ(p.GroupNo, 0);
    EXPECT_EQ(ExifGroupOfMaker[size_t(exifMakerGroupIndex(ExifGroup::Canon))], 2);
    EXPECT_TRUE(p.SBtnGroup1->isChecked());
    EXPECT_EQ(p.KoumokuCount, 44);
    p.Close(f);
}

TEST(ExifPanel, ShowsAPicturesItemsInTheRowsOfItsSet)
{
    const QString f = freshDataFolder();
    TFrmExifDisplay p;
    p.Init(f);
    Target t;
    showRecord(p, &t, recordOf(ExifGroup::Canon));
    const ExifItemSet* set = exifDefaultItemSet(ExifGroup::Canon);
    EXPECT_EQ(p.KoumokuCount, 41);
    // Each row shows the default Canon set's key of the same row and its tick from that set's
    // selected flags.
    for (int r = 0; r < p.KoumokuCount; ++r) {
        const QString key = set->groups[0].keys.value(r);
        EXPECT_EQ(p.rowKey(r), key);
        EXPECT_EQ(p.SelButtons[r]->isChecked(), set->groups[0].selected.value(r)) << r;
    }
    const int model = p.GetExifKoumokuPos(QStringLiteral("M_MODEL"));
    // 999 is what GetExifKoumokuPos gives for a key without a row.
    ASSERT_NE(model, 999);
    EXPECT_EQ(p.valueCell(model), QStringLiteral("Model X"));
    EXPECT_FALSE(p.titleCell(model).isEmpty());
    // The file name alone; body number from the shared field; date formatted from DATETIME.
    EXPECT_EQ(p.valueCell(p.GetExifKoumokuPos(QStringLiteral("FILENM"))), QStringLiteral("DSC_0001.JPG"));
    EXPECT_EQ(p.valueCell(p.GetExifKoumokuPos(QStringLiteral("BODY_NO"))), QStringLiteral("body 123"));
    EXPECT_FALSE(p.valueCell(p.GetExifKoumokuPos(QStringLiteral("DATE"))).isEmpty());
    EXPECT_EQ(p.GetExifKoumokuPos(QStringLiteral("LZ_FNO")), 999);
    // Without a target only the titles.
    showRecord(p, nullptr, recordOf(ExifGroup::Canon));
    EXPECT_TRUE(p.valueCell(model).isEmpty());
    EXPECT_FALSE(p.titleCell(model).isEmpty());
    // Hint of the row under the mouse.
    showRecord(p, &t, recordOf(ExifGroup::Canon));
    // The mouse 3 pixels inside the model row sets that row's hint; a point below the last row
    // keeps the last hint rather than clearing it.
    p.gridMouseMove(p.SGrdExif->rowViewportPosition(model) + 3);
    EXPECT_EQ(p.gridHintText(), exifGridHint(p.titleCell(model), QStringLiteral("Model X")));
    p.gridMouseMove(p.SGrdExif->verticalHeader()->length() + 40);
    EXPECT_EQ(p.gridHintText(), exifGridHint(p.titleCell(model), QStringLiteral("Model X")));
    p.Close(f);
}

TEST(ExifPanel, WorkingCopyCycleSavesAChangedSetOnlyWhenAnotherIsLoaded)
{
    const QString f = freshDataFolder();
    TFrmExifDisplay p;
    p.Init(f);
    Target t;
    showRecord(p, &t, recordOf(ExifGroup::Nikon));
    // Taken before any change, to tell later whether the Nikon set file was rewritten.
    const QByteArray nikonBefore = plainOf(f + QStringLiteral("EXE02.dat"));
    // Same maker group and group: the set stays, no file is touched.
    QFile::remove(f + QStringLiteral("EXE02.tmp"));
    showRecord(p, &t, recordOf(ExifGroup::Nikon));
    EXPECT_EQ(p.KoumokuCount, 44);
    EXPECT_FALSE(p.rowKey(0).isEmpty());
    // A tick, then a picture of another maker: the Nikon set is written, protected and copied again.
    const bool was = p.SelButtons[5]->isChecked();
    const QByteArray key5 = p.rowKey(5).toLatin1();
    // Clicking the tick changes the set in memory and sets SetChanged; the file is written only
    // when another maker's set is loaded.
    p.SelButtons[5]->click();
    EXPECT_TRUE(p.SetChanged);
    showRecord(p, &t, recordOf(ExifGroup::Olympus));
    EXPECT_FALSE(p.SetChanged);
    EXPECT_EQ(p.KoumokuCount, 41);
    const QByteArray nikonAfter = plainOf(f + QStringLiteral("EXE02.dat"));
    EXPECT_NE(nikonAfter, nikonBefore);
    // Row 5 is written as its key with the flipped flag: /0 if it was ticked before, /1 if not.
    EXPECT_TRUE(nikonAfter.contains("[Group_0]") && nikonAfter.contains("\r\n5=" + key5 + (was ? "/0" : "/1")));
    // After the save the Nikon set has a working .tmp again and no EXE02.txt.
    EXPECT_TRUE(QFileInfo::exists(f + QStringLiteral("EXE02.tmp")));
    EXPECT_FALSE(QFileInfo::exists(f + QStringLiteral("EXE02.txt")));
    showRecord(p, &t, recordOf(ExifGroup::Nikon));
    // Loading Nikon again shows the flipped tick, read from the saved set.
    EXPECT_EQ(p.SelButtons[5]->isChecked(), !was);
    // An unchanged set is not written when leaving it.
    const QByteArray olyBefore = plainOf(f + QStringLiteral("EXE07.dat"));
    showRecord(p, &t, recordOf(ExifGroup::Fujifilm));
    EXPECT_EQ(plainOf(f + QStringLiteral("EXE07.dat")), olyBefore);
    p.Close(f);
    // Close must remove every .tmp working copy.
    for (const QString& e : QDir(f).entryList({QStringLiteral("*.tmp")}, QDir::Files))
        ADD_FAILURE() << "working copy left: " << e.toStdString();
}

TEST(ExifPanel, GroupSwitchShowsTheOtherGroupAndIsRemembered)
{
    const QString f = freshDataFolder();
    TFrmExifDisplay p;
    p.Init(f);
    Target t;
    showRecord(p, &t, recordOf(ExifGroup::Sony));
    const ExifItemSet* set = exifDefaultItemSet(ExifGroup::Sony);
    int saves = 0;
    // beforeGroupSwitch counts the saves made on switching groups.
    p.beforeGroupSwitch = [&] { ++saves; };
    const struct {
        int group;
        int expectSaves;
    } steps[] = {{2, 1}, {2, 1}, {1, 2}, {0, 3}};
    // Steps: 2 gives the first save, a second click on 2 (already shown) none, then 1 and 0 one
    // each, so the counts run 1, 1, 2, 3.
    for (const auto& s : steps) {
        p.SBtnGroupClick(s.group);
        EXPECT_EQ(p.GroupNo, s.group);
        EXPECT_EQ(saves, s.expectSaves);
        // The shown group is recorded for Sony in ExifGroupOfMaker at once, before Close.
        EXPECT_EQ(ExifGroupOfMaker[size_t(exifMakerGroupIndex(ExifGroup::Sony))], s.group);
        for (int r = 0; r < p.KoumokuCount; ++r) {
            EXPECT_EQ(p.rowKey(r), set->groups[size_t(s.group)].keys.value(r)) << s.group << " row " << r;
            EXPECT_EQ(p.SelButtons[r]->isChecked(), set->groups[size_t(s.group)].selected.value(r)) << r;
        }
        const int iso = p.GetExifKoumokuPos(QStringLiteral("ISO"));
        // ISO holds 200 in every group, so each of Sony's three groups must contain an ISO row.
        EXPECT_EQ(p.valueCell(iso), QStringLiteral("200"));
    }
    // Leaving group 2 shown before Close lets the new instance prove that maker and group both
    // come back; group 2 is the third button.
    p.SBtnGroupClick(2);
    p.Close(f);
    TFrmExifDisplay again;
    again.Init(f);
    EXPECT_EQ(again.MakerName, ExifGroup::Sony);
    EXPECT_EQ(again.GroupNo, 2);
    EXPECT_TRUE(again.SBtnGroup3->isChecked());
    again.Close(f);
}

// The groups chosen in a run and the set shown are kept for the next start, also when the photo
// shown last had no Exif data (no maker group: the panel kept the set it showed).
TEST(ExifPanel, TheChosenGroupsAreKeptWhateverPhotoWasShownLast)
{
    const struct {
        const char* last;
        const char* group;
    } cases[] = {{"a Sony photo", "SONY"}, {"a photo without Exif", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.last);
        const QString f = freshDataFolder();
        {
            TFrmExifDisplay p;
            p.Init(f);
            Target t;
            showRecord(p, &t, recordOf(ExifGroup::Sony));
            p.SBtnGroupClick(2);
            // The last record is Sony again or one with an empty maker group; either way the next
            // Init must restore Sony and group 2.
            showRecord(p, &t, recordOf(QLatin1String(c.group)));
            p.Close(f);
        }
        TFrmExifDisplay again;
        again.Init(f);
        EXPECT_EQ(again.MakerName, ExifGroup::Sony);
        EXPECT_EQ(again.GroupNo, 2);
        EXPECT_EQ(ExifGroupOfMaker[size_t(exifMakerGroupIndex(ExifGroup::Sony))], 2);
        again.Close(f);
    }
}

TEST(ExifPanel, RowMovesSwapKeysFlagsAndCellsWithinTheSet)
{
    const QString f = freshDataFolder();
    TFrmExifDisplay p;
    p.Init(f);
    Target t;
    showRecord(p, &t, recordOf(ExifGroup::NonExif));
    // The non-Exif set has 6 rows, 0 to 5.
    ASSERT_EQ(p.KoumokuCount, 6);
    const struct {
        int row;
        bool up;
        bool moves;
    } cases[] = {{0, true, false}, {5, false, false}, {9, true, false}, {9, false, false}, {2, true, true}, {2, false, true}};
    // Row 0 up and row 5 down are at the ends and row 9 is outside the set, so none of them moves;
    // row 2 moves either way, and only a real move sets SetChanged.
    for (const auto& c : cases) {
        showRecord(p, &t, recordOf(ExifGroup::NonExif));
        // SetChanged is cleared so each case sees only its own move.
        p.SetChanged = false;
        const QString keyR = p.rowKey(c.row), titleR = p.titleCell(c.row);
        // m is the neighbour in the move's direction: for row 2 up it is 1, for row 9 down it is
        // 10.
        const int m = c.up ? c.row - 1 : c.row + 1;
        const QString keyM = p.rowKey(m);
        const bool flagR = p.SelButtons[c.row]->isChecked();
        p.SGrdExif->setCurrentCell(c.row, 1);
        c.up ? p.MoveUp() : p.MoveDown();
        EXPECT_EQ(p.SetChanged, c.moves) << c.row << c.up;
        if (c.moves) {
            EXPECT_EQ(p.rowKey(m), keyR);
            EXPECT_EQ(p.rowKey(c.row), keyM);
            EXPECT_EQ(p.titleCell(m), titleR);
            EXPECT_EQ(p.SelButtons[m]->isChecked(), flagR);
            // The current cell follows the moved row.
            EXPECT_EQ(p.SGrdExif->currentRow(), m);
        } else {
            EXPECT_EQ(p.rowKey(c.row), keyR);
        }
    }
    // Buttons follow the selected row.
    p.SGrdExif->setCurrentCell(0, 1);
    // At row 0 only Down is enabled; at row 5, the last, only Up.
    EXPECT_FALSE(p.SBtnMoveUp->isEnabled());
    EXPECT_TRUE(p.SBtnMoveDwn->isEnabled());
    p.SGrdExif->setCurrentCell(5, 1);
    EXPECT_TRUE(p.SBtnMoveUp->isEnabled());
    EXPECT_FALSE(p.SBtnMoveDwn->isEnabled());
    p.Close(f);
}

TEST(ExifPanel, ValuesOnlyShownAreNoEditAndOnlyTypedValuesAreStored)
{
    const QString f = freshDataFolder();
    TFrmExifDisplay p;
    p.Init(f);
    Target t;
    // The date and time are shown in the chosen formats while their stored fields hold "---"; an
    // empty record's rows are shown empty.
    const struct {
        const char* what;
        TExif rec;
    } records[] = {
        {"camera photo", recordOf(ExifGroup::Others)},
        {"photo without Exif", [] {
             TExif r;
             InitExifRecord(r);
             r.FILENM = QStringLiteral("/photos/plain.jpg");
             return r;
         }()},
    };
    // Showing a record and storing it back without edits must leave DATE, TIME and M_MODEL as they
    // were, also for a record with no Exif data.
    for (const auto& c : records) {
        SCOPED_TRACE(c.what);
        showRecord(p, &t, c.rec);
        EXPECT_FALSE(p.ExifDataIsChange());
        p.SaveToExifData();
        EXPECT_EQ(ExifData.DATE, c.rec.DATE);
        EXPECT_EQ(ExifData.TIME, c.rec.TIME);
        EXPECT_EQ(ExifData.M_MODEL, c.rec.M_MODEL);
    }
    showRecord(p, &t, recordOf(ExifGroup::Others));
    const int date = p.GetExifKoumokuPos(QStringLiteral("DATE"));
    const int model = p.GetExifKoumokuPos(QStringLiteral("M_MODEL"));
    ASSERT_NE(date, 999);
    ASSERT_NE(model, 999);
    const QString storedDate = ExifData.DATE;
    // The date row shows a formatted date, so it differs from the stored field.
    EXPECT_NE(p.valueCell(date), storedDate);
    // A typed model is an edit and is stored; the date row, only shown, keeps its field.
    p.setValueCell(model, QStringLiteral("Typed"));
    // The typed model counts as an edit; after SaveToExifData it is stored and the change flag is
    // clear again, while the date, only shown, keeps its stored value.
    EXPECT_TRUE(p.ExifDataIsChange());
    p.SaveToExifData();
    EXPECT_EQ(ExifData.M_MODEL, QStringLiteral("Typed"));
    EXPECT_EQ(ExifData.DATE, storedDate);
    EXPECT_FALSE(p.ExifDataIsChange());
    // A date typed over the shown one is stored as typed.
    p.setValueCell(date, QStringLiteral("2024/12/24"));
    EXPECT_TRUE(p.ExifDataIsChange());
    p.SaveToExifData();
    EXPECT_EQ(ExifData.DATE, QStringLiteral("2024/12/24"));
    // A new date format shown is no edit either.
    p.setShownValue(date, QStringLiteral("24.12.2024"));
    EXPECT_FALSE(p.ExifDataIsChange());
    p.Close(f);
}

TEST(ExifPanel, EditedValuesAreComparedAndStoredIntoTheRecord)
{
    const QString f = freshDataFolder();
    TFrmExifDisplay p;
    p.Init(f);
    Target t;
    TExif rec = recordOf(ExifGroup::Others);
    // No DATETIME, and "---" in DATE and TIME: even so the freshly shown record must not count as
    // edited.
    rec.DATETIME.clear();
    rec.DATE = QStringLiteral("---");
    rec.TIME = QStringLiteral("---");
    showRecord(p, &t, rec);
    EXPECT_FALSE(p.ExifDataIsChange());
    const int lens = p.GetExifKoumokuPos(QStringLiteral("LZ_NM"));
    // SetLensName writes the name into the lens row, and that counts as an edit.
    p.SetLensName(QStringLiteral("50mm F1.4"));
    EXPECT_EQ(p.valueCell(lens), QStringLiteral("50mm F1.4"));
    EXPECT_TRUE(p.ExifDataIsChange());
    // The file name is never stored.
    p.setValueCell(p.GetExifKoumokuPos(QStringLiteral("FILENM")), QStringLiteral("typed"));
    p.SaveToExifData();
    EXPECT_EQ(ExifData.LZ_NM, QStringLiteral("50mm F1.4"));
    EXPECT_EQ(ExifData.FILENM, rec.FILENM);
    EXPECT_FALSE(p.ExifDataIsChange());
    // Checked rows in row order.
    QStringList checked;
    // GetExifKoumokuList_Form_StringGrid must give the keys of the ticked rows in row order.
    for (int r = 0; r < p.KoumokuCount; ++r)
        if (p.SelButtons[r]->isChecked())
            checked << p.rowKey(r);
    EXPECT_EQ(p.GetExifKoumokuList_Form_StringGrid(), checked);
    p.Close(f);
}

} // namespace

namespace {
TEST(LensList, RowHintsAndNumbers)
{
    testenv::resetUserFolders();
    TFram_LenDB l;
    ASSERT_TRUE(l.Init());
    l.setLensName(2, QStringLiteral("Macro 60mm"));
    // All rows share one height, so row r starts at r times the pitch; 2 pixels in lands inside
    // it.
    const int pitch = l.SGridLensDB->rowHeight(0);
    const struct {
        int row;
        const char* hint;
    } cases[] = {{2, "| Macro 60mm"}, {0, ""}, {2, "| Macro 60mm"}};
    // Row 2 shows its name, row 0 (no name) an empty hint, then row 2 again to see the hint
    // return.
    for (const auto& c : cases) {
        l.gridMouseMove(c.row * pitch + 2);
        EXPECT_EQ(l.hintText(), QLatin1String(c.hint)) << c.row;
    }
    // Below the last of kRows rows the hint is kept, not cleared.
    l.gridMouseMove(TFram_LenDB::kRows * pitch + 50);
    EXPECT_EQ(l.hintText(), QStringLiteral("| Macro 60mm"));
    // An empty name gives an empty hint, without the "| " prefix.
    EXPECT_EQ(lensHintOf(QString()), QString());
}
} // namespace

namespace {
TEST(LensList, TheEditBoxFollowsTheRowReachedByClickOrKeys)
{
    testenv::resetUserFolders();
    TFram_LenDB l;
    ASSERT_TRUE(l.Init());
    l.setLensName(2, QStringLiteral("Macro 60mm"));
    l.setLensName(3, QStringLiteral("Zoom 24-70mm"));
    l.resize(300, 600);
    l.show();
    l.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&l));
    QWindow* win = l.windowHandle();
    QTableWidget* grid = l.SGridLensDB;
    // The centre of row 2's name cell, in the dialog's coordinates; a press and a release make a
    // click the grid handles as a user's.
    const QPoint row2 = grid->viewport()->mapTo(&l, grid->visualRect(grid->model()->index(2, 1)).center());
    QTest::mousePress(win, Qt::LeftButton, {}, row2);
    QTest::mouseRelease(win, Qt::LeftButton, {}, row2);
    // The click gives the grid the keyboard focus, which the arrow keys below need.
    ASSERT_EQ(QApplication::focusWidget(), grid);
    EXPECT_EQ(l.EditRow, 2);
    EXPECT_EQ(l.EdtLense->text(), QStringLiteral("Macro 60mm"));
    const struct {
        Qt::Key key;
        int row;
        const char* name;
    } steps[] = {{Qt::Key_Down, 3, "Zoom 24-70mm"}, {Qt::Key_Up, 2, "Macro 60mm"}, {Qt::Key_Up, 1, ""}};
    // Down reaches row 3, Up row 2, Up again row 1, which has no name, so the box empties.
    for (const auto& s : steps) {
        QTest::keyClick(win, s.key);
        EXPECT_EQ(l.EditRow, s.row) << s.row;
        EXPECT_EQ(l.EdtLense->text(), QString::fromUtf8(s.name)) << s.row;
    }
    // Typing in the edit box names the row reached last, not the one clicked.
    l.EdtLense->setFocus();
    for (char ch : {'T', 'e', 'l', 'e'})
        QTest::keyClick(win, ch);
    EXPECT_EQ(l.lensName(1), QStringLiteral("Tele"));
    EXPECT_EQ(l.lensName(2), QStringLiteral("Macro 60mm"));
}
} // namespace

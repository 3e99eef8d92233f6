#include <gtest/gtest.h>

#include "mainwindow/commandstate.h"

TEST(EditCommandState, EachSnapshotEnablesItsCommands)
{
    const char* const columns[] = {"MMenu_Edit_Delete",        "PopMenuSet_Delet",       "MMenu_Edit_Copy",
                                   "MMenu_Edit_Cut",           "MMenu_Edit_Paste",       "PopMenuLine_Past",
                                   "MMenu_Edit_Zenmen",        "PopMenuPanel_Zenmen",    "PopMenuImage_Haimen",
                                   "PopMenuContact_Copy",      "MMenu_Syoshiki_SizeChange", "PopMenuContact_SizeChange",
                                   "MMenu_Edit_ExifLblSeiretu", "PopMenuLabel_RL"};
    auto snap = [](int k, bool editable, bool copyable, bool cuttable, int clip) {
        EditSnapshot s;
        s.hasCurrent = k != 0;
        s.k = k;
        s.currentSelected = k != 0;
        s.pressedKind = k;
        s.editable = editable;
        s.copyable = copyable;
        s.cuttable = cuttable;
        s.clipboardCount = clip;
        return s;
    };
    EditSnapshot exifLabel = snap(2, true, true, true, 0);
    exifLabel.exifLabelSelected = true;
    EditSnapshot failed = snap(6, true, true, true, 3);
    failed.startFailed = true;
    EditSnapshot unselectedPanel = snap(6, true, true, true, 0);
    unselectedPanel.currentSelected = false;
    // One letter per column: 1 enabled, 0 disabled.
    const struct {
        const char* name;
        EditSnapshot s;
        const char* expected;
    } rows[] = {
        {"nothing on the page", snap(0, false, false, false, 0), "00000000000000"},
        {"nothing current, clipboard full", snap(0, false, false, false, 2), "00001100000000"},
        {"a selected panel", snap(6, true, true, true, 0), "11110011010001"},
        {"a panel that is current but not selected", unselectedPanel, "11110000010001"},
        {"a photo frame", snap(300, true, true, true, 1), "11111110110001"},
        {"a multi-image frame", snap(100, true, true, false, 0), "11100010010001"},
        {"a contact sheet: its own pop-up copies by the later rows", snap(200, true, true, true, 1), "11111110011101"},
        {"a contact cell", snap(210, false, false, false, 0), "00000000001100"},
        {"a contact picture", snap(251, true, true, true, 0), "11110000010001"},
        {"only cells selected", snap(130, false, false, false, 1), "00001100000000"},
        {"an Exif label", exifLabel, "11110000010011"},
        {"after a failed start", failed, "00000000000000"},
    };
    for (const auto& r : rows) {
        const QHash<QString, bool> state = EditCommandState(r.s);
        QString got;
        for (const char* c : columns) {
            EXPECT_TRUE(state.contains(QLatin1String(c))) << r.name << " " << c;
            got += state.value(QLatin1String(c)) ? u'1' : u'0';
        }
        EXPECT_EQ(got.toStdString(), std::string(r.expected)) << r.name;
    }
}

#include "mainwindow/commandstate.h"

#include <QStringList>

namespace {

const char* const kPopups[] = {"PopMenuSet", "PopMenuImage", "PopMenuMlImage", "PopMenuContact",
                               "PopMenuPanel", "PopMenuLabel", "PopMenuLine", "PopMenuCalendar"};

bool isPanelKind(int k) { return k == 6 || k == 156 || k == 256 || k == 356; }

} // namespace

QHash<QString, bool> EditCommandState(const EditSnapshot& s)
{
    QHash<QString, bool> on;
    auto set = [&](std::initializer_list<const char*> names, bool v) {
        for (const char* n : names)
            on.insert(QLatin1String(n), v);
    };
    auto setPopups = [&](const char* cmd, bool v) {
        for (const char* p : kPopups) {
            // The general pop-up spells its delete item short.
            const QString c = QLatin1String(p) == QLatin1String("PopMenuSet") && QLatin1String(cmd) == QLatin1String("Delete")
                ? QStringLiteral("Delet")
                : QLatin1String(cmd);
            on.insert(QLatin1String(p) + u'_' + c, v);
        }
    };
    const int k = s.k;
    // Main menu and tool bars: front and back.
    set({"SBtnZenmen", "SBtnHaimen", "MMenu_Edit_Zenmen", "MMenu_Edit_Haimen"}, false);
    if (k == 100 || k == 300 || k == 200)
        set({"SBtnZenmen", "SBtnHaimen", "MMenu_Edit_Zenmen", "MMenu_Edit_Haimen"}, true);
    // Film aspect.
    set({"MMenu_Syoshiki_SizeChange", "PopMenuContact_SizeChange"}, false);
    if (k == 200 || k == 210)
        set({"MMenu_Syoshiki_SizeChange"}, true);
    if (s.hasCurrent && isPanelKind(k) && s.currentSelected)
        set({"SBtnZenmen", "SBtnHaimen", "MMenu_Edit_Zenmen", "MMenu_Edit_Haimen"}, true);
    set({"SBtnUnSelect", "SBtnDel", "SBtn_RL", "SBtn_JG", "MMenu_Edit_RL", "MMenu_Edit_JG", "MMenu_Edit_Size",
         "MMenu_Edit_Delete"},
        s.editable);
    set({"SBtnCopy", "MMenu_Edit_Copy"}, s.copyable);
    set({"SBtnCut", "MMenu_Edit_Cut"}, s.cuttable);
    set({"SBtnPast", "MMenu_Edit_Paste"}, s.clipboardCount > 0);

    // Pop-up menus.
    set({"PopMenuSet_Zenmen", "PopMenuSet_Haimen", "PopMenuImage_Zenmen", "PopMenuImage_Haimen",
         "PopMenuContact_Zenmen", "PopMenuContact_Haimen", "PopMenuMlImage_Zenmen", "PopMenuMlImage_Haimen",
         "PopMenuPanel_Zenmen", "PopMenuPanel_Haimen"},
        false);
    if (k == 300)
        set({"PopMenuSet_Zenmen", "PopMenuSet_Haimen", "PopMenuImage_Zenmen", "PopMenuImage_Haimen"}, true);
    if (k == 100)
        set({"PopMenuSet_Zenmen", "PopMenuSet_Haimen", "PopMenuMlImage_Zenmen", "PopMenuMlImage_Haimen"}, true);
    if (k == 200) {
        set({"PopMenuContact_Cut", "PopMenuContact_Copy", "PopMenuContact_Past", "PopMenuContact_RL",
             "PopMenuContact_JG", "PopMenuContact_Size"},
            false);
        set({"MMenu_Syoshiki_SizeChange", "PopMenuContact_SizeChange", "PopMenuContact_Delete", "PopMenuSet_Zenmen",
             "PopMenuSet_Haimen", "PopMenuContact_Zenmen", "PopMenuContact_Haimen"},
            true);
    }
    if (k == 210)
        set({"PopMenuContact_SizeChange", "MMenu_Syoshiki_SizeChange"}, true);
    if (k == 251) {
        set({"PopMenuContact_Cut", "PopMenuContact_Delete"}, true);
        set({"MMenu_Syoshiki_SizeChange", "PopMenuContact_SizeChange"}, false);
    }
    if (s.hasCurrent && isPanelKind(s.pressedKind) && s.currentSelected)
        set({"PopMenuSet_Zenmen", "PopMenuSet_Haimen", "PopMenuPanel_Zenmen", "PopMenuPanel_Haimen"}, true);
    set({"MMenu_Edit_ExifLblSeiretu", "PopMenuImage_ExifLblSeiretu", "PopMenuMlImage_ExifLblSeiretu",
         "PopMenuContact_ExifLblSeiretu", "PopMenuLabel_ExifLblSeiretu", "PopMenuSet_ExifLblSeiretu"},
        s.exifLabelSelected);
    for (const char* cmd : {"RL", "JG", "Size", "Delete"})
        setPopups(cmd, s.editable);
    setPopups("Copy", s.copyable);
    setPopups("Cut", s.cuttable);
    setPopups("Past", s.clipboardCount > 0);

    if (s.startFailed)
        for (auto it = on.begin(); it != on.end(); ++it)
            it.value() = false;
    return on;
}

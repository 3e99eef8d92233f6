// The main window's texts from the caption file: menus, tool bars, settings pages, pop-up menus, the
// embedded Exif panel and lens list, the state-dependent hints and the paper hints.
#include <QAbstractButton>
#include <QPageSize>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "browse/exifdisplay.h"
#include "browse/lensdb.h"
#include "browse/sboximagelist.h"
#include "common/globals.h"
#include "layout/page/designstate.h"
#include "mainwindow/window/captions.h"
#include "platform/printerbackend.h"
#include "mainwindow/window/frmvelmora.h"
#include "platform/uiservices.h"

using captions::CaptionFile;

namespace {

// Keys in reading order. "X+" stands for X_Caption and X_Hint.
const char* const kMainKeys = R"(
MMenu_File_CAPTION MMenu_File_ControlsAddNew+ MMenu_File_ControlsRead+ MMenu_File_KantanDesign+
MMenu_File_ControlsUpdate+ MMenu_File_ControlsNameUpDate+ MMenu_File_ReadPaper+ MMenu_File_Misinme_Clear+
MMenu_File_Printer+ MMenu_File_Preview+ MMenu_File_Print+ MMenu_File_PrintExif+ MMenu_File_Config+ MMenu_File_End+
MMenu_Edit_Caption MMenu_Edit_SelectAll+ MMenu_Edit_Cut+ MMenu_Edit_Copy+ MMenu_Edit_Paste+ MMenu_Edit_Zenmen+
MMenu_Edit_Haimen+ MMenu_Edit_RL+ MMenu_Edit_RL_Left+ MMenu_Edit_RL_Center+ MMenu_Edit_RL_Right+ MMenu_Edit_RL_Seiretu+
MMenu_Edit_RL_PCenter+ MMenu_Edit_RL_PCenter2+ MMenu_Edit_RL_Tou+ MMenu_Edit_JG+ MMenu_Edit_JG_Up+ MMenu_Edit_JG_Center+
MMenu_Edit_JG_Down+ MMenu_Edit_JG_Seiretu+ MMenu_Edit_JG_PCenter+ MMenu_Edit_JG_PCenter2+ MMenu_Edit_JG_Tou+
MMenu_Edit_ExifLblSeiretu+ MMenu_Edit_Size+ MMenu_Edit_SetBackColor+ MMenu_Edit_Delete+
MMenu_Syoshiki_Caption MMenu_Syoshiki_Settei+ PopMenuSet_Label_TY+ PopMenuSet_Label_Yoko+ PopMenuSet_Label_Tate+
MMenu_Syoshiki_Image_Clear+ MMenu_Syoshiki_ImageSwap_Caption SBtnSwapImage_Hint MMenu_Syoshiki_Image_Rotate+
MMenu_Syoshiki_Image_Rotate90+ MMenu_Syoshiki_Image_Rotate180+ MMenu_Syoshiki_Image_Rotate270+
MMenu_Syoshiki_Image_TurnX+ MMenu_Syoshiki_Image_TurnY+ MMenu_Syoshiki_KomaRenketu+ MMenu_Syoshiki_KomaRenketu2+
MMenu_Syoshiki_KomaKaijyo+ MMenu_Syoshiki_SizeChange+ MMenu_Syoshiki_SizeChange_Auto+ MMenu_Syoshiki_SizeChange_32+
MMenu_Syoshiki_SizeChange_43+ MMenu_Syoshiki_SizeChange_11+ MMenu_Syoshiki_SizeChange_54+ MMenu_Syoshiki_SizeChange_76+
MMenu_Syoshiki_SizeChange_169+ MMenu_Syoshiki_SizeChange_6524+ MMenu_Syoshiki_PanelColor+ MMenu_Syoshiki_LineColor+
MMenu_Help_Caption MMenu_Help_Help_Caption MMenu_Help_Hp_Hint MMenu_Help_Youtube+ MMenu_Help_About_Caption
SBtnCut_Hint SBtnCopy_Hint SBtnPast_Hint SBtnSelect_Hint SBtnUnSelect_Hint SBtnDel_Hint SBtn_RL_Hint
PopMenu_RL_Left+ PopMenu_RL_Center+ PopMenu_RL_Right+ PopMenuRL_PaperCenter+ PopMenuRL_PaperCenter2+ PopMenu_RL_Toukan+
SBtn_JG_Hint PopMenu_JG_Up+ PopMenu_JG_Center+ PopMenu_JG_Down+ PopMenu_JG_PaperCenter+ PopMenu_JG_PaperCenter2+
PopMenu_JG_Toukan+ SBtnZenmen_Hint SBtnHaimen_Hint LblTool_Caption LblExif_Caption BBtnMlImage_Hint BBtnContact_Hint
BBtnImage_Hint BBtnExif_Hint BBtnCalendar_Hint BBtnPanel_Hint BBtnLabel_Hint BBtnLineTate_Hint BBtnLineYoko_Hint
CBoxZoom_Hint LblText_Caption SBtnLabelSet_Hint CBoxFontName_Hint CBoxFontSize_Hint SBtnAlLeft_Hint SBtnAlCenter_Hint
SBtnAlRight_Hint SBtnTlTop_Hint SBtntlCenter_Hint SBtntlBottom_Hint SBtnFontBold_Hint SBtnFontItalic_Hint
SBtnFontUnderLine_Hint PnlUnderLineColor_Hint SBtnFontColor2_Hint PnlLabelBackColor_Hint SBtnTransparent_Hint
EdtGyoukan_Hint SBtnMlImageSelect_Hint SBtnMlImage_Shift_Hint SBtnMlImage_Alt_Hint LblPhoto_Caption
SBtnImage_Clear_Hint SBtnRotate90_Hint SBtnRotate180_Hint SBtnRotate270_Hint SBtnTurnX_Hint SBtnTurnY_Hint
LblPanel_Caption PnlBackColor_Hint LblLine_Caption PnlLineColor_Hint CBoxLineWidth_Hint EdtTitleWidth_Hint
EdtExifWidth_Hint
)";

// Read from section "FramSBoxImageList". The list has no "+" entries, so expandKeys passes these
// keys through unchanged. The loop in Set_Caption_Hint looks them up among the window's named
// components. The strip's own buttons are then given the same three hints directly.
const char* const kStripKeys = "SBtnSelectFolda_Hint SBtn_SBox_AllSelect_Hint SBtn_SBox_UnSelect_Hint";

// Keys of section "Main_MlImage". An entry such as "RGroupTitleIchi_0_Caption" has no "_Item_"
// part, so targetOf resolves it through the caption table to "LblRGroupTitleIchiTop".
const char* const kMlImageKeys = R"(
LblSetMlImage_Caption TSheetMlImage1_Caption GBoxKoma_Caption LblMlImageKomaGyou_Caption EdtKomaSuuV_Hint
LblMlImageKomaRetu_Caption EdtKomaSuuH_Hint LblMlImageKomaHeight_Caption EdtKomaHeight_Hint
LblMlImageKomaWidth_Caption EdtKomaWidth_Hint LblCBoxLock_Caption LblMlImageKomaRatio_Caption
LblMlImageKomaBColor_Caption PnlKomaColor_Hint SBtnMlImage_KomaRenketu_Hint SBtnMlImage_KomaRenketu2_Hint
SBtnMlImage_KomaKaijyo_Hint GBoxKousi_Caption CBoxKousi+ LblMlImageKousiWidth_Caption EdtKousiWidth_Hint
LblMlImageKousiColor_Caption PnlKousiColor_Hint GBoxWaku_Caption CBoxWaku+ LblMlImageWakuWidth_Caption
EdtWakuWidth_Hint LblMlImageWakuColor_Caption PnlWakuColor_Hint TSheetMlImage2_Caption GBoxTitle_Caption
RGroupTitleIchi+ RGroupTitleIchi_0_Caption RGroupTitleIchi_1_Caption CBoxTitle+ LblMITitle_Caption
EdtTitleHeight_Hint LblMITitleBackColor_Caption PnlTitleBackColor_Hint GBoxCaption_Caption CBoxCaption+
RGroupCaptionIchi+ RGroupCaptionIchi_0_Caption RGroupCaptionIchi_1_Caption RGroupCaptionIchi_2_Caption
RGroupCaptionIchi_3_Caption LblMICaption_H_Caption EdtCaptionHeight_Hint LblMICaptionBackColor_Caption
PnlnCaptionBackColor_Hint
)";

// Keys of section "Main_Contact". The "CBoxAspect_Item_*" and "CBoxInjiMode_Item_*" keys write
// combo box entries by index rather than captions.
const char* const kContactKeys = R"(
LblSetContact_Caption LblContactBaseColor_Caption PnlBaseColor_Hint LblWakuColor_Caption PnlKomaWakuColor_Hint
GBoxContactKoma_Caption LblKomaSuu_Caption EdtKomaSuu_Hint LblContactBackColor_Caption PnlContactKomaColor_Hint
CBoxKomaWakuPrint+ LblStartKomaNo_Caption EdtStartKomaNo_Hint LblAspect_Caption CBoxAspect_Item_Auto
CBoxAspect_Item_32 CBoxAspect_Item_43 CBoxAspect_Item_11 CBoxAspect_Item_54 CBoxAspect_Item_76 CBoxAspect_Item_169
CBoxAspect_Item_6524 CBoxAspect_Hint GBoxContactFilm_Caption LblFilmName_Caption EdtFilmName_Hint
LblContactFontColor_Caption SBtnContactFontColor2_Hint LblInjiMode_Caption CBoxInjiMode_Hint CBoxInjiMode_Item_0
CBoxInjiMode_Item_1 CBoxInjiMode_Item_2 CBoxInjiMode_Item_3 CBoxKomaKankaku_Caption
)";

// Keys of section "Main_Photot". They are kept apart from kPhotoKeys because each list is read
// from the section paired with it in Set_Caption_Hint.
const char* const kPhototKeys = R"(
LblSetImage_Caption LblPhoto_Height_Caption LblPhoto_Width_Caption LblPhoto_Aspect_Caption CBoxPhotoFuchi_Caption
LblPhoto_Fuchi_Width_1_Caption LblPhoto_Fuchi_Color_Caption GBoxPhotoCaption_Caption LblPhoto_Caption_Height_Caption
LblPhoto_Caption_BKColor_Caption
)";

// Keys of section "Main_Photo". Several of these names reach their labels only through the
// exception tables in targetOf.
const char* const kPhotoKeys = R"(
EdtPhotoKomaHeight_Hint EdtPhotoKomaWidth_Hint LblPhotoTrimming_Caption SBtnNoTrim_Hint CBoxPhotoFuchi_Hint
EdtPhotoFuchiTop_Hint PnlPhotoFuchiColor_Hint CBoxPhotoCaption_Hint RGroupPhotoCaptionIchi_Hint EdtPhotoCaptionH_Hint
PnlPhotoCaptionColor_Hint
)";

// Keys of section "Main_Calendar". "RGroupType_Item_0" is not a combo entry: targetOf sends it as
// a caption to the label "LblRGroupType0".
const char* const kCalendarKeys = R"(
LblSetCalendar_Caption GBoxHyoujiTuki_Caption EdtYear_Hint EdtMonth_Hint LblTukiShift_Caption EdtShiftMonth_Hint
RGroupType+ RGroupType_Item_0 RGroupType_Item_1 RGroupWeek+ RGroupWeek_Item_0 RGroupWeek_Item_1
RGroupBoxType+ RGroupBoxType_Item_0 RGroupBoxType_Item_1 RGroupBoxType_Item_2 LblCalDispMonth_Caption
CBoxTukiSuu_Hint RGroupYear+ RGroupYear_Item_0 RGroupYear_Item_1 RGroupMonth+ RGroupMonth_Item_0 RGroupMonth_Item_1
RGroupMonth_Item_2 GBoxFont_Caption LblCalYear_Caption LblCalMonth_Caption LblCalday_Caption CBoxYFontName_Hint
PnlFontColorYear_Hint LblCalHoliday_Caption LblCalKinenbi_Caption LblCalSunDay_Caption LblCalSatDay_Caption
LblCalWeekDay_Caption TSheetCalendar2_Caption BtnAdd+ BtnEdit+ BtnDell+
)";

// Turns a whitespace-separated key list into single keys, keeping their order and any repeats.
// Example: "CBoxKousi+" gives "CBoxKousi_Caption" followed by "CBoxKousi_Hint".
QStringList expandKeys(const char* keyList)
{
    QStringList out;
    // The raw strings begin and end with line breaks, and SkipEmptyParts drops the empty pieces
    // this leaves. The keys are plain ASCII, so Latin-1 conversion keeps them exact.
    for (const QString& t : QString::fromLatin1(keyList).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (t.endsWith(u'+')) {
            const QString base = t.chopped(1);
            out << base + QStringLiteral("_Caption") << base + QStringLiteral("_Hint");
        } else {
            out << t;
        }
    }
    return out;
}

// Caption sets a component's text, Hint sets its hint, and Item sets one entry of a combo box.
enum class Kind { Caption, Hint, Item };

// One key's text may go to several components, listed in names. item is read only with Kind::Item.
struct Target {
    Kind kind;
    QStringList names;
    int item = -1;  // entry of a combo box
};

// Where a key's text goes: the table of exceptions first, then the component named by the key.
Target targetOf(const QString& key)
{
    // Maps a caption key's base (the key without "_Caption") to component names whose names differ
    // from that base. Some bases feed two labels, one on each of two pages.
    static const QHash<QString, QStringList> captionTargets{
        {QStringLiteral("MMenu_File_PrintExif"), {QStringLiteral("MMenu_Fille_Exif_Print")}},
        {QStringLiteral("PopMenuSet_Label_TY"), {QStringLiteral("MMenu_Syoshiki_TY")}},
        {QStringLiteral("PopMenuSet_Label_Yoko"), {QStringLiteral("MMenu_Syoshiki_Yoko")}},
        {QStringLiteral("PopMenuSet_Label_Tate"), {QStringLiteral("MMenu_Syoshiki_Tate")}},
        {QStringLiteral("MMenu_Help_Help"), {QStringLiteral("MMenu_Help_HP")}},
        {QStringLiteral("MMenu_Help_Youtube"), {QStringLiteral("MMenu_Help_YouTube")}},
        {QStringLiteral("TSheetMlImage1"), {QStringLiteral("PnlMlImageKihon")}},
        {QStringLiteral("TSheetMlImage2"), {QStringLiteral("PnlMlImageText")}},
        {QStringLiteral("GBoxKoma"), {QStringLiteral("LblGBoxKoma")}},
        {QStringLiteral("GBoxKousi"), {QStringLiteral("LblGBoxKousi")}},
        {QStringLiteral("GBoxWaku"), {QStringLiteral("LblGBoxWaku")}},
        {QStringLiteral("GBoxTitle"), {QStringLiteral("LblGBoxTitle")}},
        {QStringLiteral("GBoxCaption"), {QStringLiteral("LblGBoxCaption")}},
        {QStringLiteral("CBoxKousi"), {QStringLiteral("LblKousi")}},
        {QStringLiteral("CBoxWaku"), {QStringLiteral("LblWaku")}},
        {QStringLiteral("CBoxTitle"), {QStringLiteral("LblTitle")}},
        {QStringLiteral("CBoxCaption"), {QStringLiteral("LblCaption")}},
        {QStringLiteral("RGroupTitleIchi"), {QStringLiteral("LblRGroupTitleIchi")}},
        {QStringLiteral("RGroupTitleIchi_0"), {QStringLiteral("LblRGroupTitleIchiTop")}},
        {QStringLiteral("RGroupTitleIchi_1"), {QStringLiteral("LblRGroupTitleIchiBottom")}},
        {QStringLiteral("RGroupCaptionIchi"), {QStringLiteral("LblRGroupCaptionIchi")}},
        {QStringLiteral("RGroupCaptionIchi_0"), {QStringLiteral("LblRGroupCaptionIchi0"), QStringLiteral("LblRGroupPhotoCaptionIchi0")}},
        {QStringLiteral("RGroupCaptionIchi_1"), {QStringLiteral("LblRGroupCaptionIchi1"), QStringLiteral("LblRGroupPhotoCaptionIchi1")}},
        {QStringLiteral("RGroupCaptionIchi_2"), {QStringLiteral("LblRGroupCaptionIchi2"), QStringLiteral("LblRGroupPhotoCaptionIchi2")}},
        {QStringLiteral("RGroupCaptionIchi_3"), {QStringLiteral("LblRGroupCaptionIchi3"), QStringLiteral("LblRGroupPhotoCaptionIchi3")}},
        {QStringLiteral("GBoxContactKoma"), {QStringLiteral("LblKoma")}},
        {QStringLiteral("CBoxKomaWakuPrint"), {QStringLiteral("LblCBoxKomaWakuPrint")}},
        {QStringLiteral("GBoxContactFilm"), {QStringLiteral("LblContactFilmName")}},
        {QStringLiteral("CBoxKomaKankaku"), {QStringLiteral("LblCBoxKomaKankaku")}},
        {QStringLiteral("LblPhotoTrimming"), {QStringLiteral("LblTrimming")}},
        {QStringLiteral("CBoxPhotoFuchi"), {QStringLiteral("LblCBoxPhotoFuchi"), QStringLiteral("LblPhotoFuchi")}},
        {QStringLiteral("GBoxPhotoCaption"), {QStringLiteral("LblPhotoCaption"), QStringLiteral("LblGBoxPhotoCaption")}},
        {QStringLiteral("LblSetCalendar"), {QStringLiteral("LblSetCalendar"), QStringLiteral("PnlCarendarSelect")}},
        {QStringLiteral("GBoxHyoujiTuki"), {QStringLiteral("LblGBoxHyoujiTuki")}},
        {QStringLiteral("GBoxFont"), {QStringLiteral("LblGBoxFont")}},
        {QStringLiteral("TSheetCalendar2"), {QStringLiteral("PnlCarendarKinenbi")}},
        {QStringLiteral("BtnAdd"), {QStringLiteral("PnlAdd")}},
        {QStringLiteral("BtnEdit"), {QStringLiteral("PnlEdit")}},
        {QStringLiteral("BtnDell"), {QStringLiteral("PnlDell")}},
    };
    // The same kind of table for hint keys. The base "PnlFontColorYear" alone gives its hint to
    // all seven calendar colour panels.
    static const QHash<QString, QStringList> hintTargets{
        {QStringLiteral("MMenu_File_PrintExif"), {QStringLiteral("MMenu_Fille_Exif_Print")}},
        {QStringLiteral("PopMenuSet_Label_TY"), {QStringLiteral("MMenu_Syoshiki_TY")}},
        {QStringLiteral("PopMenuSet_Label_Yoko"), {QStringLiteral("MMenu_Syoshiki_Yoko")}},
        {QStringLiteral("PopMenuSet_Label_Tate"), {QStringLiteral("MMenu_Syoshiki_Tate")}},
        {QStringLiteral("SBtnSwapImage"), {QStringLiteral("MMenu_Syoshiki_ImageSwap"), QStringLiteral("SBtnSwapImage")}},
        {QStringLiteral("MMenu_Help_Hp"), {QStringLiteral("MMenu_Help_HP")}},
        {QStringLiteral("MMenu_Help_Youtube"), {QStringLiteral("MMenu_Help_YouTube")}},
        {QStringLiteral("CBoxTitle"), {QStringLiteral("GBoxTitle")}},
        {QStringLiteral("CBoxCaption"), {QStringLiteral("GBoxCaption")}},
        {QStringLiteral("CBoxAspect"), {QStringLiteral("CBoxAspect"), QStringLiteral("LblAspect")}},
        {QStringLiteral("BtnAdd"), {QStringLiteral("PnlAdd")}},
        {QStringLiteral("BtnEdit"), {QStringLiteral("PnlEdit")}},
        {QStringLiteral("BtnDell"), {QStringLiteral("PnlDell")}},
        {QStringLiteral("PnlFontColorYear"),
         {QStringLiteral("PnlFontColorYear"), QStringLiteral("PnlFontColorMonth"), QStringLiteral("PnlFontColorHoliday"),
          QStringLiteral("PnlFontColorKinenbi"), QStringLiteral("PnlFontColorSun"), QStringLiteral("PnlFontColorSat"),
          QStringLiteral("PnlFontColorDay")}},
    };
    // The position in this list is the combo entry index. "CBoxAspect_Item_43" becomes entry 2. An
    // unknown code gives -1, which the caller skips.
    static const QStringList aspectCodes{QStringLiteral("Auto"), QStringLiteral("32"), QStringLiteral("43"), QStringLiteral("11"),
                                         QStringLiteral("54"), QStringLiteral("76"), QStringLiteral("169"), QStringLiteral("6524")};

    // Requiring a position greater than 0 means "_Item_" must follow a non-empty base.
    const int itemAt = key.indexOf(QStringLiteral("_Item_"));
    if (itemAt > 0) {
        const QString base = key.left(itemAt);
        // The offset 6 is the length of "_Item_". Example: "CBoxInjiMode_Item_3" gives base
        // "CBoxInjiMode" and code "3". A code that is not a number becomes entry 0 through toInt.
        const QString code = key.mid(itemAt + 6);
        if (base == QLatin1String("CBoxAspect"))
            return {Kind::Item, {base}, static_cast<int>(aspectCodes.indexOf(code))};
        if (base == QLatin1String("CBoxInjiMode"))
            return {Kind::Item, {base}, code.toInt()};
        // Radio groups: the group's label name followed by the item code.
        return {Kind::Caption, {QStringLiteral("Lbl") + base + code}};
    }
    // The test ignores case, so "MMenu_File_CAPTION" is also treated as a caption. chopped(8)
    // removes the eight characters of the suffix, leaving "MMenu_File".
    if (key.endsWith(QStringLiteral("_Caption"), Qt::CaseInsensitive)) {
        const QString base = key.chopped(8);
        // A radio group's caption goes to its label. "RGroupType_Caption" targets "LblRGroupType"
        // unless the table names something else.
        if (base.startsWith(QLatin1String("RGroup")) && !captionTargets.contains(base))
            return {Kind::Caption, {QStringLiteral("Lbl") + base}};
        return {Kind::Caption, captionTargets.value(base, {base})};
    }
    // chopped(5) removes "_Hint". The component is the base itself unless hintTargets lists
    // others.
    if (key.endsWith(QStringLiteral("_Hint"), Qt::CaseInsensitive)) {
        const QString base = key.chopped(5);
        return {Kind::Hint, hintTargets.value(base, {base})};
    }
    // A key with neither suffix nor "_Item_" names its component directly.
    return {Kind::Caption, {key}};
}

// A QMenu appears in its parent through its menuAction. The hint therefore goes to that action,
// while the caption becomes the menu's title. Every other object is handed to the captions
// helpers.
void applyTo(QObject* o, Kind kind, const QString& text)
{
    if (auto* m = qobject_cast<QMenu*>(o)) {
        if (kind == Kind::Hint)
            captions::applyHint(m->menuAction(), text);
        else
            m->setTitle(text);
        return;
    }
    if (kind == Kind::Hint)
        captions::applyHint(o, text);
    else
        captions::applyCaption(o, text);
}

} // namespace

// Without a valid size, the printer's own name is shown.
QString PaperDisplayName(const CaptionFile& ch, const QPageSize& size, const QString& fallback)
{
    if (!size.isValid())
        return fallback;
    // Sheets by their short and long sides in millimetres; a printer's sizes, measured in whole
    // points, lie within a millimetre of them.
    static const struct {
        double shortSide, longSide;
        const char* key;
    } sheets[] = {
        {100, 148, "Postcard"}, {89, 127, "L"}, {127, 178, "2L"}, {210, 297, "A4"}, {148, 210, "A5"},
        {182, 257, "B5"}, {297, 420, "A3"}, {105, 148, "A6"}, {257, 364, "B4"}, {250, 353, "B4ISO"},
        {176, 250, "B5ISO"}, {215.9, 279.4, "Letter"}, {215.9, 355.6, "Legal"}, {203.2, 254, "8x10"},
    };
    // Sorting the sides makes orientation irrelevant. A4 landscape at 297 x 210 mm gives a = 210,
    // b = 297 and matches "A4". Both sides must lie within 1 mm of a sheet, and the first match in
    // table order wins.
    const QSizeF mm = size.size(QPageSize::Millimeter);
    const double a = std::min(mm.width(), mm.height()), b = std::max(mm.width(), mm.height());
    for (const auto& s : sheets)
        if (std::abs(a - s.shortSide) < 1.0 && std::abs(b - s.longSide) < 1.0) {
            // A sheet whose name the caption file leaves empty still falls back to the printer's
            // name.
            const QString name = ch.read(QStringLiteral("PaperName"), QLatin1String(s.key));
            return name.isEmpty() ? fallback : name;
        }
    return fallback;
}

// Builds the hint line by line: the paper name, the print orientation, for paper code 256 the two
// sides, and then the border setting.
QString GetPaperHint(const CaptionFile& ch, const PaperRecord& paper)
{
    const QString sec = QStringLiteral("PaperHint");
    auto t = [&](const char* k) { return ch.read(sec, QLatin1String(k)); };
    const QString nl = QStringLiteral("\n");
    // The page size comes from the record's paper code and dimensions, only so that
    // PaperDisplayName can look up the sheet's name.
    const QPageSize size = PageSizeFromPaperCode(paper.paperSize, paper.paperLength, paper.paperWidth);
    QString s = t("PaperPaperNm") + PaperDisplayName(ch, size, paper.paperName) + nl;
    s += t("PaperPrintMuki") + (paper.orientation == 1 ? t("Vert") : t("Holizont"));
    // Both dimensions are divided by 10 in integer division, so 2105 shows as 210mm.
    if (paper.paperSize == 256) {
        const int w = paper.paperWidth / 10;
        const int l = paper.paperLength / 10;
        // With orientation 1, the width value is labelled "PaperWidth". Otherwise the two labels
        // trade places, so the width value is shown under "PaperHeight" and the length under
        // "PaperWidth".
        if (paper.orientation == 1)
            s += nl + t("PaperWidth") + QString::number(w) + QStringLiteral("mm") + nl + t("PaperHeight") + QString::number(l)
                + QStringLiteral("mm");
        else
            s += nl + t("PaperHeight") + QString::number(w) + QStringLiteral("mm") + nl + t("PaperWidth") + QString::number(l)
                + QStringLiteral("mm");
    }
    s += nl + t("TitleFuchi") + (paper.borderless ? t("FuchiNashi") : t("FuchiAri"));
    s += QStringLiteral("| ");
    return s;
}

QString GetPaperYohaku(const CaptionFile& ch) { return ch.read(QStringLiteral("PaperHint"), QStringLiteral("PaperYohaku")); }
QString GetPrintArea(const CaptionFile& ch) { return ch.read(QStringLiteral("PaperHint"), QStringLiteral("PrintArea")); }

// Fills every text of the window from one reading of the caption file. If the file cannot be read,
// an error is shown and every text stays as it was.
void TFrmVelmora::Set_Caption_Hint()
{
    const CaptionFile ch;
    if (!ch.ok()) {
        showError(captions::kReadError);
        return;
    }
    const QString main = QStringLiteral("Main");
    // The window title and AppTitleText are fixed texts that the caption file does not change.
    AppTitleText = captions::kAppTitle;
    NoNameText = ch.read(main, QStringLiteral("NONAME"), QStringLiteral("NONAME"));
    // The print dialog's PDF output is named as the printer setup names the "PDF file" printer.
    captions::namePrintDialogPdfOutput(captions::printerDisplayName(ch, pdfPrinterName()));
    setWindowTitle(captions::kAppTitle);
    // The window font is the file's family, else the built-in family, at the file's size clamped
    // to 6 through 72 points. A size of 100 becomes 72, and a missing size gives 9.
    QFont f(ch.read(main, QStringLiteral("FONTNAME"), QStringLiteral("ＭＳ Ｐゴシック")));
    f.setPointSize(std::clamp(ch.readInt(main, QStringLiteral("FONTSIZE"), 9), 6, 72));
    ch.readInt(main, QStringLiteral("FONTCHARSET"), 1);  // the character set has no meaning with Unicode fonts
    setFont(f);

    // Sections are processed in this order. A later section's key writes over an earlier one
    // wherever both target the same component.
    const std::pair<const char*, const char*> sections[] = {
        {"Main", kMainKeys}, {"FramSBoxImageList", kStripKeys}, {"Main_MlImage", kMlImageKeys},
        {"Main_Contact", kContactKeys}, {"Main_Photot", kPhototKeys}, {"Main_Photo", kPhotoKeys},
        {"Main_Calendar", kCalendarKeys},
    };
    for (const auto& [sec, keyList] : sections) {
        const QString section = QLatin1String(sec);
        for (const QString& key : expandKeys(keyList)) {
            // Only these two keys carry a built-in text. Every other key takes whatever ch.read
            // returns when the key is absent.
            QString fallback;
            if (key == QLatin1String("MMenu_File_CAPTION"))
                fallback = QStringLiteral("File(&F)");
            else if (key == QLatin1String("MMenu_File_ControlsAddNew_Caption"))
                fallback = QStringLiteral("New(&N)");
            const QString text = ch.read(section, key, fallback);
            const Target t = targetOf(key);
            // A target name that is not among the window's components is skipped silently.
            for (const QString& name : t.names) {
                QObject* o = component(name);
                if (!o)
                    continue;
                if (t.kind == Kind::Item) {
                    if (auto* c = qobject_cast<QComboBox*>(o); c && t.item >= 0) {
                        // The combo box is padded with empty entries up to the wanted index.
                        // Writing entry 3 of an empty box first adds four entries, which is how
                        // the box is rebuilt after Clear_Caption_Hint_Main empties it.
                        while (c->count() <= t.item)
                            c->addItem(QString());
                        c->setItemText(t.item, text);
                    }
                } else {
                    applyTo(o, t.kind, text);
                }
            }
        }
    }
    // After its entries were rewritten, the aspect box is set back to its first entry.
    if (auto* a = comp<QComboBox>(QStringLiteral("CBoxAspect")))
        a->setCurrentIndex(0);
    // The strip's buttons belong to the strip frame.
    const QString strip = QStringLiteral("FramSBoxImageList");
    captions::applyHint(FramSBoxImageList1->SBtnSelectFolda, ch.read(strip, QStringLiteral("SBtnSelectFolda_Hint")));
    captions::applyHint(FramSBoxImageList1->SBtn_SBox_AllSelect, ch.read(strip, QStringLiteral("SBtn_SBox_AllSelect_Hint")));
    captions::applyHint(FramSBoxImageList1->SBtn_SBox_UnSelect, ch.read(strip, QStringLiteral("SBtn_SBox_UnSelect_Hint")));
    // The collapsed bars show the title of what they hide.
    LblSetControl->setText(QString());
    // These hints depend on each button's checked state and use keys outside the lists above, so
    // they are set after the loop.
    SetSBtnTateYokoHint();
    SetContactKomakankakuHint();
    SetSBtnNoTrimHint();
}

// Fills the pop-up menus. The three label items and the swap hint are read from the file. Every
// other pop-up item copies the texts of its main-menu twin, so it must run after Set_Caption_Hint
// has filled the main menu.
void TFrmVelmora::SetCaptionHintTo_FrmVelmora()
{
    const CaptionFile ch;
    if (!ch.ok()) {
        showError(captions::kReadError);
        return;
    }
    const QString main = QStringLiteral("Main");
    for (const char* n : {"PopMenuSet_Label_TY", "PopMenuSet_Label_Yoko", "PopMenuSet_Label_Tate"}) {
        const QString name = QLatin1String(n);
        if (QObject* o = component(name)) {
            applyTo(o, Kind::Caption, ch.read(main, name + QStringLiteral("_Caption")));
            applyTo(o, Kind::Hint, ch.read(main, name + QStringLiteral("_Hint")));
        }
    }
    // The swap hint comes from section "Main", with a built-in text used when the key gives
    // nothing.
    const QString swapHint = ch.read(main, QStringLiteral("MMenu_Syoshiki_ImageSwap_Hint"),
                                     QStringLiteral("| 選択された２カットの「写真」を交換します。「写真選択モード」で写真を選択します"));
    for (const char* n : {"PopMenuSet_ImageSwap", "PopMenuImage_ImageSwap"})
        if (QObject* o = component(QLatin1String(n)))
            applyTo(o, Kind::Hint, swapHint);

    // Every other pop-up item copies its main-menu twin.
    static const QHash<QString, QString> twins{
        {QStringLiteral("ImageClear"), QStringLiteral("MMenu_Syoshiki_Image_Clear")},
        {QStringLiteral("ImageSwap"), QStringLiteral("MMenu_Syoshiki_ImageSwap")},
        {QStringLiteral("Rotate"), QStringLiteral("MMenu_Syoshiki_Image_Rotate")},
        {QStringLiteral("Rotate90"), QStringLiteral("MMenu_Syoshiki_Image_Rotate90")},
        {QStringLiteral("Rotate180"), QStringLiteral("MMenu_Syoshiki_Image_Rotate180")},
        {QStringLiteral("Rotate270"), QStringLiteral("MMenu_Syoshiki_Image_Rotate270")},
        {QStringLiteral("TurnX"), QStringLiteral("MMenu_Syoshiki_Image_TurnX")},
        {QStringLiteral("TurnY"), QStringLiteral("MMenu_Syoshiki_Image_TurnY")},
        {QStringLiteral("KomaRenketu"), QStringLiteral("MMenu_Syoshiki_KomaRenketu")},
        {QStringLiteral("KomaRenketu2"), QStringLiteral("MMenu_Syoshiki_KomaRenketu2")},
        {QStringLiteral("KomaKaijyo"), QStringLiteral("MMenu_Syoshiki_KomaKaijyo")},
        {QStringLiteral("SizeChange"), QStringLiteral("MMenu_Syoshiki_SizeChange")},
        {QStringLiteral("Caption"), QStringLiteral("MMenu_Syoshiki_Settei")},
        {QStringLiteral("PanelColor"), QStringLiteral("MMenu_Syoshiki_PanelColor")},
        {QStringLiteral("LineColor"), QStringLiteral("MMenu_Syoshiki_LineColor")},
        {QStringLiteral("Color"), QStringLiteral("MMenu_Syoshiki_LineColor")},
        {QStringLiteral("AllSelect"), QStringLiteral("MMenu_Edit_SelectAll")},
        {QStringLiteral("Cut"), QStringLiteral("MMenu_Edit_Cut")},
        {QStringLiteral("Copy"), QStringLiteral("MMenu_Edit_Copy")},
        {QStringLiteral("Past"), QStringLiteral("MMenu_Edit_Paste")},
        {QStringLiteral("Zenmen"), QStringLiteral("MMenu_Edit_Zenmen")},
        {QStringLiteral("Haimen"), QStringLiteral("MMenu_Edit_Haimen")},
        {QStringLiteral("RL"), QStringLiteral("MMenu_Edit_RL")},
        {QStringLiteral("RL_Left"), QStringLiteral("MMenu_Edit_RL_Left")},
        {QStringLiteral("RL_Center"), QStringLiteral("MMenu_Edit_RL_Center")},
        {QStringLiteral("RL_Right"), QStringLiteral("MMenu_Edit_RL_Right")},
        {QStringLiteral("RL_Seiretu"), QStringLiteral("MMenu_Edit_RL_Seiretu")},
        {QStringLiteral("RL_PaperCenter"), QStringLiteral("MMenu_Edit_RL_PCenter")},
        {QStringLiteral("RL_PaperCenter2"), QStringLiteral("MMenu_Edit_RL_PCenter2")},
        {QStringLiteral("RL_Toukan"), QStringLiteral("MMenu_Edit_RL_Tou")},
        {QStringLiteral("JG"), QStringLiteral("MMenu_Edit_JG")},
        {QStringLiteral("JG_Up"), QStringLiteral("MMenu_Edit_JG_Up")},
        {QStringLiteral("JG_Center"), QStringLiteral("MMenu_Edit_JG_Center")},
        {QStringLiteral("JG_Down"), QStringLiteral("MMenu_Edit_JG_Down")},
        {QStringLiteral("JG_Seiretu"), QStringLiteral("MMenu_Edit_JG_Seiretu")},
        {QStringLiteral("JG_PaperCenter"), QStringLiteral("MMenu_Edit_JG_PCenter")},
        {QStringLiteral("JG_PaperCenter2"), QStringLiteral("MMenu_Edit_JG_PCenter2")},
        {QStringLiteral("JG_Toukan"), QStringLiteral("MMenu_Edit_JG_Tou")},
        {QStringLiteral("ExifLblSeiretu"), QStringLiteral("MMenu_Edit_ExifLblSeiretu")},
        {QStringLiteral("Size"), QStringLiteral("MMenu_Edit_Size")},
        {QStringLiteral("Delete"), QStringLiteral("MMenu_Edit_Delete")},
        {QStringLiteral("Delet"), QStringLiteral("MMenu_Edit_Delete")},
        {QStringLiteral("TY"), QStringLiteral("PopMenuSet_Label_TY")},
        {QStringLiteral("TY_Yoko"), QStringLiteral("PopMenuSet_Label_Yoko")},
        {QStringLiteral("TY_Tate"), QStringLiteral("PopMenuSet_Label_Tate")},
    };
    // Copies text, tool tip and status tip from an action, a menu or a widget; a plain widget
    // supplies no text. A menu target is reached through its menuAction, and any other target is
    // left alone.
    auto copyFrom = [&](QObject* to, QObject* from, bool captionOnly) {
        QString text, tip, status;
        if (auto* a = qobject_cast<QAction*>(from)) {
            text = a->text();
            tip = a->toolTip();
            status = a->statusTip();
        } else if (auto* m = qobject_cast<QMenu*>(from)) {
            text = m->title();
            tip = m->menuAction()->toolTip();
            status = m->menuAction()->statusTip();
        } else if (auto* w = qobject_cast<QWidget*>(from)) {
            tip = w->toolTip();
            status = w->statusTip();
        }
        QAction* target = qobject_cast<QAction*>(to);
        if (auto* m = qobject_cast<QMenu*>(to))
            target = m->menuAction();
        if (!target)
            return;
        // An action or menu source passes its text even when empty, which clears the copy. A
        // widget source without text leaves the target's text as it is.
        if (!text.isEmpty() || qobject_cast<QAction*>(from) || qobject_cast<QMenu*>(from))
            target->setText(text);
        // With captionOnly, the target keeps its own tip and status. The swap items use this
        // because their hint was set above.
        if (!captionOnly) {
            target->setToolTip(tip);
            target->setStatusTip(status);
        }
    };
    // Pop-up items are named "<pop-up>_<command>". "PopMenuSet_Cut" gives the command "Cut" and
    // the twin "MMenu_Edit_Cut". findChildren searches the whole tree, so items of sub-menus count
    // as long as they carry the prefix.
    for (QMenu* pop : m_popups) {
        const QString prefix = pop->objectName() + u'_';
        QList<QObject*> items;
        for (QAction* a : pop->findChildren<QAction*>())
            if (a->objectName().startsWith(prefix))
                items << a;
        for (QMenu* m : pop->findChildren<QMenu*>())
            if (m->objectName().startsWith(prefix))
                items << m;
        for (QObject* it : items) {
            const QString cmd = it->objectName().mid(prefix.size());
            // Copying from their twin here would overwrite the texts just read from the file.
            if (pop->objectName() == QLatin1String("PopMenuSet")
                && (cmd == QLatin1String("Label_TY") || cmd == QLatin1String("Label_Yoko") || cmd == QLatin1String("Label_Tate")))
                continue;  // read from the caption file above
            QString twin = twins.value(cmd);
            // Size items not listed in the table find their twin by pattern: "SizeChange_43" maps
            // to "MMenu_Syoshiki_SizeChange_43".
            if (twin.isEmpty() && cmd.startsWith(QLatin1String("SizeChange_")))
                twin = QStringLiteral("MMenu_Syoshiki_") + cmd;
            QObject* from = component(twin);
            if (!from)
                continue;
            const bool swap = cmd == QLatin1String("ImageSwap");
            copyFrom(it, from, swap);
            // In these two pop-ups, the swap item shows the tool button's tips rather than the
            // menu's.
            if (swap && (pop->objectName() == QLatin1String("PopMenuMlImage") || pop->objectName() == QLatin1String("PopMenuContact")))
                if (auto* b = comp<QWidget>(QStringLiteral("SBtnSwapImage")))
                    if (auto* a = qobject_cast<QAction*>(it)) {
                        a->setToolTip(b->toolTip());
                        a->setStatusTip(b->statusTip());
                    }
        }
        // The background-colour pop-up item copies its main-menu entry in full, text and both
        // tips.
        if (QObject* o = component(QStringLiteral("PopMenuSetBackColorSet")))
            copyFrom(o, component(QStringLiteral("MMenu_Edit_SetBackColor")), false);
    }
}

// Fills the embedded Exif panel from section "Frame_Exif", using the font family of section
// "Main". The three group buttons use Tahoma whatever the file says.
void TFrmVelmora::SetCaptionHintTo_ExifDisplay()
{
    const CaptionFile ch;
    if (!ch.ok()) {
        showError(captions::kReadError);
        return;
    }
    const QString fontName = ch.read(QStringLiteral("Main"), QStringLiteral("FONTNAME"));
    const QString sec = QStringLiteral("Frame_Exif");
    TFrmExifDisplay* x = FrmExifDisplay1;
    // The selection buttons get a fresh font with only the family set, not their current font
    // changed. Without a family in the file, they keep theirs.
    for (QToolButton* b : x->SelButtons)
        if (!fontName.isEmpty())
            b->setFont(QFont(fontName));
    for (QToolButton* b : {x->SBtnGroup1, x->SBtnGroup2, x->SBtnGroup3})
        b->setFont(QFont(QStringLiteral("Tahoma")));
    x->LblExif->setText(ch.read(sec, QStringLiteral("LblExif_CAPTION")));
    captions::applyHint(x->LblExif, ch.read(sec, QStringLiteral("LBLEXIF_HINT")));
    x->LblGroup->setText(ch.read(sec, QStringLiteral("LBLGROUP_CAPTION")));
    const QString groupHint = ch.read(sec, QStringLiteral("LBLGROUP_HINT"));
    for (QWidget* w : std::initializer_list<QWidget*>{x->LblGroup, x->SBtnGroup1, x->SBtnGroup2, x->SBtnGroup3})
        captions::applyHint(w, groupHint);
    captions::applyHint(x->SBtnMoveUp, ch.read(sec, QStringLiteral("SBTNMOVEUP_HINT")));
    captions::applyHint(x->SBtnMoveDwn, ch.read(sec, QStringLiteral("SBTNMOVEDWN_HINT")));
    const QString selHint = ch.read(sec, QStringLiteral("SBTN_SEL_HINT"));
    for (QToolButton* b : x->SelButtons)
        captions::applyHint(b, selHint);
    // The other controls keep their size and style and change only the family.
    if (!fontName.isEmpty())
        for (QWidget* w : std::initializer_list<QWidget*>{x->LblGroup, x->SBtnMoveUp, x->SBtnMoveDwn}) {
            QFont wf = w->font();
            wf.setFamily(fontName);
            w->setFont(wf);
        }
    QFont gf = x->SGrdExif->font();
    if (!fontName.isEmpty())
        gf.setFamily(fontName);
    // The grid is set to 9 points even when the file names no family.
    gf.setPointSize(9);
    x->SGrdExif->setFont(gf);
}

// Fills the embedded lens list from section "Frame_LensDB". The panel takes the family from "Main"
// at 9 points.
void TFrmVelmora::SetCaptionHintTo_LenzeDB()
{
    const CaptionFile ch;
    if (!ch.ok()) {
        showError(captions::kReadError);
        return;
    }
    const QString fontName = ch.read(QStringLiteral("Main"), QStringLiteral("FONTNAME"));
    TFram_LenDB* l = Fram_LenDB1;
    QFont f = l->PnlLensDb->font();
    if (!fontName.isEmpty())
        f.setFamily(fontName);
    f.setPointSize(9);
    l->PnlLensDb->setFont(f);
    const QString sec = QStringLiteral("Frame_LensDB");
    l->LblLens->setText(ch.read(sec, QStringLiteral("LBLLENS_CAPTION")));
    captions::applyHint(l->LblLens, ch.read(sec, QStringLiteral("LBLLENS_HINT")));
    l->PnlLenseOk->setText(ch.read(sec, QStringLiteral("SBTNSETEXIF_CAPTION")));
    captions::applyHint(l->PnlLenseOk, ch.read(sec, QStringLiteral("SBTNSETEXIF_HINT")));
    l->PnlLenseCancel->setText(ch.read(sec, QStringLiteral("SBTNLENSECANCEL_CAPTION")));
    captions::applyHint(l->PnlLenseCancel, ch.read(sec, QStringLiteral("SBTNLENSECANCEL_HINT")));
    // One hint serves both the scroll box and the grid inside it.
    const QString boxHint = ch.read(sec, QStringLiteral("SBOXLENSDB_HINT"));
    captions::applyHint(l->SBoxLensDb, boxHint);
    captions::applyHint(l->SGridLensDB, boxHint);
    // These four widgets are given Tahoma after the panel's font was set, so the file's family
    // does not reach them.
    for (QWidget* w : std::initializer_list<QWidget*>{l->SGridLensDB, l->PnlLenseOk, l->PnlLenseCancel, l->LblLens}) {
        QFont tf = w->font();
        tf.setFamily(QStringLiteral("Tahoma"));
        w->setFont(tf);
    }
}

namespace {
// Sets one button's hint from keyDown when it is checked, else from keyUp. The caption file is
// read again on each call, and a missing component means no change.
void stateHint(TFrmVelmora* w, const QString& button, const QString& section, bool down, const char* keyDown,
               const char* keyUp)
{
    const CaptionFile ch;
    if (!ch.ok()) {
        showError(captions::kReadError);
        return;
    }
    const QString text = ch.read(section, QLatin1String(down ? keyDown : keyUp));
    if (QObject* o = w->component(button))
        captions::applyHint(o, text);
}

// A missing object, or one that is not a button, counts as not checked.
bool isDown(QObject* o)
{
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->isChecked();
    return false;
}
} // namespace

// Checked: "SBtnTateYoko_Tate_Hint"; unchecked: "SBtnTateYoko_Yoko_Hint".
void TFrmVelmora::SetSBtnTateYokoHint()
{
    stateHint(this, QStringLiteral("SBtnTateYoko"), QStringLiteral("Main"), isDown(component(QStringLiteral("SBtnTateYoko"))),
              "SBtnTateYoko_Tate_Hint", "SBtnTateYoko_Yoko_Hint");
}

// Besides the hint, a checked lock shows the cell width divided by the height in LblKomaLock with
// two decimals. For example, 150 and 100 give "1.50".
void TFrmVelmora::SetSBtnKomaLockHint()
{
    const bool on = isDown(component(QStringLiteral("CBoxLock")));
    stateHint(this, QStringLiteral("CBoxLock"), QStringLiteral("Main_MlImage"), on, "SBtnKomaLock_L_Hint", "SBtnKomaLock_K_Hint");
    if (!on)
        return;
    auto* w = comp<QLineEdit>(QStringLiteral("EdtKomaWidth"));
    auto* h = comp<QLineEdit>(QStringLiteral("EdtKomaHeight"));
    auto* out = comp<QLabel>(QStringLiteral("LblKomaLock"));
    if (!w || !h || !out)
        return;
    bool okW = false, okH = false;
    const double wv = w->text().toDouble(&okW);
    const double hv = h->text().toDouble(&okH);
    // Text that is not a number, or a height of 0, shows the read error and leaves the ratio label
    // unchanged. The zero test keeps the division from running.
    if (!okW || !okH || hv == 0) {
        showError(captions::kReadError);
        return;
    }
    out->setText(QString::number(wv / hv, 'f', 2));
}

// Checked: "CBoxKomaKankaku_Hint"; unchecked: "CBoxKomaKankaku1_Hint", both from section
// "Main_Contact".
void TFrmVelmora::SetContactKomakankakuHint()
{
    stateHint(this, QStringLiteral("CBoxKomaKankaku"), QStringLiteral("Main_Contact"),
              isDown(component(QStringLiteral("CBoxKomaKankaku"))), "CBoxKomaKankaku_Hint", "CBoxKomaKankaku1_Hint");
}

// Checked: "SBtnPhotoTrimming_Hint"; unchecked: "SBtnPhotoTrimming_N_Hint", from section
// "Main_Photo".
void TFrmVelmora::SetSBtnNoTrimHint()
{
    stateHint(this, QStringLiteral("SBtnPhotoTrimming"), QStringLiteral("Main_Photo"),
              isDown(component(QStringLiteral("SBtnPhotoTrimming"))), "SBtnPhotoTrimming_Hint", "SBtnPhotoTrimming_N_Hint");
}

// Each Exif tool button takes the first key of its row when checked and the second when not. All
// keys come from section "Main".
void TFrmVelmora::SetExif_Caption_Hint()
{
    const CaptionFile ch;
    if (!ch.ok()) {
        showError(captions::kReadError);
        return;
    }
    const QString main = QStringLiteral("Main");
    struct Row {
        const char* button;
        const char* down;
        const char* up;
    };
    const Row rows[] = {
        {"SBtnExifTitle", "SBtnExif_W_Title_HINT", "SBtnExif_Title_HINT"},
        {"SBtnExifULine", "SBtnExif_W_ULine_HINT", "SBtnExif_ULine_HINT"},
        {"SBtnExif1Gyou", "SBtnExif_1Gyou_Hint", "SBtnExif_MulGyou_Hint"},
        {"SBtnWidthAut", "SBtnWidth_Aut_Hint", "SBtnWidth_Mun_Hint"},
    };
    for (const Row& r : rows) {
        QObject* b = component(QLatin1String(r.button));
        const bool down = isDown(b);
        captions::applyHint(b, ch.read(main, QLatin1String(down ? r.down : r.up)));
    }
}

// Empties the texts of every named component. Menus lose title and hint. Actions, labels and
// buttons lose caption and hint. Any other component loses only its hint, so an edit's contents
// stay.
void TFrmVelmora::Clear_Caption_Hint_Main()
{
    for (auto it = m_named.cbegin(); it != m_named.cend(); ++it) {
        QObject* o = it.value();
        if (auto* m = qobject_cast<QMenu*>(o)) {
            m->setTitle(QString());
            captions::applyHint(m->menuAction(), QString());
        } else if (qobject_cast<QAction*>(o) || qobject_cast<QLabel*>(o) || qobject_cast<QAbstractButton*>(o)) {
            captions::applyCaption(o, QString());
            captions::applyHint(o, QString());
        } else {
            captions::applyHint(o, QString());
        }
    }
    // The two combo boxes lose all their entries. Set_Caption_Hint rebuilds them by padding to
    // each item index it writes.
    for (const char* n : {"CBoxAspect", "CBoxInjiMode"})
        if (auto* c = comp<QComboBox>(QLatin1String(n)))
            c->clear();
}

// Clears the hints of the four Exif tool buttons and disables the two width edits.
void TFrmVelmora::Clear_Exif_Title_Caption_Hint()
{
    for (const char* n : {"SBtnExifTitle", "SBtnExifULine", "SBtnExif1Gyou", "SBtnWidthAut"})
        captions::applyHint(component(QLatin1String(n)), QString());
    for (const char* n : {"EdtTitleWidth", "EdtExifWidth"})
        if (auto* w = comp<QWidget>(QLatin1String(n)))
            w->setEnabled(false);
}

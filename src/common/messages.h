#pragma once
// The message catalogue and the message builders.
//
// Every message the program shows comes from the catalogue ER.txt, read from its plain working copy
// "ER.tmp" in the data folder (made at start-up from the protected file, deleted at exit). The program
// carries section names and message codes only; the texts live in the catalogue. A builder joins one
// or more codes, line breaks and the caller's argument into one text; the caller picks the kind of
// message box and its buttons and shows it.
//
// A catalogue that cannot be read (missing working copy, unreadable file) shows "ReadError" in an
// error box once per accessor or builder call and gives empty texts; a missing section or key gives
// an empty text without a box.
#include <QString>
#include <vector>

namespace messages {

// The line break inside built messages: line feed, then carriage return.
inline const QString Break = QStringLiteral("\n\r");
inline const QString DoubleBreak = QStringLiteral("\n\r\n\r");

// The working copy that is read: DataFolderPath (or, before it is set, the data folder) + "ER.tmp".
QString catalogPath();

// One code the program reads, with its section.
struct CatalogCode {
    QString section;
    QString code;        // "E001"
    bool hasAccessor;    // false for the codes whose readers call ReadErrorMessage directly
};
// Every code the program reads, section by section.
const std::vector<CatalogCode>& catalogCodes();

// "E" and the number in three digits: codeName(7) gives "E007".
QString codeName(int number);
// The section of a code that has an accessor; empty when there is none.
QString sectionOf(int number);
// The text of a code that has an accessor, read from its section; empty for an unknown code.
QString text(int number);

} // namespace messages

// The text of one code of one section of the working copy; empty when the file, section or key is
// missing. Section and key names compare without case; a section that appears more than once under
// names that differ only in case counts as one section.
QString ReadErrorMessage(const QString& section, const QString& code);

// The message self-test: shows every text of the catalogue, one box after another, each built text
// with "  E-No:" and its step number.
void MsgTestAll();

// ---- Accessors: one per code, each reading its code from its section. ----
// COMMON
inline QString GetErrMsg_E001() { return messages::text(1); }
inline QString GetErrMsg_E002() { return messages::text(2); }
inline QString GetErrMsg_E003() { return messages::text(3); }
inline QString GetErrMsg_E004() { return messages::text(4); }
inline QString GetErrMsg_E005() { return messages::text(5); }
inline QString GetErrMsg_E006() { return messages::text(6); }
inline QString GetErrMsg_E007() { return messages::text(7); }
inline QString GetErrMsg_E008() { return messages::text(8); }
inline QString GetErrMsg_E009() { return messages::text(9); }
inline QString GetErrMsg_E010() { return messages::text(10); }
inline QString GetErrMsg_E011() { return messages::text(11); }
inline QString GetErrMsg_E013() { return messages::text(13); }
inline QString GetErrMsg_E014() { return messages::text(14); }
inline QString GetErrMsg_E015() { return messages::text(15); }
inline QString GetErrMsg_E122() { return messages::text(122); }
// F_KAVIDESK
inline QString GetErrMsg_E017() { return messages::text(17); }
inline QString GetErrMsg_E018() { return messages::text(18); }
inline QString GetErrMsg_E019() { return messages::text(19); }
inline QString GetErrMsg_E022() { return messages::text(22); }
inline QString GetErrMsg_E023() { return messages::text(23); }
inline QString GetErrMsg_E024() { return messages::text(24); }
inline QString GetErrMsg_E038() { return messages::text(38); }
inline QString GetErrMsg_E039() { return messages::text(39); }
inline QString GetErrMsg_E040() { return messages::text(40); }
// CONSTANT
inline QString GetErrMsg_E050() { return messages::text(50); }
// CONTACT
inline QString GetErrMsg_E051() { return messages::text(51); }
// FormDesign
inline QString GetErrMsg_E052() { return messages::text(52); }
inline QString GetErrMsg_E053() { return messages::text(53); }
inline QString GetErrMsg_E054() { return messages::text(54); }
inline QString GetErrMsg_E055() { return messages::text(55); }
inline QString GetErrMsg_E056() { return messages::text(56); }
inline QString GetErrMsg_E057() { return messages::text(57); }
// LibIK5
inline QString GetErrMsg_E059() { return messages::text(59); }
inline QString GetErrMsg_E060() { return messages::text(60); }
inline QString GetErrMsg_E061() { return messages::text(61); }
inline QString GetErrMsg_E062() { return messages::text(62); }
inline QString GetErrMsg_E063() { return messages::text(63); }
inline QString GetErrMsg_E064() { return messages::text(64); }
inline QString GetErrMsg_E065() { return messages::text(65); }
inline QString GetErrMsg_E066() { return messages::text(66); }
inline QString GetErrMsg_E067() { return messages::text(67); }
inline QString GetErrMsg_E068() { return messages::text(68); }
inline QString GetErrMsg_E069() { return messages::text(69); }
inline QString GetErrMsg_E070() { return messages::text(70); }
inline QString GetErrMsg_E071() { return messages::text(71); }
inline QString GetErrMsg_E072() { return messages::text(72); }
inline QString GetErrMsg_E073() { return messages::text(73); }
inline QString GetErrMsg_E074() { return messages::text(74); }
inline QString GetErrMsg_E075() { return messages::text(75); }
inline QString GetErrMsg_E076() { return messages::text(76); }
// LibPrint
inline QString GetErrMsg_E077() { return messages::text(77); }
// FileGets2
inline QString GetErrMsg_E079() { return messages::text(79); }
inline QString GetErrMsg_E080() { return messages::text(80); }
// FrmFileGets2
inline QString GetErrMsg_E201() { return messages::text(201); }
inline QString GetErrMsg_E202() { return messages::text(202); }
inline QString GetErrMsg_E203() { return messages::text(203); }
inline QString GetErrMsg_E204() { return messages::text(204); }
// GetDir
inline QString GetErrMsg_E081() { return messages::text(81); }
inline QString GetErrMsg_E082() { return messages::text(82); }
inline QString GetErrMsg_E083() { return messages::text(83); }
inline QString GetErrMsg_E084() { return messages::text(84); }
inline QString GetErrMsg_E085() { return messages::text(85); }
// MisinmeFileGet
inline QString GetErrMsg_E086() { return messages::text(86); }
inline QString GetErrMsg_E087() { return messages::text(87); }
inline QString GetErrMsg_E088() { return messages::text(88); }
// FrmVelmora
inline QString GetErrMsg_E089() { return messages::text(89); }
inline QString GetErrMsg_E090() { return messages::text(90); }
inline QString GetErrMsg_E091() { return messages::text(91); }
inline QString GetErrMsg_E092() { return messages::text(92); }
inline QString GetErrMsg_E093() { return messages::text(93); }
inline QString GetErrMsg_E094() { return messages::text(94); }
inline QString GetErrMsg_E095() { return messages::text(95); }
inline QString GetErrMsg_E096() { return messages::text(96); }
inline QString GetErrMsg_E097() { return messages::text(97); }
inline QString GetErrMsg_E098() { return messages::text(98); }
inline QString GetErrMsg_E099() { return messages::text(99); }
inline QString GetErrMsg_E100() { return messages::text(100); }
inline QString GetErrMsg_E101() { return messages::text(101); }
inline QString GetErrMsg_E102() { return messages::text(102); }
inline QString GetErrMsg_E103() { return messages::text(103); }
inline QString GetErrMsg_E104() { return messages::text(104); }
inline QString GetErrMsg_E105() { return messages::text(105); }
inline QString GetErrMsg_E106() { return messages::text(106); }
inline QString GetErrMsg_E107() { return messages::text(107); }
// Common
inline QString GetErrMsg_E110() { return messages::text(110); }
inline QString GetErrMsg_E111() { return messages::text(111); }
inline QString GetErrMsg_E112() { return messages::text(112); }
inline QString GetErrMsg_E113() { return messages::text(113); }
inline QString GetErrMsg_E114() { return messages::text(114); }
inline QString GetErrMsg_E115() { return messages::text(115); }
inline QString GetErrMsg_E116() { return messages::text(116); }

// ---- Builders that join several codes. A file name is framed by "[" and "]" without blanks. ----
// E003, double break, E004, "[", file name, "]", E005 (a file on a medium that is not inserted).
QString BuildErrMsg_E003_E004_E005(const QString& fileName);
// E003, double break, medium kind text, "[", medium label, "]", E006.
QString BuildErrMsg_E003_E006(const QString& mediumKind, const QString& mediumLabel);
// E007, double break, E008.
QString BuildErrMsg_E007_E008();
// E011, double break, E004, "[", file name, "]", double break, E008.
QString BuildErrMsg_E011_E004_E008(const QString& fileName);
// E013, break, E014, double break, E004, "[", file name, "]", double break, E008.
QString BuildErrMsg_E013_E014_E004_E008(const QString& fileName);
// E015, double break, E004, "[", file name, "]".
QString BuildErrMsg_E015_E004(const QString& fileName);
// E017, double break, E018: no printer can be selected at start-up.
QString BuildErrMsg_E017_E018();
// E084, break, E085.
QString BuildErrMsg_E084_E085();

// ---- Builders of one code: the code's text unchanged. ----
inline QString BuildErrMsg_E009() { return GetErrMsg_E009(); }
inline QString BuildErrMsg_E010() { return GetErrMsg_E010(); }
inline QString BuildErrMsg_E019() { return GetErrMsg_E019(); }
inline QString BuildErrMsg_E022() { return GetErrMsg_E022(); }
inline QString BuildErrMsg_E023() { return GetErrMsg_E023(); }
inline QString BuildErrMsg_E024() { return GetErrMsg_E024(); }
inline QString BuildErrMsg_E038() { return GetErrMsg_E038(); }
inline QString BuildErrMsg_E039() { return GetErrMsg_E039(); }
inline QString BuildErrMsg_E040() { return GetErrMsg_E040(); }
inline QString BuildErrMsg_E050() { return GetErrMsg_E050(); }
inline QString BuildErrMsg_E051() { return GetErrMsg_E051(); }
inline QString BuildErrMsg_E052() { return GetErrMsg_E052(); }
inline QString BuildErrMsg_E053() { return GetErrMsg_E053(); }
inline QString BuildErrMsg_E054() { return GetErrMsg_E054(); }
inline QString BuildErrMsg_E055() { return GetErrMsg_E055(); }
inline QString BuildErrMsg_E056() { return GetErrMsg_E056(); }
inline QString BuildErrMsg_E057() { return GetErrMsg_E057(); }
inline QString BuildErrMsg_E059() { return GetErrMsg_E059(); }
inline QString BuildErrMsg_E060() { return GetErrMsg_E060(); }
inline QString BuildErrMsg_E061() { return GetErrMsg_E061(); }
inline QString BuildErrMsg_E062() { return GetErrMsg_E062(); }
inline QString BuildErrMsg_E063() { return GetErrMsg_E063(); }
inline QString BuildErrMsg_E064() { return GetErrMsg_E064(); }
inline QString BuildErrMsg_E065() { return GetErrMsg_E065(); }
inline QString BuildErrMsg_E066() { return GetErrMsg_E066(); }
inline QString BuildErrMsg_E067() { return GetErrMsg_E067(); }
inline QString BuildErrMsg_E068() { return GetErrMsg_E068(); }
inline QString BuildErrMsg_E069() { return GetErrMsg_E069(); }
inline QString BuildErrMsg_E070() { return GetErrMsg_E070(); }
inline QString BuildErrMsg_E071() { return GetErrMsg_E071(); }
inline QString BuildErrMsg_E072() { return GetErrMsg_E072(); }
inline QString BuildErrMsg_E073() { return GetErrMsg_E073(); }
inline QString BuildErrMsg_E074() { return GetErrMsg_E074(); }
inline QString BuildErrMsg_E075() { return GetErrMsg_E075(); }
inline QString BuildErrMsg_E076() { return GetErrMsg_E076(); }
inline QString BuildErrMsg_E077() { return GetErrMsg_E077(); }
inline QString BuildErrMsg_E079() { return GetErrMsg_E079(); }
inline QString BuildErrMsg_E080() { return GetErrMsg_E080(); }
inline QString BuildErrMsg_E081() { return GetErrMsg_E081(); }
inline QString BuildErrMsg_E082() { return GetErrMsg_E082(); }
inline QString BuildErrMsg_E083() { return GetErrMsg_E083(); }
inline QString BuildErrMsg_E086() { return GetErrMsg_E086(); }
inline QString BuildErrMsg_E087() { return GetErrMsg_E087(); }
inline QString BuildErrMsg_E088() { return GetErrMsg_E088(); }
inline QString BuildErrMsg_E089() { return GetErrMsg_E089(); }
inline QString BuildErrMsg_E090() { return GetErrMsg_E090(); }
inline QString BuildErrMsg_E091() { return GetErrMsg_E091(); }
inline QString BuildErrMsg_E092() { return GetErrMsg_E092(); }
inline QString BuildErrMsg_E093() { return GetErrMsg_E093(); }
inline QString BuildErrMsg_E094() { return GetErrMsg_E094(); }
inline QString BuildErrMsg_E095() { return GetErrMsg_E095(); }
inline QString BuildErrMsg_E096() { return GetErrMsg_E096(); }
inline QString BuildErrMsg_E097() { return GetErrMsg_E097(); }
inline QString BuildErrMsg_E098() { return GetErrMsg_E098(); }
inline QString BuildErrMsg_E099() { return GetErrMsg_E099(); }
inline QString BuildErrMsg_E100() { return GetErrMsg_E100(); }
inline QString BuildErrMsg_E101() { return GetErrMsg_E101(); }
inline QString BuildErrMsg_E102() { return GetErrMsg_E102(); }
inline QString BuildErrMsg_E103() { return GetErrMsg_E103(); }
inline QString BuildErrMsg_E104() { return GetErrMsg_E104(); }
inline QString BuildErrMsg_E105() { return GetErrMsg_E105(); }
inline QString BuildErrMsg_E106() { return GetErrMsg_E106(); }
inline QString BuildErrMsg_E107() { return GetErrMsg_E107(); }
inline QString BuildErrMsg_E110() { return GetErrMsg_E110(); }
inline QString BuildErrMsg_E111() { return GetErrMsg_E111(); }
inline QString BuildErrMsg_E112() { return GetErrMsg_E112(); }
inline QString BuildErrMsg_E113() { return GetErrMsg_E113(); }
inline QString BuildErrMsg_E114() { return GetErrMsg_E114(); }
inline QString BuildErrMsg_E115() { return GetErrMsg_E115(); }
inline QString BuildErrMsg_E116() { return GetErrMsg_E116(); }

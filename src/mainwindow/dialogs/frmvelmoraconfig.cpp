/*
 * Builds a fixed-size, six-tab settings dialog entirely in code and binds each control to a stored
 * setting. Every control is created with an object name, and later code finds it again by that
 * name. The names also form the keys for captions and hints, and they decide which widgets are
 * enabled together. Colours live in a dynamic property on each swatch shape or letter-A button
 * rather than in a member. On each non-spontaneous show, captions are loaded first and stored
 * values second; when the tab changes, the controls shared by two tabs are moved onto the visible
 * one. ConfigSet runs the dialog modally, writes every control back when it closes without cancel,
 * and then refreshes the main window from the stored values.
 */
#include "mainwindow/dialogs/frmvelmoraconfig.h"
#include "browse/exifdisplay.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "common/files.h"
#include "common/messages.h"
#include "common/settings.h"
#include "exif/exifdatetime.h"
#include "exif/exiftypes.h"
#include "layout/page/designstate.h"
#include "layout/editing/moveresize.h"
#include "mainwindow/window/captions.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/numedit.h"
#include "platform/uiservices.h"
#include "platform/vclmath.h"

namespace {

// Section of the caption file that holds this dialog's captions and hints; the OK and Cancel texts
// come from the ALL section instead.
const QString kSection = QStringLiteral("FrmVelmoraConfig");
// Dynamic property where each swatch shape and letter-A button keeps its colour as a uint; colorOf
// reads only this property, so the palette and style sheet are display alone.
const char* const kColorProperty = "tcolor";
// Widths in the order of the CBoxLineWidth items; paintLineWidthItems indexes this array by item
// index, so the list must never have more than these six items.
const int kLineWidths[6] = {1, 3, 5, 9, 13, 17};
// Offered sizes for the editable font-size box; a typed size outside this list is still stored if
// it parses as a positive whole number.
const char* const kFontSizes[] = {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};

// The caption of a multi-image or photo height: the store gives a text, the control a whole number.
int heightFromText(const QString& text)
{
    // The text is trimmed and read as a double, then rounded with vcl::roundInt; text that does
    // not parse (letters, or nothing) yields 10.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);   // QString::toDouble reads "." whatever the locale
    return ok ? vcl::roundInt(v) : 10;
}

// The shape has autoFillBackground set in swatch, so the Window colour of its palette is what
// shows; the property keeps the exact value for colorOf.
void paintSwatch(QWidget* shape, TColor c)
{
    QPalette p = shape->palette();
    p.setColor(QPalette::Window, c.toQColor());
    shape->setPalette(p);
    shape->setProperty(kColorProperty, static_cast<uint>(c.value));
}

// The colour shows as the colour of the bold letter, set through a style sheet with the #rrggbb
// name; the property again keeps the value colorOf returns.
void paintLetterA(QToolButton* button, TColor c)
{
    button->setProperty(kColorProperty, static_cast<uint>(c.value));
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-weight: bold; }").arg(c.toQColor().name()));
}

} // namespace

// Geometry is absolute throughout; object names matter more than types, because captions, hints,
// enabling and colour access all look controls up by name.
TFrmVelmoraConfig::TFrmVelmoraConfig(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmVelmoraConfig"));
    setModal(true);
    setFixedSize(720, 372);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(8, 8, 704, 316);
    // This order fixes the tab indexes 0 to 5 used by page() and by the move table in
    // PageControl1Change; each sheet name plus "_Caption" is also the key of its tab text.
    const char* const sheets[] = {"TSheetMlImage", "TSheetContact", "TSheetPhoto", "TSheetCalendar", "TSheetExif", "TSheetLabel"};
    for (const char* s : sheets) {
        auto* w = new QWidget;
        w->setObjectName(QLatin1String(s));
        // Tabs start with no text; SetCaptionHintTo_FrmKvConfig fills them on show.
        PageControl1->addTab(w, QString());
    }

    // ---- [0] multi-image frame
    QWidget* p0 = page(0);
    QWidget* g = group(p0, QStringLiteral("GBoxMlKoma"), 8, 8, 220, 96);
    label(g, QStringLiteral("LblKomaSuu"), 10, 28, 110);
    // The hintKey property replaces the default "<name>_Hint" key when hints are applied, so a
    // number field takes its hint from an Edt key.
    spin(g, QStringLiteral("UpDwnMlImageKomaSuuV"), 1, 20, 130, 26)->setProperty("hintKey", "EdtMlImageKomaSuuV_Hint");
    label(g, QStringLiteral("LblKomaRetu"), 10, 60, 110);
    spin(g, QStringLiteral("UpDwnMlImageKomaSuuH"), 1, 20, 130, 58)->setProperty("hintKey", "EdtMlImageKomaSuuH_Hint");
    g = group(p0, QStringLiteral("GBoxMlKousi"), 236, 8, 220, 96);
    check(g, QStringLiteral("CBoxMlImageKousi"), 10, 26);
    label(g, QStringLiteral("LblKousiColor"), 10, 60, 90);
    swatch(g, QStringLiteral("PnlMlImageKousiColor"), QStringLiteral("ShpMlImageKousiColor"), QStringLiteral("SBtnMlImageKousiColor"), 110, 58);
    g = group(p0, QStringLiteral("GBoxMlWaku"), 464, 8, 220, 96);
    check(g, QStringLiteral("CBoxMlImageWaku"), 10, 26);
    label(g, QStringLiteral("LblWakuColor"), 10, 60, 90);
    swatch(g, QStringLiteral("PnlMlImageWakuColor"), QStringLiteral("ShpMlImageWakuColor"), QStringLiteral("SBtnMlImageWakuColor"), 110, 58);
    g = group(p0, QStringLiteral("GBoxMlTitle"), 8, 112, 220, 96);
    check(g, QStringLiteral("CBoxMlImageTitle"), 10, 26);
    label(g, QStringLiteral("LblTitle_H"), 10, 60, 140);
    spin(g, QStringLiteral("UpDownMlImageTitleH"), 3, 100, 152, 58)->setProperty("hintKey", "EdtMlImageTitleH_Hint");
    g = group(p0, QStringLiteral("GBoxMlCaption"), 236, 112, 236, 96);
    check(g, QStringLiteral("CBoxMlImageCaption"), 10, 26);
    label(g, QStringLiteral("LblCaption_H"), 8, 60, 160);
    spin(g, QStringLiteral("UpDownMlImageCaptionH"), 3, 100, 170, 58)->setProperty("hintKey", "EdtMlImageCaptionH_Hint");
    // Shared by tabs 0 and 2: the check box carries the caption, the label only the hint.
    check(p0, QStringLiteral("CBoxCaptionLabel"), 472, 140, 220);
    // Width 0 makes label() hide this label; PageControl1Change moves it together with the check
    // box and keeps it hidden.
    label(p0, QStringLiteral("LblCaptionLabel"), 464, 140, 0);

    // ---- [1] contact sheet
    QWidget* p1 = page(1);
    label(p1, QStringLiteral("LblBaseColor"), 16, 20, 140);
    swatch(p1, QStringLiteral("PnlContactBaseColor"), QStringLiteral("ShpContactBaseColor"), QStringLiteral("SBtnContactBaseColor"), 160, 18);
    label(p1, QStringLiteral("LblContactWakuColor"), 16, 52, 140);
    swatch(p1, QStringLiteral("PnlContactKomaWakuColor"), QStringLiteral("ShpContactKomaWakuColor"), QStringLiteral("SBtnContactKomaWakuColor"), 160, 50);
    g = group(p1, QStringLiteral("GBoxKoma"), 8, 88, 260, 96);
    label(g, QStringLiteral("LblContactKomasuu"), 10, 28, 110);
    spin(g, QStringLiteral("UpDwnContactKomaSuu"), 1, 20, 140, 26)->setProperty("hintKey", "EdtContactKomaSuu_Hint");
    label(g, QStringLiteral("LblContactKomaColor"), 10, 60, 120);
    swatch(g, QStringLiteral("PnlContactKomaColor"), QStringLiteral("ShpContactKomaColor"), QStringLiteral("SBtnContactKomaColor"), 140, 58);
    g = group(p1, QStringLiteral("GBoxFilm"), 280, 8, 404, 130);
    label(g, QStringLiteral("LblContactFilmName"), 10, 28, 110);
    auto* film = new QLineEdit(g);
    film->setObjectName(QStringLiteral("EdtContactFilmName"));
    // Fifteen characters matches the left(15) applied when the name is read and written.
    film->setMaxLength(15);
    film->setGeometry(130, 24, 200, 24);
    label(g, QStringLiteral("LblContactFontName"), 10, 60, 110);
    fontBox(g, QStringLiteral("CBoxContactFontName"), 130, 56);
    label(g, QStringLiteral("LblContactFontColor"), 10, 94, 110);
    fontColor(g, QStringLiteral("SBtnContactFontColor2"), QStringLiteral("SBtnContactFontColor"), 130, 90);
    check(p1, QStringLiteral("CBoxRotateMode"), 280, 150, 380);
    // Hidden companion label; the rotate-mode hint is applied to it as well as to the check box.
    label(p1, QStringLiteral("LblRotateMode"), 272, 150, 0);

    // ---- [2] photo frame
    QWidget* p2 = page(2);
    g = group(p2, QStringLiteral("GBoxPhotoFuchi"), 8, 8, 300, 130);
    check(g, QStringLiteral("CBoxPhotoFuchi"), 10, 26);
    label(g, QStringLiteral("LblPhotoFuchi_W"), 10, 60, 130);
    spin(g, QStringLiteral("UpDwnPhotoFuchiWidth"), 1, 20, 150, 58)->setProperty("hintKey", "EdtPhotoFuchiWidth_Hint");
    label(g, QStringLiteral("LblPhotoFuchiColor"), 10, 94, 130);
    swatch(g, QStringLiteral("PnlPhotoFuchiColor"), QStringLiteral("ShpPhotoFuchiColor"), QStringLiteral("SBtnPhotoFuchiColor"), 150, 92);
    g = group(p2, QStringLiteral("GBoxPhotoCaption"), 8, 146, 300, 96);
    check(g, QStringLiteral("CBoxPhotoCaption"), 10, 26);
    label(g, QStringLiteral("LblPhotoCaption_H"), 10, 60, 158);
    spin(g, QStringLiteral("UDwnPhotoCaptionH"), 3, 100, 170, 58)->setProperty("hintKey", "EdtPhotoCaptionH_Hint");

    // ---- [3] calendar
    QWidget* p3 = page(3);
    // Group height grows 26 per button from 34, so two buttons give 86 and three give 112; buttons
    // sit at y 24, 50, 76. A QButtonGroup is exclusive by default, so at most one button per group
    // is checked.
    auto radios = [&](const QString& box, const QStringList& names, int x, int y) {
        QWidget* gb = group(p3, box, x, y, 150, 34 + 26 * int(names.size()));
        auto* bg = new QButtonGroup(gb);
        int ry = 24;
        for (const QString& n : names) {
            auto* r = new QRadioButton(gb);
            r->setObjectName(n);
            r->setGeometry(12, ry, 130, 22);
            bg->addButton(r);
            ry += 26;
        }
    };
    radios(QStringLiteral("GBoxType"), {QStringLiteral("GBoxType1"), QStringLiteral("GBoxType2")}, 8, 8);
    radios(QStringLiteral("GBoxWeek"), {QStringLiteral("GBoxWeek1"), QStringLiteral("GBoxWeek2")}, 8, 102);
    radios(QStringLiteral("GBoxWakuType"), {QStringLiteral("GBoxWakuType1"), QStringLiteral("GBoxWakuType2"), QStringLiteral("GBoxWakuType3")}, 166, 8);
    struct FontRow { const char* label; const char* box; const char* shape; const char* button; };
    const FontRow fontRows[] = {{"LblYear", "CBoxYFontName", "ShapeYear", "SBtnYear"},
                                {"LblMonth", "CBoxMFontName", "ShapeMonth", "SBtnMonth"},
                                {"LblDay", "CBoxDFontName", "ShapeDay", "SBtnDay"}};
    // Rows are placed at y 16, 52 and 88, each 36 apart.
    int fy = 16;
    for (const FontRow& r : fontRows) {
        label(p3, QLatin1String(r.label), 330, fy + 4, 30);
        fontBox(p3, QLatin1String(r.box), 360, fy);
        // The panel name is "Pnl" plus the shape name, for example PnlShapeYear; swatch records it
        // as the hint key shared with the shape and the button.
        swatch(p3, QStringLiteral("Pnl") + QLatin1String(r.shape), QLatin1String(r.shape), QLatin1String(r.button), 590, fy + 2);
        fy += 36;
    }
    // Reuses FontRow with no font box; the loop below never reads that field.
    const FontRow colourRows[] = {{"LblSyukusaijitu", nullptr, "ShapeHoliday", "SBtnHoliday"},
                                  {"LblKinenbi", nullptr, "ShapeKinenbi", "SBtnKinenbi"},
                                  {"LblSunday", nullptr, "ShapeSun", "SBtnSun"},
                                  {"LblSaturday", nullptr, "ShapeSat", "SBtnSat"}};
    // The four colour columns start at x 330, 420, 510 and 600.
    int cx = 330;
    for (const FontRow& r : colourRows) {
        label(p3, QLatin1String(r.label), cx, 136, 80);
        swatch(p3, QStringLiteral("Pnl") + QLatin1String(r.shape), QLatin1String(r.shape), QLatin1String(r.button), cx, 160);
        cx += 90;
    }
    // The day colour is the colour of the weekdays.
    label(p3, QStringLiteral("LblWeekDay"), 650, fy - 36 + 4, 40);

    // ---- [4] Exif labels
    QWidget* p4 = page(4);
    check(p4, QStringLiteral("CBoxExifTitle"), 16, 12, 220);
    check(p4, QStringLiteral("CBoxExifFileNM"), 16, 40, 300);
    g = group(p4, QStringLiteral("GBoxKeisiki"), 8, 72, 320, 96);
    label(g, QStringLiteral("LblExifDay"), 10, 30, 60);
    auto* df = new QComboBox(g);
    df->setObjectName(QStringLiteral("CBoxExifDateFormat"));
    df->setGeometry(80, 26, 220, 24);
    label(g, QStringLiteral("LblExifTime"), 10, 62, 60);
    auto* tf = new QComboBox(g);
    tf->setObjectName(QStringLiteral("CBoxExifTimeFormat"));
    tf->setGeometry(80, 58, 220, 24);
    QWidget* gf = group(p4, QStringLiteral("GBoxExifFont"), 336, 72, 352, 200);
    g = group(gf, QStringLiteral("GBoxExifTitle"), 8, 22, 164, 170);
    label(g, QStringLiteral("LblExifFontColor"), 8, 28, 70);
    fontColor(g, QStringLiteral("SBtnExifFontColor2"), QStringLiteral("SBtnExifFontColor"), 84, 24);
    label(g, QStringLiteral("LblExifBackColor"), 8, 64, 70);
    swatch(g, QStringLiteral("PnlExifLabelBackColor"), QStringLiteral("ShpExifLabelBackColor"), QStringLiteral("SBtnExifLabelBackColor"), 84, 62);
    check(g, QStringLiteral("CBoxExifTransparent"), 8, 100, 150);
    g = group(gf, QStringLiteral("GExifKoumokuBox"), 180, 22, 164, 170);
    label(g, QStringLiteral("LblExifFontColorEx2"), 8, 28, 70);
    label(g, QStringLiteral("LblExifBackColorEx2"), 8, 64, 70);
    fontColor(g, QStringLiteral("SBtnExifFontColor2Ex2"), QStringLiteral("SBtnExifFontColorEX2"), 84, 24);
    swatch(g, QStringLiteral("PnlExifLabelBackColorEx2"), QStringLiteral("ShpExifLabelBackColorEx2"), QStringLiteral("SBtnExifLabelBackColorEx2"), 84, 62);
    check(g, QStringLiteral("CBoxExifTransparentEx2"), 8, 100, 150);
    // Shared by tabs 4 and 5.
    check(p4, QStringLiteral("CBoxExifULine"), 16, 190, 200);
    label(p4, QStringLiteral("LblCBoxExifULine"), 8, 190, 0);
    label(p4, QStringLiteral("LblExifUnderLineColor"), 16, 222, 90);
    // The button name spells EXif; updateDependents and the move table use the same spelling, and
    // any lookup must match it exactly.
    swatch(p4, QStringLiteral("PnlExifLineColor"), QStringLiteral("ShpExifLineColor"), QStringLiteral("SBtnEXifLineColor"), 110, 220);

    // ---- [5] text labels, panels, lines, paper
    QWidget* p5 = page(5);
    g = group(p5, QStringLiteral("GBoxTextFont"), 8, 8, 420, 270);
    label(g, QStringLiteral("LblTextFontName"), 10, 30, 70);
    fontBox(g, QStringLiteral("CBoxFontName"), 84, 26);
    label(g, QStringLiteral("LblTextFoneSize"), 10, 62, 70);
    auto* fs = new QComboBox(g);
    fs->setObjectName(QStringLiteral("CBoxFontSize"));
    // Editable so that a size not in the list can be typed; WriteParam parses the text.
    fs->setEditable(true);
    fs->setGeometry(84, 58, 80, 24);
    for (const char* s : kFontSizes)
        fs->addItem(QLatin1String(s));
    QWidget* gi = group(g, QStringLiteral("GBoxFontIchi"), 180, 50, 230, 60);
    int bx = 8;
    // Six checkable buttons in one row, three for horizontal alignment and three for vertical
    // layout.
    for (const char* n : {"SBtnAlLeft", "SBtnAlCenter", "SBtnAlRight", "SBtnTlTop", "SBtntlCenter", "SBtntlBottom"}) {
        auto* b = new QToolButton(gi);
        b->setObjectName(QLatin1String(n));
        b->setCheckable(true);
        b->setGeometry(bx, 24, 30, 26);
        // x runs 8, 42, 76, then the extra 10 after 76 gives 120, 154, 188, which leaves a wider
        // gap between the alignment trio and the layout trio.
        bx += 34 + (bx == 76 ? 10 : 0);
    }
    const QStringList alNames = {QStringLiteral("SBtnAlLeft"), QStringLiteral("SBtnAlCenter"), QStringLiteral("SBtnAlRight")};
    const QStringList tlNames = {QStringLiteral("SBtnTlTop"), QStringLiteral("SBtntlCenter"), QStringLiteral("SBtntlBottom")};
    const QString glyphs[] = {QStringLiteral("≡←"), QStringLiteral("≡"), QStringLiteral("→≡"), QStringLiteral("↑"), QStringLiteral("↕"), QStringLiteral("↓")};
    for (int i = 0; i < 3; ++i) {
        ctl<QToolButton>(alNames[i])->setText(glyphs[i]);
        ctl<QToolButton>(tlNames[i])->setText(glyphs[3 + i]);
    }
    // Each trio gets a non-exclusive group plus the lambda below; an exclusive group would not let
    // the pressed button be released, and a group with none pressed has a meaning in WriteParam.
    for (const QStringList* names : {&alNames, &tlNames}) {
        auto* bg = new QButtonGroup(gi);
        bg->setExclusive(false);
        for (const QString& n : *names)
            bg->addButton(ctl<QToolButton>(n));
        // One of a group pressed at a time; a group may also stand with none pressed.
        connect(bg, &QButtonGroup::buttonToggled, this, [bg](QAbstractButton* b, bool on) {
            // A release changes nothing, so unchecking the other buttons here does not cascade.
            if (!on)
                return;
            for (QAbstractButton* o : bg->buttons())
                if (o != b)
                    o->setChecked(false);
        });
    }
    label(g, QStringLiteral("LblTextFontColor"), 10, 130, 90);
    fontColor(g, QStringLiteral("SBtnFontColor2"), QStringLiteral("SBtnFontColor"), 104, 126);
    label(g, QStringLiteral("LblTextBackColor"), 10, 166, 90);
    swatch(g, QStringLiteral("PnlLabelBackColor"), QStringLiteral("ShpLabelBackColor"), QStringLiteral("SBtnLabelBackColor"), 104, 164);
    check(g, QStringLiteral("CBoxTransparent"), 10, 200, 200);
    label(p5, QStringLiteral("LblPanelColor"), 444, 16, 100);
    swatch(p5, QStringLiteral("PnlBackColor"), QStringLiteral("ShpPanelColor"), QStringLiteral("SBtnPanelColor"), 560, 14);
    g = group(p5, QStringLiteral("GBoxLine"), 436, 50, 252, 100);
    label(g, QStringLiteral("LblLineColor"), 10, 30, 90);
    swatch(g, QStringLiteral("PnlLineColor"), QStringLiteral("ShpLineColor"), QStringLiteral("SBtnLineColor"), 110, 28);
    label(g, QStringLiteral("LblLine_W"), 10, 64, 90);
    auto* lw = new QComboBox(g);
    lw->setObjectName(QStringLiteral("CBoxLineWidth"));
    lw->setGeometry(110, 60, 130, 26);
    // Only the number text is set here; paintLineWidthItems adds each item's bar as its icon.
    for (const char* t : {"  1：", "  3：", "  5：", "  9：", " 13：", " 17："})
        lw->addItem(QString::fromUtf8(t));
    label(p5, QStringLiteral("LblYousiColor"), 444, 166, 120);
    swatch(p5, QStringLiteral("PnlPaperBackColor"), QStringLiteral("ShpPaperBackColor"), QStringLiteral("SBtnPaperBackColor"), 570, 164);
    auto* def = new QPushButton(p5);
    def->setObjectName(QStringLiteral("PnlPaperColorSetDef"));
    def->setGeometry(570, 198, 110, 26);
    // Goes through setColorOf so that both the property and the palette change; nothing reaches
    // the store until the dialog finishes with CancelFlg at 0.
    connect(def, &QPushButton::clicked, this, [this] { setColorOf(QStringLiteral("ShpPaperBackColor"), TColor(0xA0F3F3)); });

    // ---- OK / Cancel
    auto* ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("PnlOK"));
    ok->setGeometry(520, 334, 90, 28);
    ok->setDefault(true);
    auto* cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("PnlCancel"));
    cancel->setGeometry(620, 334, 90, 28);
    // CancelFlg is what ConfigSet's finished handler checks to decide whether to write the
    // settings.
    connect(ok, &QPushButton::clicked, this, [this] { CancelFlg = 0; m_closing = true; accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { CancelFlg = 1; m_closing = true; reject(); });

    // Dependent enabling.
    for (const char* n : {"CBoxMlImageKousi", "CBoxMlImageWaku", "CBoxMlImageTitle", "CBoxMlImageCaption", "CBoxPhotoFuchi",
                          "CBoxPhotoCaption", "CBoxExifULine"})
        connect(ctl<QCheckBox>(QLatin1String(n)), &QCheckBox::toggled, this, [this] { updateDependents(); });
    connect(ctl<QCheckBox>(QStringLiteral("CBoxRotateMode")), &QCheckBox::toggled, this, [this] { FrmKvConfig_CBoxRotateMode_Change(); });
    // setCurrentIndex(0) emits nothing while 0 is already current, so the direct call is what
    // moves the shared caption-label controls to their tab-0 place.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrmVelmoraConfig::PageControl1Change);
    PageControl1->setCurrentIndex(0);
    PageControl1Change(0);
}

// Index in the sheet order above.
QWidget* TFrmVelmoraConfig::page(int index) const { return PageControl1->widget(index); }

// Every number field gets the same 60x24 size and the same three NumUpDownEdit flags; only its
// range and position differ.
NumUpDownEdit* TFrmVelmoraConfig::spin(QWidget* parent, const QString& name, int min, int max, int x, int y)
{
    auto* s = new NumUpDownEdit(parent);
    s->setObjectName(name);
    s->setRange(min, max);
    s->dotBeeps = true;
    s->checkBeeps = true;
    s->exitFillsEmpty = false;
    s->setGeometry(x, y, 60, 24);
    return s;
}

// Fixed height of 22; the caller picks the width.
QCheckBox* TFrmVelmoraConfig::check(QWidget* parent, const QString& name, int x, int y, int w)
{
    auto* c = new QCheckBox(parent);
    c->setObjectName(name);
    c->setGeometry(x, y, w, 22);
    return c;
}

// A width of 0 creates the label hidden; such labels serve as extra hint or caption holders for
// shared check boxes.
QLabel* TFrmVelmoraConfig::label(QWidget* parent, const QString& name, int x, int y, int w)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, 20);
    if (w == 0)
        l->hide();
    return l;
}

// Returned as QWidget, but it is a QGroupBox; SetCaptionHintTo_FrmKvConfig casts it back in order
// to set the title.
QWidget* TFrmVelmoraConfig::group(QWidget* parent, const QString& name, int x, int y, int w, int h)
{
    auto* gb = new QGroupBox(parent);
    gb->setObjectName(name);
    gb->setGeometry(x, y, w, h);
    return gb;
}

// A sunken 28x22 panel holds a 22x16 shape inset by 3 px, and the "…" button stands 30 px to the
// right; the shape's name is the colour key. m_hintOwner maps the panel name to the shape and
// button names, joined by a newline, so the panel's hint can later reach both.
void TFrmVelmoraConfig::swatch(QWidget* parent, const QString& panelName, const QString& shapeName, const QString& buttonName, int x, int y)
{
    auto* pnl = new QFrame(parent);
    pnl->setObjectName(panelName);
    pnl->setFrameShape(QFrame::Panel);
    pnl->setFrameShadow(QFrame::Sunken);
    pnl->setGeometry(x, y, 28, 22);
    auto* shp = new QFrame(pnl);
    shp->setObjectName(shapeName);
    shp->setAutoFillBackground(true);
    shp->setGeometry(3, 3, 22, 16);
    auto* b = new QToolButton(parent);
    b->setObjectName(buttonName);
    b->setText(QStringLiteral("…"));
    b->setGeometry(x + 30, y - 1, 24, 24);
    connect(b, &QToolButton::clicked, this, [this, shapeName] { chooseColor(shapeName); });
    m_hintOwner.insert(panelName, shapeName + QLatin1Char('\n') + buttonName);
}

// Here the letter-A button itself carries the colour, so its name is the colour key; both buttons
// open the chooser. No m_hintOwner entry is made.
void TFrmVelmoraConfig::fontColor(QWidget* parent, const QString& aButton, const QString& button, int x, int y)
{
    auto* a = new QToolButton(parent);
    a->setObjectName(aButton);
    a->setText(QStringLiteral("A"));
    a->setGeometry(x, y, 28, 26);
    auto* b = new QToolButton(parent);
    b->setObjectName(button);
    b->setText(QStringLiteral("…"));
    b->setGeometry(x + 30, y + 1, 24, 24);
    connect(b, &QToolButton::clicked, this, [this, aButton] { chooseColor(aButton); });
    connect(a, &QToolButton::clicked, this, [this, aButton] { chooseColor(aButton); });
}

// Left empty; ReadParam fills it through FillFontComboBox.
QComboBox* TFrmVelmoraConfig::fontBox(QWidget* parent, const QString& name, int x, int y)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setGeometry(x, y, 220, 24);
    return c;
}

// An unknown name gives TColor(); a widget whose property was never set yields 0, because toUInt
// on an invalid QVariant gives 0.
TColor TFrmVelmoraConfig::colorOf(const QString& shapeName) const
{
    const QWidget* w = findChild<QWidget*>(shapeName);
    return w ? TColor(w->property(kColorProperty).toUInt()) : TColor();
}

// Unknown names are ignored.
void TFrmVelmoraConfig::setColorOf(const QString& shapeName, TColor c)
{
    QWidget* w = findChild<QWidget*>(shapeName);
    if (!w)
        return;
    // A tool button is painted as a letter A and any other widget as a swatch, so a colour key
    // that names a "…" button would be painted as a letter.
    if (auto* b = qobject_cast<QToolButton*>(w))
        paintLetterA(b, c);
    else
        paintSwatch(w, c);
    // The width icons are drawn in the line colour, so they are repainted whenever that colour
    // changes, including when ReadParam loads it.
    if (shapeName == QLatin1String("ShpLineColor"))
        paintLineWidthItems();
}

void TFrmVelmoraConfig::chooseColor(const QString& shapeName)
{
    // The chooser starts from the current colour; when it returns no colour, the control keeps the
    // one it had.
    if (const std::optional<TColor> c = ChooseColorWithCustomColors(colorOf(shapeName), this))
        setColorOf(shapeName, *c);
}

// The width list shows each width as a bar in the line colour at the design resolution.
void TFrmVelmoraConfig::paintLineWidthItems()
{
    auto* box = ctl<QComboBox>(QStringLiteral("CBoxLineWidth"));
    const DesignState& ds = designState();
    // A ppi or zoom that is not positive falls back to 96 and 100.
    const int ppi = ds.ScreenPpi > 0 ? ds.ScreenPpi : 96;
    const int zoom = ds.DesignZoom > 0 ? ds.DesignZoom : 100;
    // Design dpi is ppi × zoom / 100; for example 96 ppi at 150 % gives 144.
    const int dpi = vcl::roundInt(ppi * zoom / 100.0);
    const QColor colour = colorOf(QStringLiteral("ShpLineColor")).toQColor();
    box->setIconSize(QSize(64, 18));
    for (int i = 0; i < box->count(); ++i) {
        QPixmap pm(64, 18);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        // Bar thickness is width × dpi / 144 and at least 1 px; at dpi 144 it equals the width, so
        // 13 gives 13 px and 17 gives 17 px.
        const int px = std::max(1, vcl::roundInt(kLineWidths[i] * dpi / 144.0));
        // The bar is centred on row 9 of the 18 px pixmap and its height is capped at 18: width 13
        // at dpi 144 starts at 9 - 6 = 3 and is 13 high; width 17 starts at 1.
        p.fillRect(QRect(2, 9 - px / 2, 60, std::min(px, 18)), colour);
        p.end();
        box->setItemIcon(i, QIcon(pm));
    }
}

// Each gated control is enabled exactly when its check box is checked; names that are not found
// are skipped.
void TFrmVelmoraConfig::updateDependents()
{
    auto on = [this](const char* n) { return ctl<QCheckBox>(QLatin1String(n))->isChecked(); };
    auto enable = [this](std::initializer_list<const char*> names, bool e) {
        for (const char* n : names)
            if (QWidget* w = findChild<QWidget*>(QLatin1String(n)))
                w->setEnabled(e);
    };
    enable({"SBtnMlImageKousiColor", "PnlMlImageKousiColor", "ShpMlImageKousiColor"}, on("CBoxMlImageKousi"));
    enable({"SBtnMlImageWakuColor", "PnlMlImageWakuColor", "ShpMlImageWakuColor"}, on("CBoxMlImageWaku"));
    enable({"UpDownMlImageTitleH"}, on("CBoxMlImageTitle"));
    enable({"UpDownMlImageCaptionH"}, on("CBoxMlImageCaption"));
    enable({"UpDwnPhotoFuchiWidth", "PnlPhotoFuchiColor", "ShpPhotoFuchiColor", "SBtnPhotoFuchiColor"}, on("CBoxPhotoFuchi"));
    enable({"UDwnPhotoCaptionH"}, on("CBoxPhotoCaption"));
    enable({"SBtnEXifLineColor", "PnlExifLineColor", "ShpExifLineColor"}, on("CBoxExifULine"));
}

// Chooses between two hint keys by the check state, then applies that hint to both the check box
// and its hidden label; a failed caption read shows the E002 message but still applies whatever
// text came back.
void TFrmVelmoraConfig::FrmKvConfig_CBoxRotateMode_Change()
{
    const captions::CaptionFile ch;
    const bool on = ctl<QCheckBox>(QStringLiteral("CBoxRotateMode"))->isChecked();
    const QString hint = ch.read(kSection, on ? QStringLiteral("CBoxRotateMode_Hint") : QStringLiteral("CBoxRotateMode_Hint2"));
    captions::applyDialogHint(ctl<QCheckBox>(QStringLiteral("CBoxRotateMode")), hint);
    captions::applyDialogHint(ctl<QLabel>(QStringLiteral("LblRotateMode")), hint);
    if (!ch.ok())
        showError(ReadErrorMessage(QStringLiteral("ALLFORM"), QStringLiteral("E002")));
}

// Runs on each tab change. Tabs 1 and 3 have no entries, so the shared controls stay where they
// were last placed.
void TFrmVelmoraConfig::PageControl1Change(int index)
{
    struct Move { int tab; const char* control; const char* parent; int x, y; };
    // Where the shared controls stand on each tab that shows them.
    static const Move moves[] = {
        {0, "CBoxCaptionLabel", "TSheetMlImage", 244, 216}, {0, "LblCaptionLabel", "TSheetMlImage", 236, 216},
        {2, "CBoxCaptionLabel", "TSheetPhoto", 324, 20}, {2, "LblCaptionLabel", "TSheetPhoto", 316, 20},
        {4, "CBoxExifULine", "TSheetExif", 16, 190}, {4, "LblCBoxExifULine", "TSheetExif", 8, 190},
        {4, "LblExifUnderLineColor", "TSheetExif", 16, 222}, {4, "PnlExifLineColor", "TSheetExif", 110, 220},
        {4, "SBtnEXifLineColor", "TSheetExif", 140, 219},
        {5, "CBoxExifULine", "GBoxTextFont", 10, 234}, {5, "LblCBoxExifULine", "GBoxTextFont", 4, 234},
        {5, "LblExifUnderLineColor", "GBoxTextFont", 214, 236}, {5, "PnlExifLineColor", "GBoxTextFont", 308, 234},
        {5, "SBtnEXifLineColor", "GBoxTextFont", 338, 233},
    };
    for (const Move& m : moves) {
        if (m.tab != index)
            continue;
        QWidget* w = findChild<QWidget*>(QLatin1String(m.control));
        QWidget* parent = findChild<QWidget*>(QLatin1String(m.parent));
        if (!w || !parent)
            continue;
        // setParent makes a widget invisible, so the hidden state is recorded first and restored
        // afterwards; labels created hidden stay hidden, and the others become visible again.
        const bool hidden = w->isHidden();
        w->setParent(parent);
        w->move(m.x, m.y);
        w->setVisible(!hidden);
    }
}

// Returns false after showing E002 when any read from the caption file failed; the texts are
// applied either way.
bool TFrmVelmoraConfig::SetCaptionHintTo_FrmKvConfig()
{
    const captions::CaptionFile ch;
    auto rd = [&](const QString& key) { return ch.read(kSection, key); };
    setWindowTitle(rd(QStringLiteral("Caption")));
    for (int i = 0; i < PageControl1->count(); ++i)
        PageControl1->setTabText(i, rd(PageControl1->widget(i)->objectName() + QStringLiteral("_Caption")));

    // Controls whose keys follow the naming convention.
    const QList<QWidget*> all = findChildren<QWidget*>();
    for (QWidget* w : all) {
        const QString n = w->objectName();
        // Unnamed widgets and Qt's internal qt_ children have no keys.
        if (n.isEmpty() || n.startsWith(QLatin1String("qt_")))
            continue;
        // The parts of a number field take no texts of their own: the field's hint is theirs.
        if (qobject_cast<NumUpDownEdit*>(w->parentWidget()))
            continue;
        if (n.startsWith(QLatin1String("Lbl")) || n.startsWith(QLatin1String("CBox")) || n.startsWith(QLatin1String("GBox"))
            || n.startsWith(QLatin1String("GExif"))) {
            // Combo boxes keep their items as text and radio buttons get theirs from the group
            // keys below, so both are skipped here.
            if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QRadioButton*>(w)) {
                // The item-value column of the Exif tab repeats the captions of the title column.
                QString key = n;
                // For example LblExifFontColorEx2 reads LblExifFontColor_Caption; only the
                // lower-case "Ex2" ending is cut.
                if (key.endsWith(QLatin1String("Ex2")))
                    key.chop(3);
                const QString cap = ch.read(kSection, key + QStringLiteral("_Caption"));
                if (auto* gb = qobject_cast<QGroupBox*>(w))
                    gb->setTitle(cap);
                else
                    captions::applyCaption(w, cap);
            }
        }
        const QVariant hk = w->property("hintKey");
        // Every named widget, whatever its prefix, gets a hint from hintKey or "<name>_Hint"; an
        // empty hint text is not applied.
        const QString hint = ch.read(kSection, hk.isValid() ? hk.toString() : n + QStringLiteral("_Hint"));
        if (!hint.isEmpty())
            captions::applyDialogHint(w, hint);
    }
    // A swatch panel's hint is also its shape's and its button's.
    for (auto it = m_hintOwner.cbegin(); it != m_hintOwner.cend(); ++it) {
        const QString hint = rd(it.key() + QStringLiteral("_Hint"));
        if (hint.isEmpty())
            continue;
        // The panel already received this hint in the loop above; this passes the same text on to
        // its shape and its button.
        for (const QString& n : it.value().split(QLatin1Char('\n')))
            captions::applyDialogHint(findChild<QWidget*>(n), hint);
    }
    // The label that carries the caption-label check box's hint.
    captions::applyDialogHint(ctl<QLabel>(QStringLiteral("LblCaptionLabel")), rd(QStringLiteral("CBoxCaptionLabel_Hint")));
    // These run after the loop, so the underline group key overrides any text the loop gave the
    // check box and its label.
    captions::applyCaption(ctl<QCheckBox>(QStringLiteral("CBoxExifULine")), rd(QStringLiteral("GBoxExifUnderLine_Caption")));
    captions::applyCaption(ctl<QLabel>(QStringLiteral("LblCBoxExifULine")), rd(QStringLiteral("GBoxExifUnderLine_Caption")));
    // The name starts with Pnl, so the loop gave it no caption; its texts are stored under SBtn
    // keys.
    captions::applyCaption(ctl<QPushButton>(QStringLiteral("PnlPaperColorSetDef")), rd(QStringLiteral("SBtnPaperColorSetDef_Caption")));
    captions::applyDialogHint(ctl<QPushButton>(QStringLiteral("PnlPaperColorSetDef")), rd(QStringLiteral("SBtnPaperColorSetDef_Hint")));

    // The three radio groups take their texts from the group keys.
    struct Radio { const char* group; const char* key; QStringList buttons; };
    // Group titles set here override the GBox titles from the loop, which ran earlier. Button i
    // reads "<key>_<i>_Caption", for example RGroupBoxType_2_Caption for the third frame type.
    const Radio radios[] = {
        {"GBoxType", "RGroupType", {QStringLiteral("GBoxType1"), QStringLiteral("GBoxType2")}},
        {"GBoxWeek", "RGroupWeek", {QStringLiteral("GBoxWeek1"), QStringLiteral("GBoxWeek2")}},
        {"GBoxWakuType", "RGroupBoxType", {QStringLiteral("GBoxWakuType1"), QStringLiteral("GBoxWakuType2"), QStringLiteral("GBoxWakuType3")}},
    };
    for (const Radio& r : radios) {
        const QString key = QLatin1String(r.key);
        auto* gb = findChild<QGroupBox*>(QLatin1String(r.group));
        gb->setTitle(rd(key + QStringLiteral("_Caption")));
        captions::applyDialogHint(gb, rd(key + QStringLiteral("_Hint")));
        for (int i = 0; i < r.buttons.size(); ++i)
            captions::applyCaption(ctl<QRadioButton>(r.buttons[i]), rd(key + QLatin1Char('_') + QString::number(i) + QStringLiteral("_Caption")));
    }
    ctl<QPushButton>(QStringLiteral("PnlOK"))->setText(ch.read(QStringLiteral("ALL"), QStringLiteral("BBtnOK_Caption")));
    ctl<QPushButton>(QStringLiteral("PnlCancel"))->setText(ch.read(QStringLiteral("ALL"), QStringLiteral("BBtnCancel_Caption")));

    // Date and time format lists.
    auto* df = ctl<QComboBox>(QStringLiteral("CBoxExifDateFormat"));
    auto* tf = ctl<QComboBox>(QStringLiteral("CBoxExifTimeFormat"));
    // Both lists are rebuilt on each show, so nothing is duplicated; clearing also drops the
    // selection, which ReadParam sets again afterwards.
    df->clear();
    tf->clear();
    // Item positions are the stored format numbers: keys DateFormat_00 to DateFormat_11 and
    // TimeFormat_00 to TimeFormat_05.
    for (int i = 0; i < 12; ++i)
        df->addItem(rd(QStringLiteral("DateFormat_%1").arg(i, 2, 10, QLatin1Char('0'))));
    for (int i = 0; i < 6; ++i)
        tf->addItem(rd(QStringLiteral("TimeFormat_%1").arg(i, 2, 10, QLatin1Char('0'))));
    // One check at the end covers every read made through ch, including those made through rd.
    if (!ch.ok()) {
        showError(ReadErrorMessage(QStringLiteral("ALLFORM"), QStringLiteral("E002")));
        return false;
    }
    return true;
}

// Loads each stored value into its control; colours pass through setColorOf, so swatches, letters
// and width icons all update.
void TFrmVelmoraConfig::ReadParam()
{
    auto setSpin = [this](const char* n, int v) { ctl<NumUpDownEdit>(QLatin1String(n))->setPosition(v); };
    auto setCheck = [this](const char* n, bool v) { ctl<QCheckBox>(QLatin1String(n))->setChecked(v); };
    auto setColour = [this](const char* n, TColor c) { setColorOf(QLatin1String(n), c); };

    // setChecked emits toggled only on a change, so the calls to updateDependents and
    // FrmKvConfig_CBoxRotateMode_Change at the end are what settle the gates and the hint when a
    // value is already set.
    setSpin("UpDwnMlImageKomaSuuV", ReadMlImageKomaV());
    setSpin("UpDwnMlImageKomaSuuH", ReadMlImageKomaH());
    setCheck("CBoxMlImageKousi", ReadMlImageKousi());
    setColour("ShpMlImageKousiColor", ReadMlImageKousiColor());
    setCheck("CBoxMlImageWaku", ReadMlImageKomaWaku());
    setColour("ShpMlImageWakuColor", ReadMlImageKomaWakuColor());
    setCheck("CBoxMlImageTitle", ReadMlImageTitle());
    setSpin("UpDownMlImageTitleH", heightFromText(ReadMlImageTitleHeight()));
    setCheck("CBoxMlImageCaption", ReadMlImageCaption());
    setSpin("UpDownMlImageCaptionH", heightFromText(ReadMlImageCaptionHeight()));
    setCheck("CBoxCaptionLabel", ReadEnvCaptionLabel());

    setColour("ShpContactBaseColor", ReadContactBaseColor());
    setColour("ShpContactKomaWakuColor", ReadContactWakuColor());
    setSpin("UpDwnContactKomaSuu", ReadContactKomaCount());
    setColour("ShpContactKomaColor", ReadContactKomaColor());
    // Cut to the same 15 characters the edit allows.
    ctl<QLineEdit>(QStringLiteral("EdtContactFilmName"))->setText(ReadContactFilmName().left(15));
    FillFontComboBox(ctl<QComboBox>(QStringLiteral("CBoxContactFontName")), ReadContactFontName());
    setColour("SBtnContactFontColor2", ReadContactFontColor());
    setCheck("CBoxRotateMode", ReadContactRotate());

    setCheck("CBoxPhotoFuchi", ReadPhotoFuchi());
    setSpin("UpDwnPhotoFuchiWidth", ReadPhotoFuchiWidth());
    setColour("ShpPhotoFuchiColor", ReadPhotoFuchiColor());
    setCheck("CBoxPhotoCaption", ReadPhotoCaption());
    setSpin("UDwnPhotoCaptionH", ReadPhotoCaptionHeight());

    const int type = ReadCalendarType();
    // Any non-zero type selects the second button.
    ctl<QRadioButton>(type != 0 ? QStringLiteral("GBoxType2") : QStringLiteral("GBoxType1"))->setChecked(true);
    ctl<QRadioButton>(ReadCalendarEnglish() ? QStringLiteral("GBoxWeek1") : QStringLiteral("GBoxWeek2"))->setChecked(true);
    const int box = ReadCalendarBox();
    // A box number outside 0..2 leaves the group as it stands; with no button checked, WriteParam
    // writes no box.
    if (box >= 0 && box <= 2)
        ctl<QRadioButton>(QStringLiteral("GBoxWakuType") + QString::number(box + 1))->setChecked(true);
    FillFontComboBox(ctl<QComboBox>(QStringLiteral("CBoxYFontName")), ReadCalendarYearFontName());
    FillFontComboBox(ctl<QComboBox>(QStringLiteral("CBoxMFontName")), ReadCalendarMonthFontName());
    FillFontComboBox(ctl<QComboBox>(QStringLiteral("CBoxDFontName")), ReadCalendarDayFontName());
    setColour("ShapeYear", ReadCalendarYearColor());
    setColour("ShapeMonth", ReadCalendarMonthColor());
    setColour("ShapeDay", ReadCalendarDayColor());
    setColour("ShapeHoliday", ReadCalendarHolidayColor());
    setColour("ShapeKinenbi", ReadCalendarKinenbiColor());
    setColour("ShapeSun", ReadCalendarSunColor());
    setColour("ShapeSat", ReadCalendarSatColor());

    setCheck("CBoxExifTitle", ReadExifTitleOn());
    setCheck("CBoxExifFileNM", ReadExifFilePath());
    ctl<QComboBox>(QStringLiteral("CBoxExifDateFormat"))->setCurrentIndex(ReadExifDateFormat());
    ctl<QComboBox>(QStringLiteral("CBoxExifTimeFormat"))->setCurrentIndex(ReadExifTimeFormat());
    setColour("SBtnExifFontColor2", ReadExifTitleFontColor());
    setColour("ShpExifLabelBackColor", ReadExifTitleBackColor());
    setCheck("CBoxExifTransparent", ReadExifTitleLabelTransparent());
    setColour("SBtnExifFontColor2Ex2", ReadExifKoumokuFontColor());
    setColour("ShpExifLabelBackColorEx2", ReadExifKoumokuBackColor());
    setCheck("CBoxExifTransparentEx2", ReadExifKoumokuTransparent());
    setCheck("CBoxExifULine", ReadExifULine());
    setColour("ShpExifLineColor", ReadExifULineColor());

    setColour("ShpPaperBackColor", ReadEnvPaperWakuColor());
    setColour("ShpPanelColor", ReadPanelColor());
    FillFontComboBox(ctl<QComboBox>(QStringLiteral("CBoxFontName")), ReadLabelFontName());
    SelectComboItemByNumber(ctl<QComboBox>(QStringLiteral("CBoxFontSize")), ReadLabelFontSize());
    setColour("SBtnFontColor2", ReadLabelFontColor());
    setColour("ShpLabelBackColor", ReadLabelBackColor());
    setCheck("CBoxTransparent", ReadLabelTransparent());
    const int al = ReadLabelAlignment();
    // The alignment codes are 0 left, 2 centre, 1 right; any other value presses none, and
    // WriteParam then stores 0. Each setChecked(true) also releases the other buttons through the
    // group lambda.
    ctl<QToolButton>(QStringLiteral("SBtnAlLeft"))->setChecked(al == 0);
    ctl<QToolButton>(QStringLiteral("SBtnAlCenter"))->setChecked(al == 2);
    ctl<QToolButton>(QStringLiteral("SBtnAlRight"))->setChecked(al == 1);
    const int layout = ReadLabelLayout();
    ctl<QToolButton>(QStringLiteral("SBtnTlTop"))->setChecked(layout == 0);
    ctl<QToolButton>(QStringLiteral("SBtntlCenter"))->setChecked(layout == 1);
    ctl<QToolButton>(QStringLiteral("SBtntlBottom"))->setChecked(layout == 2);
    setColour("ShpLineColor", ReadLineLineColor());
    // LineWidthIndex is called with true here to get the item to select, and with false in
    // WriteParam on the selected index.
    ctl<QComboBox>(QStringLiteral("CBoxLineWidth"))->setCurrentIndex(LineWidthIndex(true, ReadLineLineWidth()));

    updateDependents();
    FrmKvConfig_CBoxRotateMode_Change();
}

// Reads every control back into the store; ConfigSet calls it from the finished handler when
// CancelFlg is 0.
void TFrmVelmoraConfig::WriteParam()
{
    auto spinV = [this](const char* n) { return ctl<NumUpDownEdit>(QLatin1String(n))->position(); };
    auto on = [this](const char* n) { return ctl<QCheckBox>(QLatin1String(n))->isChecked(); };
    auto col = [this](const char* n) { return colorOf(QLatin1String(n)); };
    auto radio = [this](const char* n) { return ctl<QRadioButton>(QLatin1String(n))->isChecked(); };
    auto pressed = [this](const char* n) { return ctl<QToolButton>(QLatin1String(n))->isChecked(); };

    WriteMlImageKomaV(spinV("UpDwnMlImageKomaSuuV"));
    WriteMlImageKomaH(spinV("UpDwnMlImageKomaSuuH"));
    WriteMlImageKousi(on("CBoxMlImageKousi"));
    WriteMlImageKousiColor(col("ShpMlImageKousiColor"));
    WriteMlImageKomaWaku(on("CBoxMlImageWaku"));
    WriteMlImageKomaWakuColor(col("ShpMlImageWakuColor"));
    WriteMlImageTitle(on("CBoxMlImageTitle"));
    WriteMlImageTitleHeight(spinV("UpDownMlImageTitleH"));
    WriteMlImageCaption(on("CBoxMlImageCaption"));
    WriteMlImageCaptionHeight(spinV("UpDownMlImageCaptionH"));
    WriteEnvCaptionLabel(on("CBoxCaptionLabel"));

    WriteContactBaseColor(col("ShpContactBaseColor"));
    WriteContactWakuColor(col("ShpContactKomaWakuColor"));
    WriteContactKomaCount(spinV("UpDwnContactKomaSuu"));
    WriteContactKomaColor(col("ShpContactKomaColor"));
    WriteContactFilmName(ctl<QLineEdit>(QStringLiteral("EdtContactFilmName"))->text().left(15));
    WriteContactFontName(ctl<QComboBox>(QStringLiteral("CBoxContactFontName"))->currentText());
    WriteContactFontColor(col("SBtnContactFontColor2"));
    WriteContactRotate(on("CBoxRotateMode"));

    WritePhotoFuchi(on("CBoxPhotoFuchi"));
    WritePhotoFuchiWidth(spinV("UpDwnPhotoFuchiWidth"));
    WritePhotoFuchiColor(col("ShpPhotoFuchiColor"));
    WritePhotoCaption(on("CBoxPhotoCaption"));
    WritePhotoCaptionHeight(spinV("UDwnPhotoCaptionH"));

    // Anything but the first type button is stored as 1.
    WriteCalendarType(radio("GBoxType1") ? 0 : 1);
    WriteCalendarEnglish(radio("GBoxWeek1"));
    // With no frame-type button checked, no box is written.
    for (int i = 0; i < 3; ++i)
        if (ctl<QRadioButton>(QStringLiteral("GBoxWakuType") + QString::number(i + 1))->isChecked())
            WriteCalendarBox(i);
    WriteCalendarYearFontName(ctl<QComboBox>(QStringLiteral("CBoxYFontName"))->currentText());
    WriteCalendarMonthFontName(ctl<QComboBox>(QStringLiteral("CBoxMFontName"))->currentText());
    WriteCalendarDayFontName(ctl<QComboBox>(QStringLiteral("CBoxDFontName"))->currentText());
    WriteCalendarYearColor(col("ShapeYear"));
    WriteCalendarMonthColor(col("ShapeMonth"));
    WriteCalendarDayColor(col("ShapeDay"));
    WriteCalendarHolidayColor(col("ShapeHoliday"));
    WriteCalendarKinenbiColor(col("ShapeKinenbi"));
    WriteCalendarSunColor(col("ShapeSun"));
    WriteCalendarSatColor(col("ShapeSat"));

    WriteExifTitleOn(on("CBoxExifTitle"));
    WriteExifFilePath(on("CBoxExifFileNM"));
    // With no item selected currentIndex is -1, which is stored as 0.
    WriteExifDateFormat(std::max(0, ctl<QComboBox>(QStringLiteral("CBoxExifDateFormat"))->currentIndex()));
    WriteExifTimeFormat(std::max(0, ctl<QComboBox>(QStringLiteral("CBoxExifTimeFormat"))->currentIndex()));
    WriteExifTitleFontColor(col("SBtnExifFontColor2"));
    WriteExifTitleBackColor(col("ShpExifLabelBackColor"));
    WriteExifTitleLabelTransparent(on("CBoxExifTransparent"));
    WriteExifKoumokuFontColor(col("SBtnExifFontColor2Ex2"));
    WriteExifKoumokuBackColor(col("ShpExifLabelBackColorEx2"));
    WriteExifKoumokuTransparent(on("CBoxExifTransparentEx2"));
    WriteExifULine(on("CBoxExifULine"));
    WriteExifULineColor(col("ShpExifLineColor"));

    WriteEnvPaperWakuColor(col("ShpPaperBackColor"));
    WritePanelColor(col("ShpPanelColor"));
    WriteLabelFontName(ctl<QComboBox>(QStringLiteral("CBoxFontName"))->currentText());
    // A size that is not a whole number keeps the stored size.
    bool sizeOk = false;
    // For example "12" stores 12; "12.5", "0" or no text leave the stored size as it was.
    const int size = ctl<QComboBox>(QStringLiteral("CBoxFontSize"))->currentText().trimmed().toInt(&sizeOk);
    if (sizeOk && size > 0)
        WriteLabelFontSize(size);
    WriteLabelFontColor(col("SBtnFontColor2"));
    WriteLabelBackColor(col("ShpLabelBackColor"));
    WriteLabelTransparent(on("CBoxTransparent"));
    // Right is tested before centre; with neither pressed, left (0) is stored.
    WriteLabelAlignment(pressed("SBtnAlRight") ? 1 : pressed("SBtnAlCenter") ? 2 : 0);
    // With no layout button pressed the stored layout stays as it is.
    if (pressed("SBtntlBottom"))
        WriteLabelLayout(2);
    else if (pressed("SBtntlCenter"))
        WriteLabelLayout(1);
    else if (pressed("SBtnTlTop"))
        WriteLabelLayout(0);
    WriteLineLineColor(col("ShpLineColor"));
    // The index is clamped to 0 before it is mapped back through LineWidthIndex.
    WriteLineLineWidth(LineWidthIndex(false, std::max(0, ctl<QComboBox>(QStringLiteral("CBoxLineWidth"))->currentIndex())));
}

// Spontaneous shows, which come from the window system, skip reloading so that edits not yet
// stored are kept. Captions come first because they rebuild the format lists that ReadParam then
// selects in.
void TFrmVelmoraConfig::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    SetCaptionHintTo_FrmKvConfig();
    ReadParam();
}

// Adds nothing beyond the base handler; the close box ends the dialog with CancelFlg as it stands.
void TFrmVelmoraConfig::closeEvent(QCloseEvent* e)
{
    QDialog::closeEvent(e);
}

void TFrmVelmoraConfig::keyPressEvent(QKeyEvent* e)
{
    // Esc is Cancel: nothing is stored. Enter acts through the buttons only.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Clicking runs the Cancel lambda, so CancelFlg is 1 before reject() and ConfigSet's
        // finished handler writes nothing.
        if (auto* cancel = ctl<QPushButton>(QStringLiteral("PnlCancel")))
            cancel->click();
        return;
    }
    // Calling QWidget rather than QDialog means QDialog's own Esc and Enter handling is never
    // reached.
    QWidget::keyPressEvent(e);
}

// Runs the settings dialog modally on w, then brings w up to date with whatever was stored.
void ConfigSet(TFrmVelmora* w)
{
    // Captured before the dialog runs, so they can be compared with the stored formats afterwards.
    const int oldDate = ReadExifDateFormat();
    const int oldTime = ReadExifTimeFormat();
    // Lives on the stack with w as parent and is destroyed when ConfigSet returns.
    TFrmVelmoraConfig dlg(w);
    // The title-bar close box leaves CancelFlg at 0: it stores and applies like OK.
    QObject::connect(&dlg, &QDialog::finished, &dlg, [&dlg](int) {
        if (dlg.CancelFlg == 0)
            dlg.WriteParam();
    });
    dlg.exec();
    // Cancel or Esc set CancelFlg to 1: nothing was written and w is left untouched.
    if (dlg.CancelFlg != 0)
        return;

    // The paper colour is read back from the store, not from the dialog.
    if (w->PnlPaper) {
        QPalette pp = w->PnlPaper->palette();
        pp.setColor(QPalette::Window, ReadEnvPaperWakuColor().toQColor());
        w->PnlPaper->setPalette(pp);
    }
    // Rebuilds DATE and TIME from DATETIME through FormatExifDateTime so they follow new formats;
    // this is skipped when there is no DATETIME text.
    if (!ExifData.DATETIME.isEmpty())
        FormatExifDateTime(ExifData.DATETIME, &ExifData.DATE, &ExifData.TIME);
    const bool dateChanged = ReadExifDateFormat() != oldDate;
    const bool timeChanged = ReadExifTimeFormat() != oldTime;
    // The handler is told which of the two formats changed and is called only when at least one
    // did and a handler is set.
    if ((dateChanged || timeChanged) && w->exifFormatsChangedHandler)
        w->exifFormatsChangedHandler(dateChanged, timeChanged);
    // The Exif label tools show the stored choices at once: the next labels follow them.
    const std::pair<const char*, bool> exifTools[] = {{"SBtnExifTitle", ReadExifTitleOn()}, {"SBtnExifULine", ReadExifULine()}};
    // Tool buttons that w does not have are skipped.
    for (const auto& [name, down] : exifTools)
        if (auto* b = w->comp<QToolButton>(QLatin1String(name)))
            b->setChecked(down);
    w->SetExif_Caption_Hint();
    if (w->FrmExifDisplay1)
        w->FrmExifDisplay1->SetExifFileName();
    // The menu is refreshed last, after the captions, hints and tool states above have been set.
    w->MenuSet();
}

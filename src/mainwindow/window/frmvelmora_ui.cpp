// Building the main window's components: menus, pop-up menus, tool bars, settings pages, the design
// area and the side panels. Every component carries the name the rest of the program knows it by.
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/actionmessage.h"
#include "mainwindow/window/numedit.h"
#include "mainwindow/dialogs/frmvelmoraconfig.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "browse/exifdisplay.h"
#include "browse/lensdb.h"
#include "browse/sboximagelist.h"
#include "layout/editing/jyougi.h"
#include "mainwindow/window/uiparts.h"

namespace mwui {
// The dark grey shared by the window palette, by darken() and by the dimmed colour of disabled
// swatches, so all dark surfaces match.
const QColor kDark(0x20, 0x20, 0x20);

// Active and Inactive get the same colour for each listed role, so the window looks the same
// whether or not it has focus. Only the Disabled group gets the dimmer second colour.
QPalette windowPalette()
{
    QPalette p;
    // One palette role, with the colour used while enabled and the colour used while disabled.
    struct Role {
        QPalette::ColorRole role;
        QColor enabled;
        QColor disabled;
    };
    const Role roles[] = {
        {QPalette::Window, kDark, kDark},
        {QPalette::WindowText, Qt::white, QColor(0x78, 0x78, 0x78)},
        {QPalette::Base, QColor(0x38, 0x38, 0x38), QColor(0x2A, 0x2A, 0x2A)},
        {QPalette::AlternateBase, QColor(0x40, 0x40, 0x40), QColor(0x2A, 0x2A, 0x2A)},
        {QPalette::Text, Qt::white, QColor(0x78, 0x78, 0x78)},
        {QPalette::PlaceholderText, QColor(0xA0, 0xA0, 0xA0), QColor(0x60, 0x60, 0x60)},
        {QPalette::Button, QColor(0x48, 0x48, 0x48), QColor(0x2E, 0x2E, 0x2E)},
        {QPalette::ButtonText, Qt::white, QColor(0x78, 0x78, 0x78)},
        {QPalette::BrightText, QColor(0xFF, 0x50, 0x50), QColor(0x80, 0x50, 0x50)},
        {QPalette::Light, QColor(0x70, 0x70, 0x70), QColor(0x40, 0x40, 0x40)},
        {QPalette::Midlight, QColor(0x58, 0x58, 0x58), QColor(0x38, 0x38, 0x38)},
        {QPalette::Mid, QColor(0x30, 0x30, 0x30), QColor(0x28, 0x28, 0x28)},
        {QPalette::Dark, QColor(0x18, 0x18, 0x18), QColor(0x18, 0x18, 0x18)},
        {QPalette::Shadow, Qt::black, Qt::black},
        {QPalette::Highlight, QColor(0x2F, 0x6F, 0xC0), QColor(0x40, 0x40, 0x40)},
        {QPalette::HighlightedText, Qt::white, QColor(0x90, 0x90, 0x90)},
        {QPalette::Link, QColor(0x70, 0xB0, 0xFF), QColor(0x60, 0x70, 0x80)},
        {QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE0), QColor(0xFF, 0xFF, 0xE0)},
        {QPalette::ToolTipText, Qt::black, Qt::black},
    };
    // Roles missing from the table keep the default colours of a fresh QPalette.
    for (const Role& r : roles) {
        p.setColor(QPalette::Active, r.role, r.enabled);
        p.setColor(QPalette::Inactive, r.role, r.enabled);
        p.setColor(QPalette::Disabled, r.role, r.disabled);
    }
    return p;
}

// Only the Active and Inactive groups change. A disabled widget still shows the palette's grey
// disabled text instead of the new colour.
void setTextColor(QWidget* w, const QColor& c)
{
    // palette() returns a copy, so the change only takes effect through setPalette.
    QPalette p = w->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        p.setColor(g, QPalette::WindowText, c);
    w->setPalette(p);
}

// Without autoFillBackground a child widget does not paint its Window colour, and the parent would
// show through instead of kDark.
void darken(QWidget* w)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kDark);
    w->setPalette(p);
}

// An icon whose disabled form is the picture faded into the dark panel (the style's own greying
// would keep a white glyph white).
QIcon fadedWhenDisabled(const QPixmap& pm)
{
    // The copy starts fully transparent so the areas the glyph leaves empty stay see-through. The
    // picture is then drawn into it at 30% opacity.
    QPixmap faded(pm.size());
    faded.fill(Qt::transparent);
    {
        // The painter lives in its own block so painting is finished before the faded pixmap is
        // handed to the icon.
        QPainter p(&faded);
        p.setOpacity(0.3);
        p.drawPixmap(0, 0, pm);
    }
    // The original picture serves every mode except Disabled, which gets the faded copy.
    QIcon icon(pm);
    icon.addPixmap(faded, QIcon::Disabled);
    return icon;
}

// A small picture for a tool button, drawn from a glyph (the button's hint says what it does).
QIcon glyphIcon(const QString& glyph, QFont::Weight weight, bool italic, bool underline, QColor color)
{
    // 22×22 matches the icon size that toolBtn sets, so the picture is not scaled.
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("DejaVu Sans"));
    // Longer text gets a smaller font so it fits inside 22 px. "Exif" has four characters, so it
    // is drawn at 9 px, and "A" at 14 px. The count is in UTF-16 units, so a two-unit glyph such
    // as a surrogate pair still gets 14 px.
    f.setPixelSize(glyph.size() > 2 ? 9 : 14);
    f.setWeight(weight);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(color);
    p.drawText(pm.rect(), Qt::AlignCenter, glyph);
    p.end();
    // A white glyph would stay white under the style's greying, so the disabled look comes from
    // fadedWhenDisabled.
    return fadedWhenDisabled(pm);
}

// Kinds 0 to 6 each draw one outline in white. Any other value leaves the pixmap empty and
// transparent.
QIcon shapeIcon(int kind)
{
    QPixmap pm(22, 22);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::white, 1));
    switch (kind) {
    case 0:  // multi-image frame
        // A 2×2 grid of 7 px squares spaced 8 px apart, at offsets 3 and 11 on each axis.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                p.drawRect(3 + c * 8, 3 + r * 8, 7, 7);
        break;
    case 1:  // contact sheet
        p.drawRect(2, 5, 18, 12);
        // Dots at x = 4, 8, 12 and 16, one row near the top edge of the rectangle and one near the
        // bottom.
        for (int x = 4; x < 20; x += 4) {
            p.drawPoint(x, 7);
            p.drawPoint(x, 15);
        }
        break;
    case 2:  // photo frame
        p.drawRect(3, 3, 16, 16);
        p.fillRect(6, 6, 11, 8, QColor(0x80, 0xA0, 0xE0));
        break;
    case 3:  // calendar
        p.drawRect(3, 4, 16, 15);
        p.drawLine(3, 8, 19, 8);
        // Short two-pixel dashes under the header line, at x = 6, 10, 14 and 18.
        for (int x = 6; x < 19; x += 4)
            p.drawLine(x, 11, x + 1, 11);
        break;
    case 4:  // panel
        p.fillRect(4, 4, 14, 14, QColor(0xC0, 0xC0, 0xC0));
        break;
    case 5:  // vertical line
        p.drawLine(11, 3, 11, 19);
        break;
    case 6:  // horizontal line
        p.drawLine(3, 11, 19, 11);
        break;
    default:
        break;
    }
    p.end();
    return fadedWhenDisabled(pm);
}

// A flat (auto-raised) button with a 22 px icon. Callers pass checkable for toggles such as
// alignment or bold.
QToolButton* toolBtn(QWidget* parent, const QIcon& icon, bool checkable)
{
    auto* b = new QToolButton(parent);
    b->setIcon(icon);
    b->setIconSize(QSize(22, 22));
    b->setAutoRaise(true);
    b->setCheckable(checkable);
    return b;
}

// A colour button drawn by a style sheet instead of an icon. Its fixed 22×18 size keeps it in line
// with the glyph buttons.
QToolButton* swatch(QWidget* parent, QColor c)
{
    auto* b = new QToolButton(parent);
    b->setFixedSize(22, 18);
    // Disabled, the colour is dimmed towards the panel and the border fades.
    const QColor dim((c.red() + 2 * kDark.red()) / 3, (c.green() + 2 * kDark.green()) / 3,
                     (c.blue() + 2 * kDark.blue()) / 3);
    // QColor::name() yields "#rrggbb", which the style sheet accepts directly.
    b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #A0A0A0; }"
                                    " QToolButton:disabled { background: %2; border: 1px dotted #505050; }")
                         .arg(c.name(), dim.name()));
    return b;
}

// A group caption in the toolbars, coloured amber. It is created without text.
QLabel* groupLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    setTextColor(l, QColor(0xFF, 0xD0, 0x60));
    return l;
}
} // namespace mwui

using namespace mwui;

// The name serves both as the Qt object name and as the key that component() looks up.
void TFrmVelmora::reg(QObject* o, const QString& name)
{
    o->setObjectName(name);
    m_named.insert(name, o);
}

// Unregistered names give nullptr, so callers must check the result before use.
QObject* TFrmVelmora::component(const QString& name) const { return m_named.value(name, nullptr); }

// Items are created with empty text. Any item created disabled is added to m_disabledUntilLater
// together with the other components disabled in this file.
QAction* TFrmVelmora::act(QMenu* menu, const QString& name, bool enabled)
{
    auto* a = menu->addAction(QString());
    reg(a, name);
    a->setEnabled(enabled);
    if (!enabled)
        m_disabledUntilLater << a;
    return a;
}

// Disabling the sub-menu's own menuAction greys the whole entry, whatever the state of its items.
// The action is also remembered in m_disabledUntilLater.
QMenu* TFrmVelmora::sub(QMenu* menu, const QString& name)
{
    QMenu* m = menu->addMenu(QString());
    reg(m, name);
    // Every sub-menu holds commands whose work comes later.
    m->menuAction()->setEnabled(false);
    m_disabledUntilLater << m->menuAction();
    return m;
}

void TFrmVelmora::buildMenus()
{
    // The menu bar uses setObjectName only, so component() does not know it by name.
    QMenuBar* mb = menuBar();
    mb->setObjectName(QStringLiteral("MMenu"));
    QMenu* file = mb->addMenu(QString());
    reg(file, QStringLiteral("MMenu_File"));
    act(file, QStringLiteral("MMenu_File_ControlsAddNew"), true);
    act(file, QStringLiteral("MMenu_File_ControlsRead"), true);
    // The handler is tested before the call, so the item does nothing while no handler is
    // installed.
    connect(act(file, QStringLiteral("MMenu_File_KantanDesign"), true), &QAction::triggered, this, [this] {
        if (kantanDesignHandler)
            kantanDesignHandler();
    });
    file->addSeparator();
    act(file, QStringLiteral("MMenu_File_ControlsUpdate"), true);
    act(file, QStringLiteral("MMenu_File_ControlsNameUpDate"), true);
    file->addSeparator();
    // These items are created without the enabled argument, unlike their neighbours that pass
    // true.
    act(file, QStringLiteral("MMenu_File_ReadPaper"));
    act(file, QStringLiteral("MMenu_File_Misinme_Clear"));
    file->addSeparator();
    // The print-related items forward to the same slots as the corresponding toolbar or dialog
    // buttons.
    connect(act(file, QStringLiteral("MMenu_File_Printer"), true), &QAction::triggered, this,
            [this] { SBtnPrinterSetClick(); });
    connect(act(file, QStringLiteral("MMenu_File_Preview"), true), &QAction::triggered, this,
            [this] { SBtnPreView2Click(); });
    connect(act(file, QStringLiteral("MMenu_File_Print"), true), &QAction::triggered, this, [this] { SBtnPrintClick(); });
    connect(act(file, QStringLiteral("MMenu_Fille_Exif_Print"), true), &QAction::triggered, this,
            [this] { SBtnPrintExifClick(); });
    file->addSeparator();
    connect(act(file, QStringLiteral("MMenu_File_Config"), true), &QAction::triggered, this, [this] { ConfigSet(this); });
    file->addSeparator();
    // Closing the window through QWidget::close lets the usual close handling run, instead of
    // quitting outright.
    QAction* end = act(file, QStringLiteral("MMenu_File_End"), true);
    connect(end, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = mb->addMenu(QString());
    reg(edit, QStringLiteral("MMenu_Edit"));
    // Each C-string name is wrapped with QLatin1String and registered through act like the other
    // items.
    for (const char* n : {"MMenu_Edit_SelectAll", "MMenu_Edit_Cut", "MMenu_Edit_Copy", "MMenu_Edit_Paste"})
        act(edit, QLatin1String(n));
    edit->addSeparator();
    act(edit, QStringLiteral("MMenu_Edit_Zenmen"));
    act(edit, QStringLiteral("MMenu_Edit_Haimen"));
    edit->addSeparator();
    // Each item name repeats its sub-menu's prefix, for example MMenu_Edit_RL_Left under
    // MMenu_Edit_RL.
    QMenu* rl = sub(edit, QStringLiteral("MMenu_Edit_RL"));
    for (const char* n : {"MMenu_Edit_RL_Left", "MMenu_Edit_RL_Center", "MMenu_Edit_RL_Right", "MMenu_Edit_RL_Seiretu",
                          "MMenu_Edit_RL_PCenter", "MMenu_Edit_RL_PCenter2", "MMenu_Edit_RL_Tou"})
        act(rl, QLatin1String(n));
    QMenu* jg = sub(edit, QStringLiteral("MMenu_Edit_JG"));
    for (const char* n : {"MMenu_Edit_JG_Up", "MMenu_Edit_JG_Center", "MMenu_Edit_JG_Down", "MMenu_Edit_JG_Seiretu",
                          "MMenu_Edit_JG_PCenter", "MMenu_Edit_JG_PCenter2", "MMenu_Edit_JG_Tou"})
        act(jg, QLatin1String(n));
    act(edit, QStringLiteral("MMenu_Edit_ExifLblSeiretu"));
    act(edit, QStringLiteral("MMenu_Edit_Size"));
    act(edit, QStringLiteral("MMenu_Edit_SetBackColor"));
    edit->addSeparator();
    act(edit, QStringLiteral("MMenu_Edit_Delete"));

    QMenu* fmt = mb->addMenu(QString());
    reg(fmt, QStringLiteral("MMenu_Syoshiki"));
    act(fmt, QStringLiteral("MMenu_Syoshiki_Settei"));
    QMenu* ty = sub(fmt, QStringLiteral("MMenu_Syoshiki_TY"));
    // The two orientation items are checkable but sit inside a sub-menu that sub() disables.
    act(ty, QStringLiteral("MMenu_Syoshiki_Yoko"))->setCheckable(true);
    act(ty, QStringLiteral("MMenu_Syoshiki_Tate"))->setCheckable(true);
    fmt->addSeparator();
    act(fmt, QStringLiteral("MMenu_Syoshiki_Image_Clear"));
    act(fmt, QStringLiteral("MMenu_Syoshiki_ImageSwap"));
    QMenu* rot = sub(fmt, QStringLiteral("MMenu_Syoshiki_Image_Rotate"));
    for (const char* n : {"MMenu_Syoshiki_Image_Rotate90", "MMenu_Syoshiki_Image_Rotate180", "MMenu_Syoshiki_Image_Rotate270",
                          "MMenu_Syoshiki_Image_TurnX", "MMenu_Syoshiki_Image_TurnY"})
        act(rot, QLatin1String(n));
    fmt->addSeparator();
    act(fmt, QStringLiteral("MMenu_Syoshiki_KomaRenketu"));
    act(fmt, QStringLiteral("MMenu_Syoshiki_KomaRenketu2"));
    act(fmt, QStringLiteral("MMenu_Syoshiki_KomaKaijyo"));
    QMenu* sz = sub(fmt, QStringLiteral("MMenu_Syoshiki_SizeChange"));
    // The suffix is appended to a fixed prefix, giving names such as
    // MMenu_Syoshiki_SizeChange_Auto.
    for (const char* n : {"Auto", "32", "43", "11", "54", "76", "169", "6524"})
        act(sz, QStringLiteral("MMenu_Syoshiki_SizeChange_") + QLatin1String(n))->setCheckable(true);
    fmt->addSeparator();
    act(fmt, QStringLiteral("MMenu_Syoshiki_PanelColor"));
    act(fmt, QStringLiteral("MMenu_Syoshiki_LineColor"));

    QMenu* help = mb->addMenu(QString());
    reg(help, QStringLiteral("MMenu_Help"));
    act(help, QStringLiteral("MMenu_Help_HP"), true);
    act(help, QStringLiteral("MMenu_Help_YouTube"));
    help->addSeparator();
    // About and the home-page item are among the few Help entries created enabled.
    QAction* about = act(help, QStringLiteral("MMenu_Help_About"), true);
    connect(about, &QAction::triggered, this, &TFrmVelmora::showAbout);
}

// The same command set is built once per element kind. Each item is named "<menu>_<command>", so
// for example PopMenuLine_Cut and PopMenuImage_Cut are separate actions.
void TFrmVelmora::buildPopupMenus()
{
    // Each pop-up holds the commands that apply to its kind of element; the items take caption and
    // hint from their main-menu twins.
    const QStringList common{QStringLiteral("AllSelect"), QStringLiteral("Cut"), QStringLiteral("Copy"),
                             QStringLiteral("Past"), QStringLiteral("-"), QStringLiteral("Zenmen"),
                             QStringLiteral("Haimen"), QStringLiteral("-"), QStringLiteral("RL"),
                             QStringLiteral("JG"), QStringLiteral("Size")};
    const QStringList imageCmds{QStringLiteral("ImageClear"), QStringLiteral("ImageSwap"), QStringLiteral("Rotate")};
    // menu is the pop-up's name and the prefix of its items. extra lists commands beyond the
    // common set. deleteName is used verbatim for the final item.
    struct PopupDef {
        const char* menu;
        QStringList extra;
        const char* deleteName;
    };
    const PopupDef popups[] = {
        {"PopMenuSet", QStringList{QStringLiteral("Caption"), QStringLiteral("Label_TY")} + imageCmds
             + QStringList{QStringLiteral("PanelColor"), QStringLiteral("LineColor"), QStringLiteral("ExifLblSeiretu"),
                           QStringLiteral("BackColorSet")},
         "PopMenuSet_Delet"},
        {"PopMenuImage", imageCmds + QStringList{QStringLiteral("ExifLblSeiretu")}, "PopMenuImage_Delete"},
        {"PopMenuMlImage",
         imageCmds + QStringList{QStringLiteral("KomaRenketu"), QStringLiteral("KomaRenketu2"),
                                 QStringLiteral("KomaKaijyo"), QStringLiteral("ExifLblSeiretu")},
         "PopMenuMlImage_Delete"},
        {"PopMenuContact",
         imageCmds + QStringList{QStringLiteral("SizeChange"), QStringLiteral("ExifLblSeiretu")},
         "PopMenuContact_Delete"},
        {"PopMenuCalendar", {}, "PopMenuCalendar_Delete"},
        {"PopMenuPanel", QStringList{QStringLiteral("PanelColor")}, "PopMenuPanel_Delete"},
        {"PopMenuLabel", QStringList{QStringLiteral("Caption"), QStringLiteral("TY"), QStringLiteral("ExifLblSeiretu")},
         "PopMenuLabel_Delete"},
        {"PopMenuLine", QStringList{QStringLiteral("Color")}, "PopMenuLine_Delete"},
    };
    for (const PopupDef& s : popups) {
        // Each pop-up is parented to the window, which owns it, and it is kept in m_popups.
        auto* m = new QMenu(this);
        const QString prefix = QLatin1String(s.menu);
        reg(m, prefix);
        m_popups << m;
        for (const QString& c : common) {
            if (c == QLatin1String("-")) {
                m->addSeparator();
                continue;
            }
            if (c == QLatin1String("RL") || c == QLatin1String("JG")) {
                // For PopMenuImage this creates the sub-menu PopMenuImage_RL with items such as
                // PopMenuImage_RL_Left.
                QMenu* sm = sub(m, prefix + u'_' + c);
                // The two sub-menus differ only in their first three items: Left/Center/Right
                // versus Up/Center/Down.
                const QStringList items = c == QLatin1String("RL")
                    ? QStringList{QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right"),
                                  QStringLiteral("Seiretu"), QStringLiteral("PaperCenter"),
                                  QStringLiteral("PaperCenter2"), QStringLiteral("Toukan")}
                    : QStringList{QStringLiteral("Up"), QStringLiteral("Center"), QStringLiteral("Down"),
                                  QStringLiteral("Seiretu"), QStringLiteral("PaperCenter"),
                                  QStringLiteral("PaperCenter2"), QStringLiteral("Toukan")};
                for (const QString& it : items)
                    act(sm, prefix + u'_' + c + u'_' + it);
                continue;
            }
            act(m, prefix + u'_' + c);
        }
        m->addSeparator();
        for (const QString& c : s.extra) {
            if (c == QLatin1String("Rotate")) {
                QMenu* sm = sub(m, prefix + QStringLiteral("_Rotate"));
                // Rotation items carry no "_Rotate" infix, for example PopMenuImage_Rotate90
                // inside the sub-menu PopMenuImage_Rotate.
                for (const char* n : {"Rotate90", "Rotate180", "Rotate270", "TurnX", "TurnY"})
                    act(sm, prefix + u'_' + QLatin1String(n));
            } else if (c == QLatin1String("SizeChange")) {
                QMenu* sm = sub(m, prefix + QStringLiteral("_SizeChange"));
                for (const char* n : {"Auto", "32", "43", "11", "54", "76", "169", "6524"})
                    act(sm, prefix + QStringLiteral("_SizeChange_") + QLatin1String(n))->setCheckable(true);
            } else if (c == QLatin1String("TY")) {
                QMenu* sm = sub(m, prefix + QStringLiteral("_TY"));
                act(sm, prefix + QStringLiteral("_TY_Yoko"))->setCheckable(true);
                act(sm, prefix + QStringLiteral("_TY_Tate"))->setCheckable(true);
            } else if (c == QLatin1String("Label_TY")) {
                QMenu* sm = sub(m, prefix + QStringLiteral("_Label_TY"));
                act(sm, prefix + QStringLiteral("_Label_Yoko"))->setCheckable(true);
                act(sm, prefix + QStringLiteral("_Label_Tate"))->setCheckable(true);
            } else if (c == QLatin1String("BackColorSet")) {
                // This item gets a fixed name without the menu prefix. Only PopMenuSet lists
                // BackColorSet, so the name is registered once.
                act(m, QStringLiteral("PopMenuSetBackColorSet"));
            } else {
                act(m, prefix + u'_' + c);
            }
        }
        m->addSeparator();
        // The delete item's name comes verbatim from the table, not from the prefix, so it must be
        // looked up exactly as written there.
        act(m, QLatin1String(s.deleteName));
    }
}

void TFrmVelmora::buildToolBars(QWidget* host)
{
    // Two horizontal rows stacked in a vertical layout fill the host widget.
    auto* v = new QVBoxLayout(host);
    v->setContentsMargins(4, 2, 4, 2);
    v->setSpacing(2);
    auto* row1 = new QHBoxLayout;
    auto* row2 = new QHBoxLayout;
    row1->setSpacing(1);
    row2->setSpacing(1);
    v->addLayout(row1);
    v->addLayout(row2);

    // Disables a widget and remembers it in m_disabledUntilLater.
    auto later = [this](QWidget* w) {
        w->setEnabled(false);
        m_disabledUntilLater << w;
    };
    // Every button made here is registered under its name, added to its row and starts disabled
    // through later.
    auto button = [&](QHBoxLayout* row, const QString& name, const QIcon& icon, bool checkable = false) {
        QToolButton* b = toolBtn(host, icon, checkable);
        reg(b, name);
        row->addWidget(b);
        later(b);
        return b;
    };
    // A sunken vertical line with 4 px of space on each side separates tool groups within a row.
    auto sep = [&](QHBoxLayout* row) {
        auto* f = new QFrame(host);
        f->setFrameShape(QFrame::VLine);
        f->setFrameShadow(QFrame::Sunken);
        row->addSpacing(4);
        row->addWidget(f);
        row->addSpacing(4);
    };
    auto label = [&](QHBoxLayout* row, const QString& name) {
        QLabel* l = groupLabel(host);
        reg(l, name);
        row->addWidget(l);
        return l;
    };

    // Row 1: edit commands, the element toolbox and the zoom.
    button(row1, QStringLiteral("SBtnCut"), glyphIcon(QStringLiteral("✂")));
    button(row1, QStringLiteral("SBtnCopy"), glyphIcon(QStringLiteral("❐")));
    button(row1, QStringLiteral("SBtnPast"), glyphIcon(QStringLiteral("📋")));
    button(row1, QStringLiteral("SBtnSelect"), glyphIcon(QStringLiteral("▣")));
    button(row1, QStringLiteral("SBtnUnSelect"), glyphIcon(QStringLiteral("□")));
    button(row1, QStringLiteral("SBtnDel"), glyphIcon(QStringLiteral("✕")));
    QToolButton* rl = button(row1, QStringLiteral("SBtn_RL"), glyphIcon(QStringLiteral("⇤⇥")));
    QToolButton* jg = button(row1, QStringLiteral("SBtn_JG"), glyphIcon(QStringLiteral("⤒⤓")));
    // RL and JG get drop-down menus of their own. The item names mix "PopMenu_RL_" with
    // "PopMenuRL_", so they must be looked up exactly as written.
    for (auto [btn, name, items] :
         {std::tuple{rl, QStringLiteral("PopMenu_RL"),
                     QStringList{QStringLiteral("PopMenu_RL_Left"), QStringLiteral("PopMenu_RL_Center"),
                                 QStringLiteral("PopMenu_RL_Right"), QStringLiteral("PopMenuRL_PaperCenter"),
                                 QStringLiteral("PopMenuRL_PaperCenter2"), QStringLiteral("PopMenu_RL_Toukan")}},
          std::tuple{jg, QStringLiteral("PopMenu_JG"),
                     QStringList{QStringLiteral("PopMenu_JG_Up"), QStringLiteral("PopMenu_JG_Center"),
                                 QStringLiteral("PopMenu_JG_Down"), QStringLiteral("PopMenu_JG_PaperCenter"),
                                 QStringLiteral("PopMenu_JG_PaperCenter2"), QStringLiteral("PopMenu_JG_Toukan")}}}) {
        auto* m = new QMenu(this);
        reg(m, name);
        for (const QString& it : items)
            act(m, it);
        btn->setMenu(m);
        // InstantPopup opens the menu on any click on the button, with no separate arrow part.
        btn->setPopupMode(QToolButton::InstantPopup);
    }
    button(row1, QStringLiteral("SBtnZenmen"), glyphIcon(QStringLiteral("⬒")));
    button(row1, QStringLiteral("SBtnHaimen"), glyphIcon(QStringLiteral("⬓")));
    sep(row1);
    label(row1, QStringLiteral("LblTool"));
    button(row1, QStringLiteral("BBtnMlImage"), shapeIcon(0));
    button(row1, QStringLiteral("BBtnContact"), shapeIcon(1));
    button(row1, QStringLiteral("BBtnImage"), shapeIcon(2));
    button(row1, QStringLiteral("BBtnCalendar"), shapeIcon(3));
    button(row1, QStringLiteral("BBtnPanel"), shapeIcon(4));
    button(row1, QStringLiteral("BBtnLabel"), glyphIcon(QStringLiteral("A"), QFont::Bold));
    button(row1, QStringLiteral("BBtnLineTate"), shapeIcon(5));
    button(row1, QStringLiteral("BBtnLineYoko"), shapeIcon(6));
    button(row1, QStringLiteral("BBtnExif"), glyphIcon(QStringLiteral("Exif")));
    sep(row1);
    // The zoom box is not passed to later, so it stays enabled. Adding the first item makes "125%"
    // the current entry.
    CBoxZoom = new QComboBox(host);
    reg(CBoxZoom, QStringLiteral("CBoxZoom"));
    CBoxZoom->addItems({QStringLiteral("125%"), QStringLiteral("100%"), QStringLiteral("75%"), QStringLiteral("50%")});
    row1->addWidget(CBoxZoom);
    sep(row1);
    label(row1, QStringLiteral("LblExif"));
    button(row1, QStringLiteral("SBtnExifTitle"), glyphIcon(QStringLiteral("T:")), true);
    button(row1, QStringLiteral("SBtnExifULine"), glyphIcon(QStringLiteral("_"), QFont::Normal, false, true), true);
    button(row1, QStringLiteral("SBtnExif1Gyou"), glyphIcon(QStringLiteral("≡")), true);
    button(row1, QStringLiteral("SBtnWidthAut"), glyphIcon(QStringLiteral("↔")), true);
    // Both width spin boxes accept 10 to 999 and start disabled.
    for (const QString& n : {QStringLiteral("EdtTitleWidth"), QStringLiteral("EdtExifWidth")}) {
        auto* sp = new QSpinBox(host);
        reg(sp, n);
        sp->setRange(10, 999);
        sp->setFixedWidth(56);
        row1->addWidget(sp);
        later(sp);
    }
    // The spin boxes are fetched through component(), so they must already be registered under
    // these names, or alias receives nullptr.
    alias(QStringLiteral("UpDwnTitle_W"), component(QStringLiteral("EdtTitleWidth")));
    alias(QStringLiteral("UpDwnExif_W"), component(QStringLiteral("EdtExifWidth")));
    row1->addStretch();

    // Row 2: text, picture, panel and line tools.
    label(row2, QStringLiteral("LblText"));
    button(row2, QStringLiteral("SBtnLabelSet"), glyphIcon(QStringLiteral("✎")));
    // The font-name box is created empty and disabled.
    auto* fontName = new QComboBox(host);
    reg(fontName, QStringLiteral("CBoxFontName"));
    fontName->setFixedWidth(150);
    row2->addWidget(fontName);
    later(fontName);
    auto* fontSize = new QComboBox(host);
    reg(fontSize, QStringLiteral("CBoxFontSize"));
    // The size list is a fixed set of point sizes from 6 to 72, stored as text.
    for (int s : {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        fontSize->addItem(QString::number(s));
    row2->addWidget(fontSize);
    later(fontSize);
    button(row2, QStringLiteral("SBtnTateYoko"), glyphIcon(QStringLiteral("⇅")), true);
    button(row2, QStringLiteral("SBtnAlLeft"), glyphIcon(QStringLiteral("⫷")), true);
    button(row2, QStringLiteral("SBtnAlCenter"), glyphIcon(QStringLiteral("☰")), true);
    button(row2, QStringLiteral("SBtnAlRight"), glyphIcon(QStringLiteral("⫸")), true);
    button(row2, QStringLiteral("SBtnTlTop"), glyphIcon(QStringLiteral("⊤")), true);
    button(row2, QStringLiteral("SBtntlCenter"), glyphIcon(QStringLiteral("⊝")), true);
    button(row2, QStringLiteral("SBtntlBottom"), glyphIcon(QStringLiteral("⊥")), true);
    button(row2, QStringLiteral("SBtnFontBold"), glyphIcon(QStringLiteral("B"), QFont::Bold), true);
    button(row2, QStringLiteral("SBtnFontItalic"), glyphIcon(QStringLiteral("I"), QFont::Normal, true), true);
    button(row2, QStringLiteral("SBtnFontUnderLine"), glyphIcon(QStringLiteral("U"), QFont::Normal, false, true), true);
    // Registers a swatch under its Pnl name and passes it to alias with each extra name. Like the
    // buttons, it starts disabled.
    auto swatchFor = [&](QHBoxLayout* row, const QString& pnl, QColor c, const QStringList& aliases) {
        QToolButton* s = swatch(host, c);
        reg(s, pnl);
        for (const QString& a : aliases)
            alias(a, s);
        row->addWidget(s);
        later(s);
        return s;
    };
    swatchFor(row2, QStringLiteral("PnlUnderLineColor"), Qt::black,
              {QStringLiteral("ShpUnderLineColor"), QStringLiteral("SBtnUnderLineColor")});
    button(row2, QStringLiteral("SBtnFontColor2"), glyphIcon(QStringLiteral("A"), QFont::Bold, false, false, QColor(0xFF, 0x60, 0x60)));
    // SBtnFontColor2 is looked up only after button() has registered it just above.
    alias(QStringLiteral("SBtnFontColor"), component(QStringLiteral("SBtnFontColor2")));
    swatchFor(row2, QStringLiteral("PnlLabelBackColor"), Qt::white,
              {QStringLiteral("ShpLabelBackColor"), QStringLiteral("SBtnLabelBackColor")});
    button(row2, QStringLiteral("SBtnTransparent"), glyphIcon(QStringLiteral("▢")), true);
    // NumUpDownEdit is limited to 0 to 20 here and starts disabled.
    auto* gyoukan = new NumUpDownEdit(host);
    reg(gyoukan, QStringLiteral("EdtGyoukan"));
    alias(QStringLiteral("UpDownGyoukan"), gyoukan);
    gyoukan->setRange(0, 20);
    gyoukan->setFixedWidth(50);
    row2->addWidget(gyoukan);
    later(gyoukan);
    sep(row2);
    label(row2, QStringLiteral("LblPhoto"));
    button(row2, QStringLiteral("SBtnImage_Clear"), glyphIcon(QStringLiteral("⌫")));
    button(row2, QStringLiteral("SBtnRotate90"), glyphIcon(QStringLiteral("↺")));
    button(row2, QStringLiteral("SBtnRotate180"), glyphIcon(QStringLiteral("⟲")));
    button(row2, QStringLiteral("SBtnRotate270"), glyphIcon(QStringLiteral("↻")));
    button(row2, QStringLiteral("SBtnTurnX"), glyphIcon(QStringLiteral("⇆")));
    button(row2, QStringLiteral("SBtnTurnY"), glyphIcon(QStringLiteral("⇵")));
    button(row2, QStringLiteral("SBtnSwapImage"), glyphIcon(QStringLiteral("⇄")));
    sep(row2);
    label(row2, QStringLiteral("LblPanel"));
    swatchFor(row2, QStringLiteral("PnlBackColor"), QColor(0xC0, 0xC0, 0xC0),
              {QStringLiteral("ShpBackColor"), QStringLiteral("SBtnBackColor")});
    sep(row2);
    label(row2, QStringLiteral("LblLine"));
    swatchFor(row2, QStringLiteral("PnlLineColor"), Qt::black, {QStringLiteral("ShpLineColor"), QStringLiteral("SBtnLineColor")});
    auto* lw = new QComboBox(host);
    reg(lw, QStringLiteral("CBoxLineWidth"));
    // Line widths 1 to 10 are offered as text items.
    for (int w = 1; w <= 10; ++w)
        lw->addItem(QString::number(w));
    row2->addWidget(lw);
    later(lw);
    row2->addStretch();
}

void TFrmVelmora::buildSettingsPanel()
{
    // PnlSetControl must already exist; this method only fills it.
    darken(PnlSetControl);
    auto later = [this](QWidget* w) {
        w->setEnabled(false);
        m_disabledUntilLater << w;
    };

    PnlSelMode = new QWidget(PnlSetControl);
    PnlSelMode->setObjectName(QStringLiteral("PnlSelMode"));
    auto* mh = new QHBoxLayout(PnlSelMode);
    mh->setContentsMargins(2, 2, 2, 2);
    // QButtonGroup is exclusive by default, so only one of the three checkable mode buttons can be
    // checked. Ids 0, 1 and 2 follow the creation order.
    auto* modes = new QButtonGroup(this);
    int tag = 0;
    for (const QString& n : {QStringLiteral("SBtnMlImageSelect"), QStringLiteral("SBtnMlImage_Shift"),
                             QStringLiteral("SBtnMlImage_Alt")}) {
        // Tag 0 uses shape 0, tag 1 uses shape 4 and tag 2 uses shape 2.
        QToolButton* b = toolBtn(PnlSelMode, shapeIcon(tag == 0 ? 0 : (tag == 1 ? 4 : 2)), true);
        reg(b, n);
        modes->addButton(b, tag++);
        mh->addWidget(b);
        later(b);
    }
    mh->addStretch();
    // The left-arrow button is created enabled and is connected to SBtnSetControlMainusClick.
    SBtnSetControlMainus = toolBtn(PnlSelMode, QIcon());
    SBtnSetControlMainus->setArrowType(Qt::LeftArrow);
    reg(SBtnSetControlMainus, QStringLiteral("SBtnSetControlMainus"));
    mh->addWidget(SBtnSetControlMainus);
    connect(SBtnSetControlMainus, &QToolButton::clicked, this, &TFrmVelmora::SBtnSetControlMainusClick);

    // The label and the right-arrow button start hidden. The event filter routes the label's
    // events to this window's eventFilter.
    LblSetControl = new QLabel(PnlSetControl);
    reg(LblSetControl, QStringLiteral("LblSetControl"));
    LblSetControl->installEventFilter(this);
    LblSetControl->hide();
    SBtnSetControlPulas = toolBtn(PnlSetControl, QIcon());
    SBtnSetControlPulas->setArrowType(Qt::RightArrow);
    SBtnSetControlPulas->setFixedSize(17, 17);
    reg(SBtnSetControlPulas, QStringLiteral("SBtnSetControlPulas"));
    SBtnSetControlPulas->hide();
    connect(SBtnSetControlPulas, &QToolButton::clicked, this, &TFrmVelmora::SBtnSetControlPlasClick);

    // The four arrays are parallel: index 0 is the MlImage page, 1 Contact, 2 Image and 3
    // Calendar. m_pages, m_pageTitles and m_pageBoxes follow the same order.
    const char* pageNames[4] = {"PnlSetMlImage", "PnlSetContact", "PnlSetImage", "PnlSetCalendar"};
    const char* titleNames[4] = {"LblSetMlImage", "LblSetContact", "LblSetImage", "LblSetCalendar"};
    const char* boxNames[4] = {"SBoxSetMlimage", "SBoxSetContact", "SBoxSetImage", "SBoxSetCalendar"};
    QWidget* contents[4];
    for (int i = 0; i < 4; ++i) {
        m_pages[i] = new QWidget(PnlSetControl);
        reg(m_pages[i], QLatin1String(pageNames[i]));
        m_pageTitles[i] = new QLabel(m_pages[i]);
        reg(m_pageTitles[i], QLatin1String(titleNames[i]));
        // Titles get a lighter grey strip than the dark page. Their events also go to this
        // window's event filter.
        m_pageTitles[i]->setAutoFillBackground(true);
        QPalette tp = m_pageTitles[i]->palette();
        tp.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
        m_pageTitles[i]->setPalette(tp);
        m_pageTitles[i]->setIndent(6);
        m_pageTitles[i]->installEventFilter(this);
        auto* box = new QScrollArea(m_pages[i]);
        reg(box, QLatin1String(boxNames[i]));
        // With widgetResizable true the content widget follows the viewport's size, so the page
        // widgets stretch to the panel's width.
        box->setWidgetResizable(true);
        box->setFrameShape(QFrame::NoFrame);
        darken(box);
        // The content widget is created without a parent; setWidget then hands it to the scroll
        // area, which owns it.
        contents[i] = new QWidget;
        darken(contents[i]);
        box->setWidget(contents[i]);
        m_pageBoxes[i] = box;
    }

    // Each page builder fills the matching content widget, in the same order as the arrays.
    buildMlImagePage(contents[0]);
    buildContactPage(contents[1]);
    buildImagePage(contents[2]);
    buildCalendarPage(contents[3]);
    // An empty stretching row after the last used row pushes the rows to the top. A grid with rows
    // 0 to 4 gets stretch on row 5. Pages whose layout is not a QGridLayout are left as they are.
    for (QWidget* c : contents)
        if (auto* l = qobject_cast<QGridLayout*>(c->layout()))
            l->setRowStretch(l->rowCount(), 1);
}

void TFrmVelmora::buildCenter()
{
    // Grid layout: the horizontal ruler spans the top row, the vertical ruler sits at the left of
    // the middle row with the scroll area beside it, and the image list spans the bottom row.
    auto* g = new QGridLayout(PnlCenter);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(0);
    // The rulers and ScrollBox1 use setObjectName without reg, so component() does not find them.
    JyougiYoko = new TFramJyougi(PnlCenter);
    JyougiYoko->setObjectName(QStringLiteral("JyougiYoko"));
    JyougiYoko->setFixedHeight(30);
    JyougiTate = new TFramJyougi(PnlCenter);
    JyougiTate->setObjectName(QStringLiteral("JyougiTate"));
    JyougiTate->setFixedWidth(30);
    ScrollBox1 = new TScrollBoxWJyougi(PnlCenter);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // widgetResizable false keeps PnlPaperDai at its own size, so the scroll bars appear once it
    // is larger than the viewport.
    ScrollBox1->setWidgetResizable(false);
    darken(ScrollBox1->viewport());
    // PnlPaperDai holds PnlPaper, which holds DesignCtl. DesignCtl alone is painted white, and
    // ClickFocus lets it take keyboard focus when clicked.
    PnlPaperDai = new QWidget;
    reg(PnlPaperDai, QStringLiteral("PnlPaperDai"));
    darken(PnlPaperDai);
    PnlPaper = new QWidget(PnlPaperDai);
    reg(PnlPaper, QStringLiteral("PnlPaper"));
    PnlPaper->setAutoFillBackground(true);
    DesignCtl = new QWidget(PnlPaper);
    reg(DesignCtl, QStringLiteral("DesignCtl"));
    DesignCtl->setAutoFillBackground(true);
    DesignCtl->setFocusPolicy(Qt::ClickFocus);
    QPalette dp = DesignCtl->palette();
    dp.setColor(QPalette::Window, Qt::white);
    DesignCtl->setPalette(dp);
    ScrollBox1->setWidget(PnlPaperDai);
    FramSBoxImageList1 = new TFramSBoxImageList(PnlCenter);
    g->addWidget(JyougiYoko, 0, 0, 1, 2);
    g->addWidget(JyougiTate, 1, 0);
    g->addWidget(ScrollBox1, 1, 1);
    g->addWidget(FramSBoxImageList1, 2, 0, 1, 2);
    // Only the middle row and the second column stretch, so the rulers and the image list keep
    // their fixed sizes.
    g->setRowStretch(1, 1);
    g->setColumnStretch(1, 1);
    // Scrolling either way recomputes the zero point through SetZeroPoint.
    connect(ScrollBox1, &TScrollBoxWJyougi::OnHorzScroll, this, [this] { SetZeroPoint(); });
    connect(ScrollBox1, &TScrollBoxWJyougi::OnVertScroll, this, [this] { SetZeroPoint(); });
    connect(FramSBoxImageList1, &TFramSBoxImageList::collapseClicked, this,
            &TFrmVelmora::FramSBoxImageList1SBtnImagePnlMainusClick);
    connect(FramSBoxImageList1, &TFramSBoxImageList::expandClicked, this,
            &TFrmVelmora::FramSBoxImageList1SBtnImagePnlPuLasClick);
}

void TFrmVelmora::buildExifPanel()
{
    // PnlSetExif must already exist. It gets the dark background, and its own events also go to
    // this window's event filter.
    darken(PnlSetExif);
    FrmExifDisplay1 = new TFrmExifDisplay(PnlSetExif);
    Fram_LenDB1 = new TFram_LenDB(PnlSetExif);
    LblExifGlip = new QLabel(PnlSetExif);
    reg(LblExifGlip, QStringLiteral("LblExifGlip"));
    LblExifGlip->installEventFilter(this);
    LblExifGlip->hide();
    // The left-arrow button and LblExifGlip start hidden. The collapse control of the Exif display
    // is connected to its own handler.
    PnlDispExifPulas = toolBtn(PnlSetExif, QIcon());
    PnlDispExifPulas->setArrowType(Qt::LeftArrow);
    PnlDispExifPulas->setFixedSize(17, 17);
    reg(PnlDispExifPulas, QStringLiteral("PnlDispExifPulas"));
    PnlDispExifPulas->hide();
    connect(PnlDispExifPulas, &QToolButton::clicked, this, &TFrmVelmora::PnlDispExifPulasClick);
    connect(FrmExifDisplay1->PnlDispExifMainus, &QToolButton::clicked, this,
            &TFrmVelmora::FrmExifDisplay1PnlDispExifMainusClick);
    // Clicking the lens database title calls PnlSetExifResize with 1.
    connect(Fram_LenDB1, &TFram_LenDB::titleClicked, this, [this] { PnlSetExifResize(1); });
    Fram_LenDB1->PnlLenseOk->setEnabled(false);  // taking a lens name into the Exif items comes later
    m_disabledUntilLater << Fram_LenDB1->PnlLenseOk;
    PnlSetExif->installEventFilter(this);
}

void TFrmVelmora::buildStatusBar()
{
    // Status bar layout: a text panel at least 320 px wide, then a slim 196 px progress bar
    // without percentage text.
    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("StatusBar1"));
    StatusPanel1 = new QLabel(sb);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setMinimumWidth(320);
    ProgressBar1 = new QProgressBar(sb);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFixedWidth(196);
    ProgressBar1->setMaximumHeight(14);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setValue(0);
    // As permanent widgets, the two sit at the right of the status bar and are not covered by
    // temporary status messages.
    sb->addPermanentWidget(StatusPanel1);
    sb->addPermanentWidget(ProgressBar1);
    // StatusMessage is owned by the window. The three forwarders below dereference it, so they may
    // run only after buildStatusBar.
    StatusMessage = new ActionMessage(this);
}

// The text is passed straight to StatusMessage.
void TFrmVelmora::showActionMessage(const QString& text) { StatusMessage->show(text); }

void TFrmVelmora::endActionMessage() { StatusMessage->end(); }

// Returns whatever text StatusMessage currently holds.
QString TFrmVelmora::actionMessage() const { return StatusMessage->text(); }

/*
 * Keeps the window's text, line and panel tools in step with the current design element, in both
 * directions. The constructor finds each widget by object name. It connects each one to a handler
 * that applies the choice to the selection through the Sel setters, then calls DesignChanged or
 * MenuSet. It then hands those names to the command state. In the other direction, menuSet runs
 * with every menu update and reloads the tools from the current element whenever that element
 * changes. While tools are being loaded, ToolEventsEnabled is false, so the transparency toggle
 * does not write back to the page. A swatch keeps its colour in the "vmColor" property of its
 * button.
 */
#include "mainwindow/commands/texttools.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include "common/globals.h"
#include "common/libprint.h"
#include "common/settings.h"
#include "layout/page/designstate.h"
#include "layout/editing/labeledit.h"
#include "layout/editing/moveresize.h"
#include "layout/page/selection.h"
#include "layout/editing/selsetters.h"
#include "mainwindow/dialogs/frmedittext.h"
#include "mainwindow/dialogs/frmsetline.h"
#include "mainwindow/window/frmvelmora.h"
#include "mainwindow/window/numedit.h"
#include "platform/uiservices.h"

namespace {

// Shorthand for the shared design state, which holds the current element, the design container and
// the tool-event switch.
DesignState& ds() { return designState(); }

// The element kinds that the panel background-colour tools accept.
bool isPanelKind(int k) { return k == 6 || k == 156 || k == 256 || k == 356; }

// Right-clicks on a swatch apply its colour without the dialog.
class RightClick : public QObject {
public:
    // The filter is a child of the swatch it watches, so it lives exactly as long as that swatch.
    RightClick(QObject* parent, std::function<void()> f) : QObject(parent), m_f(std::move(f)) {}
    // Runs the action on a right-button release and swallows that release; every other event
    // passes on unchanged.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
            m_f();
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_f;
};

} // namespace

TColor TextTools::swatchColor(const QObject* s)
{
    // A null swatch, and a swatch never given a colour, both read as colour 0, since an unset
    // property converts to 0.
    return s ? TColor(s->property("vmColor").toUInt()) : TColor(0);
}

void TextTools::setSwatchColor(QObject* s, TColor c)
{
    // Only tool buttons hold a colour; null or any other object is left alone, and swatchColor
    // keeps reading its old value.
    auto* b = qobject_cast<QToolButton*>(s);
    if (!b)
        return;
    b->setProperty("vmColor", c.value);
    // The font-colour button gets a bold 16-pixel "A" in the colour, drawn on a transparent 22×22
    // icon, instead of a coloured background.
    if (b->objectName() == QLatin1String("SBtnFontColor2")) {
        // The "A" button shows the colour in its letter.
        QPixmap pm(22, 22);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        QFont f = b->font();
        f.setBold(true);
        f.setPixelSize(16);
        p.setFont(f);
        p.setPen(c.toQColor());
        p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("A"));
        p.end();
        b->setIcon(QIcon(pm));
        return;
    }
    // Every other swatch shows the colour as its background, with a grey border; the colour goes
    // into the style sheet in its #rrggbb form.
    b->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px solid #808080; }").arg(c.toQColor().name()));
}

template <class T>
T* TextTools::c(const char* name) const
{
    // Looks a widget up through the window by object name and type; every caller treats a null
    // result as a missing widget and skips it.
    return m_w->comp<T>(QLatin1String(name));
}

TLabelNW* TextTools::currentLabel() const { return qobject_cast<TLabelNW*>(ds().CurrentCtl.data()); }

// Returns the current element when it is a label, else a label that CurrentLabelGet finds in the
// design container, else null.
TLabelNW* TextTools::selectedLabel() const
{
    if (TLabelNW* l = currentLabel())
        return l;
    QObject* found = nullptr;
    if (ds().DesignCtl && CurrentLabelGet(ds().DesignCtl, &found))
        return qobject_cast<TLabelNW*>(found);
    return nullptr;
}

TLineNW* TextTools::currentLine() const { return qobject_cast<TLineNW*>(ds().CurrentCtl.data()); }

bool TextTools::currentIsPanel() const { return isPanelKind(GetCtlNo(ds().CurrentCtl)); }

TextTools::TextTools(TFrmVelmora* w) : QObject(w), m_w(w)
{
    // The alignment and the layout buttons are two groups.
    auto* al = new QButtonGroup(this);
    auto* tl = new QButtonGroup(this);
    // QButtonGroup is exclusive by default, so at most one alignment button and one layout button
    // is down at a time.
    for (const char* n : {"SBtnAlLeft", "SBtnAlCenter", "SBtnAlRight"})
        if (auto* b = c<QToolButton>(n))
            al->addButton(b);
    for (const char* n : {"SBtnTlTop", "SBtntlCenter", "SBtntlBottom"})
        if (auto* b = c<QToolButton>(n))
            tl->addButton(b);
    // These values are the ones SBtnFontSet reads back. Alignment is 0 for left, 2 for centre and
    // 1 for right. Layout is 0 for top, 1 for centre and 2 for bottom.
    const struct {
        const char* name;
        bool align;
        int value;
    } placing[] = {{"SBtnAlLeft", true, 0}, {"SBtnAlCenter", true, 2}, {"SBtnAlRight", true, 1},
                   {"SBtnTlTop", false, 0}, {"SBtntlCenter", false, 1}, {"SBtntlBottom", false, 2}};
    for (const auto& p : placing) {
        auto* b = c<QToolButton>(p.name);
        if (!b)
            continue;
        // The table is local to the constructor, so the lambdas capture copies of its entries
        // rather than the loop variable.
        const bool align = p.align;
        const int v = p.value;
        connect(b, &QToolButton::clicked, this, [this, b, align, v] {
            // Nothing happens without a current label. An alignment click acts only when its
            // button is checked afterwards, while a layout button acts on any click.
            if (!currentLabel() || (align && !b->isChecked()))
                return;
            if (align)
                SelAlignmentSet(ds().DesignCtl, v);
            else
                SelLayoutSet(ds().DesignCtl, v);
            m_w->DesignChanged();
        });
    }
    const struct {
        const char* name;
        int kind;
        bool refresh;
    } styles[] = {{"SBtnFontBold", 0, false}, {"SBtnFontItalic", 1, true}, {"SBtnFontUnderLine", 2, true}};
    // Bold, italic and underline are style kinds 0, 1 and 2; the new state is the button's checked
    // state after the click.
    for (const auto& s : styles) {
        auto* b = c<QToolButton>(s.name);
        if (!b)
            continue;
        const int kind = s.kind;
        const bool refresh = s.refresh;
        // Only italic and underline call DesignChanged after the style is set; bold is applied
        // without it.
        connect(b, &QToolButton::clicked, this, [this, b, kind, refresh] {
            if (!currentLabel())
                return;
            SelFontStyleSet(ds().DesignCtl, kind, b->isChecked());
            if (refresh)
                m_w->DesignChanged();
        });
    }
    if (auto* b = c<QToolButton>("SBtnTateYoko"))
        connect(b, &QToolButton::clicked, this, [this] { SBtnTateYokoClick(); });
    if (auto* fn = c<QComboBox>("CBoxFontName"))
        connect(fn, &QComboBox::activated, this, [this, fn] {
            // Without any current element, a font name choice is refused with a beep; a font size
            // choice below returns silently instead.
            if (!ds().CurrentCtl) {
                ui().beep();
                return;
            }
            SelFontNameSet(ds().DesignCtl, fn->currentText());
            m_w->DesignChanged();
        });
    if (auto* fs = c<QComboBox>("CBoxFontSize")) {
        // The size list is rebuilt here, replacing any items the form held. SBtnFontSet and
        // SBtnFontReSet find entries by this text, e.g. "11" for the reset.
        fs->clear();
        for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
            fs->addItem(QString::number(s));
        connect(fs, &QComboBox::activated, this, [this, fs] {
            if (!ds().CurrentCtl)
                return;
            SelFontSizeSet(ds().DesignCtl, fs->currentText().toInt());
            m_w->DesignChanged();
        });
    }
    // Font colour: the "A" button opens the dialog; a right-click applies its colour as it is.
    if (auto* a = c<QToolButton>("SBtnFontColor2")) {
        // The swatch starts black until a label is loaded into the tools.
        setSwatchColor(a, tc::Black);
        connect(a, &QToolButton::clicked, this, [this] {
            // needLabel is true, so the dialog does not open at all without a current label.
            colourTool("SBtnFontColor2", [](TColor col) { SelFontColorSet(ds().DesignCtl, col); }, true);
        });
        // A right-click applies the swatch's present colour to the selection without the dialog,
        // and only when a label is current.
        a->installEventFilter(new RightClick(a, [this, a] {
            if (currentLabel())
                SelFontColorSet(ds().DesignCtl, swatchColor(a));
        }));
    }
    const struct {
        const char* swatch;
        void (*apply)(QObject*, TColor);
    } labelSwatches[] = {{"PnlUnderLineColor", SelUnderLineColorSet}, {"PnlLabelBackColor", SelLabelBackColorSet}};
    // Underline colour and label background colour share the same wiring and differ only in swatch
    // name and setter.
    for (const auto& s : labelSwatches) {
        auto* b = c<QToolButton>(s.swatch);
        if (!b)
            continue;
        auto apply = s.apply;
        const char* name = s.swatch;
        connect(b, &QToolButton::clicked, this, [this, apply, name] {
            colourTool(name, [apply](TColor col) { apply(ds().DesignCtl, col); }, true);
        });
        b->installEventFilter(new RightClick(b, [this, b, apply] {
            if (currentLabel())
                apply(ds().DesignCtl, swatchColor(b));
        }));
    }
    if (auto* t = c<QToolButton>("SBtnTransparent"))
        connect(t, &QToolButton::toggled, this, [this](bool down) {
            // setChecked also emits toggled while the tools are being loaded; ToolEventsEnabled is
            // false then, so the label is not changed by it.
            if (ds().ToolEventsEnabled && currentLabel())
                SelTransparentSet(ds().DesignCtl, down);
        });
    if (auto* g = c<NumUpDownEdit>("EdtGyoukan")) {
        // Values range from 0 to 20. The edit gets three callbacks: whether any element is
        // current, whether the current one is a label, and what applies a value.
        g->setRange(0, 20);
        g->hasCurrent = [] { return !ds().CurrentCtl.isNull(); };
        g->isKind = [this] { return currentLabel() != nullptr; };
        g->apply = [this](int v) { GyoukanChange(v); };
    }
    // Each name is tried both as a tool button and as an action, so whichever widget exists under
    // that name is connected to the same handler.
    for (const char* n : {"SBtnLabelSet", "MMenu_Syoshiki_Settei", "PopMenuSet_Caption", "PopMenuLabel_Caption"}) {
        if (auto* b = c<QToolButton>(n))
            connect(b, &QToolButton::clicked, this, [this] { SBtnLabelSetClick(); });
        if (auto* a = c<QAction>(n))
            connect(a, &QAction::triggered, this, [this] { SBtnLabelSetClick(); });
    }
    for (const char* n : {"MMenu_Syoshiki_Yoko", "PopMenuSet_Label_Yoko", "PopMenuLabel_TY_Yoko"})
        if (auto* a = c<QAction>(n))
            connect(a, &QAction::triggered, this, [this] { MMenu_Syoshiki_YokoClick(); });
    for (const char* n : {"MMenu_Syoshiki_Tate", "PopMenuSet_Label_Tate", "PopMenuLabel_TY_Tate"})
        if (auto* a = c<QAction>(n))
            connect(a, &QAction::triggered, this, [this] { MMenu_Syoshiki_TateClick(); });
    // Just before these submenus open, their Yoko and Tate items are checked from the label that
    // PopMenuLabel_TYClick finds.
    for (const char* n : {"MMenu_Syoshiki_TY", "PopMenuSet_Label_TY", "PopMenuLabel_TY"})
        if (auto* m = c<QMenu>(n))
            connect(m, &QMenu::aboutToShow, this, [this] { PopMenuLabel_TYClick(); });
    // Line tools.
    if (auto* s = c<QToolButton>("PnlLineColor")) {
        connect(s, &QToolButton::clicked, this, [this, s] {
            // Custom colours are saved only when a colour was chosen and a line is current. The
            // swatch takes the chosen colour even without a line, and only after that comes the
            // beep.
            const std::optional<TColor> chosen = [&] {
                std::array<TColor, 16> custom = LoadCustomColors();
                auto r = ui().chooseColor(swatchColor(s), custom, m_w);
                if (r && currentLine())
                    SaveCustomColors(custom);
                return r;
            }();
            if (!chosen)
                return;
            setSwatchColor(s, *chosen);
            if (!currentLine()) {
                ui().beep();
                return;
            }
            Line_ColorSet();
            if (auto* lw = c<QComboBox>("CBoxLineWidth"))
                lw->update();
            m_w->MenuSet();
        });
        s->installEventFilter(new RightClick(s, [this] {
            if (!currentLine()) {
                ui().beep();
                return;
            }
            Line_ColorSet();
            m_w->MenuSet();
        }));
    }
    if (auto* lw = c<QComboBox>("CBoxLineWidth")) {
        lw->clear();
        // The list position is what LineWidthIndex converts. With true it turns a line width into
        // a position; with false it turns a position back into a width.
        for (const char* s : {"  1：", "  3：", "  5：", "  9：", " 13：", " 17："})
            lw->addItem(QString::fromUtf8(s));
        lw->setItemDelegate(new LineWidthDelegate(lw, [] { return DesignDpi(); }, [] { return tc::White; }, true));
        lw->setMinimumWidth(100);
        connect(lw, &QComboBox::activated, this, [this] {
            if (!currentLine()) {
                ui().beep();
                return;
            }
            Line_WidthSet();
            m_w->MenuSet();
        });
    }
    for (const char* n : {"PopMenuSet_LineColor", "PopMenuLine_Color", "MMenu_Syoshiki_LineColor"})
        if (auto* a = c<QAction>(n))
            connect(a, &QAction::triggered, this, [this] { PopMenuSet_LineColorClick(); });
    // Panel colour.
    if (auto* s = c<QToolButton>("PnlBackColor")) {
        // A click opens the colour dialog. A right-click applies the swatch colour only when the
        // current element is a panel kind, and silently does nothing otherwise.
        connect(s, &QToolButton::clicked, this, [this] { SBtnBackColorClick(); });
        s->installEventFilter(new RightClick(s, [this, s] {
            if (!currentIsPanel())
                return;
            SelBackColorSet(ds().DesignCtl, swatchColor(s));
            m_w->MenuSet();
        }));
    }
    for (const char* n : {"MMenu_Syoshiki_PanelColor", "PopMenuSet_PanelColor", "PopMenuPanel_PanelColor"})
        if (auto* a = c<QAction>(n))
            connect(a, &QAction::triggered, this, [this] { SBtnBackColorClick(); });
    // From now on the command state decides about these.
    m_w->commandsReady({QStringLiteral("SBtnLabelSet"), QStringLiteral("CBoxFontName"), QStringLiteral("CBoxFontSize"),
                        QStringLiteral("SBtnTateYoko"), QStringLiteral("SBtnAlLeft"), QStringLiteral("SBtnAlCenter"),
                        QStringLiteral("SBtnAlRight"), QStringLiteral("SBtnTlTop"), QStringLiteral("SBtntlCenter"),
                        QStringLiteral("SBtntlBottom"), QStringLiteral("SBtnFontBold"), QStringLiteral("SBtnFontItalic"),
                        QStringLiteral("SBtnFontUnderLine"), QStringLiteral("PnlUnderLineColor"),
                        QStringLiteral("SBtnUnderLineColor"), QStringLiteral("SBtnFontColor"),
                        QStringLiteral("SBtnFontColor2"), QStringLiteral("PnlLabelBackColor"),
                        QStringLiteral("SBtnLabelBackColor"), QStringLiteral("SBtnTransparent"), QStringLiteral("EdtGyoukan"),
                        QStringLiteral("UpDownGyoukan"), QStringLiteral("PnlBackColor"), QStringLiteral("SBtnBackColor"),
                        QStringLiteral("PnlLineColor"), QStringLiteral("SBtnLineColor"), QStringLiteral("CBoxLineWidth"),
                        QStringLiteral("MMenu_Syoshiki_Settei"), QStringLiteral("PopMenuSet_Caption"),
                        QStringLiteral("PopMenuLabel_Caption"), QStringLiteral("MMenu_Syoshiki_TY"),
                        QStringLiteral("MMenu_Syoshiki_Yoko"), QStringLiteral("MMenu_Syoshiki_Tate"),
                        QStringLiteral("PopMenuSet_Label_TY"), QStringLiteral("PopMenuSet_Label_Yoko"),
                        QStringLiteral("PopMenuSet_Label_Tate"), QStringLiteral("PopMenuLabel_TY"),
                        QStringLiteral("PopMenuLabel_TY_Yoko"), QStringLiteral("PopMenuLabel_TY_Tate"),
                        QStringLiteral("MMenu_Syoshiki_LineColor"), QStringLiteral("PopMenuSet_LineColor"),
                        QStringLiteral("PopMenuLine_Color"), QStringLiteral("MMenu_Syoshiki_PanelColor"),
                        QStringLiteral("PopMenuSet_PanelColor"), QStringLiteral("PopMenuPanel_PanelColor")});
    // menuSet runs with every menu update of the window; this is how the tools follow the
    // selection.
    m_w->menuSetHooks << [this] { menuSet(); };
}

void TextTools::colourTool(const char* swatch, const std::function<void(TColor)>& apply, bool needLabel)
{
    // The dialog does not open when a label is needed and none is current. On cancel, neither the
    // swatch nor the custom colours change. Otherwise the swatch is set before apply runs, and the
    // custom colours edited in the dialog are saved last.
    if (needLabel && !currentLabel())
        return;
    QObject* s = m_w->component(QLatin1String(swatch));
    std::array<TColor, 16> custom = LoadCustomColors();
    const std::optional<TColor> chosen = ui().chooseColor(swatchColor(s), custom, m_w);
    if (!chosen)
        return;
    setSwatchColor(s, *chosen);
    apply(*chosen);
    SaveCustomColors(custom);
}

void TextTools::SBtnFontSet(TLabelNW* l)
{
    if (!l)
        return;
    const bool saved = ds().ToolEventsEnabled;
    // The previous setting is restored at the end rather than set to true, so a call made while
    // events are already off leaves them off.
    ds().ToolEventsEnabled = false;
    if (auto* fn = c<QComboBox>("CBoxFontName")) {
        const int at = fn->findText(l->Font.Name);
        // A font name or size missing from its list falls back to the first item, so the previous
        // label's value is not left showing.
        fn->setCurrentIndex(at >= 0 ? at : 0);
    }
    if (auto* fs = c<QComboBox>("CBoxFontSize")) {
        const int at = fs->findText(QString::number(l->FSize));
        fs->setCurrentIndex(at >= 0 ? at : 0);
    }
    setSwatchColor(m_w->component(QStringLiteral("SBtnFontColor2")), l->Font.Color);
    setSwatchColor(m_w->component(QStringLiteral("PnlLabelBackColor")), l->color());
    auto setDown = [this](const char* n, bool on) {
        if (auto* b = c<QToolButton>(n))
            b->setChecked(on);
    };
    setDown("SBtnAlLeft", l->Alignment == 0);
    setDown("SBtnAlCenter", l->Alignment == 2);
    setDown("SBtnAlRight", l->Alignment == 1);
    setDown("SBtnTlTop", l->Layout == 0);
    setDown("SBtntlCenter", l->Layout == 1);
    setDown("SBtntlBottom", l->Layout == 2);
    setDown("SBtnFontBold", l->Font.Bold);
    setDown("SBtnFontItalic", l->Font.Italic);
    setDown("SBtnFontUnderLine", l->UnderLine);
    setSwatchColor(m_w->component(QStringLiteral("PnlUnderLineColor")), l->UnderLineColor);
    // The button is down when TateYokoKbn is false; SBtnTateYokoClick relies on the same mapping.
    setDown("SBtnTateYoko", !l->TateYokoKbn);
    m_w->SetSBtnTateYokoHint();
    if (auto* g = c<NumUpDownEdit>("EdtGyoukan"))
        g->setPosition(l->Gyoukan);
    setDown("SBtnTransparent", l->transparent());
    ds().ToolEventsEnabled = saved;
}

void TextTools::SBtnFontReSet(bool full)
{
    const bool saved = ds().ToolEventsEnabled;
    ds().ToolEventsEnabled = false;
    if (auto* fn = c<QComboBox>("CBoxFontName")) {
        const int at = fn->findText(DefaultFontName);
        fn->setCurrentIndex(at >= 0 ? at : 0);
    }
    if (auto* fs = c<QComboBox>("CBoxFontSize"))
        fs->setCurrentIndex(std::max(0, fs->findText(QStringLiteral("11"))));
    auto setDown = [this](const char* n, bool on) {
        if (auto* b = c<QToolButton>(n))
            b->setChecked(on);
    };
    setDown("SBtnAlLeft", true);
    setDown("SBtnTlTop", true);
    for (const char* n : {"SBtnAlCenter", "SBtnAlRight", "SBtntlCenter", "SBtntlBottom", "SBtnFontBold", "SBtnFontItalic",
                          "SBtnFontUnderLine", "SBtnTateYoko"})
        setDown(n, false);
    if (auto* g = c<NumUpDownEdit>("EdtGyoukan"))
        g->setPosition(0);
    // Transparency resets to on. Only a full reset also puts back the black font swatch and the
    // white background swatch, so a reset on deselection keeps the last colours shown.
    setDown("SBtnTransparent", true);
    if (full) {
        setSwatchColor(m_w->component(QStringLiteral("SBtnFontColor2")), tc::Black);
        setSwatchColor(m_w->component(QStringLiteral("PnlLabelBackColor")), tc::White);
    }
    ds().ToolEventsEnabled = saved;
}

void TextTools::SBtnLabelTYSet(TLabelNW* l)
{
    if (!l)
        return;
    auto setDown = [this](const char* n, bool on) {
        if (auto* b = c<QToolButton>(n))
            b->setChecked(on);
    };
    setDown("SBtnAlLeft", l->Alignment == 0);
    setDown("SBtnAlCenter", l->Alignment == 2);
    setDown("SBtnAlRight", l->Alignment == 1);
    setDown("SBtnTlTop", l->Layout == 0);
    setDown("SBtntlCenter", l->Layout == 1);
    setDown("SBtntlBottom", l->Layout == 2);
    setDown("SBtnTateYoko", !l->TateYokoKbn);
    m_w->SetSBtnTateYokoHint();
    // A null label returns early; for any label given, the document is marked modified, whichever
    // caller it is.
    ds().DocModified = true;
}

void TextTools::SetSBtnFontFromCurrentCtl()
{
    // The placement and direction buttons load first, then the whole font state. Without a label,
    // only the menus are updated.
    if (TLabelNW* l = selectedLabel()) {
        SBtnLabelTYSet(l);
        SBtnFontSet(l);
    }
    m_w->MenuSet();
}

void TextTools::ReadLineParam()
{
    // Colour and width come from ReadLineLineColor and ReadLineLineWidth, not from an element;
    // FromCtlToLineParam below takes them from the current line instead.
    setSwatchColor(m_w->component(QStringLiteral("PnlLineColor")), ReadLineLineColor());
    if (auto* lw = c<QComboBox>("CBoxLineWidth"))
        lw->setCurrentIndex(LineWidthIndex(true, ReadLineLineWidth()));
}

void TextTools::FromCtlToLineParam()
{
    TLineNW* line = currentLine();
    if (!line)
        return;
    setSwatchColor(m_w->component(QStringLiteral("PnlLineColor")), line->LineColor);
    if (auto* lw = c<QComboBox>("CBoxLineWidth"))
        lw->setCurrentIndex(LineWidthIndex(true, line->LineWidth));
}

void TextTools::ReadPanelParam() { setSwatchColor(m_w->component(QStringLiteral("PnlBackColor")), ReadPanelColor()); }

void TextTools::FromCtlToPanelColor()
{
    // Only a paint-box current element changes the swatch; for any other element it keeps its
    // colour.
    if (auto* pb = qobject_cast<TPaintBoxWW*>(ds().CurrentCtl.data()))
        setSwatchColor(m_w->component(QStringLiteral("PnlBackColor")), pb->Color);
}

void TextTools::GyoukanChange(int n)
{
    // The wait cursor is shown and restored even when no label is current and nothing changes.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (currentLabel()) {
        SelGyoukanSet(ds().DesignCtl, n);
        m_w->MenuSet();
    }
    QApplication::restoreOverrideCursor();
}

void TextTools::Line_ColorSet()
{
    TLineNW* line = currentLine();
    if (!line)
        return;
    // The current line takes the swatch's colour first; LineStyleToSelected then carries that
    // line's style to the selection.
    line->LineColor = swatchColor(m_w->component(QStringLiteral("PnlLineColor")));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LineStyleToSelected(line, ds().DesignCtl, DesignDpi());
    QApplication::restoreOverrideCursor();
    m_w->DesignChanged();
}

void TextTools::Line_WidthSet()
{
    TLineNW* line = currentLine();
    auto* lw = c<QComboBox>("CBoxLineWidth");
    if (!line || !lw)
        return;
    // A list with no selection (index -1) counts as the first entry.
    line->LineWidth = LineWidthIndex(false, std::max(0, lw->currentIndex()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LineStyleToSelected(line, ds().DesignCtl, DesignDpi());
    QApplication::restoreOverrideCursor();
    lw->update();
    m_w->DesignChanged();
}

void TextTools::SBtnLabelSetClick()
{
    TLabelNW* l = currentLabel();
    if (!l)
        return;
    // Falls back to 96 when the window reports no positive logical dpi.
    const int dpi = m_w->logicalDpiY() > 0 ? m_w->logicalDpiY() : 96;
    // A nonzero result from the text editor ends the command with nothing applied.
    if (LabelTextEdit(l, dpi) != 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The edited label's attributes go to the whole selection, then the tools reload from that
    // label.
    LabelAttrsApplyAll(ds().DesignCtl, l, dpi);
    SBtnFontSet(l);
    m_w->DesignChanged();
    QApplication::restoreOverrideCursor();
}

void TextTools::SBtnTateYokoClick()
{
    TLabelNW* l = selectedLabel();
    if (!l)
        return;
    auto* b = c<QToolButton>("SBtnTateYoko");
    // A checked button after the click gives false, an unchecked one true. This matches
    // SBtnFontSet, so after SBtnLabelTYSet reloads the button it shows the label's new state. Only
    // MenuSet follows, not DesignChanged.
    SelTateYokoSet(ds().DesignCtl, !(b && b->isChecked()));
    SBtnLabelTYSet(l);
    m_w->MenuSet();
}

void TextTools::MMenu_Syoshiki_YokoClick() { writingDirectionSet(true); }

void TextTools::MMenu_Syoshiki_TateClick() { writingDirectionSet(false); }

// Beeps when no label is found. Otherwise it sets the selection's direction (true for the Yoko
// items, false for the Tate items), reloads the buttons and counts as a page change.
void TextTools::writingDirectionSet(bool across)
{
    TLabelNW* l = selectedLabel();
    if (!l) {
        ui().beep();
        return;
    }
    SelTateYokoSet(ds().DesignCtl, across);
    SBtnLabelTYSet(l);
    m_w->DesignChanged();
}

void TextTools::PopMenuLabel_TYClick()
{
    QObject* cur = ds().CurrentCtl;
    const int k = GetCtlNo(cur);
    TLabelNW* ref = nullptr;
    // For kinds 2, 152 and 252 the current element is itself the label. For 110 and 120 the label
    // is the child whose kind is k + 1, e.g. 111 under 110. Any other kind leaves the items as
    // they were.
    if (k == 2 || k == 152 || k == 252) {
        ref = qobject_cast<TLabelNW*>(cur);
    } else if (k == 110 || k == 120) {
        for (QObject* ch : designChildren(cur))
            if (auto* l = qobject_cast<TLabelNW*>(ch); l && GetCtlNo(l) == k + 1) {
                ref = l;
                break;
            }
    }
    if (!ref)
        return;
    // Yoko items are checked when TateYokoKbn is true, and Tate items when it is false.
    for (const char* n : {"MMenu_Syoshiki_Yoko", "PopMenuSet_Label_Yoko", "PopMenuLabel_TY_Yoko"})
        if (auto* a = c<QAction>(n))
            a->setChecked(ref->TateYokoKbn);
    for (const char* n : {"MMenu_Syoshiki_Tate", "PopMenuSet_Label_Tate", "PopMenuLabel_TY_Tate"})
        if (auto* a = c<QAction>(n))
            a->setChecked(!ref->TateYokoKbn);
}

void TextTools::PopMenuSet_LineColorClick()
{
    TLineNW* line = currentLine();
    if (!line)
        return;
    // A nonzero result from the line dialog ends the command with nothing applied.
    if (LineSettingDialog(line, DesignDpi()) != 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LineStyleToSelected(line, ds().DesignCtl, DesignDpi());
    // After the style reaches the selection, the width list and the colour swatch reload from the
    // edited line.
    if (auto* lw = c<QComboBox>("CBoxLineWidth"))
        lw->setCurrentIndex(LineWidthIndex(true, line->LineWidth));
    setSwatchColor(m_w->component(QStringLiteral("PnlLineColor")), line->LineColor);
    m_w->DesignChanged();
    QApplication::restoreOverrideCursor();
}

void TextTools::SBtnBackColorClick()
{
    QObject* s = m_w->component(QStringLiteral("PnlBackColor"));
    std::array<TColor, 16> custom = LoadCustomColors();
    const std::optional<TColor> chosen = ui().chooseColor(swatchColor(s), custom, m_w);
    if (!chosen)
        return;
    // The swatch keeps the chosen colour even when the beep says no panel is current; the custom
    // colours and the page change only for a panel.
    setSwatchColor(s, *chosen);
    if (!currentIsPanel()) {
        ui().beep();
        return;
    }
    SaveCustomColors(custom);
    SelBackColorSet(ds().DesignCtl, *chosen);
    m_w->MenuSet();
}

void TextTools::menuSet()
{
    // Nothing is loaded when the window's start failed.
    if (m_w->StartFailed)
        return;
    QObject* cur = ds().CurrentCtl;
    const bool label = currentLabel() != nullptr;
    const bool line = currentLine() != nullptr;
    // The tools follow the current element when it changes.
    if (!m_loaded && ds().ToolEventsEnabled) {
        m_loaded = true;
        SBtnFontReSet(true);
        ReadLineParam();
        ReadPanelParam();
    }
    // m_loadedFrom remembers the element the tools were last loaded from, so a menu update with
    // the same current element leaves the user's tool changes alone. A label loads the font tools,
    // no element resets them without the colours, and any other element leaves them as they are.
    if (m_loaded && cur != m_loadedFrom) {
        m_loadedFrom = cur;
        if (label)
            SBtnFontSet(currentLabel());
        else if (!cur)
            SBtnFontReSet(false);
        if (line)
            FromCtlToLineParam();
        if (qobject_cast<TPaintBoxWW*>(cur))
            FromCtlToPanelColor();
    }
}

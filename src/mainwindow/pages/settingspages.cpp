// The four settings pages of the tool panel (multi-image frame, contact sheet, photo frame, calendar):
// one builder per page, sharing the row builders below. The panel around them (page titles, scroll
// boxes, selection-mode buttons) is built by buildSettingsPanel.
#include "mainwindow/window/frmvelmora.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "mainwindow/pages/calendarpage.h"
#include "mainwindow/window/numedit.h"
#include "mainwindow/window/uiparts.h"

using namespace mwui;

// Builds the rows of a settings page: every control gets its name, and the ones whose commands come
// later start disabled.
class SettingsRows {
public:
    // One page's grid on its host widget, with the next free row; every row builder places its
    // controls at row and then advances it, so rows stack in the order the builders are called.
    struct Page {
        QWidget* host;
        QGridLayout* g;
        // Builders that put a label and a control on one row read row for the label and advance it
        // only when placing the control, so both land on the same row.
        int row = 0;
    };

    // Names and the disabled list live in the window, not here, so a SettingsRows can be a local
    // of each build function and go away while its controls stay registered and disabled.
    explicit SettingsRows(TFrmVelmora& w) : w(w) {}

    // Disables the control and queues it on the window's shared m_disabledUntilLater list; in this
    // file only buildCalendarPage takes entries off that list again and enables them.
    void later(QWidget* c)
    {
        c->setEnabled(false);
        w.m_disabledUntilLater << c;
    }
    void reg(QObject* o, const QString& name) { w.reg(o, name); }
    // Adds a second name for an object already registered, so one widget answers to several names,
    // e.g. the spin box named by edt also answers to its up-down name.
    void alias(const QString& name, QObject* o) { w.alias(name, o); }

    // Column 0 holds labels and column 1 the controls; the stretch on column 1 gives any spare
    // width to the controls, not the captions.
    Page newPage(QWidget* host)
    {
        auto* g = new QGridLayout(host);
        g->setContentsMargins(6, 4, 6, 4);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(3);
        g->setColumnStretch(1, 1);
        return Page{host, g};
    }
    // The heading spans both columns and takes a row of its own.
    QLabel* heading(Page& p, const QString& name)
    {
        QLabel* l = groupLabel(p.host);
        reg(l, name);
        p.g->addWidget(l, p.row++, 0, 1, 2);
        return l;
    }
    // Creates and names the label but does not place it, so the caller can put it on the same row
    // as its control.
    QLabel* lbl(Page& p, const QString& name)
    {
        auto* l = new QLabel(p.host);
        reg(l, name);
        return l;
    }
    // The field's range runs from 0 to max; an empty updown adds no second name, which is what
    // rowEdit's callers pass.
    QSpinBox* spin(Page& p, const QString& edt, const QString& updown, int max)
    {
        auto* s = new QSpinBox(p.host);
        reg(s, edt);
        if (!updown.isEmpty())
            alias(updown, s);
        s->setRange(0, max);
        later(s);
        return s;
    }
    void rowEdit(Page& p, const QString& label, const QString& edt, const QString& updown, int max = 999)
    {
        p.g->addWidget(lbl(p, label), p.row, 0);
        // Placed on the label's row, then the row advances; with the default max a field takes 0
        // to 999.
        p.g->addWidget(spin(p, edt, updown, max), p.row++, 1);
    }
    // A whole-number field with its up-down: what is typed stays in the field until Enter or leaving
    // it, where the page's check corrects it (the page binds the range and the handlers).
    void rowNumber(Page& p, const QString& label, const QString& edt, const QString& updown)
    {
        p.g->addWidget(lbl(p, label), p.row, 0);
        // Unlike rowEdit, no range is set here: the existing comment leaves it to the page.
        auto* n = new NumUpDownEdit(p.host);
        reg(n, edt);
        alias(updown, n);
        n->dotBeeps = true;
        n->checkBeeps = true;
        n->exitFillsEmpty = false;
        later(n);
        p.g->addWidget(n, p.row++, 1);
    }
    // An empty label leaves column 0 blank, so in the calendar page a colour swatch sits under the
    // font box it belongs to.
    void rowSwatch(Page& p, const QString& label, const QString& pnl, QColor c, const QStringList& aliases)
    {
        if (!label.isEmpty())
            p.g->addWidget(lbl(p, label), p.row, 0);
        QToolButton* s = swatch(p.host, c);
        reg(s, pnl);
        // Every alias names the same button, so the panel, shape and button names of one colour
        // all reach this single swatch.
        for (const QString& a : aliases)
            alias(a, s);
        later(s);
        p.g->addWidget(s, p.row++, 1, Qt::AlignLeft);
    }
    // The check box spans both columns and its caption name is only an alias of the box itself; no
    // separate QLabel is made.
    QCheckBox* rowCheck(Page& p, const QString& cbox, const QStringList& aliases)
    {
        auto* c = new QCheckBox(p.host);
        reg(c, cbox);
        for (const QString& a : aliases)
            alias(a, c);
        later(c);
        p.g->addWidget(c, p.row++, 0, 1, 2);
        return c;
    }
    // Adds items empty entries, so indices 0 to items-1 exist before any text is set; callers that
    // pass 0 fill the box themselves.
    QComboBox* rowCombo(Page& p, const QString& label, const QString& combo, int items)
    {
        if (!label.isEmpty())
            p.g->addWidget(lbl(p, label), p.row, 0);
        auto* c = new QComboBox(p.host);
        reg(c, combo);
        // A long font name must not widen the page past its panel: the box takes the column's width.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // With the adjust policy above, the box asks for room for only 6 characters, whatever its
        // items hold.
        c->setMinimumContentsLength(6);
        for (int i = 0; i < items; ++i)
            c->addItem(QString());
        later(c);
        p.g->addWidget(c, p.row++, 1);
        return c;
    }
    // A given label takes a row of its own above the buttons; the radio buttons share one box
    // widget registered under the group name.
    void rowRadios(Page& p, const QString& group, const QString& label, const QStringList& items)
    {
        if (!label.isEmpty())
            p.g->addWidget(lbl(p, label), p.row++, 0, 1, 2);
        auto* box = new QWidget(p.host);
        reg(box, group);
        auto* h = new QHBoxLayout(box);
        // The 8-pixel left margin indents the buttons under their caption.
        h->setContentsMargins(8, 0, 0, 0);
        for (const QString& it : items) {
            auto* r = new QRadioButton(box);
            reg(r, it);
            h->addWidget(r);
        }
        h->addStretch();
        // Only the box is queued and disabled; in Qt a disabled parent also disables its radio
        // buttons, and enabling it later frees them all at once.
        later(box);
        p.g->addWidget(box, p.row++, 0, 1, 2);
    }
    // One row of tool buttons across both columns, each with the same shape icon and each queued
    // disabled.
    void rowButtons(Page& p, const QStringList& names)
    {
        auto* h = new QHBoxLayout;
        for (const QString& n : names) {
            QToolButton* b = toolBtn(p.host, shapeIcon(0));
            reg(b, n);
            later(b);
            h->addWidget(b);
        }
        h->addStretch();
        p.g->addLayout(h, p.row++, 0, 1, 2);
    }
    // Two sub-pages under a row of two headers (the headers switch the sub-page).
    std::pair<QWidget*, QWidget*> subTabs(QWidget* host, const QString& h0, const QString& h1, const QString& p0,
                                          const QString& p1)
    {
        auto* v = new QVBoxLayout(host);
        v->setContentsMargins(0, 0, 0, 0);
        auto* hh = new QHBoxLayout;
        hh->setSpacing(0);
        QWidget* pagesOut[2];
        const QString heads[2] = {h0, h1};
        for (int i = 0; i < 2; ++i) {
            auto* head = new QLabel(host);
            reg(head, heads[i]);
            // Each header keeps its index, 0 or 1, in the Tag property, and the window becomes its
            // event filter below; the switching itself happens there.
            head->setProperty("Tag", i);
            head->setAlignment(Qt::AlignCenter);
            head->setAutoFillBackground(true);
            head->setFixedHeight(20);
            head->installEventFilter(&w);
            hh->addWidget(head);
        }
        v->addLayout(hh);
        const QString pages[2] = {p0, p1};
        // Both sub-pages are added to the layout in header order; nothing here hides either one.
        for (int i = 0; i < 2; ++i) {
            pagesOut[i] = new QWidget(host);
            reg(pagesOut[i], pages[i]);
            v->addWidget(pagesOut[i]);
        }
        // The stretch holds the sub-pages at the top of the host when it is taller than they are.
        v->addStretch();
        return {pagesOut[0], pagesOut[1]};
    }

private:
    // Must outlive this object; each builder creates it on the window it is building.
    TFrmVelmora& w;
};

// Multi-image frame page: frames, grid and border on one sub-page, title and captions on the other.
void TFrmVelmora::buildMlImagePage(QWidget* contents)
{
    SettingsRows r(*this);
    // kihon receives frames, grid and border; text receives title and captions.
    auto [kihon, text] = r.subTabs(contents, QStringLiteral("PnlMlImageKihon"), QStringLiteral("PnlMlImageText"),
                                   QStringLiteral("PnlMlImage_Kihon"), QStringLiteral("PnlMlImage_Text"));
    SettingsRows::Page p = r.newPage(kihon);
    r.heading(p, QStringLiteral("LblGBoxKoma"));
    r.rowNumber(p, QStringLiteral("LblMlImageKomaGyou"), QStringLiteral("EdtKomaSuuV"), QStringLiteral("UpDwnKomaSuuV"));
    r.rowNumber(p, QStringLiteral("LblMlImageKomaRetu"), QStringLiteral("EdtKomaSuuH"), QStringLiteral("UpDwnKomaSuuH"));
    r.rowEdit(p, QStringLiteral("LblMlImageKomaHeight"), QStringLiteral("EdtKomaHeight"), QString());
    r.rowEdit(p, QStringLiteral("LblMlImageKomaWidth"), QStringLiteral("EdtKomaWidth"), QString());
    // The lock box is built by hand rather than by rowCheck because it sits in column 1 beside its
    // own label instead of spanning both columns.
    p.g->addWidget(r.lbl(p, QStringLiteral("LblCBoxLock")), p.row, 0);
    auto* lock = new QCheckBox(p.host);
    reg(lock, QStringLiteral("CBoxLock"));
    r.later(lock);
    p.g->addWidget(lock, p.row++, 1);
    // Two labels on one row: the caption in column 0, LblKomaLock in column 1.
    p.g->addWidget(r.lbl(p, QStringLiteral("LblMlImageKomaRatio")), p.row, 0);
    p.g->addWidget(r.lbl(p, QStringLiteral("LblKomaLock")), p.row++, 1);
    r.rowSwatch(p, QStringLiteral("LblMlImageKomaBColor"), QStringLiteral("PnlKomaColor"), Qt::white,
                {QStringLiteral("ShpKomaColor"), QStringLiteral("SBtnKomaColor")});
    r.rowButtons(p, {QStringLiteral("SBtnMlImage_KomaRenketu"), QStringLiteral("SBtnMlImage_KomaRenketu2"),
                     QStringLiteral("SBtnMlImage_KomaKaijyo")});
    r.heading(p, QStringLiteral("LblGBoxKousi"));
    r.rowCheck(p, QStringLiteral("CBoxKousi"), {QStringLiteral("LblKousi")});
    r.rowNumber(p, QStringLiteral("LblMlImageKousiWidth"), QStringLiteral("EdtKousiWidth"), QStringLiteral("UpDownKousi"));
    r.rowSwatch(p, QStringLiteral("LblMlImageKousiColor"), QStringLiteral("PnlKousiColor"), Qt::black,
                {QStringLiteral("ShpKousiColor"), QStringLiteral("SBtnKousiColor")});
    r.heading(p, QStringLiteral("LblGBoxWaku"));
    r.rowCheck(p, QStringLiteral("CBoxWaku"), {QStringLiteral("LblWaku")});
    r.rowNumber(p, QStringLiteral("LblMlImageWakuWidth"), QStringLiteral("EdtWakuWidth"), QStringLiteral("UpDownWaku"));
    r.rowSwatch(p, QStringLiteral("LblMlImageWakuColor"), QStringLiteral("PnlWakuColor"), Qt::black,
                {QStringLiteral("ShpWakuColor"), QStringLiteral("SBtnWakuColor")});

    SettingsRows::Page t = r.newPage(text);
    QLabel* gt = r.heading(t, QStringLiteral("LblGBoxTitle"));
    // The heading label answers to GBoxTitle too, so that name reaches the same label.
    alias(QStringLiteral("GBoxTitle"), gt);
    r.rowCheck(t, QStringLiteral("CBoxTitle"), {QStringLiteral("LblTitle")});
    r.rowRadios(t, QStringLiteral("RGroupTitleIchi"), QStringLiteral("LblRGroupTitleIchi"),
                {QStringLiteral("LblRGroupTitleIchiTop"), QStringLiteral("LblRGroupTitleIchiBottom")});
    r.rowNumber(t, QStringLiteral("LblMITitle"), QStringLiteral("EdtTitleHeight"), QStringLiteral("UpDownTitle_H"));
    r.rowSwatch(t, QStringLiteral("LblMITitleBackColor"), QStringLiteral("PnlTitleBackColor"), Qt::white,
                {QStringLiteral("ShpTitleBackColor"), QStringLiteral("SBtnTitleBackColor")});
    QLabel* gc = r.heading(t, QStringLiteral("LblGBoxCaption"));
    // As with the title, GBoxCaption names the caption heading label.
    alias(QStringLiteral("GBoxCaption"), gc);
    r.rowCheck(t, QStringLiteral("CBoxCaption"), {QStringLiteral("LblCaption")});
    // Four position buttons in one group, unlike the title's two.
    r.rowRadios(t, QStringLiteral("RGroupCaptionIchi"), QStringLiteral("LblRGroupCaptionIchi"),
                {QStringLiteral("LblRGroupCaptionIchi0"), QStringLiteral("LblRGroupCaptionIchi1"),
                 QStringLiteral("LblRGroupCaptionIchi2"), QStringLiteral("LblRGroupCaptionIchi3")});
    r.rowNumber(t, QStringLiteral("LblMICaption_H"), QStringLiteral("EdtCaptionHeight"), QStringLiteral("UpDownCaption_H"));
    r.rowSwatch(t, QStringLiteral("LblMICaptionBackColor"), QStringLiteral("PnlnCaptionBackColor"), Qt::white,
                {QStringLiteral("ShpCaptionBackColor"), QStringLiteral("SBtnCaptionBackColor")});
}

// Contact-sheet page.
void TFrmVelmora::buildContactPage(QWidget* contents)
{
    SettingsRows r(*this);
    SettingsRows::Page p = r.newPage(contents);
    r.rowSwatch(p, QStringLiteral("LblContactBaseColor"), QStringLiteral("PnlBaseColor"), Qt::black,
                {QStringLiteral("ShpBaseColor"), QStringLiteral("SBtnBaseColor")});
    r.rowSwatch(p, QStringLiteral("LblWakuColor"), QStringLiteral("PnlKomaWakuColor"), Qt::white,
                {QStringLiteral("ShpKomaWakuColor"), QStringLiteral("SBtnKomaWakuColor")});
    r.heading(p, QStringLiteral("LblKoma"));
    r.rowNumber(p, QStringLiteral("LblKomaSuu"), QStringLiteral("EdtKomaSuu"), QStringLiteral("UpDwnKomaSuu"));
    r.rowSwatch(p, QStringLiteral("LblContactBackColor"), QStringLiteral("PnlContactKomaColor"), Qt::white,
                {QStringLiteral("ShpContactKomaColor"), QStringLiteral("SBtnContactKomaColor")});
    r.rowCheck(p, QStringLiteral("CBoxKomaWakuPrint"), {QStringLiteral("LblCBoxKomaWakuPrint")});
    r.rowEdit(p, QStringLiteral("LblStartKomaNo"), QStringLiteral("EdtStartKomaNo"), QString());
    // Eight empty entries are made here; their text is not set in this file.
    r.rowCombo(p, QStringLiteral("LblAspect"), QStringLiteral("CBoxAspect"), 8);
    r.heading(p, QStringLiteral("LblContactFilmName"));
    p.g->addWidget(r.lbl(p, QStringLiteral("LblFilmName")), p.row, 0);
    // Built by hand because rowCombo makes a combo box that cannot be edited, while the film name
    // is typed or picked.
    auto* film = new QComboBox(p.host);
    film->setEditable(true);
    reg(film, QStringLiteral("EdtFilmName"));
    r.later(film);
    p.g->addWidget(film, p.row++, 1);
    p.g->addWidget(r.lbl(p, QStringLiteral("LblContactFontColor")), p.row, 0);
    // The font colour button shows a red bold A instead of a colour swatch.
    QToolButton* fc = toolBtn(p.host, glyphIcon(QStringLiteral("A"), QFont::Bold, false, false, QColor(0xFF, 0x60, 0x60)));
    reg(fc, QStringLiteral("SBtnContactFontColor2"));
    // Both button names reach this one button.
    alias(QStringLiteral("SBtnContactFontColor"), fc);
    r.later(fc);
    p.g->addWidget(fc, p.row++, 1, Qt::AlignLeft);
    // Four empty entries, filled outside this file.
    r.rowCombo(p, QStringLiteral("LblInjiMode"), QStringLiteral("CBoxInjiMode"), 4);
    r.rowCheck(p, QStringLiteral("CBoxKomaKankaku"), {QStringLiteral("LblCBoxKomaKankaku")});
}

// Photo-frame page.
void TFrmVelmora::buildImagePage(QWidget* contents)
{
    SettingsRows r(*this);
    SettingsRows::Page p = r.newPage(contents);
    r.rowEdit(p, QStringLiteral("LblPhoto_Height"), QStringLiteral("EdtPhotoKomaHeight"), QString());
    r.rowEdit(p, QStringLiteral("LblPhoto_Width"), QStringLiteral("EdtPhotoKomaWidth"), QString());
    // The ratio stands beside its caption, in a label of its own.
    p.g->addWidget(r.lbl(p, QStringLiteral("LblPhoto_Aspect")), p.row, 0);
    p.g->addWidget(r.lbl(p, QStringLiteral("LblPhotoKomaLock")), p.row++, 1);
    // The trimming caption in column 0; its two buttons share column 1 of the same row.
    p.g->addWidget(r.lbl(p, QStringLiteral("LblTrimming")), p.row, 0);
    {
        auto* h = new QHBoxLayout;
        QToolButton* trim = toolBtn(p.host, shapeIcon(2), true);
        reg(trim, QStringLiteral("SBtnPhotoTrimming"));
        r.later(trim);
        QToolButton* noTrim = toolBtn(p.host, glyphIcon(QStringLiteral("⟲")));
        reg(noTrim, QStringLiteral("SBtnNoTrim"));
        r.later(noTrim);
        h->addWidget(trim);
        h->addWidget(noTrim);
        h->addStretch();
        p.g->addLayout(h, p.row++, 1);
    }
    QLabel* fuchi = r.heading(p, QStringLiteral("LblPhotoFuchi"));
    // The heading is only built for its place and name; Q_UNUSED silences the unused-variable
    // warning.
    Q_UNUSED(fuchi);
    r.rowCheck(p, QStringLiteral("CBoxPhotoFuchi"), {QStringLiteral("LblCBoxPhotoFuchi")});
    r.rowNumber(p, QStringLiteral("LblPhoto_Fuchi_Width_1"), QStringLiteral("EdtPhotoFuchiTop"), QStringLiteral("UpDwnPhotoFuchiTop"));
    r.rowSwatch(p, QStringLiteral("LblPhoto_Fuchi_Color"), QStringLiteral("PnlPhotoFuchiColor"), Qt::white,
                {QStringLiteral("ShpPhotoFuchiColor"), QStringLiteral("SBtnPhotoFuchiColor")});
    r.heading(p, QStringLiteral("LblGBoxPhotoCaption"));
    r.rowCheck(p, QStringLiteral("CBoxPhotoCaption"), {QStringLiteral("LblPhotoCaption")});
    // An empty label makes rowRadios skip the caption row, so the buttons follow the check box
    // directly.
    r.rowRadios(p, QStringLiteral("RGroupPhotoCaptionIchi"), QString(),
                {QStringLiteral("LblRGroupPhotoCaptionIchi0"), QStringLiteral("LblRGroupPhotoCaptionIchi1"),
                 QStringLiteral("LblRGroupPhotoCaptionIchi2"), QStringLiteral("LblRGroupPhotoCaptionIchi3")});
    r.rowNumber(p, QStringLiteral("LblPhoto_Caption_Height"), QStringLiteral("EdtPhotoCaptionH"), QStringLiteral("UDwnPhotoCaptionH"));
    r.rowSwatch(p, QStringLiteral("LblPhoto_Caption_BKColor"), QStringLiteral("PnlPhotoCaptionColor"), Qt::white,
                {QStringLiteral("ShpPhotoCaptionColor"), QStringLiteral("SBtnPhotoCaptionColor")});
}

// Calendar page: month, type and fonts on one sub-page, the anniversary list on the other.
void TFrmVelmora::buildCalendarPage(QWidget* contents)
{
    SettingsRows r(*this);
    // cal1 receives month, type and fonts; cal2 receives the anniversary list.
    auto [cal1, cal2] = r.subTabs(contents, QStringLiteral("PnlCarendarSelect"), QStringLiteral("PnlCarendarKinenbi"),
                                  QStringLiteral("PnlCalendar1"), QStringLiteral("PnlCalendar2"));
    SettingsRows::Page p = r.newPage(cal1);
    r.heading(p, QStringLiteral("LblGBoxHyoujiTuki"));
    {
        auto* h = new QHBoxLayout;
        // The month's arrows step past December into January of the next year (CalendarPage).
        auto* y = new StepSpinBox(p.host);
        reg(y, QStringLiteral("EdtYear"));
        r.alias(QStringLiteral("UpDownYear"), y);
        // Years run from 1900 to 2150 and months from 1 to 12.
        y->setRange(1900, 2150);
        auto* m = new StepSpinBox(p.host);
        reg(m, QStringLiteral("EdtMonth"));
        r.alias(QStringLiteral("UpDownMonth"), m);
        m->setRange(1, 12);
        h->addWidget(y);
        h->addWidget(m);
        h->addStretch();
        p.g->addLayout(h, p.row++, 0, 1, 2);
    }
    {
        p.g->addWidget(r.lbl(p, QStringLiteral("LblTukiShift")), p.row, 0);
        // Not queued either; the shift runs from -12 to 12 months.
        auto* shift = new WholeSpinBox(p.host);
        reg(shift, QStringLiteral("EdtShiftMonth"));
        r.alias(QStringLiteral("UpDownShiftMonth"), shift);
        shift->setRange(-12, 12);
        p.g->addWidget(shift, p.row++, 1);
    }
    r.rowRadios(p, QStringLiteral("RGroupType"), QStringLiteral("LblRGroupType"),
                {QStringLiteral("LblRGroupType0"), QStringLiteral("LblRGroupType1")});
    r.rowRadios(p, QStringLiteral("RGroupWeek"), QStringLiteral("LblRGroupWeek"),
                {QStringLiteral("LblRGroupWeek0"), QStringLiteral("LblRGroupWeek1")});
    r.rowRadios(p, QStringLiteral("RGroupBoxType"), QStringLiteral("LblRGroupBoxType"),
                {QStringLiteral("LblRGroupBoxType0"), QStringLiteral("LblRGroupBoxType1"), QStringLiteral("LblRGroupBoxType2")});
    // Made with no entries, then filled with 1 to 12, so index i holds i+1, e.g. index 0 shows 1
    // and index 11 shows 12.
    QComboBox* tuki = r.rowCombo(p, QStringLiteral("LblCalDispMonth"), QStringLiteral("CBoxTukiSuu"), 0);
    for (int i = 1; i <= 12; ++i)
        tuki->addItem(QString::number(i));
    r.rowRadios(p, QStringLiteral("RGroupYear"), QStringLiteral("LblRGroupYear"),
                {QStringLiteral("LblRGroupYear0"), QStringLiteral("LblRGroupYear1")});
    r.rowRadios(p, QStringLiteral("RGroupMonth"), QStringLiteral("LblRGroupMonth"),
                {QStringLiteral("LblRGroupMonth0"), QStringLiteral("LblRGroupMonth1"), QStringLiteral("LblRGroupMonth2")});
    r.heading(p, QStringLiteral("LblGBoxFont"));
    // The three font boxes start empty; nothing here adds font names.
    r.rowCombo(p, QStringLiteral("LblCalYear"), QStringLiteral("CBoxYFontName"), 0);
    // No label: the year colour swatch sits in column 1 under the year font box.
    r.rowSwatch(p, QString(), QStringLiteral("PnlFontColorYear"), Qt::black, {QStringLiteral("ShapeYear"), QStringLiteral("SBtnYear")});
    r.rowCombo(p, QStringLiteral("LblCalMonth"), QStringLiteral("CBoxMFontName"), 0);
    r.rowSwatch(p, QString(), QStringLiteral("PnlFontColorMonth"), Qt::black, {QStringLiteral("ShapeMonth"), QStringLiteral("SBtnMonth")});
    r.rowCombo(p, QStringLiteral("LblCalday"), QStringLiteral("CBoxDFontName"), 0);
    r.rowSwatch(p, QStringLiteral("LblCalHoliday"), QStringLiteral("PnlFontColorHoliday"), Qt::red,
                {QStringLiteral("ShapeHoliday"), QStringLiteral("SBtnHoliday")});
    r.rowSwatch(p, QStringLiteral("LblCalKinenbi"), QStringLiteral("PnlFontColorKinenbi"), Qt::red,
                {QStringLiteral("ShapeKinenbi"), QStringLiteral("SBtnKinenbi")});
    r.rowSwatch(p, QStringLiteral("LblCalSunDay"), QStringLiteral("PnlFontColorSun"), Qt::red,
                {QStringLiteral("ShapeSun"), QStringLiteral("SBtnSun")});
    r.rowSwatch(p, QStringLiteral("LblCalSatDay"), QStringLiteral("PnlFontColorSat"), Qt::blue,
                {QStringLiteral("ShapeSat"), QStringLiteral("SBtnSat")});
    r.rowSwatch(p, QStringLiteral("LblCalWeekDay"), QStringLiteral("PnlFontColorDay"), Qt::black,
                {QStringLiteral("ShapeDay"), QStringLiteral("SBtnDay")});

    SettingsRows::Page k = r.newPage(cal2);
    // The list is queued and disabled like the other rows, then enabled again by the removeIf
    // below.
    auto* list = new QListWidget(k.host);
    reg(list, QStringLiteral("LBoxKinenbi"));
    list->setMinimumHeight(200);
    r.later(list);
    k.g->addWidget(list, k.row++, 0, 1, 2);
    {
        auto* h = new QHBoxLayout;
        // Add, edit and delete buttons share one row across both columns.
        for (const QString& n : {QStringLiteral("PnlAdd"), QStringLiteral("PnlEdit"), QStringLiteral("PnlDell")}) {
            auto* b = new QPushButton(k.host);
            reg(b, n);
            // Three buttons side by side in the narrow panel: as wide as their words need, not the
            // style's minimum.
            b->setMinimumWidth(40);
            r.later(b);
            h->addWidget(b);
        }
        k.g->addLayout(h, k.row++, 0, 1, 2);
    }
    // The page's controls work: take them off the list of commands still to come.
    m_disabledUntilLater.removeIf([contents](const QPointer<QObject>& o) {
        // An entry whose widget is gone gives a null pointer here and is kept, as is any object
        // that is not a widget.
        auto* wdg = qobject_cast<QWidget*>(o.data());
        if (wdg && contents->isAncestorOf(wdg)) {
            wdg->setEnabled(true);
            return true;
        }
        return false;
    });
    // Created last, after every calendar control has been registered and enabled; the window is
    // its parent.
    new CalendarPage(this);
}

/*
 * Runs the three-step easy-design wizard and its launch from the main window. The program-wide
 * table of thirty templates is filled from the caption file on the dialog's first showing; a
 * category button loads six consecutive entries into the preview slots, and clicking a slot
 * selects it and derives the sample layout path. Step 1 shows the chosen entry's paper,
 * orientation and border settings and needs a confirmed printer setup before step 2. Page building
 * is delegated to the Hooks given by TFrmVelmora::KantanDesign, which keeps the open page's
 * printer settings apart from those chosen for the new page.
 */
#include "mainwindow/dialogs/frmkantandesign.h"

#include <algorithm>
#include <optional>

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>

#include "common/files.h"
#include "common/imagekit6.h"
#include "common/messages.h"
#include "common/settings.h"
#include "mainwindow/commands/layoutcommands.h"
#include "mainwindow/dialogs/frmprintersetup.h"
#include "mainwindow/window/captions.h"
#include "mainwindow/window/frmvelmora.h"
#include "platform/printerbackend.h"
#include "platform/uiservices.h"

namespace {

const QString kSection = QStringLiteral("FrmKantanDesign");
constexpr quint32 kDark = 0x202020;
constexpr quint32 kGrey = 0x808080;
// Colours are packed with red in the low byte; bgr() unpacks them, so this value has only its blue
// byte set.
constexpr quint32 kBlue = 0xFF0000;  // 0xBBGGRR

// The category buttons and the first entry of each.
struct CategoryButton { const char* name; const char* key; int tag; };
// Each tag is the index of the category's first table entry; LoadCategory shows that entry and the
// five after it, so the five categories cover entries 0 to 29.
const CategoryButton kCategories[] = {{"PnlPhoto", "SBtnPhoto", 0}, {"PnlMlImage", "SBtnMlImage", 6},
                                {"PnlContact32", "SBtnContact32", 12}, {"PnlContact43", "SBtnContact43", 18},
                                {"PnlHagaki", "SBtnHagaki", 24}};

QColor bgr(quint32 v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

} // namespace

KantanDesignTable& KantanDesignParams()
{
    static KantanDesignTable table;
    return table;
}

// Every record is reset before filling, so nothing from an earlier fill remains. Orientation and
// border come from the index: entries 0-11 are landscape, except that 3 and 9 are also borderless.
// Entries 12-17 are borderless, and of those only 12 and 15 are landscape. Of entries 18-23, all
// but 21 are landscape and 18-20 are borderless. Entries 24-26 are landscape with borders, and
// 27-29 are portrait and borderless. For example, n = 21 gives portrait with borders.
bool FillKantanDesignParams(KantanDesignTable& t)
{
    const captions::CaptionFile ch;
    auto rd = [&](const QString& key) { return ch.read(kSection, key); };
    for (int n = 0; n < 30; ++n) {
        ControlRec& r = t[n];
        r = ControlRec();
        r.FName = rd(QStringLiteral("Param_FName") + QString::number(n));
        r.HintText = rd(QStringLiteral("Param_Hint") + QString::number(n));
        if (n < 6) {
            r.YokoKbn = true;
            r.FuchiKbn = n == 3;
        } else if (n < 12) {
            r.YokoKbn = true;
            r.FuchiKbn = n == 9;
        } else if (n < 18) {
            r.YokoKbn = n == 12 || n == 15;
            r.FuchiKbn = true;
        } else if (n < 24) {
            r.YokoKbn = n != 21;
            r.FuchiKbn = n >= 18 && n <= 20;
        } else if (n < 27) {
            r.YokoKbn = true;
            r.FuchiKbn = false;
        } else {
            r.YokoKbn = false;
            r.FuchiKbn = true;
        }
        // Entries 0-23 share one paper text and 24-26 share another. Entries 27 and 28 each have
        // their own key plus "-2" and "-3" variants. Entry 29 has its own first text and reuses
        // entry 0's text as its second.
        if (n < 24) {
            r.PaperSize = rd(QStringLiteral("Param_PaperSize0"));
        } else if (n < 27) {
            r.PaperSize = rd(QStringLiteral("Param_PaperSize24"));
        } else if (n < 29) {
            const QString k = QStringLiteral("Param_PaperSize") + QString::number(n);
            r.PaperSize = rd(k);
            r.PaperSize2 = rd(k + QStringLiteral("-2"));
            r.PaperSize3 = rd(k + QStringLiteral("-3"));
        } else {
            r.PaperSize = rd(QStringLiteral("Param_PaperSize29"));
            r.PaperSize2 = rd(QStringLiteral("Param_PaperSize0"));
        }
    }
    return ch.ok();
}

// The image is fitted inside the panel with a 2-pixel margin, keeping its aspect ratio, and
// centred on the other axis. For example, a 200x100 picture in a 130x122 panel gives r = 0.5, w =
// 126, height 63, left 2, top (122-63-2)/2 = 28. The label is cleared on every path after loading,
// so a failed draw leaves it empty.
bool LoadTemplatePreview(QFrame* panel, QLabel* image, const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    IKFILEINFO info{};
    // Fails when no image library function is loaded, when the type check returns 0, or when it
    // reports a nonzero status.
    if (!ImageKitProcs.IKFileType || ImageKitProcs.IKFileType(p.constData(), 0, &info) == 0 || info.status != 0)
        return false;
    const int pw = panel->width(), ph = panel->height();
    // The larger panel side is passed to the loader; the returned handle must be freed on every
    // path below.
    const uint32_t h = ImageKitProcs.IKFileLoad(p.constData(), std::max(pw, ph), 0, 0, 0, nullptr, nullptr, nullptr);
    if (!h)
        return false;
    IKIMAGEINFO ii{};
    if (ImageKitProcs.IKGetImageType(h, &ii) == 0 || ii.width <= 0 || ii.height <= 0) {
        ImageKitProcs.IKFreeMemory(h);
        return false;
    }
    const double r = double(ii.height) / ii.width;
    int w, hgt, left, top;
    // For a portrait picture the height fills the panel. For example, 100x200 in 130x122 gives r =
    // 2, height 118, w 59, left (130-59-2)/2 = 34.
    if (r > 1) {
        hgt = ph - 4;
        w = int(hgt / r);
        left = (pw - w - 2) / 2;
        top = 2;
    } else {
        w = pw - 4;
        hgt = int(r * w);
        left = 2;
        top = (ph - hgt - 2) / 2;
    }
    // Keeps the canvas at least 1x1 when the panel is smaller than its margins.
    w = std::max(w, 1);
    hgt = std::max(hgt, 1);
    QImage canvas(w, hgt, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    const bool ok = ImageKitProcs.IKImageOut(&painter, h, 0, 0, w, hgt, -1, 0, 0) != 0;
    painter.end();
    ImageKitProcs.IKFreeMemory(h);
    image->clear();
    if (!ok)
        return false;
    image->setGeometry(left, top, w, hgt);
    image->setPixmap(QPixmap::fromImage(canvas));
    return true;
}

// Widgets are placed at fixed coordinates. The three step pages occupy the same rectangle, and
// PageView shows only one of them. The buttons' x positions given here are replaced by
// placeButtons once their captions are known.
TFrmKantanDesign::TFrmKantanDesign(Hooks hooks, QWidget* parent) : QDialog(parent), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("FrmKantanDesign"));
    setModal(true);
    setFixedSize(760, 560);

    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("PnlPageTop"));
    top->setGeometry(0, 0, 760, 40);
    const char* headers[] = {"PnlDesignSelect", "PnlPrinter", "PnlPageMake"};
    const char* pages[] = {"PnlDesignSelect2", "PnlPrinter2", "PnlPageMake2"};
    for (int i = 0; i < 3; ++i) {
        auto* h = new QFrame(top);
        h->setObjectName(QLatin1String(headers[i]));
        h->setAutoFillBackground(true);
        // The headers sit side by side at x = 0, 254 and 508, each 252 wide with a 2-pixel gap.
        h->setGeometry(i * 254, 0, 252, 40);
        auto* l = new QLabel(h);
        l->setObjectName(QLatin1String(headers[i]) + QStringLiteral("Text"));
        l->setGeometry(12, 0, 236, 40);
        l->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
        m_headers[i] = h;
        auto* pg = new QWidget(this);
        pg->setObjectName(QLatin1String(pages[i]));
        pg->setGeometry(0, 40, 760, 440);
        m_pages[i] = pg;
    }

    // Step 0: design.
    QWidget* d = m_pages[0];
    auto* setumei = new QLabel(d);
    setumei->setObjectName(QStringLiteral("LblSetumei2"));
    setumei->setGeometry(12, 8, 736, 24);
    int y = 40;
    for (const CategoryButton& c : kCategories) {
        auto* b = new QPushButton(d);
        b->setObjectName(QLatin1String(c.name));
        // The "Tag" property lets the button report its category; the click lambda captures the
        // record by value, so it uses c.tag directly.
        b->setProperty("Tag", c.tag);
        b->setGeometry(12, y, 160, 40);
        connect(b, &QPushButton::clicked, this, [this, c] { LoadCategory(c.tag); });
        y += 48;
    }
    for (int k = 1; k <= 6; ++k) {
        // Slots 1-3 fill the first column top to bottom and 4-6 the second. For example, k = 5
        // gives col 1, row 1, at (326, 170).
        const int col = (k - 1) / 3, row = (k - 1) % 3;
        auto* s = new QFrame(d);
        s->setObjectName(QStringLiteral("Pnl") + QString::number(k));
        s->setAutoFillBackground(true);
        s->setGeometry(188 + col * 138, 40 + row * 130, 130, 122);
        s->setCursor(Qt::PointingHandCursor);
        // Both the slot and its image label are filtered, so a click on either selects the slot
        // (see eventFilter).
        s->installEventFilter(this);
        auto* img = new QLabel(s);
        img->setObjectName(QStringLiteral("Image") + QString::number(k));
        img->installEventFilter(this);
        auto* err = new QLabel(QStringLiteral("Error"), s);
        err->setObjectName(QStringLiteral("LblError") + QString::number(k));
        err->setStyleSheet(QStringLiteral("color: #ff6060;"));
        err->setGeometry(40, 50, 60, 20);
        err->hide();
        m_slots[k - 1] = s;
        m_images[k - 1] = img;
        m_errors[k - 1] = err;
        setColour(s, kDark);
    }
    // The large preview of the selected template, to the right of the two slot columns.
    Pnl99 = new QFrame(d);
    Pnl99->setObjectName(QStringLiteral("Pnl99"));
    Pnl99->setGeometry(472, 40, 276, 382);
    Pnl99->setFrameShape(QFrame::Box);
    Image99 = new QLabel(Pnl99);
    Image99->setObjectName(QStringLiteral("Image99"));

    // Step 1: printer.
    QWidget* pr = m_pages[1];
    struct Row { const char* name; int x, y, w; };
    const Row printerRows[] = {
        {"LblPrinterSet", 24, 16, 710}, {"LblPrinterSetSettei", 24, 56, 300},
        {"LblPrinterSetYousiSize", 48, 90, 140}, {"LblPrinterSetYousiSize2", 200, 90, 500},
        {"LblPrinterSetYousiSize3", 200, 114, 500}, {"LblPrinterSetYousiSize4", 200, 138, 500},
        {"LblPrinterMuki", 48, 170, 140}, {"LblPrinterMuki2", 200, 170, 300},
        {"LblPrinterFuchi", 48, 200, 140}, {"LblPrinterFuchi2", 200, 200, 300},
        {"LblSonota", 24, 240, 300}, {"LblSonota2", 48, 266, 690},
        {"LblHint", 24, 310, 300}, {"LblPrinterSet1", 48, 336, 690}, {"LblPrinterSet2", 48, 386, 690},
    };
    for (const Row& r : printerRows) {
        auto* l = new QLabel(pr);
        l->setObjectName(QLatin1String(r.name));
        l->setGeometry(r.x, r.y, r.w, 22);
    }
    // The hint on the printer setup takes two lines.
    if (auto* l = pr->findChild<QLabel*>(QStringLiteral("LblPrinterSet1"))) {
        l->setWordWrap(true);
        l->resize(l->width(), 46);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // Step 2: build.
    QWidget* mk = m_pages[2];
    const Row makeRows[] = {
        {"LblPageMakeTitle", 24, 16, 700}, {"LblMake1", 48, 56, 690}, {"LblMake2", 48, 82, 690},
        {"LblPageMake_Hint", 24, 130, 300}, {"LblPageMake_Hint2", 48, 156, 690}, {"LblPageMake_Hint3", 48, 182, 690},
    };
    for (const Row& r : makeRows) {
        auto* l = new QLabel(mk);
        l->setObjectName(QLatin1String(r.name));
        l->setGeometry(r.x, r.y, r.w, 22);
        l->setWordWrap(true);
    }

    // Bottom bar.
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("PnlBottom"));
    bar->setGeometry(0, 480, 760, 56);
    CBoxKantanDesign = new QCheckBox(bar);
    CBoxKantanDesign->setObjectName(QStringLiteral("CBoxKantanDesign"));
    CBoxKantanDesign->setGeometry(12, 16, 22, 22);
    auto* lk = new QLabel(bar);
    lk->setObjectName(QStringLiteral("LblKantanDesign"));
    lk->setGeometry(36, 16, 220, 22);
    lk->setBuddy(CBoxKantanDesign);
    auto button = [&](const char* name, int x) {
        auto* b = new QPushButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(x, 12, 100, 30);
        return b;
    };
    PnlPrevious = button("PnlPrevious", 322);
    PnlNext = button("PnlNext", 427);
    // Build and printer setup share one place; only one is visible at a time.
    PnlPageBuild = button("PnlPageBuild", 532);
    PnlSetPrinter = button("PnlSetPrinter", 532);
    PnlCansel = button("PnlCansel", 640);
    connect(PnlPrevious, &QPushButton::clicked, this, &TFrmKantanDesign::PreviousClick);
    connect(PnlNext, &QPushButton::clicked, this, &TFrmKantanDesign::NextClick);
    connect(PnlSetPrinter, &QPushButton::clicked, this, &TFrmKantanDesign::SetPrinterClick);
    connect(PnlPageBuild, &QPushButton::clicked, this, &TFrmKantanDesign::PageBuildClick);
    connect(PnlCansel, &QPushButton::clicked, this, &QDialog::reject);
    SBarKantanDesign = new QStatusBar(this);
    SBarKantanDesign->setObjectName(QStringLiteral("SBarKantanDesign"));
    SBarKantanDesign->setGeometry(0, 536, 760, 24);
    SBarKantanDesign->setSizeGripEnabled(false);

    // PageView(0) needs the buttons above to exist, since it sets their visibility.
    Category = 0;
    CBoxKantanDesign->setChecked(ReadEnvKantanDesign());
    SampleFolder = GetSampleLayoutFolder();
    PageView(0);
}

TFrmKantanDesign::~TFrmKantanDesign()
{
    // Checked: the wizard is not opened at the following starts.
    WriteEnvKantanDesign(CBoxKantanDesign->isChecked());
}

// Besides the window colour, the raw packed value is kept in the "Colour" property of the widget.
void TFrmKantanDesign::setColour(QWidget* w, quint32 v)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, bgr(v));
    w->setPalette(p);
    w->setProperty("Colour", v);
}

// Captions and the table are read only on the first showing of this dialog object; later showings
// keep what is loaded. The table must be filled before LoadCategory, which reads its file names.
void TFrmKantanDesign::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    readCaptions();
    if (!FillKantanDesignParams(KantanDesignParams()))
        showError(captions::kReadError);
    PageView(0);
    const int keep = Category;
    LoadCategory(0);
    Category = keep;
}

// Captions are applied through findChild by object name, so a widget whose name does not match is
// skipped silently. Button layout runs after the captions are in place because the widths depend
// on their text.
void TFrmKantanDesign::readCaptions()
{
    const captions::CaptionFile ch;
    auto rd = [&](const QString& key) { return ch.read(kSection, key); };
    auto cap = [&](const QString& widget, const QString& key) {
        if (QWidget* w = findChild<QWidget*>(widget))
            captions::applyCaption(w, rd(key));
    };
    setWindowTitle(rd(QStringLiteral("FrmKantanDesign_Caption")));
    cap(QStringLiteral("PnlDesignSelectText"), QStringLiteral("PnlDesignSelect_Caption"));
    cap(QStringLiteral("PnlPrinterText"), QStringLiteral("PnlPrinter_Caption"));
    cap(QStringLiteral("PnlPageMakeText"), QStringLiteral("PnlPageMake_Caption"));
    for (const char* n : {"LblSetumei2", "LblPrinterSet", "LblPrinterSetSettei", "LblPrinterSetYousiSize", "LblPrinterMuki",
                          "LblPrinterFuchi", "LblSonota", "LblSonota2", "LblHint", "LblPrinterSet1", "LblPrinterSet2",
                          "LblPageMakeTitle"})
        cap(QLatin1String(n), QLatin1String(n) + QStringLiteral("_Caption"));
    for (const CategoryButton& c : kCategories) {
        cap(QLatin1String(c.name), QLatin1String(c.key) + QStringLiteral("_Caption"));
        captions::applyHint(findChild<QWidget*>(QLatin1String(c.name)), rd(QLatin1String(c.key) + QStringLiteral("_Hint")));
    }
    cap(QStringLiteral("LblKantanDesign"), QStringLiteral("CBoxKantanDesign_Caption"));
    captions::applyHint(findChild<QWidget*>(QStringLiteral("LblKantanDesign")), rd(QStringLiteral("CBoxKantanDesign_Hint")));
    captions::applyHint(CBoxKantanDesign, rd(QStringLiteral("CBoxKantanDesign_Hint")));
    cap(QStringLiteral("PnlPrevious"), QStringLiteral("SBtnPrevious_Caption"));
    cap(QStringLiteral("PnlNext"), QStringLiteral("SBtnNext_Caption"));
    cap(QStringLiteral("PnlPageBuild"), QStringLiteral("SBtnPageBuild_Caption"));
    captions::applyHint(PnlPageBuild, rd(QStringLiteral("SBtnPageBuild_Hint")));
    cap(QStringLiteral("PnlSetPrinter"), QStringLiteral("SBtnSetPrinter_Caption"));
    captions::applyHint(PnlSetPrinter, rd(QStringLiteral("SBtnSetPrinter_Hint")));
    cap(QStringLiteral("PnlCansel"), QStringLiteral("SBtnCansel_Caption"));
    placeButtons();
    if (!ch.ok())
        showError(captions::kReadError);
}

// Example with a 760-wide dialog: right starts at 748. A 100-wide Cancel goes at 648 and right
// becomes 643. With a shared width of 120, Build goes at 523, right is reset to 643 so Printer
// setup also goes at 523 and right becomes 518. Next then goes at 418 and Previous at 313.
void TFrmKantanDesign::placeButtons()
{
    // From the right edge leftwards, each button as wide as its caption needs (at least 100);
    // Build and printer setup share one place, as wide as the wider of the two.
    auto need = [](const QPushButton* b) { return std::max(100, b->sizeHint().width()); };
    const int shared = std::max(need(PnlPageBuild), need(PnlSetPrinter));
    int right = width() - 12;
    auto place = [&](QPushButton* b, int w) {
        b->setGeometry(right - w, b->y(), w, b->height());
        right -= w + 5;
    };
    place(PnlCansel, need(PnlCansel));
    const int sharedRight = right;
    place(PnlPageBuild, shared);
    right = sharedRight;
    place(PnlSetPrinter, shared);
    place(PnlNext, need(PnlNext));
    place(PnlPrevious, need(PnlPrevious));
}

// First every slot is reset to enabled, unselected (Tag 0), dark and without error. Then entries
// category .. category+5 are loaded. An entry with no file name is disabled without an error; a
// missing or unreadable picture is disabled and shows its error label.
void TFrmKantanDesign::LoadCategory(int category)
{
    Category = category;
    Image99->clear();
    for (int k = 1; k <= 6; ++k) {
        QFrame* s = slot(k);
        slotImage(k)->clear();
        s->setEnabled(true);
        s->setProperty("Tag", 0);
        setColour(s, kDark);
        slotError(k)->hide();
    }
    // Cleared so that the SelectSlot(1) below never returns early, even when slot 1 was the
    // previous selection.
    SelectedSlot = nullptr;
    const KantanDesignTable& t = KantanDesignParams();
    for (int k = 1; k <= 6; ++k) {
        const int e = category + k - 1;
        QFrame* s = slot(k);
        QLabel* img = slotImage(k);
        if (e < 0 || e >= 30 || t[e].FName.isEmpty()) {
            s->setEnabled(false);
            captions::applyHint(img, QString());
            continue;
        }
        const QString path = SampleFolder + t[e].FName;
        if (QFileInfo::exists(path) && LoadTemplatePreview(s, img, path)) {
            captions::applyHint(img, t[e].HintText);
            continue;
        }
        s->setEnabled(false);
        slotError(k)->show();
        captions::applyHint(img, QString());
    }
    // Selects slot 1 even when it is disabled, so the large preview and SelectedEntry always
    // follow the new category.
    SelectSlot(1);
}

// Choosing another slot discards the printer confirmation, so the printer step must be done again
// for the new design. SelectedSlot is set even when the preview fails; in that case SelectedPath
// stays empty, and NextClick treats that as no choice.
void TFrmKantanDesign::SelectSlot(int k)
{
    QFrame* clicked = slot(k);
    if (clicked == SelectedSlot)
        return;
    SelectedPath.clear();
    PrinterSetFlg = false;
    Image99->clear();
    const int e = Category + k - 1;
    SelectedEntry = e;
    const ControlRec& r = KantanDesignParams()[e];
    const QString picture = SampleFolder + r.FName;
    if (!r.FName.isEmpty() && QFileInfo::exists(picture)) {
        if (LoadTemplatePreview(Pnl99, Image99, picture))
            SelectedPath = picture;
        else
            slotError(k)->show();
    } else {
        // The error label appears only when a file name is given but its picture is missing; an
        // empty entry shows none.
        slotError(k)->setVisible(!r.FName.isEmpty());
    }
    if (SelectedSlot) {
        SelectedSlot->setProperty("Tag", 0);
        setColour(SelectedSlot, kDark);
    }
    if (!SelectedPath.isEmpty()) {
        const QFileInfo fi(SelectedPath);
        // The layout to build lies next to the picture with the same base name. For example,
        // "/s/a.bmp" gives "/s/a.cp2"; completeBaseName keeps inner dots, so "a.b.png" gives
        // "a.b.cp2".
        SelectedPath = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".cp2");
        clicked->setProperty("Tag", 1);
        setColour(clicked, kBlue);
    }
    SelectedSlot = clicked;
}

// Button visibility per step: step 0 shows Next; step 1 shows Previous, Next and Printer setup;
// step 2 shows Previous and Build. The labels of steps 1 and 2 are refilled on each visit.
void TFrmKantanDesign::PageView(int step)
{
    Step = step;
    for (int i = 0; i < 3; ++i) {
        setColour(m_headers[i], i == step ? kGrey : kDark);
        m_pages[i]->setVisible(i == step);
    }
    PnlNext->setVisible(step < 2);
    PnlPrevious->setVisible(step > 0);
    PnlSetPrinter->setVisible(step == 1);
    PnlPageBuild->setVisible(step == 2);
    if (step == 0)
        return;
    const captions::CaptionFile ch;
    auto rd = [&](const QString& key) { return ch.read(kSection, key); };
    // The label is dereferenced without a check; each name used below is created in the
    // constructor.
    auto set = [this](const char* n, const QString& text) { findChild<QLabel*>(QLatin1String(n))->setText(text); };
    if (step == 1) {
        // An index outside 0-29 yields an empty record, which shows blank paper texts with the
        // portrait and bordered captions.
        const ControlRec r = SelectedEntry >= 0 && SelectedEntry < 30 ? KantanDesignParams()[SelectedEntry] : ControlRec();
        set("LblPrinterSetYousiSize2", r.PaperSize);
        set("LblPrinterSetYousiSize3", r.PaperSize2);
        set("LblPrinterSetYousiSize4", r.PaperSize3);
        set("LblPrinterMuki2", rd(r.YokoKbn ? QStringLiteral("Yoko_Caption") : QStringLiteral("Tate_Caption")));
        set("LblPrinterFuchi2", rd(r.FuchiKbn ? QStringLiteral("Fuchi_Caption") : QStringLiteral("NotFuchi_Caption")));
    } else {
        set("LblMake1", rd(QStringLiteral("LblMake1_Caption")));
        set("LblPageMake_Hint2", rd(QStringLiteral("LblPageMake_Hint1_Caption")));
        set("LblPageMake_Hint", rd(QStringLiteral("LblHint_Caption")));
        set("LblPageMake_Hint3", rd(QStringLiteral("LblPageMake_Hint2_Caption")));
        set("LblMake2", QString());
    }
    if (!ch.ok())
        showError(captions::kReadError);
}

// Step 2 has no Next button, so clicks are handled only for steps 0 and 1.
void TFrmKantanDesign::NextClick()
{
    if (Step == 0) {
        // A slot whose template cannot be built counts as no choice.
        if (!SelectedSlot || SelectedPath.isEmpty()) {
            ui().messageBox(MsgKind::Confirmation, ReadErrorMessage(kSection, QStringLiteral("E120")), QString(), MsgButtons::Ok);
            return;
        }
        PageView(1);
    } else if (Step == 1) {
        if (!PrinterSetFlg) {
            ui().messageBox(MsgKind::Confirmation, ReadErrorMessage(kSection, QStringLiteral("E121")), QString(), MsgButtons::Ok);
            return;
        }
        PageView(2);
    }
}

void TFrmKantanDesign::PreviousClick()
{
    if (Step > 0)
        PageView(Step - 1);
}

// The result replaces the flag, so a cancelled second setup clears an earlier confirmation.
// Without a hook the step can never be passed.
void TFrmKantanDesign::SetPrinterClick()
{
    PrinterSetFlg = m_hooks.printerSetup ? m_hooks.printerSetup() : false;
}

// The wizard closes whether or not the page was built. The hook and afterBuild run only when a
// path was derived and the hook returns true.
void TFrmKantanDesign::PageBuildClick()
{
    // A sample that could not be read leaves the open page as it was (the user was told).
    const bool built = !SelectedPath.isEmpty() && m_hooks.readSampleLayout && m_hooks.readSampleLayout(SelectedPath);
    if (built && m_hooks.afterBuild)
        m_hooks.afterBuild();
    PrinterSetFlg = false;
    reject();  // the wizard always ends with Cancel: the opener has nothing more to do
}

void TFrmKantanDesign::keyPressEvent(QKeyEvent* e)
{
    // QWidget's handler is called instead of QDialog's, so Escape and Enter get no dialog handling
    // here.
    QWidget::keyPressEvent(e);
}

// A left click on an enabled slot or its image selects that slot and is consumed. Clicks on
// disabled slots and all other events go on to the default handling.
bool TFrmKantanDesign::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int k = 1; k <= 6; ++k)
            if ((watched == slot(k) || watched == slotImage(k)) && slot(k)->isEnabled()) {
                SelectSlot(k);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// Status tips go to the wizard's own status bar rather than a main window's.
bool TFrmKantanDesign::event(QEvent* e)
{
    if (e->type() == QEvent::StatusTip) {
        SBarKantanDesign->showMessage(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return QDialog::event(e);
}

namespace {

// What is set on the current printer: which printer, its paper, orientation and whether borderless
// printing was asked for.
struct PrinterSettings {
    QString printer;
    QPageSize size;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    bool borderless = false;
};

std::optional<PrinterSettings> currentPrinterSettings()
{
    const PrinterBackend& b = printerBackend();
    // No settings are taken when there is no current printer or it has none, so callers get
    // nullopt.
    if (b.currentPrinterName().isEmpty() || !b.hasSettings())
        return std::nullopt;
    return PrinterSettings{b.currentPrinterName(), b.pageSize(), b.orientation(), b.borderlessAsked()};
}

// Puts settings back on their printer and makes it current; nothing is told (the settings were
// taken from this printer or chosen in its setup, where the user was told what it cannot do).
void putPrinterSettings(const std::optional<PrinterSettings>& s)
{
    PrinterBackend& b = printerBackend();
    // An empty value, a printer that cannot be selected, or one without settings leaves the
    // printer unchanged. An invalid page size is skipped while orientation and border are still
    // set.
    if (!s || !b.selectPrinter(s->printer) || !b.hasSettings())
        return;
    if (s->size.isValid())
        b.setPageSize(s->size);
    b.setOrientation(s->orientation);
    b.setBorderless(s->borderless);
}

} // namespace

// The hooks capture pagePrinter and chosen by reference; they stay valid because the dialog is
// created and run to its end within this function.
void TFrmVelmora::KantanDesign()
{
    // The question is about the page as it is, on its own paper: it comes before the wizard, and a
    // page that was to be saved and was not stays open without the wizard.
    if (!OfferSaveFirst(*this))
        return;
    // The wizard's page is its own: its printer step sets the paper, orientation and borderless
    // printing of the page it will build, and the printer of the open page is given back after each
    // setup, so that the open page stays as it is until the new one is built.
    const std::optional<PrinterSettings> pagePrinter = currentPrinterSettings();
    std::optional<PrinterSettings> chosen;
    TFrmKantanDesign::Hooks hooks;
    hooks.printerSetup = [this, &pagePrinter, &chosen] {
        // Without any printer the setup cannot be confirmed.
        if (printerBackend().printerNames().isEmpty())
            return false;
        // A second setup starts from what the first one chose.
        if (chosen)
            putPrinterSettings(chosen);
        bool confirmed = false;
        {
            TFrmPrinterSetup dialog(this);
            confirmed = ui().printerSetupDialog(dialog);
            if (confirmed)
                dialog.Apply();
            else
                dialog.Restore();
        }
        if (confirmed)
            chosen = currentPrinterSettings();
        putPrinterSettings(pagePrinter);
        return confirmed;
    };
    hooks.readSampleLayout = [this, &chosen](const QString& path) {
        // BuildWizardPage is given a callback that puts the chosen settings back on the printer.
        return BuildWizardPage(*this, path, [&chosen] { putPrinterSettings(chosen); });
    };
    hooks.afterBuild = [this] {
        if (containersSelectAllHandler)
            containersSelectAllHandler();
        MenuSet();
    };
    TFrmKantanDesign dlg(std::move(hooks), this);
    dlg.exec();
}

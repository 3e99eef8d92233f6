#include "mainwindow/dialogs/frmprintersetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "common/libprint.h"
#include "mainwindow/window/captions.h"
#include "mainwindow/window/frmvelmora.h"
#include "platform/printerbackend.h"

namespace {

const QString kSection = QStringLiteral("FrmPrinterSetup");

// A printer's own name of a borderless form without the printer's own word for it, which our mark
// stands in for: "C5 (Borderless)", "C5.Borderless" and "C5 Borderless" become "C5".
QString withoutBorderlessWord(const QString& name)
{
    static const QRegularExpression word(
        QStringLiteral("[\\s._-]*[(\\[（]?\\s*(borderless|フチなし|ふちなし|縁なし)\\s*[)\\]）]?"),
        QRegularExpression::CaseInsensitiveOption);
    const QString rest = QString(name).remove(word).trimmed();
    return rest.isEmpty() ? name : rest;
}

} // namespace

TFrmPrinterSetup::TFrmPrinterSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPrinterSetup"));
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    CBoxPrinter = new QComboBox(this);
    CBoxPrinter->setObjectName(QStringLiteral("CBoxPrinter"));
    CBoxPaper = new QComboBox(this);
    CBoxPaper->setObjectName(QStringLiteral("CBoxPaper"));
    RBtnTate = new QRadioButton(this);
    RBtnTate->setObjectName(QStringLiteral("RBtnTate"));
    RBtnYoko = new QRadioButton(this);
    RBtnYoko->setObjectName(QStringLiteral("RBtnYoko"));
    CBoxFuchi = new QCheckBox(this);
    CBoxFuchi->setObjectName(QStringLiteral("CBoxFuchi"));
    grid->addWidget(label("LblPrinter"), 0, 0);
    grid->addWidget(CBoxPrinter, 0, 1);
    grid->addWidget(label("LblPaper"), 1, 0);
    grid->addWidget(CBoxPaper, 1, 1);
    grid->addWidget(label("LblMuki"), 2, 0);
    auto* muki = new QHBoxLayout;
    muki->addWidget(RBtnTate);
    muki->addWidget(RBtnYoko);
    muki->addStretch(1);
    grid->addLayout(muki, 2, 1);
    grid->addWidget(CBoxFuchi, 3, 1);
    grid->setColumnStretch(1, 1);
    v->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    PnlOK = new QPushButton(this);
    PnlOK->setObjectName(QStringLiteral("PnlOK"));
    PnlOK->setDefault(true);
    PnlCancel = new QPushButton(this);
    PnlCancel->setObjectName(QStringLiteral("PnlCancel"));
    buttons->addWidget(PnlOK);
    buttons->addWidget(PnlCancel);
    v->addLayout(buttons);
    connect(PnlOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(PnlCancel, &QPushButton::clicked, this, &QDialog::reject);

    PrinterBackend& b = printerBackend();
    m_startPrinter = b.currentPrinterName();
    const QStringList names = b.printerNames();
    // Each printer by the name the program shows it by; the printer's own name is the entry's data.
    const captions::CaptionFile shown;
    for (const QString& n : names)
        CBoxPrinter->addItem(captions::printerDisplayName(shown, n), n);
    const QString start = m_startPrinter.isEmpty() ? b.defaultPrinterName() : m_startPrinter;
    CBoxPrinter->setCurrentIndex(std::max(0, static_cast<int>(names.indexOf(start))));
    connect(CBoxPrinter, &QComboBox::currentIndexChanged, this, [this] { printerChosen(); });
    connect(CBoxFuchi, &QCheckBox::toggled, this, [this] { fillPapers(shownSize()); });
    connect(CBoxPaper, &QComboBox::activated, this, [this] { m_paper = shownSize(); });
    printerChosen();
    readCaptions();
    setMinimumWidth(420);
}

void TFrmPrinterSetup::readCaptions()
{
    const captions::CaptionFile ch;
    setWindowTitle(ch.read(kSection, QStringLiteral("Caption")));
    for (const char* name : {"LblPrinter", "LblPaper", "LblMuki", "RBtnTate", "RBtnYoko", "CBoxFuchi"})
        if (QObject* o = findChild<QObject*>(QLatin1String(name)))
            captions::applyCaption(o, ch.read(kSection, QLatin1String(name) + QStringLiteral("_Caption")));
    for (QWidget* w : {static_cast<QWidget*>(CBoxPrinter), static_cast<QWidget*>(CBoxPaper),
                       static_cast<QWidget*>(CBoxFuchi)})
        captions::applyHint(w, ch.read(kSection, w->objectName() + QStringLiteral("_Hint")));
    PnlOK->setText(ch.read(QStringLiteral("ALL"), QStringLiteral("BBtnOK_Caption")));
    PnlCancel->setText(ch.read(QStringLiteral("ALL"), QStringLiteral("BBtnCancel_Caption")));
}

void TFrmPrinterSetup::printerChosen()
{
    PrinterBackend& b = printerBackend();
    // Another printer keeps what the dialog shows: the paper (when the printer has that sheet), the
    // orientation and borderless printing stay as the user set them for the page.
    const bool another = m_filled;
    const QPageSize shownPaper = shownSize();
    const QString name = CBoxPrinter->currentData().toString();
    if (!name.isEmpty() && name != b.currentPrinterName())
        b.selectPrinter(name);
    if (!another) {
        const bool landscape = b.orientation() == QPageLayout::Landscape;
        RBtnYoko->setChecked(landscape);
        RBtnTate->setChecked(!landscape);
        // Ticked only where borderless printing was asked for: a printer without margins prints the
        // whole sheet anyway, but the choice stays the user's.
        const QSignalBlocker blockTick(CBoxFuchi);
        CBoxFuchi->setChecked(b.borderless());
    }
    // The paper sizes of this printer, the one in use chosen.
    m_allSizes = b.paperSizes();
    auto offered = [&](const QPageSize& size) {
        return std::any_of(m_allSizes.begin(), m_allSizes.end(), [&](const QPageSize& s) { return SameSheet(s, size); });
    };
    QPageSize now = b.pageSize();
    if (another && m_paper.isValid() && offered(m_paper))
        now = m_paper;
    else if (another && shownPaper.isValid() && offered(shownPaper))
        now = shownPaper;
    if (now.isValid() && !offered(now))
        m_allSizes.prepend(now);
    m_allForms.clear();
    for (const QPageSize& s : m_allSizes)
        m_allForms << b.isBorderlessForm(s);
    fillPapers(now);
    if (!another)
        m_paper = shownSize();
    m_filled = true;
}

QPageSize TFrmPrinterSetup::shownSize() const
{
    const int i = CBoxPaper->currentIndex();
    return i >= 0 && i < m_sizes.size() ? m_sizes[i] : QPageSize();
}

void TFrmPrinterSetup::fillPapers(const QPageSize& keep)
{
    // A borderless form is offered only with borderless printing ticked; each name is offered once
    // (a printer may list one sheet under two keys that read the same).
    const bool ticked = CBoxFuchi->isChecked();
    const captions::CaptionFile ch;
    const QString borderlessMark = ch.read(QStringLiteral("PaperName"), QStringLiteral("Borderless"));
    const QSignalBlocker block(CBoxPaper);
    CBoxPaper->clear();
    m_sizes.clear();
    m_borderlessForm.clear();
    QStringList names;
    for (int i = 0; i < m_allSizes.size(); ++i) {
        const QPageSize& s = m_allSizes[i];
        const bool form = m_allForms.value(i);
        if (form && !ticked)
            continue;
        const QString text = form ? PaperDisplayName(ch, s, withoutBorderlessWord(s.name())) + borderlessMark
                                  : PaperDisplayName(ch, s, s.name());
        if (const qsizetype twin = names.indexOf(text); twin >= 0) {
            // The entry stands for the sheet in use when it is one of the two.
            if (keep.isValid() && s.key() == keep.key())
                m_sizes[twin] = s;
            continue;
        }
        names << text;
        m_sizes << s;
        m_borderlessForm << form;
        CBoxPaper->addItem(text);
    }
    // The kept sheet, in the form the tick asks for where the printer offers it.
    int chosen = -1;
    if (keep.isValid()) {
        auto find = [&](auto&& fits) {
            for (int i = 0; chosen < 0 && i < m_sizes.size(); ++i)
                if (fits(i))
                    chosen = i;
        };
        find([&](int i) { return m_sizes[i].key() == keep.key() && m_borderlessForm[i] == ticked; });
        find([&](int i) { return SameSheet(m_sizes[i], keep) && m_borderlessForm[i] == ticked; });
        find([&](int i) { return SameSheet(m_sizes[i], keep); });
    }
    CBoxPaper->setCurrentIndex(std::max(0, chosen));
}

bool TFrmPrinterSetup::Apply()
{
    PrinterBackend& b = printerBackend();
    const QString name = CBoxPrinter->currentData().toString();
    if (name.isEmpty() || (name != b.currentPrinterName() && !b.selectPrinter(name)))
        return false;
    bool ok = true;
    const int i = CBoxPaper->currentIndex();
    if (i >= 0 && i < m_sizes.size())
        ok = b.setPageSize(m_sizes[i]);
    ok = b.setOrientation(RBtnYoko->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait) && ok;
    SetPrinterBorderless(CBoxFuchi->isChecked());
    return ok;
}

void TFrmPrinterSetup::Restore()
{
    PrinterBackend& b = printerBackend();
    if (!m_startPrinter.isEmpty() && m_startPrinter != b.currentPrinterName())
        b.selectPrinter(m_startPrinter);
}

#include "render.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QWidget>
#include <cstdio>
#include <memory>

#include "leftout.h"
#include "common/imagekit6.h"
#include "common/libprint.h"
#include "common/settings.h"
#include "design/libcalendar.h"
#include "layout/page/designstate.h"
#include "layout/page/selection.h"
#include "layout/document/layoutio.h"
#include "layout/render/pagerender.h"
#include "layout/render/printjob.h"
#include "platform/printerbackend.h"
#include "platform/specialfolders.h"
#include "platform/tcolor.h"
#include "platform/uiservices.h"

namespace {

// --month names the month the calendars start from; without it, the month the document keeps.
bool g_monthGiven = false;

int fail(const QString& why)
{
    std::fprintf(stderr, "ERROR: %s\n", qPrintable(why));
    return 1;
}

// Messages go to stderr: nothing modal in a command-line tool.
class ConsoleUi final : public UiServices {
public:
    MsgResult messageBox(MsgKind, const QString& text, const QString&, MsgButtons, QWidget*) override
    {
        std::fprintf(stderr, "MESSAGE: %s\n", qPrintable(QString(text).replace(QLatin1Char('\r'), QString())));
        return MsgResult::Cancel;
    }
    void beep() override {}
    std::optional<TColor> chooseColor(TColor, std::array<TColor, 16>&, QWidget*) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&, TColor&, const QString&, QWidget*) override { return std::nullopt; }
    bool openUrl(const QUrl&) override { return false; }
    bool shiftAndCtrlHeld() override { return false; }
    Qt::KeyboardModifiers keyboardModifiers() override { return {}; }
};

// The document's page on a design base of its own: the whole sheet as it goes to paper.
class Page {
public:
    bool open(const QString& file, QString* error)
    {
        setUiServices(&m_ui);
        LoadedLayout doc;
        QString detail;
        if (LoadLayoutFile(file, &doc, &detail) != LoadError::None) {
            *error = detail.isEmpty() ? QStringLiteral("the document cannot be read") : detail;
            return false;
        }
        if (!g_monthGiven && calendarMonthValid(doc.calendarYear, doc.calendarMonth)) {
            calendarShared().CalendarYear = doc.calendarYear;
            calendarShared().CalendarMonth = doc.calendarMonth;
        }
        const layoutdoc::Header& h = doc.header;
        m_size = PageSizeFromPaperCode(h.paperSize, static_cast<int>(h.paperLength), static_cast<int>(h.paperWidth));
        if (!m_size.isValid())
            m_size = QPageSize(QPageSize::A4);
        m_orientation = h.orientation == OrientationLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
        LibFormDesignInit();
        m_paper = std::make_unique<QWidget>();
        auto* base = new QWidget(m_paper.get());
        base->setAutoFillBackground(true);
        QPalette pal = base->palette();
        pal.setColor(QPalette::Window, TColor(h.designColor).toQColor());
        base->setPalette(pal);
        // The design base is the whole sheet, laid out as it goes to paper: at 100 %, whatever zoom
        // the document was saved at.
        UseDesignArea(nullptr, m_paper.get(), base);
        designState().DesignZoom = 100;
        const QRect sheet = QPageLayout(m_size, m_orientation, QMarginsF()).fullRectPixels(DesignDpi());
        m_paper->resize(sheet.size());
        base->setGeometry(QRect(QPoint(0, 0), sheet.size()));
        // Pictures need the imaging kit; without it the page is drawn without them.
        if (!LoadImageKitLibraries())
            std::fprintf(stderr, "NOTE: the imaging module is missing (%s)\n", qPrintable(ImageKitModulePath()));
        // The page opens as the window opens it: the same build and design environment.
        PageBuildInput in;
        in.designSize = sheet.size();
        in.screenPpi = designState().ScreenPpi;
        in.zoom = designState().DesignZoom;
        in.portrait = m_orientation == QPageLayout::Portrait;
        in.programFolder = SpecialFolders::programFolder();
        QStringList notes;
        if (!PlaceLayoutPage(doc, in, base, &notes, &detail)) {
            *error = detail;
            return false;
        }
        for (const QString& n : notes)
            std::fprintf(stderr, "NOTE: %s\n", qPrintable(n));
        for (const QString& name : doc.leftOut)
            std::fprintf(stderr, "NOTE: %s\n", qPrintable(leftOutNote(name)));
        return true;
    }
    ~Page()
    {
        m_paper.reset();
        LibFormDesignInit();
        setUiServices(nullptr);
    }
    QPageSize size() const { return m_size; }
    QPageLayout::Orientation orientation() const { return m_orientation; }

private:
    ConsoleUi m_ui;
    std::unique_ptr<QWidget> m_paper;
    QPageSize m_size;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
};

} // namespace

int renderLayoutPng(const QString& file, const QString& png, int dpi)
{
    if (dpi < 1 || dpi > 1200)
        return fail(QStringLiteral("DPI must lie from 1 to 1200"));
    Page page;
    QString error;
    if (!page.open(file, &error))
        return fail(error);
    const QSize size = RenderPageSize(dpi);
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return fail(QStringLiteral("the page is too large at that resolution"));
    image.fill(Qt::white);
    QPainter p(&image);
    renderFlags() = RenderFlags();
    PrintForm(p, dpi);
    p.end();
    if (!image.save(png, "PNG"))
        return fail(QStringLiteral("cannot write ") + png);
    return 0;
}

int printLayoutPdf(const QString& file, const QString& pdf)
{
    Page page;
    QString error;
    if (!page.open(file, &error))
        return fail(error);
    PrinterBackend& b = printerBackend();
    if (!b.selectPrinter(pdfPrinterName()))
        return fail(QStringLiteral("no PDF printer"));
    b.setPageSize(page.size());
    b.setOrientation(page.orientation());
    const std::unique_ptr<QPrinter> printer = b.newPrinter();
    if (!printer)
        return fail(QStringLiteral("no PDF printer"));
    printer->setOutputFileName(QFileInfo(pdf).absoluteFilePath());
    switch (RunPrintJob(printer.get())) {
    case PrintResult::Printed:
    case PrintResult::Held:
        return 0;
    case PrintResult::Aborted:
        return fail(QStringLiteral("a picture could not be printed; nothing was written"));
    case PrintResult::Failed:
    case PrintResult::Refused:
    case PrintResult::FileNotWritten:
        break;
    }
    return fail(QStringLiteral("cannot print to ") + pdf);
}

int layoutdumpRenderMain(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString file, png, pdf;
    int dpi = 0;
    // Calendars start at the month the document keeps, else at the current month, as in the
    // program, unless --month names another.
    QDate month = QDate::currentDate();
    // The anniversaries come from the user's settings, as the program reads them, unless --settings
    // names a settings file to read them from.
    QString settings;
    bool settingsGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--png") && i + 2 < args.size()) {
            png = args[++i];
            bool ok = false;
            dpi = args[++i].toInt(&ok);
            if (!ok)
                dpi = 0;
        } else if (args[i] == QLatin1String("--pdf") && i + 1 < args.size()) {
            pdf = args[++i];
        } else if (args[i] == QLatin1String("--month") && i + 1 < args.size()) {
            month = QDate::fromString(args[++i] + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
            g_monthGiven = true;
            if (!month.isValid()) {
                file.clear();
                break;
            }
        } else if (args[i] == QLatin1String("--settings") && i + 1 < args.size() && !settingsGiven) {
            settings = args[++i];
            settingsGiven = true;
        } else if (file.isEmpty() && !args[i].startsWith(QLatin1String("--"))) {
            file = args[i];
        } else {
            file.clear();
            break;
        }
    }
    if (file.isEmpty() || (png.isEmpty() && pdf.isEmpty()) || (settingsGiven && settings.isEmpty())) {
        std::fprintf(stderr,
                     "usage: layoutdump FILE [--png OUT DPI] [--pdf OUT] [--month YYYY-MM] [--settings FILE]\n");
        return 2;
    }
    calendarShared().CalendarYear = month.year();
    calendarShared().CalendarMonth = month.month();
    if (!settingsGiven)
        ReadKinenbi(ProductKey);
    else if (!ReadKinenbiFile(settings))
        return fail(QStringLiteral("cannot read the settings file ") + settings);
    BuildKinenbiDays();
    int rc = 0;
    if (!png.isEmpty())
        rc = renderLayoutPng(file, png, dpi);
    if (rc == 0 && !pdf.isEmpty())
        rc = printLayoutPdf(file, pdf);
    return rc;
}

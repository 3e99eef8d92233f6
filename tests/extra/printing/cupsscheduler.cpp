/*
 * Runs a private CUPS scheduler from a temporary folder and drives it with the command-line tools,
 * so tests can print through real cups-pdf queues. start checks the needed files and root, builds
 * the folder and its configuration, launches cupsd, waits until lpstat reports it running, then
 * adds the first queue. Each queue gets a cups-pdf configuration under /etc/cups, recorded in
 * m_confFiles so that stop deletes it. Its PPD is either cups-pdf's own, edited for margins and
 * extra papers, or the shipped generic one. Jobs are observed through lpstat, the page log and the
 * output folder, and failures leave their reason in m_error; two free functions read PDFs back
 * with pdftoppm and pdfinfo.
 */
#include "cupsscheduler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSizeF>
#include <QThread>

#include <tuple>

#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Absolute paths of the tools and files used; start refuses to run when one of the checked ones is
// absent, naming the first it finds missing.
const char* const kCupsd = "/usr/sbin/cupsd";
const char* const kLpadmin = "/usr/sbin/lpadmin";
const char* const kLpstat = "/usr/bin/lpstat";
const char* const kCupsreject = "/usr/sbin/cupsreject";
const char* const kCupsdisable = "/usr/sbin/cupsdisable";
const char* const kCupsenable = "/usr/sbin/cupsenable";
const char* const kBackend = "/usr/lib/cups/backend/cups-pdf";
const char* const kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
const char* const kPdftoppm = "/usr/bin/pdftoppm";
// A description the system ships for a generic PDF printer (package cups-filters), as users' queues
// are made from: its paper list has no Japanese postcard and no L.
const char* const kGenericPpd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";

// True only when the file could be opened, truncated, and every byte of text was written.
bool writeText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// Group lp may read and write the folder (cupsd runs its filters as lp).
bool shareWithLp(const QString& path)
{
    // Without an lp group on the system the folder cannot be shared, and start gives up.
    const group* g = getgrnam("lp");
    if (!g)
        return false;
    const QByteArray p = QFile::encodeName(path);
    // Owner root, group lp, mode 0775: the lp group may list, create and delete entries, and
    // others may list them.
    return chown(p.constData(), 0, g->gr_gid) == 0 && chmod(p.constData(), 0775) == 0;
}

// Adds a paper size to a PPD: after each line of the paper named after (as "A5/A5:"), the same entry
// of the new paper "<key>/<text>" of w x h points, printable to every edge (the queue's margins are
// written over the areas afterwards where they apply).
bool addPaper(QString& ppd, const QString& after, const QString& paper, int w, int h)
{
    // PostScript code that sets the sheet to w x h points with no imaging box; used for both
    // PageSize and PageRegion.
    const QString setSize = QStringLiteral("\"<</PageSize[%1 %2]/ImagingBBox null>>setpagedevice\"").arg(w).arg(h);
    const QString area = QStringLiteral("\"0 0 %1 %2\"").arg(w).arg(h);
    const QList<QPair<QString, QString>> entries = {
        {QStringLiteral("*PageSize "), setSize},
        {QStringLiteral("*PageRegion "), setSize},
        {QStringLiteral("*ImageableArea "), area},
        {QStringLiteral("*PaperDimension "), QStringLiteral("\"%1 %2\"").arg(w).arg(h)},
    };
    // Each of the four entries is inserted separately, so the new paper appears in every section
    // of the PPD that lists the paper it follows.
    for (const auto& [keyword, value] : entries) {
        // Only the first line starting with keyword plus after counts. If a keyword is missing,
        // false is returned with the earlier insertions already in ppd.
        const qsizetype at = ppd.indexOf(keyword + after);
        const qsizetype end = at < 0 ? -1 : ppd.indexOf(QLatin1Char('\n'), at);
        if (end < 0)
            return false;
        // Example: after "A5/A5:" with paper "Postcard/Postcard", 283 x 420, the line
        // "*PaperDimension Postcard/Postcard: "283 420"" goes directly below the A5 line.
        ppd.insert(end + 1, keyword + paper + QStringLiteral(": ") + value + QLatin1Char('\n'));
    }
    return true;
}

} // namespace

// Stopping first ends cupsd and deletes the conf files; the temporary folder goes when m_dir is
// destroyed afterwards.
CupsScheduler::~CupsScheduler() { stop(); }

// Empty before start has made the folder.
QString CupsScheduler::outputFolder() const { return m_dir ? m_dir->path() + QStringLiteral("/out") : QString(); }

// Output and error come back as one text, handed out even when the program fails, so callers can
// show what it said.
bool CupsScheduler::run(const QString& program, const QStringList& args, QString* output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // 30 seconds per tool call; a program that hangs is killed and waited for so that no process
    // is left behind.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        m_error = program + QStringLiteral(" did not finish");
        return false;
    }
    const QString out = QString::fromLocal8Bit(p.readAll());
    if (output)
        *output = out;
    // A crash or a nonzero exit counts as failure, and m_error records the command line together
    // with its output.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = program + QStringLiteral(" ") + args.join(QLatin1Char(' ')) + QStringLiteral(" failed: ") + out;
        return false;
    }
    return true;
}

bool CupsScheduler::start(const QString& queue, double ml, double mb, double mr, double mt)
{
    // The queue-state tools (cupsreject, cupsdisable, cupsenable) are not part of this check.
    for (const char* f : {kCupsd, kLpadmin, kLpstat, kBackend, kPpd, kPdftoppm, kGenericPpd})
        if (!QFileInfo::exists(QString::fromLatin1(f))) {
            m_error = QStringLiteral("%1 is missing: install the packages of scripts/install-deps "
                                     "(cups, printer-driver-cups-pdf, cups-filters, poppler-utils)")
                          .arg(QString::fromLatin1(f));
            return false;
        }
    if (geteuid() != 0) {
        m_error = QStringLiteral("printing tests need root: cupsd runs its filters as lp and cups-pdf's backend as root");
        return false;
    }
    // A short path: the socket's path must fit a sockaddr_un.
    m_dir = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/vmcups-XXXXXX"));
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("no temporary folder for the scheduler");
        return false;
    }
    const QString d = m_dir->path();
    // mkpath failures are not checked here; the shareWithLp pass below fails for any folder that
    // does not exist.
    for (const char* sub : {"spool", "cache", "state", "log", "out", "ppd"})
        QDir().mkpath(d + QLatin1Char('/') + QLatin1String(sub));
    // The empty entry is the root folder itself, which lp also needs to reach.
    for (const char* sub : {"", "/spool", "/cache", "/state", "/log", "/out", "/ppd"})
        if (!shareWithLp(d + QLatin1String(sub))) {
            m_error = QStringLiteral("cannot give group lp the folder ") + d + QLatin1String(sub);
            return false;
        }
    const QByteArray dir = QFile::encodeName(d);
    // The scheduler listens only on the socket in the folder, and both the root and admin
    // locations allow everyone, so lpadmin works without a password. The page log line carries
    // job, queue and media, which lastDocument and jobMedia split on spaces.
    const QByteArray cupsd = "Listen " + dir + "/cups.sock\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                             "PageLogFormat \"%j %p %{media}\"\n"
                             // The documents handed over stay in the spool folder, to be read back.
                             "PreserveJobFiles Yes\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n";
    // Every path the scheduler writes lies inside the folder, while its programs and data come
    // from the system installation.
    const QByteArray files = "ServerRoot " + dir + "\nRequestRoot " + dir + "/spool\nCacheDir " + dir +
                             "/cache\nStateDir " + dir + "/state\nAccessLog " + dir + "/log/access_log\nErrorLog " +
                             dir + "/log/error_log\nPageLog " + dir +
                             "/log/page_log\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nUser lp\nGroup lp\n";
    if (!writeText(d + QStringLiteral("/cupsd.conf"), cupsd) || !writeText(d + QStringLiteral("/cups-files.conf"), files)) {
        m_error = QStringLiteral("cannot write the scheduler's configuration");
        return false;
    }
    // Queue configurations left by test runs that were killed go first.
    for (const QFileInfo& fi : QDir(QStringLiteral("/etc/cups")).entryInfoList({QStringLiteral("cups-pdf-vmtest*.conf")})) {
        // The queues of one run are named "vmtest<process id>" and "vmtest<process id>-<name>".
        const qint64 pid = fi.completeBaseName().mid(QStringLiteral("cups-pdf-vmtest").size()).section(u'-', 0, 0).toLongLong();
        // Example: "cups-pdf-vmtest1234-paused.conf" yields the base name
        // "cups-pdf-vmtest1234-paused", then "1234-paused", then 1234. The file is deleted only
        // when no process 1234 can be signalled; a name giving no number is kept.
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0)
            QFile::remove(fi.absoluteFilePath());
    }
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // The scheduler ends with this process, even when the test run is killed.
    m_cupsd.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // -f keeps cupsd in the foreground as this QProcess's own child, so stop can end it; -c and -s
    // point at the two files written above.
    m_cupsd.start(QString::fromLatin1(kCupsd), {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/cupsd.conf"),
                                                QStringLiteral("-s"), d + QStringLiteral("/cups-files.conf")});
    if (!m_cupsd.waitForStarted(10000)) {
        m_error = QStringLiteral("cupsd did not start: ") + m_cupsd.errorString();
        return false;
    }
    const QString socket = d + QStringLiteral("/cups.sock");
    // Set before polling, so lpstat, lpadmin and this process's own printing all reach the private
    // scheduler and never the system one.
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
    QElapsedTimer t;
    t.start();
    QString out;
    // Ready means the socket exists, lpstat -r succeeds, and it says the scheduler is running; the
    // check is repeated every 100 ms.
    while (!(QFileInfo::exists(socket) && run(QString::fromLatin1(kLpstat), {QStringLiteral("-r")}, &out) &&
             out.contains(QStringLiteral("is running")))) {
        // Gives up when cupsd has exited or 20 seconds have passed, reporting cupsd's output and
        // the tail of its error log.
        if (m_cupsd.state() != QProcess::Running || t.elapsed() > 20000) {
            m_error = QStringLiteral("the scheduler did not come up: ") + QString::fromLocal8Bit(m_cupsd.readAll()) + log();
            return false;
        }
        QThread::msleep(100);
    }
    m_error.clear();
    // The first queue becomes queue(); its margin arguments go straight to addQueue.
    m_queue = queue;
    return addQueue(queue, ml, mb, mr, mt);
}

bool CupsScheduler::addQueue(const QString& queue, double ml, double mb, double mr, double mt, bool borderlessForms)
{
    if (!m_dir) {
        m_error = QStringLiteral("the scheduler is not running");
        return false;
    }
    const QString d = m_dir->path();
    const QByteArray dir = QFile::encodeName(d);
    // The queue's PPD: cups-pdf's own, with the margins the test asks for.
    QFile ppdIn(QString::fromLatin1(kPpd));
    if (!ppdIn.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot read ") + QString::fromLatin1(kPpd);
        return false;
    }
    QString ppd = QString::fromLatin1(ppdIn.readAll());
    // Every queue offers the Japanese postcard too, after A5.
    if (!addPaper(ppd, QStringLiteral("A5/A5:"), QStringLiteral("Postcard/Postcard"), 283, 420)) {
        m_error = QStringLiteral("the PPD has no A5 entries");
        return false;
    }
    // Group 1 is the whole "key/text" option, which matches the key of the PaperDimension regex,
    // so the two can be paired.
    const QRegularExpression area(QStringLiteral(R"re(\*ImageableArea ([^:]+): "([\d.]+) ([\d.]+) ([\d.]+) ([\d.]+)")re"));
    const QRegularExpression dim(QStringLiteral(R"re(\*PaperDimension ([^:]+): "([\d.]+) ([\d.]+)")re"));
    QHash<QString, QPair<double, double>> dims;
    for (auto it = dim.globalMatch(ppd); it.hasNext();) {
        const auto m = it.next();
        dims[m.captured(1)] = {m.captured(2).toDouble(), m.captured(3).toDouble()};
    }
    QString edited;
    qsizetype last = 0;
    for (auto it = area.globalMatch(ppd); it.hasNext();) {
        const auto m = it.next();
        edited += ppd.mid(last, m.capturedStart() - last);
        // The sheet size comes from the paper's PaperDimension, or from the area's own top-right
        // corner when no dimension is found. Example: A4 at 595 x 842 with margins 28.35, 42.52,
        // 42.52, 28.35 becomes "28.35 42.52 552.48 813.65".
        const auto wh = dims.value(m.captured(1), {m.captured(4).toDouble(), m.captured(5).toDouble()});
        edited += QStringLiteral("*ImageableArea %1: \"%2 %3 %4 %5\"")
                      .arg(m.captured(1), QString::number(ml, 'f', 2), QString::number(mb, 'f', 2),
                           QString::number(wh.first - mr, 'f', 2), QString::number(wh.second - mt, 'f', 2));
        last = m.capturedEnd();
    }
    edited += ppd.mid(last);
    // These are added after the margin rewrite, so their areas stay the full sheet.
    if (borderlessForms) {
        // After A4, A5, the postcard and C5, each one's borderless form: the same sheet, printable to
        // every edge, named the way the borderless sizes of photo printers are.
        for (const auto& [key, text, w, h] :
             {std::tuple{"A4", " Borderless", 595, 842}, std::tuple{"A5", " Borderless", 421, 595},
              std::tuple{"Postcard", " Borderless", 283, 420}, std::tuple{"C5", " (Borderless)", 459, 649}}) {
            const QString k = QLatin1String(key);
            // Example: C5 follows the "C5/C5:" lines, is named "C5.Borderless/C5 (Borderless)",
            // and is 459 x 649 points.
            if (!addPaper(edited, k + QLatin1Char('/') + k + QLatin1Char(':'),
                          k + QStringLiteral(".Borderless/") + k + QLatin1String(text), w, h)) {
                m_error = QStringLiteral("the PPD has no entries of ") + k;
                return false;
            }
        }
    }
    // Each queue has its own PPD file, named after the queue, inside the folder's ppd subfolder.
    const QString ppdPath = d + QStringLiteral("/ppd/") + queue + QStringLiteral(".ppd");
    if (!writeText(ppdPath, edited.toLatin1())) {
        m_error = QStringLiteral("cannot write the queue's PPD");
        return false;
    }
    // cups-pdf writes the queue's jobs into our output folder.
    const QString conf = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(queue);
    if (!writeText(conf, "Out " + dir + "/out\nLog " + dir + "/log\n")) {
        m_error = QStringLiteral("cannot write ") + conf;
        return false;
    }
    m_confFiles << conf;
    // -v uses the cups-pdf backend with the queue's name, -P installs the edited PPD, and -E
    // enables the queue and lets it accept jobs.
    return run(QString::fromLatin1(kLpadmin), {QStringLiteral("-p"), queue, QStringLiteral("-v"),
                                               QStringLiteral("cups-pdf:/") + queue, QStringLiteral("-P"), ppdPath,
                                               QStringLiteral("-E")});
}

bool CupsScheduler::addShippedQueue(const QString& queue)
{
    if (!m_dir) {
        m_error = QStringLiteral("the scheduler is not running");
        return false;
    }
    const QByteArray dir = QFile::encodeName(m_dir->path());
    // cups-pdf names each file after its job, so that no job's PDF takes the name of another's.
    const QString conf = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(queue);
    // Label 2 and TitlePref 1 are cups-pdf options for naming output files; the PPD is used as
    // shipped, without any edits.
    if (!writeText(conf, "Out " + dir + "/out\nLog " + dir + "/log\nLabel 2\nTitlePref 1\n")) {
        m_error = QStringLiteral("cannot write ") + conf;
        return false;
    }
    m_confFiles << conf;
    return run(QString::fromLatin1(kLpadmin), {QStringLiteral("-p"), queue, QStringLiteral("-v"),
                                               QStringLiteral("cups-pdf:/") + queue, QStringLiteral("-P"),
                                               QString::fromLatin1(kGenericPpd), QStringLiteral("-E")});
}

bool CupsScheduler::pause(const QString& queue) { return m_dir && run(QString::fromLatin1(kCupsdisable), {queue}); }

bool CupsScheduler::resume(const QString& queue) { return m_dir && run(QString::fromLatin1(kCupsenable), {queue}); }

QStringList CupsScheduler::waitingJobs(const QString& queue)
{
    QString out;
    // On failure the list holds a single line with the reason, so a caller that counts lines sees
    // one entry rather than an empty list.
    if (!m_dir || !run(QString::fromLatin1(kLpstat), {QStringLiteral("-o"), queue}, &out))
        return {QStringLiteral("lpstat failed: ") + m_error};
    return out.split(u'\n', Qt::SkipEmptyParts);
}

QString CupsScheduler::lastDocument(const QString& queue) const
{
    if (!m_dir)
        return {};
    QFile f(m_dir->path() + QStringLiteral("/log/page_log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    int job = 0;
    // Later lines overwrite job, so the job of the queue's last logged page wins; job stays 0 when
    // the queue has logged nothing.
    for (QString line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        line.remove(u'"');
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() >= 3 && fields[1] == queue)
            job = fields[0].toInt();
    }
    // With PreserveJobFiles, the spool keeps the first document of a job as d plus its number
    // padded to five digits and -001; job 7 gives d00007-001.
    const QString path = m_dir->path() + QStringLiteral("/spool/d%1-001").arg(job, 5, 10, QLatin1Char('0'));
    return job > 0 && QFileInfo::exists(path) ? path : QString();
}

bool CupsScheduler::rejectJobs(const QString& queue)
{
    return m_dir && run(QString::fromLatin1(kCupsreject), {queue});
}

bool CupsScheduler::removeQueue(const QString& queue)
{
    return m_dir && run(QString::fromLatin1(kLpadmin), {QStringLiteral("-x"), queue});
}

void CupsScheduler::stop()
{
    // terminate sends SIGTERM to the child started in start; if it is still running after 10
    // seconds, it is killed.
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();  // the scheduler started here, by its process id
        if (!m_cupsd.waitForFinished(10000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished();
        }
    }
    // The conf files are deleted even when cupsd was never running, and clearing the list makes a
    // second stop call do nothing.
    for (const QString& conf : m_confFiles)
        QFile::remove(conf);
    m_confFiles.clear();
}

QStringList CupsScheduler::pdfs() const
{
    QStringList out;
    // Only names ending in .pdf; with no folder, outputFolder is empty and QDir refers to the
    // current directory.
    for (const QFileInfo& fi : QDir(outputFolder()).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files))
        out << fi.absoluteFilePath();
    return out;
}

QStringList CupsScheduler::jobs()
{
    QString out;
    if (!m_dir || !run(QString::fromLatin1(kLpstat), {QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o")}, &out))
        return {QStringLiteral("lpstat failed: ") + m_error};
    return out.split(u'\n', Qt::SkipEmptyParts);
}

QString CupsScheduler::waitForPdf(int timeoutMs, const QStringList& before)
{
    QElapsedTimer t;
    t.start();
    // Idle means lpstat -o lists no jobs on any queue. Only then is the output folder scanned, for
    // a non-empty PDF not already in before.
    while (t.elapsed() < timeoutMs) {
        QString jobs;
        const bool idle = run(QString::fromLatin1(kLpstat), {QStringLiteral("-o")}, &jobs) && jobs.trimmed().isEmpty();
        if (idle)
            for (const QString& p : pdfs())
                if (!before.contains(p) && QFileInfo(p).size() > 0)
                    return p;
        QThread::msleep(200);
    }
    return {};
}

QString CupsScheduler::log() const
{
    if (!m_dir)
        return {};
    QFile f(m_dir->path() + QStringLiteral("/log/error_log"));
    // Only the last 4000 bytes, enough to explain a failure without flooding test output.
    return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll().right(4000)) : QString();
}

QStringList CupsScheduler::jobMedia(const QString& queue) const
{
    QStringList out;
    if (!m_dir)
        return out;
    QFile f(m_dir->path() + QStringLiteral("/log/page_log"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    // One line a page: "<job> <queue> <media>", quoted by the scheduler.
    for (QString line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        // Quotes are removed and runs of spaces collapsed before splitting, so a line reads as
        // exactly job, queue, media.
        line.remove(u'"');
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() >= 3 && fields[1] == queue)
            out << fields[2];
    }
    return out;
}

QImage rasterisePdf(const QString& pdf, int dpi, QString* error)
{
    QTemporaryDir dir;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QString base = dir.path() + QStringLiteral("/page");
    // Page 1 only; -singlefile writes base.png without a page number. The program is looked up on
    // PATH, not through kPdftoppm.
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, base});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("pdftoppm failed: ") + QString::fromLocal8Bit(p.readAll());
        return {};
    }
    // The image is loaded while the temporary folder still exists; the folder is deleted on
    // return.
    QImage img(base + QStringLiteral(".png"));
    if (img.isNull() && error)
        *error = QStringLiteral("pdftoppm wrote no picture");
    return img.convertToFormat(QImage::Format_RGB32);
}

QSizeF pdfPageMm(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    // Sizes are parsed from pdfinfo's "Page size: W x H pts" line; the first page's line is the
    // first match.
    static const QRegularExpression size(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"));
    const QRegularExpressionMatch m = size.match(QString::fromLocal8Bit(p.readAllStandardOutput()));
    if (!m.hasMatch())
        return {};
    // Points to millimetres at 72 points per inch: 595.28 x 841.89 points give 210 x 297 mm.
    return QSizeF(m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72);
}

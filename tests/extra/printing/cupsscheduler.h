#pragma once
// A private CUPS scheduler with one cups-pdf queue, for printing tests.
//
// The scheduler runs from its own folder under /tmp (configuration, spool, cache, state, logs and the
// PDFs of the queue) beside any system scheduler, listening only on <folder>/cups.sock; this process
// reaches it through CUPS_SERVER. cups-pdf reads the output folder of the queue from
// /etc/cups/cups-pdf-<queue>.conf, which the scheduler writes for its queue and removes again.
// It needs root (cupsd runs its filters as lp, cups-pdf's backend runs as root) and the Debian
// packages cups and printer-driver-cups-pdf.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class CupsScheduler {
public:
    CupsScheduler() = default;
    ~CupsScheduler();

    // Starts the scheduler and adds the queue; page margins in PostScript points (left, bottom,
    // right, top) are written into the queue's PPD. False with error() saying why.
    bool start(const QString& queue, double marginLeft, double marginBottom, double marginRight, double marginTop);
    // One more queue of the running scheduler, writing into the same folder. Every queue offers the
    // PPD's sizes and the Japanese postcard ("Postcard", 283 x 420 points). borderlessForms: the PPD
    // also offers "A4.Borderless", "A5.Borderless", "Postcard.Borderless" and "C5.Borderless" (shown
    // as "C5 (Borderless)"), the same sheets with the whole sheet printable, the way the borderless
    // sizes of photo printers are offered.
    bool addQueue(const QString& queue, double marginLeft, double marginBottom, double marginRight, double marginTop,
                  bool borderlessForms = false);
    // One more queue, made from the generic PDF printer's description that the system ships (no
    // postcard, no L; 6.35 mm margins left and right, 12.7 mm top and bottom), as a user's queue is; its
    // PDFs go into the same folder, each named after its job.
    bool addShippedQueue(const QString& queue);
    // The queue is paused and resumed, as with cupsdisable and cupsenable: while paused it takes jobs
    // and holds them.
    bool pause(const QString& queue);
    bool resume(const QString& queue);
    // The jobs the queue holds, not yet done (lpstat -o).
    QStringList waitingJobs(const QString& queue);
    // The document handed to the scheduler for the last job the queue printed (the scheduler keeps the
    // documents of its jobs); empty when there is none.
    QString lastDocument(const QString& queue) const;
    // The queue stops taking jobs, as with cupsreject: the scheduler refuses every job sent to it.
    bool rejectJobs(const QString& queue);
    // Deletes a queue of the scheduler, as lpadmin -x does.
    bool removeQueue(const QString& queue);
    void stop();
    QString error() const { return m_error; }
    QString queue() const { return m_queue; }
    QString outputFolder() const;

    // Waits until no queue has a job left and a new PDF lies in the output folder; its path, or an
    // empty text after timeoutMs.
    QString waitForPdf(int timeoutMs, const QStringList& before);
    QStringList pdfs() const;
    // Every job the scheduler has taken, on any queue, done or not (lpstat -W all -o).
    QStringList jobs();
    // The media of each page the scheduler logged for the queue, oldest first.
    QStringList jobMedia(const QString& queue) const;
    // The scheduler's error log (for failure messages).
    QString log() const;

private:
    bool run(const QString& program, const QStringList& args, QString* output = nullptr);

    std::unique_ptr<QTemporaryDir> m_dir;
    QProcess m_cupsd;
    QString m_queue;
    QStringList m_confFiles;
    QString m_error;
};

// The scheduler of this test program with its four queues, started on first use and stopped when the
// program's tests end: the office queue (10 mm left and top, 15 mm right and bottom margins), a queue
// whose whole sheet is printable, a photo printer's queue (5 mm margins) whose A4, A5, postcard and C5
// have borderless forms, and a queue made from the generic PDF printer's shipped description. Null with *error saying why when it cannot run.
CupsScheduler* testScheduler(QString* error);
// The queue names of testScheduler(); shippedQueue() is the one made from the generic PDF printer's
// description the system ships.
QString officeQueue();
QString fullQueue();
QString photoQueue();
QString shippedQueue();
inline constexpr double kShippedSideMm = 18 * 25.4 / 72, kShippedTopMm = 36 * 25.4 / 72;
inline constexpr double kOfficeLeftMm = 10, kOfficeTopMm = 10, kOfficeRightMm = 15, kOfficeBottomMm = 15;
inline constexpr double kPhotoMarginMm = 5;

// Rasterises page 1 of a PDF at dpi with pdftoppm; a null image (and *error) on failure.
class QImage;
QImage rasterisePdf(const QString& pdf, int dpi, QString* error);
// The size of page 1 of a PDF in millimetres (pdfinfo), the way it is turned; empty on failure.
class QSizeF;
QSizeF pdfPageMm(const QString& pdf);

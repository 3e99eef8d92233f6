// The child side of the layout save crash test.
//
//   layout_save_loop TARGET FILE_A FILE_B
//       writes the bytes of FILE_A and FILE_B to TARGET in turn, through the document writer's
//       atomic save, until the process is killed;
//   layout_save_loop --rounds N SEED TARGET FILE_A FILE_B
//       N times: forks a saver as above, lets it finish none, one or two saves (told through a
//       pipe, so that saves complete whatever the machine's load), kills it with SIGKILL after a
//       further random moment, and checks
//       that TARGET then holds FILE_A or FILE_B whole and reads as a layout document. Prints
//       "rounds=N whole=W changed=C" (C: rounds after which the document was another than before,
//       i.e. saves completed between kills; temporary files seen beside TARGET after the kills are
//       counted and left for the next save to remove) and exits 0 when every round found a whole document.
// The saver does nothing but save, so every kill interrupts a save at some stage of it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "layout/document/layoutdoc.h"

namespace {

// Tells each finished save on reportFd with a byte when it is not -1.
[[noreturn]] void saveForever(const QString& target, const QByteArray (&docs)[2], int reportFd = -1)
{
    for (unsigned i = 0;; ++i) {
        QString error;
        layoutdoc::writeFileAtomically(target, docs[i % 2], &error);
        if (reportFd >= 0) {
            const char done = 1;
            if (write(reportFd, &done, 1) != 1)
                reportFd = -1;
        }
    }
}

bool readAll(const char* path, QByteArray* out)
{
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *out = f.readAll();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QByteArray docs[2];
    if (argc == 4) {
        if (!readAll(argv[2], &docs[0]) || !readAll(argv[3], &docs[1]))
            return 2;
        saveForever(QString::fromLocal8Bit(argv[1]), docs);
    }
    if (argc != 7 || QByteArray(argv[1]) != "--rounds") {
        std::fprintf(stderr, "usage: layout_save_loop [--rounds N SEED] TARGET FILE_A FILE_B\n");
        return 2;
    }
    const int rounds = std::atoi(argv[2]);
    QRandomGenerator rng(static_cast<quint32>(std::strtoul(argv[3], nullptr, 10)));
    const QString target = QString::fromLocal8Bit(argv[4]);
    if (!readAll(argv[5], &docs[0]) || !readAll(argv[6], &docs[1]))
        return 2;
    const QString folder = QFileInfo(target).absolutePath();
    const QString tempPrefix = QFileInfo(target).fileName() + QLatin1Char('.');
    int whole = 0, changed = 0, leftovers = 0;
    QByteArray before;
    QString firstError;
    layoutdoc::readFileBytes(target, &before, &firstError);
    for (int r = 0; r < rounds; ++r) {
        int report[2];
        if (pipe(report) != 0)
            return 3;
        const pid_t child = fork();
        if (child < 0)
            return 3;
        if (child == 0) {
            close(report[0]);
            saveForever(target, docs, report[1]);
        }
        close(report[1]);
        // Saves finished before the kill: the kill then lands in a later one.
        for (int finished = 0, wanted = int(rng.bounded(3)); finished < wanted;) {
            char done;
            const ssize_t got = read(report[0], &done, 1);
            if (got == 1)
                ++finished;
            else if (got == 0 || errno != EINTR)
                break;
        }
        usleep(rng.bounded(1000, 40000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(report[0]);
        QByteArray bytes;
        QString error;
        if (layoutdoc::readFileBytes(target, &bytes, &error) && (bytes == docs[0] || bytes == docs[1])) {
            if (bytes != before)
                ++changed;
            before = bytes;
            layoutdoc::Document doc;
            if (layoutdoc::decodeDocument(bytes, &doc, &error))
                ++whole;
            else
                std::fprintf(stderr, "round %d: %s\n", r, qPrintable(error));
        } else {
            std::fprintf(stderr, "round %d: the document is neither the old nor the new one\n", r);
        }
        // A temporary file a kill left behind lies beside the document and never replaces it; the
        // next save removes it.
        for (const QString& f : QDir(folder).entryList(QDir::Files))
            if (f.startsWith(tempPrefix))
                ++leftovers;
    }
    std::printf("rounds=%d whole=%d changed=%d leftovers seen=%d\n", rounds, whole, changed, leftovers);
    return whole == rounds ? 0 : 1;
}

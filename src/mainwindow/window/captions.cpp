#include "mainwindow/window/captions.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QCoreApplication>
#include <QMutex>
#include <QTranslator>
#include <QWidget>

#include "common/globals.h"
#include "common/hinttext.h"
#include "platform/filestamp.h"
#include "platform/printerbackend.h"
#include "platform/specialfolders.h"
#include "platform/textvault.h"

namespace captions {
QString dataFolder()
{
    return DataFolderPath.isEmpty() ? SpecialFolders::dataFolder() : SpecialFolders::withSlash(DataFolderPath);
}

QString captionFilePath() { return dataFolder() + QStringLiteral("CH.tmp"); }

namespace {
std::shared_ptr<const IniFile> openCaptionFile(const QString& path)
{
    struct Kept {
        QString path;
        FileStamp stamp;
        std::shared_ptr<const IniFile> ini;
    };
    static QMutex mutex;
    static Kept kept;
    const FileStamp stamp = fileStampOf(path);
    const QMutexLocker lock(&mutex);
    if (kept.ini && kept.path == path && kept.stamp == stamp)
        return kept.ini;
    // A working copy removed while the program runs reads as the file it was made from.
    auto ini = std::make_shared<const IniFile>(textvault::readWorkingCopy(path));
    if (ini->status() == IniFile::Status::ReadError)
        kept = Kept();
    else
        kept = Kept{path, stamp, ini};
    return ini;
}
} // namespace

CaptionFile::CaptionFile() : m_ini(openCaptionFile(captionFilePath())) {}
CaptionFile::CaptionFile(const QString& path) : m_ini(openCaptionFile(path)) {}

QString CaptionFile::read(const QString& section, const QString& key, const QString& fallback) const
{
    captionKeysRead().insert({section, key});
    return m_ini->readString(section, key, fallback);
}

int CaptionFile::readInt(const QString& section, const QString& key, int fallback) const
{
    captionKeysRead().insert({section, key});
    return m_ini->readInteger(section, key, fallback);
}

QSet<QPair<QString, QString>>& captionKeysRead()
{
    static QSet<QPair<QString, QString>> s;
    return s;
}

QString shortHint(const QString& hint) { return hinttext::shortPart(hint); }

QString longHint(const QString& hint) { return hinttext::longPart(hint); }

void applyHint(QObject* target, const QString& hint)
{
    if (!target)
        return;
    const QString s = shortHint(hint).trimmed().isEmpty() ? QString() : shortHint(hint);
    const QString l = longHint(hint);
    if (auto* a = qobject_cast<QAction*>(target)) {
        a->setToolTip(s);
        a->setStatusTip(l);
    } else if (auto* w = qobject_cast<QWidget*>(target)) {
        w->setToolTip(s);
        w->setStatusTip(l);
    }
}

void applyDialogHint(QObject* target, const QString& hint)
{
    if (auto* a = qobject_cast<QAction*>(target)) {
        a->setToolTip(hinttext::withLongPart(hint));
        a->setStatusTip(longHint(hint));
    } else if (auto* w = qobject_cast<QWidget*>(target)) {
        w->setToolTip(hinttext::withLongPart(hint));
        w->setStatusTip(longHint(hint));
    }
}

void applyCaption(QObject* target, const QString& caption)
{
    if (auto* a = qobject_cast<QAction*>(target)) {
        a->setText(caption);
    } else if (auto* m = qobject_cast<QMenu*>(target)) {
        m->setTitle(caption);
    } else if (auto* l = qobject_cast<QLabel*>(target)) {
        l->setText(caption);
    } else if (auto* b = qobject_cast<QAbstractButton*>(target)) {
        b->setText(caption);
    } else if (auto* g = qobject_cast<QGroupBox*>(target)) {
        g->setTitle(caption);
    } else if (auto* w = qobject_cast<QWidget*>(target)) {
        if (w->isWindow())
            w->setWindowTitle(caption);
    }
}

QString printerDisplayName(const CaptionFile& ch, const QString& printer)
{
    if (printer != pdfPrinterName())
        return printer;
    return ch.read(QStringLiteral("PrinterName"), QStringLiteral("PdfFile"), printer);
}

namespace {

// Gives the print dialog's entry of its PDF output its name; every other text goes on to the
// translators installed before it.
class PdfOutputName final : public QTranslator {
public:
    QString name;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* /*disambiguation*/, int /*n*/) const override
    {
        if (!name.isEmpty() && qstrcmp(context, "QPrintDialog") == 0 && qstrcmp(source, "Print to File (PDF)") == 0)
            return name;
        return QString();
    }
};

} // namespace

void namePrintDialogPdfOutput(const QString& name)
{
    static PdfOutputName* installed = nullptr;
    if (!installed) {
        if (!QCoreApplication::instance())
            return;
        installed = new PdfOutputName;
        installed->setParent(QCoreApplication::instance());
        QObject::connect(installed, &QObject::destroyed, [] { installed = nullptr; });
        QCoreApplication::installTranslator(installed);
    }
    installed->name = name;
}

} // namespace captions

#pragma once
// Captions and hints of the windows, read from the working copy of the caption file (CH.tmp in the
// data folder).
#include <QPair>
#include <QSet>
#include <QString>
#include <memory>

#include "platform/inifile.h"

class QAction;
class QObject;
class QWidget;

namespace captions {

// Texts the program carries itself.
inline const QString kAppTitle = QStringLiteral("Velmora");
inline const QString kVersion = QStringLiteral("7.02");
inline const QString kReadError = QStringLiteral("ReadError");
inline const QString kWriteError = QStringLiteral("WriteError");

// The folder the working copies live in (DataFolderPath once it is set).
QString dataFolder();

QString captionFilePath();

// One open caption file. The file read last is kept while its time stamp and size stay as they were,
// so that the many loaders of a start or of a menu update read it once; a file changed since is read
// again, and one that could not be read is tried again by the next loader.
class CaptionFile {
public:
    CaptionFile();
    explicit CaptionFile(const QString& path);
    // False when the file exists but could not be read.
    bool ok() const { return m_ini->status() != IniFile::Status::ReadError; }
    QString read(const QString& section, const QString& key, const QString& fallback = QString()) const;
    int readInt(const QString& section, const QString& key, int fallback) const;

private:
    std::shared_ptr<const IniFile> m_ini;
};

// Every (section, key) read from the caption file in this run, so that the default file can be
// checked to hold them all.
QSet<QPair<QString, QString>>& captionKeysRead();

// Short and long part of a hint: the short part is the pop-up hint, the long part the status text.
// A hint without "|" is both.
QString shortHint(const QString& hint);
QString longHint(const QString& hint);
void applyHint(QObject* target, const QString& hint);
// The same in a window without a status bar: the pop-up hint holds the short part, a line break
// and the long part.
void applyDialogHint(QObject* target, const QString& hint);
void applyCaption(QObject* target, const QString& caption);

// The name a printer is shown by: the "PDF file" printer by the program's name for it (section
// "PrinterName", key "PdfFile"), every other printer by its own.
QString printerDisplayName(const CaptionFile& ch, const QString& printer);
// The system's print dialog names its own PDF output as the program names its "PDF file" printer.
void namePrintDialogPdfOutput(const QString& name);

} // namespace captions

#pragma once
// The per-user settings store. A registry-style key path "Software\Zunaki\<Product>\" maps to the
// INI file $XDG_CONFIG_HOME/Zunaki/<Product>.ini; a sub-key below the product key is a section of that
// file. Section and value names compare without case. Every access re-reads the file (no values are
// cached; bytes the same as at the last reading are not parsed again, see IniFile::fromFileBytes),
// and every write replaces the file atomically, in UTF-8 with CRLF line ends whatever code it was
// read in.
// A file that cannot be read without loss is never written: its values, as far as they could be read,
// and every value written since are held in memory until the program ends (or the file changes).
#include <QString>
#include <QStringList>

class IniStore {
public:
    // keyPath: "Software\Zunaki\Velmora\" or "Software/Zunaki/Orvane" etc.
    explicit IniStore(const QString& keyPath);

    // The folder that holds the store files ($XDG_CONFIG_HOME/Zunaki, or ~/.config/Zunaki).
    static QString storeFolder();

    const QString& filePath() const { return m_file; }

    // Largest store file read (16 MiB, far beyond any settings a user keeps, and small enough to be
    // read again at every access). A larger one (or one that is no regular file, or not text) is not
    // read and never written over: every value reads as its default until one is written.
    static constexpr qint64 kMaxStoreBytes = 16 * 1024 * 1024;
    // False when the store file exists but cannot be read as above.
    bool readable() const;
    // True when the store file is a regular file larger than kMaxStoreBytes: it is not read for its
    // size alone.
    bool tooLarge() const;
    // False when the store file exists and cannot be decoded without loss (unreadable, invalid bytes,
    // cut short inside a character): such a file is read as far as it can be and kept as it is; the
    // writes of this run go to the values held in memory (and answer true), so that what was set
    // stays in effect until the program ends. A file in UTF-8 with a byte-order mark, in UTF-16 with
    // its mark or in CP932 is writable: the first write gives it the store's own form.
    bool writable() const;

    // False when the value is missing or the file cannot be read.
    bool read(const QString& section, const QString& name, QString* value) const;
    bool valueExists(const QString& section, const QString& name) const;
    QStringList valueNames(const QString& section) const;
    // False when the file could not be written (nothing is changed then), also when the write would
    // make it larger than kMaxStoreBytes. A store kept in memory (see writable) takes every write.
    bool write(const QString& section, const QString& name, const QString& value) const;
    bool writeMany(const QString& section, const QList<QPair<QString, QString>>& values) const;
    bool deleteValue(const QString& section, const QString& name) const;
    // Writes values and removes the names in remove, in one write of the file.
    bool replaceValues(const QString& section, const QList<QPair<QString, QString>>& values,
                       const QStringList& remove) const;
    bool eraseSection(const QString& section) const;

    // Forgets the values held for stores kept as they were: the end of the run they belonged to.
    static void dropHeldValues();

    // True once when a write of any store failed since the last call (the disk was full or the
    // folder not writable); the store file then kept its previous contents.
    static bool takeWriteFailure();

private:
    QString m_file;
};

#pragma once
// INI text files read and written by the rules of the Windows profile functions:
// sections and keys compare without case, the first match wins, values are trimmed and one pair of
// enclosing quotes is stripped, there are no escapes, and lines starting with ';' are comments.
// Files are read as UTF-8 (with or without a byte-order mark), as UTF-16 after its byte-order mark,
// and, when the bytes are neither, as CP932 (Shift_JIS). Files are written as UTF-8 with CRLF line
// ends, atomically.
#include <QHash>
#include <QList>
#include <QPair>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <vector>

class IniFile {
public:
    enum class Status { Ok, Missing, ReadError };

    IniFile() = default;
    // Reads the file when it exists; status() tells how that went.
    explicit IniFile(const QString& path);
    // The text of bytes read from the file at path by the caller, decoded as decodeText decodes them
    // (status Ok; decodedWithoutLoss tells how the decoding went). A file of the program is read at
    // every access and almost always holds what it held the time before: the bytes of the last reading
    // of each of a few paths are kept with what they gave, and the same bytes read from the same path
    // again give that without decoding and parsing them again. IniFile(path) reads through here.
    static IniFile fromFileBytes(const QString& path, const QByteArray& bytes);
    // Forgets the readings kept (the next reading of each file decodes and parses it again).
    static void forgetReadings();

    // Parses INI text held in memory (no file behind it; updateFile() then fails).
    static IniFile fromText(const QString& text);
    // Decodes file bytes: UTF-16 after its byte-order mark, UTF-8 (a mark is skipped) or, when the
    // bytes are not UTF-8, CP932. *withoutLoss tells whether every byte was a character of that code:
    // false for invalid bytes, a text cut short inside a character, or 8-bit text behind a UTF-16 mark.
    static QString decodeText(const QByteArray& bytes, bool* wasUtf8 = nullptr, bool* withoutLoss = nullptr);

    const QString& path() const { return m_path; }
    Status status() const { return m_status; }
    bool ok() const { return m_status == Status::Ok; }
    // True when the file was read and its bytes decoded without loss (UTF-8 with or without a
    // byte-order mark, UTF-16 with its mark, CP932): written again, in UTF-8 with CRLF line ends, it
    // holds every line it held. False for a file that could not be read, or whose bytes are no text
    // of any of these codes (invalid bytes, cut short inside a character): such a file must not be
    // written over, for what was read of it is not all it holds.
    bool decodedWithoutLoss() const { return m_status == Status::Ok && m_withoutLoss; }

    QString readString(const QString& section, const QString& key, const QString& def = QString()) const;
    // The value as a whole number (decimal, or hexadecimal with "$" or "0x"); def when missing or not a number.
    int readInteger(const QString& section, const QString& key, int def) const;
    // Flags are stored as numbers: non-zero is true.
    bool readBool(const QString& section, const QString& key, bool def) const;
    // A real number written with "." as decimal point; def when missing or not a number.
    double readFloat(const QString& section, const QString& key, double def) const;

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList readSections() const;
    // Keys of the first section of that name, in file order (duplicates included).
    QStringList readSection(const QString& section) const;
    // key/value pairs of the first section of that name, in file order.
    QList<QPair<QString, QString>> readSectionValues(const QString& section) const;

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    void writeFloat(const QString& section, const QString& key, double value);
    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

    // The whole text as it would be written (CRLF line ends).
    QString toText() const;
    // Writes the file atomically (temporary name in the same folder, then rename). False on failure.
    bool updateFile() const;
    bool saveAs(const QString& path) const;

    // Parses a whole number the way the settings and INI readers accept it.
    static bool parseInteger(const QString& text, int* out);
    static bool parseFloat(const QString& text, double* out);

private:
    struct Line {
        QString key;     // empty for comments and lines that are not key=value
        QString value;
        QString raw;     // the line as read, for comments and other lines
        bool isPair = false;
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
        QString raw;     // the section's line as read (empty for a section added since)
    };

    void parse(const QString& text);
    int findSection(const QString& name) const;
    static int findKey(const Section& s, const QString& key);
    const Line* findLine(const QString& section, const QString& key) const;

    // The parsed lines, shared by the copies of one reading until one of them is written to.
    struct Data : QSharedData {
        std::vector<QString> preamble;   // lines before the first section
        std::vector<Section> sections;
    };

    QString m_path;
    Status m_status = Status::Missing;
    bool m_withoutLoss = true;
    QSharedDataPointer<Data> m_d{new Data};
};

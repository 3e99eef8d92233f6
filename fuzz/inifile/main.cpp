// libFuzzer target over the INI reader: the input is a whole text file, read by IniFile from memory
// and from a file (every section and value in every form, then written and read again: what the
// program writes it reads back the same), by the settings store as the user's settings file (read,
// then one value written through it), and as the message catalogue the program's messages come
// from. Seeds: a settings file and texts in fuzz/inifile/seeds, the shipped text files in
// resources/texts:
//   fuzz_inifile -max_len=8192 <work dir> fuzz/inifile/seeds resources/texts   (from the project folder)
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

#include "common/globals.h"
#include "common/messages.h"
#include "platform/inifile.h"
#include "platform/inistore.h"
#include "platform/uiservices.h"
#include "../common/silentui.h"

namespace {

QTemporaryDir* g_dir = nullptr;

void setUp()
{
    // Every store write is synced to disk: in memory (where there is such a folder) that costs nothing.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    g_dir = new QTemporaryDir(base + QStringLiteral("/fuzz-inifile-XXXXXX"));
    qputenv("XDG_CONFIG_HOME", (g_dir->path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (g_dir->path() + QStringLiteral("/data")).toUtf8());
    static int argc = 1;
    static char name[] = "fuzz_inifile";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
    static SilentUi silent;
    setUiServices(&silent);
    QDir().mkpath(IniStore::storeFolder());
    DataFolderPath = g_dir->path() + QStringLiteral("/data/");
    QDir().mkpath(DataFolderPath);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
}

// Sections and values of a text read in every form the program reads them (the first ones of a
// large text: each lookup walks the text's lines, as the profile rules have it).
void readEverything(const IniFile& ini)
{
    constexpr int kMost = 32;
    int sections = 0;
    for (const QString& s : ini.readSections()) {
        if (++sections > kMost)
            break;
        (void)ini.sectionExists(s);
        int values = 0;
        for (const auto& [key, value] : ini.readSectionValues(s)) {
            if (++values > kMost)
                break;
            (void)ini.readString(s, key);
            (void)ini.readInteger(s, key, 7);
            (void)ini.readBool(s, key, true);
            (void)ini.readFloat(s, key, 0.5);
            (void)ini.valueExists(s, key);
            int n = 0;
            double d = 0;
            (void)IniFile::parseInteger(value, &n);
            (void)IniFile::parseFloat(value, &d);
        }
        (void)ini.readSection(s);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (setUp(), true);
    (void)ready;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // From memory, written, and read again: every value the first reading gave reads back the same.
    const IniFile ini = IniFile::fromText(IniFile::decodeText(bytes));
    readEverything(ini);
    const IniFile again = IniFile::fromText(ini.toText());
    const QStringList sections = ini.readSections();
    if (again.readSections() != sections)
        std::abort();
    for (const QString& s : sections)
        if (ini.readSectionValues(s) != again.readSectionValues(s))
            std::abort();

    // From a file, with the size and binary checks of the file reader.
    const QString file = g_dir->filePath(QStringLiteral("text.ini"));
    writeFile(file, bytes);
    const IniFile fromFile(file);
    readEverything(fromFile);

    // The settings store over the user's settings file: read, then a value written through it. A
    // file that cannot be decoded without loss is left byte for byte and the value is held in memory;
    // one the store writes keeps every other value as it read.
    const IniStore store(QStringLiteral("Software\\Zunaki\\Velmora\\"));
    writeFile(store.filePath(), bytes);
    QString v;
    (void)store.read(QStringLiteral("Env"), QStringLiteral("LayoutDir"), &v);
    const QStringList names = store.valueNames(QStringLiteral("Env"));
    const bool writable = store.writable();
    const IniFile before(store.filePath());
    const bool wrote = store.write(QStringLiteral("Env"), QStringLiteral("ThumbDisp"), QStringLiteral("1"));
    if (!writable) {
        QFile f(store.filePath());
        QString t;
        if (!wrote || !f.open(QIODevice::ReadOnly) || f.readAll() != bytes ||
            !store.read(QStringLiteral("Env"), QStringLiteral("ThumbDisp"), &t) || t != QStringLiteral("1"))
            std::abort();
    } else if (wrote) {
        QString t;
        if (!store.read(QStringLiteral("Env"), QStringLiteral("ThumbDisp"), &t) || t != QStringLiteral("1"))
            std::abort();
        // The other values of the section are still there, and every value of the file reads the same.
        for (const QString& n : names)
            if (!store.valueExists(QStringLiteral("Env"), n))
                std::abort();
        const IniFile after(store.filePath());
        for (const QString& s : before.readSections())
            for (const auto& [key, value] : before.readSectionValues(s)) {
                const bool written = s.compare(QStringLiteral("Env"), Qt::CaseInsensitive) == 0 &&
                                     key.compare(QStringLiteral("ThumbDisp"), Qt::CaseInsensitive) == 0;
                if (!written && after.readString(s, key) != before.readString(s, key))
                    std::abort();
            }
    }
    (void)IniStore::takeWriteFailure();

    // The message catalogue: the program's messages read from this text.
    writeFile(messages::catalogPath(), bytes);
    (void)ReadErrorMessage(QStringLiteral("FrmVelmora"), QStringLiteral("E092"));
    (void)ReadErrorMessage(QStringLiteral("COMMON"), QStringLiteral("E001"));
    (void)messages::text(1);

    // Each input stands for one run of the program: what the readers keep of the files they read
    // does not outlive it (memory held from one input to the next would look like a leak).
    IniFile::forgetReadings();
    return 0;
}

#include "platform/inistore.h"

#include "platform/inifile.h"

#include "platform/filestamp.h"
#include "platform/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QProcessEnvironment>

#include <algorithm>
#include <functional>

namespace {
// A store file that cannot be decoded without loss, and the values this run holds in its place.
struct KeptStore {
    FileStamp stamp;
    QByteArray bytes;  // the file's bytes when it is a regular file that can be read
    IniFile values;
};

QMutex g_keptMutex;
QHash<QString, KeptStore>& keptStores()
{
    static QHash<QString, KeptStore> kept;
    return kept;
}

// The bytes of a regular store file of at most kMaxStoreBytes; empty for any other.
QByteArray storeBytes(const QString& file, const FileStamp& stamp)
{
    if (!stamp.regular || stamp.size > IniStore::kMaxStoreBytes)
        return QByteArray();
    // One byte more than the size seen tells a file that grew since; a larger buffer would only be
    // set aside to be cut again.
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(std::min<qint64>(stamp.size, IniStore::kMaxStoreBytes) + 1)
                                       : QByteArray();
}

enum class Source { Missing, File, Kept };

// The store's values for one access: the file as read (Missing when there is none), or, for a file
// that cannot be read without loss, the values held for it in this run (Kept). Those are taken from
// the file as far as it can be read the first time it is met, and dropped when the file changes.
Source load(const QString& file, IniFile* ini)
{
    const FileStamp stamp = fileStampOf(file);
    const QMutexLocker lock(&g_keptMutex);
    QHash<QString, KeptStore>& kept = keptStores();
    if (const auto it = kept.constFind(file); it != kept.cend()) {
        if (stamp.exists && it->stamp == stamp && storeBytes(file, stamp) == it->bytes) {
            *ini = it->values;
            return Source::Kept;
        }
        kept.erase(it);
    }
    if (!stamp.exists) {
        *ini = IniFile(file);
        if (ini->status() == IniFile::Status::Missing)
            return Source::Missing;
    } else if (!stamp.regular || stamp.size > IniStore::kMaxStoreBytes) {
        *ini = IniFile();
    } else {
        *ini = IniFile(file);
        if (ini->status() == IniFile::Status::Missing)
            return Source::Missing;
        if (ini->decodedWithoutLoss())
            return Source::File;
    }
    KeptStore k{stamp, storeBytes(file, stamp),
                ini->status() == IniFile::Status::Ok ? *ini : IniFile::fromText(QString())};
    *ini = k.values;
    kept.insert(file, std::move(k));
    return Source::Kept;
}

// Holds the values written to a kept store for the rest of the run.
void keep(const QString& file, const IniFile& values)
{
    const QMutexLocker lock(&g_keptMutex);
    if (const auto it = keptStores().find(file); it != keptStores().end())
        it->values = values;
}
} // namespace

QString IniStore::storeFolder()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Zunaki");
}

IniStore::IniStore(const QString& keyPath)
{
    QString k = keyPath;
    k.replace(u'\\', u'/');
    const QStringList parts = k.split(u'/', Qt::SkipEmptyParts);
    // The product is the component after "Zunaki"; fall back to the last component.
    QString product;
    for (int i = 0; i + 1 < parts.size(); ++i)
        if (parts[i].compare(QLatin1String("Zunaki"), Qt::CaseInsensitive) == 0) {
            product = parts[i + 1];
            break;
        }
    if (product.isEmpty())
        product = parts.isEmpty() ? QStringLiteral("Velmora") : parts.last();
    // Only a plain file name may come out of a key path.
    product.remove(u'.');
    if (product.isEmpty())
        product = QStringLiteral("Velmora");
    m_file = storeFolder() + u'/' + product + QStringLiteral(".ini");
}

bool IniStore::read(const QString& section, const QString& name, QString* value) const
{
    IniFile ini;
    if (load(m_file, &ini) == Source::Missing || !ini.valueExists(section, name))
        return false;
    *value = ini.readString(section, name);
    return true;
}

bool IniStore::readable() const
{
    const QFileInfo fi(m_file);
    if (!fi.exists())
        return true;
    if (!fi.isFile() || fi.size() > kMaxStoreBytes)
        return false;
    return IniFile(m_file).status() != IniFile::Status::ReadError;
}

bool IniStore::tooLarge() const
{
    const FileStamp stamp = fileStampOf(m_file);
    return stamp.regular && stamp.size > kMaxStoreBytes;
}

bool IniStore::writable() const
{
    IniFile ini;
    return load(m_file, &ini) != Source::Kept;
}

bool IniStore::valueExists(const QString& section, const QString& name) const
{
    IniFile ini;
    return load(m_file, &ini) != Source::Missing && ini.valueExists(section, name);
}

QStringList IniStore::valueNames(const QString& section) const
{
    IniFile ini;
    return load(m_file, &ini) != Source::Missing ? ini.readSection(section) : QStringList();
}

namespace {
bool g_writeFailed = false;

// A store grown past the largest size read is not written: it could not be read back. That write
// fails as one onto a full disk does, and the file keeps what it held.
bool saved(const IniFile& ini, const QString& file)
{
    const QByteArray bytes = ini.toText().toUtf8();
    const bool ok = bytes.size() <= IniStore::kMaxStoreBytes && savefile::writeAtomically(file, bytes);
    if (!ok)
        g_writeFailed = true;
    return ok;
}
} // namespace

void IniStore::dropHeldValues()
{
    const QMutexLocker lock(&g_keptMutex);
    keptStores().clear();
}

bool IniStore::takeWriteFailure()
{
    const bool failed = g_writeFailed;
    g_writeFailed = false;
    return failed;
}

namespace {
// Reads the store, changes it and writes it back; a kept store holds the change in memory instead.
bool update(const QString& file, const std::function<void(IniFile&)>& change)
{
    IniFile ini;
    const Source source = load(file, &ini);
    if (source == Source::Missing) {
        QDir().mkpath(IniStore::storeFolder());
        ini = IniFile::fromText(QString());
    }
    change(ini);
    if (source == Source::Kept) {
        keep(file, ini);
        return true;
    }
    return saved(ini, file);
}
} // namespace

bool IniStore::write(const QString& section, const QString& name, const QString& value) const
{
    return writeMany(section, {{name, value}});
}

bool IniStore::writeMany(const QString& section, const QList<QPair<QString, QString>>& values) const
{
    return update(m_file, [&](IniFile& ini) {
        for (const auto& [n, v] : values)
            ini.writeString(section, n, v);
    });
}

bool IniStore::deleteValue(const QString& section, const QString& name) const
{
    return update(m_file, [&](IniFile& ini) { ini.deleteKey(section, name); });
}

bool IniStore::replaceValues(const QString& section, const QList<QPair<QString, QString>>& values,
                             const QStringList& remove) const
{
    return update(m_file, [&](IniFile& ini) {
        for (const QString& n : remove)
            ini.deleteKey(section, n);
        for (const auto& [n, v] : values)
            ini.writeString(section, n, v);
    });
}

bool IniStore::eraseSection(const QString& section) const
{
    return update(m_file, [&](IniFile& ini) { ini.eraseSection(section); });
}

#include "platform/inistore.h"

#include "platform/inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

namespace {
// Reads the store file into *ini. False when it exists but cannot be read as a store: larger than
// a store can be, no regular file, or not text.
bool load(const QString& file, IniFile* ini)
{
    const QFileInfo fi(file);
    if (fi.isFile() && fi.size() > IniStore::kMaxStoreBytes)
        return false;
    *ini = IniFile(file);
    return ini->status() != IniFile::Status::ReadError;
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
    if (!load(m_file, &ini) || !ini.ok() || !ini.valueExists(section, name))
        return false;
    *value = ini.readString(section, name);
    return true;
}

bool IniStore::readable() const
{
    IniFile ini;
    return load(m_file, &ini);
}

bool IniStore::writable() const
{
    IniFile ini;
    return load(m_file, &ini) && (ini.status() == IniFile::Status::Missing || ini.readAsWritten());
}

bool IniStore::valueExists(const QString& section, const QString& name) const
{
    IniFile ini;
    return load(m_file, &ini) && ini.ok() && ini.valueExists(section, name);
}

QStringList IniStore::valueNames(const QString& section) const
{
    IniFile ini;
    return load(m_file, &ini) && ini.ok() ? ini.readSection(section) : QStringList();
}

namespace {
bool g_writeFailed = false;

bool saved(const IniFile& ini, const QString& file)
{
    const bool ok = ini.saveAs(file);
    if (!ok)
        g_writeFailed = true;
    return ok;
}
} // namespace

bool IniStore::takeWriteFailure()
{
    const bool failed = g_writeFailed;
    g_writeFailed = false;
    return failed;
}

static bool openForWrite(const QString& file, IniFile* ini)
{
    // Never overwrite a store that could not be read, or not as it would be written.
    if (!load(file, ini) || (ini->status() != IniFile::Status::Missing && !ini->readAsWritten()))
        return false;
    if (ini->status() == IniFile::Status::Missing) {
        QDir().mkpath(IniStore::storeFolder());
        *ini = IniFile::fromText(QString());
    }
    return true;
}

bool IniStore::write(const QString& section, const QString& name, const QString& value) const
{
    return writeMany(section, {{name, value}});
}

bool IniStore::writeMany(const QString& section, const QList<QPair<QString, QString>>& values) const
{
    IniFile ini;
    if (!openForWrite(m_file, &ini))
        return false;
    for (const auto& [n, v] : values)
        ini.writeString(section, n, v);
    return saved(ini, m_file);
}

bool IniStore::deleteValue(const QString& section, const QString& name) const
{
    IniFile ini;
    if (!openForWrite(m_file, &ini))
        return false;
    ini.deleteKey(section, name);
    return saved(ini, m_file);
}

bool IniStore::replaceValues(const QString& section, const QList<QPair<QString, QString>>& values,
                             const QStringList& remove) const
{
    IniFile ini;
    if (!openForWrite(m_file, &ini))
        return false;
    for (const QString& n : remove)
        ini.deleteKey(section, n);
    for (const auto& [n, v] : values)
        ini.writeString(section, n, v);
    return saved(ini, m_file);
}

bool IniStore::eraseSection(const QString& section) const
{
    IniFile ini;
    if (!openForWrite(m_file, &ini))
        return false;
    ini.eraseSection(section);
    return saved(ini, m_file);
}

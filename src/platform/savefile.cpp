#include "platform/savefile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace savefile {

namespace {

std::function<bool(const QString&)>& fault()
{
    static std::function<bool(const QString&)> f;
    return f;
}

bool failWith(QSaveFile& file, QString* error, const QString& why)
{
    if (error)
        *error = why;
    file.cancelWriting();
    return false;
}

} // namespace

void setWriteFaultForTesting(std::function<bool(const QString&)> f) { fault() = std::move(f); }

bool writeAndFlush(QSaveFile& file, const QByteArray& bytes, QString* error)
{
    if (fault() && fault()(file.fileName()))
        return failWith(file, error, QStringLiteral("No space left on device"));
    // QSaveFile keeps small writes in its buffer: a full disk shows only when the buffer goes out,
    // and commit() would then rename an empty or cut file over the target. So the flush is made
    // and checked here, before anyone commits.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError)
        return failWith(file, error, file.errorString());
    return true;
}

bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("no file name");
        return false;
    }
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    if (!writeAndFlush(f, bytes, error))
        return false;
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

int removeKilledSaveLeftovers(const QString& path)
{
    // QSaveFile names its file, once written, "<target>.XXXXXX" (six letters A-Z, a-z) and renames
    // that over the target; a kill between the two leaves it behind.
    constexpr int kLetters = 6;
    const QFileInfo target(path);
    const QString prefix = target.fileName() + QLatin1Char('.');
    if (target.fileName().isEmpty())
        return 0;
    const QDir folder = target.absoluteDir();
    auto ownName = [&](const QString& name) {
        if (name.size() != prefix.size() + kLetters || !name.startsWith(prefix, Qt::CaseSensitive))
            return false;
        for (qsizetype i = prefix.size(); i < name.size(); ++i) {
            const char16_t c = name[i].unicode();
            if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
                return false;
        }
        return true;
    };
    int removed = 0;
    const QStringList names =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!ownName(name))
            continue;
        const QString file = folder.filePath(name);
        const QFileInfo fi(file);
        if (fi.isSymLink() || !fi.isFile())
            continue;
        if (QFile::remove(file))
            ++removed;
    }
    return removed;
}

} // namespace savefile

#include "platform/savefile.h"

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

} // namespace savefile

#include "mainwindow/window/singleinstance.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <utility>

#include "platform/specialfolders.h"

namespace {
constexpr quint32 kMagic = 0x564D5331;  // protocol marker of the hand-over message
constexpr int kMaxArgs = 1000;
constexpr qint64 kMaxMessage = 1 << 20;
} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent), m_folder(SpecialFolders::withSlash(folder.isEmpty() ? defaultFolder() : folder))
{
    QDir().mkpath(m_folder);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::defaultFolder()
{
    const QString rt = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!rt.isEmpty() && QFileInfo(rt).isDir() && QFileInfo(rt).isWritable())
        return SpecialFolders::withSlash(rt) + QStringLiteral("velmora/");
    return SpecialFolders::dataFolder();
}

bool SingleInstance::tryBecomePrimary()
{
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_lock = std::make_unique<QLockFile>(lockPath());
    m_lock->setStaleLockTime(0);  // only a lock whose process is gone counts as stale
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    // A socket file left by a process that ended abnormally would block listen().
    QLocalServer::removeServer(socketPath());
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    m_server->listen(socketPath());
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] { readMessage(s); });
    }
}

void SingleInstance::readMessage(QLocalSocket* s)
{
    // Only reads, answers and keeps: what the arguments ask for runs later from the main loop, so
    // that nothing here waits on the user while the socket's own signal is still being delivered.
    if (s->bytesAvailable() > kMaxMessage) {
        s->abort();
        return;
    }
    QDataStream in(s);
    in.setVersion(QDataStream::Qt_6_4);
    in.startTransaction();
    quint32 magic = 0;
    qint32 count = 0;
    in >> magic >> count;
    if (in.status() == QDataStream::Ok && (magic != kMagic || count < 0 || count > kMaxArgs)) {
        s->abort();
        return;
    }
    QStringList args;
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QString a;
        in >> a;
        args << a;
    }
    if (!in.commitTransaction())
        return;  // wait for the rest
    s->write("OK");
    s->flush();
    m_pending.append(args);
    if (m_ready && !m_flushPosted) {
        m_flushPosted = true;
        QMetaObject::invokeMethod(this, &SingleInstance::flush, Qt::QueuedConnection);
    }
}

void SingleInstance::flush()
{
    m_flushPosted = false;
    const QList<QStringList> pending = std::exchange(m_pending, {});
    for (const QStringList& args : pending)
        emit argumentsReceived(args);
}

void SingleInstance::setReady()
{
    m_ready = true;
    flush();
}

bool SingleInstance::sendToPrimary(const QStringList& args, int timeoutMs)
{
    QStringList abs;
    for (const QString& a : args)
        abs << (QFileInfo(a).isRelative() ? QFileInfo(a).absoluteFilePath() : a);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        QLocalSocket s;
        s.connectToServer(socketPath());
        if (s.waitForConnected(500)) {
            QByteArray msg;
            QDataStream out(&msg, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_4);
            out << kMagic << static_cast<qint32>(abs.size());
            for (const QString& a : abs)
                out << a;
            s.write(msg);
            s.flush();
            while (s.bytesAvailable() < 2 && s.waitForReadyRead(static_cast<int>(std::max<qint64>(100, timeoutMs - t.elapsed())))) {
            }
            const bool ok = s.read(2) == "OK";
            s.disconnectFromServer();
            return ok;
        }
        // The running instance may still be starting: try again shortly.
        QThread::msleep(100);
    }
    return false;
}

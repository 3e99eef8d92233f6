#include "mainwindow/window/singleinstance.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <algorithm>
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

bool SingleInstance::tryBecomePrimary(int waitMs)
{
    if (m_lock)
        return true;
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_lock = std::make_unique<QLockFile>(lockPath());
    m_lock->setStaleLockTime(0);  // only a lock whose process is gone counts as stale
    if (!m_lock->tryLock(std::max(0, waitMs))) {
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
    if (m_refusing) {
        // The window is closing and would never open them: the later start opens its own window
        // once this instance has ended.
        s->write("NO");
        s->flush();
        emit handOverRefused();
        return;
    }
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

QStringList SingleInstance::absolute(const QStringList& args)
{
    QStringList abs;
    for (const QString& a : args)
        abs << (QFileInfo(a).isRelative() ? QFileInfo(a).absoluteFilePath() : a);
    return abs;
}

SingleInstance::Answer SingleInstance::offerOnce(const QStringList& absArgs, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    QLocalSocket s;
    s.connectToServer(socketPath());
    if (!s.waitForConnected(500))
        return Answer::NotListening;
    QByteArray msg;
    QDataStream out(&msg, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << static_cast<qint32>(absArgs.size());
    for (const QString& a : absArgs)
        out << a;
    s.write(msg);
    s.flush();
    while (s.bytesAvailable() < 2 && s.waitForReadyRead(static_cast<int>(std::max<qint64>(100, timeoutMs - t.elapsed())))) {
    }
    const QByteArray answer = s.read(2);
    s.disconnectFromServer();
    if (answer == "OK")
        return Answer::Taken;
    return answer == "NO" ? Answer::Refused : Answer::NoAnswer;
}

bool SingleInstance::sendToPrimary(const QStringList& args, int timeoutMs)
{
    const QStringList abs = absolute(args);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        const Answer a = offerOnce(abs, static_cast<int>(std::max<qint64>(100, timeoutMs - t.elapsed())));
        if (a != Answer::NotListening)
            return a == Answer::Taken;
        // The running instance may still be starting: try again shortly.
        QThread::msleep(100);
    }
    return false;
}

bool SingleInstance::becomePrimaryOrHandOver(const QStringList& args, int timeoutMs)
{
    const QStringList abs = absolute(args);
    // How long the running instance has given no answer at all (a refusal is an answer).
    QElapsedTimer unanswered;
    unanswered.start();
    int waitMs = 0;
    for (;;) {
        if (tryBecomePrimary(waitMs))
            return true;
        // Later rounds wait a little for the running one's lock before they offer again.
        waitMs = 200;
        switch (offerOnce(abs, std::max(100, timeoutMs - static_cast<int>(unanswered.elapsed())))) {
        case Answer::Taken: return false;
        case Answer::Refused: unanswered.restart(); break;
        case Answer::NotListening:
        case Answer::NoAnswer:
            if (unanswered.elapsed() >= timeoutMs)
                return false;
            break;
        }
    }
}

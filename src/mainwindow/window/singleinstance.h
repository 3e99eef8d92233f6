#pragma once
// One running instance per user: a lock file marks the running instance and a local socket beside
// it receives the arguments of later starts.
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QObject>
#include <QStringList>
#include <memory>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // folder: the per-user place of the lock and the socket (default: XDG_RUNTIME_DIR, or the data
    // folder when that is not set).
    explicit SingleInstance(const QString& folder = QString(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultFolder();

    // True when this process is now the running instance (a lock left by a dead process is taken
    // over). False when another instance runs (still after waitMs, when given).
    bool tryBecomePrimary(int waitMs = 0);
    // Hands the arguments to the running instance; true when it confirmed them.
    bool sendToPrimary(const QStringList& args, int timeoutMs = 5000);
    // A later start: hands the arguments over to the running instance, or becomes the running
    // instance itself when there is none. A running instance that is closing refuses them; its end
    // is then awaited (however long its last questions stand), or the arguments are handed over
    // again once it has called its closing off. True when this process is now the running instance
    // and opens the arguments itself; false when they were handed over, or when nothing answered
    // within timeoutMs.
    bool becomePrimaryOrHandOver(const QStringList& args, int timeoutMs = 5000);

    // While set, hand-overs are answered with a refusal and not kept: the window is closing.
    void setRefusing(bool refusing) { m_refusing = refusing; }

    // Hand-overs that arrive before this is called (while the program is still starting and lets
    // events run for its splash) are kept and emitted here, in their order; later ones from the
    // event loop after their message was answered, never from within the socket's handler.
    void setReady();

    QString lockPath() const { return m_folder + QStringLiteral("velmora.lock"); }
    QString socketPath() const { return m_folder + QStringLiteral("velmora.sock"); }

signals:
    // A later start handed over its arguments (file paths made absolute).
    void argumentsReceived(const QStringList& args);
    // A later start's hand-over was refused (the window is closing).
    void handOverRefused();

private:
    enum class Answer { Taken, Refused, NoAnswer, NotListening };
    // One attempt to hand the (absolute) arguments over.
    Answer offerOnce(const QStringList& absArgs, int timeoutMs);
    static QStringList absolute(const QStringList& args);
    void onNewConnection();
    void readMessage(QLocalSocket* s);
    // Emits what was received, in its order.
    void flush();

    QString m_folder;
    bool m_ready = false;
    bool m_flushPosted = false;
    bool m_refusing = false;
    QList<QStringList> m_pending;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

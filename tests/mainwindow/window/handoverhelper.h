#pragma once
// The later start of the hand-over tests runs in a second process: this same test program started
// with a filter and VELMORA_SI_ROLE set (the case SingleInstanceHelper.Run plays the role).
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Roles: "second" hands all args over at once, "each" hands each one over on its own, one after
// another, as that many later starts would; "start" is a later start of the program, which ends
// with 0 when it handed its args over and with 10 when it became the running instance itself;
// "crash" takes the lock and dies.
inline QProcess* startHandOverHelper(const QString& role, const QString& folder, const QStringList& args = {})
{
    auto* p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_SI_ROLE"), role);
    env.insert(QStringLiteral("VELMORA_SI_FOLDER"), folder);
    env.insert(QStringLiteral("VELMORA_SI_ARGS"), args.join(u'\n'));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=SingleInstanceHelper.*")});
    return p;
}

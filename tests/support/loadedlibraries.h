#pragma once
// The shared libraries a program really loads while it runs (those it needs and those it opens later),
// as the dynamic loader reports them (LD_DEBUG=files), and the ones of them that belong to a GUI.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

namespace loadedlibs {

struct Run {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QStringList libraries;  // file names as the loader names them, e.g. "libQt6Core.so.6"
};

inline Run run(const QString& program, const QStringList& args)
{
    Run r;
    QTemporaryDir dir;
    if (!dir.isValid())
        return r;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    env.insert(QStringLiteral("LD_DEBUG_OUTPUT"), dir.filePath(QStringLiteral("ld")));
    p.setProcessEnvironment(env);
    p.start(program, args);
    r.finished = p.waitForFinished(60000);
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    // One file per process: LD_DEBUG_OUTPUT.<pid>.
    const QRegularExpression re(QStringLiteral("\\bfile=(\\S+)\\s+\\[\\d+\\];\\s+(needed|dynamically loaded) by"));
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLocal8Bit(f.readAll());
        for (auto it = re.globalMatch(text); it.hasNext();) {
            const QString lib = QFileInfo(it.next().captured(1)).fileName();
            if (!r.libraries.contains(lib))
                r.libraries << lib;
        }
    }
    return r;
}

// The libraries of a window system or a GUI toolkit among libs.
inline QStringList guiLibraries(const QStringList& libs)
{
    static const QRegularExpression gui(
        QStringLiteral("^lib(Qt6(Gui|Widgets|PrintSupport|OpenGL|XcbQpa|DBus)|X11|xcb|GL|EGL|GLX|OpenGL|fontconfig|"
                       "freetype|harfbuzz|png|cups|xkbcommon|wayland)"));
    QStringList out;
    for (const QString& l : libs)
        if (gui.match(l).hasMatch())
            out << l;
    return out;
}

} // namespace loadedlibs

#include "mainwindow/window/startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "browse/filegets2.h"
#include "mainwindow/window/captions.h"
#include "mainwindow/window/frmvelmora.h"
#include "common/files.h"
#include "common/globals.h"
#include "common/settings.h"
#include "mainwindow/window/mwsettings.h"
#include "mainwindow/window/singleinstance.h"
#include "mainwindow/window/splash.h"

namespace {
// The picking dialog of the whole run, made when it is first asked for: every showing builds its
// folder tree again from the folder it opens at, so nothing of it is needed before.
std::unique_ptr<TFrmFileGets2> g_fileGets;
// The picture folder as stored when the program started: the dialog's tree starts there.
QString g_fileGetsStart;
bool g_running = false;
} // namespace

TFrmFileGets2* programFileDialog()
{
    if (!g_fileGets && g_running) {
        g_fileGets = std::make_unique<TFrmFileGets2>();
        g_fileGets->StartFolder = g_fileGetsStart;
        g_fileGets->FolderTreeInit();
    }
    return g_fileGets.get();
}

bool installQtJapanese(QCoreApplication& app)
{
    auto* qt = new QTranslator(&app);
    if (!qt->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    return QCoreApplication::installTranslator(qt);
}

int runVelmora(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList params = QApplication::arguments();
    params.removeFirst();

    // One instance per user: a later start hands its parameters over and ends.
    SingleInstance instance;
    if (!instance.tryBecomePrimary()) {
        instance.sendToPrimary(params);
        return 0;
    }

    installQtJapanese(app);
    QApplication::setApplicationName(captions::kAppTitle);
    AppTitleText = captions::kAppTitle;
    // Face names stored in layouts and settings come from the Windows world: map them onto installed fonts.
    InstallFontSubstitutions();

    auto splash = std::make_unique<TFrmOpenning>();
    const bool shiftCtrl = splash->shiftCtrlAtStart();
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    // The stored picture folder is read now (an empty one becomes the sample folder and is stored),
    // before the first start of this version clears it.
    g_fileGetsStart = ::ReadEnvImageReadPath(mwenv::kProductKey);
    g_running = true;

    splash.reset();

    TFrmVelmora::Options opt;
    opt.shiftCtrlAtStart = shiftCtrl;
    opt.commandLine = params;
    auto window = std::make_unique<TFrmVelmora>(std::move(opt));
    QObject::connect(&instance, &SingleInstance::argumentsReceived, window.get(),
                     [w = window.get()](const QStringList& args) { w->handOver(args); });
    window->kantanDesignHandler = [w = window.get()] { w->KantanDesign(); };
    window->show();
    // What later starts handed over while this one was starting is opened now.
    instance.setReady();
    const int rc = app.exec();
    window.reset();
    g_running = false;
    g_fileGets.reset();
    clearGlobalTexts();
    return rc;
}

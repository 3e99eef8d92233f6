#include "mainwindow/window/startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

#include "mainwindow/window/captions.h"
#include "mainwindow/window/frmvelmora.h"
#include "common/files.h"
#include "common/globals.h"
#include "common/settings.h"
#include "mainwindow/window/mwsettings.h"
#include "mainwindow/window/singleinstance.h"
#include "mainwindow/window/splash.h"

void ConnectHandOvers(SingleInstance& instance, TFrmVelmora& window)
{
    QObject::connect(&instance, &SingleInstance::argumentsReceived, &window,
                     [w = &window](const QStringList& args) { w->handOver(args); });
    QObject::connect(&window, &TFrmVelmora::handOversRefused, &instance,
                     [i = &instance](bool refused) { i->setRefusing(refused); });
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

    // One instance per user: a later start hands its parameters over and ends; while the running
    // one is closing, this one waits for its end and then opens its own window.
    SingleInstance instance;
    if (!instance.becomePrimaryOrHandOver(params))
        return 0;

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

    // Every file command makes its own picker, started at the folder it needs.
    splash.reset();

    TFrmVelmora::Options opt;
    opt.shiftCtrlAtStart = shiftCtrl;
    opt.commandLine = params;
    auto window = std::make_unique<TFrmVelmora>(std::move(opt));
    ConnectHandOvers(instance, *window);
    window->kantanDesignHandler = [w = window.get()] { w->KantanDesign(); };
    window->show();
    // What later starts handed over while this one was starting is opened now.
    instance.setReady();
    const int rc = app.exec();
    window.reset();
    clearGlobalTexts();
    return rc;
}

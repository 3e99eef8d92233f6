#include "mainwindow/startup.h"

#include <QApplication>
#include <QMainWindow>

int runVelmora(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmora"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Velmora"));
    w.resize(1024, 768);
    w.show();
    return app.exec();
}

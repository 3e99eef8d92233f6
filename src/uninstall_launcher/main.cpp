// Vork00: removes older installed versions by starting their uninstallers silently, then ends.
// It has no window, reads no arguments, writes nothing and always ends with exit code 0.
#include <QCoreApplication>

#include "uninstall_launcher/uninstall_all.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vork00"));
    // There is no window and nothing to wait for, so no event loop is entered.
    uninstall::RunOldUninstallers();
    return 0;
}

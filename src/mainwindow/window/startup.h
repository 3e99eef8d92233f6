#pragma once
// The program's start: everything main() does.
int runVelmora(int argc, char** argv);

class QCoreApplication;
// Loads Qt's own Japanese texts (standard buttons, Qt's dialogs) into the application; false when
// they are not installed.
bool installQtJapanese(QCoreApplication& app);

class SingleInstance;
class TFrmVelmora;
// What later starts hand over goes to the window, which opens it when nothing modal stands.
void ConnectHandOvers(SingleInstance& instance, TFrmVelmora& window);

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

// Chooses Qt's own event loop over the GLib one for the application about to be made (unless the
// environment chose already). The GLib loop writes to its wake-up descriptor for every event posted,
// and Qt posts events for each widget made and shown: a page of 20,000 elements paid a system call
// for each of them. Call before the QApplication is made.
void UsePlainEventLoop();

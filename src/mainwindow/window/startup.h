#pragma once
// The program's start: everything main() does.
int runVelmora(int argc, char** argv);

class QCoreApplication;
// Loads Qt's own Japanese texts (standard buttons, Qt's dialogs) into the application; false when
// they are not installed.
bool installQtJapanese(QCoreApplication& app);

class TFrmFileGets2;
// The file-picking dialog of the whole run, made when first asked for (nullptr before the start or
// after the end).
TFrmFileGets2* programFileDialog();

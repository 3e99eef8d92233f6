#pragma once
// The program's start: everything main() does.
int runVelmora(int argc, char** argv);

class TFrmFileGets2;
// The file-picking dialog made at start (nullptr before the start or after the end).
TFrmFileGets2* programFileDialog();

#pragma once
// The program's start: everything main() does.
int runVelmora(int argc, char** argv);

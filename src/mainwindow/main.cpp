/*
 * Starts the program through runVelmora and returns its exit code.
 */
#include "mainwindow/window/startup.h"

int main(int argc, char** argv)
{
    return runVelmora(argc, argv);
}

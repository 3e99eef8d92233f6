// layoutdump_render: the page output of layoutdump (--png, --pdf), a program of its own so that
// layoutdump itself loads no GUI library. layoutdump runs it in its own place with the same command
// line; run alone it takes the same command line.
#include "render.h"

int main(int argc, char** argv) { return layoutdumpRenderMain(argc, argv); }

/*
 * Entry point: passes the command line to RunTonaro and returns its result.
 */
#include "mainwindow/Startup.h"

int main(int argc, char* argv[]) { return tonaro::ui::RunTonaro(argc, argv); }

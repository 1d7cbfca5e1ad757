#pragma once

namespace tonaro::ui {

// The whole life of the program: the application titled "Tonaro", the main
// window on the real audio library, the message loop. The mini panel and the
// registration window are made by the main window at their first use.
// Returns the exit code.
int RunTonaro(int argc, char* argv[]);

}  // namespace tonaro::ui

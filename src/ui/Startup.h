#pragma once

namespace tonaro::ui {

// The whole life of the program: the application titled "Tonaro", the main
// window on the real audio library, the two secondary windows (hidden), the
// message loop. Returns the exit code.
int RunTonaro(int argc, char* argv[]);

}  // namespace tonaro::ui

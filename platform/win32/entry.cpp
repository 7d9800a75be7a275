// The Windows GUI entry point. The instance handles, the command line and
// the show mode are not used: the program is the same as from main()
// elsewhere (app/main.cpp), so this runs the same game entry.
#include <windows.h>

#include "app/game.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return runGame(); }

// The executable: the game on the window backend. It takes no command line;
// it reads its files from the working directory.
#include "app/game.h"

int main() { return runGame(); }

// The game on the headless backend for three frames in the working
// directory: what it says about its files goes to standard error, line for
// line as the window backend writes it. Used by the course tests.
#include "app/game.h"
#include "platform/headless/headless.h"

int main() {
    headless::echoProblems(true);
    headless::setFrameLimit(3);
    return runGame();
}

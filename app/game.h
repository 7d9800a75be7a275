// The game's entry sequence and frame loop, on whichever platform backend
// the executable is linked with.
#pragma once

// Start-up, the frame loop until the window is closed, shutdown.
// -1 when the platform cannot start, 0 after a normal end.
int runGame();

// Start-up alone: the platform configured and started, the files loaded, the
// run, menu and walker made. -1 when the platform cannot start (nothing is
// loaded then), else 0. For a backend whose frames are called by its system
// (a browser's animation frames) rather than looped here.
int startGame();

// One frame of the loop, before it is presented: clear, draw and tick
// everything, handle the mouse.
void runFrame();

// The files of start-up, in the game's order: the toggle and status-bar
// pictures, spell.csv, then unit.csv with its sheets. The order matters once
// the images' memory limit is reached: later pictures are refused.
void loadGameFiles();

// Returns every program-wide object of the game to its state before start-up
// (empty tables, zero run state, pace 50, no walkers, empty log and menu,
// toggles and status bar unset). For tests and tools that run the game more
// than once in one process.
void resetGameObjects();

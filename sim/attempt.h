// One attempt at the current spell and the training that follows it.
#pragma once

// Plays one attempt: hit test, training, progress, death, stage flag, and
// rebuilds the practice menu. Does nothing on an empty spell table.
void resolveAttempt();
// The skill growth after every attempt, steered by practiceTarget.
void trainAfterAttempt();

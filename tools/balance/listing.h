// --list: what the game reads from a course's tables, tab-separated.
#pragma once

namespace balance {

// Prints the loaded spells, units and sheets, one line each, under a line
// that counts them.
void printList();

} // namespace balance

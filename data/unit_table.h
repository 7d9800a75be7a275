// Loading unit.csv into units and its sprite sheets into sheets.
#pragma once

// Appends one record per data line of unit.csv and loads every distinct
// sheet file once, in order of first use.
void loadUnitTable();
// Position in units of the first unit named "Saelin", or -1.
int findWalkerUnit();

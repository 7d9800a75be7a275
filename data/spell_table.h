// Loading spell.csv into spells.
#pragma once

// Appends one record per data line of spell.csv (the first line is a header).
void loadSpellTable();

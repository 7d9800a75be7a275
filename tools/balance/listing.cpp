// The listing of the loaded tables: every field of every record, text in
// UTF-8 with unconvertible and control bytes escaped.
#include "tools/balance/listing.h"
#include "tools/balance/output.h"

#include <cstdio>
#include <string>

#include "data/records.h"
#include "platform/core.h"

namespace balance {

namespace {

// Shift-JIS text as UTF-8; bytes that do not form a code page 932 character,
// and control bytes (which would break the tab-separated lines), as \xNN.
std::string displayText(const char* text) { return core::shiftJisToUtf8(text, true); }

} // namespace

void printList() {
    print("spells %zu\n", spells.size());
    for (size_t i = 0; i < spells.size(); ++i) {
        const SpellRecord& s = spells[i];
        print("%zu\t%d\t%d\t%d\t%.17g\t%.17g\t%.17g\t%d\t%s\n", i, s.slot, s.stage,
                    s.highlighted ? 1 : 0, s.dodgeCoef, s.patternCoef, s.difficulty,
                    s.attemptsNeeded, displayText(s.name).c_str());
    }
    print("units %zu\n", units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        const UnitRecord& u = units[i];
        print("%zu\t%d\t%d\t%d\t%d\t%s\t%s\n", i, u.id, u.sheetIndex, u.frameX[0][0],
                    u.frameY[0][0], displayText(u.name).c_str(), displayText(u.imageFile).c_str());
    }
    print("sheets %zu\n", sheets.size());
    for (const SheetEntry& sheet : sheets)
        print("%d\t%s\t%d\n", sheet.index, displayText(sheet.fileName).c_str(),
                    sheet.image != -1 ? 1 : 0);
}

} // namespace balance

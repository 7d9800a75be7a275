// Fuzz target: the CSV reader against the reference reading, parseNumber
// against the classic-locale stream, and both loaders, on one input cut into
// spell.csv and unit.csv.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/table_checks.h"
#include "fuzz/work_dir.h"
#include "platform/headless/headless.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::enterWorkDir();
    // A real sheet, for inputs that name it.
    fuzzing::copyIn(QUILLMERE_FIXTURES "/sheet.png", "sheet.png");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    headless::reset();
    fuzzing::Input input = fuzzing::splitInput(data, size);
    std::string fault = fuzzing::checkTables(input);
    if (!fault.empty()) {
        std::fprintf(stderr, "quillmere fuzz: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}

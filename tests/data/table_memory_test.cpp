// Memory bounded by the file: tables of the shapes that cost most per byte
// (blank lines, one-cell lines, short rows, megabyte cells) take at most 64
// bytes of peak memory per byte of the file, loaded and played as the game
// starts; a table that the process cannot hold is refused with a problem
// line (on standard error in the game), never an abort. Each case runs in a child process of its
// own (a death test), so that its peak is its own.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/records.h"
#include "data/spell_table.h"
#include "data/table_check.h"
#include "data/unit_table.h"
#include "platform/headless/headless.h"
#include "sim/run_state.h"
#include "tests/support/in_scratch_folder.h"
#include "ui/practice_menu.h"

namespace {

// Under AddressSanitizer the process's memory is mostly the sanitizer's
// (shadow memory, red zones, the quarantine of freed blocks) and its address
// space is terabytes of reserved shadow: neither measures the tables.
#if defined(__SANITIZE_ADDRESS__)
#define QUILLMERE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLMERE_ASAN 1
#endif
#endif
#ifdef QUILLMERE_ASAN
#define SKIP_UNDER_ASAN() GTEST_SKIP() << "memory is not the tables' under AddressSanitizer"
#else
#define SKIP_UNDER_ASAN() (void)0
#endif

long peakKilobytes() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string repeated(const std::string& line, std::size_t bytes) {
    std::string out;
    out.reserve(bytes + line.size());
    while (out.size() < bytes) out += line;
    return out;
}

// In the child: loads both tables, starts the run, and exits 0 when the
// peak grew by at most 64 bytes per byte of the file.
[[noreturn]] void loadAndMeasure(std::size_t fileBytes) {
    const long before = peakKilobytes();
    loadSpellTable();
    loadUnitTable();
    initRunState();
    rebuildPracticeMenu();
    const long grown = (peakKilobytes() - before) * 1024;
    std::fprintf(stderr, "%ld bytes for %zu: %.1f per byte\n", grown, fileBytes,
                 static_cast<double>(grown) / static_cast<double>(fileBytes));
    std::exit(grown <= 64 * static_cast<long>(fileBytes) ? 0 : 1);
}

class TableMemory : public InScratchFolder {};

TEST_F(TableMemory, AtMost64BytesPerByteOfTheFile) {
    SKIP_UNDER_ASAN();
    const std::size_t size = 4 << 20;
    const std::string spellHeader = "slot,name,stage,hl,note,dodge,pattern,difficulty,attempts\n";
    const std::string unitHeader = "id,col,row,image,name\n";
    struct Case {
        const char* name;
        const char* table;
        std::string bytes;
    } cases[] = {
        {"blank lines", "spell.csv", spellHeader + repeated("\n", size)},
        {"one-cell lines", "spell.csv", spellHeader + repeated("x\n", size)},
        {"short rows", "spell.csv", spellHeader + repeated("0,S,0,0,,0.5,0.2,60,3\n", size)},
        {"megabyte cells", "spell.csv", spellHeader + repeated(std::string(1 << 20, 'n') + ",1\n", size)},
        {"unit blank lines", "unit.csv", unitHeader + repeated("\n", size)},
        {"unit short rows", "unit.csv", unitHeader + repeated("1,0,0,u.png,U\n", size)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove("spell.csv");
        std::remove("unit.csv");
        writeFile(c.table, c.bytes);
        EXPECT_EXIT(loadAndMeasure(c.bytes.size()), ::testing::ExitedWithCode(0), "per byte");
    }
}

// A process limited to 256 MB of address space, and a table of 48 MB of
// blank lines whose records would need more than twice that.
TEST_F(TableMemory, TooLargeForTheMachineIsRefusedWithALine) {
    SKIP_UNDER_ASAN();
    for (const char* table : {"spell.csv", "unit.csv"}) {
        SCOPED_TRACE(table);
        std::remove("spell.csv");
        std::remove("unit.csv");
        writeFile(table, "header\n" + std::string(48 << 20, '\n'));
        EXPECT_EXIT(
            {
                struct rlimit limit {};
                limit.rlim_cur = limit.rlim_max = 256 << 20;
                setrlimit(RLIMIT_AS, &limit);
                loadSpellTable();
                loadUnitTable();
                for (const CourseFinding& finding : courseFindings)
                    std::fprintf(stderr, "%s\n", formatFinding(finding).c_str());
                std::exit(spells.empty() && units.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0),
            std::string(table) + ": error: is too large for this machine's memory; it is not loaded");
    }
}

} // namespace

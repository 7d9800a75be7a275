// Load time and memory of the table reader against the file size, beside a
// plain fread of the same file: spell tables of 10^3 to 10^6 rows and the
// shapes that would blow up a grid of rows x columns x longest cell (one
// long cell before many lines; one wide line before many lines), each at
// two or more sizes so the growth can be read off.
//
//   build/bench/data_load_bench
//
// Columns: file bytes; best of a few runs of fread of the whole file, of
// CsvTable::load (and, for the spell tables, loadSpellTable, records and
// the look at the table's cells included, and the game's start-up with it:
// initRunState and the course check's findings), each per byte of the file; the time of one call in a fresh
// process, page faults of new memory included; peak heap bytes during the
// call (counted by operator new), also per byte of the file; peak resident
// memory added by the call in that fresh process (ru_maxrss growth).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "app/course_check.h"
#include "data/csv_table.h"
#include "data/records.h"
#include "data/spell_table.h"
#include "sim/run_state.h"

// --- Heap accounting ----------------------------------------------------------

namespace {
std::size_t heapNow = 0;
std::size_t heapPeak = 0;
}

void* operator new(std::size_t size) {
    // The size is kept in front of the block so delete can subtract it.
    void* block = std::malloc(size + 16);
    if (block == nullptr)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    heapNow += size;
    heapPeak = std::max(heapPeak, heapNow);
    return static_cast<char*>(block) + 16;
}
void operator delete(void* pointer) noexcept {
    if (pointer == nullptr)
        return;
    void* block = static_cast<char*>(pointer) - 16;
    heapNow -= *static_cast<std::size_t*>(block);
    std::free(block);
}
void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }

namespace {

// --- Files ---------------------------------------------------------------------

const char* const header = "slot,name,stage,hl,note,dodge,pattern,difficulty,attempts\n";

// name: the spells' names before their number ("Spell number" by default).
std::string spellTable(int rows, const char* name = "Spell number") {
    std::string text = header;
    char line[128];
    for (int i = 0; i < rows; ++i) {
        int length = std::snprintf(line, sizeof line, "%d,%s %d,%d,%d,,0.98,0.6,%d,%d\n",
                                   i % 100, name, i, i % 7, i % 5 == 0, 7 + i % 30, 3 + i % 4);
        text.append(line, static_cast<std::size_t>(length));
    }
    return text;
}

std::string longCellThenLines(std::size_t cellBytes, int lines) {
    std::string text = header;
    text += "0," + std::string(cellBytes, 'x') + ",1\n";
    for (int i = 0; i < lines; ++i)
        text += "1,a,2\n";
    return text;
}

std::string wideLineThenLines(int commas, int lines) {
    std::string text = header;
    text += std::string(static_cast<std::size_t>(commas), ',') + "\n";
    for (int i = 0; i < lines; ++i)
        text += "1,a,2\n";
    return text;
}

void writeFile(const char* name, const std::string& bytes) {
    std::FILE* file = std::fopen(name, "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        std::perror(name);
        std::exit(1);
    }
    std::fclose(file);
}

// --- Measuring -------------------------------------------------------------------

// Runs this program again to do one call of the given mode alone and report
// how far that raised its peak resident size (kilobytes): a fresh process
// has no heap of earlier runs to reuse.
// Its time is the cold one: first use of the memory, page faults included.
void runFresh(const char* mode, long& kilobytes, double& seconds) {
    std::string command = "/proc/" + std::to_string(getpid()) + "/exe --resident " + mode;
    std::FILE* child = popen(command.c_str(), "r");
    kilobytes = -1;
    seconds = 0;
    if (child == nullptr)
        return;
    if (std::fscanf(child, "%ld %lf", &kilobytes, &seconds) != 2)
        kilobytes = -1;
    pclose(child);
}

struct Measure {
    double seconds = 0;
    std::size_t heap = 0;   // peak heap bytes above the start
    long residentKb = 0;    // peak resident memory added, in a fresh process
    double coldSeconds = 0; // the same call's time there
};

Measure measure(const std::function<void()>& run, const char* mode, int repeats) {
    Measure m;
    m.seconds = 1e300;
    for (int i = 0; i < repeats; ++i) {
        std::size_t before = heapNow;
        heapPeak = heapNow;
        auto start = std::chrono::steady_clock::now();
        run();
        auto end = std::chrono::steady_clock::now();
        m.seconds = std::min(m.seconds, std::chrono::duration<double>(end - start).count());
        m.heap = std::max(m.heap, heapPeak - before);
    }
    runFresh(mode, m.residentKb, m.coldSeconds);
    return m;
}

void readWithFread() {
    std::FILE* file = std::fopen("spell.csv", "rb");
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    std::vector<char> bytes(static_cast<std::size_t>(size));
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
        std::abort();
    std::fclose(file);
}

void loadTable() {
    CsvTable table;
    if (!table.load("spell.csv"))
        std::abort();
    table.release();
}

void loadSpells() {
    loadSpellTable();
    clearTables();
}

// The game's start-up on the table: the loader, the run state and the
// course check's findings (written nowhere here).
// The findings (a warning for each stage of 10^6 / 7 spells) are made, not
// written: their count goes here, so that making them is not left out.
volatile std::size_t findingsMade = 0;

void startUp() {
    loadSpellTable();
    initRunState();
    findingsMade = checkCourse().size();
    clearTables();
}

void row(const char* what, const char* how, std::size_t bytes, const Measure& m) {
    const double size = static_cast<double>(bytes);
    std::printf("%-29s %-14s %10zu %9.2f ms %6.2f ns/B %9.2f ms %6.2f ns/B %11zu %5.2f B/B %9ld\n",
                what, how, bytes, m.seconds * 1e3, m.seconds * 1e9 / size, m.coldSeconds * 1e3,
                m.coldSeconds * 1e9 / size, m.heap, static_cast<double>(m.heap) / size,
                m.residentKb);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--resident") {
        const std::string mode = argv[2];
        void (*run)() = mode == "fread"   ? readWithFread
                        : mode == "table" ? loadTable
                        : mode == "start" ? startUp
                                          : loadSpells;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        long start = usage.ru_maxrss;
        auto begin = std::chrono::steady_clock::now();
        run();
        auto end = std::chrono::steady_clock::now();
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%ld %.9f\n", usage.ru_maxrss - start,
                    std::chrono::duration<double>(end - begin).count());
        return 0;
    }
    char pattern[] = "/tmp/quillmere-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) {
        std::perror("bench directory");
        return 1;
    }
    std::printf("%-29s %-14s %10s %12s %11s %12s %11s %11s %9s %9s\n", "file", "reader", "bytes",
                "warm best", "per byte", "cold", "per byte", "peak heap", "heap/file",
                "+rss KB");

    struct Shape {
        std::string name;
        std::function<std::string()> make;
        bool spells;
    };
    std::vector<Shape> shapes = {
        {"spell table, 10^3 rows", [] { return spellTable(1000); }, true},
        {"spell table, 10^4 rows", [] { return spellTable(10000); }, true},
        {"spell table, 10^5 rows", [] { return spellTable(100000); }, true},
        {"spell table, 10^6 rows", [] { return spellTable(1000000); }, true},
        // 呪文 (a spell) in Shift-JIS, and in UTF-8, which is converted.
        {"Shift-JIS names, 10^6 rows", [] { return spellTable(1000000, "\x8E\xF4\x95\xB6"); }, true},
        {"UTF-8 names, 10^6 rows", [] { return spellTable(1000000, "\xE5\x91\xAA\xE6\x96\x87"); }, true},
        {"1 MB cell + 10^5 lines", [] { return longCellThenLines(1 << 20, 100000); }, false},
        {"4 MB cell + 4x10^5 lines", [] { return longCellThenLines(4 << 20, 400000); }, false},
        {"10^5 commas + 10^5 lines", [] { return wideLineThenLines(100000, 100000); }, false},
        {"4x10^5 commas + 4x10^5 lines", [] { return wideLineThenLines(400000, 400000); }, false},
    };
    for (const Shape& shape : shapes) {
        std::string bytes = shape.make();
        writeFile("spell.csv", bytes);
        std::size_t size = bytes.size();
        std::string().swap(bytes);
        int repeats = size > (20u << 20) ? 2 : 5;
        row(shape.name.c_str(), "fread", size, measure(readWithFread, "fread", repeats));
        row(shape.name.c_str(), "CsvTable::load", size, measure(loadTable, "table", repeats));
        if (shape.spells) {
            row(shape.name.c_str(), "loadSpellTable", size, measure(loadSpells, "spells", repeats));
            row(shape.name.c_str(), "start-up", size, measure(startUp, "start", repeats));
        }
    }
    std::remove("spell.csv");
    rmdir(pattern);
    return 0;
}

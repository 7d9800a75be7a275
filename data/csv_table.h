// CsvTable: a whole comma-separated file read into a grid of cell texts.
// Text mode (CR LF reads as LF, 0x1A ends the file), double-quote quoting,
// doubled quotes, no escapes, nothing trimmed. The text after the last line
// break is not part of the table. A table in UTF-8 (with a byte order mark,
// or valid UTF-8 with a character beyond ASCII) is converted to code page
// 932, the game's text, as it is read. What spreadsheets save otherwise is
// read too: semicolons or tabs between the cells where the header line has
// them and no comma, CR alone as the line end in a file without LF, UTF-16
// after its byte order mark.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What reading a file found out besides its cells, for the course check:
// why it was not read, where the reading stopped, the file's encoding, the
// lines the rows begin on and the characters a conversion lacked. All of it
// comes from the one pass that reads the cells.
struct CsvReading {
    enum class Encoding { ShiftJis, Utf8, Utf8WithMark };
    // A character of a UTF-8 table that code page 932 lacks (or bytes that
    // are not UTF-8 in a table with the byte order mark), shown as 〓.
    struct Unconverted {
        std::uint32_t row = 0;
        std::uint32_t column = 0;
        std::uint32_t scalar = 0;   // 0xFFFFFFFF: bytes that are not UTF-8
    };

    // A file that begins with a UTF-16 byte order mark, read as UTF-8
    // with its mark once converted.
    enum class Utf16 { No, LittleEndian, BigEndian };

    bool opened = false;             // the file was opened
    std::string folderName;          // the folder's spelling, where it differs only in case
    std::string failure;             // why load failed, in words after the file's name
    std::string readError;           // why the reading stopped early, if it did
    Encoding encoding = Encoding::ShiftJis;
    Utf16 utf16 = Utf16::No;
    char separator = ',';            // between cells: ',', or ';' or a tab (the header's)
    bool crLineEnds = false;         // no LF in the file: every CR ended a line
    bool nonAscii = false;           // a byte of 0x80 or more among the cells' text
    bool cutByMark = false;          // a 0x1A byte with more of the file after it
    std::uint64_t markOffset = 0;
    std::uint64_t bytesAfterMark = 0;
    std::uint32_t markLine = 0;
    bool quoteOpen = false;          // quoted text still open at the end
    std::uint64_t quoteOffset = 0;
    std::uint32_t quoteLine = 0;
    bool lastLineDropped = false;    // text after the last line break
    std::uint32_t lastLine = 0;
    // The row of every line break inside quoted text, in order.
    std::vector<std::uint32_t> quotedBreakRows;
    std::vector<Unconverted> unconverted;
    // The lines whose cells the course check found wrong (in order), so
    // that what their records hold is not named again.
    std::vector<std::uint32_t> faultedLines;

    // The line (1 = the first) that a row begins on.
    std::uint32_t lineOf(std::uint32_t row) const;
};

struct CsvSource;
struct CsvPass;

struct CsvTable {
    std::FILE* file = nullptr;       // open only while load runs
    std::uint32_t rowCount = 0;      // line breaks outside quoted text
    std::uint32_t columnCount = 0;   // cells on the widest line
    std::uint32_t cellCapacity = 0;  // longest cell's length + 1
    // The grid, stored compactly: every reached cell's text, zero-terminated,
    // one after another in cellText; cellStart gives each reached cell's
    // offset by row, and rowStart the first cell of each row (rowCount + 1
    // entries once loaded, the last one the end of the last row).
    std::vector<char> cellText;
    std::vector<std::uint32_t> cellStart;
    std::vector<std::uint32_t> rowStart;
    CsvReading reading;              // what the last load found out


    // False when the table is not empty, the file cannot be opened or is
    // not a regular file, or the grid would need more memory than the
    // machine has (reading.failure says which); the table is then empty.
    // Nothing is reported: the course check tells the player.
    bool load(const char* fileName);
    // The zero-terminated text of a cell for row < rowCount and
    // column < columnCount (empty text for a cell its line does not reach);
    // nullptr otherwise.
    const char* cell(std::uint32_t row, std::uint32_t column) const;
    // Back to the empty table.
    void release();
    // Bytes that the grid holds.
    std::uint64_t memoryBytes() const;
    // The number of cells that row's line has (1 for an empty line).
    std::uint32_t cellsOf(std::uint32_t row) const { return rowStart[row + 1] - rowStart[row]; }

private:
    char sniffSeparator(CsvSource& source);
    bool readCells(CsvSource& source, CsvPass& pass, bool crEnds, std::uint64_t memoryLimit);
    void noteEnding(CsvSource& source, const CsvPass& pass);
    bool findEncoding(CsvPass& pass);
    void dropLastLine(const CsvPass& pass);
    void convertFromUtf8(bool mark, bool valid);
};

// The words for a table that does not fit in memory (load refuses such a
// file; the loaders refuse tables whose records would not fit).
constexpr const char* kTableTooLarge = "is too large for this machine's memory; it is not loaded";

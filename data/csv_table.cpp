// The CSV reader: one pass over the file, every reached cell's text kept
// once in a shared buffer.
#include "data/csv_table.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <limits>
#include <string>

#include "platform/platform.h"

namespace {

constexpr unsigned char quote = 0x22;
constexpr unsigned char endOfFileMark = 0x1A;
// The fuzz build makes chunks tiny, so that every byte sits at a boundary.
#ifndef QUILLMERE_CSV_CHUNK_BYTES
#define QUILLMERE_CSV_CHUNK_BYTES 65536
#endif
constexpr std::size_t chunkSize = QUILLMERE_CSV_CHUNK_BYTES;

// Bytes that the reading loop has to look at; every other byte is text.
struct SpecialBytes {
    bool table[256] = {};
    constexpr SpecialBytes() {
        table[quote] = true;
        table[static_cast<unsigned char>(',')] = true;
        table[static_cast<unsigned char>('\n')] = true;
        table[static_cast<unsigned char>('\r')] = true;
        table[endOfFileMark] = true;
    }
};
constexpr SpecialBytes special;

// Offsets into the grid are 32-bit; a file longer than that ends there, as
// at a read error. Each byte read gives at most one byte of the grid.
constexpr std::uint64_t byteLimit = std::numeric_limits<std::uint32_t>::max() - 16;

const char emptyText[] = "";

// One line to the player about what is wrong with the file.
void reportProblem(const char* fileName, const std::string& what) {
    ReportProblem((std::string(fileName) + ": " + what).c_str());
}

} // namespace

// The file is opened in binary mode and read as the C library's text mode
// reads it on the system the tables come from, whatever the host's own text
// mode does: CR LF reads as LF (inside quoted text too), a CR without LF is
// an ordinary byte, and a 0x1A byte ends the file. A read error ends the
// file as well.
//
// One pass: every cell's text goes into cellText as it is read, and a line
// is taken into the grid when its line break arrives, so the text after the
// last line break is dropped again at the end.
bool CsvTable::load(const char* fileName) {
    if (rowCount != 0 || columnCount != 0 || cellCapacity != 0 || !rowStart.empty() ||
        file != nullptr || fileName == nullptr)
        return false;
    // Regular files only: a FIFO or a terminal would hold start-up, and
    // /dev/zero would never end.
    file = OpenRegularFile(fileName);
    if (file == nullptr) {
        reportProblem(fileName, errno == EISDIR   ? std::string("is a folder, not a table")
                                : errno == EINVAL ? std::string("is not a regular file (a device or a pipe)")
                                                  : std::string("cannot be opened: ") + std::strerror(errno));
        return false;
    }

    std::vector<unsigned char> chunk(chunkSize);
    bool inQuotes = false;
    bool atCellStart = true;
    bool pendingCr = false;        // a CR ended the previous chunk
    bool ended = false;            // 0x1A seen
    bool textAfterMark = false;    // and bytes after it in its chunk
    std::uint64_t markOffset = 0;  // where the 0x1A byte stands
    std::uint64_t quoteOffset = 0; // where the quoted text open now began
    std::uint32_t lineCells = 1;   // cells of the current line so far
    std::uint64_t bytesRead = 0;   // bytes of the file taken so far
    std::uint64_t lineEnd = 0;     // bytes up to and including the last line break
    std::size_t used = 0;          // bytes of cellText in use
    std::size_t lineTextStart = 0; // where the current line's cells began
    std::size_t lineCellStart = 0;

    // The grid grows with the bytes read, not with the file's size: reading
    // stops at a 0x1A byte however long the file goes on. It may take no
    // more than the machine can hold; a larger file is refused.
    const std::uint64_t memoryLimit = UsableMemoryBytes();
    bool tooLarge = false;
    // The grid's bytes once the text has textBytes of room and the offsets
    // have grown by up to newCells entries (doubling as they go).
    auto gridBytes = [&](std::size_t textBytes, std::size_t newCells) {
        return static_cast<std::uint64_t>(textBytes) +
               2 * sizeof(std::uint32_t) *
                   (static_cast<std::uint64_t>(cellStart.size()) + rowStart.size() + 2 * newCells);
    };
    try {
        rowStart.push_back(0);
        cellStart.push_back(0);
        while (!ended && bytesRead < byteLimit) {
            std::size_t length = std::fread(chunk.data(), 1, chunk.size(), file);
            if (length == 0) {
                if (std::ferror(file))
                    reportProblem(fileName, "cannot be read past byte offset " + std::to_string(bytesRead) +
                                                ": " + std::strerror(errno));
                break;
            }
            if (bytesRead + length > byteLimit)
                length = static_cast<std::size_t>(byteLimit - bytesRead);
            // Room for every byte of the chunk and a held-back CR; each byte
            // read adds at most one byte of text and one cell start.
            if (cellText.size() < used + length + 2) {
                std::size_t grown = std::max(cellText.size() + cellText.size() / 2, used + length + 2);
                if (gridBytes(grown, length) > memoryLimit) {
                    tooLarge = true;
                    break;
                }
                cellText.resize(grown);
            }
            char* const base = cellText.data();
            char* out = base + used;

            auto endCell = [&] {
                std::size_t cellLength = static_cast<std::size_t>(out - base) - cellStart.back();
                if (cellLength + 1 > cellCapacity)
                    cellCapacity = static_cast<std::uint32_t>(cellLength + 1);
                *out++ = '\0';
            };

            std::size_t i = 0;
            if (pendingCr) {
                pendingCr = false;
                if (chunk[0] != '\n') {
                    *out++ = '\r';
                    atCellStart = false;
                }
                // A CR LF split across chunks: the LF below ends the line.
            }
            for (; i < length; ++i) {
                unsigned char byte = chunk[i];
                if (!special.table[byte]) {
                    *out++ = static_cast<char>(byte);
                    atCellStart = false;
                    continue;
                }
                if (byte == '\r') {
                    if (i + 1 == length) {
                        pendingCr = true;
                        continue;
                    }
                    if (chunk[i + 1] != '\n') {
                        *out++ = '\r';
                        atCellStart = false;
                        continue;
                    }
                    byte = chunk[++i];
                }
                if (byte == endOfFileMark) {
                    ended = true;
                    markOffset = bytesRead + i;
                    textAfterMark = i + 1 < length;
                    break;
                }
                if (byte == quote) {
                    inQuotes = !inQuotes;
                    if (inQuotes)
                        quoteOffset = bytesRead + i;
                    // Only the quote that opens a cell, the one that closes
                    // quoted text and the first of a doubled pair are dropped.
                    if (inQuotes && !atCellStart)
                        *out++ = static_cast<char>(quote);
                    atCellStart = false;
                } else if (inQuotes) {
                    *out++ = static_cast<char>(byte);  // comma or line break
                    atCellStart = false;
                } else if (byte == ',') {
                    endCell();
                    cellStart.push_back(static_cast<std::uint32_t>(out - base));
                    ++lineCells;
                    atCellStart = true;
                } else {
                    endCell();
                    if (lineCells > columnCount)
                        columnCount = lineCells;
                    ++rowCount;
                    rowStart.push_back(static_cast<std::uint32_t>(cellStart.size()));
                    lineTextStart = static_cast<std::size_t>(out - base);
                    lineCellStart = cellStart.size();
                    cellStart.push_back(static_cast<std::uint32_t>(lineTextStart));
                    lineCells = 1;
                    lineEnd = bytesRead + i + 1;
                    atCellStart = true;
                }
            }
            bytesRead += i;
            used = static_cast<std::size_t>(out - base);
        }
    } catch (const std::bad_alloc&) {
        tooLarge = true;
    }
    if (tooLarge) {
        reportTableTooLarge(fileName);
        std::fclose(file);
        file = nullptr;
        release();
        return false;
    }
    if (pendingCr)
        cellText[used++] = '\r';  // the last byte of the file
    // A 0x1A as the very last byte (as old editors write) loses nothing.
    if (ended && (textAfterMark || std::fgetc(file) != EOF))
        reportProblem(fileName, "a 0x1A byte at byte offset " + std::to_string(markOffset) +
                                    " ends the table; nothing after it is read");
    else if (inQuotes)
        reportProblem(fileName, "the quote at byte offset " + std::to_string(quoteOffset) +
                                    " is never closed; the rest of the file is read as one cell");
    // The text after the last line break is not part of the table, but its
    // cells count for the widest line and the longest cell.
    std::size_t lastCellLength = used - cellStart.back();
    if (lastCellLength + 1 > cellCapacity)
        cellCapacity = static_cast<std::uint32_t>(lastCellLength + 1);
    if (bytesRead > lineEnd && lineCells > columnCount)
        columnCount = lineCells;
    cellText.resize(lineTextStart);
    cellStart.resize(lineCellStart);
    // Give back what the dropped text or the dropped quotes left unused.
    if (cellText.capacity() - cellText.size() > cellText.size() / 8 + 4096)
        cellText.shrink_to_fit();
    cellStart.shrink_to_fit();
    rowStart.shrink_to_fit();

    std::fclose(file);
    file = nullptr;
    return true;
}

std::uint64_t CsvTable::memoryBytes() const {
    return static_cast<std::uint64_t>(cellText.capacity()) +
           sizeof(std::uint32_t) * (static_cast<std::uint64_t>(cellStart.capacity()) + rowStart.capacity());
}

void reportTableTooLarge(const char* fileName) {
    reportProblem(fileName, "is too large for this machine's memory; it is not loaded");
}

const char* CsvTable::cell(std::uint32_t row, std::uint32_t column) const {
    if (row >= rowCount || column >= columnCount)
        return nullptr;
    std::size_t index = static_cast<std::size_t>(rowStart[row]) + column;
    if (index >= rowStart[row + 1])
        return emptyText;  // a cell that its line does not reach
    return cellText.data() + cellStart[index];
}

void CsvTable::release() {
    if (file != nullptr) {
        std::fclose(file);
        file = nullptr;
    }
    rowCount = 0;
    columnCount = 0;
    cellCapacity = 0;
    std::vector<char>().swap(cellText);
    std::vector<std::uint32_t>().swap(cellStart);
    std::vector<std::uint32_t>().swap(rowStart);
}

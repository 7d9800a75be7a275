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

// Whether n bytes at p are all UTF-8 characters (strict: the shortest form,
// no surrogates); wide gets whether one of them is beyond ASCII.
bool isUtf8(const char* p, std::size_t n, bool& wide) {
    wide = false;
    std::size_t i = 0;
    while (i < n) {
        // Eight bytes of ASCII at a time.
        if (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(p[i]) < 0x80) {
            ++i;
            continue;
        }
        const int length = Utf8ToShiftJis(p + i, static_cast<int>(std::min<std::size_t>(n - i, 4)), nullptr,
                                          nullptr, nullptr);
        if (length == 0) return false;
        wide = true;
        i += static_cast<std::size_t>(length);
    }
    return true;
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
    reading = CsvReading{};
    file = OpenRegularFile(fileName);
    if (file == nullptr) {
        reading.failure = errno == EISDIR   ? std::string("is a folder, not a table")
                          : errno == EINVAL ? std::string("is not a regular file (a device or a pipe)")
                                            : std::string("cannot be opened: ") + std::strerror(errno);
        return false;
    }
    reading.opened = true;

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
    std::uint32_t line = 1;        // the line being read, line breaks in quotes counted
    std::uint32_t rowLine = 1;     // the line the current row began on
    std::vector<std::size_t> quoteGaps; // where the text joins bytes a quote parted
    bool startsWithMark = false;   // the file's first bytes: a UTF-8 byte order mark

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
                    reading.readError = "cannot be read past byte offset " + std::to_string(bytesRead) + ": " +
                                        std::strerror(errno);
                break;
            }
            if (bytesRead + length > byteLimit)
                length = static_cast<std::size_t>(byteLimit - bytesRead);
            if (bytesRead == 0)
                startsWithMark = length >= 3 && std::memcmp(chunk.data(), "\xEF\xBB\xBF", 3) == 0;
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
                    reading.markLine = line;
                    textAfterMark = i + 1 < length;
                    break;
                }
                if (byte == quote) {
                    inQuotes = !inQuotes;
                    if (inQuotes) {
                        quoteOffset = bytesRead + i;
                        reading.quoteLine = line;
                    }
                    // Only the quote that opens a cell, the one that closes
                    // quoted text and the first of a doubled pair are dropped.
                    if (inQuotes && !atCellStart)
                        *out++ = static_cast<char>(quote);
                    // A closing quote after a byte beyond ASCII stood
                    // between bytes that the text now joins: no UTF-8
                    // character of the file spans it.
                    if (!inQuotes && out > base && static_cast<unsigned char>(out[-1]) >= 0x80)
                        quoteGaps.push_back(static_cast<std::size_t>(out - base));
                    atCellStart = false;
                } else if (inQuotes) {
                    *out++ = static_cast<char>(byte);  // comma or line break
                    atCellStart = false;
                    if (byte == '\n') {
                        ++line;
                        reading.quotedBreakRows.push_back(rowCount);
                    }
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
                    rowLine = ++line;
                }
            }
            bytesRead += i;
            used = static_cast<std::size_t>(out - base);
        }
    } catch (const std::bad_alloc&) {
        tooLarge = true;
    }
    if (tooLarge) {
        std::fclose(file);
        file = nullptr;
        release();
        reading.opened = true;
        reading.failure = kTableTooLarge;
        return false;
    }
    if (pendingCr)
        cellText[used++] = '\r';  // the last byte of the file
    // A 0x1A as the very last byte (as old editors write) loses nothing.
    if (ended && (textAfterMark || std::fgetc(file) != EOF)) {
        reading.cutByMark = true;
        reading.markOffset = markOffset;
        // How much the mark hides: the rest of the file.
        if (std::fseek(file, 0, SEEK_END) == 0) {
            const long size = std::ftell(file);
            if (size > 0 && static_cast<std::uint64_t>(size) > markOffset)
                reading.bytesAfterMark = static_cast<std::uint64_t>(size) - markOffset - 1;
        }
    } else if (inQuotes) {
        reading.quoteOpen = true;
        reading.quoteOffset = quoteOffset;
    }
    reading.lastLineDropped = !inQuotes && bytesRead > lineEnd;
    reading.lastLine = rowLine;
    // The encoding, from every byte read (the header and the dropped last
    // line too): a byte order mark, or valid UTF-8 with a character beyond
    // ASCII. A Shift-JIS table of Japanese text is practically never valid
    // UTF-8: its kana and most kanji begin with bytes that UTF-8 uses only
    // inside a character.
    bool wide = false;
    const bool mark = startsWithMark;
    bool utf8 = true;
    std::size_t from = 0;
    quoteGaps.push_back(used);
    for (std::size_t gap : quoteGaps) {
        bool wideHere = false;
        utf8 = utf8 && isUtf8(cellText.data() + from, gap - from, wideHere);
        wide = wide || wideHere;
        from = gap;
    }
    reading.nonAscii = wide || !utf8;
    if (mark)
        reading.encoding = CsvReading::Encoding::Utf8WithMark;
    else if (utf8 && wide)
        reading.encoding = CsvReading::Encoding::Utf8;
    // The text after the last line break is not part of the table, but its
    // cells count for the widest line and the longest cell.
    std::size_t lastCellLength = used - cellStart.back();
    if (lastCellLength + 1 > cellCapacity)
        cellCapacity = static_cast<std::uint32_t>(lastCellLength + 1);
    if (bytesRead > lineEnd && lineCells > columnCount)
        columnCount = lineCells;
    cellText.resize(lineTextStart);
    cellStart.resize(lineCellStart);
    if (reading.encoding != CsvReading::Encoding::ShiftJis)
        convertFromUtf8(reading.encoding == CsvReading::Encoding::Utf8WithMark, utf8);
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

// Every cell's UTF-8 text to code page 932. A character that code page 932
// lacks, and in a table with the byte order mark a byte that is not UTF-8,
// become 〓 and are kept in reading.unconverted. The mark itself is
// dropped. valid: the text is all UTF-8.
void CsvTable::convertFromUtf8(bool mark, bool valid) {
    static const char geta[] = "\x81\xAC";   // 〓 in code page 932
    const std::size_t end = cellText.size();
    // Valid UTF-8 never grows (two, three or four bytes become one or two),
    // so it is converted in place; a byte that is not UTF-8 grows into 〓,
    // so such text is read from a copy.
    std::string copy;
    if (!valid) {
        copy.assign(cellText.data(), end);
        cellText.resize(2 * end);
    }
    char* const text = cellText.data();
    const char* const source = valid ? text : copy.data();
    const std::size_t cells = cellStart.size();
    std::size_t read = mark ? std::min<std::size_t>(3, end) : 0;
    std::size_t write = 0;
    std::size_t moved = mark && cells > 0 ? 1 : 0;   // cells whose start is moved
    while (read < end) {
        // The ASCII up to the next character beyond it moves as it is, and
        // with it the starts of the cells there.
        std::size_t next = read;
        while (next + 8 <= end) {
            std::uint64_t word;
            std::memcpy(&word, source + next, 8);
            if (word & 0x8080808080808080ull) break;
            next += 8;
        }
        while (next < end && static_cast<unsigned char>(source[next]) < 0x80) ++next;
        while (moved < cells && cellStart[moved] <= next)
            cellStart[moved] = static_cast<std::uint32_t>(cellStart[moved] - read + write), ++moved;
        if (source + read != text + write) std::memmove(text + write, source + read, next - read);
        write += next - read;
        read = next;
        if (read == end) break;
        // One character (its bytes never hold a cell's zero).
        char out[2];
        int outLength = 0;
        std::uint32_t scalar = 0;
        const int length = Utf8ToShiftJis(source + read, static_cast<int>(std::min<std::size_t>(end - read, 4)), out,
                                          &outLength, &scalar);
        if (length == 0 || outLength == 0) {
            const std::size_t cell = moved - 1;
            const std::uint32_t row = static_cast<std::uint32_t>(
                std::upper_bound(rowStart.begin(), rowStart.end(), static_cast<std::uint32_t>(cell)) - rowStart.begin() - 1);
            reading.unconverted.push_back(
                {row, static_cast<std::uint32_t>(cell - rowStart[row]), length == 0 ? 0xFFFFFFFFu : scalar});
            out[0] = geta[0];
            out[1] = geta[1];
            outLength = 2;
        }
        read += length == 0 ? 1 : static_cast<std::size_t>(length);
        for (int k = 0; k < outLength; ++k) text[write++] = out[k];
    }
    cellText.resize(write);
    // At least the zero of an empty cell, as for a table of no line.
    cellCapacity = 1;
    for (std::size_t cell = 0; cell < cells; ++cell) {
        const std::size_t length = (cell + 1 < cells ? cellStart[cell + 1] : write) - cellStart[cell];
        if (length > cellCapacity) cellCapacity = static_cast<std::uint32_t>(length);
    }
}

std::uint32_t CsvReading::lineOf(std::uint32_t row) const {
    return row + 1 +
           static_cast<std::uint32_t>(std::lower_bound(quotedBreakRows.begin(), quotedBreakRows.end(), row) -
                                      quotedBreakRows.begin());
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
    reading = CsvReading{};
}

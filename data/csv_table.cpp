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

// What one pass over the bytes leaves for the passes after it.
struct CsvPass {
    bool ended = false;            // 0x1A seen
    bool textAfterMark = false;    // and bytes after it in its chunk
    std::uint64_t markOffset = 0;  // where the 0x1A byte stands
    std::uint64_t quoteOffset = 0; // where the quoted text open at the end began
    bool inQuotes = false;         // quoted text open at the end
    std::uint32_t lineCells = 1;   // cells of the last, unfinished line
    std::uint64_t bytesRead = 0;   // bytes of the file taken
    std::uint64_t lineEnd = 0;     // bytes up to and including the last line break
    std::size_t used = 0;          // bytes of cellText in use
    std::size_t lineTextStart = 0; // where the unfinished line's cells began
    std::size_t lineCellStart = 0;
    std::uint32_t rowLine = 1;     // the line the unfinished row began on
    std::vector<std::size_t> quoteGaps; // where the text joins bytes a quote parted
    bool startsWithMark = false;   // the first bytes: a UTF-8 byte order mark
    std::uint64_t lineFeeds = 0;   // LF bytes, inside quoted text too
    std::uint64_t loneCrs = 0;     // CR bytes without an LF after them
};

// Where the bytes of a table come from: the file, or (for a UTF-16 table)
// its text turned into UTF-8 in memory.
struct CsvSource {
    std::FILE* file = nullptr;
    const std::string* memory = nullptr;
    std::size_t at = 0;

    std::size_t read(unsigned char* to, std::size_t count) {
        if (memory == nullptr) return std::fread(to, 1, count, file);
        const std::size_t n = std::min(count, memory->size() - at);
        std::memcpy(to, memory->data() + at, n);
        at += n;
        return n;
    }
    bool failed() const { return memory == nullptr && std::ferror(file); }
    bool rewind() {
        at = 0;
        return memory != nullptr || std::fseek(file, 0, SEEK_SET) == 0;
    }
};

namespace {

// The UTF-16 text of a file that begins with its byte order mark (FF FE
// little-endian, FE FF big-endian) as UTF-8 with the UTF-8 mark, so that it
// is read as a UTF-8 table is. A surrogate without its pair and an odd
// last byte become U+FFFD, which the conversion to code page 932 names.
std::string utf8FromUtf16(std::FILE* file, bool bigEndian, std::uint64_t limit, bool& tooLarge) {
    std::string out = "\xEF\xBB\xBF";
    std::vector<unsigned char> chunk(chunkSize < 2 ? 2 : chunkSize);
    auto put = [&](std::uint32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    };
    std::uint32_t high = 0;   // a high surrogate waiting for its pair
    int odd = -1;             // a byte waiting for the other of its unit
    std::size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            if (odd < 0) {
                odd = chunk[i];
                continue;
            }
            const std::uint32_t unit = bigEndian ? static_cast<std::uint32_t>(odd) << 8 | chunk[i]
                                                 : static_cast<std::uint32_t>(chunk[i]) << 8 | static_cast<std::uint32_t>(odd);
            odd = -1;
            if (high != 0) {
                if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    put(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00));
                    high = 0;
                    continue;
                }
                put(0xFFFD);
                high = 0;
            }
            if (unit >= 0xD800 && unit <= 0xDBFF) high = unit;
            else if (unit >= 0xDC00 && unit <= 0xDFFF) put(0xFFFD);
            else put(unit);
        }
        if (out.size() > limit) {
            tooLarge = true;
            return std::string();
        }
    }
    if (high != 0 || odd >= 0) put(0xFFFD);
    return out;
}

} // namespace

// The header line (the text up to its first LF or CR) decides what stands
// between the cells: a comma, unless it holds none and holds a semicolon
// (the CSV of a spreadsheet whose decimal mark is the comma) or a tab (its
// "text" or "Unicode text"). Only the first MiB of a header is looked at.
char CsvTable::sniffSeparator(CsvSource& source) {
    constexpr std::size_t headerLimit = 1 << 20;
    std::vector<unsigned char> chunk(std::min<std::size_t>(chunkSize, headerLimit));
    bool semicolon = false, tab = false;
    std::size_t seen = 0;
    std::size_t n = 0;
    bool ended = false;
    while (!ended && seen < headerLimit && (n = source.read(chunk.data(), chunk.size())) > 0) {
        for (std::size_t i = 0; i < n && !ended; ++i) {
            const unsigned char byte = chunk[i];
            if (byte == '\n' || byte == '\r' || byte == endOfFileMark) ended = true;
            else if (byte == ',') return source.rewind() ? ',' : '\0';
            else if (byte == ';') semicolon = true;
            else if (byte == '\t') tab = true;
        }
        seen += n;
    }
    if (!source.rewind()) return '\0';
    return semicolon ? ';' : tab ? '\t' : ',';
}

// The file is opened in binary mode and read as the C library's text mode
// reads it on the system the tables come from, whatever the host's own text
// mode does: CR LF reads as LF (inside quoted text too), a CR without LF is
// an ordinary byte, and a 0x1A byte ends the file. A read error ends the
// file as well. A file with no LF at all before its end, whose lines end in
// CR alone (an old Mac's text), is read again with every CR a line end.
//
// The passes: the separator from the header line, the cells, what the end
// of the file left open, the encoding, the text after the last line break
// dropped, the text converted from UTF-8.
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
    // The grid grows with the bytes read, not with the file's size: reading
    // stops at a 0x1A byte however long the file goes on. It may take no
    // more than the machine can hold; a larger file is refused.
    const std::uint64_t memoryLimit = UsableMemoryBytes();
    bool tooLarge = false;

    CsvSource source;
    source.file = file;
    std::string utf8;
    unsigned char mark[2] = {};
    if (std::fread(mark, 1, 2, file) == 2 && ((mark[0] == 0xFF && mark[1] == 0xFE) || (mark[0] == 0xFE && mark[1] == 0xFF))) {
        reading.utf16 = mark[0] == 0xFE ? CsvReading::Utf16::BigEndian : CsvReading::Utf16::LittleEndian;
        utf8 = utf8FromUtf16(file, mark[0] == 0xFE, memoryLimit / 4, tooLarge);
        source.memory = &utf8;
    } else if (std::fseek(file, 0, SEEK_SET) != 0) {
        reading.readError = std::string("cannot be read: ") + std::strerror(errno);
    }
    if (!tooLarge) {
        reading.separator = sniffSeparator(source);
        if (reading.separator == '\0') {
            reading.separator = ',';
            reading.readError = std::string("cannot be read: ") + std::strerror(errno);
        }
    }
    CsvPass pass;
    if (!tooLarge && reading.readError.empty()) {
        tooLarge = !readCells(source, pass, false, memoryLimit);
        // No LF before the end, yet CRs: the lines end in CR alone.
        if (!tooLarge && pass.lineFeeds == 0 && pass.loneCrs > 0 && source.rewind()) {
            reading.crLineEnds = true;
            const CsvReading kept = reading;
            file = nullptr;  // kept open: release would close it
            release();
            reading = kept;
            file = source.file;
            reading.readError.clear();
            pass = CsvPass{};
            tooLarge = !readCells(source, pass, true, memoryLimit);
        }
    }
    if (tooLarge) {
        std::fclose(file);
        file = nullptr;
        release();
        reading.opened = true;
        reading.failure = kTableTooLarge;
        return false;
    }
    noteEnding(source, pass);
    const bool valid = findEncoding(pass);
    dropLastLine(pass);
    if (reading.encoding != CsvReading::Encoding::ShiftJis)
        convertFromUtf8(reading.encoding == CsvReading::Encoding::Utf8WithMark, valid);
    // Give back what the dropped text or the dropped quotes left unused.
    if (cellText.capacity() - cellText.size() > cellText.size() / 8 + 4096)
        cellText.shrink_to_fit();
    cellStart.shrink_to_fit();
    rowStart.shrink_to_fit();

    std::fclose(file);
    file = nullptr;
    return true;
}

// One pass over the bytes: every cell's text goes into cellText as it is
// read, and a line is taken into the grid when its line break arrives (the
// text after the last line break is dropped afterwards). False when the
// grid would not fit in memory. crEnds: a lone CR ends a line.
bool CsvTable::readCells(CsvSource& source, CsvPass& pass, bool crEnds, std::uint64_t memoryLimit) {
    std::vector<unsigned char> chunk(chunkSize);
    const unsigned char separator = static_cast<unsigned char>(reading.separator);
    bool special[256] = {};
    special[quote] = special[separator] = special['\n'] = special['\r'] = special[endOfFileMark] = true;
    bool inQuotes = false;
    bool atCellStart = true;
    bool pendingCr = false;        // a CR ended the previous chunk
    std::uint32_t lineCells = 1;   // cells of the current line so far
    std::uint32_t line = 1;        // the line being read, line breaks in quotes counted
    std::uint32_t& rowLine = pass.rowLine;
    std::size_t& used = pass.used;

    // The most the grid holds while the text takes a new buffer of
    // newText bytes (0: none) and the offsets grow by up to newCells
    // entries (doubling as they go): the old text is still held while it is
    // copied into the new, and so are the old offsets while they are.
    // Where a failed allocation cannot be caught (the web page's build),
    // this decides the refusal alone, so it is asked before every chunk,
    // and it leaves half the memory to the rest of the program and to what
    // the freed buffers leave unusable (a new buffer needs one piece).
    auto offsetBytes = [](const std::vector<std::uint32_t>& offsets, std::size_t more) {
        const std::uint64_t held = offsets.capacity();
        const std::uint64_t wanted = static_cast<std::uint64_t>(offsets.size()) + more;
        return sizeof(std::uint32_t) * (wanted > held ? held + 2 * std::max(held, wanted) : held);
    };
    auto gridBytes = [&](std::size_t newText, std::size_t newCells) {
        return static_cast<std::uint64_t>(cellText.capacity()) + newText + offsetBytes(cellStart, newCells) +
               offsetBytes(rowStart, newCells);
    };
    try {
        rowStart.push_back(0);
        cellStart.push_back(0);
        while (!pass.ended && pass.bytesRead < byteLimit) {
            std::size_t length = source.read(chunk.data(), chunk.size());
            if (length == 0) {
                if (source.failed())
                    reading.readError = "cannot be read past byte offset " + std::to_string(pass.bytesRead) + ": " +
                                        std::strerror(errno);
                break;
            }
            if (pass.bytesRead + length > byteLimit)
                length = static_cast<std::size_t>(byteLimit - pass.bytesRead);
            if (pass.bytesRead == 0)
                pass.startsWithMark = length >= 3 && std::memcmp(chunk.data(), "\xEF\xBB\xBF", 3) == 0;
            // Room for every byte of the chunk and a held-back CR; each byte
            // read adds at most one byte of text and one cell start.
            const bool textGrows = cellText.size() < used + length + 2;
            const std::size_t grown =
                textGrows ? std::max(cellText.size() + cellText.size() / 2, used + length + 2) : 0;
            if (gridBytes(grown, length) > memoryLimit / 2) return false;
            if (textGrows) {
                // Exactly the room asked for: resize alone may take twice
                // the capacity it had.
                cellText.reserve(grown);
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
                    ++pass.loneCrs;
                }
                // A CR LF split across chunks: the LF below ends the line.
            }
            for (; i < length; ++i) {
                unsigned char byte = chunk[i];
                if (!special[byte]) {
                    *out++ = static_cast<char>(byte);
                    atCellStart = false;
                    continue;
                }
                if (byte == '\r') {
                    if (crEnds) {
                        byte = '\n';
                    } else if (i + 1 == length) {
                        pendingCr = true;
                        continue;
                    } else if (chunk[i + 1] != '\n') {
                        *out++ = '\r';
                        atCellStart = false;
                        ++pass.loneCrs;
                        continue;
                    } else {
                        byte = chunk[++i];
                        ++pass.lineFeeds;
                    }
                } else if (byte == '\n') {
                    ++pass.lineFeeds;
                }
                if (byte == endOfFileMark) {
                    pass.ended = true;
                    pass.markOffset = pass.bytesRead + i;
                    reading.markLine = line;
                    pass.textAfterMark = i + 1 < length;
                    break;
                }
                if (byte == quote) {
                    inQuotes = !inQuotes;
                    if (inQuotes) {
                        pass.quoteOffset = pass.bytesRead + i;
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
                        pass.quoteGaps.push_back(static_cast<std::size_t>(out - base));
                    atCellStart = false;
                } else if (inQuotes) {
                    *out++ = static_cast<char>(byte);  // separator or line break
                    atCellStart = false;
                    if (byte == '\n') {
                        ++line;
                        reading.quotedBreakRows.push_back(rowCount);
                    }
                } else if (byte == separator) {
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
                    pass.lineTextStart = static_cast<std::size_t>(out - base);
                    pass.lineCellStart = cellStart.size();
                    cellStart.push_back(static_cast<std::uint32_t>(pass.lineTextStart));
                    lineCells = 1;
                    pass.lineEnd = pass.bytesRead + i + 1;
                    atCellStart = true;
                    rowLine = ++line;
                }
            }
            pass.bytesRead += i;
            used = static_cast<std::size_t>(out - base);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (pendingCr) {
        cellText[used++] = '\r';  // the last byte of the file
        ++pass.loneCrs;
    }
    pass.inQuotes = inQuotes;
    pass.lineCells = lineCells;
    return true;
}

// What the end of the reading left: a 0x1A byte with more after it, quoted
// text still open, text after the last line break.
void CsvTable::noteEnding(CsvSource& source, const CsvPass& pass) {
    // A 0x1A as the very last byte (as old editors write) loses nothing.
    std::uint8_t next = 0;
    if (pass.ended && (pass.textAfterMark || source.read(&next, 1) == 1)) {
        reading.cutByMark = true;
        reading.markOffset = pass.markOffset;
        // How much the mark hides: the rest of the file.
        const std::uint64_t size =
            source.memory ? source.memory->size()
                          : (std::fseek(source.file, 0, SEEK_END) == 0 ? static_cast<std::uint64_t>(std::max(0L, std::ftell(source.file))) : 0);
        if (size > pass.markOffset) reading.bytesAfterMark = size - pass.markOffset - 1;
    } else if (pass.inQuotes) {
        reading.quoteOpen = true;
        reading.quoteOffset = pass.quoteOffset;
    }
    reading.lastLineDropped = !pass.inQuotes && pass.bytesRead > pass.lineEnd;
    reading.lastLine = pass.rowLine;
}

// The encoding, from every byte read (the header and the dropped last line
// too): a byte order mark, or valid UTF-8 with a character beyond ASCII. A
// Shift-JIS table of Japanese text is practically never valid UTF-8: its
// kana and most kanji begin with bytes that UTF-8 uses only inside a
// character. Returns whether the text is all UTF-8.
bool CsvTable::findEncoding(CsvPass& pass) {
    bool wide = false;
    bool utf8 = true;
    std::size_t from = 0;
    pass.quoteGaps.push_back(pass.used);
    for (std::size_t gap : pass.quoteGaps) {
        bool wideHere = false;
        utf8 = utf8 && isUtf8(cellText.data() + from, gap - from, wideHere);
        wide = wide || wideHere;
        from = gap;
    }
    reading.nonAscii = wide || !utf8;
    if (pass.startsWithMark)
        reading.encoding = CsvReading::Encoding::Utf8WithMark;
    else if (utf8 && wide)
        reading.encoding = CsvReading::Encoding::Utf8;
    return utf8;
}

// The text after the last line break is not part of the table, but its
// cells count for the widest line and the longest cell.
void CsvTable::dropLastLine(const CsvPass& pass) {
    const std::size_t lastCellLength = pass.used - cellStart.back();
    if (lastCellLength + 1 > cellCapacity)
        cellCapacity = static_cast<std::uint32_t>(lastCellLength + 1);
    if (pass.bytesRead > pass.lineEnd && pass.lineCells > columnCount)
        columnCount = pass.lineCells;
    cellText.resize(pass.lineTextStart);
    cellStart.resize(pass.lineCellStart);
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

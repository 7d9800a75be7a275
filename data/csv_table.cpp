// The CSV reader: one pass over the file, every reached cell's text kept
// once in a shared buffer.
#include "data/csv_table.h"

#include <limits>

namespace {

constexpr int endOfFile = -1;
constexpr unsigned char quote = 0x22;
constexpr unsigned char endOfFileMark = 0x1A;

// Reads a file as the C library's text mode does on the system the tables
// come from, whatever the host's own text mode does: CR LF reads as LF
// (inside quoted text too), a CR without LF is an ordinary byte, and a 0x1A
// byte ends the file. A read error ends the file as well.
class TextReader {
public:
    explicit TextReader(std::FILE* file) : file_(file) {}

    int next() {
        int byte = raw();
        if (byte == '\r' && peek() == '\n')
            byte = raw();
        return byte;
    }

private:
    bool fill() {
        if (ended_)
            return false;
        length_ = std::fread(buffer_, 1, sizeof buffer_, file_);
        position_ = 0;
        if (length_ == 0)
            ended_ = true;
        return length_ != 0;
    }
    int peek() {
        if (position_ == length_ && !fill())
            return endOfFile;
        return buffer_[position_];
    }
    int raw() {
        int byte = peek();
        if (byte == endOfFileMark) {
            // Nothing after the mark is read, not even by a later call.
            ended_ = true;
            length_ = position_;
            return endOfFile;
        }
        if (byte != endOfFile)
            ++position_;
        return byte;
    }

    std::FILE* file_;
    unsigned char buffer_[1 << 16];
    std::size_t position_ = 0;
    std::size_t length_ = 0;
    bool ended_ = false;
};

// Offsets into the grid are 32-bit; a file whose text would not fit ends
// there, as at a read error.
constexpr std::uint64_t byteLimit = std::numeric_limits<std::uint32_t>::max() - 16;

const char emptyText[] = "";

} // namespace

bool CsvTable::load(const char* fileName) {
    if (rowCount != 0 || columnCount != 0 || cellCapacity != 0 || !rowStart.empty() ||
        file != nullptr || fileName == nullptr)
        return false;
    // Binary mode: TextReader does the text-mode translation itself.
    file = std::fopen(fileName, "rb");
    if (file == nullptr)
        return false;

    TextReader reader(file);
    bool inQuotes = false;
    bool atCellStart = true;
    bool lineHasBytes = false;     // anything read since the last line break
    std::uint32_t lineCells = 1;   // cells of the current line so far
    std::uint32_t cellLength = 0;  // bytes of the current cell so far
    std::uint64_t bytesRead = 0;

    rowStart.push_back(0);
    cellStart.push_back(0);
    // Where the current line's cells began, so that an unfinished last line
    // can be taken back out of the grid.
    std::size_t lineTextStart = 0;
    std::size_t lineCellStart = 0;

    auto endCell = [&] {
        cellText.push_back('\0');
        if (cellLength + 1 > cellCapacity)
            cellCapacity = cellLength + 1;
        cellLength = 0;
    };

    for (int byte = reader.next(); byte != endOfFile && bytesRead < byteLimit;
         byte = reader.next(), ++bytesRead) {
        lineHasBytes = true;
        if (byte == quote)
            inQuotes = !inQuotes;
        if (inQuotes) {
            // The quote that opens a cell is not part of its text.
            if (!(byte == quote && atCellStart)) {
                cellText.push_back(static_cast<char>(byte));
                ++cellLength;
            }
            atCellStart = false;
        } else if (byte == ',') {
            endCell();
            cellStart.push_back(static_cast<std::uint32_t>(cellText.size()));
            ++lineCells;
            atCellStart = true;
        } else if (byte == '\n') {
            endCell();
            if (lineCells > columnCount)
                columnCount = lineCells;
            ++rowCount;
            rowStart.push_back(static_cast<std::uint32_t>(cellStart.size()));
            lineTextStart = cellText.size();
            lineCellStart = cellStart.size();
            cellStart.push_back(static_cast<std::uint32_t>(cellText.size()));
            lineCells = 1;
            lineHasBytes = false;
            atCellStart = true;
        } else if (byte == quote) {
            // Closes quoted text, or is the first of a doubled quote.
            atCellStart = false;
        } else {
            cellText.push_back(static_cast<char>(byte));
            ++cellLength;
            atCellStart = false;
        }
    }
    // The text after the last line break is not part of the table, but its
    // cells count for the widest line and the longest cell.
    if (cellLength + 1 > cellCapacity)
        cellCapacity = cellLength + 1;
    if (lineHasBytes && lineCells > columnCount)
        columnCount = lineCells;
    cellText.resize(lineTextStart);
    cellStart.resize(lineCellStart);
    cellText.shrink_to_fit();
    cellStart.shrink_to_fit();
    rowStart.shrink_to_fit();

    std::fclose(file);
    file = nullptr;
    return true;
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

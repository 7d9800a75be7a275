// A plain, slow reading of the table grammar, written independently of
// CsvTable for cross-checking it: the whole file is first put through the
// text-mode translation, then split into lines of cells.
#pragma once

// iconv is the reference's code page 932; a system without it (mingw)
// cannot tell what a UTF-8 table's cells become.
#if __has_include(<iconv.h>)
#include <iconv.h>
#define QUILLMERE_REFERENCE_ICONV 1
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

namespace reference {

struct Table {
    std::vector<std::vector<std::string>> rows;  // lines that a line break ends
    std::uint32_t columnCount = 0;
    std::uint32_t cellCapacity = 0;
    bool cellsUnknown = false;  // a UTF-8 table on a system without iconv
    char separator = ',';
};

// Text mode: up to a 0x1A byte, CR LF as LF; in a text without LF, every
// CR a line end.
inline std::string textMode(const std::string& raw) {
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\x1A')
            break;
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text += raw[i];
    }
    if (text.find('\n') == std::string::npos)
        std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

// A file that begins with a UTF-16 byte order mark as UTF-8 with its mark;
// what is not UTF-16 as U+FFFD. Converted by iconv, not as the reader
// converts it, so that each checks the other: a unit iconv refuses (a
// surrogate without its pair) is one U+FFFD and passed over; a character
// the end cuts short (an odd last byte, a high surrogate) is one U+FFFD
// and the end.
#ifdef QUILLMERE_REFERENCE_ICONV
inline std::string fromUtf16(const std::string& raw) {
    const bool big = static_cast<unsigned char>(raw[0]) == 0xFE;
    const iconv_t cd = iconv_open("UTF-8", big ? "UTF-16BE" : "UTF-16LE");
    std::string units = raw.substr(2);
    char* in = &units[0];
    std::size_t inLeft = units.size();
    std::string out = "\xEF\xBB\xBF";
    while (inLeft > 0) {
        char buffer[256];
        char* to = buffer;
        std::size_t outLeft = sizeof buffer;
        const bool stopped = iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1);
        const int fault = errno;
        out.append(buffer, sizeof buffer - outLeft);
        if (!stopped || fault == E2BIG) continue;
        out += "\xEF\xBF\xBD";
        if (fault != EILSEQ || inLeft < 2) break;
        in += 2;
        inLeft -= 2;
    }
    iconv_close(cd);
    return out;
}
#else
// Without iconv the cells are not compared (cellsUnknown), only where the
// lines and cells end: each unit beyond ASCII stands as a U+FFFD.
inline std::string fromUtf16(const std::string& raw) {
    const bool big = static_cast<unsigned char>(raw[0]) == 0xFE;
    std::string out = "\xEF\xBB\xBF";
    for (std::size_t i = 2; i < raw.size(); i += 2) {
        if (i + 1 == raw.size()) {
            out += "\xEF\xBF\xBD";
            break;
        }
        const unsigned char first = static_cast<unsigned char>(raw[i]), second = static_cast<unsigned char>(raw[i + 1]);
        const unsigned char high = big ? first : second, low = big ? second : first;
        if (high == 0 && low < 0x80) out += static_cast<char>(low);
        else out += "\xEF\xBF\xBD";
    }
    return out;
}
#endif

// What stands between the cells: the header line (up to its first LF or
// CR) decides; a comma unless it has none and has a semicolon, or a tab.
inline char separatorOf(const std::string& text) {
    const std::string header = text.substr(0, text.find_first_of(std::string("\r\n\x1A")));
    if (header.find(',') != std::string::npos) return ',';
    if (header.find(';') != std::string::npos) return ';';
    if (header.find('\t') != std::string::npos) return '\t';
    return ',';
}

// Whether text is all UTF-8 characters (the shortest form, no surrogate,
// at most U+10FFFF), and whether one of them is beyond ASCII.
inline bool validUtf8(const std::string& text, bool& wide) {
    wide = false;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = 0;
        std::uint32_t value = 0;
        if ((c & 0xE0) == 0xC0) n = 2, value = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) n = 3, value = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) n = 4, value = c & 0x07;
        else return false;
        if (i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            const unsigned char d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            value = value << 6 | (d & 0x3F);
        }
        const std::uint32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
        if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        wide = true;
        i += n;
    }
    return true;
}

// A cell's UTF-8 text in code page 932, character by character through
// iconv; what it cannot convert (a character code page 932 lacks, or a
// byte that is not UTF-8) becomes 〓 (0x81 0xAC).
#ifdef QUILLMERE_REFERENCE_ICONV
inline std::string toCp932(const std::string& text) {
    std::string out;
    iconv_t cd = iconv_open("CP932", "UTF-8");
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        std::string one = text.substr(i, n);
        bool wide = false;
        if (!validUtf8(one, wide) || one.size() != n) {
            out += "\x81\xAC";
            i += 1;
            continue;
        }
        char buffer[8];
        char* in = &one[0];
        char* to = buffer;
        std::size_t inLeft = one.size(), outLeft = sizeof buffer;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1))
            out += "\x81\xAC";
        else
            out.append(buffer, sizeof buffer - outLeft);
        i += n;
    }
    iconv_close(cd);
    return out;
}
#endif

inline Table read(const std::string& file) {
    const bool utf16 = file.size() >= 2 && ((static_cast<unsigned char>(file[0]) == 0xFF && static_cast<unsigned char>(file[1]) == 0xFE) ||
                                            (static_cast<unsigned char>(file[0]) == 0xFE && static_cast<unsigned char>(file[1]) == 0xFF));
    const std::string raw = utf16 ? fromUtf16(file) : file;
    const std::string text = textMode(raw);
    const char separator = separatorOf(raw);
    Table table;
    table.separator = separator;
    std::vector<std::string> line(1);
    bool inQuotes = false;
    bool atCellStart = true;
    std::size_t longest = 0;
    for (char c : text) {
        if (c == '"')
            inQuotes = !inQuotes;
        if (inQuotes) {
            if (!(c == '"' && atCellStart))
                line.back() += c;
            atCellStart = false;
            continue;
        }
        if (c == separator || c == '\n') {
            longest = std::max(longest, line.back().size());
            if (c == separator) {
                line.emplace_back();
            } else {
                table.columnCount = std::max<std::uint32_t>(table.columnCount, line.size());
                table.rows.push_back(line);
                line.assign(1, std::string());
            }
            atCellStart = true;
            continue;
        }
        if (c != '"')
            line.back() += c;
        atCellStart = false;
    }
    longest = std::max(longest, line.back().size());
    // The unfinished last line counts for the width when anything was
    // read after the last line-ending LF.
    std::size_t ended = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        if (!quoted && text[i] == '\n')
            ended = i + 1;
    }
    const bool lastLineRead = ended < text.size();
    if (lastLineRead)
        table.columnCount = std::max<std::uint32_t>(table.columnCount, line.size());
    table.cellCapacity = static_cast<std::uint32_t>(longest + 1);
    // A UTF-8 table (a byte order mark, or all UTF-8 with a character beyond
    // ASCII, in the text up to a 0x1A byte) is read in code page 932, the
    // mark dropped; the capacity is then the longest cell so read.
    bool wide = false;
    const bool mark = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    if (mark || (validUtf8(text, wide) && wide)) {
#ifndef QUILLMERE_REFERENCE_ICONV
        table.cellsUnknown = true;
        return table;
#else
        longest = 0;
        for (std::size_t r = 0; r < table.rows.size(); ++r)
            for (std::size_t k = 0; k < table.rows[r].size(); ++k) {
                std::string& cell = table.rows[r][k];
                if (mark && r == 0 && k == 0) cell = cell.substr(std::min<std::size_t>(3, cell.size()));
                cell = toCp932(cell);
                longest = std::max(longest, cell.size());
            }
        table.cellCapacity = static_cast<std::uint32_t>(longest + 1);
#endif
    }
    return table;
}

} // namespace reference

// A plain, slow reading of the table grammar, written independently of
// CsvTable for cross-checking it: the whole file is first put through the
// text-mode translation, then split into lines of cells.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace reference {

struct Table {
    std::vector<std::vector<std::string>> rows;  // lines that a line break ends
    std::uint32_t columnCount = 0;
    std::uint32_t cellCapacity = 0;
};

inline std::string textMode(const std::string& raw) {
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\x1A')
            break;
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        text += raw[i];
    }
    return text;
}

inline Table read(const std::string& raw) {
    const std::string text = textMode(raw);
    Table table;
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
        if (c == ',' || c == '\n') {
            longest = std::max(longest, line.back().size());
            if (c == ',') {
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
    return table;
}

} // namespace reference

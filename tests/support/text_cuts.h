// Tables of cases for the places that cut a Shift-JIS text to a limit on a
// character boundary: each text and what the cut leaves of it.
#pragma once

#include <string>

struct TextCut {
    const char* name;
    std::string text;
    std::string kept;
};

// text, n times over.
inline std::string repeated(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

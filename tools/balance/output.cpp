// The balance tool's printing (tools/balance/output.h).
#include "tools/balance/output.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/core.h"

namespace balance {

namespace {

// Tries a stack buffer first and formats a second time only when the text proves longer. A
// formatting error gives empty text.
std::string formatted(const char* format, va_list args) {
    // The first vsnprintf uses up args, so the second pass needs its own copy.
    va_list again;
    va_copy(again, args);
    char small[512];
    const int length = std::vsnprintf(small, sizeof small, format, args);
    std::string text;
    if (length < 0) {
        va_end(again);
        return text;
    }
    // The length leaves out the terminating null: 511 characters fit, 512 do not.
    if (static_cast<std::size_t>(length) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(length));
    } else {
        // One extra place for the null that vsnprintf writes, cut off again afterwards.
        text.resize(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(&text[0], text.size(), format, again);
        text.resize(static_cast<std::size_t>(length));
    }
    va_end(again);
    return text;
}

} // namespace

void print(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    core::writeText(stdout, text);
}

void printTo(std::FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    core::writeText(stream, text);
}

} // namespace balance

// Decimal number texts as doubles: the form is checked here, the same for
// every system, and the conversion is the system's (system.h).
#include "platform/platform.h"
#include "platform/system.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An optional sign, digits with at most one point and at least one digit,
// an optional exponent with at least one digit, and the end.
bool isDecimalNumber(const char* p) {
    if (*p == '+' || *p == '-') ++p;
    bool digits = false;
    while (isDigit(*p)) ++p, digits = true;
    if (*p == '.') {
        ++p;
        while (isDigit(*p)) ++p, digits = true;
    }
    if (!digits) return false;
    if (*p == 'e' || *p == 'E') {
        ++p;
        if (*p == '+' || *p == '-') ++p;
        if (!isDigit(*p)) return false;
        while (isDigit(*p)) ++p;
    }
    return *p == '\0';
}

} // namespace

bool DecimalToDouble(const char* text, double* value) {
    if (text == nullptr || value == nullptr || !isDecimalNumber(text)) return false;
    double read = 0.0;
    if (!core::detail::nearestDouble(text, read)) return false;
    *value = read;
    return true;
}

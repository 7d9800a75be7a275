// Decimal number texts as doubles: how a number starts is checked here, the
// same for every system; the conversion, which must take in the whole text,
// is the system's (system.h).
#include "platform/platform.h"
#include "platform/system.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether the text starts as a decimal number does: an optional sign, then a
// digit or the point. What else the systems' conversions would read, white
// space, "inf", "nan", a hexadecimal "0x" or a second sign, starts
// otherwise; the rest of the form is checked by the conversion, which must
// take in the whole text.
bool startsAsDecimalNumber(const char* p) {
    if (*p == '+' || *p == '-') ++p;
    if (*p == '0' && (p[1] == 'x' || p[1] == 'X')) return false;
    return isDigit(*p) || *p == '.';
}

} // namespace

bool DecimalToDouble(const char* text, double* value) {
    if (text == nullptr || value == nullptr || !startsAsDecimalNumber(text)) return false;
    double read = 0.0;
    if (!core::detail::nearestDouble(text, read)) return false;
    *value = read;
    return true;
}

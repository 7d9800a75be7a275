// The system services of the shared platform code on Linux: files by their
// byte names, and iconv's CP932 converter.
#include <iconv.h>

#include "platform/system.h"

namespace core::detail {

std::FILE* openForReading(const char* name) { return std::fopen(name, "rb"); }

bool appendShiftJisChar(const char* in, std::size_t n, std::string& utf8) {
    static iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter: only ASCII is known.
        if (n != 1 || static_cast<unsigned char>(in[0]) >= 0x80) return false;
        utf8 += in[0];
        return true;
    }
    char from[2] = {in[0], n == 2 ? in[1] : '\0'};
    char buf[8];
    char* inPtr = from;
    std::size_t inLeft = n;
    char* outPtr = buf;
    std::size_t outLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
        return false;
    utf8.append(buf, outPtr);
    return true;
}

} // namespace core::detail

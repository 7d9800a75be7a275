// The system services of the shared platform code on Linux: files by their
// byte names (and, for a Shift-JIS name that names nothing, by its UTF-8
// form, the encoding of Linux's and the browser's file names), regular
// files only, the memory the process may use, the working directory's
// name, and numbers read in the C locale.
#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <vector>

#include "platform/core.h"
#include "platform/platform.h"
#include "platform/system.h"

namespace {

// The UTF-8 form of a Shift-JIS name with characters beyond ASCII, or
// empty: for an ASCII name, or one that is not Shift-JIS (or is UTF-8
// already), the bytes are the only name.
std::string utf8Name(const char* name) {
    bool wide = false;
    for (const char* p = name; *p; ++p) wide |= static_cast<unsigned char>(*p) >= 0x80;
    if (!wide) return std::string();
    std::string utf8 = core::shiftJisToUtf8(name);
    // Bytes that are not Shift-JIS come out as \xNN: then no such name.
    if (utf8.find("\\x") != std::string::npos && std::string(name).find("\\x") == std::string::npos)
        return std::string();
    return utf8;
}

// A name of the system (UTF-8, or bytes that are not) as the game's text.
std::string shiftJisName(const char* name) {
    std::string out;
    const int length = static_cast<int>(std::strlen(name));
    for (int i = 0; i < length;) {
        char bytes[2];
        int n = 0;
        const int read = Utf8ToShiftJis(name + i, length - i, bytes, &n, nullptr);
        if (read == 0 || n == 0) return name;
        out.append(bytes, static_cast<std::size_t>(n));
        i += read;
    }
    return out;
}

int openName(const char* fileName) {
    // Not blocking: opening a FIFO would otherwise wait for a writer.
    return open(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

} // namespace

std::FILE* OpenRegularFile(const char* fileName) {
    if (fileName == nullptr) return nullptr;
    int fd = openName(fileName);
    if (fd < 0 && errno == ENOENT) {
        const std::string utf8 = utf8Name(fileName);
        if (!utf8.empty()) {
            fd = openName(utf8.c_str());
            if (fd < 0 && errno != ENOENT) return nullptr;
            if (fd < 0) errno = ENOENT;
        }
    }
    if (fd < 0) return nullptr;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int why = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
        close(fd);
        errno = why;
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) close(fd);
    return file;
}

int FindFileName(const char* name, char* actual, int capacity) {
    if (name == nullptr || actual == nullptr || capacity <= 0 || *name == '\0') return -1;
    auto give = [&](const std::string& text, int result) {
        if (text.size() >= static_cast<std::size_t>(capacity)) return -1;
        std::memcpy(actual, text.c_str(), text.size() + 1);
        return result;
    };
    struct stat status {};
    const std::string utf8 = utf8Name(name);
    if (stat(name, &status) == 0 || (!utf8.empty() && stat(utf8.c_str(), &status) == 0)) return give(name, 0);
    // The folder's entries, for the one whose name differs only in case.
    const std::size_t base = core::detail::baseNameAt(name);
    const std::string folder = base == 0 ? std::string(".") : std::string(name, base);
    const std::string utf8Folder = utf8Name(folder.c_str());
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr && !utf8Folder.empty()) dir = opendir(utf8Folder.c_str());
    if (dir == nullptr) return -1;
    std::vector<std::string> matches;
    while (const dirent* entry = readdir(dir)) {
        const std::string entryName = shiftJisName(entry->d_name);
        if (core::detail::sameButForCase(entryName.c_str(), name + base))
            matches.push_back(std::string(name, base) + entryName);
    }
    closedir(dir);
    if (matches.empty()) return -1;
    if (matches.size() == 1) return give(matches[0], 1);
    // Several: none is the one the name means. Their spellings, in order.
    std::sort(matches.begin(), matches.end());
    std::string all;
    for (const std::string& match : matches) {
        if (all.size() + match.size() + 2 > static_cast<std::size_t>(capacity)) break;
        all += match;
        all += '\0';
    }
    if (all.empty()) return -1;
    std::memcpy(actual, all.data(), all.size());
    actual[all.size()] = '\0';
    return 2;
}

std::uint64_t UsableMemoryBytes() {
    std::uint64_t bytes = UINT64_MAX;
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        bytes = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        struct rlimit limit {};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
            static_cast<std::uint64_t>(limit.rlim_cur) < bytes)
            bytes = static_cast<std::uint64_t>(limit.rlim_cur);
    }
    return bytes;
}

namespace core::detail {

std::string workingFolder() {
    std::vector<char> here(4096);
    for (;;) {
        if (getcwd(here.data(), here.size()) != nullptr) return here.data();
        if (errno != ERANGE || here.size() >= (1u << 20)) return std::string();
        here.resize(here.size() * 2);
    }
}

} // namespace core::detail

// strtod in the C locale, whatever the program's: correctly rounded.
bool DecimalToDouble(const char* text, double* value) {
    if (text == nullptr || value == nullptr || !core::detail::startsAsDecimalNumber(text)) return false;
    static const locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char* end = nullptr;
    const double read = strtod_l(text, &end, classic);
    if (end == text || *end != '\0') return false;
    *value = read;
    return true;
}

// Files, pipes and terminals take UTF-8 as it is.
void core::writeText(std::FILE* stream, const std::string& text) { std::fwrite(text.data(), 1, text.size(), stream); }

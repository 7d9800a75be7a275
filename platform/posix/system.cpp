// The system services of the shared platform code on Linux: files by their
// byte names, regular files only, the memory the process may use, the
// working directory's name, and numbers read in the C locale.
#include <fcntl.h>
#include <locale.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "platform/system.h"

std::FILE* OpenRegularFile(const char* fileName) {
    if (fileName == nullptr) return nullptr;
    // Not blocking: opening a FIFO would otherwise wait for a writer.
    int fd = open(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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

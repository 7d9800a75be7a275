// A private working directory for a fuzz process: the loaders read from the
// working directory, and each process of a parallel run needs its own.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/table_checks.h"

namespace fuzzing {

inline std::string readWholeFile(const std::string& name) {
    std::string bytes;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    char buffer[1 << 14];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

inline std::string& workDir() {
    static std::string path;
    return path;
}

// Enters a new directory in memory-backed /dev/shm when there is one; it is
// removed again when the process exits normally.
inline void enterWorkDir() {
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, "%s/quillmere-fuzz-XXXXXX",
                  access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) {
        std::perror("quillmere fuzz: work directory");
        std::abort();
    }
    workDir() = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(workDir(), ignored);
    });
}

// Copies source (absolute) into the working directory as name.
inline void copyIn(const std::string& source, const char* name) {
    std::string bytes = readWholeFile(source);
    if (bytes.empty() || !writeFile(name, bytes)) {
        std::fprintf(stderr, "quillmere fuzz: cannot copy %s\n", source.c_str());
        std::abort();
    }
}

} // namespace fuzzing

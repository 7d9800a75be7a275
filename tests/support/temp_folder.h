// Temporary folders for tests, on Linux and Windows alike.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

// A fresh folder in the system's temporary folder (on Linux and Windows
// alike), named with the prefix and a random part.
inline std::filesystem::path makeTempFolder(const std::string& prefix) {
    std::random_device entropy;
    std::mt19937_64 pick(entropy());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / (prefix + std::to_string(pick() % 1000000000));
        std::error_code error;
        if (std::filesystem::create_directory(path, error)) return path;
    }
    return {};
}

// Makes a fresh temporary folder the working directory until leave(), which
// goes back and removes the folder with everything in it.
class WorkingFolder {
public:
    void enter(const std::string& prefix) {
        path_ = makeTempFolder(prefix);
        ASSERT_FALSE(path_.empty()) << "no temporary folder";
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    void leave() {
        if (path_.empty()) return;
        std::filesystem::current_path(old_);
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        ASSERT_FALSE(error) << error.message();
        path_.clear();
    }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
    std::filesystem::path old_;
};

// A fresh folder in the system's temporary folder (on Linux and Windows
// alike) for one test, removed with everything in it when the object goes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device entropy;
        std::mt19937_64 pick(entropy());
        std::error_code error;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
        for (int attempt = 0; attempt < 100 && path_.empty() && !error; ++attempt) {
            const std::filesystem::path path = temp / ("quillmere-test-" + std::to_string(pick() % 1000000000));
            if (std::filesystem::create_directory(path, error))
                path_ = path.string();
        }
        EXPECT_FALSE(path_.empty()) << "no scratch folder";
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    // A name inside the folder ("" gives the folder itself, with a slash).
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

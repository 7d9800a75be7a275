// A test fixture that runs each test in a fresh scratch folder as its
// working directory (the loaders read from the working directory) and
// empties the program-wide tables before and after.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/records.h"
#include "tests/support/scratch_folder.h"

inline void writeFile(const std::string& name, const std::string& bytes) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    ASSERT_NE(file, nullptr) << name;
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
}

inline std::string readFile(const std::string& name) {
    std::string bytes;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (file == nullptr)
        return bytes;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

class InScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        oldDir_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path());
        clearState();
    }
    void TearDown() override {
        clearState();
        std::filesystem::current_path(oldDir_);
    }
    // What every test starts and ends with; fixtures that run more of the
    // game empty more.
    virtual void clearState() { clearTables(); }
    static void clearTables() { ::clearTables(); }
    ScratchFolder folder_;   // removed when the test object goes
    std::filesystem::path oldDir_;
};

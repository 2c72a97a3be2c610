#pragma once
// A fixture with a fresh folder for each test, removed afterwards: ctest runs tests side by side,
// so no two may share one.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vondrel {

class TempFolderTest : public testing::Test {
protected:
    std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) /
        ("vondrel-" + std::string(testInfo()->test_suite_name()) + "-" + testInfo()->name());

    void SetUp() override
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    /// The path of a file in the folder.
    std::string pathOf(const std::string& name) const { return (folder / name).string(); }

    static void write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const std::string& path)
    {
        std::ostringstream bytes;
        bytes << std::ifstream(path, std::ios::binary).rdbuf();
        return bytes.str();
    }

private:
    static const testing::TestInfo* testInfo()
    {
        return testing::UnitTest::GetInstance()->current_test_info();
    }
};

} // namespace vondrel
